#include "foundation/HttpsClient.h"

#include "foundation/FileWriteFailure.h"
#include "foundation/TransferFailure.h"
#include "foundation/WebServiceSettings.h"

#include <QElapsedTimer>
#include <QFileDevice>
#include <QIODevice>
#include <QUrl>

#include <curl/curl.h>

#include <cctype>
#include <cerrno>
#include <memory>
#include <mutex>

namespace {

void initialiseCurlOnce()
{
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter
{
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter
{
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

struct Transfer
{
  const HttpsClient::Request& request;
  HttpsResponse& response;
  // "No data for so long" is watched here, to the second: libcurl's own low-speed check averages.
  QElapsedTimer sinceData;
  qint64 lastReceived = -1;
  bool stalled = false;
  // The errno of the sink's failed write.
  int sinkError = 0;
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self)
{
  auto* t = static_cast<Transfer*>(self);
  const std::size_t n = size * count;
  if (!t->request.sink) {
    t->response.body.append(data, static_cast<qsizetype>(n));
    return n;
  }
  // Less than was given ends the transfer with a write error.
  errno = 0;
  if (t->request.sink->write(data, static_cast<qint64>(n)) == static_cast<qint64>(n))
    return n;
  t->sinkError = errno;
  return 0;
}

// Headers of every response arrive here; a new status line starts a new set, so that after an
// authentication round only the last response's headers remain.
std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self)
{
  auto* t = static_cast<Transfer*>(self);
  const std::size_t n = size * count;
  const QByteArray line = QByteArray(data, static_cast<qsizetype>(n)).trimmed();
  if (line.startsWith("HTTP/")) {
    t->response.headers.clear();
    return n;
  }
  const qsizetype colon = line.indexOf(':');
  if (colon > 0)
    t->response.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
  return n;
}

int onProgress(void* self, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t)
{
  auto* t = static_cast<Transfer*>(self);
  if (received != t->lastReceived) {
    t->lastReceived = received;
    t->sinceData.restart();
  } else if (t->sinceData.elapsed() >= qint64(t->request.stalledSeconds) * 1000) {
    t->stalled = true;
    return 1;
  }
  if (!t->request.progress)
    return 0;
  return t->request.progress(static_cast<qint64>(received), static_cast<qint64>(total)) ? 0 : 1;
}

HttpsResponse refused(const QString& why)
{
  HttpsResponse r;
  r.curlCode = CURLE_UNSUPPORTED_PROTOCOL;
  r.failure = HttpsResponse::Failure::NotAllowed;
  r.errorText = why;
  return r;
}

// A method name is a token of RFC 9110: nothing that could end the request line or add a header.
bool isToken(const QByteArray& name)
{
  static const QByteArray marks("!#$%&'*+-.^_`|~");
  if (name.isEmpty())
    return false;
  for (const char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && !marks.contains(c))
      return false;
  }
  return true;
}

HttpsResponse::Failure failureOf(CURLcode code)
{
  using Failure = HttpsResponse::Failure;
  switch (code) {
  case CURLE_OK:
    return Failure::None;
  case CURLE_UNSUPPORTED_PROTOCOL:
    return Failure::NotAllowed;
  case CURLE_COULDNT_RESOLVE_PROXY:
  case CURLE_COULDNT_RESOLVE_HOST:
  case CURLE_COULDNT_CONNECT:
    return Failure::Unreachable;
  case CURLE_OPERATION_TIMEDOUT:
    return Failure::TimedOut;
  case CURLE_ABORTED_BY_CALLBACK:
    return Failure::Cancelled;
  case CURLE_SSL_CONNECT_ERROR:
  case CURLE_PEER_FAILED_VERIFICATION:
  case CURLE_SSL_CERTPROBLEM:
  case CURLE_SSL_CIPHER:
  case CURLE_SSL_CACERT_BADFILE:
  case CURLE_SSL_ISSUER_ERROR:
    return Failure::Insecure;
  default:
    return Failure::Other;
  }
}

}  // namespace

QByteArray HttpsResponse::header(const QByteArray& name) const
{
  for (const auto& [key, value] : headers)
    if (key.compare(name, Qt::CaseInsensitive) == 0)
      return value;
  return {};
}

bool HttpsClient::isAllowedAddress(const QString& url)
{
  const QString scheme = QUrl(url.trimmed()).scheme().toLower();
  return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && WebServiceSettings::AllowPlainHttp());
}

