#pragma once

#include "cAdresse.h"

#include <memory>

class cRecordSet;

// A house address (a row of the table HausAdressen): street, second street line, postcode,
// city, region and country. The parts are read and written unchanged: nothing is trimmed or
// checked, and setting a part does not mark the record as changed. Every house address is a
// stored or new cHouseAddress or the null house address cHouseAddressNULL.
class cHouseAddressVirtual : public cAdresse
{
public:
  const QString& street() const { return mStreet; }
  void setStreet(const QString& value) { mStreet = value; }
  const QString& street2() const { return mStreet2; }
  void setStreet2(const QString& value) { mStreet2 = value; }
  const QString& PLZ() const { return mPLZ; }
  void setPLZ(const QString& value) { mPLZ = value; }
  const QString& City() const { return mCity; }
  void setCity(const QString& value) { mCity = value; }
  const QString& region() const { return mRegion; }
  void setRegion(const QString& value) { mRegion = value; }
  const QString& country() const { return mCountry; }
  void setCountry(const QString& value) { mCountry = value; }

  static const QString& kTableName();

  // The house address of a row: the null house address when the row has no column "plz" or its
  // column <prefix>HausAdressen_id holds 1; otherwise the stored address read from the row
  // (under the prefix HausAdressen_ when the row carries HausAdressen_id). Never no object.
  static std::shared_ptr<cHouseAddressVirtual> NewInstanceForRecordSet(cRecordSet& row, const QString& prefix);

protected:
  cHouseAddressVirtual() = default;
  // Stores the six parts and marks the address as new.
  cHouseAddressVirtual(const QString& street, const QString& street2, const QString& plz, const QString& city,
                       const QString& region, const QString& country);

  std::optional<cTable> evGetTable() const override { return cTable(kTableName()); }
  // Loaded as every login may see it: the private address of a person anonymised for the caller
  // comes masked (the table's street, postcode and city columns are not the users' to select).
  QString evGetDetailViewName() const override { return QStringLiteral("vw_hausadressen_detail"); }
  const cModelProperties& evGetProperties() const override;
  // id, street, street2, plz, city, region, country; an empty part is written as NULL.
  std::vector<cField> evGetDBFields() const override;

  // Whether the parts of the two are equal without regard to letter case.
  bool HasSamePartsAs(const cHouseAddressVirtual& other) const;

  QString mStreet;
  QString mPLZ;
  QString mStreet2;
  QString mCity;
  QString mRegion;
};
