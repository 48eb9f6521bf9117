/*
 * Looks up city and region of a postcode in the database and, independently of that, checks the
 * form of a typed German postcode.
 */
#include "cPLZ.h"

#include "db/DB.h"
#include "db/cRecordSet.h"
#include "foundation/StringExtensions.h"
#include "model/addresses/cAdresse.h"

#include <QRegularExpression>

QStringList cPLZ::getOrtAndRegion() const
{
  if (mCountry.isEmpty())
    return {};
  using StringExtensions::getAsSQLFriendlyString;
  const auto rs = DB::DB_Select(QStringLiteral("Select * from f_getlocationforplzandcountry(") +
                                getAsSQLFriendlyString(mPlz) + u',' + getAsSQLFriendlyString(mCountry) + u')');
  if (!rs || rs->IsEmpty())
    return {};
  // The list has either these two entries or none, so callers must test for empty before they
  // index it.
  return {rs->stringValue(1), rs->stringValue(2)};
}

QString cPLZ::Problem(const QString& plz, const QString& country)
{
  const QString typed = plz.trimmed();
  // Blank input and foreign countries pass unchecked. For Germany " 01234 " passes after trimming,
  // while "1234" gets the message.
  if (typed.isEmpty() || !cAdresse::IsGermanCountry(country))
    return QString();
  static const QRegularExpression fiveDigits(QStringLiteral("^[0-9]{5}$"));
  if (fiveDigits.match(typed).hasMatch())
    return QString();
  return QStringLiteral("„") + typed + QStringLiteral("“ ist keine deutsche Postleitzahl; sie hat fünf Ziffern.");
}
