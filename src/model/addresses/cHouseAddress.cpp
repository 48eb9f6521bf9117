#include "cHouseAddress.h"

#include "AddressLines.h"

using AddressLines::kLineEnd;

bool cHouseAddress::evIsIncomplete() const
{
  if (mCity.isEmpty())
    return true;
  if (!mPLZ.isEmpty())
    return false;
  return !IsNonGermanAddress();
}

QString cHouseAddress::evStringvalue() const
{
  QString text = mStreet;
  if (!mStreet2.isEmpty())
    text += kLineEnd + mStreet2;
  text += kLineEnd + mPLZ + u' ' + mCity;
  if (IsNonGermanAddress())
    text += kLineEnd + mCountry.toUpper();
  return text;
}

int cHouseAddress::evOperatorCompare(const cAdresse* other) const
{
  const auto* address = dynamic_cast<const cHouseAddress*>(other);
  return address && HasSamePartsAs(*address) ? 0 : -1;
}
