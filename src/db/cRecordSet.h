#pragma once

#include "PgHandles.h"
#include "PgValue.h"
#include "cID.h"
#include "cModelID.h"
#include "cTable.h"
#include "foundation/cArray.h"
#include "foundation/cBoolean.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

class IF_HListable;
class IF_Model;
class cCompactRows;
class cPGDatabase;
class cSQLQuery;

// Every SELECT result is read through a record set: a cursor over the rows of one libpq result
// whose columns are addressed by one-based number or by name. Names are matched without regard
// to letter case (the server reports unquoted aliases in lower case, callers ask for "hasSubs"),
// and where a name occurs twice the first column wins.
//
// Reading is built for long lists: column names and types are read from the result once, a name
// is resolved to its column once per set and spelling, and the numeric getters convert the
// result's text in place without allocating.
//
// Failures: a column number outside the result, a missing column asked for by name and reading
// after close() raise std::out_of_range or NilObjectException (the getters that say so answer a
// default instead).
class cRecordSet : public std::enable_shared_from_this<cRecordSet>
{
public:
  // Wraps a result that somebody else fetched; no query is kept, so the set cannot reload.
  cRecordSet(PgResultPtr result, std::optional<cTable> table);
  // The rows of these numbers of a compact store, in this order, read in place: the set holds
  // the store's columns and copies a row only while it stands on it, so that its rows are never
  // held twice. The store must outlive the set; the set cannot reload and shares no result.
  cRecordSet(const cCompactRows& rows, std::vector<qint64> which, std::optional<cTable> table);
  virtual ~cRecordSet();
  cRecordSet(const cRecordSet&) = delete;
  cRecordSet& operator=(const cRecordSet&) = delete;

  // Kind 0 makes a flat set, 1 a tree set, 2 a tree set when the result has a column
  // "hasSubs". Any other kind gives none.
  static std::shared_ptr<cRecordSet> NewInstanceForRecordSet(PgResultPtr result, std::optional<cTable> table, int kind);
  // Runs the SELECT on the user connection and wraps the result as NewInstanceForRecordSet
  // does; the set keeps the query, so that it can run it again. Failures of the statement or
  // the connection pass to the caller.
  static std::shared_ptr<cRecordSet> NewInstanceForSQL(const QString& sql, std::optional<cTable> table, int kind);

  // --- query and table
  // The kept query, taken apart by the query builder on first request (most sets are never asked
  // for it); none when no query is kept.
  const std::shared_ptr<cSQLQuery>& getSQLQuery() const;
  void SetSQLQuery(std::shared_ptr<cSQLQuery> query)
  {
    mSQLQuery = std::move(query);
    mSQLText.clear();
  }
  void SetTable(std::optional<cTable> table) { mTable = std::move(table); }
  // Runs the kept query again into this object: a new result, the cursor on its first row, the
  // column caches read afresh; the table stays. False when no query is kept.
  bool Reload();

  // --- columns (one-based numbers, -1 for a missing column, unless said otherwise)
  int columnCount();
  int FieldCount() { return columnCount(); }
  QString ColumnName(int column);
  int findColumn(const QString& name);
  bool hasField(const QString& name) const;
  bool hasFieldBeginningWith(const QString& prefix) const;
  // Zero-based position in the column names, -1 when missing.
  int getColumnNumberForColumnName(const QString& name) const;
  // Position + 1, so 0 when missing.
  int getOneBasedColumnNumberForColumnName(const QString& name) const;
  QString getColumnNameForColumnNumber(int column) const;
  const QStringList& columnNames() const { return mColumnNames; }
  int getDisplayWidthInCharacters(int) const { return 0; }

  // The result, shared with the set: it keeps the set alive and is read-only, so that it can be
  // read from any thread once the set is no longer moved. None after close() and for a set over
  // a compact store.
  std::shared_ptr<const PGresult> SharedResult()
  {
    if (!mRecordSet || mCompact)
      return {};
    return std::shared_ptr<const PGresult>(shared_from_this(), mRecordSet.get());
  }

  // --- cursor and counts
  // The cursor's state (EOF is a macro of the C library, hence the names).
  bool isEOF() const
  {
    if (!mRecordSet)
      requireResult();
    return mRow >= mRows;
  }
  bool isBOF() const
  {
    if (!mRecordSet)
      requireResult();
    return mRow < 0;
  }
  bool IsOnValidPostion() const { return !isEOF() && !isBOF(); }
  void moveNext()
  {
    if (!isEOF() && ++mRow >= mRows && mStreamed)
      fetchMore();
  }
  void close();
  qint64 rowCount();
  qint64 recordCount() const;
  bool IsEmpty(bool assertNotEmpty = false);
  bool IsNotEmpty() { return rowCount() > 0; }
  // Zero-based index of the current row.
  int currentRow() const { return mRow; }
  // A set whose rows arrive while it is read (cStreamedRecordSet, the recipients of a mailing):
  // the cursor goes forward only, rowCount() tells the rows read so far and currentRow() nothing
  // useful.
  bool IsStreamed() const { return mStreamed; }
  // A number of this set's columns that no other set and no reload of this one shares, for
  // readers that work out once per set which column holds what (the record factory).
  quint64 ColumnsId() const { return mColumnsId; }

