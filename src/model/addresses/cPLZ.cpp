#include "cPLZ.h"

#include "db/DB.h"
#include "db/cRecordSet.h"
#include "foundation/StringExtensions.h"

QStringList cPLZ::getOrtAndRegion() const
{
  if (mCountry.isEmpty())
    return {};
  using StringExtensions::getAsSQLFriendlyString;
  const auto rs = DB::DB_Select(QStringLiteral("Select * from f_getlocationforplzandcountry(") +
                                getAsSQLFriendlyString(mPlz) + u',' + getAsSQLFriendlyString(mCountry) + u')');
  if (!rs || rs->IsEmpty())
    return {};
  return {rs->stringValue(1), rs->stringValue(2)};
}
