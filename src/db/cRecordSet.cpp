/*
 * Gives cursor-style access to query rows that come from a complete result, from a stream fetched
 * piece by piece, or from compact row storage. Access by name first resolves the name to a 1-based
 * column number; rawValue then supplies the bytes that PgValue converts according to the column's
 * type. The column names, types and lookups are caches tied to one result and are rebuilt by
 * initColumnNames. A set that kept its query can run it again through Reload, which columnCount,
 * ColumnName and findColumn do by themselves once the result is gone.
 */
#include "cRecordSet.h"

#include "DB.h"
#include "RecordSetExport.h"
#include "cCompactRows.h"
#include "cFlatRecordSet.h"
#include "cHierarchicalRecordSet.h"
#include "cPGDatabase.h"
#include "cRecordSetExportTask.h"
#include "cSQLQuery.h"
#include "foundation/DesktopNotifier.h"
#include "foundation/ExceptionHelpers.h"
#include "foundation/IOException.h"
#include "foundation/NilObjectException.h"
#include "foundation/UIStuff.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace {
// Shared by all sets and atomic, so that sets built on different threads still get different
// numbers. It is incremented before use, which makes 1 the first id handed out.
std::atomic<quint64> gLastColumnsId{0};
}

// No query is kept here, so Reload returns false for such a set unless a query is stored later, as
// NewInstanceForSQL does.
cRecordSet::cRecordSet(PgResultPtr result, std::optional<cTable> table)
  : mRecordSet(std::move(result)), mTable(std::move(table))
{
  initColumnNames();
}

cRecordSet::cRecordSet(const QString& sql, std::optional<cTable> table) : mTable(std::move(table))
{
  // The query is kept before the statement runs.
  mSQLText = sql;
  mRecordSet = runOnUserConnection(sql);
  initColumnNames();
}

struct cRecordSet::Stream
{
  // Held here so that the connection outlives the row stream that reads from it.
  std::shared_ptr<cPGDatabase> connection;
  std::unique_ptr<cPGDatabase::RowStream> rows;
  bool closeWhenDone = false;

  ~Stream()
  {
    // The rest of the query is stopped before a connection of the set's own closes.
    rows.reset();
    if (closeWhenDone)
      connection->Close();
  }
};

// The SQL text is not kept, so a streamed set built here has nothing for Reload to run again.
cRecordSet::cRecordSet(const QString& sql, std::optional<cTable> table, std::shared_ptr<cPGDatabase> connection,
                       bool closeWhenDone)
  : mTable(std::move(table)), mStreamed(true), mStream(std::make_unique<Stream>())
{
  mStream->connection = std::move(connection);
  // Set before the query starts: if sqlSelectStreamed raises, the Stream member is still destroyed
  // and closes a connection that was handed over for this set alone.
  mStream->closeWhenDone = closeWhenDone;
  mStream->rows = mStream->connection->sqlSelectStreamed(sql);
  // Must be 0 before the first fetch, because fetchMore adds to it and a negative count means "not
  // counted yet" in rowCount.
  mRowCount = 0;
  fetchMore();
}

struct cRecordSet::Compact
{
  // A reference, not a copy: the storage has to outlive every set that reads from it.
  const cCompactRows& rows;
  // The storage row behind each row of the set. With {4, 9} the set has two rows, and its cursor
  // position 1 reads storage row 9.
  std::vector<qint64> which;
  // The row copied last (-1: none yet).
  int copied = -1;
  cCompactRows::RowCopy row;
};

cRecordSet::cRecordSet(const cCompactRows& rows, std::vector<qint64> which, std::optional<cTable> table)
  : mRecordSet(rows.Columns()), mTable(std::move(table)),
    mCompact(std::make_unique<Compact>(Compact{rows, std::move(which), -1, {}}))
{
  initColumnNames();
  // Has to follow initColumnNames, which sets mRows from the result. That result only supplies the
  // columns here; the number of rows is the number of chosen storage rows.
  mRows = int(mCompact->which.size());
  mRowCount = mRows;
}

// Defined here and not in the class because the unique_ptr members need the complete Stream and
// Compact types to destroy them.
cRecordSet::~cRecordSet() = default;

