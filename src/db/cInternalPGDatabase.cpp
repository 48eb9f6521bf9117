#include "db/cInternalPGDatabase.h"

#include "db/ConnectWait.h"
#include "db/DB.h"
#include "db/DatabaseSettings.h"
#include "db/ServerError.h"
#include "foundation/DatabaseSsl.h"
#include "foundation/Grammatik.h"
#include "foundation/StringExtensions.h"

#include <QRegularExpression>

#include <poll.h>
#include <algorithm>

#include <cerrno>
#include <chrono>
#include <mutex>

namespace {

QString longVersion() { return QStringLiteral(RELAVO_VERSION); }

// The server's error code as a number: the decimal value when it has only digits (most classes),
// otherwise the server's own packing of the five characters.
int errorCodeFor(const QString& sqlState)
{
  bool digits = false;
  const int value = sqlState.toInt(&digits);
  if (digits)
    return value;
  int packed = 0;
  for (int i = 0; i < sqlState.size(); ++i)
    packed |= ((sqlState.at(i).toLatin1() - '0') & 0x3F) << (6 * i);
  return packed;
}

// Server states that end the session: the connection is gone even if libpq has not noticed yet.
bool endsSession(const QString& sqlState)
{
  return sqlState.startsWith(QLatin1String("08")) || sqlState == QLatin1String("57P01") ||
         sqlState == QLatin1String("57P02") || sqlState == QLatin1String("57P03");
}

// libpq fills every parameter that a connection leaves open from the environment (PGUSER,
// PGPASSWORD, PGOPTIONS, PGHOSTADDR, PGTZ, PGSERVICE, ...), which could log in as another role or
// change the session behind the program's back. The program's connections use only what the
// login gave, so these variables are removed before a connection is made.
void clearLibpqEnvironment()
{
  static std::mutex mutex;
  static const std::vector<QByteArray> names = [] {
    // Read by libpq outside its parameter table: the service file, the startup-packet settings
    // and the old SSL switch.
    std::vector<QByteArray> list = {"PGSERVICE",   "PGSERVICEFILE", "PGSYSCONFDIR", "PGREQUIRESSL",
                                    "PGDATESTYLE", "PGTZ",          "PGGEQO"};
    PQconninfoOption* options = PQconndefaults();
    for (const PQconninfoOption* o = options; o && o->keyword; ++o)
      if (o->envvar)
        list.emplace_back(o->envvar);
    PQconninfoFree(options);
    return list;
  }();
  std::lock_guard lock(mutex);
  for (const QByteArray& name : names)
    if (qEnvironmentVariableIsSet(name.constData()))
      qunsetenv(name.constData());
}

}  // namespace

cInternalPGDatabase::cInternalPGDatabase()
  : cInternalPGDatabase(DB::Host(), DB::Port(), DB::DatabaseName(), DB::UserName(), DB::Password())
{}

cInternalPGDatabase::cInternalPGDatabase(const QString& host, int port, const QString& databaseName,
                                         const QString& userName, const QString& password)
  : Host(host), Port(port), DatabaseName(databaseName), UserName(userName), Password(password),
    AppName(QStringLiteral("relavo ") + longVersion()), ClientId(DB::ClientId())
{}

std::unique_ptr<cInternalPGDatabase> cInternalPGDatabase::cloneParameters() const
{
  auto copy = std::make_unique<cInternalPGDatabase>(Host, Port, DatabaseName, UserName, Password);
  copy->SSLMode = SSLMode;
  copy->SSLRootCertificate = SSLRootCertificate;
  copy->AppName = AppName;
  copy->ClientId = ClientId;
  return copy;
}

std::vector<std::pair<QByteArray, QByteArray>> cInternalPGDatabase::connectionParameters() const
{
  std::vector<std::pair<QByteArray, QByteArray>> parameters = {
    {"host", Host.toUtf8()},
    {"port", QByteArray::number(Port)},
    {"dbname", DatabaseName.toUtf8()},
    {"user", UserName.toUtf8()},
    {"password", Password.toUtf8()},
    {"application_name", AppName.toUtf8()},
    {"client_encoding", "UTF8"},
    {"connect_timeout", QByteArray::number(DatabaseSettings::ConnectTimeoutSeconds())},
  };
  for (auto& pair : DatabaseSsl::parameters(SSLMode, Host, SSLRootCertificate))
    parameters.push_back(std::move(pair));
  return parameters;
}

