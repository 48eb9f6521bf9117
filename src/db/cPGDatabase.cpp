#include "db/cPGDatabase.h"

#include "db/DB.h"
#include "db/DatabaseConnectionNotAvailableException.h"
#include "db/DatabaseException.h"
#include "db/DatabaseOutcomeUnknownException.h"
#include "db/DatabaseSettings.h"
#include "db/ListSQL.h"
#include "db/cDBThread.h"
#include "db/cDisplayRecordSetTimer.h"
#include "db/cID.h"
#include "db/cPostgreSQLPreparedStatement.h"
#include "db/cRecordSet.h"
#include "db/cSQLScript.h"
#include "foundation/DatabaseSsl.h"
#include "foundation/ExceptionHelpers.h"
#include "foundation/StringExtensions.h"
#include "foundation/UIStuff.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::mutex gHooksMutex;
cPGDatabase::OtherLoginHandler gOtherLoginHandler;
cPGDatabase::NotificationReceiver gNotificationReceiver;

std::mutex gVersionMutex;
QString gServerVersion;

// The server processes of this program's open connections: a commit sent by any of them is this
// client's own, whichever of its connections hears it. Never destroyed: connections held in
// statics end after the other statics are gone.
struct OwnBackends
{
  std::mutex mutex;
  QHash<const cPGDatabase*, int> ids;
};
OwnBackends& ownBackends()
{
  static OwnBackends* const backends = new OwnBackends;
  return *backends;
}

// The safety net behind the socket watch: a notification that slipped past it waits at most this.
constexpr int kPollMilliseconds = 1000;
// A socket watch that finds the connection busy with another thread's statement pauses this
// long instead of firing again at once while that thread reads the socket.
constexpr int kBusyPauseMilliseconds = 20;

const QString kDisconnectChannel = QStringLiteral("disconnectchannel");

QString supersededMessage()
{
  return QStringLiteral(
    "Ein anderes Programm hat sich mit diesem Benutzerzugang angemeldet; diese Verbindung wird "
    "nicht wieder aufgebaut.");
}

// "0.1.0" gives the short version "0.1" and the bug-fix number "0".
QString shortVersion()
{
  const QStringList parts = QStringLiteral(RELAVO_VERSION).split('.');
  return parts.mid(0, 2).join('.');
}

QString bugVersion()
{
  const QStringList parts = QStringLiteral(RELAVO_VERSION).split('.');
  return parts.size() > 2 ? QString::number(parts.at(2).toInt()) : QStringLiteral("0");
}

QString quoteIdentifier(const QString& name)
{
  QString s = StringExtensions::ReplaceUnpairedSurrogates(name);
  s.remove(QChar(0));
  s.replace('"', QLatin1String("\"\""));
  return '"' + s + '"';
}

bool onMainThread()
{
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

QString firstValue(const PgResultPtr& result, int column = 0)
{
  if (!result || PQntuples(result.get()) < 1 || PQnfields(result.get()) <= column ||
      PQgetisnull(result.get(), 0, column))
    return {};
  return QString::fromUtf8(PQgetvalue(result.get(), 0, column));
}

// The message of a failed trial without the context lines that the trial itself adds: the
// function's line (the outermost, last) and the server's quote of the checked text before it.
// Found by position and by the text, never by the words, which follow the server's language.
QString withoutTrialContext(const QString& plain, const QString& context, const QString& sql)
{
  if (context.isEmpty())
    return plain;
  const qsizetype lastBreak = context.lastIndexOf(QLatin1Char('\n'));
  QString rest = lastBreak < 0 ? QString() : context.left(lastBreak);
  const QString quoted = sql + QLatin1Char('"');
  if (rest.endsWith(quoted)) {
    const qsizetype start = rest.lastIndexOf(QLatin1Char('\n'), rest.size() - quoted.size() - 1);
    rest = start < 0 ? QString() : rest.left(start);
  }
  return rest.isEmpty() ? plain : plain + QStringLiteral("CONTEXT:  ") + rest + QLatin1Char('\n');
}

// The watch of one connection's socket and its poll timer, on the main thread. It watches a
// duplicate of the socket: libpq closes its own when it finds the connection lost, in whatever
// thread, and a watch on a closed socket would misfire; the duplicate lives as long as the watch.
class PollHost : public QObject
{
public:
  explicit PollHost(int socket) : mSocket(socket >= 0 ? fcntl(socket, F_DUPFD_CLOEXEC, 0) : -1) {}
  ~PollHost() override
  {
    delete mWatch;
    if (mSocket >= 0)
      ::close(mSocket);
  }
  PollHost(const PollHost&) = delete;
  PollHost& operator=(const PollHost&) = delete;

  QSocketNotifier* watch()
  {
    if (!mWatch && mSocket >= 0)
      mWatch = new QSocketNotifier(qintptr(mSocket), QSocketNotifier::Read, this);
    return mWatch;
  }

private:
  int mSocket = -1;
  QSocketNotifier* mWatch = nullptr;
};

}  // namespace