// Copies the current row out of the storage on the first cell read and serves the row's other
// cells from that copy. The buffer is reused, so a returned pointer must not be kept once a cell
// of another row is read. A negative length marks NULL and gives nullptr.
const char* cRecordSet::compactCell(int column) const
{
  Compact& c = *mCompact;
  if (c.copied != mRow) {
    c.rows.CopyRow(c.which[size_t(mRow)], c.row);
    // Noted only after the copy succeeded, so a copy that raised is not taken for the current row
    // on the next read.
    c.copied = mRow;
  }
  return c.row.lengths[size_t(column - 1)] < 0 ? nullptr : c.row.bytes.data() + c.row.starts[size_t(column - 1)];
}

// Reads the row copied last without checking the cursor, so compactCell must have been called for
// the same row first; rawValue keeps that order. The negative length of a NULL becomes 0.
int cRecordSet::compactLength(int column) const { return std::max(mCompact->row.lengths[size_t(column - 1)], 0); }

const std::shared_ptr<cSQLQuery>& cRecordSet::getSQLQuery() const
{
  // Built on first request and kept. From then on keptQuery takes its SQL from this object instead
  // of the plain text, so changes made to the object take effect at the next Reload.
  if (!mSQLQuery && !mSQLText.isEmpty())
    mSQLQuery = std::make_shared<cSQLQuery>(mSQLText);
  return mSQLQuery;
}

PgResultPtr cRecordSet::runOnUserConnection(const QString& sql)
{
  // The connection raises its own exceptions, a lost connection included; reading its error
  // state afterwards could see the failure of another thread's statement.
  return DB::getUserConnection(true, true)->sqlSelect(sql);
}

std::shared_ptr<cRecordSet> cRecordSet::NewInstanceForSQL(const QString& sql, std::optional<cTable> table, int kind)
{
  std::shared_ptr<cRecordSet> set = NewInstanceForRecordSet(runOnUserConnection(sql), std::move(table), kind);
  // Storing the text is what allows the finished set to be reloaded; a kind other than 0, 1 or 2
  // yields no set, although the statement has run by then.
  if (set)
    set->mSQLText = sql;
  return set;
}

std::shared_ptr<cRecordSet> cRecordSet::NewInstanceForRecordSet(PgResultPtr result, std::optional<cTable> table,
                                                                int kind)
{
  // Kind 2 lets the result decide: a column named hasSubs in any letter case makes the set
  // hierarchical (1), otherwise it is flat (0). A null result counts as flat.
  if (kind == 2) {
    bool tree = false;
    if (result) {
      const int n = PQnfields(result.get());
      for (int i = 0; i < n && !tree; ++i)
        tree = QString::fromUtf8(PQfname(result.get(), i)).compare(QLatin1String("hasSubs"), Qt::CaseInsensitive) == 0;
    }
    kind = tree ? 1 : 0;
  }
  std::shared_ptr<cRecordSet> set;
  if (kind == 0)
    set = std::make_shared<cFlatRecordSet>(std::move(result));
  else if (kind == 1)
    set = std::make_shared<cHierarchicalRecordSet>(std::move(result));
  else
    return nullptr;
  if (table)
    set->SetTable(std::move(table));
  return set;
}

// --- columns ------------------------------------------------------------------------------

void cRecordSet::initColumnNames()
{
  // A reload starts the column caches afresh; the names of the old result would be stale.
  mColumnNames.clear();
  mColumnTypes.clear();
  mNameLookup.clear();
  mLiteralNames.fill(LiteralName{});
  // A new number for each rebuilt column layout, so a value remembered from before a reload no
  // longer matches.
  mColumnsId = ++gLastColumnsId;
  mRow = 0;
  mRows = 0;
  if (!mRecordSet)
    return;
  const int n = PQnfields(mRecordSet.get());
  mColumnNames.reserve(n);
  mColumnTypes.reserve(n);
  for (int i = 0; i < n; ++i) {
    mColumnNames << QString::fromUtf8(PQfname(mRecordSet.get(), i));
    mColumnTypes.push_back(PQftype(mRecordSet.get(), i));
  }
  mRows = PQntuples(mRecordSet.get());
}

