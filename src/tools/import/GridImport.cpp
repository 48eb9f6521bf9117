/*
 * Sends the columns of an import grid to the server as one array per field, in a single call of a
 * database function inside one transaction, and brings back what became of each row.
 * MakeParameters turns cells into array literals and Statement builds the call they fit; both walk
 * ImportFields::Arguments(), so placeholder and value agree by position. Run carries the call out
 * under the session's connection lock, forwarding progress and a cancel request. What happens
 * under the lock is returned as a value, and exceptions for a failed import are raised from it
 * after the lock is released.
 */
#include "tools/import/GridImport.h"

#include "db/DatabaseConnectionNotAvailableException.h"
#include "db/DatabaseException.h"
#include "db/DatabaseOutcomeUnknownException.h"
#include "db/PgHandles.h"
#include "db/ServerError.h"
#include "db/cPGDatabase.h"
#include "foundation/LocaleReading.h"
#include "model/addresses/cEMailAddress.h"
#include "tools/import/ImportFields.h"
#include "tools/import/ImportValues.h"

#include <QByteArray>

#include <poll.h>

#include <cmath>
#include <limits>

namespace GridImport {
namespace {

// The code of the server's progress notices (f_import_progress).
constexpr char kProgressCode[] = "RI001";
// How often the wait for the server looks whether the user has cancelled.
constexpr int kCancelPollMs = 100;

// One element of a text array literal: quoted, with backslash and quote escaped, without NUL,
// each line end (CR LF, a lone CR of older Mac files, LF) one line feed.
void appendQuoted(QByteArray& out, const QString& text)
{
  out.append('"');
  const QByteArray utf8 = text.toUtf8();
  for (qsizetype i = 0; i < utf8.size(); ++i) {
    // Going byte by byte is sound in UTF-8: the bytes of a multi-byte character are all above 127,
    // so none can pass for a quote, backslash or line end.
    const char c = utf8[i];
    // PostgreSQL text cannot hold NUL, and the literal is later passed as a C string, which would
    // end here.
    if (c == '\0')
      continue;
    if (c == '\r') {
      out.append('\n');
      // Skips the LF of a CR LF pair, so that "a\r\nb" gets one line feed and not two.
      if (i + 1 < utf8.size() && utf8[i + 1] == '\n')
        ++i;
      continue;
    }
    if (c == '"' || c == '\\')
      out.append('\\');
    out.append(c);
  }
  out.append('"');
}

// The array literal of one field, with notes for cells that are no value of the field's type.
QString arrayOf(const ImportFields::Argument& argument, const QStringList& cells, int rows,
                std::vector<std::pair<int, QString>>& notes)
{
  using T = ImportFields::ElementType;
  // Depends on the field alone, so it is settled once before the rows. Addresses then pass through
  // cEMailAddress instead of being sent as typed.
  const bool email =
    argument.type == T::Text && ImportFields::EmailLabels().contains(argument.label, Qt::CaseInsensitive);
  QByteArray out;
  // An empty column needs 5 bytes a row ("NULL" and a comma) plus the braces. With cells, 16 a row
  // is only an estimate, and the array grows when they are longer.
  out.reserve(rows * (cells.isEmpty() ? 5 : 16) + 2);
  out.append('{');
  for (int row = 0; row < rows; ++row) {
    if (row > 0)
      out.append(',');
    // The array gets exactly one element per grid row, whatever the length of the cell list: with
    // rows = 3, the text cells "a" and "" give {"a",NULL,NULL}. Cells beyond rows are ignored.
    const QString cell = row < cells.size() ? cells[row].trimmed() : QString();
    if (cell.isEmpty()) {
      // Unquoted, this is the SQL null. A cell in which the user typed NULL is quoted by
      // appendQuoted in a text field and stays a word.
      out.append("NULL");
      continue;
    }
    switch (argument.type) {
    case T::Text:
      appendQuoted(out, email ? cEMailAddress(cell).stringValue() : cell);
      break;
    case T::Integer: {
      // An unreadable number leaves a note with its row index, counted from 0, and the import goes
      // on without the value.
      const std::optional<qint32> value = ImportValues::Integer(cell);
      if (!value)
        notes.emplace_back(
          row,
          QStringLiteral("%1 „%2“ nicht übernommen: %3").arg(argument.label, cell, ImportValues::IntegerProblem(cell)));
      // Zero is sent as NULL too, but without a note, since the cell was readable.
      if (value && *value != 0)
        out.append(QByteArray::number(*value));
      else
        out.append("NULL");
      break;
    }
    case T::Date: {
      QDate date;
      if (LocaleReading::ParseDate(cell, date)) {
        // The ISO form 2024-03-01 holds no character that is special in an array literal, so it
        // needs no quotes.
        out.append(date.toString(Qt::ISODate).toLatin1());
      } else {
        out.append("NULL");
        notes.emplace_back(row, QStringLiteral("%1 „%2“ nicht übernommen: kein Datum").arg(argument.label, cell));
      }
      break;
    }
    }
  }
  out.append('}');
  return QString::fromUtf8(out);
}

// A column the result lacks (PQfnumber gives -1) and an SQL null both read as an empty string,
// which the callers' toInt and toLongLong turn into 0.
QString field(const PGresult* result, int row, int column)
{
  return column < 0 || PQgetisnull(result, row, column)
           ? QString()
           : QString::fromUtf8(PQgetvalue(result, row, column), PQgetlength(result, row, column));
}

std::vector<RowResult> rowsOf(const PGresult* result)
{
  const int zeile = PQfnumber(result, "zeile");
  const int person = PQfnumber(result, "personen_id");
  const int job = PQfnumber(result, "jobs_id");
  const int company = PQfnumber(result, "companies_id");
  const int personNew = PQfnumber(result, "person_neu");
  const int companyNew = PQfnumber(result, "firma_neu");
  const int message = PQfnumber(result, "meldung");
  const int hint = PQfnumber(result, "hinweis");
  std::vector<RowResult> rows;
  rows.reserve(std::size_t(PQntuples(result)));
  for (int i = 0; i < PQntuples(result); ++i) {
    RowResult r;
    // The server counts rows from 1, the grid from 0.
    r.row = field(result, i, zeile).toInt() - 1;
    r.personId = field(result, i, person).toLongLong();
    r.jobId = field(result, i, job).toLongLong();
    r.companyId = field(result, i, company).toLongLong();
    r.personNew = field(result, i, personNew) == QLatin1String("t");
    // A null firma_neu leaves companyNew as it was constructed, which keeps "not stated" apart
    // from a plain false.
    if (const QString c = field(result, i, companyNew); !c.isEmpty())
      r.companyNew = c == QLatin1String("t");
    r.message = field(result, i, message);
    r.hint = field(result, i, hint);
    rows.push_back(std::move(r));
  }
  return rows;
}

// The server's failure of the result (or the connection's when there is no result).
struct Failure
{
  QString message;
  QString sqlState;
  bool lost = false;
  bool raisedBySchema = false;
};

// Call it before the next command on the connection: a ROLLBACK would replace the text that
// PQerrorMessage returns. The connection's text serves when there is no result or the result
// carries no message.
Failure failureOf(PGconn* conn, const PGresult* result)
{
  Failure f;
  if (result) {
    const ServerError error = ServerError::of(result);
    f.message = error.text;
    f.sqlState = error.sqlState;
    f.raisedBySchema = error.raisedBySchema;
  }
  if (f.message.isEmpty())
    f.message = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
  f.lost = PQstatus(conn) == CONNECTION_BAD;
  return f;
}

PgResultPtr exec(PGconn* conn, const char* sql)
{
  PgResultPtr result(PQexec(conn, sql));
  return result;
}

// A null result, which libpq gives when it could not even build one, counts as a failure.
bool succeeded(const PGresult* result)
{
  const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// Hands the server's progress notices to the callback while the statement runs; other notices
// are dropped (the import raises none that a user needs).
class ProgressNotices
{
public:
  // The progress callback is held by reference and libpq holds the address of this object, so the
  // callback must outlive it and the object must not be copied.
  ProgressNotices(PGconn* conn, const std::function<void(const Progress&)>& progress)
    : mConn(conn), mProgress(progress), mPrevious(PQsetNoticeReceiver(conn, &ProgressNotices::receive, this))
  {}
  // The connection's own receiver (libpq's) takes no argument.
  ~ProgressNotices() { PQsetNoticeReceiver(mConn, mPrevious, nullptr); }
  ProgressNotices(const ProgressNotices&) = delete;
  ProgressNotices& operator=(const ProgressNotices&) = delete;

private:
  // Runs inside the libpq calls that read the answer, on the thread that waits for it.
  static void receive(void* self, const PGresult* notice)
  {
    auto* notices = static_cast<ProgressNotices*>(self);
    const char* code = PQresultErrorField(notice, PG_DIAG_SQLSTATE);
    if (!notices->mProgress || !code || qstrcmp(code, kProgressCode) != 0)
      return;
    Progress p;
    p.text = QString::fromUtf8(PQresultErrorField(notice, PG_DIAG_MESSAGE_PRIMARY));
    const QString detail = QString::fromUtf8(PQresultErrorField(notice, PG_DIAG_MESSAGE_DETAIL));
    // A detail of "3/7" gives step 3 of 7. A missing or unreadable part gives 0.
    p.step = detail.section(u'/', 0, 0).toInt();
    p.steps = detail.section(u'/', 1, 1).toInt();
    notices->mProgress(p);
  }

  PGconn* mConn;
  const std::function<void(const Progress&)>& mProgress;
  PQnoticeReceiver mPrevious;
};

// The statement sent, and its answer waited for; a cancel request of the user is passed on to the
// server once. Null when the connection failed before an answer came.
PgResultPtr runCancellable(PGconn* conn, const QByteArray& sql, const std::vector<QByteArray>& values,
                           const std::function<bool()>& cancelRequested, bool& cancelSent)
{
  // These point into values, which must stay unchanged until the send call returns.
  std::vector<const char*> pointers;
  pointers.reserve(values.size());
  for (const QByteArray& v : values)
    pointers.push_back(v.constData());
  if (!PQsendQueryParams(conn, sql.constData(), int(pointers.size()), nullptr, pointers.data(), nullptr, nullptr, 0))
    return nullptr;
  // The loop ends once a result can be fetched without blocking. Each wait lasts 100 ms at most,
  // so a cancel request is noticed even while the server is silent.
  while (PQisBusy(conn)) {
    pollfd wait{PQsocket(conn), POLLIN, 0};
    ::poll(&wait, 1, kCancelPollMs);
    if (!cancelSent && cancelRequested && cancelRequested()) {
      // Set before the attempt, so it is made once even if it fails. It only records that
      // cancelling was tried; the server may finish the statement first, and the answer is awaited
      // either way.
      cancelSent = true;
      if (PGcancel* cancel = PQgetCancel(conn)) {
        char error[256];
        PQcancel(cancel, error, sizeof error);
        PQfreeCancel(cancel);
      }
    }
    if (!PQconsumeInput(conn))
      break;
  }
  PgResultPtr first(PQgetResult(conn));
  // libpq accepts no further command until PQgetResult has returned null, so the COMMIT or
  // ROLLBACK that follows depends on this.
  while (PGresult* rest = PQgetResult(conn))
    PQclear(rest);
  return first;
}

// How the locked part ended, for what must happen after the lock is released.
struct Locked
{
  Outcome outcome;
  std::optional<Failure> failure;
  bool commitLost = false;
  qint64 transactionId = 0;
};

// Runs the whole transaction and reports its end in Locked instead of throwing. Each early return
// after BEGIN first rolls back, unless the connection is lost and there is nothing left to send a
// ROLLBACK on.
Locked runLocked(PGconn* conn, const Parameters& parameters, const std::function<void(const Progress&)>& progress,
                 const std::function<bool()>& cancelRequested)
{
  Locked locked;
  PgResultPtr begin = exec(conn, "BEGIN");
  if (!succeeded(begin.get())) {
    locked.failure = failureOf(conn, begin.get());
    return locked;
  }
  // Fetched before the import, because after a lost COMMIT this id is the only means of asking the
  // server how the transaction ended.
  PgResultPtr id = exec(conn, "select txid_current()");
  if (!succeeded(id.get())) {
    locked.failure = failureOf(conn, id.get());
    exec(conn, "ROLLBACK");
    return locked;
  }
  locked.transactionId = QByteArray(PQgetvalue(id.get(), 0, 0)).toLongLong();

  std::vector<QByteArray> values;
  values.reserve(std::size_t(parameters.values.size()));
  for (const QString& v : parameters.values)
    values.push_back(v.toUtf8());
  bool cancelSent = false;
  PgResultPtr answer;
  {
    // Lives only for this block, so the connection has its own notice receiver back before COMMIT
    // or ROLLBACK is sent.
    const ProgressNotices notices(conn, progress);
    answer = runCancellable(conn, Statement().toUtf8(), values, cancelRequested, cancelSent);
  }
  if (!answer || PQresultStatus(answer.get()) != PGRES_TUPLES_OK) {
    const Failure failure = failureOf(conn, answer.get());
    if (!failure.lost)
      exec(conn, "ROLLBACK");
    // 57014 is the server's code for a cancelled statement, which a statement timeout raises as
    // well. Only together with a cancel sent from here does it count as the user's wish; otherwise
    // it is reported as a failure.
    if (cancelSent && !failure.lost && failure.sqlState == QLatin1String("57014"))
      locked.outcome.cancelled = true;
    else
      locked.failure = failure;
    return locked;
  }
  // Committed before the rows are read: the records the import fills stay locked until then.
  PgResultPtr commit = exec(conn, "COMMIT");
  if (!succeeded(commit.get())) {
    // A COMMIT refused on a live connection is a plain failure. If the connection broke, the
    // server may or may not have committed, so the question is left open for Run.
    const Failure failure = failureOf(conn, commit.get());
    if (failure.lost)
      locked.commitLost = true;
    else
      locked.failure = failure;
  }
  // The answer is held in client memory and can be read without the connection. It is read even
  // when the commit's reply was lost, as Run returns these rows if the commit proves to have
  // happened.
  locked.outcome.rows = rowsOf(answer.get());
  return locked;
}

}  // namespace

QString Statement()
{
  const auto& arguments = ImportFields::Arguments();
  QStringList placeholders;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const char* type = arguments[i].type == ImportFields::ElementType::Integer ? "integer[]"
                       : arguments[i].type == ImportFields::ElementType::Date  ? "date[]"
                                                                               : "text[]";
    // The casts fix each parameter's type, as the send call names none. The first text field
    // becomes "$1::text[]" if it leads the list.
    placeholders << QStringLiteral("$%1::%2").arg(i + 1).arg(QLatin1String(type));
  }
  return QStringLiteral("select * from f_import_arrays_with_result(") + placeholders.join(u',') + u')';
}

Parameters MakeParameters(const Columns& columns)
{
  Parameters parameters;
  const auto& arguments = ImportFields::Arguments();
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const QStringList none;
    // A field without a column still gets an array of rowCount NULLs, so all arrays have the same
    // length and one index means the same grid row in each.
    const QStringList& cells = i < columns.fields.size() ? columns.fields[i] : none;
    parameters.values << arrayOf(arguments[i], cells, columns.rowCount, parameters.notes);
  }
  return parameters;
}

