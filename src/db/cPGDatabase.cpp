#include "db/cPGDatabase.h"

#include "db/DB.h"
#include "db/DatabaseConnectionNotAvailableException.h"
#include "db/DatabaseSettings.h"
#include "db/cDBThread.h"
#include "db/cID.h"
#include "db/cPostgreSQLPreparedStatement.h"
#include "db/cRecordSet.h"
#include "db/cSQLScript.h"
#include "foundation/UIStuff.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

namespace {

std::mutex gHooksMutex;
cPGDatabase::OtherLoginHandler gOtherLoginHandler;
cPGDatabase::NotificationReceiver gNotificationReceiver;

std::mutex gVersionMutex;
QString gServerVersion;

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
  QString s = name;
  s.replace('"', QLatin1String("\"\""));
  return '"' + s + '"';
}

void defaultReceiver(cPGDatabase& db, const QString& channel, int senderPid, const QString& payload)
{
  if (channel.startsWith(QLatin1String("disconnectchannel")))
    db.HandleDisconnectNotification(senderPid, payload);
}

}  // namespace

cPGDatabase::cPGDatabase(std::unique_ptr<cInternalPGDatabase> connection) : mConnection(std::move(connection))
{
  // The host is looked at once, here: the demonstration server is reached only with SSL.
  mConnection->SSLMode = DatabaseSettings::isDemoServerHost(mConnection->Host) ? 3 : 2;
}

cPGDatabase::~cPGDatabase() { ++mPollGeneration; }

// Parameters ----------------------------------------------------------------------------------

QString cPGDatabase::Host() const
{
  std::lock_guard lock(mStatementLock);
  return mConnection->Host;
}

void cPGDatabase::setHost(const QString& host)
{
  std::lock_guard lock(mStatementLock);
  mConnection->Host = host;
}

QString cPGDatabase::UserName() const
{
  std::lock_guard lock(mStatementLock);
  return mConnection->UserName;
}

void cPGDatabase::setUsername(const QString& name)
{
  std::lock_guard lock(mStatementLock);
  mConnection->UserName = name;
}

void cPGDatabase::setPassword(const QString& password)
{
  std::lock_guard lock(mStatementLock);
  mConnection->Password = password;
}

QString cPGDatabase::DatabaseName() const
{
  std::lock_guard lock(mStatementLock);
  return mConnection->DatabaseName;
}

void cPGDatabase::setDatabaseName(const QString& name)
{
  std::lock_guard lock(mStatementLock);
  mConnection->DatabaseName = name;
}

int cPGDatabase::Port() const
{
  std::lock_guard lock(mStatementLock);
  return mConnection->Port;
}

void cPGDatabase::setPort(int port)
{
  std::lock_guard lock(mStatementLock);
  mConnection->Port = port;
}

int cPGDatabase::SSLMode() const
{
  std::lock_guard lock(mStatementLock);
  return mConnection->SSLMode;
}

void cPGDatabase::setSSLMode(int mode)
{
  std::lock_guard lock(mStatementLock);
  mConnection->SSLMode = mode;
}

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

QString cPGDatabase::UserFriendlyErrorMessage() const { return UserFriendlyErrorMessage(errorMessage()); }

QString cPGDatabase::UserFriendlyErrorMessage(const QString& message)
{
  const qsizetype at = message.indexOf(QLatin1String("CONTEXT:"));
  return at < 0 ? message : message.left(at);
}

void cPGDatabase::raiseNotAvailable(const QString& message)
{
  throw DatabaseConnectionNotAvailableException(weak_from_this().lock(), message, Host());
}

void cPGDatabase::raiseStatementError(const QString& message, const QString& sqlState)
{
  throw DatabaseException(message, sqlState);
}

// Life cycle ----------------------------------------------------------------------------------

void cPGDatabase::connect()
{
  bool ok = false;
  bool tooMany = false;
  QString message;
  {
    std::lock_guard lock(mStatementLock);
    ok = mConnection->Connect();
    if (ok)
      ++mConnectionGeneration;
    tooMany = mConnection->TooManyConnections();
    message = mConnection->ErrorMessage();
  }
  if (!ok) {
    if (tooMany && !mTriedToReconnect) {
      Reconnect();
      return;
    }
    raiseNotAvailable(message);
  }
  setUp();
  // Cleared only now: a set-up that loses the connection must not open the way to endless
  // reconnects.
  mTriedToReconnect = false;
  ListenToCRMEvents(true);
  ListenToDisconnectChannel();
  startNotificationPoll();
}

void cPGDatabase::setUp()
{
  const QString text = QStringLiteral("SET application_name TO 'Relavo ") + shortVersion() + '/' + bugVersion() +
                       QStringLiteral("';set lc_numeric to 'de_DE.UTF-8';select pg_backend_pid()");
  Attempt a = attempt(text, nullptr);
  if (!a.result) {
    // A connection without its settings is of no use; closing it keeps failed connects from
    // piling up open server sessions.
    {
      std::lock_guard lock(mStatementLock);
      mConnection->Close();
    }
    if (a.lost)
      raiseNotAvailable(a.message);
    raiseStatementError(a.message, a.sqlState);
  }
  if (PQntuples(a.result.get()) == 1)
    setBackendID(QByteArray(PQgetvalue(a.result.get(), 0, 0)).toInt());
}