int cRecordSet::columnCount()
{
  // A closed set is fetched again first. The second test of mRecordSet is needed because Reload
  // returns true even when the query delivered a null result; it also keeps the recursion to one
  // step.
  if (!mRecordSet)
    return Reload() && mRecordSet ? columnCount() : 0;
  return PQnfields(mRecordSet.get());
}

QString cRecordSet::ColumnName(int column)
{
  if (!mRecordSet && !(Reload() && mRecordSet))
    return QString();
  return QString::fromUtf8(PQfname(mRecordSet.get(), columnIndex(column)));
}

// Gives a 1-based number or -1. For a column in third place getColumnNumberForColumnName gives 2,
// while this method and getOneBasedColumnNumberForColumnName give 3; for a missing column the
// three give -1, -1 and 0.
int cRecordSet::findColumn(const QString& name)
{
  if (!mRecordSet && !(Reload() && mRecordSet))
    return -1;
  const int position = getColumnNumberForColumnName(name);
  return position < 0 ? -1 : position + 1;
}

bool cRecordSet::hasField(const QString& name) const { return getColumnNumberForColumnName(name) >= 0; }

bool cRecordSet::hasFieldBeginningWith(const QString& prefix) const
{
  for (const QString& column : mColumnNames)
    if (column.startsWith(prefix, Qt::CaseInsensitive))
      return true;
  return false;
}

int cRecordSet::getColumnNumberForColumnName(const QString& name) const
{
  // Callers ask with a handful of fixed spellings, so the answer is kept per spelling; a literal
  // (static characters, no shared block) is known by where its characters are.
  LiteralName* literal = nullptr;
  if (!name.data_ptr().isMutable() && !name.isEmpty()) {
    // The slot comes from the address of the characters. Two literals that fall on the same slot
    // merely replace each other; address and size are both compared, so a collision costs a slower
    // lookup and not a wrong answer.
    literal = &mLiteralNames[(quintptr(name.constData()) / alignof(QChar)) % kLiteralNames];
    if (literal->characters == name.constData() && literal->size == name.size())
      return literal->position;
  }
  const auto cached = mNameLookup.constFind(name);
  if (cached != mNameLookup.cend()) {
    if (literal)
      *literal = {name.constData(), name.size(), *cached};
    return *cached;
  }
  // The first match from the left wins when a result has several columns of the same name, for
  // instance two "id" columns from a join.
  int position = -1;
  for (int i = 0; i < mColumnNames.size(); ++i) {
    if (mColumnNames[i].compare(name, Qt::CaseInsensitive) == 0) {
      position = i;
      break;
    }
  }
  // Misses are stored too, as -1, so asking repeatedly for an absent optional column does not scan
  // the names again.
  mNameLookup.insert(name, position);
  if (literal)
    *literal = {name.constData(), name.size(), position};
  return position;
}

int cRecordSet::getOneBasedColumnNumberForColumnName(const QString& name) const
{
  return getColumnNumberForColumnName(name) + 1;
}

QString cRecordSet::getColumnNameForColumnNumber(int column) const
{
  if (column < 1 || column > mColumnNames.size())
    throw std::out_of_range("column number " + std::to_string(column) + " outside the column names");
  return mColumnNames[column - 1];
}

// --- cursor and counts -------------------------------------------------------------------

void cRecordSet::requireResult() const
{
  if (!mRecordSet)
    throw NilObjectException(QStringLiteral("The record set holds no result."));
}

// Drops only the result. Column names, a count already taken and the query stay, so hasField still
// answers, while columnIndex raises until a reload has brought a result back.
void cRecordSet::close() { mRecordSet.reset(); }

void cRecordSet::fetchMore()
{
  // After the last row the stream ends with the result that holds the columns alone, then with
  // none: the set keeps what it has and stays at its end.
  PgResultPtr next = mStream->rows->Next();
  if (!next)
    return;
  // Only the first piece builds the column caches. Later pieces come from the same query and have
  // the same columns, so the caches and the columns id stay valid and just the cursor and the row
  // number are reset.
  if (!mRecordSet) {
    mRecordSet = std::move(next);
    initColumnNames();
  } else {
    mRecordSet = std::move(next);
    mRow = 0;
    mRows = PQntuples(mRecordSet.get());
  }
  // Adds up the pieces: after one of 1000 rows and one of 200 the count is 1200, while mRow and
  // mRows refer to the second piece alone.
  mRowCount += mRows;
}

