#include "mail/UnsubscriberCheck.h"

#include "db/DB.h"
#include "db/cRecordSet.h"
#include "foundation/StringExtensions.h"
#include "mail/cWebtrackerConnection.h"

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

QString FetchNew()
{
  try {
    cWebtrackerConnection service;
    // Without the service, the unsubscriptions its pages record never reach this list.
    if (!service.IsConfigured())
      return QStringLiteral("Es ist kein Tracking-Dienst eingerichtet (Einstellung \"TrackingProxyHost\").");
    if (!service.getNewUnsubscribers(false))
      return QStringLiteral("Der Tracking-Dienst hat nicht geantwortet.");
    return {};
  } catch (const std::exception& e) {
    return QStringLiteral("Die neuen Abmeldungen konnten nicht übernommen werden: ") + QString::fromUtf8(e.what());
  }
}

}  // namespace UnsubscriberCheck
