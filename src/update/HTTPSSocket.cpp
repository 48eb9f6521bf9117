#include "update/HTTPSSocket.h"

#include "foundation/HttpsClient.h"
#include "foundation/HttpsDownloadTask.h"

#include <QRegularExpression>
#include <QUrl>

namespace Updater {

namespace {

constexpr int kSecurePort = 443;
constexpr int kPlainPort = 80;

bool isWebScheme(const QString& scheme) { return scheme == QLatin1String("https") || scheme == QLatin1String("http"); }

}  // namespace

struct HTTPSSocket::Answer
{
  HttpsResponse response;
};

HTTPSSocket::HTTPSSocket(QObject* parent) : QObject(parent) {}

HTTPSSocket::~HTTPSSocket() = default;

QString HTTPSSocket::SetSecure(const QString& url)
{
  mSecure = ForceSecure || url.trimmed().left(8).compare(QLatin1String("https://"), Qt::CaseInsensitive) == 0;
  mPort = mSecure ? kSecurePort : kPlainPort;
  static const QRegularExpression credentials(QStringLiteral("^(?:https?://)([^:/\\x20@]+):([^:/\\x20@]*)@(.*)"),
                                              QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = credentials.match(url);
  QString address = url.trimmed();
  mUsername.clear();
  mPassword.clear();
  if (m.hasMatch()) {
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
    address = address.mid(s.capturedLength());
  }
  return (mSecure ? QStringLiteral("https://") : QStringLiteral("http://")) + address;
}

HTTPSSocket::Answer HTTPSSocket::request(int method, const QString& url, int timeoutSeconds)
{
  HttpsClient::Request request;
  request.method = static_cast<HttpsClient::Method>(method);
  request.url = SetSecure(url);
  request.userName = mUsername;
  request.password = mPassword;
  request.stalledSeconds = timeoutSeconds;
  Answer answer{HttpsClient::perform(request)};
  if (answer.response.completed() && answer.response.status == 401 && AuthenticationRequired) {
    static const QRegularExpression realmOf(QStringLiteral("realm=\"([^\"]*)\""),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString realm = realmOf.match(QString::fromUtf8(answer.response.header("WWW-Authenticate"))).captured(1);
    QString userName = mUsername;
    QString password = mPassword;
    if (AuthenticationRequired(realm, answer.response.headers, userName, password)) {
      request.userName = userName;
      request.password = password;
      answer = Answer{HttpsClient::perform(request)};
    }
  }
  mStatus = answer.response.completed() ? answer.response.status : 0;
  return answer;
}

QByteArray HTTPSSocket::get(const QString& url, int timeoutSeconds)
{
  const Answer answer = request(int(HttpsClient::Method::Get), url, timeoutSeconds);
  return answer.response.completed() ? answer.response.body : QByteArray();
}

std::optional<HTTPSSocket::Headers> HTTPSSocket::getHeaders(const QString& url, int timeoutSeconds)
{
  const Answer answer = request(int(HttpsClient::Method::Head), url, timeoutSeconds);
  if (!answer.response.completed())
    return std::nullopt;
  return answer.response.headers;
}

QString HTTPSSocket::getRedirectAddress(const QString& url, int timeoutSeconds, int maxRedirects)
{
  QString current = url;
  if (current.isEmpty())
    return current;
  for (int hopsLeft = maxRedirects; maxRedirects < 1 || hopsLeft > 0; --hopsLeft) {
    const Answer answer = request(int(HttpsClient::Method::Head), current, timeoutSeconds);
    const QByteArray location = answer.response.header("Location").trimmed();
    if (!answer.response.completed() || answer.response.status < 300 || answer.response.status > 399 ||
        location.isEmpty())
      break;
    const QUrl from(current.trimmed());
    const QUrl next = from.resolved(QUrl::fromEncoded(location));
    const QString nextScheme = next.scheme().toLower();
    if (!isWebScheme(nextScheme) || (mSecure && nextScheme == QLatin1String("http")))
      break;
    current = next.toString(QUrl::FullyEncoded);
  }
  return current.trimmed();
}

void HTTPSSocket::get(const QString& url, const QString& filePath)
{
  Disconnect();
  HttpsClient::Request request;
  request.url = SetSecure(url);
  request.userName = mUsername;
  request.password = mPassword;
  mDownload = std::make_unique<HttpsDownloadTask>(request, filePath);
  HttpsDownloadTask* task = mDownload.get();
  connect(task, &HttpsDownloadTask::progress, this, &HTTPSSocket::ReceiveProgress);
  connect(task, &HttpsDownloadTask::completed, this,
          [this, url](long status, const Headers& headers, const QString& file) {
            mStatus = status;
            Q_EMIT DownloadComplete(url, status, headers, file);
          });
  connect(task, &HttpsDownloadTask::failed, this, [this](int code, const QString&) {
    mStatus = 0;
    Q_EMIT Error(code);
  });
  task->Start();
}

bool HTTPSSocket::IsConnected() const { return mDownload && mDownload->IsRunning(); }

void HTTPSSocket::Disconnect()
{
  if (!mDownload)
    return;
  // Nothing of a stopped download reaches the window any more.
  mDownload->disconnect(this);
  mDownload->Kill();
  // It may be the one reporting right now: it goes once its own delivery is over.
  mDownload.release()->deleteLater();
}

}  // namespace Updater
