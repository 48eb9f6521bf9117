#include "db/cJSONDatabase.h"

#include "foundation/HttpsClient.h"
#include "foundation/ModalLoops.h"
#include "foundation/Task.h"
#include "foundation/UIStuff.h"
#include "foundation/UserInterfaceService.h"
#include "foundation/WebServiceSettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <memory>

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
  // Finished, killed or failed: the loop has been told to end.
  bool mDone = false;

protected:
  void Run() override { mResponse = HttpsClient::perform(mRequest); }
  void Finished() override { done(); }
  void Killed() override { done(); }
  void Failed(const std::exception_ptr&) override
  {
    mResponse.curlCode = -1;
    mResponse.failure = HttpsResponse::Failure::Other;
    done();
  }

private:
  void done()
  {
    mDone = true;
    mLoop.quit();
  }

private:
  HttpsClient::Request mRequest;
  QEventLoop& mLoop;
};

// How long a request keeps the user waiting before the wait shows, with "Abbrechen".
constexpr int kQuietMilliseconds = 500;

QString placeOf(const QString& url)
{
  const QUrl address(url.trimmed());
  return address.port() > 0 ? address.host() + u':' + QString::number(address.port()) : address.host();
}

// Waits for the request on the main thread in an event loop, its windows painting. For a moment
// user input waits too; a longer wait shows itself (modal, so that only its button takes input)
// and "Abbrechen" ends the request (Failure::Cancelled).
HttpsResponse performWaiting(HttpsClient::Request request)
{
  if (QThread::currentThread() != QCoreApplication::instance()->thread())
    return HttpsClient::perform(request);
  const auto cancelled = std::make_shared<std::atomic<bool>>(false);
  request.progress = [cancelled](qint64, qint64) { return !cancelled->load(); };
  QEventLoop loop;
  RequestTask task(request, loop);
  if (busyIndicator())
    busyIndicator()(true);
  task.Start();
  {
    const ModalLoops::Scope counted;
    QTimer quiet;
    quiet.setSingleShot(true);
    QObject::connect(&quiet, &QTimer::timeout, &loop, &QEventLoop::quit);
    quiet.start(kQuietMilliseconds);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!task.mDone) {
      UserInterfaceService::ProgressRequest shown;
      shown.title = QStringLiteral("Datenbankservice");
      shown.text = QStringLiteral("Warte auf die Antwort von ") + placeOf(request.url) + QStringLiteral(" …");
      shown.maximum = request.totalSeconds;
      shown.cancellable = true;
      const std::unique_ptr<UserInterfaceService::Progress> progress =
        UserInterfaceService::current()->beginProgress(shown);
      QElapsedTimer waited;
      waited.start();
      QTimer tick;
      QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        progress->setValue(int(waited.elapsed() / 1000));
        if (progress->wasCancelled())
          cancelled->store(true);
      });
      tick.start(100);
      if (!task.mDone)
        loop.exec();
    }
  }
  if (busyIndicator())
    busyIndicator()(false);
  return task.mResponse;
}

// Why an answer gave no rows, in German; empty when it gave some.
QString failureOf(const HttpsResponse& response, const QString& url, int seconds)
{
  using Failure = HttpsResponse::Failure;
  const QString place = placeOf(url);
  switch (response.failure) {
  case Failure::None:
    break;
  case Failure::NotAllowed:
    return QStringLiteral("Die Adresse ") + url + QStringLiteral(" ist nicht erlaubt (nur https).");
  case Failure::Unreachable:
    return place + QStringLiteral(" ist nicht erreichbar.");
  case Failure::TimedOut:
    return QStringLiteral("Keine Antwort von %1 innerhalb von %2 Sekunden.").arg(place).arg(seconds);
  case Failure::Cancelled:
    return QStringLiteral("Die Abfrage wurde abgebrochen.");
  case Failure::Insecure:
    return QStringLiteral("Die Verbindung zu ") + place +
           QStringLiteral(" ist nicht sicher: ihr Zertifikat ließ sich nicht bestätigen.");
  case Failure::Other:
    return QStringLiteral("Keine Antwort von ") + place + u'.';
  }
  if (!response.succeeded())
    return place + QStringLiteral(" antwortete mit dem HTTP-Status %1.").arg(response.status);
  return {};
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
  // A question's answer is short: the whole exchange has the time-out too.
  request.stalledSeconds = WebServiceSettings::JSONServiceTimeoutSeconds();
  request.totalSeconds = request.stalledSeconds;
  const HttpsResponse response = performWaiting(request);
  const QString answer = response.completed() ? QString::fromUtf8(response.body) : QString();

  // The service's own words are shown whatever the status; rows count only with a success (an
  // error page reading "false" is no answer "none").
  Answer read = ReadAnswer(answer);
  if (!read.message.trimmed().isEmpty())
    UIStuff::gMessage(QStringLiteral("Datenbankservice meldet:") + read.message);
  mLastFailure = failureOf(response, mServiceURL, request.totalSeconds);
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
