#pragma once

#include "platform/ListRows.h"

#include <QString>

// Sums of a list column, read from the rows alone so that they can be made wherever the rows are
// built. Numbers are read as users write them (LocaleReading::CDbl), summed in double and
// rounded once. A cell the server wrote for a value that is no finite number ("NaN", "Infinity",
// "-Infinity") makes the sum such a value too.
namespace ListColumnSums {

double SumAsDouble(const ListRows& rows, int column);
// 0 where the sum is no finite number.
qint64 SumAsInteger(const ListRows& rows, int column);
// True when the column has a filled cell and every filled cell ends with a currency sign.
bool LooksLikeMoney(const ListRows& rows, int column);
// True when the column has a filled cell and every filled cell holds digits and dots only.
bool LooksLikeInteger(const ListRows& rows, int column);
// The sum as a summary row shows it: money with cents and " €", whole numbers with thousands
// separators, decimals with as many places as the cell with the most (up to six), at least one;
// a sum that is no finite number in the server's words.
QString SummaryText(const ListRows& rows, int column);

}  // namespace ListColumnSums
