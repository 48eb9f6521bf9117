#include "mail/UnsubscriberCheck.h"

#include "db/DB.h"
#include "db/cRecordSet.h"
#include "foundation/StringExtensions.h"

namespace UnsubscriberCheck {

QString Statement(const QStringList& addresses, std::optional<qint64> companyId)
{
  return QStringLiteral("Select * from f_getUnsubscribersAmongEmails(") +
         StringExtensions::getAsSQLfriendlyCiTextArrayString(addresses) + u',' +
         (companyId && *companyId != 0 ? QString::number(*companyId) : QStringLiteral("NULL")) + u')';
}

QStringList Among(const QStringList& addresses, std::optional<qint64> companyId)
{
  QStringList found;
  const std::shared_ptr<cRecordSet> rs = DB::DB_Select(Statement(addresses, companyId));
  for (; rs && !rs->isEOF(); rs->moveNext())
    found << rs->text(1);
  return found;
}

}  // namespace UnsubscriberCheck
