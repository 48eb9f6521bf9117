// The .xlsx reader over anything a file may hold. Whatever the input, reading ends with a sheet or
// a reason, never a crash; a sheet read keeps its promises: rows and their cells in ascending
// order, every cell inside the bounds, the count of cells right, and every cell's grid text made
// without a line break.
//
// An even first byte reads the rest as a sheet's XML (against three shared strings and a few cell
// styles); an odd one writes the rest as a workbook file and loads it whole.
#include "FuzzSupport.h"

#include "foundation/XlsxBook.h"
#include "tools/import/ExcelSheetExtensions.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

namespace {

void checkSheet(const XlsxSheet& sheet)
{
  qint64 cells = 0;
  int lastRow = -1;
  for (const XlsxSheet::Row& row : sheet.Rows()) {
    FUZZ_CHECK(row.index > lastRow, "rows ascending");
    lastRow = row.index;
    int lastColumn = -1;
    for (const XlsxCell& cell : row.cells) {
      FUZZ_CHECK(cell.column > lastColumn, "cells ascending");
      lastColumn = cell.column;
      FUZZ_CHECK(row.index >= sheet.FirstRow() && row.index <= sheet.LastRow(), "row inside the bounds");
      FUZZ_CHECK(cell.column >= sheet.FirstCol() && cell.column <= sheet.LastCol(), "column inside the bounds");
      FUZZ_CHECK(sheet.cell(row.index, cell.column) == &cell, "cell found at its place");
      ++cells;
    }
  }
  FUZZ_CHECK(cells == sheet.CellCount(), "cell count");
  FUZZ_CHECK(sheet.LastRow() < XlsxSheet::kMaxRows && sheet.LastCol() < XlsxSheet::kMaxColumns, "within limits");
}

void checkTexts(const XlsxBook& book)
{
  for (const XlsxSheet::Row& row : book.Sheet().Rows())
    for (const XlsxCell& cell : row.cells) {
      const QString text = ExcelSheetExtensions::readCell(book, row.index, cell.column);
      FUZZ_CHECK(!text.contains(u'\n') && !text.contains(u'\r'), "grid text on one line");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size == 0)
    return 0;
  const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  if ((data[0] & 1) == 0) {
    QBuffer xml;
    xml.setData(rest);
    xml.open(QIODevice::ReadOnly);
    XlsxSheet sheet;
    QString error;
    const bool read = sheet.Read(xml, {QStringLiteral("a"), QStringLiteral("b\r\nc"), QString()}, {0, 14, 164}, error);
    FUZZ_CHECK(read || !error.isEmpty(), "a failure has its reason");
    checkSheet(sheet);
    XlsxBook::FormatCodeIsDate(QString::fromUtf8(rest.left(64)));
    return 0;
  }
  static QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("input.xlsx"));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
      return 0;
    file.write(rest);
  }
  XlsxBook book;
  if (!book.Load(path)) {
    FUZZ_CHECK(!book.ErrorMessage().isEmpty(), "a failure has its reason");
    return 0;
  }
  FUZZ_CHECK(book.SheetCount() >= 1, "a loaded workbook has a sheet");
  checkSheet(book.Sheet());
  checkTexts(book);
  return 0;
}
