#pragma once

#include <QString>

// The settings of the installation that the database access needs, read from the installation's
// settings file (foundation/InstallationSettings); the setters change them in memory. No password
// has a built-in value.
namespace DatabaseSettings {

// Host name of the demonstration server; connections to it require SSL and use the demo
// administrator account. Empty: no demonstration server.
QString DemoServerHost();
void setDemoServerHost(const QString& host);

// The shared login of the demonstration server, exempt from the one-login rule ("demo demo"
// unless the installation names another).
QString DemoLoginName();
void setDemoLoginName(const QString& name);

// Administrator accounts for a customer's server and for the demonstration server. When the
// password of the account in question is empty, administrator work runs on the user's own login,
// which then needs the administrator right (membership of relavo_admin).
QString AdminUserName();
void setAdminUserName(const QString& name);
QString AdminPassword();
void setAdminPassword(const QString& password);
QString DemoAdminUserName();
void setDemoAdminUserName(const QString& name);
QString DemoAdminPassword();
void setDemoAdminPassword(const QString& password);

// The root certificate file that the server at the host must prove itself against: the
// demonstration server's for its host, else the installation's. Empty: the server is not verified.
QString RootCertificateFor(const QString& host);

// Whether the installation lets the program reach its database server without SSL (installation
// key "AllowDatabaseWithoutSsl" set to "yes"); never the demonstration server.
bool AllowsDatabaseWithoutSsl();

// How long a connection attempt waits for the server before it gives up (installation key
// "ConnectTimeout", in seconds; 10 when not set or not a positive number).
int ConnectTimeoutSeconds();

// Letter case ignored, as every comparison with these settings.
bool isDemoServerHost(const QString& host);
bool isDemoLogin(const QString& userName);

// Back to the installation's files: forgets every setting made in memory (tests).
void reset();

}  // namespace DatabaseSettings
