#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class cPGDatabase;

// The import of grid rows into the database: one call of f_import_arrays_with_result with one
// array per import field (ImportFields::Arguments) bound as a parameter, in a transaction of its
// own on a connection of its own. The server works set-based and says how far it is; the call can
// be cancelled, and then nothing stays.
namespace GridImport {

// What is sent, taken from the grid on the main thread: per import field, in argument order, the
// texts of its column, one per row to import; an empty list for a field no column carries.
struct Columns
{
  int rowCount = 0;
  std::vector<QStringList> fields;
};

// The bound parameters, and what of the cells the client could not read (a date, a number),
// by row to import (from 0).
struct Parameters
{
  QStringList values;
  std::vector<std::pair<int, QString>> notes;
};

// What the server says of one row.
struct RowResult
{
  int row = 0;  // the row to import, from 0
  qint64 personId = 0;
  qint64 jobId = 0;
  qint64 companyId = 0;
  bool personNew = false;
  std::optional<bool> companyNew;  // none without a company
  QString message;                 // what of the row was not taken
  QString hint;                    // the person found again and what it took, or why a namesake was not
};

// A step of the server's work: step of steps, or step 0 of 0 while it waits for another import.
struct Progress
{
  int step = 0;
  int steps = 0;
  QString text;
};

struct Outcome
{
  bool cancelled = false;
  std::vector<RowResult> rows;
};

// "select * from f_import_arrays_with_result($1::text[], ...)".
QString Statement();
Parameters MakeParameters(const Columns& columns);

// Runs the statement on the session (connected here when it is not) in one transaction. progress
// and cancelRequested are called on the calling thread while the server works; once cancelRequested
// answers true the server is asked to stop, and the transaction is rolled back. A failed statement
// raises its DatabaseException (nothing stays); a connection lost before the commit raises
// DatabaseConnectionNotAvailableException (nothing stays either); a commit whose answer was lost
// is asked after and raises DatabaseOutcomeUnknownException when the server cannot tell.
Outcome Run(cPGDatabase& session, const Parameters& parameters, const std::function<void(const Progress&)>& progress,
            const std::function<bool()>& cancelRequested);

}  // namespace GridImport
