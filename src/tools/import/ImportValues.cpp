/*
 * Checks single cells before they are imported, with no state between calls. Integer gives a value
 * or none, and IntegerProblem reads the cell again to name the reason; EmailProblem gives only a
 * reason.
 */
#include "tools/import/ImportValues.h"

#include "foundation/GermanNumbers.h"
#include "model/addresses/cEMailAddress.h"

#include <cmath>
#include <limits>

namespace ImportValues {

std::optional<qint32> Integer(const QString& cell)
{
  const QString text = cell.trimmed();
  if (text.isEmpty())
    return 0;
  const std::optional<double> value = GermanNumbers::ReadNumber(text);
  // The sign first: "-0,2" is below 0, not a fraction of 0.
  if (!value || *value < 0 || *value != std::trunc(*value) || *value > double(std::numeric_limits<qint32>::max()))
    return std::nullopt;
  // The checks above leave a whole number from 0 to 2147483647, so the conversion loses nothing.
  return qint32(*value);
}

QString IntegerProblem(const QString& cell)
{
  const std::optional<double> value = GermanNumbers::ReadNumber(cell.trimmed());
  if (!value)
    return QStringLiteral("keine Zahl");
  if (*value < 0)
    return QStringLiteral("kleiner als 0");
  if (*value > double(std::numeric_limits<qint32>::max()))
    return QStringLiteral("für eine ganze Zahl zu groß");
  // Reached by elimination: "3,5" is a number, not below 0 and not too large. Call this only for a
  // cell Integer() gave none for, as a valid one would end here too.
  return QStringLiteral("keine ganze Zahl");
}

std::optional<QString> EmailProblem(const QString& cell)
{
  if (cell.trimmed().isEmpty())
    return std::nullopt;
  const cEMailAddress address(cell);
  if (address.looksValid())
    return std::nullopt;
  return address.CheckResult();
}

}  // namespace ImportValues
