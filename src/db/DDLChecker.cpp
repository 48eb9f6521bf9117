#include "db/DDLChecker.h"

#include "db/DB.h"
#include "db/cPGDatabase.h"
#include "db/cRVUpdateDocument.h"
#include "foundation/ExceptionHelpers.h"
#include "foundation/HttpsClient.h"
#include "foundation/NilObjectException.h"
#include "foundation/SignedDocument.h"
#include "foundation/WebServiceSettings.h"
#include "foundation/XmlException.h"

namespace {

DDLChecker::Outcome logged(DDLChecker::Outcome outcome, const QString& text)
{
  ExceptionHelpers::Log(QStringLiteral("Schema update: ") + text);
  return outcome;
}

}  // namespace

DDLChecker::DDLChecker(const QString& appName, const QString& serverAddress)
  : mAppName(appName), mServerAddress(serverAddress), mPublicKey(WebServiceSettings::UpdatePublicKey())
{}

DDLChecker::Outcome DDLChecker::CheckForNewDDL()
{
  if (mServerAddress.trimmed().isEmpty())
    return logged(Outcome::NoAnswer, QStringLiteral("no update site is set."));
  // Downloaded SQL runs with administrator rights: without a key to prove it, none runs.
  if (mPublicKey.trimmed().isEmpty())
    return logged(Outcome::NotTrusted, QStringLiteral("no public key is set; the update document is not fetched."));

  HttpsClient::Request request;
  request.url = mServerAddress + QLatin1String(kDocumentName);
  request.stalledSeconds = WebServiceSettings::SchemaUpdateTimeoutSeconds();
  const HttpsResponse answer = HttpsClient::perform(request);
  if (!answer.completed())
    return logged(Outcome::NoAnswer, request.url + QStringLiteral(": ") + answer.errorText);
  if (answer.status != 200 || answer.body.isEmpty())
    return logged(Outcome::NoAnswer, request.url + QStringLiteral(": HTTP status ") + QString::number(answer.status) +
                                       (answer.body.isEmpty() ? QStringLiteral(", empty answer") : QString()));

  QByteArray data;
  switch (SignedDocument::Verify(answer.body, mPublicKey, &data)) {
  case SignedDocument::Check::BadMarker:
    return logged(Outcome::NotTrusted, QStringLiteral("the document is not signed."));
  case SignedDocument::Check::BadSignature:
    return logged(Outcome::NotTrusted, QStringLiteral("the document's signature does not verify."));
  case SignedDocument::Check::Valid:
    break;
  }

  try {
    const int current = DB::getUserConnection(true, true)->StructureVersion();
    cRVUpdateDocument document(QString::fromUtf8(data), current);
    if (document.NoUpdatesNecessary())
      return Outcome::UpToDate;
    document.PerformUpdates();
    return logged(Outcome::Updated,
                  QStringLiteral("structure version %1 brought to %2.").arg(current).arg(document.LastVersion()));
  } catch (const XmlException& e) {
    return logged(Outcome::Unreadable, e.message());
  } catch (const NilObjectException& e) {
    return logged(Outcome::Unreadable, e.message());
  } catch (const std::exception& e) {
    return logged(Outcome::Failed, QString::fromUtf8(e.what()));
  } catch (...) {
    return logged(Outcome::Failed, QStringLiteral("unknown failure."));
  }
}