// For a streamed set this is the number of rows fetched so far, not the size of the whole query. A
// count once taken is kept until Reload sets it back to -1, so it is still available after close.
qint64 cRecordSet::rowCount()
{
  if (mRowCount < 0) {
    requireResult();
    mRowCount = PQntuples(mRecordSet.get());
  }
  return mRowCount;
}

qint64 cRecordSet::recordCount() const
{
  if (!mRecordSet)
    return 0;
  // Counts the rows at hand: for a streamed set the current piece only. A compact set must use
  // mRows, since its result object merely carries the columns.
  return mCompact ? mRows : PQntuples(mRecordSet.get());
}

bool cRecordSet::IsEmpty(bool assertNotEmpty)
{
  const bool empty = rowCount() == 0;
  if (empty && assertNotEmpty)
    ExceptionHelpers::Assert(false, QStringLiteral("me.rowCount=0"));
  return empty;
}

// --- raw access ----------------------------------------------------------------------------

int cRecordSet::columnIndex(int column) const
{
  requireResult();
  if (column < 1 || column > static_cast<int>(mColumnTypes.size()))
    throw std::out_of_range("column number " + std::to_string(column) + " outside the result");
  return column - 1;
}

void cRecordSet::failCell(int column) const
{
  columnIndex(column);  // raises for a closed set or a column outside the result
  throw NilObjectException(QStringLiteral("The record set stands on no row."));
}

const char* cRecordSet::rawValue(int column, int& length) const
{
  // The cell is fetched before its length because compactLength depends on the copy made by
  // compactCell. Callers tell NULL by the pointer: an empty text also has length 0, but its
  // pointer is not null.
  const char* value = cell(column);
  length = value ? cellLength(column) : 0;
  return value;
}

// Turns a name into the 1-based number that the getters by column expect, and raises for an
// unknown name so that a misspelt column is not mistaken for a NULL value.
int cRecordSet::requireColumn(const QString& name) const
{
  const int position = getColumnNumberForColumnName(name);
  if (position < 0)
    throw NilObjectException(QStringLiteral("The result has no column \"%1\".").arg(name));
  return position + 1;
}

bool cRecordSet::isNull(int column) const
{
  int length = 0;
  return rawValue(column, length) == nullptr;
}

bool cRecordSet::isNull(const QString& name) const { return isNull(requireColumn(name)); }

// --- typed values --------------------------------------------------------------------------

QString cRecordSet::stringValue(int column) const
{
  int length = 0;
  const char* value = rawValue(column, length);
  if (!value)
    return QString();
  return PgValue::displayText(value, length, mColumnTypes[column - 1]);
}

QString cRecordSet::stringValue(int column, const PgValue::DisplayTextFormatter& form) const
{
  int length = 0;
  const char* value = rawValue(column, length);
  return value ? form(value, length, mColumnTypes[column - 1]) : QString();
}

QString cRecordSet::stringValue(const QString& name) const { return text(requireColumn(name)); }

qint64 cRecordSet::getAsInteger(const QString& name, bool zeroIfMissing) const
{
  if (!zeroIfMissing)
    return getAsInteger(requireColumn(name));
  // Covers more than a missing column: a value whose reading raises a standard exception also ends
  // as 0.
  try {
    return getAsInteger(requireColumn(name));
  } catch (const std::exception&) {
    return 0;
  }
}

double cRecordSet::getAsDouble(const QString& name) const { return getAsDouble(requireColumn(name)); }

bool cRecordSet::getAsBoolean(const QString& name) const
{
  const int position = getColumnNumberForColumnName(name);
  // Unlike the other getters by name, a missing column is no error here and reads as false.
  return position >= 0 && getAsBoolean(position + 1);
}

std::optional<QDateTime> cRecordSet::dateValue(int column) const
{
  int length = 0;
  const char* value = rawValue(column, length);
  if (!value)
    return std::nullopt;
  return PgValue::toDateTime(value, length, mColumnTypes[column - 1]);
}

