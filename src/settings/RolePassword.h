#pragma once

#include <QString>

// The password of the logged-in role on the server.
namespace RolePassword {

// Gives the logged-in role (and only it) the new password. The password itself never leaves
// the client: libpq turns it into a SCRAM verifier, which is what the statement carries, so it
// cannot turn up in the server's statement log. Afterwards the connection settings hold the
// new password, so that a reconnect logs in with it. A refused change raises DatabaseException,
// a lost connection DatabaseConnectionNotAvailableException.
void ChangeOwnPassword(const QString& newPassword);

}  // namespace RolePassword
