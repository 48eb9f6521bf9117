/*
 * Asks the database which addresses of a list have unsubscribed, and has the tracking service's
 * newly recorded unsubscriptions brought into the local list. Among does not contact that service
 * itself, so a caller who needs the latest state runs FetchNew first.
 */
#include "mail/UnsubscriberCheck.h"

#include "db/DB.h"
#include "db/cPGDatabase.h"
#include "foundation/StringExtensions.h"
#include "mail/cWebtrackerConnection.h"

namespace UnsubscriberCheck {

QStringList Parameters(const QStringList& addresses, std::optional<qint64> companyId)
{
  // The order matches $1 and $2 of kStatement. An id of 0 counts as no company, just like a
  // missing one: both give a null QString, while 12 gives "12".
  return {StringExtensions::getAsSQLArrayParameterText(addresses),
          companyId && *companyId != 0 ? QString::number(*companyId) : QString()};
}

QStringList Among(const QStringList& addresses, std::optional<qint64> companyId)
{
  const PgResultPtr result =
    DB::getUserConnection(true, true)->sqlSelect(QString::fromLatin1(kStatement), Parameters(addresses, companyId));
  QStringList found;
  // A null result counts as zero rows, so the caller gets an empty list, the same as when no
  // address matched.
  const int rows = result ? PQntuples(result.get()) : 0;
  found.reserve(rows);
  for (int row = 0; row < rows; ++row)
    found << QString::fromUtf8(PQgetvalue(result.get(), row, 0));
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
      return service.LastFailure().isEmpty() ? QStringLiteral("Der Tracking-Dienst hat nicht geantwortet.")
                                             : service.LastFailure();
    return {};
  } catch (const std::exception& e) {
    return QStringLiteral("Die neuen Abmeldungen konnten nicht übernommen werden: ") + QString::fromUtf8(e.what());
  }
}

}  // namespace UnsubscriberCheck
