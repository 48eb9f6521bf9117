#pragma once

#include "cAdresse.h"

// A house address (a row of the table HausAdressen): street, second street line, postcode,
// city, region and country. The parts are read and written unchanged: nothing is trimmed or
// checked when a part is set. Every house address is a stored or new cHouseAddress or the null
// house address cHouseAddressNULL.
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

  static QString TableName() { return QStringLiteral("HausAdressen"); }
  // Whether this is the null house address, which stands for a missing one.
  virtual bool IsNullHouseAddress() const { return false; }

protected:
  cHouseAddressVirtual() = default;
  cHouseAddressVirtual(const QString& street, const QString& street2, const QString& plz, const QString& city,
                       const QString& region, const QString& country);
  // Whether the parts of the two are equal without regard to letter case.
  bool HasSamePartsAs(const cHouseAddressVirtual& other) const;

  QString mStreet;
  QString mPLZ;
  QString mStreet2;
  QString mCity;
  QString mRegion;
};
