/*
 * Turns a list box into a text file, a CSV file, a workbook or a table of strings. Each form takes
 * its columns and rows from the same two helpers, so they agree on what is left out. For text and
 * CSV, FileBytes first reads the whole list into memory and WriteBytes then writes those bytes
 * without touching the list; saveToFile runs the two in a row. The workbook is filled straight
 * from the list. Both ways to disk use QSaveFile, so the target changes only at commit.
 */
#include "ui/controls/ListExport.h"

#include "db/RecordSetExport.h"
#include "foundation/DesktopLauncher.h"
#include "foundation/DesktopNotifier.h"
#include "foundation/FileWriteFailure.h"
#include "foundation/IOException.h"
#include "foundation/PluginLoader.h"
#include "foundation/StringExtensions.h"
#include "foundation/UIStuff.h"
#include "foundation/XlsxWriter.h"
#include "ui/controls/cListbox.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <stdexcept>
#include <vector>

namespace {

// Yields the list's own column numbers, not places in the output: with column 1 of three hidden
// the result is 0, 2.
std::vector<int> exportedColumns(const cListbox& list)
{
  std::vector<int> columns;
  for (int column = 0; column < list.ColumnCount(); ++column) {
    if (!list.IsColumnHidden(column) && !list.IsColumnSecret(column))
      columns.push_back(column);
  }
  return columns;
}

std::vector<int> exportedRows(const cListbox& list, bool selectedRowsOnly)
{
  // The selection is passed on as it is: when it is empty there is no fallback to all rows, and
  // only headings can follow.
  if (selectedRowsOnly)
    return list.SelectedRows();
  std::vector<int> rows(std::size_t(list.ListCount()));
  for (int row = 0; row < list.ListCount(); ++row)
    rows[std::size_t(row)] = row;
  return rows;
}

// Each control character becomes one blank, so a CR LF inside a cell turns into two blanks.
QString textField(const QString& cell)
{
  QString field = RecordSetExport::FormulaSafe(cell);
  for (const QChar c : {QChar(u'\t'), QChar(u'\r'), QChar(u'\n')})
    field.replace(c, QLatin1Char(' '));
  return field;
}

QString csvField(const QString& cell)
{
  // The formula check comes first, so that its apostrophe ends up inside the quotes. Line breaks
  // are not replaced here, since a quoted CSV field may hold them.
  return StringExtensions::getCSVFriendlyString(RecordSetExport::FormulaSafe(cell));
}

void cannotWrite(const QString& message) { UIStuff::gMessage(message, QString(), QStringLiteral("Ok")); }

// The reason of the failed call on the file, taken before anything else can change it.
[[noreturn]] void failWriting(const QString& path, bool existed)
{
  const int error = errno;
  throw IOException(FileWriteFailure::Message(path, error, existed));
}

}  // namespace

namespace ListExport {

QByteArray FileBytes(const cListbox& list, const QString& path, bool selectedRowsOnly)
{
  // Only the part after the last dot counts: "list.csv.txt" is written as text.
  const bool csv = QFileInfo(path).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0;
  const std::vector<int> columns = exportedColumns(list);
  const QString lineEnd = csv ? QStringLiteral("\r\n") : QStringLiteral("\n");
  // Takes a function from column number to text, so that headings and rows share one format. Cells
  // a and b give a TAB b TAB LF as text: the TAB belongs to the field and the join adds nothing.
  const auto line = [&](const auto& cellOf) {
    QStringList fields;
    for (const int column : columns)
      fields.append(csv ? csvField(cellOf(column)) : textField(cellOf(column)) + u'\t');
    return fields.join(csv ? QStringLiteral(",") : QString()) + lineEnd;
  };
  QString text;
  if (list.HasHeading())
    text += line([&](int column) { return list.Heading(column); });
  for (const int row : exportedRows(list, selectedRowsOnly))
    text += line([&](int column) { return list.Cell(row, column); });
  return text.toUtf8();
}

bool WriteBytes(const QString& path, const QByteArray& bytes, QString* failure)
{
  // An empty path returns without a reason; failure stays as the caller passed it.
  if (path.isEmpty())
    return false;
  // Asked before the write, because afterwards the answer could no longer tell whether there was
  // an old file to keep.
  const bool existed = QFileInfo(path).isFile();
  QSaveFile file(path);
  // Cleared so that a failure that sets no errno is not explained by a leftover from an earlier
  // call.
  errno = 0;
  // Unbuffered, so that a short write shows in the count and never in a commit that succeeds.
  if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(bytes) == bytes.size() && file.commit())
    return true;
  const int error = errno;
  if (failure)
    *failure = FileWriteFailure::Message(path, error, existed);
  return false;
}

bool saveToFile(const cListbox& list, const QString& path, bool selectedRowsOnly)
{
  if (path.isEmpty())
    return false;
  QString failure;
  if (!WriteBytes(path, FileBytes(list, path, selectedRowsOnly), &failure)) {
    cannotWrite(failure);
    return false;
  }
  return true;
}

bool exportToExcel(const cListbox& list, const QString& path, bool selectedRowsOnly)
{
  if (path.isEmpty())
    return false;
  // These numbers serve as sheet columns too, so a left-out column leaves a gap instead of moving
  // its neighbours.
  const std::vector<int> columns = exportedColumns(list);
  const bool existed = QFileInfo(path).isFile();
  QSaveFile file(path);
  try {
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
      failWriting(path, existed);
    XlsxWriter sheet(&file, QStringLiteral("export"));
    for (const int column : columns)
      sheet.writeString(0, column, list.Heading(column));
    int line = 1;
    for (const int row : exportedRows(list, selectedRowsOnly)) {
      for (const int column : columns)
        sheet.writeString(line, column, list.Cell(row, column));
      ++line;
    }
    // The writer has to finish before the commit, or an incomplete workbook would replace the old
    // file.
    sheet.close();
    errno = 0;
    if (!file.commit())
      failWriting(path, existed);
  } catch (const PluginLoader::PluginMissingException& e) {
    // Each handler drops the temporary file before it shows a message, so the old file is still in
    // place while the user reads it.
    file.cancelWriting();
    UIStuff::gMessage(e.message(), QString(), QStringLiteral("Ok"));
    return false;
  } catch (const IOException& e) {
    file.cancelWriting();
    cannotWrite(e.message());
    return false;
  } catch (const std::exception&) {
    file.cancelWriting();
    cannotWrite(RecordSetExport::CannotWriteMessage());
    return false;
  }
  // Reached only after a successful commit, so the file shown is the finished one.
  DesktopLauncher::current()->revealFile(path);
  DesktopNotifier::current()->notify(QStringLiteral("Excel-Export"),
                                     QStringLiteral("Der Excel-Export ist erfolgreich abgeschlossen."));
  return true;
}

QList<QStringList> saveTo2DArray(const cListbox& list, bool selectedRowsOnly)
{
  const std::vector<int> columns = exportedColumns(list);
  QList<QStringList> table;
  QStringList headings;
  for (const int column : columns)
    headings.append(list.Heading(column));
  // Appended even when no row follows, so the table has at least this one line.
  table.append(headings);
  for (const int row : exportedRows(list, selectedRowsOnly)) {
    QStringList cells;
    for (const int column : columns)
      cells.append(list.Cell(row, column));
    table.append(cells);
  }
  return table;
}

}  // namespace ListExport
