#pragma once

#include "db/PgHandles.h"
#include "db/cTable.h"
#include "foundation/cError.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class cPGDatabase;
class cRecordSet;
class cSQLQuery;

// The password page of the preferences window: switched to, with the message shown in its
// indicator label.
class IF_PasswordPage
{
public:
  virtual ~IF_PasswordPage() = default;
  virtual void ShowPasswordError(const QString& message) = 0;
};

// The one user connection of the process, the parameters it is made from, the login with the
// rule of one client per login, short-lived administrator connections, and the entry points
// through which the program reads and writes the shared database.
namespace DB {

// Connection parameters, set by the login dialog before DB_InitUserConnection.
QString Host();
int Port();
QString DatabaseName();
QString UserName();
QString Password();
void setHost(const QString& host);
void setPort(int port);
void setDatabaseName(const QString& name);
void setUserName(const QString& name);
void setPassword(const QString& password);

// The id of this program run, drawn once: every server session of the client is registered with
// it, which is how the server tells this client's connections from those of another client of
// the same login.
QString ClientId();

// The user connection. create: make one when there is none; reconnectIfClosed: replace one that
// is no longer connected. The new wrapper is stored before it connects, so that a failed connect
// leaves it there for the next call with reconnectIfClosed to replace. Threads that ask while one
// of them connects wait for that connection instead of making their own. On a thread inside a
// ThreadConnectionScope the answer is that thread's own connection.
std::shared_ptr<cPGDatabase> getUserConnection(bool create, bool reconnectIfClosed);

// While one lives, getUserConnection() on its thread answers the given connection: a query thread
// works on a connection of its own, so the main thread never waits for its statements.
class ThreadConnectionScope
{
public:
  explicit ThreadConnectionScope(std::shared_ptr<cPGDatabase> connection);
  ~ThreadConnectionScope();
  ThreadConnectionScope(const ThreadConnectionScope&) = delete;
  ThreadConnectionScope& operator=(const ThreadConnectionScope&) = delete;

private:
  std::shared_ptr<cPGDatabase> mPrevious;
};

// The login: checks the network, opens the user connection and then, unless it is the
// demonstration login, ends the other clients of the same login; last the user-connected hook.
void DB_InitUserConnection();

// Runs a query on the user connection into a record set: kind 0 flat, 1 hierarchical, 2
// hierarchical when the result has a column "hasSubs". Raises DatabaseException or
// DatabaseConnectionNotAvailableException.
std::shared_ptr<cRecordSet> DB_Select(const QString& sql, const std::optional<cTable>& table = std::nullopt,
                                      int kind = 0);
// The same with a table name; an empty name passes no table.
std::shared_ptr<cRecordSet> DB_Select(const QString& sql, const QString& tableName, int kind);
// Runs the query's text and attaches the query itself to the record set, so that a reload runs
// that query.
std::shared_ptr<cRecordSet> DB_Select(const std::shared_ptr<cSQLQuery>& query,
                                      const std::optional<cTable>& table = std::nullopt, int kind = 0);
std::shared_ptr<cRecordSet> DB_Select(const std::shared_ptr<cSQLQuery>& query, const QString& tableName, int kind);

// Runs a statement (or several in one text) on the user connection. True on success; raises
// DatabaseException or DatabaseConnectionNotAvailableException.
bool DB_SQLExecute(const QString& sql);

// Whether the logged-in user's own login has the administrator right (membership of
// relavo_admin), as the server answers it on the user connection.
bool IsUserAdministrator();

// A new, connected administrator connection; the caller owns it and closes it when done. Only for
// a logged-in user whose own login has the administrator right (asked first, on the user
// connection); it then runs on the configured administrator account when its password is set,
// else on the user's own login. Either role must have the administrator right and must not be a
// superuser, or DatabasePrivilegeException is raised; the configured password is never used for
// a user who is no administrator.
std::shared_ptr<cPGDatabase> DB_GetAdminConnection();

// The one-login step of the given connection, which has just authenticated and registered: the
// server marks every other client of the login as superseded (so none of them connects again)
// and names their sessions; each is told on "disconnectchannel", and after the grace period the
// server ends them. Sessions of this client are never touched, and the server exempts a shared
// login. True when there was nobody to end or the others were ended; false when they could not be
// told.
bool DisconnectOldUserConnection(cPGDatabase& connection);

// Trial run of a statement inside a transaction that is always rolled back: code 0 when it would
// succeed, else the server's error code and message. A lost connection raises.
cError DB_SQLCheck(const QString& sql);

// The password rule: at least 6 characters. A violation is also shown on the password page of
// the given preferences window, or, without one, in a new preferences window shown modally.
cError isPasswordOkay(const QString& password, IF_PasswordPage* prefsWindow = nullptr);
// Opens a new preferences window on its password page with the message, modally (installed by
// the application).
void setPasswordWindowOpener(std::function<void(const QString& message)> opener);

// The password of the picture-upload account, kept only in the database and handed out by the
// server only to logins that may upload (others get a DatabaseException).
QString getFTPPassword();

// How long a login waits between telling an older session to end and ending it.
std::chrono::milliseconds OldSessionGracePeriod();
void setOldSessionGracePeriod(std::chrono::milliseconds wait);

// Whether a network connection is up; the application installs a real check. Default: up.
void setNetworkCheck(std::function<bool()> check);

// Called once DB_InitUserConnection has opened the user connection; the preferences, which lie
// above this layer, install their record of the login here.
void setUserConnectedHook(std::function<void()> hook);

// Closes the user connection and forgets it and the parameters (quit, tests); the installed
// checks and openers stay.
void reset();

}  // namespace DB