cPGDatabase::cPGDatabase(std::unique_ptr<cInternalPGDatabase> connection, bool receivesNotifications)
  : mConnection(std::move(connection)), mReceivesNotifications(receivesNotifications)
{
  // The host is looked at once, here: a server whose root certificate the installation names is
  // verified against it; any other is reached with SSL and channel binding, unless the
  // installation allows its server without SSL (the demonstration server never).
  mConnection->SSLRootCertificate = DatabaseSettings::RootCertificateFor(mConnection->Host);
  mConnection->SSLMode =
    DatabaseSsl::modeFor(mConnection->SSLRootCertificate, !DatabaseSettings::isDemoServerHost(mConnection->Host) &&
                                                            DatabaseSettings::AllowsDatabaseWithoutSsl());
}

cPGDatabase::~cPGDatabase()
{
  retireNotificationPoll();
  OwnBackends& own = ownBackends();
  std::lock_guard lock(own.mutex);
  own.ids.remove(this);
}

// Parameters ----------------------------------------------------------------------------------

QString cPGDatabase::Host() const { return parameter(&cInternalPGDatabase::Host); }
void cPGDatabase::setHost(const QString& host) { setParameter(&cInternalPGDatabase::Host, host); }
QString cPGDatabase::UserName() const { return parameter(&cInternalPGDatabase::UserName); }
void cPGDatabase::setUsername(const QString& name) { setParameter(&cInternalPGDatabase::UserName, name); }
void cPGDatabase::setPassword(const QString& password) { setParameter(&cInternalPGDatabase::Password, password); }
QString cPGDatabase::DatabaseName() const { return parameter(&cInternalPGDatabase::DatabaseName); }
void cPGDatabase::setDatabaseName(const QString& name) { setParameter(&cInternalPGDatabase::DatabaseName, name); }
int cPGDatabase::Port() const { return parameter(&cInternalPGDatabase::Port); }
void cPGDatabase::setPort(int port) { setParameter(&cInternalPGDatabase::Port, port); }
int cPGDatabase::SSLMode() const { return parameter(&cInternalPGDatabase::SSLMode); }
void cPGDatabase::setSSLMode(int mode) { setParameter(&cInternalPGDatabase::SSLMode, mode); }
QString cPGDatabase::ClientId() const { return parameter(&cInternalPGDatabase::ClientId); }
void cPGDatabase::setClientId(const QString& id) { setParameter(&cInternalPGDatabase::ClientId, id); }

std::vector<std::pair<QByteArray, QByteArray>> cPGDatabase::connectionParameters() const
{
  std::lock_guard lock(mStatementLock);
  return mConnection->connectionParameters();
}

// Error state ---------------------------------------------------------------------------------

bool cPGDatabase::error() const
{
  std::lock_guard lock(mStatementLock);
  return mConnection->Error();
}

int cPGDatabase::errorCode() const
{
  std::lock_guard lock(mStatementLock);
  return mConnection->ErrorCode();
}

QString cPGDatabase::errorMessage() const
{
  std::lock_guard lock(mStatementLock);
  return mConnection->ErrorMessage();
}

QString cPGDatabase::errorSQLState() const
{
  std::lock_guard lock(mStatementLock);
  return mConnection->SQLState();
}

QString cPGDatabase::UserFriendlyErrorMessage() const
{
  std::lock_guard lock(mStatementLock);
  return mConnection->UserFriendlyErrorMessage();
}

void cPGDatabase::raiseNotAvailable(const QString& message, const QString& sqlState, ConnectFailure why)
{
  throw DatabaseConnectionNotAvailableException(weak_from_this().lock(), message, Host(), sqlState, why);
}

void cPGDatabase::raise(const Failure& failure)
{
  if (failure.lost)
    raiseNotAvailable(failure.message);
  DatabaseException::Raise(failure.message, failure.sqlState, failure.raisedBySchema);
}

// Life cycle ----------------------------------------------------------------------------------

void cPGDatabase::connect()
{
  if (mSuperseded)
    raiseNotAvailable(supersededMessage());
  // The old socket is about to close; its watch must not outlive it.
  retireNotificationPoll();
  bool ok = false;
  bool tooMany = false;
  int generation = 0;
  QString message;
  QString sqlState;
  ConnectFailure why = ConnectFailure::Other;
  {
    std::lock_guard lock(mStatementLock);
    ok = mConnection->Connect();
    if (ok)
      generation = ++mConnectionGeneration;
    tooMany = mConnection->TooManyConnections();
    message = mConnection->ErrorMessage();
    sqlState = mConnection->SQLState();
    why = mConnection->WhyNotConnected();
  }
  if (!ok) {
    if (tooMany && !mTriedToReconnect) {
      Reconnect();
      return;
    }
    raiseNotAvailable(message, sqlState, why);
  }
  setUp();
  if (!mReceivesNotifications)
    return;
  listenOnKeptChannels();
  startNotificationPoll();
  // Whatever was sent while the connection was down has been missed.
  if (generation > 1)
    announceReload();
}

