#include "db/DB.h"

#include "db/DatabaseConnectionNotAvailableException.h"
#include "db/DatabaseSettings.h"
#include "db/cInternalPGDatabase.h"
#include "db/cPGDatabase.h"
#include "db/cRecordSet.h"
#include "db/cSQLQuery.h"
#include "foundation/ModalLoops.h"
#include "foundation/UIStuff.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <mutex>
#include <thread>

namespace {

struct Module
{
  QString host;
  int port = 5432;
  QString databaseName;
  QString userName;
  QString password;
  std::shared_ptr<cPGDatabase> connection;
  // The connection is being connected by this thread (connecting may ask for it again).
  std::thread::id connectingThread;
  std::chrono::milliseconds grace{5000};
  std::function<bool()> networkCheck;
  std::function<void(const QString&)> passwordWindowOpener;
  std::function<void()> userConnectedHook;
};

std::mutex gMutex;
Module gModule;
// Held while the user connection is made, so that threads asking at the same time get one.
std::recursive_mutex gConnectMutex;
thread_local std::shared_ptr<cPGDatabase> tThreadConnection;

template <class T>
T read(T Module::*member)
{
  std::lock_guard lock(gMutex);
  return gModule.*member;
}

template <class T>
void write(T Module::*member, const T& value)
{
  std::lock_guard lock(gMutex);
  gModule.*member = value;
}

// Waits without freezing the main thread: other connections of this process keep polling.
void waitFor(std::chrono::milliseconds wait)
{
  QCoreApplication* app = QCoreApplication::instance();
  if (app && QThread::currentThread() == app->thread()) {
    QEventLoop loop;
    QTimer::singleShot(wait, &loop, &QEventLoop::quit);
    const ModalLoops::Scope counted;
    loop.exec();
  } else {
    std::this_thread::sleep_for(wait);
  }
}

bool firstValueIsTrue(const PgResultPtr& result)
{
  return result && PQntuples(result.get()) >= 1 && QByteArray(PQgetvalue(result.get(), 0, 0)) == "t";
}

}  // namespace

