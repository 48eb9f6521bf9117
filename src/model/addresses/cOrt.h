#pragma once

#include "model/cModel.h"

class cRegion;

// A city (table cities), read from rows that carry city_name, ort_id and ort_is_on_map and,
// optionally, its region (region_id, regions_name, region_is_on_map); never saved. Cities may be
// kept in the model cache.
class cOrt : public cModel
{
public:
  static bool RsHasSufficientData(const cRecordSet& row);

  bool IsOnMap() const { return mIsOnMap; }
  // The region the row named, or none.
  const std::shared_ptr<cRegion>& Region() const { return mRegion; }
  void setRegion(std::shared_ptr<cRegion> region) { mRegion = std::move(region); }

protected:
  std::optional<cTable> evGetTable() const override { return cTable(QStringLiteral("cities")); }
  bool evIsCacheable() const override { return true; }
  // The prefix is not used.
  bool evInitWithRecordSet(cRecordSet& row, const QString& prefix) override;

private:
  bool mIsOnMap = false;
  std::shared_ptr<cRegion> mRegion;
};