// Without the server's JIT compilation: the program's statements are interactive reads whose
// compilation costs more than it saves (bench/ListTreeBench: 10-30 % slower with it on the tree
// of lists, which has passed the server's cost threshold from a few thousand lists on).
void cPGDatabase::setUp()
{
  const QString text =
    QStringLiteral("SET application_name TO 'Relavo ") + shortVersion() + '/' + bugVersion() +
    QStringLiteral("';set lc_numeric to 'de_DE.UTF-8';set jit to off;select pg_backend_pid(), f_session_register(") +
    StringExtensions::getAsSQLFriendlyString(ClientId()) + QStringLiteral("::uuid)");
  Attempt a = attempt(text, nullptr);
  const bool registered = firstValue(a.result, 1) == QLatin1String("t");
  if (!a.result || !registered) {
    // A connection without its settings is of no use; closing it keeps failed connects from
    // piling up open server sessions.
    {
      std::lock_guard lock(mStatementLock);
      mConnection->Close();
    }
    if (!a.result)
      raise(a.failure);
    becomeSuperseded();
    raiseNotAvailable(supersededMessage());
  }
  if (PQntuples(a.result.get()) == 1)
    setBackendID(QByteArray(PQgetvalue(a.result.get(), 0, 0)).toInt());
}

void cPGDatabase::becomeSuperseded()
{
  if (mSuperseded.exchange(true))
    return;
  // Found while connecting, deep inside some statement of some thread: the handler, which tells
  // the user and quits, runs on the main thread once that statement has failed.
  QCoreApplication* app = QCoreApplication::instance();
  const std::weak_ptr<cPGDatabase> weak = weak_from_this();
  if (!app)
    return;
  QMetaObject::invokeMethod(
    app,
    [weak] {
      OtherLoginHandler handler;
      {
        std::lock_guard lock(gHooksMutex);
        handler = gOtherLoginHandler;
      }
      if (const std::shared_ptr<cPGDatabase> db = weak.lock(); db && handler)
        handler(*db);
    },
    Qt::QueuedConnection);
}

void cPGDatabase::Reconnect()
{
  if (mSuperseded)
    raiseNotAvailable(supersededMessage());
  // One attempt at a time: a reconnect asked for again from inside it (a full server) gives up.
  // Once it is over, failed or not, the next use of the connection tries anew.
  if (mTriedToReconnect.exchange(true))
    raiseNotAvailable(errorMessage());
  const struct Done
  {
    std::atomic<bool>& tried;
    ~Done() { tried = false; }
  } done{mTriedToReconnect};
  const int previous = BackendID();
  try {
    connect();
  } catch (const DatabaseConnectionNotAvailableException&) {
    // The guard is against reconnecting from inside this attempt; a later statement, after the
    // server is back, tries again.
    mTriedToReconnect = false;
    throw;
  }
  if (previous != 0 && previous != BackendID())
    endOwnPreviousSession(previous);
}

void cPGDatabase::endOwnPreviousSession(int pid)
{
  // Only this client's own earlier session, and the server waits until it has gone, so that a
  // transaction it left open is over. Another client of the login is never touched here: the
  // rule of one client per login is the login's business, not the reconnect's.
  const QStringList params{QString::number(pid)};
  const Attempt a = attempt(QStringLiteral("select f_session_end_own($1)"), &params);
  if (!a.result)
    qWarning("ending the previous session after a reconnect failed: %s", qPrintable(a.failure.message));
}

bool cPGDatabase::disconnect()
{
  setBackendID(0);
  retireNotificationPoll();
  std::lock_guard lock(mStatementLock);
  mConnection->Close();
  return false;
}

void cPGDatabase::Close()
{
  retireNotificationPoll();
  std::lock_guard lock(mStatementLock);
  mConnection->Close();
}

bool cPGDatabase::IsConnected() const { return BackendID() != 0; }

int cPGDatabase::BackendID() const { return mConnection->mBackendId; }

void cPGDatabase::setBackendID(int id)
{
  mConnection->mBackendId = id;
  OwnBackends& own = ownBackends();
  std::lock_guard lock(own.mutex);
  if (id == 0)
    own.ids.remove(this);
  else
    own.ids.insert(this, id);
}

bool cPGDatabase::IsOwnBackend(int id)
{
  if (id == 0)
    return false;
  OwnBackends& own = ownBackends();
  std::lock_guard lock(own.mutex);
  for (auto it = own.ids.cbegin(); it != own.ids.cend(); ++it)
    if (it.value() == id)
      return true;
  return false;
}

// Statements ----------------------------------------------------------------------------------

cPGDatabase::Failure cPGDatabase::failureLocked() const
{
  return {mConnection->UserFriendlyErrorMessage(), mConnection->SQLState(), mConnection->ConnectionLost(),
          mConnection->ErrorRaisedBySchema()};
}

cPGDatabase::Attempt cPGDatabase::attemptLocked(const QString& sql, const QStringList* params)
{
  Attempt a;
  a.generation = mConnectionGeneration;
  a.result = params ? mConnection->execParams(sql, *params) : mConnection->exec(sql);
  if (!a.result)
    a.failure = failureLocked();
  drainNotificationsLocked();
  return a;
}

void cPGDatabase::rollbackKeepingStateLocked()
{
  // error() and errorMessage() keep telling the failure the caller sees.
  mConnection->execKeepingState(QStringLiteral("ROLLBACK"));
  drainNotificationsLocked();
}

void cPGDatabase::noticeLossLocked()
{
  // libpq closes the socket of a lost connection itself; its watch must go with it.
  if (!mConnection->IsOpen())
    retireNotificationPoll();
}