namespace DB {

QString Host() { return read(&Module::host); }
int Port() { return read(&Module::port); }
QString DatabaseName() { return read(&Module::databaseName); }
QString UserName() { return read(&Module::userName); }
QString Password() { return read(&Module::password); }
void setHost(const QString& host) { write(&Module::host, host); }
void setPort(int port) { write(&Module::port, port); }
void setDatabaseName(const QString& name) { write(&Module::databaseName, name); }
void setUserName(const QString& name) { write(&Module::userName, name); }
void setPassword(const QString& password) { write(&Module::password, password); }

std::chrono::milliseconds OldSessionGracePeriod() { return read(&Module::grace); }
void setOldSessionGracePeriod(std::chrono::milliseconds wait) { write(&Module::grace, wait); }
void setNetworkCheck(std::function<bool()> check) { write(&Module::networkCheck, std::move(check)); }
void setUserConnectedHook(std::function<void()> hook) { write(&Module::userConnectedHook, std::move(hook)); }

QString ClientId()
{
  static const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
  return id;
}

ThreadConnectionScope::ThreadConnectionScope(std::shared_ptr<cPGDatabase> connection)
  : mPrevious(std::exchange(tThreadConnection, std::move(connection)))
{}

ThreadConnectionScope::~ThreadConnectionScope() { tThreadConnection = std::move(mPrevious); }

namespace {

bool needsNewConnection(const std::shared_ptr<cPGDatabase>& current, bool create, bool reconnectIfClosed)
{
  return (create && !current) || (reconnectIfClosed && current && !current->IsConnected());
}

}  // namespace

std::shared_ptr<cPGDatabase> getUserConnection(bool create, bool reconnectIfClosed)
{
  if (tThreadConnection)
    return tThreadConnection;
  {
    std::lock_guard lock(gMutex);
    if (!needsNewConnection(gModule.connection, create, reconnectIfClosed))
      return gModule.connection;
  }
  // A connection that is still connecting has no backend id yet and would look closed: whoever
  // comes now waits for it and then looks again.
  std::lock_guard connectLock(gConnectMutex);
  std::shared_ptr<cPGDatabase> connection;
  {
    std::lock_guard lock(gMutex);
    if (!needsNewConnection(gModule.connection, create, reconnectIfClosed) ||
        gModule.connectingThread == std::this_thread::get_id())
      return gModule.connection;
    connection = std::make_shared<cPGDatabase>(std::make_unique<cInternalPGDatabase>(
      gModule.host, gModule.port, gModule.databaseName, gModule.userName, gModule.password));
    gModule.connection = connection;
    gModule.connectingThread = std::this_thread::get_id();
  }
  struct Done
  {
    ~Done()
    {
      std::lock_guard lock(gMutex);
      gModule.connectingThread = {};
    }
  } done;
  // Outside the module lock: connecting may reconnect, which asks for the user connection.
  connection->connect();
  return connection;
}

void DB_InitUserConnection()
{
  const std::function<bool()> check = read(&Module::networkCheck);
  if (check && !check()) {
    UIStuff::gMessage(QStringLiteral("Es besteht leider keine Netzwerkverbindung."));
    return;
  }
  const std::shared_ptr<cPGDatabase> connection = getUserConnection(true, true);
  // Only now, with this login authenticated and registered, may the other clients of it be ended.
  if (!DatabaseSettings::isDemoLogin(UserName()))
    DisconnectOldUserConnection(*connection);
  if (const std::function<void()> hook = read(&Module::userConnectedHook))
    hook();
}

bool DB_SQLExecute(const QString& sql) { return getUserConnection(true, true)->sqlExecute(sql, true, false); }

bool IsUserAdministrator()
{
  return firstValueIsTrue(getUserConnection(true, true)
                            ->sqlSelect(QStringLiteral("select pg_has_role(session_user, 'relavo_admin', 'member')")));
}

std::shared_ptr<cPGDatabase> DB_GetAdminConnection()
{
  // The installation's administrator account works for administrators only: the server is asked
  // about the logged-in user's own login before that account's password is used.
  if (!IsUserAdministrator())
    throw DatabasePrivilegeException(QStringLiteral("Für diese Aufgabe sind Administratorrechte nötig."));
  auto internal = std::make_unique<cInternalPGDatabase>();
  const bool demo = DatabaseSettings::isDemoServerHost(internal->Host);
  const QString adminName = demo ? DatabaseSettings::DemoAdminUserName() : DatabaseSettings::AdminUserName();
  const QString adminPassword = demo ? DatabaseSettings::DemoAdminPassword() : DatabaseSettings::AdminPassword();
  if (!adminPassword.isEmpty()) {
    internal->UserName = adminName;
    internal->Password = adminPassword;
  }
  auto connection = std::make_shared<cPGDatabase>(std::move(internal));
  connection->connect();
  // The server decides who is an administrator. A superuser login is refused: no client is to
  // hold such a password.
  const PgResultPtr rights =
    connection->sqlSelect(QStringLiteral("select pg_has_role(session_user, 'relavo_admin', 'member') and not "
                                         "(select rolsuper from pg_roles where rolname = session_user)"));
  if (!firstValueIsTrue(rights)) {
    connection->disconnect();
    throw DatabasePrivilegeException(QStringLiteral("Für diese Aufgabe sind Administratorrechte nötig."));
  }
  return connection;
}

bool DisconnectOldUserConnection(cPGDatabase& connection)
{
  const PgResultPtr others = connection.sqlSelect(QStringLiteral("select f_session_supersede_others()::text"));
  const QString pids =
    others && PQntuples(others.get()) == 1 ? QString::fromLatin1(PQgetvalue(others.get(), 0, 0)) : QString();
  if (pids.isEmpty() || pids == QLatin1String("{}"))
    return true;
  try {
    // Not into a notification queue that is more than half full: the others are ended below all the same.
    connection.sqlExecute(QStringLiteral("select pg_notify('disconnectchannel', p::text) from unnest($1::integer[]) p "
                                         "where f_notify_queue_has_room()"),
                          QStringList{pids});
  } catch (const DatabaseException& e) {
    qWarning("telling the other clients to end failed: %s", e.what());
    return false;
  }
  // The others are woken at once; give them time to close on their own.
  waitFor(OldSessionGracePeriod());
  // Marked as superseded, they cannot connect again; what is left of them ends now.
  connection.sqlSelect(QStringLiteral("select f_session_end_others($1::integer[])"), QStringList{pids});
  return true;
}

QString getFTPPassword()
{
  // Users cannot select the column; the server hands the password only to logins that upload.
  const PgResultPtr result =
    getUserConnection(true, true)->sqlSelect(QStringLiteral("select f_system_get_ftp_password()"));
  if (!result || PQntuples(result.get()) < 1)
    return {};
  return QString::fromUtf8(PQgetvalue(result.get(), 0, 0));
}

std::shared_ptr<cRecordSet> DB_Select(const QString& sql, const std::optional<cTable>& table, int kind)
{
  return cRecordSet::NewInstanceForSQL(sql, table, kind);
}

std::shared_ptr<cRecordSet> DB_Select(const QString& sql, const QString& tableName, int kind)
{
  return DB_Select(sql, tableName.isEmpty() ? std::nullopt : std::optional<cTable>(cTable(tableName)), kind);
}

std::shared_ptr<cRecordSet> DB_Select(const std::shared_ptr<cSQLQuery>& query, const std::optional<cTable>& table,
                                      int kind)
{
  std::shared_ptr<cRecordSet> set = cRecordSet::NewInstanceForSQL(query->getSelectSQL(false), table, kind);
  if (set)
    set->SetSQLQuery(query);
  return set;
}

std::shared_ptr<cRecordSet> DB_Select(const std::shared_ptr<cSQLQuery>& query, const QString& tableName, int kind)
{
  return DB_Select(query, tableName.isEmpty() ? std::nullopt : std::optional<cTable>(cTable(tableName)), kind);
}

cError DB_SQLCheck(const QString& sql)
{
  // The trial holds the connection's lock from start to rollback, so no statement of another
  // thread runs inside the trial transaction.
  const auto failure = getUserConnection(true, true)->trialRun(sql);
  if (!failure)
    return cError();
  return cError(failure->code, failure->message);
}

cError isPasswordOkay(const QString& password, IF_PasswordPage* prefsWindow)
{
  if (password.size() >= 6)
    return cError();
  const cError error(1, QStringLiteral("Das vorhandene Passwort ist zu kurz, es muss mindestens 6 Zeichen lang sein."));
  if (prefsWindow) {
    prefsWindow->ShowPasswordError(error.mErrorMessage);
  } else if (const auto opener = read(&Module::passwordWindowOpener)) {
    opener(error.mErrorMessage);
  }
  return error;
}

void setPasswordWindowOpener(std::function<void(const QString& message)> opener)
{
  write(&Module::passwordWindowOpener, std::move(opener));
}

void reset()
{
  std::shared_ptr<cPGDatabase> connection;
  {
    std::lock_guard lock(gMutex);
    connection = std::move(gModule.connection);
    // The hooks belong to the application, not to a login.
    Module fresh;
    fresh.networkCheck = std::move(gModule.networkCheck);
    fresh.passwordWindowOpener = std::move(gModule.passwordWindowOpener);
    fresh.userConnectedHook = std::move(gModule.userConnectedHook);
    gModule = std::move(fresh);
  }
  if (connection)
    connection->disconnect();
}

}  // namespace DB