void cPGDatabase::Reconnect()
{
  if (mTriedToReconnect.exchange(true))
    raiseNotAvailable(errorMessage());
  connect();
  // The older session of this login is ended only now that this login has authenticated again.
  if (isUserConnection() && !DatabaseSettings::isDemoLogin(UserName())) {
    try {
      DB::DisconnectOldUserConnection(*this);
    } catch (const DatabaseException& e) {
      qWarning("ending an older session after a reconnect failed: %s", e.what());
    }
  }
}

bool cPGDatabase::isUserConnection() const { return DB::getUserConnection(false, false).get() == this; }

bool cPGDatabase::disconnect()
{
  setBackendID(0);
  std::lock_guard lock(mStatementLock);
  mConnection->Close();
  return false;
}

void cPGDatabase::Close()
{
  std::lock_guard lock(mStatementLock);
  mConnection->Close();
}

bool cPGDatabase::IsConnected() const { return BackendID() != 0; }

int cPGDatabase::BackendID() const { return mConnection->mBackendId; }

void cPGDatabase::setBackendID(int id) { mConnection->mBackendId = id; }

// Statements ----------------------------------------------------------------------------------

cPGDatabase::Attempt cPGDatabase::attempt(const QString& sql, const QStringList* params)
{
  std::lock_guard lock(mStatementLock);
  Attempt a;
  a.generation = mConnectionGeneration;
  a.result = params ? mConnection->execParams(sql, *params) : mConnection->exec(sql);
  if (!a.result) {
    a.message = mConnection->ErrorMessage();
    a.sqlState = mConnection->SQLState();
    a.lost = mConnection->ConnectionLost();
  }
  return a;
}

PgResultPtr cPGDatabase::runSelect(const QString& sql, const QStringList* params)
{
  Attempt a = attempt(sql, params);
  if (a.result)
    return std::move(a.result);
  if (!a.lost)
    raiseStatementError(a.message, a.sqlState);
  // Outside the statement lock: the reconnect runs statements of its own.
  reconnectAfter(a);
  a = attempt(sql, params);
  if (a.result)
    return std::move(a.result);
  if (a.lost)
    raiseNotAvailable(a.message);
  raiseStatementError(a.message, a.sqlState);
}

void cPGDatabase::reconnectAfter(const Attempt& lostAttempt)
{
  std::lock_guard reconnectLock(mReconnectLock);
  int generation = 0;
  {
    std::lock_guard lock(mStatementLock);
    generation = mConnectionGeneration;
  }
  if (generation != lostAttempt.generation)
    return;
  Reconnect();
}

PgResultPtr cPGDatabase::sqlSelect(const QString& sql) { return runSelect(sql, nullptr); }

PgResultPtr cPGDatabase::sqlSelect(const QString& sql, const QStringList& params) { return runSelect(sql, &params); }

bool cPGDatabase::runExecute(const QString& sql, const QStringList* params)
{
  const Attempt a = attempt(sql, params);
  if (a.result)
    return true;
  // Never sent again: the statement may have taken effect before the connection broke.
  if (a.lost)
    raiseNotAvailable(a.message);
  raiseStatementError(a.message, a.sqlState);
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
  return runExecute(sql, nullptr);
}

bool cPGDatabase::sqlExecute(const QString& sql, const QStringList& params) { return runExecute(sql, &params); }

bool cPGDatabase::sqlExecute(cSQLScript& script, bool inThread)
{
  if (script.IsEmpty())
    return true;
  // One text in one call: the server runs it as one transaction, all or nothing.
  return sqlExecute(script.getCommandString(), true, inThread);
}

std::optional<cPGDatabase::StatementError> cPGDatabase::trialRun(const QString& sql)
{
  std::optional<StatementError> failure;
  bool lost = false;
  QString lostMessage;
  {
    std::lock_guard lock(mStatementLock);
    if (!mConnection->exec(QStringLiteral("Start Transaction;") + sql)) {
      if (mConnection->ConnectionLost()) {
        lost = true;
        lostMessage = mConnection->ErrorMessage();
      } else {
        failure = StatementError{mConnection->ErrorCode(), mConnection->ErrorMessage(), mConnection->SQLState()};
      }
    }
    if (!lost)
      mConnection->exec(QStringLiteral("rollback"));
  }
  if (lost)
    raiseNotAvailable(lostMessage);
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
    return value.toString().toUtf8();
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
  std::lock_guard lock(mStatementLock);
  const QByteArray name = statement.mName.toUtf8();
  if (statement.mPreparedOn != mConnectionGeneration) {
    if (!mConnection->prepare(name, statement.mSQL))
      return nullptr;
    statement.mPreparedOn = mConnectionGeneration;
  }
  return mConnection->execPrepared(name, values);
}