cPGDatabase::Attempt cPGDatabase::attempt(const QString& sql, const QStringList* params)
{
  std::lock_guard lock(mStatementLock);
  return attemptLocked(sql, params);
}

void cPGDatabase::reconnectIfKnownLost()
{
  int generation = 0;
  bool open = false;
  {
    std::lock_guard lock(mStatementLock);
    open = mConnection->IsOpen();
    generation = mConnectionGeneration;
  }
  // Nothing has been sent yet, so nothing can run twice.
  if (!open)
    reconnectAfter(generation);
}

void cPGDatabase::reconnectAfter(int generation)
{
  std::lock_guard reconnectLock(mReconnectLock);
  {
    std::lock_guard lock(mStatementLock);
    if (generation != mConnectionGeneration)
      return;
  }
  Reconnect();
}

PgResultPtr cPGDatabase::runSelect(const QString& query, const QStringList* params)
{
  // A stored query, written by one user and run by another, may take only so long; in the same
  // text, the setting holds for this one statement (the server makes the transaction read only).
  const QString sql =
    !params && query.contains(QLatin1String(ListSQL::kStoredQueryFunction) + QLatin1Char('('), Qt::CaseInsensitive)
      ? QStringLiteral("SET LOCAL statement_timeout = %1;").arg(ListSQL::kStoredQueryTimeoutMs) + query
      : query;
  reconnectIfKnownLost();
  Attempt a = attempt(sql, params);
  if (a.result)
    return std::move(a.result);
  if (!a.failure.lost)
    raise(a.failure);
  // Outside the statement lock: the reconnect runs statements of its own.
  reconnectAfter(a.generation);
  a = attempt(sql, params);
  if (a.result)
    return std::move(a.result);
  raise(a.failure);
}

PgResultPtr cPGDatabase::sqlSelect(const QString& sql) { return runSelect(sql, nullptr); }

PgResultPtr cPGDatabase::sqlSelect(const QString& sql, const QStringList& params) { return runSelect(sql, &params); }

PgResultPtr cPGDatabase::sqlSelectReadOnly(const QString& sql, const QStringList& params, int timeoutMs)
{
  const QString begin = QStringLiteral("BEGIN READ ONLY;SET LOCAL statement_timeout = %1").arg(timeoutMs);
  for (int round = 0;; ++round) {
    reconnectIfKnownLost();
    std::unique_lock lock(mStatementLock);
    Attempt a = attemptLocked(begin, nullptr);
    if (a.result)
      a = attemptLocked(sql, &params);
    if (a.result) {
      // The rows are read; a failing end of a transaction that wrote nothing changes none of them.
      if (!attemptLocked(QStringLiteral("COMMIT"), nullptr).result)
        rollbackKeepingStateLocked();
      return std::move(a.result);
    }
    if (!a.failure.lost)
      rollbackKeepingStateLocked();
    lock.unlock();
    if (!a.failure.lost || round > 0)
      raise(a.failure);
    reconnectAfter(a.generation);
  }
}

bool cPGDatabase::runTransaction(const QString& sql)
{
  for (int round = 0;; ++round) {
    reconnectIfKnownLost();
    std::unique_lock lock(mStatementLock);
    const Attempt begun = attemptLocked(QStringLiteral("BEGIN;SELECT txid_current()"), nullptr);
    if (!begun.result) {
      if (!begun.failure.lost)
        rollbackKeepingStateLocked();
      lock.unlock();
      // Nothing of the text has been sent: a new connection may take it.
      if (begun.failure.lost && round == 0) {
        reconnectAfter(begun.generation);
        continue;
      }
      raise(begun.failure);
    }
    const qint64 transactionId = firstValue(begun.result).toLongLong();
    // The line break ends a line comment at the end of the text, which would swallow the COMMIT.
    const Attempt done = attemptLocked(sql + QStringLiteral("\n;COMMIT"), nullptr);
    if (done.result)
      return true;
    if (!done.failure.lost) {
      rollbackKeepingStateLocked();
      lock.unlock();
      raise(done.failure);
    }
    lock.unlock();
    switch (outcomeAfterLoss(transactionId, done.generation)) {
    case TransactionOutcome::Committed:
      return true;
    case TransactionOutcome::Aborted:
      // Nothing was written; the caller keeps its work and may send it again.
      raiseNotAvailable(done.failure.message);
    case TransactionOutcome::Unknown:
      break;
    }
    throw DatabaseOutcomeUnknownException(done.failure.message, transactionId);
  }
}

cPGDatabase::TransactionOutcome cPGDatabase::outcomeAfterLoss(qint64 transactionId, int generation)
{
  // The reconnect ends the previous session and waits for it, so a transaction it still held
  // open is over before the server is asked.
  try {
    reconnectAfter(generation);
    return transactionOutcome(transactionId);
  } catch (const DatabaseConnectionNotAvailableException&) {
    return TransactionOutcome::Unknown;
  }
}

cPGDatabase::TransactionOutcome cPGDatabase::transactionOutcome(qint64 transactionId)
{
  const QString status =
    firstValue(sqlSelect(QStringLiteral("select txid_status($1)"), QStringList{QString::number(transactionId)}));
  if (status == QLatin1String("committed"))
    return TransactionOutcome::Committed;
  if (status == QLatin1String("aborted"))
    return TransactionOutcome::Aborted;
  return TransactionOutcome::Unknown;
}