Outcome Run(cPGDatabase& session, const Parameters& parameters, const std::function<void(const Progress&)>& progress,
            const std::function<bool()>& cancelRequested)
{
  if (!session.IsConnected())
    session.connect();
  const Locked locked =
    session.withConnection([&](PGconn* conn) { return runLocked(conn, parameters, progress, cancelRequested); });
  // Needs the session again to ask about the transaction, so it comes after withConnection has
  // returned.
  if (locked.commitLost) {
    // The rows came back; only the commit's answer is missing.
    switch (session.transactionOutcome(locked.transactionId)) {
    case cPGDatabase::TransactionOutcome::Committed:
      return locked.outcome;
    case cPGDatabase::TransactionOutcome::Aborted:
      throw DatabaseConnectionNotAvailableException(nullptr, QStringLiteral("Der Import wurde nicht übernommen."),
                                                    session.Host());
    case cPGDatabase::TransactionOutcome::Unknown:
      throw DatabaseOutcomeUnknownException(QStringLiteral("Der Import ist womöglich übernommen."),
                                            locked.transactionId);
    }
  }
  if (locked.failure) {
    // A connection lost here broke before COMMIT was sent, as a loss during COMMIT is marked by
    // commitLost. The message can therefore say for certain that nothing was imported.
    if (locked.failure->lost)
      throw DatabaseConnectionNotAvailableException(
        nullptr, locked.failure->message + QStringLiteral("\nDer Import wurde nicht übernommen."), session.Host());
    DatabaseException::Raise(locked.failure->message, locked.failure->sqlState, locked.failure->raisedBySchema);
  }
  // Also reached after a cancel by the user, with cancelled set and no rows.
  return locked.outcome;
}

}  // namespace GridImport
