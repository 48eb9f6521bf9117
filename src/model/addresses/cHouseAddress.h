#pragma once

#include "cHouseAddressVirtual.h"

// A real house address: stored (read from a row) or new (typed in and not yet stored).
class cHouseAddress : public cHouseAddressVirtual
{
public:
  // An empty object that a row fills (cModel::FromRow); made through cModel::CreateNew it is a
  // new address with all parts empty, the country included.
  cHouseAddress() = default;
  // A new address of the six parts.
  cHouseAddress(const QString& street, const QString& street2, const QString& plz, const QString& city,
                const QString& region, const QString& country)
    : cHouseAddressVirtual(street, street2, plz, city, region, country)
  {}
  // A new address with the parts of the other one.
  static std::shared_ptr<cHouseAddress> NewInstanceCopying(const cHouseAddress& other);

  using cHouseAddressVirtual::Constructor;
  void Constructor() { setIsNew(true); }

protected:
  // Reads street (or strasse), street2 (or strasse2), plz, city, region and country (or land)
  // under the prefix; plz, city and region must be there.
  bool evInitWithRecordSet(cRecordSet& row, const QString& prefix) override;
  // Incomplete without a city, and without a postcode unless the address is abroad. Street and
  // region take no part; a part of blanks counts as present.
  bool evIsIncomplete() const override;
  // Street; second street line when there is one; postcode, a blank and the city; the country in
  // capitals when the address is abroad. The region never shows.
  QString evStringvalue() const override;
  // 0 for another real house address with equal parts (letter case aside), -1 for anything else.
  int evOperatorCompare(const cAdresse* other) const override;
  QString evGetOrt() const override { return mCity; }
};
