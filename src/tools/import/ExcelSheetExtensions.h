#pragma once

#include <QString>

class XlsxBook;
struct XlsxCell;

// A cell of a workbook's first sheet as the import grid shows it, and a column's letters.
namespace ExcelSheetExtensions {

// The cell's text: a formula cell its computed value, a truth value "true" or "false", an error
// its name ("Error: Div/0"), a date "dd.MM.yyyy" (with " HH:mm" when it has a time of day), a
// number of the workbook's first own formats as written, any other number rounded to a whole
// number, a text with each line break as one blank. Empty for an empty position.
QString readCell(const XlsxBook& book, int row, int column);
// The same for a cell of the book's sheet in hand.
QString readCell(const XlsxBook& book, const XlsxCell& cell);

// "A" for column 0, "Z" for 25, "AA" for 26.
QString colName(int column);

// The error name of an error cell's text ("#DIV/0!" → "Error: Div/0"); empty for an unknown one.
QString errorText(const QString& excelError);

}  // namespace ExcelSheetExtensions
