#pragma once

#include "db/cID.h"
#include "model/cModel.h"

class cUniTableModelSelection;

// A region of a country (table regionen), read from rows and never saved. Its text form is its
// name.
class cRegion : public cModel
{
public:
  // The regions of a country shown on the map, by name: read from the database once per country
  // (letter case ignored) and kept for the life of the program. Every caller gets the same
  // selection, which nobody may change. An empty country gives a new empty selection, asks
  // nothing and keeps nothing; a failing query keeps nothing either.
  static std::shared_ptr<const cUniTableModelSelection> getSelection(const QString& countryText);
  // Whether a row carries a region under the names of combined rows (a city row with its region).
  static bool RsHasSufficientData(const cRecordSet& row);

  // Nothing here fills the country id; it is kept for whoever sets it.
  const cID& CountryId() const { return mCountryId; }
  void setCountryId(const cID& id) { mCountryId = id; }
  bool IsOnMap() const { return mIsOnMap; }

protected:
  std::optional<cTable> evGetTable() const override { return cTable(QStringLiteral("regionen")); }
  // A region row: name from <prefix>bezeichnung, id from <prefix>id. A combined row (a city with
  // its region): name from regions_name, id from region_id, the map flag from region_is_on_map.
  bool evInitWithRecordSet(cRecordSet& row, const QString& prefix) override;

private:
  cID mCountryId;
  bool mIsOnMap = false;
};