std::optional<QDate> cRecordSet::getAsDate(int column) const
{
  int length = 0;
  const char* value = rawValue(column, length);
  if (!value)
    return std::nullopt;
  return PgValue::toDate(value, length, mColumnTypes[column - 1]);
}

std::optional<QDate> cRecordSet::getAsDate(const QString& name) const { return getAsDate(requireColumn(name)); }

std::optional<QDateTime> cRecordSet::dateValue(const QString& name) const { return dateValue(requireColumn(name)); }

QStringList cRecordSet::getAsTextArray(int column) const
{
  int length = 0;
  const char* value = rawValue(column, length);
  // NULL and an empty array both come back as an empty list; use isNull where the difference
  // matters.
  return value ? PgValue::toTextArray(value, length) : QStringList();
}

QStringList cRecordSet::getAsTextArray(const QString& name) const { return getAsTextArray(requireColumn(name)); }

QList<qint64> cRecordSet::getAsIntegerArray(int column) const
{
  QList<qint64> values;
  for (const QString& element : getAsTextArray(column)) {
    const QByteArray bytes = element.toUtf8();
    values << PgValue::toInteger(bytes.constData(), bytes.size(), 0);
  }
  return values;
}

QList<qint64> cRecordSet::getAsIntegerArray(const QString& name) const
{
  return getAsIntegerArray(requireColumn(name));
}

// The answer depends on the current row: a NULL cell reports kTypeNull whatever the type of its
// column, so one column can give different codes from row to row.
int cRecordSet::getColumnType(int column) const
{
  int length = 0;
  const char* value = rawValue(column, length);
  return value ? PgValue::typeCode(mColumnTypes[column - 1]) : PgValue::kTypeNull;
}

int cRecordSet::getColumnType(const QString& name) const { return getColumnType(requireColumn(name)); }

QString cRecordSet::getFieldName(int column) const
{
  // Does not reload a closed set as ColumnName does; columnIndex raises before PQfname is called.
  return QString::fromUtf8(PQfname(mRecordSet.get(), columnIndex(column)));
}

QString cRecordSet::rowToTabDelimitedString(const QString& separator)
{
  const QString sep = separator.isEmpty() ? QStringLiteral("\t") : separator;
  QString row;
  for (int column = 1; column <= columnCount(); ++column) {
    if (column > 1)
      row += sep;
    // NULL adds nothing but keeps its place: a row of a, NULL and b becomes a, two tabs and b.
    row += stringValue(column);
  }
  return row;
}

// --- reload --------------------------------------------------------------------------------

QString cRecordSet::keptQuery() const { return mSQLQuery ? mSQLQuery->getSelectSQL(false) : mSQLText; }

bool cRecordSet::Reload()
{
  // A reload that fails at once must not start another from inside the column operations.
  if ((!mSQLQuery && mSQLText.isEmpty()) || mReloading)
    return false;
  mReloading = true;
  try {
    // The new result goes into a local first. If the query raises, the set keeps its old result,
    // caches and cursor, and the flag is cleared so that a later attempt is possible.
    PgResultPtr result = runOnUserConnection(keptQuery());
    mReloading = false;
    mRecordSet = std::move(result);
  } catch (...) {
    mReloading = false;
    throw;
  }
  // Everything read from the old result goes; the table stays what it was.
  initColumnNames();
  // The cached count and column numbers belong to the old result; -1 makes the next call work them
  // out again.
  mRowCount = -1;
  mIDColumnNumber = -1;
  mModelIDColumnNumberOneBased = -1;
  return true;
}

// --- identity of the current row ------------------------------------------------------------

