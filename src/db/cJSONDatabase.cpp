#include "db/cJSONDatabase.h"

#include "foundation/HttpsClient.h"
#include "foundation/ModalLoops.h"
#include "foundation/Task.h"
#include "foundation/UIStuff.h"
#include "foundation/WebServiceSettings.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QThread>
#include <QUrl>

namespace {

std::function<void(bool)>& busyIndicator()
{
  static std::function<void(bool)> indicator;
  return indicator;
}

// One request in a worker; the main thread waits in an event loop, so its windows keep painting.
class RequestTask : public Task
{
public:
  RequestTask(HttpsClient::Request request, QEventLoop& loop) : mRequest(std::move(request)), mLoop(loop) {}
  ~RequestTask() override { KillAndWait(); }

  HttpsResponse mResponse;

protected:
  void Run() override { mResponse = HttpsClient::perform(mRequest); }
  void Finished() override { mLoop.quit(); }
  void Killed() override { mLoop.quit(); }
  void Failed(const std::exception_ptr&) override
  {
    mResponse.curlCode = -1;
    mLoop.quit();
  }

private:
  HttpsClient::Request mRequest;
  QEventLoop& mLoop;
};

HttpsResponse performWaiting(const HttpsClient::Request& request)
{
  if (QThread::currentThread() != QCoreApplication::instance()->thread())
    return HttpsClient::perform(request);
  QEventLoop loop;
  RequestTask task(request, loop);
  if (busyIndicator())
    busyIndicator()(true);
  task.Start();
  {
    const ModalLoops::Scope counted;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  if (busyIndicator())
    busyIndicator()(false);
  return task.mResponse;
}

}  // namespace

void cJSONDatabase::setBusyIndicator(std::function<void(bool busy)> indicator)
{
  busyIndicator() = std::move(indicator);
}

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

QByteArray cJSONDatabase::QuestionBody(const QString& question, const QList<QPair<QString, QString>>& values) const
{
  QList<QPair<QString, QString>> fields{{QStringLiteral("username"), mUserName},
                                        {QStringLiteral("password"), mPassword},
                                        {QStringLiteral("question"), question}};
  fields << values;
  return HttpsClient::formEncode(fields);
}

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
  request.stalledSeconds = WebServiceSettings::JSONServiceTimeoutSeconds();
  // The body counts whatever the status; no answer is the empty answer.
  const HttpsResponse response = performWaiting(request);
  const QString answer = response.completed() ? QString::fromUtf8(response.body) : QString();

  const Answer read = ReadAnswer(answer);
  if (!read.message.trimmed().isEmpty())
    UIStuff::gMessage(QStringLiteral("Datenbankservice meldet:") + read.message);
  return read.rows;
}

cJSONDatabase::Answer cJSONDatabase::ReadAnswer(const QString& answer)
{
  // An empty array is what a proxy answers for a query without rows, as "false" is.
  if (answer.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || answer.trimmed() == QLatin1String("[]"))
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
