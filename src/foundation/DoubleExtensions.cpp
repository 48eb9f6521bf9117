/*
 * Writes doubles for SQL, independent of the locale, and for display in the default locale. Money
 * is rounded to cents here and then handed to CurrencyExtensions as fixed point.
 */
#include "DoubleExtensions.h"

#include "CurrencyExtensions.h"
#include "RuntimeException.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace DoubleExtensions {

QString getAsSQLFriendlyString(double value)
{
  if (!std::isfinite(value))
    throw RuntimeException(
      QStringLiteral("Der Zahlenwert %1 kann nicht in der Datenbank gespeichert werden.").arg(QString::number(value)));
  // QString::number is locale-independent: a point and no grouping.
  QString out = QString::number(value, 'f', 10);
  // Trailing zeros are cut, but two decimals stay: 1.5000000000 becomes 1.50, and 0.1234000000
  // becomes 0.1234.
  qsizetype end = out.size();
  const qsizetype point = out.indexOf(QLatin1Char('.'));
  while (end > point + 3 && out[end - 1] == u'0')
    --end;
  out.truncate(end);
  // A negative value that rounds to zero is written without its sign.
  if (out.startsWith(QLatin1Char('-')) && out.count(QLatin1Char('0')) == out.size() - 2)
    out.remove(0, 1);
  return out;
}

QString stringValueWithThousandsDelimiters(double value, int decimals)
{
  // With two or more decimals zero takes the long way and keeps them, as in "0,00" under a German
  // format.
  if (decimals <= 1 && value == 0.0)
    return QStringLiteral("0");
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
  // A negative value that rounds to zero is written without its sign.
  if (std::round(value * std::pow(10.0, std::max(decimals, 1))) == 0.0)
    value = 0.0;
  if (decimals > 1)
    return locale.toString(value, 'f', decimals);
  QString out = locale.toString(value, 'f', 1);
  // The decimal is dropped by its printed form, so 3.04, printed as "3,0" under a German format,
  // also ends as "3".
  const QString zeroDecimal = locale.decimalPoint() + locale.zeroDigit();
  if (out.endsWith(zeroDecimal))
    out.chop(zeroDecimal.size());
  return out;
}

QString getAsMoneyString(double value)
{
  if (!std::isfinite(value) || std::abs(value) > 9.0e14)
    throw RuntimeException(QStringLiteral("Der Betrag %1 kann nicht dargestellt werden.").arg(QString::number(value)));
  // Whole cents times 100 are ten-thousandths: 1234.5 gives 123450 cents and 12345000, which
  // leaves the rounding in CurrencyExtensions no remainder.
  const double cents = std::round(value * 100.0);
  return CurrencyExtensions::getAsMoneyString(Currency{qint64(cents) * 100});
}

}  // namespace DoubleExtensions
