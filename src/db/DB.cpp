#include "db/DB.h"

#include "db/DatabaseConnectionNotAvailableException.h"
#include "db/DatabaseSettings.h"
#include "db/cInternalPGDatabase.h"
#include "db/cPGDatabase.h"
#include "db/cRecordSet.h"
#include "db/cSQLQuery.h"
#include "foundation/UIStuff.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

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
  std::chrono::milliseconds grace{5000};
  std::function<bool()> networkCheck;
  std::function<void(const QString&)> passwordWindowOpener;
  std::function<void()> userConnectedHook;
};

std::mutex gMutex;
Module gModule;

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

std::shared_ptr<cPGDatabase> getUserConnection(bool create, bool reconnectIfClosed)
{
  std::shared_ptr<cPGDatabase> connection;
  {
    std::lock_guard lock(gMutex);
    const std::shared_ptr<cPGDatabase>& current = gModule.connection;
    const bool needNew = (create && !current) || (reconnectIfClosed && current && !current->IsConnected());
    if (!needNew)
      return current;
    connection = std::make_shared<cPGDatabase>(std::make_unique<cInternalPGDatabase>(
      gModule.host, gModule.port, gModule.databaseName, gModule.userName, gModule.password));
    gModule.connection = connection;
  }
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
  // Only now, with this login authenticated, may an older session of it be ended.
  if (!DatabaseSettings::isDemoLogin(UserName()))
    DisconnectOldUserConnection(*connection);
  if (const std::function<void()> hook = read(&Module::userConnectedHook))
    hook();
}

bool DB_SQLExecute(const QString& sql) { return getUserConnection(true, true)->sqlExecute(sql, true, false); }

std::shared_ptr<cPGDatabase> DB_GetAdminConnection()
{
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
    throw DatabaseException(QStringLiteral("Für diese Aufgabe sind Administratorrechte nötig."));
  }
  return connection;
}

bool DisconnectOldUserConnection(cPGDatabase& connection)
{
  const PgResultPtr older = connection.sqlSelect(QStringLiteral("select f_session_older_pid()"));
  if (!older || PQntuples(older.get()) < 1 || PQgetisnull(older.get(), 0, 0))
    return true;
  const QString pid = QString::fromLatin1(PQgetvalue(older.get(), 0, 0));
  try {
    connection.sqlExecute(QStringLiteral("select pg_notify('disconnectchannel', $1)"), QStringList{pid});
  } catch (const DatabaseException& e) {
    qWarning("telling the older session to end failed: %s", e.what());
    return false;
  }
  // The older client polls once a second; give it time to close on its own.
  waitFor(OldSessionGracePeriod());
  try {
    connection.sqlExecute(QStringLiteral("select f_session_end($1)"), QStringList{pid});
  } catch (const DatabaseException&) {
    // The session may be gone already.
  }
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
