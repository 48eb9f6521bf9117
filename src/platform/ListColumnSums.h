#pragma once

#include "platform/ListRows.h"

#include <QString>

// Sums of a list column, read from the rows alone so that they can be made wherever the rows are
// built. Numbers are read as users write them (LocaleReading::CDbl), summed in double and
// rounded once.
namespace ListColumnSums {

double SumAsDouble(const ListRows& rows, int column);
qint64 SumAsInteger(const ListRows& rows, int column);
// True when the column has a filled cell and every filled cell ends with a currency sign.
bool LooksLikeMoney(const ListRows& rows, int column);
// True when the column has a filled cell and every filled cell holds digits and dots only.
bool LooksLikeInteger(const ListRows& rows, int column);
// The sum as a summary row shows it: money with cents and " €", whole numbers with thousands
// separators, decimals with as many places as the cell with the most (up to six), at least one.
QString SummaryText(const ListRows& rows, int column);

}  // namespace ListColumnSums