bool cPGDatabase::runPlain(const QString& sql, const QStringList* params)
{
  reconnectIfKnownLost();
  const Attempt a = attempt(sql, params);
  if (a.result)
    return true;
  // Sent, and the answer lost: it may have taken effect, so it is never sent again.
  if (a.failure.lost)
    throw DatabaseOutcomeUnknownException(a.failure.message, 0);
  raise(a.failure);
}

bool cPGDatabase::sqlExecute(const QString& sql, bool /*flag*/, bool inThread)
{
  if (sql.isEmpty())
    return true;
  if (inThread) {
    // Runs after this returns; a failure is reported on the main thread.
    sqlExecuteInThread(sql);
    return true;
  }
  return runTransaction(sql);
}

bool cPGDatabase::sqlExecute(const QString& sql, const QStringList& params) { return runPlain(sql, &params); }

bool cPGDatabase::sqlExecute(cSQLScript& script, bool inThread)
{
  if (script.IsEmpty())
    return true;
  // One text, one transaction: all or nothing.
  return sqlExecute(script.getCommandString(), true, inThread);
}

std::optional<cPGDatabase::StatementError> cPGDatabase::trialRun(const QString& sql)
{
  if (sql.trimmed().isEmpty())
    return std::nullopt;
  reconnectIfKnownLost();
  std::optional<StatementError> failure;
  std::optional<Failure> broken;
  {
    std::lock_guard lock(mStatementLock);
    const Attempt started = attemptLocked(QStringLiteral("Start Transaction"), nullptr);
    if (!started.result) {
      broken = started.failure;
    } else {
      const QStringList params{sql};
      const Attempt trial = attemptLocked(QStringLiteral("select f_sql_check($1)"), &params);
      if (!trial.result && trial.failure.lost) {
        broken = trial.failure;
      } else {
        if (!trial.result)
          failure =
            StatementError{mConnection->ErrorCode(),
                           withoutTrialContext(mConnection->ErrorMessageWithoutContext(), mConnection->ErrorContext(),
                                               StringExtensions::getAsSQLParameterText(sql)),
                           trial.failure.sqlState};
        else if (mConnection->transactionStatus() != PQTRANS_INTRANS)
          failure = StatementError{1, QStringLiteral("Ein geprüfter Befehl darf die Transaktion nicht beenden."), {}};
        attemptLocked(QStringLiteral("rollback"), nullptr);
      }
    }
  }
  if (broken)
    raise(*broken);
  return failure;
}

std::shared_ptr<cPostgreSQLPreparedStatement> cPGDatabase::Prepare(const QString& sql)
{
  std::lock_guard lock(mPreparedLock);
  auto& statement = mPreparedStatements[sql];
  if (!statement)
    statement = std::make_shared<cPostgreSQLPreparedStatement>(
      *this, sql, QStringLiteral("rv_ps_%1").arg(mPreparedStatements.size()));
  return statement;
}

std::shared_ptr<cRecordSet> cPGDatabase::PrepareBindAndSelect(const QString& sql, const QVariantList& values)
{
  const auto statement = Prepare(sql);
  statement->Bind(values);
  return statement->SQLSelect();
}

namespace {

QByteArray parameterText(const QVariant& value)
{
  switch (value.typeId()) {
  case QMetaType::Bool:
    return value.toBool() ? "t" : "f";
  case QMetaType::QDate:
    return value.toDate().toString(Qt::ISODate).toUtf8();
  case QMetaType::QDateTime:
    return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
  case QMetaType::Double:
  case QMetaType::Float:
    return QByteArray::number(value.toDouble(), 'g', 17);
  default:
    return StringExtensions::getAsSQLParameterText(value.toString()).toUtf8();
  }
}

}  // namespace

PgResultPtr cPGDatabase::runPrepared(cPostgreSQLPreparedStatement& statement)
{
  std::vector<QByteArray> texts;
  std::vector<const char*> values;
  texts.reserve(statement.mValues.size());
  for (const QVariant& v : statement.mValues) {
    const bool null = v.isNull() || !v.isValid();
    texts.push_back(null ? QByteArray() : parameterText(v));
    values.push_back(null ? nullptr : texts.back().constData());
  }
  // Prepared statements answer failures through the error state, never by raising.
  try {
    reconnectIfKnownLost();
  } catch (const DatabaseConnectionNotAvailableException&) {
  }
  std::lock_guard lock(mStatementLock);
  const QByteArray name = statement.mName.toUtf8();
  if (statement.mPreparedOn != mConnectionGeneration) {
    if (!mConnection->prepare(name, statement.mSQL))
      return nullptr;
    statement.mPreparedOn = mConnectionGeneration;
  }
  PgResultPtr result = mConnection->execPrepared(name, values);
  drainNotificationsLocked();
  return result;
}

bool cPGDatabase::Commit()
{
  runPlain(QStringLiteral("commit"), nullptr);
  return true;
}

void cPGDatabase::Rollback() { runPlain(QStringLiteral("rollback"), nullptr); }