HttpsResponse HttpsClient::perform(const Request& request)
{
  if (!isAllowedAddress(request.url))
    return refused(QStringLiteral("Die Adresse ") + request.url.trimmed() +
                   QStringLiteral(" ist nicht erlaubt: nur https wird gesprochen."));
  if (request.method == Method::Other && !isToken(request.methodName))
    return refused(QStringLiteral("„") + QString::fromLatin1(request.methodName) +
                   QStringLiteral("“ ist keine HTTP-Methode; die Anfrage wurde nicht gesendet."));
  initialiseCurlOnce();
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  const TransferFailure::Peer peer = TransferFailure::Peer::At(QStringLiteral("Server"), request.url);
  if (!curl) {
    HttpsResponse r;
    r.curlCode = CURLE_FAILED_INIT;
    r.failure = HttpsResponse::Failure::Other;
    r.errorText = TransferFailure::Reason(r.curlCode, peer);
    return r;
  }
  CURL* c = curl.get();
  HttpsResponse response;
  Transfer transfer{request, response};
  const QByteArray url = request.url.trimmed().toUtf8();
  const bool plainAllowed = WebServiceSettings::AllowPlainHttp();

  curl_easy_setopt(c, CURLOPT_URL, url.constData());
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, plainAllowed ? "http,https" : "https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  const QByteArray caFile = WebServiceSettings::CertificateAuthorityFile().toLocal8Bit();
  if (!caFile.isEmpty())
    curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(request.stalledSeconds));
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.stalledSeconds));
  if (request.totalSeconds > 0)
    curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(request.totalSeconds));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);

  // Credentials are offered only when the server asks, and never in the clear.
  const QByteArray user = request.userName.toUtf8();
  const QByteArray password = request.password.toUtf8();
  const bool secure = QUrl(request.url.trimmed()).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
  if (secure && !request.userName.isEmpty()) {
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(c, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_ANY));
  }

  std::unique_ptr<curl_slist, SlistDeleter> headers;
  switch (request.method) {
  case Method::Get:
    break;
  case Method::Head:
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    break;
  case Method::Other:
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.methodName.constData());
    break;
  case Method::Post:
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.postBody.size()));
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.postBody.constData());
    headers.reset(curl_slist_append(nullptr, ("Content-Type: " + request.contentType).constData()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    break;
  }

  transfer.sinceData.start();
  response.curlCode = curl_easy_perform(c);
  if (transfer.stalled)
    response.curlCode = CURLE_OPERATION_TIMEDOUT;
  response.failure = failureOf(CURLcode(response.curlCode));
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
  // Said in German from the code: libcurl's own text is English.
  response.errorText = TransferFailure::Reason(response.curlCode, peer, transfer.stalled ? request.stalledSeconds : 0);
  // A file that could not be written is told as any file is: its name and why.
  if (response.curlCode == CURLE_WRITE_ERROR)
    if (const auto* file = qobject_cast<const QFileDevice*>(request.sink))
      response.errorText = FileWriteFailure::Message(file->fileName(), transfer.sinkError, false);
  return response;
}

HttpsResponse HttpsClient::unwritable(const QString& path, int error)
{
  HttpsResponse response;
  response.curlCode = CURLE_WRITE_ERROR;
  response.failure = HttpsResponse::Failure::Other;
  response.errorText = FileWriteFailure::Message(path, error, false);
  return response;
}

QByteArray HttpsClient::formEncode(const QList<QPair<QString, QString>>& fields)
{
  const auto encode = [](const QString& text) {
    QByteArray out = QUrl::toPercentEncoding(text, " ");
    out.replace(' ', '+');
    return out;
  };
  QByteArray body;
  for (const auto& [name, value] : fields) {
    if (!body.isEmpty())
      body += '&';
    body += encode(name) + '=' + encode(value);
  }
  return body;
}
