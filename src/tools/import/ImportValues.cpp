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

double wholeNumber(const QString& text) { return std::trunc(LocaleReading::CDbl(text)); }

}  // namespace

std::optional<qint32> Integer(const QString& cell)
{
  const QString text = cell.trimmed();
  if (text.isEmpty())
    return 0;
  if (!beginsWithNumber(text))
    return std::nullopt;
  const double value = wholeNumber(text);
  if (value < 0 || value > double(std::numeric_limits<qint32>::max()))
    return std::nullopt;
  return qint32(value);
}

QString IntegerProblem(const QString& cell)
{
  const QString text = cell.trimmed();
  if (!beginsWithNumber(text))
    return QStringLiteral("keine Zahl");
  return wholeNumber(text) < 0 ? QStringLiteral("kleiner als 0") : QStringLiteral("für eine ganze Zahl zu groß");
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