QString cPGDatabase::getConnectionKey() const
{
  const QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() == app->thread())
    return QStringLiteral("0");
  return QString::number(quintptr(QThread::currentThreadId()));
}

// Small services ------------------------------------------------------------------------------

int cPGDatabase::StructureVersion()
{
  const PgResultPtr result =
    DB::getUserConnection(true, true)->sqlSelect(QStringLiteral("Select structure_version from System where id=1"));
  if (!result || PQntuples(result.get()) < 1)
    return 0;
  return QByteArray(PQgetvalue(result.get(), 0, 0)).toInt();
}

void cPGDatabase::setStructureVersion(int version)
{
  sqlExecute(QStringLiteral("Update system set structure_version =") + QString::number(version) +
             QStringLiteral(" where id=1"));
}

bool cPGDatabase::Log(const QString& text)
{
  // An empty text goes to the server as NULL. The server takes so much of a login's log and no
  // more (an entry's length, the entries of a day): a line it refuses goes to the local log with
  // the reason, and the caller's work goes on.
  try {
    return DB::getUserConnection(true, true)
      ->sqlExecute(QStringLiteral("Select f_log($1)"), QStringList{text.isEmpty() ? QString() : text});
  } catch (const DatabaseException& e) {
    if (e.sqlState() != QLatin1String("22001") && e.sqlState() != QLatin1String("53400"))
      throw;
    ExceptionHelpers::LogError(QStringLiteral("Serverprotokoll: ") + ExceptionHelpers::Message(e) + QLatin1Char('\n') +
                               text.left(1000));
    return false;
  }
}

PgResultPtr cPGDatabase::getFieldSchema(const QString& tableName)
{
  return DB::getUserConnection(true, true)
    ->sqlSelect(QStringLiteral("select a.attname,a.atttypid,a.attnotnull,a.attlen,a.atttypmod from pg_type c,"
                               "pg_attribute a where c.typname=$1 and a.attnum > 0 and a.attrelid=c.typrelid "
                               "and a.attisdropped='f' order by a.attnum"),
                QStringList{tableName.toLower()});
}

QString cPGDatabase::getVersion()
{
  std::lock_guard versionLock(gVersionMutex);
  if (gServerVersion.isEmpty()) {
    std::lock_guard lock(mStatementLock);
    gServerVersion = mConnection->getVersion();
  }
  return gServerVersion;
}

// The query thread ------------------------------------------------------------------------------

std::shared_ptr<cPGDatabase> cPGDatabase::QueryConnection()
{
  std::lock_guard lock(mQueryConnectionMutex);
  if (!mQueryConnection)
    mQueryConnection = SessionOfItsOwn();
  return mQueryConnection;
}

const cDBThread* cPGDatabase::QueryThread() const
{
  std::lock_guard lock(mQueryConnectionMutex);
  return myThread.get();
}

cDBThread& cPGDatabase::QueryWorker()
{
  std::shared_ptr<cPGDatabase> connection = QueryConnection();
  std::lock_guard lock(mQueryConnectionMutex);
  if (!myThread) {
    myThread = std::make_unique<cDBThread>(std::move(connection));
    myThread->start();
  }
  return *myThread;
}

void cPGDatabase::sqlSelectInThread(const QString& sql, cDisplayRecordSetTimer* timer, Completion done)
{
  cDBThread& worker = QueryWorker();
  // Queries of one connection never overlap and none is dropped: the caller waits until the
  // earlier ones have run.
  worker.WaitUntilIdle();
  cDBThread::Request request;
  request.sql = sql;
  // Without a timer nobody takes rows: the statement runs as one that has none.
  request.wantsRows = timer != nullptr;
  request.delivered = [timer = QPointer<cDisplayRecordSetTimer>(timer), done = std::move(done)](
                        std::shared_ptr<cRecordSet> rows, std::exception_ptr failure) {
    // The timer may be gone by now: then the rows are dropped.
    if (!failure && timer)
      timer->HandOver(std::move(rows));
    if (done)
      done(failure);
    else if (failure)
      ExceptionHelpers::ReportException(failure);
  };
  worker.Submit(std::move(request));
}

void cPGDatabase::sqlExecuteInThread(const QString& sql, Completion done)
{
  sqlSelectInThread(sql, nullptr, std::move(done));
}

// Streamed rows ------------------------------------------------------------------------------

cPGDatabase::RowStream::RowStream(cPGDatabase& database, std::unique_lock<StatementMutex> lock)
  : mDatabase(database), mLock(std::move(lock))
{
  mDatabase.mStatementLock.StreamStarted();
}

cPGDatabase::RowStream::~RowStream()
{
  if (mEnded)
    return;
  mEnded = true;
  mDatabase.mConnection->abandonStreamed();
  release();
}

void cPGDatabase::RowStream::release()
{
  if (!mLock.owns_lock())
    return;
  mDatabase.mStatementLock.StreamEnded();
  mLock.unlock();
}

PgResultPtr cPGDatabase::RowStream::Next()
{
  if (mEnded)
    return nullptr;
  bool end = false;
  PgResultPtr result = mDatabase.mConnection->nextStreamed(end);
  if (!result && !end) {
    const Failure failure = mDatabase.failureLocked();
    mEnded = true;
    mDatabase.noticeLossLocked();
    release();
    mDatabase.raise(failure);
  }
  // The connection is free for others as soon as the rows are through.
  if (!mDatabase.mConnection->isStreaming()) {
    mEnded = true;
    release();
  }
  return result;
}

