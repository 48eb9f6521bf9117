#pragma once

#include <QString>

// The password of the logged-in role on the server.
namespace RolePassword {

// Gives the logged-in role (and only it) the new password. The password itself never leaves
// the client: libpq turns it into a SCRAM verifier, which is what the statement carries, so it
// cannot turn up in the server's statement log. Afterwards the connection settings hold the
// new password, so that a reconnect logs in with it. A refused change raises DatabaseException,
// a lost connection DatabaseConnectionNotAvailableException.
// Refused (DatabasePrivilegeException, with kSharedLoginReason) for a shared login.
void ChangeOwnPassword(const QString& newPassword);

// Whether the logged-in role is a login that many share (a member of relavo_shared_login, as the
// demonstration login is): its password stays as the installation gave it, since a change would
// lock every other user of it out.
bool IsSharedLogin();

// Why the password of a shared login cannot be changed here.
inline const QString kSharedLoginReason = QStringLiteral(
  "Diese Anmeldung teilen sich viele Benutzer. Ihr Passwort kann deshalb nicht geändert werden: alle "
  "anderen könnten sich sonst nicht mehr anmelden.");

}  // namespace RolePassword
