#include "tools/import/gui/ImportStuff.h"

#include "db/DB.h"
#include "db/cRecordSet.h"
#include "foundation/StringExtensions.h"
#include "foundation/UIStuff.h"
#include "foundation/UserInterfaceService.h"
#include "model/addresses/cEMailAddress.h"
#include "tools/import/ImportFields.h"
#include "ui/controls/ListBoxExtensions.h"
#include "ui/controls/cListbox.h"

namespace ImportStuff {
namespace {

// The most rows a message lists by number; the rest are counted.
constexpr int kListedRows = 15;

QString emailArray(const cListbox& grid, int column)
{
  QStringList addresses;
  addresses.reserve(grid.ListCount());
  for (int row = 0; row < grid.ListCount(); ++row) {
    const QString cell = ListBoxExtensions::IsPopulatedCol(grid, column) ? grid.Cell(row, column) : QString();
    addresses.append(cell.isEmpty() ? QString() : cEMailAddress(cell).stringValue());
  }
  return StringExtensions::getAsSQLfriendlyString(addresses);
}

QString arrayFor(const ImportFields::Argument& argument, int column, const cListbox& grid)
{
  using T = ImportFields::ElementType;
  // No rows: arrays of length 0 of every type, so that the server sees equal lengths.
  if (grid.ListCount() == 0) {
    switch (argument.type) {
    case T::Integer:
      return QStringLiteral("Array[]::integer[]");
    case T::Date:
      return QStringLiteral("Array[]::date[]");
    case T::Text:
      return QStringLiteral("Array[]::text[]");
    }
  }
  switch (argument.type) {
  case T::Integer:
    return ListBoxExtensions::getColValuesAsSQLFriendlyIntegerArrayString(grid, column);
  case T::Date:
    return ListBoxExtensions::getColValuesAsSQLFriendlyDateArrayString(grid, column);
  case T::Text:
    break;
  }
  if (ImportFields::EmailLabels().contains(argument.label, Qt::CaseInsensitive))
    return emailArray(grid, column);
  return ListBoxExtensions::getColValuesAsSQLFriendlyTextArray(grid, column);
}

}  // namespace

std::vector<int> Columns(const cListbox& grid)
{
  std::vector<int> columns;
  for (const ImportFields::Argument& argument : ImportFields::Arguments()) {
    int column = ListBoxExtensions::getColumnIndexFromHeader(grid, argument.label);
    if (column < 0 && !argument.fallbackLabel.isEmpty())
      column = ListBoxExtensions::getColumnIndexFromHeader(grid, argument.fallbackLabel);
    columns.push_back(column);
  }
  return columns;
}

QString Statement(const std::vector<int>& columns, const cListbox& grid)
{
  const auto& arguments = ImportFields::Arguments();
  QStringList arrays;
  for (std::size_t i = 0; i < arguments.size(); ++i)
    arrays.append(arrayFor(arguments[i], i < columns.size() ? columns[i] : -1, grid));
  return QStringLiteral("Select * from f_import_arrays_with_result(") + arrays.join(u',') + u')';
}

QString ResultMessage(const std::vector<RowResult>& rows)
{
  int imported = 0;
  QStringList notes;
  int unlisted = 0;
  for (const RowResult& r : rows) {
    if (r.imported)
      ++imported;
    if (r.message.isEmpty())
      continue;
    if (notes.size() < kListedRows)
      notes.append(QStringLiteral("Zeile %1: %2").arg(r.row + 1).arg(r.message));
    else
      ++unlisted;
  }
  QString message = imported == int(rows.size())
                      ? QStringLiteral("Der Import wurde erfolgreich abgeschlossen.")
                      : QStringLiteral("Der Import wurde abgeschlossen, aber nicht jede Zeile wurde importiert.");
  message += QStringLiteral("\n%1 von %2 Zeilen importiert.").arg(imported).arg(rows.size());
  if (!notes.isEmpty())
    message += u'\n' + notes.join(u'\n');
  if (unlisted > 0)
    message += QStringLiteral("\n… und %1 weitere Zeilen mit Hinweisen.").arg(unlisted);
  return message;
}

std::vector<RowResult> ImportData(const std::vector<int>& columns, cListbox& grid)
{
  UserInterfaceService::ProgressRequest request;
  request.text = QStringLiteral("importiere");
  std::unique_ptr<UserInterfaceService::Progress> progress = UserInterfaceService::current()->beginProgress(request);
  if (progress->wasCancelled())
    return {};
  const QString statement = Statement(columns, grid);
  progress->setText(QStringLiteral("Einlesen der Daten."));
  progress->setText(QStringLiteral("Daten in Datenbank schreiben (kann etwas länger dauern...)"));
  const std::shared_ptr<cRecordSet> answer = DB::DB_Select(statement);

  std::vector<RowResult> rows;
  std::vector<int> passedOver;
  for (; answer && !answer->isEOF(); answer->moveNext()) {
    RowResult r;
    r.row = int(answer->getAsInteger(QStringLiteral("zeile"))) - 1;
    r.imported = !answer->isNull(QStringLiteral("personen_id"));
    r.message = answer->stringValue(QStringLiteral("meldung"));
    if (!r.imported && r.row >= 0 && r.row < grid.ListCount())
      passedOver.push_back(r.row);
    rows.push_back(r);
  }
  if (!passedOver.empty()) {
    grid.SelectRows(passedOver, true);
    grid.setScrollPosition(passedOver.front());
  }
  progress.reset();
  UIStuff::gMessage(ResultMessage(rows));
  return rows;
}

}  // namespace ImportStuff
