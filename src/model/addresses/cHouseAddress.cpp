#include "cHouseAddress.h"

#include "AddressLines.h"
#include "db/cRecordSet.h"

using AddressLines::kLineEnd;

std::shared_ptr<cHouseAddress> cHouseAddress::NewInstanceCopying(const cHouseAddress& other)
{
  return std::make_shared<cHouseAddress>(other.mStreet, other.mStreet2, other.mPLZ, other.mCity, other.mRegion,
                                         other.mCountry);
}

bool cHouseAddress::evInitWithRecordSet(cRecordSet& row, const QString& prefix)
{
  // The first of the names the row has; the part keeps its value when it has none.
  const auto readEither = [&](QString& part, const QString& name, const QString& otherName) {
    if (row.hasField(prefix + name))
      part = row.stringValue(prefix + name);
    else if (row.hasField(prefix + otherName))
      part = row.stringValue(prefix + otherName);
  };
  readEither(mStreet, QStringLiteral("street"), QStringLiteral("strasse"));
  readEither(mStreet2, QStringLiteral("street2"), QStringLiteral("strasse2"));
  mPLZ = row.stringValue(prefix + QStringLiteral("plz"));
  mCity = row.stringValue(prefix + QStringLiteral("city"));
  mRegion = row.stringValue(prefix + QStringLiteral("region"));
  readEither(mCountry, QStringLiteral("country"), QStringLiteral("land"));
  return true;
}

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
