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
  const QString person = PersonIdSQL();
  // One text, which the server runs as one transaction: a failed insert keeps the old row.
  const QString sql = QStringLiteral("delete from signatures where personen_id=") + person +
                      QStringLiteral("; Insert into signatures (personen_id,name,html) values (") + person +
                      QStringLiteral(",") + StringExtensions::getAsSQLFriendlyString(name) + QStringLiteral(",") +
                      StringExtensions::getAsSQLFriendlyString(html) + QStringLiteral(")");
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
