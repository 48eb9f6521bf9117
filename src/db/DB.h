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

// The user connection. create: make one when there is none; reconnectIfClosed: replace one that
// is no longer connected. The new wrapper is stored before it connects, so that a failed connect
// leaves it there for the next call with reconnectIfClosed to replace.
std::shared_ptr<cPGDatabase> getUserConnection(bool create, bool reconnectIfClosed);

// The login: checks the network, opens the user connection and then, unless it is the
// demonstration login, ends an older session of the same login; last the user-connected hook.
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

// A new, connected administrator connection; the caller owns it and closes it when done. It runs
// on the configured administrator account when its password is set, else on the user's own
// login; either way the role must have the administrator right (membership of relavo_admin) and
// must not be a superuser.
std::shared_ptr<cPGDatabase> DB_GetAdminConnection();

// Ends the oldest other session of the login of the given connection, which has just
// authenticated: tells it on "disconnectchannel", waits, then ends it. Only sessions of that
// same role can be found or ended. True when none was found or one was ended; false when the
// notification was not accepted.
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
