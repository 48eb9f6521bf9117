#include "tools/import/ImportValues.h"

#include "foundation/LocaleReading.h"
#include "model/addresses/cEMailAddress.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace ImportValues {
namespace {

bool beginsWithNumber(const QString& text)
{
  static const QRegularExpression number(QStringLiteral("^[+-]?\\s*[0-9]"));
  return number.match(text).hasMatch();
}

// The whole number the cell begins with, none when it begins with none that can be read (also
// digits of another script, or a sign apart from its digits).
std::optional<double> wholeNumber(const QString& text)
{
  if (!beginsWithNumber(text))
    return std::nullopt;
  const std::optional<double> value = LocaleReading::ReadNumber(text);
  return value ? std::optional<double>(std::trunc(*value)) : std::nullopt;
}

}  // namespace

std::optional<qint32> Integer(const QString& cell)
{
  const QString text = cell.trimmed();
  if (text.isEmpty())
    return 0;
  const std::optional<double> value = wholeNumber(text);
  if (!value || *value < 0 || *value > double(std::numeric_limits<qint32>::max()))
    return std::nullopt;
  return qint32(*value);
}

QString IntegerProblem(const QString& cell)
{
  const std::optional<double> value = wholeNumber(cell.trimmed());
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
