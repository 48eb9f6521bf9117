#pragma once

#include "tools/import/GridImport.h"
#include "tools/import/GridImportTask.h"

#include <QString>
#include <QStringList>

#include <vector>

class cListbox;

// The import window's road from the grid to the server: which column feeds which import field,
// which cells a row sends, and what the user is told of the outcome.
namespace ImportStuff {

// The grid column of each of the 47 import fields (ImportFields::Arguments), -1 for none.
std::vector<int> Columns(const cListbox& grid);
// The cells of the grid rows, in their order, for the fields of the columns.
GridImport::Columns Cells(const std::vector<int>& columns, const cListbox& grid, const std::vector<int>& rows);

// The number the user's file gives a grid row: a loaded sheet row keeps the sheet's row number
// (as its tag) whatever rows are removed around it; a row without one counts by its place in the
// grid, from 1.
int RowNumber(const cListbox& grid, int row);

// A cell the import cannot take as it is.
struct Problem
{
  int row = 0;
  // The row's number in the user's file (RowNumber).
  int number = 0;
  int column = 0;
  QString heading;
  QString value;
  QString reason;
};
// Every cell of the e-mail columns that holds no valid address, by row.
std::vector<Problem> EmailProblems(const cListbox& grid);
// The question about them: all rows named (up to a limit), and what the user can do.
QString ProblemsMessage(const std::vector<Problem>& problems);

// The message for what the server did with the rows: how many persons and companies are new and
// how many were there already, and per row the person found again with what it took, or why a
// namesake was not taken, and what was not taken, named by rowNumbers, the number of each row sent
// in the user's file; skipped counts the rows the user left out. Where more rows have notes than
// it lists, the rows of persons there already come first, then the namesakes made new.
QString ResultMessage(const GridImportTask::Result& result, const std::vector<int>& rowNumbers, int skipped);
// The grid rows the user should look at: not imported, with something not taken, or with a hint.
std::vector<int> RowsToLookAt(const GridImportTask::Result& result, const std::vector<int>& gridRows);

}  // namespace ImportStuff
