#include "DoubleExtensions.h"

#include "RuntimeException.h"

#include <cmath>

namespace DoubleExtensions {

QString getAsSQLFriendlyString(double value)
{
  if (!std::isfinite(value))
    throw RuntimeException(QStringLiteral("Der Zahlenwert %1 kann nicht in der Datenbank gespeichert werden.")
                               .arg(QString::number(value)));
  // QString::number is locale-independent: a point and no grouping.
  QString out = QString::number(value, 'f', 10);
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

}  // namespace DoubleExtensions
