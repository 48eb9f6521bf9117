/*
 * Reads and writes the customer's unsubscribe page through server functions that are given no
 * customer id, and asks the server who may change it.
 */
#include "settings/UnsubscribePage.h"

#include "db/DB.h"
#include "db/cRecordSet.h"
#include "foundation/StringExtensions.h"

namespace UnsubscribePage {

QString getUnsubscribeURL()
{
  const std::shared_ptr<cRecordSet> rs = DB::DB_Select(
    QStringLiteral("Select unsubscribeurl from rv_customers where id=f_personen_get_current_rv_customers_id()"));
  if (!rs || rs->isEOF())
    return QString();
  return rs->stringValue(QStringLiteral("unsubscribeurl"));
}

void setUnsubscribeURL(const QString& url)
{
  // The Select is run for the function's effect, with the text passed as an SQL literal.
  DB::DB_SQLExecute(QStringLiteral("Select f_rv_customers_set_unsubscribeurl(") +
                    StringExtensions::getAsSQLFriendlyString(url) + QStringLiteral(")"));
}

bool MayChange()
{
  const std::shared_ptr<cRecordSet> rs = DB::DB_Select(QStringLiteral("Select f_is_admin()"));
  // A missing answer counts as no.
  return rs && !rs->isEOF() && rs->getAsBoolean(1);
}

}  // namespace UnsubscribePage
