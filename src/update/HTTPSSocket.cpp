/*
 * Sends HTTP requests, either blocking or in the background, and remembers the connection, user
 * name and status of the last one. Both ways pass the address through SetSecure() first, which
 * sets the state the request is then built from. Blocking calls end in request(), which may repeat
 * once with credentials from the handler; the others end in start(), which owns a single download
 * task and turns its reports into signals. Because the state is shared, HTTPStatusCode() must be
 * read before the next request on the same object.
 */
#include "update/HTTPSSocket.h"

#include "foundation/HttpsClient.h"
#include "foundation/HttpsDownloadTask.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrl>

#include <curl/curl.h>

#include <cerrno>
#include <utility>

namespace Updater {

namespace {

constexpr int kSecurePort = 443;
constexpr int kPlainPort = 80;

const QString kGet = QStringLiteral("GET");
const QString kHead = QStringLiteral("HEAD");

bool isWebScheme(const QString& scheme) { return scheme == QLatin1String("https") || scheme == QLatin1String("http"); }

// The three methods the client knows by kind, letter case ignored; any other by its name.
void setMethod(HttpsClient::Request& request, const QString& method)
{
  using Method = HttpsClient::Method;
  for (const auto& [name, known] : {std::pair{"GET", Method::Get}, {"HEAD", Method::Head}, {"POST", Method::Post}}) {
    if (method.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
      request.method = known;
      return;
    }
  }
  request.method = Method::Other;
  // A character beyond Latin-1 becomes "?", which no method name may hold.
  request.methodName = method.toLatin1();
}

}  // namespace

struct HTTPSSocket::Answer
{
  HttpsResponse response;
};

HTTPSSocket::HTTPSSocket(QObject* parent) : QObject(parent) {}

// Defined here because destroying mDownload needs the complete HttpsDownloadTask, which the header
// merely declares.
HTTPSSocket::~HTTPSSocket() = default;

QString HTTPSSocket::SetSecure(const QString& url)
{
  mSecure = ForceSecure || url.trimmed().left(8).compare(QLatin1String("https://"), Qt::CaseInsensitive) == 0;
  mPort = mSecure ? kSecurePort : kPlainPort;
  static const QRegularExpression credentials(QStringLiteral("^(?:https?://)([^:/\\x20@]+):([^:/\\x20@]*)@(.*)"),
                                              QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = credentials.match(url);
  QString address = url.trimmed();
  // Cleared before the match is used, so an address without credentials does not inherit those of
  // the request before.
  mUsername.clear();
  mPassword.clear();
  if (m.hasMatch()) {
    // Decoding follows the split, so an encoded separator can be part of a name or password:
    // "a%40b" becomes "a@b".
    mUsername = QUrl::fromPercentEncoding(m.captured(1).toUtf8());
    mPassword = QUrl::fromPercentEncoding(m.captured(2).toUtf8());
    address = m.captured(3);
  }
  // The address names host, port and path; the connection is the one decided above.
  static const QRegularExpression scheme(QStringLiteral("^[a-z][a-z0-9+.-]*://"),
                                         QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch s = scheme.match(address);
  if (s.hasMatch()) {
    const QString given = s.captured(0).chopped(3).toLower();
    if (!isWebScheme(given))
      return address;  // refused by the client
    // The given web scheme is dropped and the one chosen by mSecure is put in front below, so with
    // ForceSecure an http address leaves as https.
    address = address.mid(s.capturedLength());
  }
  return (mSecure ? QStringLiteral("https://") : QStringLiteral("http://")) + address;
}

HTTPSSocket::Answer HTTPSSocket::request(const QString& method, const QString& url, int timeoutSeconds,
                                         const QString& filePath)
{
  HttpsClient::Request request;
  setMethod(request, method);
  request.url = SetSecure(url);
  request.userName = mUsername;
  request.password = mPassword;
  request.stalledSeconds = timeoutSeconds;
  // Into a file, each attempt writes it anew: a refusal's body does not stay before the answer.
  QFile file(filePath);
  // Captures request by reference, so the second call sends the credentials filled in after the
  // first answer.
  const auto perform = [&] {
    if (filePath.isEmpty())
      return HttpsClient::perform(request);
    file.close();
    // Reset so that the value passed on failure comes from this open and not from an earlier call.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return HttpsClient::unwritable(filePath, errno);
    request.sink = &file;
    HttpsResponse response = HttpsClient::perform(request);
    file.close();
    return response;
  };
  Answer answer{perform()};
  if (answer.response.completed() && answer.response.status == 401 && AuthenticationRequired) {
    static const QRegularExpression realmOf(QStringLiteral("realm=\"([^\"]*)\""),
                                            QRegularExpression::CaseInsensitiveOption);
    // Without a quoted realm nothing is captured, and the handler gets an empty one.
    const QString realm = realmOf.match(QString::fromUtf8(answer.response.header("WWW-Authenticate"))).captured(1);
    QString userName = mUsername;
    QString password = mPassword;
    if (AuthenticationRequired(realm, answer.response.headers, userName, password)) {
      request.userName = userName;
      request.password = password;
      answer = Answer{perform()};
    }
  }
  // Set after the possible repeat, so it belongs to the answer that is returned.
  mStatus = answer.response.completed() ? answer.response.status : 0;
  return answer;
}

QByteArray HTTPSSocket::get(const QString& url, int timeoutSeconds) { return SendRequest(kGet, url, timeoutSeconds); }

bool HTTPSSocket::get(const QString& url, const QString& filePath, int timeoutSeconds)
{
  return SendRequest(kGet, url, filePath, timeoutSeconds);
}

void HTTPSSocket::get(const QString& url) { SendRequest(kGet, url); }

std::optional<HTTPSSocket::Headers> HTTPSSocket::getHeaders(const QString& url, int timeoutSeconds)
{
  const Answer answer = request(kHead, url, timeoutSeconds);
  if (!answer.response.completed())
    return std::nullopt;
  return answer.response.headers;
}

void HTTPSSocket::getHeaders(const QString& url) { start(kHead, url, QString(), Delivery::Headers); }

void HTTPSSocket::SendRequest(const QString& method, const QString& url)
{
  start(method, url, QString(), Delivery::Page);
}

void HTTPSSocket::SendRequest(const QString& method, const QString& url, const QString& filePath)
{
  start(method, url, filePath, Delivery::File);
}

bool HTTPSSocket::SendRequest(const QString& method, const QString& url, const QString& filePath, int timeoutSeconds)
{
  return request(method, url, timeoutSeconds, filePath).response.completed();
}

QByteArray HTTPSSocket::SendRequest(const QString& method, const QString& url, int timeoutSeconds)
{
  const Answer answer = request(method, url, timeoutSeconds);
  // The body that came with an error status such as 404 is returned as well, so a caller that
  // cares must ask HTTPStatusCode().
  return answer.response.completed() ? answer.response.body : QByteArray();
}

QString HTTPSSocket::getRedirectAddress(const QString& url, int timeoutSeconds, int maxRedirects)
{
  QString current = url;
  if (current.isEmpty())
    return current;
  // A maxRedirects below 1 sets no limit on the hops. With 2, two rounds run at most, and the
  // address from the second Location is returned without being requested itself.
  for (int hopsLeft = maxRedirects; maxRedirects < 1 || hopsLeft > 0; --hopsLeft) {
    const Answer answer = request(kHead, current, timeoutSeconds);
    const QByteArray location = answer.response.header("Location").trimmed();
    if (!answer.response.completed() || answer.response.status < 300 || answer.response.status > 399 ||
        location.isEmpty())
      break;
    const QUrl from(current.trimmed());
    const QUrl next = from.resolved(QUrl::fromEncoded(location));
    const QString nextScheme = next.scheme().toLower();
    // mSecure was set by the request just sent, so it describes the connection to the current
    // address, not to the next one.
    if (!isWebScheme(nextScheme) || (mSecure && nextScheme == QLatin1String("http")))
      break;
    current = next.toString(QUrl::FullyEncoded);
  }
  return current.trimmed();
}

void HTTPSSocket::get(const QString& url, const QString& filePath) { SendRequest(kGet, url, filePath); }

void HTTPSSocket::start(const QString& method, const QString& url, const QString& filePath, Delivery delivery)
{
  Disconnect();
  HttpsClient::Request request;
  setMethod(request, method);
  request.url = SetSecure(url);
  request.userName = mUsername;
  request.password = mPassword;
  mDownload = std::make_unique<HttpsDownloadTask>(request, filePath);
  HttpsDownloadTask* task = mDownload.get();
  // Connected before Start(), so no early report is lost.
  connect(task, &HttpsDownloadTask::progress, this, &HTTPSSocket::ReceiveProgress);
  connect(task, &HttpsDownloadTask::completed, this,
          [this, task, url, delivery](long status, const Headers& headers, const QString& file) {
            // Stored before the signals go out, so a slot that asks HTTPStatusCode() sees this
            // answer. A slot may also start the next request: Disconnect() puts off deleting the
            // task until control is back in the event loop, so task stays valid here.
            mStatus = status;
            switch (delivery) {
            case Delivery::File:
              Q_EMIT DownloadComplete(url, status, headers, file);
              break;
            case Delivery::Page:
              Q_EMIT PageReceived(url, status, headers, task->Body());
              break;
            case Delivery::Headers:
              Q_EMIT HeadersReceived(url, status, headers);
              break;
            }
          });
  connect(task, &HttpsDownloadTask::failed, this, [this](int code, const QString&) {
    mStatus = 0;
    Q_EMIT Error(code);
  });
  task->Start();
}

// A finished task stays in mDownload until the next start() or Disconnect(), so its presence alone
// does not mean that something runs.
bool HTTPSSocket::IsConnected() const { return mDownload && mDownload->IsRunning(); }

void HTTPSSocket::Disconnect()
{
  if (!mDownload)
    return;
  // Nothing of a stopped download reaches the window any more.
  mDownload->disconnect(this);
  // The connections are cut before the stop, so a report raised by Kill() itself has no receiver
  // here. The release() below leaves mDownload empty, which makes a second Disconnect() return at
  // once.
  mDownload->Kill();
  // It may be the one reporting right now: it goes once its own delivery is over.
  mDownload.release()->deleteLater();
}

}  // namespace Updater
