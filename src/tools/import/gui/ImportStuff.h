#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QWidget;
class cListbox;

// The import of a grid into the database: all rows in one call of f_import_arrays_with_result,
// one SQL array per import field with one element per grid row.
namespace ImportStuff {

// One row of what the server reports.
struct RowResult
{
  int row = 0;  // grid row, from 0
  bool imported = false;
  QString message;
};

// The grid column of each of the 47 import fields (ImportFields::Arguments), -1 for none.
std::vector<int> Columns(const cListbox& grid);
// The statement for the grid. E-mail columns send the address the check saw (the part between
// "<" and ">"), not the whole cell. With no rows every array is empty, all of length 0.
QString Statement(const std::vector<int>& columns, const cListbox& grid);

// Runs the import with a progress display and tells the user the outcome; the rows the server
// passed over are selected in the grid. A cancel request before anything is sent ends it
// silently. Database errors pass to the caller. Returns the server's rows (empty when nothing
// was sent).
std::vector<RowResult> ImportData(const std::vector<int>& columns, cListbox& grid);

// The message for the server's rows.
QString ResultMessage(const std::vector<RowResult>& rows);

}  // namespace ImportStuff
