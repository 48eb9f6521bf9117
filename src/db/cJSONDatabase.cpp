#include "db/cJSONDatabase.h"

#include "foundation/HttpsClient.h"
#include "foundation/UIStuff.h"
#include "foundation/WebServiceSettings.h"

#include <QJsonDocument>
#include <QUrl>

cJSONDatabase::cJSONDatabase(const QString& host, const QString& userName, const QString& databaseName,
                             std::int64_t port, const QString& password, const QString& serviceURL)
  : mHost(host), mUserName(userName), mPassword(password), mDatabasename(databaseName), mPort(port),
    mServiceURL(serviceURL)
{}

QByteArray cJSONDatabase::RequestBody(const QString& sql) const
{
  const auto component = [](const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
  return HttpsClient::formEncode({{QStringLiteral("username"), component(mUserName)},
                                  {QStringLiteral("password"), mPassword},
                                  {QStringLiteral("port"), QString::number(mPort)},
                                  {QStringLiteral("databasename"), mDatabasename},
                                  {QStringLiteral("sql"), component(sql)}});
}

std::shared_ptr<cJSONRecordSet> cJSONDatabase::SQLSelect(const QString& sql)
{
  HttpsClient::Request request;
  request.method = HttpsClient::Method::Post;
  request.url = mServiceURL;
  request.postBody = RequestBody(sql);
  request.stalledSeconds = WebServiceSettings::JSONServiceTimeoutSeconds();
  // The body counts whatever the status; no answer is the empty answer.
  const HttpsResponse response = HttpsClient::perform(request);
  const QString answer = response.completed() ? QString::fromUtf8(response.body) : QString();

  const Answer read = ReadAnswer(answer);
  if (!read.message.trimmed().isEmpty())
    UIStuff::gMessage(QStringLiteral("Datenbankservice meldet:") + read.message);
  return read.rows;
}

cJSONDatabase::Answer cJSONDatabase::ReadAnswer(const QString& answer)
{
  if (answer.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
    return {QString(), std::make_shared<cJSONRecordSet>(std::nullopt)};
  const qsizetype jsonStart = answer.indexOf(QLatin1String("[{"));
  Answer read{jsonStart < 0 ? answer : answer.left(jsonStart), nullptr};
  if (jsonStart < 0)
    return read;
  QJsonParseError error;
  const QJsonDocument json = QJsonDocument::fromJson(answer.mid(jsonStart).toUtf8(), &error);
  if (error.error == QJsonParseError::NoError && json.isArray())
    read.rows = std::make_shared<cJSONRecordSet>(json.array());
  return read;
}