std::optional<cID> cRecordSet::getAsId(int column) const
{
  try {
    return cID::NewInstance(getAsInteger(column));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<cID> cRecordSet::getAsId(const QString& name) const
{
  try {
    return cID::NewInstance(getAsInteger(name, false));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<cModelID> cRecordSet::getAsModelId(int column) const
{
  try {
    return cModelID(stringValue(column));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Prefers the column of the given name and otherwise combines the set's table with the row's id.
// Whatever cannot be read or parsed ends as no value instead of an exception.
std::optional<cModelID> cRecordSet::getAsModelId(const QString& name)
{
  try {
    const int column = ModelIDColumnNumberOneBased(name);
    if (column > 0)
      return cModelID(text(column));
    const std::optional<cTable> table = getTable();
    // Uses getIdColumn and not getId, because getId falls back to this method when there is no id
    // column and the two would call each other without end.
    const std::optional<cID> id = getAsId(getIdColumn(QString()));
    if (!table || !id)
      return std::nullopt;
    return cModelID(*table, *id);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// With a table name, "projects" looks for "projects_id" and the answer is not kept in the member;
// without one, the number of the plain "id" column is. The catch also covers a reload that fails
// inside findColumn.
int cRecordSet::getIdColumn(const QString& tableName)
{
  try {
    if (!tableName.isEmpty())
      return findColumn(tableName + QStringLiteral("_id"));
    if (mIDColumnNumber < 0)
      mIDColumnNumber = findColumn(QStringLiteral("id"));
    return mIDColumnNumber;
  } catch (const std::exception&) {
    return -1;
  }
}

int cRecordSet::getModelIdColumn(const QString&)
{
  try {
    if (mModelIDColumnNumberOneBased == -1)
      mModelIDColumnNumberOneBased = findColumn(QStringLiteral("model_id"));
    return mModelIDColumnNumberOneBased;
  } catch (const std::exception&) {
    return -1;
  }
}

int cRecordSet::ModelIDColumnNumberOneBased(const QString& name)
{
  // The name matters only on the first call; later calls return the kept number until Reload
  // resets it. A missing column is kept as 0, which differs from the -1 for "not looked up" and
  // prevents another search.
  if (mModelIDColumnNumberOneBased == -1)
    mModelIDColumnNumberOneBased = getOneBasedColumnNumberForColumnName(name);
  return mModelIDColumnNumberOneBased;
}

int cRecordSet::getTableColumn()
{
  try {
    return findColumn(getTableColumnName());
  } catch (const std::exception&) {
    return -1;
  }
}

std::optional<cID> cRecordSet::getId()
{
  try {
    const int column = getIdColumn(QString());
    if (column < 0) {
      // Without an id column the record number is taken out of the row's model id.
      const std::optional<cModelID> modelId = getAsModelId(QStringLiteral("model_id"));
      if (!modelId)
        return std::nullopt;
      return modelId->ID();
    }
    return cID::NewInstance(getAsInteger(column));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<cTable> cRecordSet::getTable()
{
  // A table set for the whole set wins over the table column. The value from the column is not
  // kept, since it is read from the current row and may differ on the next one.
  if (mTable)
    return mTable;
  try {
    const int column = getTableColumn();
    if (column < 0)
      return std::nullopt;
    return cTable(text(column));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

QString cRecordSet::getTableName()
{
  const std::optional<cTable> table = getTable();
  return table ? table->Name() : QString();
}

// --- tree columns ------------------------------------------------------------------------------

bool cRecordSet::curRowHasSubs() const
{
  return hasField(QStringLiteral("hasSubs")) && getAsBoolean(QStringLiteral("hasSubs"));
}

bool cRecordSet::OpenSubs() const
{
  return hasField(QStringLiteral("openSubs")) && getAsBoolean(QStringLiteral("openSubs"));
}

// A null pointer means that the set has no such column at all, a difference that OpenSubs does not
// show because it returns false in both cases.
std::shared_ptr<cBoolean> cRecordSet::curRowIsExpanded() const
{
  if (!hasField(QStringLiteral("openSubs")))
    return nullptr;
  return std::make_shared<cBoolean>(getAsBoolean(QStringLiteral("openSubs")));
}

qint64 cRecordSet::getLevelOneBased() const
{
  // 0 marks a set without tree levels; the top rows of the projects query, selected with level =1,
  // give 1.
  if (!hasField(QStringLiteral("level")))
    return 0;
  return getAsInteger(QStringLiteral("Level"), false);
}

std::optional<cModelID> cRecordSet::getParentModelID() const
{
  if (!hasField(QStringLiteral("parent_model_id")))
    return std::nullopt;
  const QString text = stringValue(QStringLiteral("parent_model_id"));
  if (text.isEmpty())
    return std::nullopt;
  try {
    return cModelID(text);
  } catch (const std::out_of_range&) {
    return std::nullopt;  // no record id: treated as a row without parent
  }
}

std::optional<cID> cRecordSet::getParentId() const { return getAsId(QStringLiteral("parent_id")); }

bool cRecordSet::IsActive() const
{
  // Sets without this column have no notion of inactive rows, so every row counts as active.
  if (!hasField(QStringLiteral("isActive")))
    return true;
  return getAsBoolean(QStringLiteral("IsActive"));
}

cArray cRecordSet::getHiddenColumns() const
{
  static const QStringList standard = {"id",    "model_id",        "parent_id", "table",    "personen_id",
                                       "level", "parent_model_id", "hassubs",   "opensubs", "isActive"};
  QStringList hidden;
  for (const QString& name : standard)
    if (hasField(name))
      hidden << name;
  // Standard names are listed only if the result has them; names from evGetHiddenColumns are added
  // without that test, and a spelling that differs only in case is not added twice.
  for (const QString& name : evGetHiddenColumns())
    if (!hidden.contains(name, Qt::CaseInsensitive))
      hidden << name;
  return cArray(hidden);
}

// --- writing the rows out ------------------------------------------------------------------------

bool cRecordSet::saveToFile(const QString& path, const QString& separator)
{
  if (path.isEmpty())
    return false;
  // Only IOException becomes a message and false; other exceptions pass on to the caller.
  try {
    RecordSetExport::Write(*this, path, RecordSetExport::Format::DelimitedText, separator);
    return true;
  } catch (const IOException& e) {
    UIStuff::gMessage(e.message());
    return false;
  }
}

bool cRecordSet::saveToExcel_Mac(const QString& path)
{
  if (path.isEmpty())
    return false;
  try {
    RecordSetExport::Write(*this, path, RecordSetExport::Format::Xlsx);
  } catch (const IOException& e) {
    UIStuff::gMessage(e.message());
    return false;
  }
  // Reached only after the workbook was written, as a failed write has already returned.
  DesktopNotifier::current()->notify(
    QStringLiteral("Export"), QStringLiteral("Daten wurden erfolgreich \nin die Datei ") + QFileInfo(path).fileName() +
                                QStringLiteral(" exportiert."));
  return true;
}

QList<QStringList> cRecordSet::saveTo2DArrayInSystemEncoding(bool headings)
{
  return RecordSetExport::ToTable(*this, headings);
}

void cRecordSet::Export(const QString& path)
{
  // The query is handed over only while the cursor is on the first row of a set that is not
  // streamed; it runs anew, so the file can differ from the rows held here. Otherwise the set
  // itself is passed on, which requires that a shared_ptr already owns it, or shared_from_this
  // raises.
  const QString sql = mStreamed || mRow != 0 ? QString() : keptQuery();
  if (!sql.isEmpty())
    ExportQuery(sql, path);
  else
    cRecordSetExportTask::StartDetached(shared_from_this(), path, RecordSetExport::Format::DelimitedText, true);
}

void cRecordSet::ExportWorkbook(const QString& path)
{
  // Chooses between query and set by the same rule as Export.
  const QString sql = mStreamed || mRow != 0 ? QString() : keptQuery();
  if (!sql.isEmpty())
    cRecordSetExportTask::StartDetached(sql, path, RecordSetExport::Format::Xlsx, true);
  else
    cRecordSetExportTask::StartDetached(shared_from_this(), path, RecordSetExport::Format::Xlsx, true);
}

void cRecordSet::ExportQuery(const QString& sql, const QString& path)
{
  cRecordSetExportTask::StartDetached(sql, path, RecordSetExport::Format::DelimitedText, true);
}

QString cRecordSet::getAsBlob(const QString&) const
{
  UIStuff::gMessage(QStringLiteral("!"), QString(), QStringLiteral("Ok"));
  return QString();
}

QString cRecordSet::getAsBlob(int) const
{
  UIStuff::gMessage(QStringLiteral("!"), QString(), QStringLiteral("Ok"));
  return QString();
}