bool cPGDatabase::Commit()
{
  sqlExecute(QStringLiteral("commit"));
  return true;
}

void cPGDatabase::Rollback() { sqlExecute(QStringLiteral("rollback")); }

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
  // An empty text goes to the server as NULL.
  return DB::getUserConnection(true, true)
    ->sqlExecute(QStringLiteral("Select f_log($1)"), QStringList{text.isEmpty() ? QString() : text});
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

// Notifications -------------------------------------------------------------------------------

bool cPGDatabase::Listen(const QString& channel)
{
  try {
    return sqlExecute(QStringLiteral("LISTEN ") + quoteIdentifier(channel.toLower()));
  } catch (const DatabaseException&) {
    return false;
  }
}

void cPGDatabase::Unlisten(const QString& channel)
{
  // The server folds an unquoted channel name to lower case; quoting keeps any name harmless.
  try {
    sqlExecute(QStringLiteral("UNLISTEN ") + quoteIdentifier(channel.toLower()));
  } catch (const DatabaseException&) {
  }
}

namespace {

void setListening(cPGDatabase& db, const QString& channel, bool on)
{
  if (on)
    db.Listen(channel);
  else
    db.Unlisten(channel);
}

}  // namespace

void cPGDatabase::ListenToCRMEvents(bool on)
{
  for (const char* channel : {"companytypes", "verteiler", "ressorts"})
    setListening(*this, QLatin1String(channel), on);
}

void cPGDatabase::ListenToDisconnectChannel() { Listen(QStringLiteral("disconnectchannel")); }

void cPGDatabase::ListenToClippingevents(bool on) { setListening(*this, QStringLiteral("clippings"), on); }

void cPGDatabase::ListenToContactEvents(bool on) { setListening(*this, QStringLiteral("contacts"), on); }

void cPGDatabase::ListenToUserChanges(const cID& userId)
{
  const std::shared_ptr<cPGDatabase> user = DB::getUserConnection(true, true);
  if (!user || !user->Listen(QStringLiteral("rvusers_id_") + userId.stringValue()))
    UIStuff::gMessage(QStringLiteral("Listen to userchanges failed."));
}

// The query thread ------------------------------------------------------------------------------

void cPGDatabase::sqlSelectInThread(const QString& sql, cDisplayRecordSetTimer* timer, Completion done)
{
  cDBThread::Start(myThread, sql, timer, std::move(done));
}

void cPGDatabase::sqlExecuteInThread(const QString& sql, Completion done)
{
  cDBThread::Start(myThread, sql, nullptr, std::move(done));
}

void cPGDatabase::startNotificationPoll()
{
  QCoreApplication* app = QCoreApplication::instance();
  const std::weak_ptr<cPGDatabase> weak = weak_from_this();
  if (!app || weak.expired())
    return;
  const int generation = ++mPollGeneration;
  auto create = [app, weak, generation] {
    auto* timer = new QTimer(app);
    timer->setInterval(1000);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, weak, generation] {
      const std::shared_ptr<cPGDatabase> db = weak.lock();
      if (!db || db->mPollGeneration != generation) {
        timer->deleteLater();
        return;
      }
      db->CheckForNotifications(false);
    });
    timer->start();
  };
  // The poll always runs on the main thread, also after a reconnect in a worker thread.
  if (QThread::currentThread() == app->thread())
    create();
  else
    QMetaObject::invokeMethod(app, create, Qt::QueuedConnection);
}

void cPGDatabase::CheckForNotifications(bool waitForLock)
{
  std::vector<cInternalPGDatabase::Notification> notes;
  {
    std::unique_lock lock(mStatementLock, std::defer_lock);
    if (waitForLock)
      lock.lock();
    else if (!lock.try_lock())
      return;
    notes = mConnection->fetchNotifications();
  }
  if (notes.empty())
    return;
  NotificationReceiver receiver;
  {
    std::lock_guard lock(gHooksMutex);
    receiver = gNotificationReceiver;
  }
  // Receivers may drop this wrapper from the DB module; keep it alive until all are handled.
  const std::shared_ptr<cPGDatabase> keepAlive = weak_from_this().lock();
  for (const auto& n : notes) {
    if (receiver)
      receiver(*this, n.channel, n.senderPid, n.payload);
    else
      defaultReceiver(*this, n.channel, n.senderPid, n.payload);
  }
}

bool cPGDatabase::HandleDisconnectNotification(int senderPid, const QString& payload)
{
  const int own = BackendID();
  if (own == 0 || payload != QString::number(own))
    return false;
  // Anybody may send on the channel; only a session of the same login may end this one.
  // No reconnect here: a connection that is already gone must not come back and end the session
  // of the client that took over.
  const QStringList params{QString::number(senderPid)};
  const Attempt a = attempt(QStringLiteral("select f_session_is_own_role($1)"), &params);
  if (!a.result || PQntuples(a.result.get()) != 1 || QByteArray(PQgetvalue(a.result.get(), 0, 0)) != "t")
    return false;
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
