#include "settings/EmailSignature.h"

#include "db/DB.h"
#include "db/DatabaseConnectionNotAvailableException.h"
#include "db/cRecordSet.h"
#include "foundation/StringExtensions.h"
#include "foundation/UIStuff.h"

namespace {

// The person of the logged-in role as an SQL value (NULL when the role is no user).
QString PersonIdSQL()
{
  const std::shared_ptr<cRecordSet> rs =
    DB::DB_Select(QStringLiteral("Select * from f_personen_get_current_user_id()"));
  if (!rs || rs->isEOF() || rs->isNull(1))
    return QStringLiteral("NULL");
  return QString::number(rs->getAsInteger(1));
}

}  // namespace

namespace EmailSignature {

QString getEmailSignature(const QString& name)
{
  const std::shared_ptr<cRecordSet> rs =
    DB::DB_Select(QStringLiteral("Select html from signatures where personen_id=") + PersonIdSQL() +
                  QStringLiteral(" and name=") + StringExtensions::getAsSQLFriendlyString(name));
  if (!rs || rs->rowCount() != 1)
    return QString();
  return rs->stringValue(QStringLiteral("html"));
}

bool SetEmailSignature(const QString& html, const QString& name)
{
  // The server's function replaces the person's row in one statement: a failed insert keeps the
  // old one, and no login may change or delete signatures itself.
  const QString sql = QStringLiteral("Select f_signatures_set(") + StringExtensions::getAsSQLFriendlyString(name) +
                      QStringLiteral(",") + StringExtensions::getAsSQLFriendlyString(html) + QStringLiteral(")");
  try {
    return DB::DB_SQLExecute(sql);
  } catch (const DatabaseConnectionNotAvailableException&) {
    throw;
  } catch (const DatabaseException&) {
    UIStuff::gMessage(QStringLiteral("Konnte Signatur nicht sichern."));
    return false;
  }
}

}  // namespace EmailSignature