  bool IsHierarchical() const { return evIsHierarchical(); }
  // Offers the current row to a record that is being filled from it: true when the set has
  // filled the record itself, so that the record reads nothing of its own.
  bool PopulateModel(IF_Model& model) { return evPopulateModel(model); }
  bool Edit() const { return true; }

  // --- raw access to the current row
  bool isNull(int column) const;
  bool isNull(const QString& name) const;
  // Column number for a name that must exist; raises NilObjectException otherwise.
  int requireColumn(const QString& name) const;
  // The field's bytes as the server sent them (UTF-8 text), none for NULL.
  const char* rawValue(int column, int& length) const;
  // The type oid of a column (PQftype).
  unsigned int columnOid(int column) const { return mColumnTypes.at(size_t(columnIndex(column))); }
  // The field's text unchanged (the empty text for NULL).
  QString text(int column) const
  {
    const char* value = cell(column);
    return value ? QString::fromUtf8(value, cellLength(column)) : QString();
  }

  // --- typed values of the current row: see the .cpp for the NULL and failure rules
  QString stringValue(int column) const;  // display text
  // The display text through a formatter that serves many values (an export).
  QString stringValue(int column, const PgValue::DisplayTextFormatter& form) const;
  QString stringValue(const QString& name) const;  // text unchanged
  qint64 getAsInteger(int column) const
  {
    const char* value = cell(column);
    return value ? PgValue::toInteger(value, mColumnTypes[column - 1]) : 0;
  }
  qint64 getAsInteger(const QString& name, bool zeroIfMissing = false) const;
  double getAsDouble(int column) const
  {
    const char* value = cell(column);
    return value ? PgValue::toDouble(value, static_cast<int>(std::strlen(value)), mColumnTypes[column - 1]) : 0.0;
  }
  double getAsDouble(const QString& name) const;
  bool getAsBoolean(int column) const
  {
    try {
      const char* value = cell(column);
      return value && PgValue::toBoolean(value, static_cast<int>(std::strlen(value)), mColumnTypes[column - 1]);
    } catch (const std::exception&) {
      return false;
    }
  }
  bool getAsBoolean(const QString& name) const;
  std::optional<QDateTime> dateValue(int column) const;
  std::optional<QDateTime> dateValue(const QString& name) const;
  // The calendar day alone (date columns; the day of a time stamp): cheaper than dateValue.
  std::optional<QDate> getAsDate(int column) const;
  std::optional<QDate> getAsDate(const QString& name) const;
  // Elements of an array column (NULL elements read as empty texts / 0).
  QStringList getAsTextArray(int column) const;
  QStringList getAsTextArray(const QString& name) const;
  QList<qint64> getAsIntegerArray(int column) const;
  QList<qint64> getAsIntegerArray(const QString& name) const;
  // The type code of the current row's value (PgValue::ColumnType; kTypeNull for NULL).
  int getColumnType(int column) const;
  int getColumnType(const QString& name) const;
  QString getFieldName(int column) const;
  QString rowToTabDelimitedString(const QString& separator);

  // --- identity of the current row (none or -1 where the row does not tell)
  std::optional<cID> getAsId(int column) const;
  std::optional<cID> getAsId(const QString& name) const;
  std::optional<cModelID> getAsModelId(int column) const;
  // The first call fixes the record-id column for the life of the set (see the .cpp).
  std::optional<cModelID> getAsModelId(const QString& name);
  int getIdColumn(const QString& tableName);
  int getModelIdColumn(const QString& ignored = QString());
  int ModelIDColumnNumberOneBased(const QString& name);
  static QString getTableColumnName() { return QStringLiteral("table"); }
  int getTableColumn();
  std::optional<cID> getId();
  std::optional<cTable> getTable();
  QString getTableName();

  // --- tree columns of the current row (level, hassubs, opensubs, parent_id, parent_model_id,
  // isActive); a missing column gives the neutral answer
  bool curRowHasSubs() const;
  bool HasSubs() const { return curRowHasSubs(); }
  bool OpenSubs() const;
  // No object when the result does not tell the open state.
  std::shared_ptr<cBoolean> curRowIsExpanded() const;
  qint64 getLevelOneBased() const;
  bool HasParent() const { return getLevelOneBased() > 1; }
  std::optional<cModelID> getParentModelID() const;
  std::optional<cID> getParentId() const;
  QString getParentTable() const { return QString(); }
  bool IsActive() const;
  // Column names that lists must not show.
  cArray getHiddenColumns() const;

