/*
 * Changes the password of the session's own role and tells whether that role is shared.
 * ChangeOwnPassword asks IsSharedLogin first, then has libpq build the verifier, sends it with
 * ALTER ROLE and last of all updates the passwords kept for reconnecting.
 */
#include "settings/RolePassword.h"

#include "db/DB.h"
#include "db/DatabaseException.h"
#include "db/cPGDatabase.h"
#include "db/cRecordSet.h"
#include "foundation/StringExtensions.h"

#include <memory>

namespace {

struct PgFreeDeleter
{
  // libpq allocated the string, so it has to go back through PQfreemem.
  void operator()(char* p) const noexcept { PQfreemem(p); }
};

QString ScramVerifier(cPGDatabase& connection, const QString& password)
{
  QByteArray clear = password.toUtf8();
  const auto verifier = connection.withConnection([&](PGconn* conn) {
    return std::unique_ptr<char, PgFreeDeleter>(
      PQencryptPasswordConn(conn, clear.constData(), PQuser(conn), "scram-sha-256"));
  });
  // Overwrites this local copy before the check below can throw; the caller's text is untouched.
  clear.fill('\0');
  if (!verifier)
    throw DatabaseException(QStringLiteral("Das Passwort konnte nicht verschlüsselt werden."));
  return QString::fromLatin1(verifier.get());
}

}  // namespace

namespace RolePassword {

void ChangeOwnPassword(const QString& newPassword)
{
  if (IsSharedLogin())
    throw DatabasePrivilegeException(kSharedLoginReason, QStringLiteral("42501"));
  const std::shared_ptr<cPGDatabase> connection = DB::getUserConnection(true, true);
  const QString verifier = ScramVerifier(*connection, newPassword);
  connection->sqlExecute(QStringLiteral("ALTER ROLE CURRENT_USER PASSWORD ") +
                         StringExtensions::getAsSQLFriendlyString(verifier));
  // Both settings change only after the statement went through: a refused change throws above and
  // leaves the old password for reconnects.
  connection->setPassword(newPassword);
  DB::setPassword(newPassword);
}

bool IsSharedLogin()
{
  const std::shared_ptr<cRecordSet> rs =
    DB::DB_Select(QStringLiteral("Select pg_has_role(session_user, 'relavo_shared_login', 'member')"));
  return rs && !rs->isEOF() && rs->getAsBoolean(1);
}

}  // namespace RolePassword