std::unique_ptr<cPGDatabase::RowStream> cPGDatabase::sqlSelectStreamed(const QString& sql)
{
  reconnectIfKnownLost();
  std::unique_lock lock(mStatementLock);
  if (!mConnection->sendStreamed(sql)) {
    const Failure failure = failureLocked();
    noticeLossLocked();
    lock.unlock();
    raise(failure);
  }
  return std::unique_ptr<RowStream>(new RowStream(*this, std::move(lock)));
}

std::shared_ptr<cPGDatabase> cPGDatabase::SessionOfItsOwn()
{
  std::unique_ptr<cInternalPGDatabase> parameters;
  {
    std::lock_guard statementLock(mStatementLock);
    parameters = mConnection->cloneParameters();
  }
  return std::make_shared<cPGDatabase>(std::move(parameters), false);
}

// Listening -------------------------------------------------------------------------------------

bool cPGDatabase::Listen(const QString& channel)
{
  const QString name = channel.toLower();
  {
    // Kept before it is sent: a channel asked for while the connection is down is listened on
    // when it comes back.
    std::lock_guard lock(mStatementLock);
    if (!mChannels.contains(name))
      mChannels << name;
  }
  try {
    return runPlain(QStringLiteral("LISTEN ") + quoteIdentifier(name), nullptr);
  } catch (const DatabaseException&) {
    return false;
  }
}

void cPGDatabase::Unlisten(const QString& channel)
{
  // The server folds an unquoted channel name to lower case; quoting keeps any name harmless.
  const QString name = channel.toLower();
  {
    std::lock_guard lock(mStatementLock);
    mChannels.removeAll(name);
  }
  try {
    runPlain(QStringLiteral("UNLISTEN ") + quoteIdentifier(name), nullptr);
  } catch (const DatabaseException&) {
  }
}

QStringList cPGDatabase::ListenedChannels() const
{
  std::lock_guard lock(mStatementLock);
  return mChannels;
}

namespace {

void setListening(cPGDatabase& db, const QString& channel, bool on)
{
  if (on)
    db.Listen(channel);
  else
    db.Unlisten(channel);
}

const QStringList& crmChannels()
{
  static const QStringList channels = {"companytypes", "verteiler", "ressorts",    "personen",
                                       "jobs",         "companies", "companyunits"};
  return channels;
}

}  // namespace

void cPGDatabase::ListenToCRMEvents(bool on)
{
  for (const QString& channel : crmChannels())
    setListening(*this, channel, on);
}

void cPGDatabase::ListenToDisconnectChannel() { Listen(kDisconnectChannel); }

void cPGDatabase::ListenToClippingevents(bool on) { setListening(*this, QStringLiteral("clippings"), on); }

void cPGDatabase::ListenToContactEvents(bool on) { setListening(*this, QStringLiteral("contacts"), on); }

void cPGDatabase::ListenToUserChanges(const cID& userId)
{
  const std::shared_ptr<cPGDatabase> user = DB::getUserConnection(true, true);
  if (!user || !user->Listen(QStringLiteral("rvusers_id_") + userId.stringValue()))
    UIStuff::gMessage(QStringLiteral("Listen to userchanges failed."));
}

void cPGDatabase::listenOnKeptChannels()
{
  QString text;
  {
    // Every connect listens on the record-kind channels and the disconnect channel, and again on
    // every channel the connection had before.
    std::lock_guard lock(mStatementLock);
    for (const QString& channel : crmChannels() + QStringList{kDisconnectChannel})
      if (!mChannels.contains(channel))
        mChannels << channel;
    for (const QString& channel : std::as_const(mChannels))
      text += QStringLiteral("LISTEN ") + quoteIdentifier(channel) + QLatin1Char(';');
  }
  // One exchange; no reconnect from inside the connect.
  const Attempt a = attempt(text, nullptr);
  if (!a.result)
    qWarning("listening after connecting failed: %s", qPrintable(a.failure.message));
}

void cPGDatabase::announceReload()
{
  {
    std::lock_guard lock(mStatementLock);
    for (const QString& channel : std::as_const(mChannels))
      if (channel != kDisconnectChannel)
        mPendingNotifications.push_back({channel, 0, QString()});
  }
  scheduleDelivery();
}

// Notifications ---------------------------------------------------------------------------------

void cPGDatabase::drainNotificationsLocked()
{
  if (!mReceivesNotifications)
    return;
  noticeLossLocked();
  std::vector<Notification> notes = mConnection->takeNotifications();
  if (notes.empty())
    return;
  mPendingNotifications.insert(mPendingNotifications.end(), std::make_move_iterator(notes.begin()),
                               std::make_move_iterator(notes.end()));
  scheduleDelivery();
}

