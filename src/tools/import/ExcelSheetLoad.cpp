#include "tools/import/ExcelSheetLoad.h"

#include "foundation/XlsxBook.h"
#include "tools/import/ExcelSheetExtensions.h"

ExcelSheetLoad::Result ExcelSheetLoad::Read(const QString& path)
{
  Result result;
  XlsxBook book;
  if (!book.Load(path)) {
    result.error = book.ErrorMessage();
    return result;
  }
  result.loaded = true;
  result.sheetCount = book.SheetCount();
  const XlsxSheet& sheet = book.Sheet();
  result.lastColumn = sheet.LastCol();
  if (result.lastColumn < 0)
    return result;
  result.rows.reserve(sheet.Rows().size());
  for (const XlsxSheet::Row& row : sheet.Rows()) {
    QStringList texts(result.lastColumn + 1);
    bool empty = true;
    for (const XlsxCell& cell : row.cells) {
      QString text = ExcelSheetExtensions::readCell(book, row.index, cell.column).trimmed();
      text.remove(u'\r');
      text.remove(u'\n');
      if (!text.isEmpty())
        empty = false;
      texts[cell.column] = std::move(text);
    }
    if (!empty)
      result.rows.push_back(std::move(texts));
  }
  return result;
}

ListRows ExcelSheetLoad::GridRows(const std::vector<QStringList>& rows, int columns)
{
  ListRows grid;
  grid.setColumnCount(columns);
  grid.insertLocalRows(0, int(rows.size()), 0, false);
  for (int row = 0; row < int(rows.size()); ++row) {
    const QStringList& texts = rows[std::size_t(row)];
    for (int column = 0; column < std::min(columns, int(texts.size())); ++column)
      if (!texts[column].isEmpty())
        grid.setCellText(row, column, texts[column]);
  }
  return grid;
}

ExcelSheetLoad::ExcelSheetLoad(const QString& path, std::function<void(Result&)> done)
  : mPath(path), mDone(std::move(done))
{}

ExcelSheetLoad::~ExcelSheetLoad() { KillAndWait(); }

void ExcelSheetLoad::Run()
{
  mResult = Read(mPath);
  mResult.grid = GridRows(mResult.rows, mResult.lastColumn + 1);
  mResult.rows.clear();
}

void ExcelSheetLoad::Finished()
{
  if (mDone)
    mDone(mResult);
}

void ExcelSheetLoad::Killed()
{
  Result none;
  none.error = QStringLiteral("Das Lesen wurde abgebrochen.");
  if (mDone)
    mDone(none);
}

void ExcelSheetLoad::Failed(const std::exception_ptr& failure)
{
  // Told as the reason of the failed load, not as a second message.
  Result none;
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    none.error = QString::fromUtf8(e.what());
  } catch (...) {
    none.error = QStringLiteral("Die Datei konnte nicht gelesen werden.");
  }
  if (mDone)
    mDone(none);
}
