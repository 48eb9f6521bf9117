/*
 * Turns doubles into fixed-point money and writes such amounts in the default locale's format.
 */
#include "CurrencyExtensions.h"

#include "RuntimeException.h"

#include <QLocale>

#include <cmath>

Currency Currency::fromDouble(double value)
{
  // The bound keeps value * 10000 at 9.0e18 or less, just inside the qint64 limit of about
  // 9.22e18.
  if (!std::isfinite(value) || std::abs(value) > 9.0e14)
    throw RuntimeException(QStringLiteral("Der Betrag %1 kann nicht dargestellt werden.").arg(QString::number(value)));
  return Currency{std::llround(value * 10000.0)};
}

namespace CurrencyExtensions {

QString getAsMoneyString(Currency amount, bool withoutSign)
{
  // Cents rounded half away from zero from the four decimals, kept in integers throughout.
  const qint64 v = amount.tenThousandths;
  // Division truncates toward zero and the rest carries the sign: 12350 gives 123 rest 50, so 124;
  // -12350 gives -124.
  qint64 cents = v / 100;
  if (v % 100 >= 50)
    ++cents;
  else if (v % 100 <= -50)
    --cents;
  // Taken after the rounding, so -49 becomes 0 cents and prints without a minus.
  const bool negative = cents < 0;
  const quint64 absCents = negative ? quint64(0) - quint64(cents) : quint64(cents);

  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
  QString out;
  if (negative)
    out += locale.negativeSign();
  out += locale.toString(qulonglong(absCents / 100));
  out += locale.decimalPoint();
  out += QStringLiteral("%1").arg(absCents % 100, 2, 10, QLatin1Char('0'));
  if (!withoutSign)
    out += QStringLiteral(" €");
  return out;
}

}  // namespace CurrencyExtensions