namespace {

enum class PollOutcome { Connected, Failed, TimedOut, Cancelled };

// Drives a started connection to its end, waiting on the socket as libpq asks. libpq applies
// connect_timeout only in its own blocking connect, so this loop keeps the deadline itself: a
// server that accepts and never answers ends the attempt when the time-out has passed. With a
// ConnectWait on this thread it waits in short slices and asks it between them.
PollOutcome pollUntilDone(PGconn* conn, std::chrono::steady_clock::time_point deadline)
{
  using namespace std::chrono;
  const milliseconds slice = ConnectWait::active() ? milliseconds(30) : milliseconds(1000);
  for (PostgresPollingStatusType state = PGRES_POLLING_WRITING;;) {
    if (state == PGRES_POLLING_OK)
      return PollOutcome::Connected;
    if (state == PGRES_POLLING_FAILED)
      return PollOutcome::Failed;
    const int socket = PQsocket(conn);
    if (socket < 0)
      return PollOutcome::Failed;
    pollfd watch{socket, short(state == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
    int ready = 0;
    for (;;) {
      const steady_clock::time_point now = steady_clock::now();
      if (now >= deadline)
        return PollOutcome::TimedOut;
      const auto wait = std::min(slice, duration_cast<milliseconds>(deadline - now) + milliseconds(1));
      ready = poll(&watch, 1, int(wait.count()));
      if (ready < 0 && errno != EINTR)
        return PollOutcome::Failed;
      if (!ConnectWait::keepWaiting())
        return PollOutcome::Cancelled;
      if (ready > 0)
        break;
    }
    state = PQconnectPoll(conn);
  }
}

// With verbose errors a refusal by the server reads "<severity>:  <SQLSTATE>: <text>" and ends in
// a line "<label>:  <function>, <file>:<line>", the label in the desktop's language. Takes the code
// out (the last attempt's, when libpq tried more than once) and gives back the text as the default
// form shows it. Both are found by libpq's layout, which no translation changes.
QString takeSQLState(QString& message)
{
  static const QRegularExpression code(QStringLiteral(":  ([0-9A-Z]{5}): "));
  static const QRegularExpression location(
    QStringLiteral("\\n[^\\n:]*:  [A-Za-z_][A-Za-z0-9_]*, [^\\s:]+:[0-9]+(?=\\n|$)"));
  QString sqlState;
  for (QRegularExpressionMatchIterator it = code.globalMatch(message); it.hasNext();)
    sqlState = it.next().captured(1);
  if (sqlState.isEmpty())
    return {};
  message.replace(code, QStringLiteral(":  "));
  message.remove(location);
  return sqlState;
}

}  // namespace

bool cInternalPGDatabase::Connect()
{
  mConn.reset();
  mWhyNotConnected = ConnectFailure::Other;
  if (Host.isEmpty() || DatabaseName.isEmpty() || UserName.isEmpty()) {
    setClientError(QStringLiteral("Server, Datenbank und Benutzername müssen angegeben sein."), true);
    return false;
  }
  clearLibpqEnvironment();
  const auto params = connectionParameters();
  std::vector<const char*> keys, values;
  for (const auto& [key, value] : params) {
    keys.push_back(key.constData());
    values.push_back(value.constData());
  }
  keys.push_back(nullptr);
  values.push_back(nullptr);
  // expand_dbname 0: the database name is a name, never a connection string.
  mConn.reset(PQconnectStartParams(keys.data(), values.data(), 0));
  if (!mConn) {
    setClientError(QStringLiteral("out of memory"), true);
    return false;
  }
  // Verbose while connecting, so that a refusal carries the server's error code: its text is
  // in the server's language and cannot be relied on.
  PQsetErrorVerbosity(mConn.get(), PQERRORS_VERBOSE);
  const int timeout = DatabaseSettings::ConnectTimeoutSeconds();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout);
  const PollOutcome outcome =
    PQstatus(mConn.get()) == CONNECTION_BAD ? PollOutcome::Failed : pollUntilDone(mConn.get(), deadline);
  if (outcome == PollOutcome::TimedOut || outcome == PollOutcome::Cancelled) {
    mConn.reset();
    setClientError(outcome == PollOutcome::Cancelled
                     ? QStringLiteral("Der Verbindungsaufbau wurde abgebrochen.")
                     : QStringLiteral("Der Server %1 hat am Port %2 nicht innerhalb von %3 geantwortet.")
                         .arg(Host)
                         .arg(Port)
                         .arg(Grammatik::Counted(timeout, QStringLiteral("Sekunde"), QStringLiteral("Sekunden"))),
                   true);
    mWhyNotConnected = outcome == PollOutcome::Cancelled ? ConnectFailure::Cancelled : ConnectFailure::NoAnswer;
    return false;
  }
  const bool ok = outcome == PollOutcome::Connected && PQstatus(mConn.get()) == CONNECTION_OK;
  if (ok) {
    PQsetErrorVerbosity(mConn.get(), PQERRORS_DEFAULT);
    clearError();
    return true;
  }
  QString message = QString::fromUtf8(PQerrorMessage(mConn.get())).trimmed();
  const bool passwordAsked = PQconnectionUsedPassword(mConn.get());
  const bool passwordMissing = PQconnectionNeedsPassword(mConn.get());
  mConn.reset();
  const QString sqlState = takeSQLState(message);
  setClientError(message.trimmed(), true);
  mSQLState = sqlState;
  if (!sqlState.isEmpty())
    mErrorCode = errorCodeFor(sqlState);
  mWhyNotConnected = ConnectFailures::ofRefusal(sqlState, passwordAsked, passwordMissing);
  // A failure of libpq's own has no code, and its text is in the desktop's language: whether
  // anything is there at all, the sockets tell.
  if (sqlState.isEmpty() && mWhyNotConnected == ConnectFailure::Other)
    mWhyNotConnected = ConnectFailures::probe(Host, Port, deadline);
  return false;
}

void cInternalPGDatabase::Close() { mConn.reset(); }

bool cInternalPGDatabase::IsOpen() const { return mConn && PQstatus(mConn.get()) == CONNECTION_OK; }

void cInternalPGDatabase::clearError()
{
  mError = false;
  mErrorCode = 0;
  mErrorMessage.clear();
  mSQLState.clear();
  mUserFriendlyErrorMessage.clear();
  mErrorRaisedBySchema = false;
  mErrorMessageWithoutContext.clear();
  mErrorContext.clear();
  mConnectionLost = false;
}

void cInternalPGDatabase::setClientError(const QString& message, bool lost)
{
  mError = true;
  mErrorCode = lost ? 3 : 1;
  mErrorMessage = message;
  mSQLState.clear();
  mUserFriendlyErrorMessage = message;
  mErrorRaisedBySchema = false;
  mErrorMessageWithoutContext = message;
  mErrorContext.clear();
  mConnectionLost = lost;
}

PgResultPtr cInternalPGDatabase::exec(const QString& sql)
{
  if (!mConn) {
    setClientError(QStringLiteral("no connection to the server"), true);
    return nullptr;
  }
  return finish(PQexec(mConn.get(), sql.toUtf8().constData()));
}

bool cInternalPGDatabase::execKeepingState(const QString& sql)
{
  if (!mConn)
    return false;
  const PgResultPtr result(PQexec(mConn.get(), sql.toUtf8().constData()));
  const ExecStatusType status = PQresultStatus(result.get());
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

PgResultPtr cInternalPGDatabase::execParams(const QString& sql, const QStringList& params)
{
  if (!mConn) {
    setClientError(QStringLiteral("no connection to the server"), true);
    return nullptr;
  }
  std::vector<QByteArray> bytes;
  bytes.reserve(params.size());
  std::vector<const char*> values;
  for (const QString& p : params) {
    bytes.push_back(StringExtensions::getAsSQLParameterText(p).toUtf8());
    values.push_back(p.isNull() ? nullptr : bytes.back().constData());
  }
  return finish(PQexecParams(mConn.get(), sql.toUtf8().constData(), int(values.size()), nullptr, values.data(), nullptr,
                             nullptr, 0));
}

bool cInternalPGDatabase::prepare(const QByteArray& name, const QString& sql)
{
  if (!mConn) {
    setClientError(QStringLiteral("no connection to the server"), true);
    return false;
  }
  return finish(PQprepare(mConn.get(), name.constData(), sql.toUtf8().constData(), 0, nullptr)) != nullptr;
}

PgResultPtr cInternalPGDatabase::execPrepared(const QByteArray& name, const std::vector<const char*>& values)
{
  if (!mConn) {
    setClientError(QStringLiteral("no connection to the server"), true);
    return nullptr;
  }
  return finish(PQexecPrepared(mConn.get(), name.constData(), int(values.size()), values.data(), nullptr, nullptr, 0));
}

namespace {
// Rows of later batches. libpq's single-row mode would copy the column descriptions into a new
// result for every row, which cost the readers of wide rows more than the rows themselves.
constexpr int kStreamBatchRows = 1000;
}  // namespace

bool cInternalPGDatabase::sendStreamed(const QString& sql)
{
  if (!mConn) {
    setClientError(QStringLiteral("no connection to the server"), true);
    return false;
  }
  mStreamOwnsTransaction = PQtransactionStatus(mConn.get()) == PQTRANS_IDLE;
  // A cursor is planned for its first rows; this one is read to its end.
  if (mStreamOwnsTransaction && !finish(PQexec(mConn.get(), "BEGIN; SET LOCAL cursor_tuple_fraction = 1")))
    return false;
  // Bound as one statement: the text cannot append others to the cursor.
  const QByteArray declare = "DECLARE relavo_stream NO SCROLL CURSOR FOR " + sql.toUtf8();
  if (!finish(PQexecParams(mConn.get(), declare.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0)) ||
      !sendFetch(1)) {
    // A failed statement has ended a transaction of the caller's already.
    if (mStreamOwnsTransaction)
      endStreamed(false);
    mStreamAsked = 0;
    return false;
  }
  clearError();
  return true;
}

bool cInternalPGDatabase::sendFetch(int rows)
{
  const QByteArray fetch = "FETCH " + QByteArray::number(rows) + " FROM relavo_stream";
  if (!PQsendQuery(mConn.get(), fetch.constData())) {
    setClientError(QString::fromUtf8(PQerrorMessage(mConn.get())).trimmed(), PQstatus(mConn.get()) != CONNECTION_OK);
    return false;
  }
  mStreamAsked = rows;
  return true;
}

bool cInternalPGDatabase::endStreamed(bool commit)
{
  mStreamAsked = 0;
  if (!mStreamOwnsTransaction)
    return commit ? static_cast<bool>(finish(PQexec(mConn.get(), "CLOSE relavo_stream")))
                  : execKeepingState(QStringLiteral("CLOSE relavo_stream"));
  mStreamOwnsTransaction = false;
  return commit ? static_cast<bool>(finish(PQexec(mConn.get(), "COMMIT")))
                : execKeepingState(QStringLiteral("ROLLBACK"));
}

PgResultPtr cInternalPGDatabase::nextStreamed(bool& end)
{
  end = mStreamAsked == 0;
  if (end) {
    clearError();
    return nullptr;
  }
  PGresult* raw = PQgetResult(mConn.get());
  // One statement gives one result; the call after it reads the end of the statement.
  while (PGresult* rest = raw ? PQgetResult(mConn.get()) : nullptr)
    PQclear(rest);
  const int asked = mStreamAsked;
  mStreamAsked = 0;
  PgResultPtr batch = finish(raw);
  if (!batch) {
    endStreamed(false);
    return nullptr;
  }
  const bool last = PQntuples(batch.get()) < asked;
  if (last ? !endStreamed(true) : !sendFetch(kStreamBatchRows)) {
    endStreamed(false);
    return nullptr;
  }
  return batch;
}

void cInternalPGDatabase::abandonStreamed()
{
  if (!mConn || (mStreamAsked == 0 && !mStreamOwnsTransaction))
    return;
  // The batch on the way is stopped where the stream has a transaction of its own; in the
  // caller's, a cancel would end the caller's transaction too, so the batch is read away.
  if (mStreamAsked > 0 && mStreamOwnsTransaction)
    if (PGcancel* cancel = PQgetCancel(mConn.get())) {
      char error[256];
      PQcancel(cancel, error, sizeof error);
      PQfreeCancel(cancel);
    }
  while (PGresult* rest = PQgetResult(mConn.get()))
    PQclear(rest);
  endStreamed(false);
}

PgResultPtr cInternalPGDatabase::finish(PGresult* raw)
{
  PgResultPtr result(raw);
  const bool connectionBad = PQstatus(mConn.get()) != CONNECTION_OK;
  if (!result) {
    setClientError(QString::fromUtf8(PQerrorMessage(mConn.get())).trimmed(), connectionBad);
    return nullptr;
  }
  switch (PQresultStatus(result.get())) {
  case PGRES_COMMAND_OK:
  case PGRES_TUPLES_OK:
  case PGRES_EMPTY_QUERY:
  case PGRES_SINGLE_TUPLE:
    clearError();
    return result;
  default:
    break;
  }
  mError = true;
  const ServerError error = ServerError::of(result.get());
  mSQLState = error.sqlState;
  mUserFriendlyErrorMessage = error.text;
  mErrorRaisedBySchema = error.raisedBySchema;
  mErrorMessage = QString::fromUtf8(PQresultErrorMessage(result.get()));
  if (mErrorMessage.isEmpty())
    mErrorMessage = QString::fromUtf8(PQerrorMessage(mConn.get()));
  if (mUserFriendlyErrorMessage.isEmpty())
    mUserFriendlyErrorMessage = mErrorMessage.trimmed();
  mErrorContext = QString::fromUtf8(PQresultErrorField(result.get(), PG_DIAG_CONTEXT));
  mErrorMessageWithoutContext = mErrorMessage;
  if (!mErrorContext.isEmpty()) {
    char* plain = PQresultVerboseErrorMessage(result.get(), PQERRORS_DEFAULT, PQSHOW_CONTEXT_NEVER);
    if (plain) {
      mErrorMessageWithoutContext = QString::fromUtf8(plain);
      PQfreemem(plain);
    }
  }
  mConnectionLost = connectionBad || endsSession(mSQLState);
  mErrorCode = !mSQLState.isEmpty() ? errorCodeFor(mSQLState) : (mConnectionLost ? 3 : 1);
  return nullptr;
}

std::vector<cInternalPGDatabase::Notification> cInternalPGDatabase::fetchNotifications()
{
  if (!mConn)
    return {};
  // What is waiting is read in one go, also when more came than one read takes (a flood becomes
  // a few batches, not thousands), but in a bounded number of rounds. A failed read still leaves
  // what libpq had read before.
  constexpr int kMaxReadRounds = 64;
  for (int round = 0; round < kMaxReadRounds && PQconsumeInput(mConn.get()); ++round) {
    pollfd waiting{PQsocket(mConn.get()), POLLIN, 0};
    if (poll(&waiting, 1, 0) <= 0 || !(waiting.revents & POLLIN))
      break;
  }
  return takeNotifications();
}

std::vector<cInternalPGDatabase::Notification> cInternalPGDatabase::takeNotifications()
{
  std::vector<Notification> notes;
  if (!mConn)
    return notes;
  while (PGnotify* n = PQnotifies(mConn.get())) {
    notes.push_back({QString::fromUtf8(n->relname), n->be_pid, QString::fromUtf8(n->extra)});
    PQfreemem(n);
  }
  return notes;
}

PGTransactionStatusType cInternalPGDatabase::transactionStatus() const
{
  return mConn ? PQtransactionStatus(mConn.get()) : PQTRANS_UNKNOWN;
}

QString cInternalPGDatabase::getVersion()
{
  const PgResultPtr result = exec(QStringLiteral("Select version()"));
  if (!result || PQntuples(result.get()) < 1)
    return {};
  const QStringList words = QString::fromUtf8(PQgetvalue(result.get(), 0, 0)).split(' ');
  return words.size() > 1 ? words.at(1) : QString();
}
