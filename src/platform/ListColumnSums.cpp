#include "platform/ListColumnSums.h"

#include "foundation/DoubleExtensions.h"
#include "foundation/IntegerExtensions.h"
#include "foundation/LocaleReading.h"
#include "foundation/StringExtensions.h"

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

}  // namespace

double SumAsDouble(const ListRows& rows, int column)
{
  if (!rows.isValidColumn(column))
    return 0;
  double sum = 0;
  for (int row = 0; row < rows.rowCount(); ++row)
    sum += LocaleReading::CDbl(rows.cellText(row, column));
  return sum;
}

qint64 SumAsInteger(const ListRows& rows, int column) { return qint64(std::llround(SumAsDouble(rows, column))); }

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
  if (LooksLikeMoney(rows, column))
    return DoubleExtensions::getAsMoneyString(SumAsDouble(rows, column));
  if (LooksLikeInteger(rows, column))
    return IntegerExtensions::stringValueWithThousandsDelimiters(SumAsInteger(rows, column));
  return DoubleExtensions::stringValueWithThousandsDelimiters(SumAsDouble(rows, column));
}

}  // namespace ListColumnSums
