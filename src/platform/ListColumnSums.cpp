#include "platform/ListColumnSums.h"

#include "foundation/DoubleExtensions.h"
#include "foundation/GermanNumbers.h"
#include "foundation/IntegerExtensions.h"
#include "foundation/LocaleReading.h"
#include "foundation/StringExtensions.h"

#include <algorithm>
#include <cmath>

namespace ListColumnSums {

namespace {

template <class Test>
bool everyFilledCell(const ListRows& rows, int column, Test test)
{
  if (!rows.isValidColumn(column))
    return false;
  bool any = false;
  for (int row = 0; row < rows.rowCount(); ++row) {
    const QString text = rows.cellText(row, column);
    if (text.isEmpty())
      continue;
    if (!test(text))
      return false;
    any = true;
  }
  return any;
}

// The digits a cell has after its decimal comma.
int decimalsOf(const QString& text)
{
  const qsizetype comma = text.lastIndexOf(u',');
  int digits = 0;
  for (qsizetype at = comma + 1; comma >= 0 && at < text.size() && text[at].isDigit(); ++at)
    ++digits;
  return digits;
}

// A cell as a sum reads it: its figure, or the value of a float that is no finite number, which
// makes the sum none either.
double valueOf(const QString& text)
{
  if (const std::optional<double> special = GermanNumbers::ReadNonFinite(text))
    return *special;
  return LocaleReading::CDbl(text);
}

}  // namespace

double SumAsDouble(const ListRows& rows, int column)
{
  if (!rows.isValidColumn(column))
    return 0;
  double sum = 0;
  for (int row = 0; row < rows.rowCount(); ++row)
    sum += valueOf(rows.cellText(row, column));
  return sum;
}

qint64 SumAsInteger(const ListRows& rows, int column)
{
  const double sum = SumAsDouble(rows, column);
  return std::isfinite(sum) ? qint64(std::llround(sum)) : 0;
}

bool LooksLikeMoney(const ListRows& rows, int column)
{
  return everyFilledCell(rows, column, [](const QString& text) { return StringExtensions::looksLikeMoney(text); });
}

bool LooksLikeInteger(const ListRows& rows, int column)
{
  return everyFilledCell(rows, column, [](const QString& text) { return StringExtensions::looksLikeInteger(text); });
}

QString SummaryText(const ListRows& rows, int column)
{
  // One pass over the cells: what they look like and what they add up to.
  bool filled = false;
  bool money = true;
  bool integer = true;
  int decimals = 0;
  double sum = 0;
  for (int row = 0; rows.isValidColumn(column) && row < rows.rowCount(); ++row) {
    const QString text = rows.cellText(row, column);
    if (text.isEmpty())
      continue;
    filled = true;
    money = money && StringExtensions::looksLikeMoney(text);
    integer = integer && StringExtensions::looksLikeInteger(text);
    decimals = std::max(decimals, decimalsOf(text));
    sum += valueOf(text);
  }
  // Written as the server writes such a value in the cells.
  if (std::isnan(sum))
    return QStringLiteral("NaN");
  if (std::isinf(sum))
    return sum > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  if (filled && money)
    return DoubleExtensions::getAsMoneyString(sum);
  if (filled && integer)
    return IntegerExtensions::stringValueWithThousandsDelimiters(qint64(std::llround(sum)));
  return DoubleExtensions::stringValueWithThousandsDelimiters(sum, std::min(decimals, 6));
}

}  // namespace ListColumnSums