  // --- writing the rows out, from the current row to the end (see RecordSetExport)
  // The delimited text file, a tab between values for an empty separator. False for no file, and
  // false after a message when the file cannot be written.
  bool saveToFile(const QString& path, const QString& separator);
  // The workbook with one sheet "export"; a desktop notice when it is written. False for no
  // file, and false after a message when it cannot be written.
  bool saveToExcel_Mac(const QString& path);
  bool saveToExcel_WIN(const QString&) { return false; }
  QList<QStringList> saveTo2DArrayInSystemEncoding(bool headings);
  // Writes the tab-separated file on a worker thread, then opens it in the desktop's spreadsheet
  // program; returns at once. A set that keeps its query and has not been read yet hands the
  // query over, whose rows are written as they arrive (ExportQuery): the worker holds no rows, and
  // the set's own go when its holder lets it go. Any other set is handed over to the worker.
  void Export(const QString& path);
  // Export as a workbook (.xlsx, one sheet "export"), the form of the contact-history exports:
  // a spreadsheet opens it with its columns, whatever the notes hold.
  void ExportWorkbook(const QString& path);
  // Export for the rows of a query that are never held as a whole: their memory stays flat
  // however many rows the query gives.
  static void ExportQuery(const QString& sql, const QString& path);

protected:
  // Runs the SQL on the user connection (subclasses with list SQL of their own); keeps the
  // query. DatabaseConnectionNotAvailableException when the connection gives no result.
  cRecordSet(const QString& sql, std::optional<cTable> table);
  static PgResultPtr runOnUserConnection(const QString& sql);

  // Hooks for the subclasses; the neutral answers apply when a subclass does not answer.
  virtual bool evIsHierarchical() const { return false; }
  virtual QStringList evGetHiddenColumns() const { return {}; }
  virtual bool evPopulateModel(IF_Model&) { return false; }
  // Runs the SQL with its rows streamed on the connection (cPGDatabase::sqlSelectStreamed): the
  // set holds one batch of rows at a time and takes the next when the cursor moves past it, so
  // that it is read while the server still produces rows. The connection is busy until the set has reached its
  // end or has gone; with closeWhenDone it is closed then (a connection of the set's own). Failures
  // raise as a select does, here or from moveNext().
  cRecordSet(const QString& sql, std::optional<cTable> table, std::shared_ptr<cPGDatabase> connection,
             bool closeWhenDone);

  // The value of a column of the current row, none for NULL. The hot path of the getters: one
  // range test for the column and one for the row, then libpq; a NULL comes back from
  // PQgetvalue as the empty text, so only an empty value needs the NULL test.
  const char* cell(int column) const
  {
    if (!mRecordSet || static_cast<unsigned>(column - 1) >= mColumnTypes.size() ||
        static_cast<unsigned>(mRow) >= static_cast<unsigned>(mRows))
      failCell(column);
    if (mCompact)
      return compactCell(column);
    const char* value = PQgetvalue(mRecordSet.get(), mRow, column - 1);
    if (value[0] == '\0' && PQgetisnull(mRecordSet.get(), mRow, column - 1))
      return nullptr;
    return value;
  }
  // The bytes of the value cell() has just given for the column.
  int cellLength(int column) const
  {
    return mCompact ? compactLength(column) : PQgetlength(mRecordSet.get(), mRow, column - 1);
  }
  [[noreturn]] void failCell(int column) const;
  int columnIndex(int column) const;  // zero-based, checked
  void requireResult() const;

  PgResultPtr mRecordSet;
  QStringList mColumnNames;
  std::vector<unsigned int> mColumnTypes;
  int mRow = 0;
  int mRows = 0;
  qint64 mRowCount = -1;
  std::optional<cTable> mTable;
  // The query as the builder has it, or its text until somebody asks for it.
  mutable std::shared_ptr<cSQLQuery> mSQLQuery;
  QString mSQLText;
  int mIDColumnNumber = -1;
  int mModelIDColumnNumberOneBased = -1;
  bool mStreamed = false;

private:
  void initColumnNames();
  // The query that Reload runs, empty when none is kept.
  QString keptQuery() const;
  // The cursor has passed the row the set holds: the next row takes its place (the columns stay
  // those of the first result), or the set is at its end.
  void fetchMore();

  bool mReloading = false;
  // The query whose rows a streamed set reads.
  struct Stream;
  std::unique_ptr<Stream> mStream;
  // The compact store whose rows a set reads in place, and the copy of the row it stands on.
  struct Compact;
  std::unique_ptr<Compact> mCompact;
  const char* compactCell(int column) const;
  int compactLength(int column) const;
  mutable QHash<QString, int> mNameLookup;
  // Names that are literals of their callers (QStringLiteral), found by where their characters
  // are (which never change) instead of by a hash of them; a few slots, taken by the latest.
  struct LiteralName
  {
    const QChar* characters = nullptr;
    qsizetype size = 0;
    int position = -1;
  };
  static constexpr size_t kLiteralNames = 64;
  mutable std::array<LiteralName, kLiteralNames> mLiteralNames{};
  quint64 mColumnsId = 0;

public:
  // --- kept with the getters of their kind; nothing calls them
  // Shows the message "!" with "Ok" and answers the empty text: the set reads no binary values.
  QString getAsBlob(const QString& name) const;
  QString getAsBlob(int column) const;
  // Always none: a row tells its parent by the tree columns, not as an object.
  std::shared_ptr<IF_HListable> getParent() const { return nullptr; }
};
