/*
 * Sends a statement or a fixed question as an HTTPS form post and turns the answer into a record
 * set. SQLSelect and Ask differ only in the body they build. Both end in post, which performs the
 * request, lets ReadAnswer split the text into message and rows, and asks failureOf whether those
 * rows may be handed out. The one member a request changes is mLastFailure, so it has to be read
 * before the next request on the same object.
 */
#include "db/cJSONDatabase.h"

#include "foundation/Grammatik.h"
#include "foundation/HttpsClient.h"
#include "foundation/HttpsWaiting.h"
#include "foundation/UIStuff.h"
#include "foundation/WebServiceSettings.h"

#include <QJsonDocument>
#include <QUrl>

#include <memory>

namespace {

using HttpsWaiting::placeOf;

// Why an answer gave no rows, in German; empty when it gave some.
QString failureOf(const HttpsResponse& response, const QString& url, int seconds)
{
  using Failure = HttpsResponse::Failure;
  const QString place = placeOf(url);
  // Each failure of the transport returns its own text; only None leaves the switch and goes on to
  // the check of the HTTP status.
  switch (response.failure) {
  case Failure::None:
    break;
  case Failure::NotAllowed:
    return QStringLiteral("Die Adresse ") + url + QStringLiteral(" ist nicht erlaubt (nur https).");
  case Failure::Unreachable:
    return place + QStringLiteral(" ist nicht erreichbar.");
  case Failure::TimedOut:
    return QStringLiteral("Keine Antwort von %1 innerhalb von %2.")
      .arg(place)
      .arg(Grammatik::Counted(seconds, QStringLiteral("Sekunde"), QStringLiteral("Sekunden")));
  case Failure::Cancelled:
    return QStringLiteral("Die Abfrage wurde abgebrochen.");
  case Failure::Insecure:
    return QStringLiteral("Die Verbindung zu ") + place +
           QStringLiteral(" ist nicht sicher: ihr Zertifikat ließ sich nicht bestätigen.");
  case Failure::Other:
    return QStringLiteral("Keine Antwort von ") + place + u'.';
  }
  // An exchange can complete and still carry an error status such as 500, which counts as a
  // failure here.
  if (!response.succeeded())
    return place + QStringLiteral(" antwortete mit dem HTTP-Status %1.").arg(response.status);
  return {};
}

}  // namespace

void cJSONDatabase::setBusyIndicator(std::function<void(bool busy)> indicator)
{
  HttpsWaiting::setBusyIndicator(std::move(indicator));
}

// Nothing is sent or checked here: an unusable service URL shows only when the first request
// fails, through LastFailure.
cJSONDatabase::cJSONDatabase(const QString& host, const QString& userName, const QString& databaseName,
                             std::int64_t port, const QString& password, const QString& serviceURL)
  : mHost(host), mUserName(userName), mPassword(password), mDatabasename(databaseName), mPort(port),
    mServiceURL(serviceURL)
{}

QByteArray cJSONDatabase::RequestBody(const QString& sql) const
{
  // The first of the two encodings; formEncode adds the second. A space in the statement becomes
  // %20 here and %2520 in the posted body. The result is plain ASCII, so fromLatin1 loses nothing.
  const auto component = [](const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
  return HttpsClient::formEncode({{QStringLiteral("username"), component(mUserName)},
                                  {QStringLiteral("password"), mPassword},
                                  {QStringLiteral("port"), QString::number(mPort)},
                                  {QStringLiteral("databasename"), mDatabasename},
                                  {QStringLiteral("sql"), component(sql)}});
}

QByteArray cJSONDatabase::QuestionBody(const QString& question, const QList<QPair<QString, QString>>& values) const
{
  QList<QPair<QString, QString>> fields{{QStringLiteral("username"), mUserName},
                                        {QStringLiteral("password"), mPassword},
                                        {QStringLiteral("question"), question}};
  // The caller's values follow the three fixed fields in the order given. They must not be
  // percent-encoded beforehand, as formEncode does that for the whole list.
  fields << values;
  return HttpsClient::formEncode(fields);
}

// The statement goes out as it is, without bound parameters, so its values must already be quoted
// as SQL literals.
std::shared_ptr<cJSONRecordSet> cJSONDatabase::SQLSelect(const QString& sql) { return post(RequestBody(sql)); }

std::shared_ptr<cJSONRecordSet> cJSONDatabase::Ask(const QString& question,
                                                   const QList<QPair<QString, QString>>& values)
{
  return post(QuestionBody(question, values));
}

std::shared_ptr<cJSONRecordSet> cJSONDatabase::post(const QByteArray& body)
{
  HttpsClient::Request request;
  request.method = HttpsClient::Method::Post;
  request.url = mServiceURL;
  request.postBody = body;
  // A question's answer is short: the whole exchange has the time-out too.
  request.stalledSeconds = WebServiceSettings::JSONServiceTimeoutSeconds();
  request.totalSeconds = request.stalledSeconds;
  const HttpsResponse response = HttpsWaiting::perform(request, QStringLiteral("Datenbankservice"));
  // An exchange that did not complete is read as empty text, which gives neither a message nor
  // rows.
  const QString answer = response.completed() ? QString::fromUtf8(response.body) : QString();

  // The service's own words are shown whatever the status; rows count only with a success (an
  // error page reading "false" is no answer "none").
  Answer read = ReadAnswer(answer);
  if (!read.message.trimmed().isEmpty())
    UIStuff::gMessage(QStringLiteral("Datenbankservice meldet:") + read.message);
  mLastFailure = failureOf(response, mServiceURL, request.totalSeconds);
  // Rows already read are dropped on a failure: a status 500 with the body "false" was read as an
  // empty set and must not pass for one. A success without rows, such as a bare message, gets a
  // failure text of its own, so a null result comes with a reason.
  if (!mLastFailure.isEmpty())
    read.rows.reset();
  else if (!read.rows)
    mLastFailure = QStringLiteral("Die Antwort von ") + placeOf(mServiceURL) + QStringLiteral(" ist nicht lesbar.");
  return read.rows;
}

cJSONDatabase::Answer cJSONDatabase::ReadAnswer(const QString& answer)
{
  // An empty array is what a proxy answers for a query without rows, as "false" is.
  if (answer.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || answer.trimmed() == QLatin1String("[]"))
    return {QString(), std::make_shared<cJSONRecordSet>(std::nullopt)};
  // The rows start at the first "[{". From the answer Hinweis[{"id":1}] the message is "Hinweis"
  // and the set has one row; without "[{" the whole text is the message and the rows stay null.
  const qsizetype jsonStart = answer.indexOf(QLatin1String("[{"));
  Answer read{jsonStart < 0 ? answer : answer.left(jsonStart), nullptr};
  if (jsonStart < 0)
    return read;
  QJsonParseError error;
  const QJsonDocument json = QJsonDocument::fromJson(answer.mid(jsonStart).toUtf8(), &error);
  // When the JSON does not parse, for instance because it was cut off, the rows stay null but the
  // message before them is kept.
  if (error.error == QJsonParseError::NoError && json.isArray())
    read.rows = std::make_shared<cJSONRecordSet>(json.array());
  return read;
}
