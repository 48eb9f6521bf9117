#pragma once

#include "db/PgHandles.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class cPGDatabase;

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
// demonstration login, ends an older session of the same login.
void DB_InitUserConnection();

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

// The password of the picture-upload account, kept only in the database.
QString getFTPPassword();

// How long a login waits between telling an older session to end and ending it.
std::chrono::milliseconds OldSessionGracePeriod();
void setOldSessionGracePeriod(std::chrono::milliseconds wait);

// Whether a network connection is up; the application installs a real check. Default: up.
void setNetworkCheck(std::function<bool()> check);

// Shows a message to the user (standard message box once the user-interface service exists).
void showMessage(const QString& message);

// Closes the user connection and forgets it and the parameters (quit, tests).
void reset();

}  // namespace DB
