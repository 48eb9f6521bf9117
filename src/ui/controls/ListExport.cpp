#include "ui/controls/ListExport.h"

#include "db/RecordSetExport.h"
#include "foundation/DesktopLauncher.h"
#include "foundation/DesktopNotifier.h"
#include "foundation/PluginLoader.h"
#include "foundation/StringExtensions.h"
#include "foundation/UIStuff.h"
#include "foundation/XlsxWriter.h"
#include "ui/controls/cListbox.h"

#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>
#include <vector>

namespace {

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
  if (selectedRowsOnly)
    return list.SelectedRows();
  std::vector<int> rows(std::size_t(list.ListCount()));
  for (int row = 0; row < list.ListCount(); ++row)
    rows[std::size_t(row)] = row;
  return rows;
}

QString textField(const QString& cell)
{
  QString field = RecordSetExport::FormulaSafe(cell);
  for (const QChar c : {QChar(u'\t'), QChar(u'\r'), QChar(u'\n')})
    field.replace(c, QLatin1Char(' '));
  return field;
}

QString csvField(const QString& cell)
{
  return StringExtensions::getCSVFriendlyString(RecordSetExport::FormulaSafe(cell));
}

void cannotWrite() { UIStuff::gMessage(RecordSetExport::CannotWriteMessage(), QString(), QStringLiteral("Ok")); }

}  // namespace

namespace ListExport {

QByteArray FileBytes(const cListbox& list, const QString& path, bool selectedRowsOnly)
{
  const bool csv = QFileInfo(path).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0;
  const std::vector<int> columns = exportedColumns(list);
  const QString lineEnd = csv ? QStringLiteral("\r\n") : QStringLiteral("\n");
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

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
  if (path.isEmpty())
    return false;
  QSaveFile file(path);
  // Unbuffered, so that a short write shows in the count and never in a commit that succeeds.
  return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(bytes) == bytes.size() && file.commit();
}

bool saveToFile(const cListbox& list, const QString& path, bool selectedRowsOnly)
{
  if (path.isEmpty())
    return false;
  if (!WriteBytes(path, FileBytes(list, path, selectedRowsOnly))) {
    cannotWrite();
    return false;
  }
  return true;
}

bool exportToExcel(const cListbox& list, const QString& path, bool selectedRowsOnly)
{
  if (path.isEmpty())
    return false;
  const std::vector<int> columns = exportedColumns(list);
  QSaveFile file(path);
  try {
    if (!file.open(QIODevice::WriteOnly))
      throw std::runtime_error("open");
    XlsxWriter sheet(&file, QStringLiteral("export"));
    for (const int column : columns)
      sheet.writeString(0, column, list.Heading(column));
    int line = 1;
    for (const int row : exportedRows(list, selectedRowsOnly)) {
      for (const int column : columns)
        sheet.writeString(line, column, list.Cell(row, column));
      ++line;
    }
    sheet.close();
    if (!file.commit())
      throw std::runtime_error("commit");
  } catch (const PluginLoader::PluginMissingException& e) {
    file.cancelWriting();
    UIStuff::gMessage(e.message(), QString(), QStringLiteral("Ok"));
    return false;
  } catch (const std::exception&) {
    file.cancelWriting();
    cannotWrite();
    return false;
  }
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
