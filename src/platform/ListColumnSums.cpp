#include "platform/ListColumnSums.h"

#include "foundation/DoubleExtensions.h"
#include "foundation/IntegerExtensions.h"
#include "foundation/LocaleReading.h"
#include "foundation/StringExtensions.h"

#include <QLocale>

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

// The most digits a filled cell has after its decimal comma, at most six.
int decimalsOf(const ListRows& rows, int column)
{
  int most = 0;
  for (int row = 0; row < rows.rowCount(); ++row) {
    const QString text = rows.cellText(row, column);
    const qsizetype comma = text.lastIndexOf(u',');
    if (comma < 0)
      continue;
    int digits = 0;
    for (qsizetype at = comma + 1; at < text.size() && text[at].isDigit(); ++at)
      ++digits;
    most = std::max(most, digits);
  }
  return std::min(most, 6);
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
  if (const int decimals = decimalsOf(rows, column); decimals > 1) {
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(SumAsDouble(rows, column), 'f', decimals);
  }
  return DoubleExtensions::stringValueWithThousandsDelimiters(SumAsDouble(rows, column));
}

}  // namespace ListColumnSums
