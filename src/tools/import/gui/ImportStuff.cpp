/*
 * Stands between the import window's grid and the import task. Before the import, Columns finds
 * the grid column of each argument, Cells copies the texts of the chosen rows and EmailProblems
 * with ProblemsMessage reports bad addresses. Afterwards ResultMessage sums up the server's answer
 * and RowsToLookAt gives the rows to mark. Three row countings meet here: the row in the grid, the
 * row to import (from 0) and the number shown to the user, so each index has to be translated
 * before it is used elsewhere.
 */
#include "tools/import/gui/ImportStuff.h"

#include "foundation/Grammatik.h"
#include "tools/import/ImportFields.h"
#include "tools/import/ImportValues.h"
#include "ui/controls/ListBoxExtensions.h"
#include "ui/controls/cListbox.h"

#include <QSet>

#include <algorithm>
#include <map>

namespace ImportStuff {
namespace {

// The most rows a message lists by number; the rest are counted.
constexpr int kListedRows = 15;

// The rows a message lists, in their order: the kListedRows of the lowest rank, the earlier row
// first among equals.
std::vector<int> rowsToList(const std::map<int, int>& rankOfRow)
{
  // The rank comes first in the pair, so plain sorting orders by rank and then by row. With the
  // ranks 2, 0 and 2 for the rows 3, 8 and 5 the order is 8, 3, 5.
  std::vector<std::pair<int, int>> byRank;
  for (const auto& [row, rank] : rankOfRow)
    byRank.emplace_back(rank, row);
  std::sort(byRank.begin(), byRank.end());
  std::vector<int> rows;
  for (std::size_t i = 0; i < byRank.size() && i < std::size_t(kListedRows); ++i)
    rows.push_back(byRank[i].second);
  // The choice is made by rank, but the message shows the chosen rows in ascending order.
  std::sort(rows.begin(), rows.end());
  return rows;
}

}  // namespace

int RowNumber(const cListbox& grid, int row)
{
  const QVariant tag = grid.RowTag(row);
  // A row tagged with an int shows that number; any other row shows its place counted from 1, so
  // an untagged row 4 is number 5.
  return tag.typeId() == QMetaType::Int ? tag.toInt() : row + 1;
}

std::vector<int> Columns(const cListbox& grid)
{
  std::vector<int> columns;
  for (const ImportFields::Argument& argument : ImportFields::Arguments()) {
    int column = ListBoxExtensions::getColumnIndexFromHeader(grid, argument.label);
    if (column < 0 && !argument.fallbackLabel.isEmpty())
      column = ListBoxExtensions::getColumnIndexFromHeader(grid, argument.fallbackLabel);
    // A label that is not found still adds its negative index, because the position in this list
    // stands for the argument.
    columns.push_back(column);
  }
  return columns;
}

// columns has to come from Columns(), in argument order. The position in rows becomes the "row to
// import" that the server's results refer to, so the caller needs the same list again to translate
// them back.
GridImport::Columns Cells(const std::vector<int>& columns, const cListbox& grid, const std::vector<int>& rows)
{
  GridImport::Columns cells;
  cells.rowCount = int(rows.size());
  cells.fields.resize(columns.size());
  for (std::size_t field = 0; field < columns.size(); ++field) {
    const int column = columns[field];
    // The field keeps its empty list, which stands for a field no column carries; its place in
    // fields is not given up.
    if (!ListBoxExtensions::IsPopulatedCol(grid, column))
      continue;
    QStringList& texts = cells.fields[field];
    texts.reserve(cells.rowCount);
    for (const int row : rows)
      texts.append(grid.Cell(row, column));
  }
  return cells;
}

std::vector<Problem> EmailProblems(const cListbox& grid)
{
  std::vector<Problem> problems;
  for (int column = 0; column < grid.ColumnCount(); ++column) {
    const QString heading = grid.Heading(column);
    if (!ImportFields::EmailLabels().contains(heading, Qt::CaseInsensitive))
      continue;
    for (int row = 0; row < grid.ListCount(); ++row) {
      const QString cell = grid.Cell(row, column);
      if (const std::optional<QString> reason = ImportValues::EmailProblem(cell))
        problems.push_back({row, RowNumber(grid, row), column, heading, cell.trimmed(), *reason});
    }
  }
  // The problems were gathered column by column. The stable sort brings them into row order and
  // keeps the columns of one row from left to right.
  std::stable_sort(problems.begin(), problems.end(), [](const Problem& a, const Problem& b) { return a.row < b.row; });
  return problems;
}

QString ProblemsMessage(const std::vector<Problem>& problems)
{
  // Rows are counted, not problems: two bad addresses in one row still give the wording for a
  // single row.
  QSet<int> rows;
  for (const Problem& p : problems)
    rows.insert(p.row);
  QString message = rows.size() == 1
                      ? QStringLiteral("In einer Zeile ist eine E-Mail-Adresse nicht korrekt:")
                      : QStringLiteral("In %1 Zeilen sind E-Mail-Adressen nicht korrekt:").arg(rows.size());
  int listed = 0;
  for (const Problem& p : problems) {
    // Reached at the sixteenth problem: of 17, 15 are listed and the line says 2 more.
    if (listed++ == kListedRows) {
      message += QStringLiteral("\n… und %1 weitere.").arg(problems.size() - kListedRows);
      break;
    }
    // Heading, value and reason go in with one arg() call, so a "%1" typed into a cell is not
    // taken for a placeholder.
    message += QStringLiteral("\nZeile %1: %2 „%3“ – %4").arg(p.number).arg(p.heading, p.value, p.reason);
  }
  message += QStringLiteral(
    "\n\nDie Zeilen sind markiert. Korrigieren Sie die Zellen in der Tabelle (Doppelklick "
    "oder F2), oder importieren Sie die übrigen Zeilen ohne diese.");
  return message;
}

QString ResultMessage(const GridImportTask::Result& result, const std::vector<int>& rowNumbers, int skipped)
{
  // Turns a row to import into the number the user sees; a row outside rowNumbers falls back to
  // its place counted from 1.
  const auto number = [&](int row) {
    return row >= 0 && std::size_t(row) < rowNumbers.size() ? rowNumbers[std::size_t(row)] : row + 1;
  };
  // Sets of ids, because several rows may name the same person or company, which then counts once,
  // while imported counts rows.
  QSet<qint64> newPersons;
  QSet<qint64> foundPersons;
  QSet<qint64> newCompanies;
  QSet<qint64> foundCompanies;
  int imported = 0;
  // The hints (who was found again, what was filled) come first; a row is "not all taken" only
  // for what it says was not taken.
  std::map<int, QStringList> notes;
  // Which rows are listed when more have notes than the message lists: those of persons or
  // companies there already (what the import changed in stored records) first, then the other
  // hints (a new person of a name there already), then the rest.
  std::map<int, int> rank;
  // Keeps the lowest rank a row was given: with a hint on a found person (0) and a message (2) it
  // stays at 0.
  const auto ranked = [&rank](int row, int value) {
    const auto [at, made] = rank.emplace(row, value);
    if (!made)
      at->second = std::min(at->second, value);
  };
  bool notTaken = !result.notes.empty();
  for (const GridImport::RowResult& r : result.outcome.rows) {
    if (r.personId != 0) {
      ++imported;
      (r.personNew ? newPersons : foundPersons).insert(r.personId);
    }
    // companyNew is tested before it is read, as it may hold nothing.
    if (r.companyId != 0 && r.companyNew)
      (*r.companyNew ? newCompanies : foundCompanies).insert(r.companyId);
    if (!r.hint.isEmpty()) {
      notes[number(r.row)] << r.hint;
      // Comparing the optional with false is true only when it holds false; an empty one does not
      // count as found.
      const bool found = (r.personId != 0 && !r.personNew) || (r.companyId != 0 && r.companyNew == false);
      ranked(number(r.row), found ? 0 : 1);
    }
    if (!r.message.isEmpty()) {
      notes[number(r.row)] << r.message;
      ranked(number(r.row), 2);
      notTaken = true;
    }
  }
  for (const auto& [row, note] : result.notes) {
    // The client's notes are added after the server's hints and messages, so they come last in a
    // row's line.
    notes[number(row)] << note + u'.';
    ranked(number(row), 2);
  }

  const int rows = int(result.outcome.rows.size());
  // Success without reservation needs a person id in every row and nothing left out. Hints alone
  // do not spoil it, as they leave notTaken unchanged.
  QString message = imported == rows && !notTaken ? QStringLiteral("Der Import wurde erfolgreich abgeschlossen.")
                    : imported == rows
                      ? QStringLiteral("Der Import wurde abgeschlossen; nicht alle Werte wurden übernommen.")
                      : QStringLiteral("Der Import wurde abgeschlossen, aber nicht jede Zeile wurde importiert.");
  message += QStringLiteral("\n%1 von %2 importiert: %3 neu angelegt, %4 schon vorhanden.")
               .arg(imported)
               .arg(Grammatik::Counted(rows, QStringLiteral("Zeile"), QStringLiteral("Zeilen")))
               .arg(Grammatik::Counted(newPersons.size(), QStringLiteral("Person"), QStringLiteral("Personen")))
               .arg(foundPersons.size());
  if (!newCompanies.isEmpty() || !foundCompanies.isEmpty())
    message += QStringLiteral(" %1 neu angelegt, %2 schon vorhanden.")
                 .arg(Grammatik::Counted(newCompanies.size(), QStringLiteral("Firma"), QStringLiteral("Firmen")))
                 .arg(foundCompanies.size());
  if (skipped > 0)
    message += QStringLiteral("\n%1 nicht importiert, wie gewünscht.")
                 .arg(Grammatik::Counted(skipped, QStringLiteral("Zeile"), QStringLiteral("Zeilen")));
  const std::vector<int> listed = rowsToList(rank);
  for (const int row : listed)
    message += QStringLiteral("\nZeile %1: %2").arg(row).arg(notes[row].join(u' '));
  // Every row in notes was also given a rank, so the difference is what the limit cut off: 20 rows
  // with notes leave 5 unlisted.
  const qsizetype unlisted = qsizetype(notes.size()) - qsizetype(listed.size());
  if (unlisted > 0)
    message += QStringLiteral("\n… und %1 mit Hinweisen (markiert).")
                 .arg(Grammatik::Counted(unlisted, QStringLiteral("weitere Zeile"), QStringLiteral("weitere Zeilen")));
  return message;
}

// gridRows has to be the list the cells were taken with: with the grid rows 2, 5 and 9 imported, a
// note on row 1 leads to grid row 5. Rows without a person id are included even when the server
// gave no message.
std::vector<int> RowsToLookAt(const GridImportTask::Result& result, const std::vector<int>& gridRows)
{
  QSet<int> rows;
  for (const GridImport::RowResult& r : result.outcome.rows)
    if (r.personId == 0 || !r.message.isEmpty() || !r.hint.isEmpty())
      rows.insert(r.row);
  for (const auto& [row, note] : result.notes)
    rows.insert(row);
  std::vector<int> grid;
  // An index outside the imported rows has no grid row and is dropped.
  for (const int row : rows)
    if (row >= 0 && std::size_t(row) < gridRows.size())
      grid.push_back(gridRows[std::size_t(row)]);
  // QSet has no fixed order, so the rows are sorted for the caller.
  std::sort(grid.begin(), grid.end());
  return grid;
}

}  // namespace ImportStuff
