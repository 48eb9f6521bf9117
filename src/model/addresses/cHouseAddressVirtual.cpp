#include "cHouseAddressVirtual.h"

cHouseAddressVirtual::cHouseAddressVirtual(const QString& street, const QString& street2, const QString& plz,
                                           const QString& city, const QString& region, const QString& country)
  : mStreet(street), mPLZ(plz), mStreet2(street2), mCity(city), mRegion(region)
{
  mCountry = country;
}

bool cHouseAddressVirtual::HasSamePartsAs(const cHouseAddressVirtual& other) const
{
  const auto same = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
  return same(mStreet, other.mStreet) && same(mStreet2, other.mStreet2) && same(mPLZ, other.mPLZ) &&
         same(mCity, other.mCity) && same(mRegion, other.mRegion) && same(mCountry, other.mCountry);
}
