#include "mail/SmtpTransfer.h"

#include "foundation/WebServiceSettings.h"

#include <QElapsedTimer>

#include <curl/curl.h>

#include <cstring>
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

struct Upload
{
  const SmtpTransfer::Request& request;
  qsizetype sent = 0;
  bool cancelled = false;
};

std::size_t onRead(char* buffer, std::size_t size, std::size_t count, void* self)
{
  auto* upload = static_cast<Upload*>(self);
  const qsizetype left = upload->request.message.size() - upload->sent;
  const qsizetype n = std::min<qsizetype>(left, qsizetype(size * count));
  if (n <= 0)
    return 0;
  std::memcpy(buffer, upload->request.message.constData() + upload->sent, std::size_t(n));
  upload->sent += n;
  return std::size_t(n);
}

int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
  auto* upload = static_cast<Upload*>(self);
  if (upload->request.cancelled && upload->request.cancelled()) {
    upload->cancelled = true;
    return 1;
  }
  return 0;
}

QByteArray bracketed(const QString& address) { return "<" + address.trimmed().toUtf8() + ">"; }

}  // namespace

QByteArray SmtpTransfer::Url(const QString& host, int port, bool implicitTls)
{
  const QByteArray scheme = implicitTls ? "smtps://" : "smtp://";
  QByteArray name = host.trimmed().toUtf8();
  // An IPv6 address goes in brackets.
  if (name.contains(':') && !name.startsWith('['))
    name = "[" + name + "]";
  return scheme + name + ":" + QByteArray::number(port);
}

SmtpTransfer::Result SmtpTransfer::Send(const Request& request)
{
  Result result;
  if (!request.encrypted && (!request.userName.isEmpty() || !request.password.isEmpty())) {
    result.code = kClearAccountRefused;
    result.errorText = QStringLiteral(
      "Die Anmeldung am Mailserver wird nicht unverschlüsselt gesendet. Bitte "
      "schalten Sie SSL für den Mailserver ein.");
    return result;
  }
  if (request.cancelled && request.cancelled()) {
    result.code = CURLE_ABORTED_BY_CALLBACK;
    result.errorText = QString::fromUtf8(curl_easy_strerror(CURLE_ABORTED_BY_CALLBACK));
    result.cancelled = true;
    return result;
  }
  initialiseCurlOnce();
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) {
    result.code = CURLE_FAILED_INIT;
    result.errorText = QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT));
    return result;
  }
  CURL* c = curl.get();
  Upload upload{request};
  char errorBuffer[CURL_ERROR_SIZE] = {};
  const QByteArray url = Url(request.host, request.port, request.encrypted && request.implicitTls);
  const QByteArray from = bracketed(request.fromAddress);
  std::unique_ptr<curl_slist, SlistDeleter> recipients(
    curl_slist_append(nullptr, bracketed(request.toAddress).constData()));
  const QByteArray user = request.userName.toUtf8();
  const QByteArray password = request.password.toUtf8();
  const QByteArray caFile = WebServiceSettings::CertificateAuthorityFile().toLocal8Bit();

  curl_easy_setopt(c, CURLOPT_URL, url.constData());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(c, CURLOPT_USE_SSL, request.encrypted ? long(CURLUSESSL_ALL) : long(CURLUSESSL_NONE));
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caFile.isEmpty())
    curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
  if (request.encrypted && !user.isEmpty()) {
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
  }
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(request.message.size()));
  curl_easy_setopt(c, CURLOPT_READFUNCTION, onRead);
  curl_easy_setopt(c, CURLOPT_READDATA, &upload);
  const long stalled = std::max(1, request.stalledSeconds);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, stalled);
  // A server that accepted the connection and then says nothing: below one byte a second for so long.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, stalled);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &upload);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);

  const CURLcode code = curl_easy_perform(c);
  result.code = int(code);
  result.cancelled = upload.cancelled;
  if (code != CURLE_OK)
    result.errorText = errorBuffer[0] ? QString::fromUtf8(errorBuffer) : QString::fromUtf8(curl_easy_strerror(code));
  return result;
}
