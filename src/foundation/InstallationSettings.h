#pragma once

#include <QString>
#include <QStringList>

// Settings of the installation: the values an organisation sets once for all its users (servers,
// administrator accounts, keys, addresses). They are read at start-up from "Relavo/installation.conf"
// in every XDG config folder: the system-wide ones ($XDG_CONFIG_DIRS, by default /etc/xdg) first,
// the user's own ($XDG_CONFIG_HOME, by default ~/.config) last, so a later file overrides an earlier
// one key by key.
//
// The file is plain UTF-8 text, one "Key = value" a line; blank lines and lines starting with "#"
// are ignored; blanks around key and value are dropped; everything else after the first "=" is the
// value, taken literally (no quoting, no escapes), so a password may hold any character but a line
// break or leading and trailing blanks. An empty value sets the key to empty.
//
// A key whose name ends in "Password", "Code" or "Secret" holds a secret. A file is refused as a
// whole when another account could change it (it belongs to neither the user nor root, its group
// or others may write it, or a folder on its path belongs to another account or lets group or
// others write without the sticky bit), and when a line gives a secret a value while others may
// read the file, or the group may read the user's own file (a file of root's may share it with a
// group of the program's users). The program holds no built-in value for a secret.
namespace InstallationSettings {

namespace Key {
// The demonstration server: its host name (also the SSL rule and the login dialog's first server),
// its shared login (exempt from the one-login rule) and that login's password.
inline constexpr char DemoServerHost[] = "DemoServerHost";
inline constexpr char DemoLoginName[] = "DemoLoginName";
inline constexpr char DemoPassword[] = "DemoPassword";
// The demonstration server's port when it is not PostgreSQL's usual 5432 (a local demonstration
// database on a private port).
inline constexpr char DemoServerPort[] = "DemoServerPort";
// The root certificates (a PEM file) the database server's certificate must be signed by, for the
// installation's servers and for the demonstration server. With one named, a connection to such a
// server requires SSL and verifies the server's certificate and its name; without, a connection
// over the network requires SSL and SCRAM's channel binding, which ties the login to the SSL
// connection, so that a relay in between that ends SSL itself is refused.
inline constexpr char DatabaseRootCertificate[] = "DatabaseRootCertificate";
inline constexpr char DemoServerRootCertificate[] = "DemoServerRootCertificate";
// "yes": the installation's database server may be reached without SSL, when it offers none (and
// with SSL without the channel binding). Not for the demonstration server, nor with a root
// certificate named.
inline constexpr char AllowDatabaseWithoutSsl[] = "AllowDatabaseWithoutSsl";
// Seconds a database connection attempt waits for the server before it gives up (default 10).
inline constexpr char ConnectTimeout[] = "ConnectTimeout";
// Administrator accounts of the database, for a customer's server and for the demonstration server.
inline constexpr char AdminUserName[] = "AdminUserName";
inline constexpr char AdminPassword[] = "AdminPassword";
inline constexpr char DemoAdminUserName[] = "DemoAdminUserName";
inline constexpr char DemoAdminPassword[] = "DemoAdminPassword";
// The key that keeps the users' stored SMTP passwords encrypted.
inline constexpr char SmtpPasswordSecret[] = "SmtpPasswordSecret";
// The demonstration user's display name; a login with that name on the demonstration server is
// welcomed with a note that its data is shared.
inline constexpr char DemoUserDisplayName[] = "DemoUserDisplayName";
// Where error reports and password problems go.
inline constexpr char SupportEmailAddress[] = "SupportEmailAddress";
// Who makes the program, who holds its copyright, its web site and the address of its manual.
inline constexpr char MakerName[] = "MakerName";
inline constexpr char CopyrightHolder[] = "CopyrightHolder";
inline constexpr char ProductWebAddress[] = "ProductWebAddress";
inline constexpr char ManualAddress[] = "ManualAddress";
// Base address of the vendor's update site (https://host) and the public RSA key, as hex text of
// its DER form, that update documents are signed with.
inline constexpr char UpdateSiteAddress[] = "UpdateSiteAddress";
inline constexpr char UpdatePublicKey[] = "UpdatePublicKey";
// The SFTP account pictures of e-mails are uploaded to, and the web address where they appear. The
// account's password is not here: it is kept in the database.
inline constexpr char PictureUploadHost[] = "PictureUploadHost";
inline constexpr char PictureUploadPort[] = "PictureUploadPort";
inline constexpr char PictureUploadUser[] = "PictureUploadUser";
inline constexpr char PictureUploadFolder[] = "PictureUploadFolder";
inline constexpr char PictureUploadKnownHosts[] = "PictureUploadKnownHosts";
inline constexpr char PicturePublicAddress[] = "PicturePublicAddress";
// The customer file server whose web file browser the editor may open in a window of its own
// (https://host; the customer's folder and the browser's page are added). Empty: no file browser.
inline constexpr char FileBrowserAddress[] = "FileBrowserAddress";
// The https page of the import window's introduction video.
inline constexpr char ImportVideoAddress[] = "ImportVideoAddress";
// The map services: the static map pictures and the directions service (each with a default of
// the map class) and a geolocation page for an HTML viewer (none built in).
inline constexpr char MapImageAddress[] = "MapImageAddress";
inline constexpr char MapDirectionsAddress[] = "MapDirectionsAddress";
inline constexpr char MapLocationPageAddress[] = "MapLocationPageAddress";
// The tracking service: the https address of the host of its proxy, which answers the program's
// questions about opens, clicks and unsubscriptions, with the account the proxy takes (its
// password is a secret); the https host that serves the open pixel and the link redirect; and the
// key that signs the codes of tracking and unsubscribe addresses, which the service holds too.
inline constexpr char TrackingProxyHost[] = "TrackingProxyHost";
inline constexpr char TrackingProxyUser[] = "TrackingProxyUser";
inline constexpr char TrackingProxyPassword[] = "TrackingProxyPassword";
inline constexpr char TrackingWebHost[] = "TrackingWebHost";
inline constexpr char TrackingSigningSecret[] = "TrackingSigningSecret";
}  // namespace Key

// The value of the key; when no file sets it, the built-in default of a known key ("" for others).
QString value(const QString& key);
// The value of the key, or defaultValue when no file sets it.
QString value(const QString& key, const QString& defaultValue);
// The value as a whole number; defaultValue when it is not set or not a number.
int intValue(const QString& key, int defaultValue);
// Whether a file (or setValue) gave the key a value, be it empty.
bool contains(const QString& key);

// Whether the key names a secret (see above).
bool isSecret(const QString& key);

// The files read at start-up, in the order they are read.
QStringList standardFiles();
// Forgets every value and reads the standard files. Answers the problems found, one German
// message each (a refused file, an unreadable file, a line that is no "Key = value"); the rest of
// the files is used.
QStringList load();
// The same for the given files, in this order; missing files are skipped.
QStringList loadFiles(const QStringList& paths);

// Sets a value in memory only (tests, and settings made in the program).
void setValue(const QString& key, const QString& value);
// Back to the installation as it started: forgets every value set in memory and reads the
// standard files again (their problems were told when they were first read).
void reset();

}  // namespace InstallationSettings
