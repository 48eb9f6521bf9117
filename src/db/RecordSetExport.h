#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class cRecordSet;

// Writing a record set out: tab-separated text, CSV and .xlsx workbooks, and a table of texts.
// Every writer reads the rows from the set's current row to its end and shows values in their
// display form (cRecordSet::stringValue), so numbers and dates look as in the lists.
//
// A file is replaced only when the export succeeded: the data go to a temporary file beside it,
// which takes the file's place at the end, so a failed or cancelled export leaves the old file.
//
// Cells that a spreadsheet would run as a formula (beginning with "=", "+", "-", "@", a tab or a
// carriage return) never do: the text formats write them with the usual apostrophe in front,
// the workbook writes every cell as a text cell.
namespace RecordSetExport {

enum class Format {
  // The program's own text export: a line of the column names, then one line per row, values
  // joined by the separator in both. Tabs, line breaks and the separator inside values (column
  // names too) become blanks, so that every value stays in its column.
  DelimitedText,
  // RFC 4180: values that hold the separator, a double quote or a line break are quoted; lines
  // end with CR LF.
  CSV,
  // One sheet "export" whose first row and column stay empty: the column names stand in the
  // second row from the second column on, the rows follow below.
  Xlsx,
};

// Called now and then with the rows written so far and the rows to write (-1 while that is not
// known: the rows of a query that are written as they arrive). It may raise to stop the export
// (a cancelled task), which then leaves no file behind.
using Progress = std::function<void(qint64 written, qint64 total)>;

// Writes the file. An empty separator means a tab for the delimited text and a comma for CSV;
// the workbook ignores it. Raises IOException with a German message when the file cannot be
// written.
void Write(cRecordSet& rs, const QString& path, Format format, const QString& separator = QString(),
           const Progress& progress = Progress());
// Runs the query on a connection of its own and writes its rows as they arrive
// (cStreamedRecordSet): the memory of an export does not grow with its rows, and the server
// produces rows while the file is written. Query failures raise as a select does.
void WriteQuery(const QString& sql, const QString& path, Format format, const QString& separator = QString(),
                const Progress& progress = Progress());

// The text format's guard against formulas: the cell with an apostrophe in front when it would
// be taken for a formula; plain numbers such as "-12,5" stay as they are.
QString FormulaSafe(const QString& cell);

// The rows from the current row on as texts (not for a streamed set): one row and one column more than the data need
// (rowCount() + 1 rows, columnCount() + 1 columns, the last column always empty). With headings
// row 0 holds the column names and the rows follow; without, the rows start at row 0.
QList<QStringList> ToTable(cRecordSet& rs, bool headings);

// The message of a file that could not be written or replaced.
QString CannotWriteMessage();

}  // namespace RecordSetExport
