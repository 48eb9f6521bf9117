#include "tools/import/ExcelSheetLoad.h"

#include "foundation/XlsxBook.h"
#include "tools/import/ExcelSheetExtensions.h"

#include <QHash>

namespace {

// A cell's text as the grid shows it: trimmed, its remaining line breaks removed.
QString gridText(QString text)
{
  text = std::move(text).trimmed();
  text.remove(u'\r');
  text.remove(u'\n');
  return text;
}

}  // namespace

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
  // A shared string's text is made once and shared by every cell that names it: a copy per cell
  // would let a small workbook fill the memory.
  QHash<int, QString> sharedTexts;
  result.rows.reserve(sheet.Rows().size());
  for (const XlsxSheet::Row& row : sheet.Rows()) {
    SheetRow texts;
    texts.number = row.index + 1;
    for (const XlsxCell& cell : row.cells) {
      QString text;
      if (cell.kind == XlsxCell::Text && cell.sharedString >= 0) {
        auto known = sharedTexts.constFind(cell.sharedString);
        if (known == sharedTexts.cend())
          known = sharedTexts.insert(cell.sharedString, gridText(ExcelSheetExtensions::readCell(book, cell)));
        text = *known;
      } else {
        text = gridText(ExcelSheetExtensions::readCell(book, cell));
      }
      if (!text.isEmpty())
        texts.texts.emplace_back(cell.column, std::move(text));
    }
    if (!texts.texts.empty())
      result.rows.push_back(std::move(texts));
  }
  return result;
}

ListRows ExcelSheetLoad::GridRows(const std::vector<SheetRow>& rows, int columns)
{
  ListRows grid;
  grid.setColumnCount(columns);
  grid.insertLocalRows(0, int(rows.size()), 0, false);
  for (int row = 0; row < int(rows.size()); ++row) {
    const SheetRow& sheetRow = rows[std::size_t(row)];
    grid.setRowTag(row, sheetRow.number);
    for (const auto& [column, text] : sheetRow.texts)
      if (column < columns)
        grid.setCellText(row, column, text);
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
