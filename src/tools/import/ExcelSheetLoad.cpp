#include "tools/import/ExcelSheetLoad.h"

#include "foundation/XlsxBook.h"
#include "tools/import/ExcelSheetExtensions.h"

#include <QHash>

#include <algorithm>
#include <utility>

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
  // A shared string's text is shared by every cell that names it: a copy per cell would let a
  // small workbook fill the memory. Most need no mending and are the shared string itself; one
  // that needs it is mended once.
  QHash<int, QString> mendedShared;
  // Only the texts a row has: most cells of a sheet's rows are empty.
  ListRows::SparseTexts& rows = result.rows;
  rows.starts.reserve(sheet.Rows().size() + 1);
  rows.tags.reserve(sheet.Rows().size());
  rows.columns.reserve(std::size_t(sheet.CellCount()));
  rows.texts.reserve(std::size_t(sheet.CellCount()));
  for (const XlsxSheet::Row& row : sheet.Rows()) {
    const std::size_t before = rows.texts.size();
    for (const XlsxCell& cell : row.cells) {
      QString text;
      if (cell.kind == XlsxCell::Text && cell.sharedString >= 0) {
        if (const auto mended = mendedShared.constFind(cell.sharedString); mended != mendedShared.cend()) {
          text = *mended;
        } else {
          text = gridText(ExcelSheetExtensions::readCell(book, cell));
          if (text.constData() != cell.text.constData())
            mendedShared.insert(cell.sharedString, text);
        }
      } else {
        text = gridText(ExcelSheetExtensions::readCell(book, cell));
      }
      if (!text.isEmpty()) {
        rows.columns.push_back(cell.column);
        rows.texts.push_back(std::move(text));
      }
    }
    if (rows.texts.size() > before) {
      rows.starts.push_back(quint32(rows.texts.size()));
      rows.tags.push_back(row.index + 1);
    }
  }
  return result;
}

ListRows ExcelSheetLoad::GridRows(ListRows::SparseTexts rows, int columns)
{
  if (std::any_of(rows.columns.begin(), rows.columns.end(), [columns](int column) { return column >= columns; })) {
    ListRows::SparseTexts within;
    within.tags = std::move(rows.tags);
    for (int row = 0; row < rows.rowCount(); ++row) {
      for (quint32 i = rows.starts[std::size_t(row)]; i < rows.starts[std::size_t(row) + 1]; ++i) {
        if (rows.columns[i] < columns) {
          within.columns.push_back(rows.columns[i]);
          within.texts.push_back(std::move(rows.texts[i]));
        }
      }
      within.starts.push_back(quint32(within.texts.size()));
    }
    rows = std::move(within);
  }
  ListRows grid;
  grid.setColumnCount(columns);
  const int count = rows.rowCount();
  grid.insertResultRows(0, grid.addSparseTexts(std::move(rows)), 0, count, 0);
  return grid;
}

ExcelSheetLoad::ExcelSheetLoad(const QString& path, std::function<void(Result&)> done)
  : mPath(path), mDone(std::move(done))
{}

ExcelSheetLoad::~ExcelSheetLoad() { KillAndWait(); }

void ExcelSheetLoad::Run()
{
  mResult = Read(mPath);
  mResult.grid = GridRows(std::exchange(mResult.rows, {}), mResult.lastColumn + 1);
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