void cPGDatabase::scheduleDelivery()
{
  QCoreApplication* app = QCoreApplication::instance();
  const std::weak_ptr<cPGDatabase> weak = weak_from_this();
  if (!app || weak.expired() || mDeliveryScheduled.exchange(true))
    return;
  // Later, on the main thread: never in the middle of the statement that found them.
  QMetaObject::invokeMethod(
    app,
    [weak] {
      if (const std::shared_ptr<cPGDatabase> db = weak.lock()) {
        db->mDeliveryScheduled = false;
        db->CheckForNotifications(false);
      }
    },
    Qt::QueuedConnection);
}

void cPGDatabase::startNotificationPoll()
{
  QCoreApplication* app = QCoreApplication::instance();
  const std::weak_ptr<cPGDatabase> weak = weak_from_this();
  if (!app || weak.expired())
    return;
  const int generation = mPollGeneration;
  auto create = [weak, generation] {
    const std::shared_ptr<cPGDatabase> db = weak.lock();
    if (!db || db->mPollGeneration != generation)
      return;
    int socket = -1;
    {
      std::lock_guard lock(db->mStatementLock);
      if (db->mConnection->handle())
        socket = PQsocket(db->mConnection->handle());
    }
    auto* host = new PollHost(socket);
    auto current = [weak, generation]() -> std::shared_ptr<cPGDatabase> {
      std::shared_ptr<cPGDatabase> db = weak.lock();
      return db && db->mPollGeneration == generation ? db : nullptr;
    };
    auto* timer = new QTimer(host);
    timer->setInterval(kPollMilliseconds);
    QObject::connect(timer, &QTimer::timeout, host, [current] {
      if (const auto db = current())
        db->CheckForNotifications(false);
    });
    // The server's notifications wake the client as they arrive; the timer is the safety net.
    if (QSocketNotifier* watch = host->watch()) {
      QObject::connect(watch, &QSocketNotifier::activated, host, [current, watch] {
        const auto db = current();
        if (!db) {
          watch->setEnabled(false);
          return;
        }
        std::unique_lock lock(db->mStatementLock, std::try_to_lock);
        if (!lock.owns_lock()) {
          watch->setEnabled(false);
          QTimer::singleShot(kBusyPauseMilliseconds, watch, [watch] { watch->setEnabled(true); });
          return;
        }
        lock.unlock();
        db->CheckForNotifications(false);
      });
    }
    {
      std::lock_guard lock(db->mPollMutex);
      if (db->mPollGeneration != generation) {
        delete host;
        return;
      }
      db->mPollHost = host;
    }
    timer->start();
  };
  // The watch and the poll always live on the main thread, also after a reconnect in a worker.
  if (onMainThread())
    create();
  else
    QMetaObject::invokeMethod(app, create, Qt::QueuedConnection);
}

void cPGDatabase::retireNotificationPoll()
{
  QObject* host = nullptr;
  {
    std::lock_guard lock(mPollMutex);
    ++mPollGeneration;
    host = std::exchange(mPollHost, nullptr);
  }
  // Later, never at once: this may run inside the watch's own signal. Until then the watch sees
  // the generation change and does nothing.
  if (host)
    host->deleteLater();
}

void cPGDatabase::CheckForNotifications(bool waitForLock)
{
  std::vector<Notification> notes;
  {
    std::unique_lock lock(mStatementLock, std::defer_lock);
    if (waitForLock)
      lock.lock();
    else if (!lock.try_lock())
      return;
    notes.swap(mPendingNotifications);
    std::vector<Notification> fetched = mConnection->fetchNotifications();
    notes.insert(notes.end(), std::make_move_iterator(fetched.begin()), std::make_move_iterator(fetched.end()));
    noticeLossLocked();
  }
  if (!notes.empty())
    deliver(notes);
}

void cPGDatabase::deliver(const std::vector<Notification>& notes)
{
  NotificationReceiver receiver;
  {
    std::lock_guard lock(gHooksMutex);
    receiver = gNotificationReceiver;
  }
  // Receivers may drop this wrapper from the DB module; keep it alive until all are handled.
  const std::shared_ptr<cPGDatabase> keepAlive = weak_from_this().lock();
  if (receiver) {
    receiver(*this, notes);
    return;
  }
  for (const Notification& n : notes)
    if (n.channel.startsWith(kDisconnectChannel) && HandleDisconnectNotification(n.payload))
      return;
}

bool cPGDatabase::HandleDisconnectNotification(const QString& payload)
{
  const int own = BackendID();
  if (own == 0 || payload != QString::number(own))
    return false;
  // Anybody may send on the channel: it only wakes this client, the server says whether a newer
  // client of the login has really taken over. No reconnect here: a connection that is already
  // gone must not come back.
  const Attempt a = attempt(QStringLiteral("select f_session_superseded()"), nullptr);
  if (firstValue(a.result) != QLatin1String("t"))
    return false;
  mSuperseded = true;
  OtherLoginHandler handler;
  {
    std::lock_guard lock(gHooksMutex);
    handler = gOtherLoginHandler;
  }
  if (handler)
    handler(*this);
  else
    disconnect();
  return true;
}

void cPGDatabase::setOtherLoginHandler(OtherLoginHandler handler)
{
  std::lock_guard lock(gHooksMutex);
  gOtherLoginHandler = std::move(handler);
}

void cPGDatabase::setNotificationReceiver(NotificationReceiver receiver)
{
  std::lock_guard lock(gHooksMutex);
  gNotificationReceiver = std::move(receiver);
}
