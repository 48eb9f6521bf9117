#include "tools/import/ImportValues.h"

#include "foundation/GermanNumbers.h"
#include "model/addresses/cEMailAddress.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace ImportValues {
namespace {

// The number a cell is, whole: German ("12.000", "12 000", "12,7"), or with a point before a
// fraction that cannot be a group of thousands ("12.7"), as English figures have it. None for a
// cell that is not wholly a number.
std::optional<double> cellNumber(const QString& text)
{
  if (const std::optional<double> german = GermanNumbers::ReadNumber(text))
    return german;
  static const QRegularExpression pointFraction(QStringLiteral("^[+-]?[0-9]+\\.(?:[0-9]{1,2}|[0-9]{4,})$"));
  if (!pointFraction.match(text).hasMatch())
    return std::nullopt;
  bool ok = false;
  const double value = text.toDouble(&ok);
  return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

}  // namespace

std::optional<qint32> Integer(const QString& cell)
{
  const QString text = cell.trimmed();
  if (text.isEmpty())
    return 0;
  const std::optional<double> value = cellNumber(text);
  // The sign before the cut: "-0,2" is below 0, not 0.
  if (!value || *value < 0 || std::trunc(*value) > double(std::numeric_limits<qint32>::max()))
    return std::nullopt;
  return qint32(std::trunc(*value));
}

QString IntegerProblem(const QString& cell)
{
  const std::optional<double> value = cellNumber(cell.trimmed());
  if (!value)
    return QStringLiteral("keine Zahl");
  return *value < 0 ? QStringLiteral("kleiner als 0") : QStringLiteral("für eine ganze Zahl zu groß");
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
