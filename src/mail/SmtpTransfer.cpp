#include "mail/SmtpTransfer.h"

#include "foundation/MailHeaderText.h"
#include "foundation/TransferFailure.h"
#include "foundation/WebServiceSettings.h"
#include "model/addresses/cEMailAddress.h"

#include <curl/curl.h>

#include <cstring>
#include <exception>
#include <mutex>

namespace {

void initialiseCurlOnce()
{
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct SlistDeleter
{
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

QByteArray bracketed(const QString& address) { return "<" + address.toLatin1() + ">"; }

int replyCode(const QString& reply)
{
  bool ok = false;
  const int code = reply.left(3).toInt(&ok);
  return ok ? code : 0;
}

// "421": the server ends the session (too many messages on it, shutting down, overloaded).
constexpr int kServiceClosing = 421;

}  // namespace

struct SmtpTransfer::Handle
{
  CURL* curl = nullptr;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  QByteArray url;
  QByteArray user;
  QByteArray password;
  QByteArray caFile;
  ~Handle()
  {
    if (curl)
      curl_easy_cleanup(curl);
  }
};

// One try of one message: what the callbacks see of it.
struct SmtpTransfer::Attempt
{
  const QByteArray& message;
  const std::function<bool()>& cancelled;
  QByteArray from;
  QByteArray to;
  qsizetype sent = 0;
  bool cancelledNow = false;
  // The first refusal among the server's answers, which what follows it (the answer to QUIT) does
  // not replace.
  QString refusal;
  // An answer that came after the whole message had gone out.
  bool answeredAfterMessage = false;
  // The server said anything at all in this attempt.
  bool answered = false;
  bool reusedConnection = false;
  // What the cancel check threw: carried past libcurl, which no exception may cross, and thrown
  // again once the transfer has returned.
  std::exception_ptr thrown;
};

namespace {

std::size_t onRead(char* buffer, std::size_t size, std::size_t count, void* self)
{
  auto* attempt = static_cast<SmtpTransfer::Attempt*>(self);
  const qsizetype left = attempt->message.size() - attempt->sent;
  const qsizetype n = std::min<qsizetype>(left, qsizetype(size * count));
  if (n <= 0)
    return 0;
  std::memcpy(buffer, attempt->message.constData() + attempt->sent, std::size_t(n));
  attempt->sent += n;
  return std::size_t(n);
}

int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
  auto* attempt = static_cast<SmtpTransfer::Attempt*>(self);
  try {
    if (attempt->cancelled && attempt->cancelled()) {
      attempt->cancelledNow = true;
      return 1;
    }
  } catch (...) {
    attempt->thrown = std::current_exception();
    attempt->cancelledNow = true;
    return 1;
  }
  return 0;
}

// libcurl hands every answer line of the server here, as the headers of the transfer.
std::size_t onAnswer(char* data, std::size_t size, std::size_t count, void* self)
{
  auto* attempt = static_cast<SmtpTransfer::Attempt*>(self);
  const std::size_t length = size * count;
  attempt->answered = true;
  if (attempt->refusal.isEmpty() && length >= 3 && data[0] >= '4' && data[0] <= '5')
    attempt->refusal = QString::fromUtf8(data, qsizetype(length)).trimmed();
  if (attempt->sent > 0 && attempt->sent == attempt->message.size())
    attempt->answeredAfterMessage = true;
  return length;
}

}  // namespace

SmtpTransfer::SmtpTransfer(const Server& server) : mServer(server) {}

SmtpTransfer::~SmtpTransfer() = default;

QByteArray SmtpTransfer::Url(const QString& host, int port, bool implicitTls)
{
  const QByteArray scheme = implicitTls ? "smtps://" : "smtp://";
  QByteArray name = host.trimmed().toUtf8();
  // An IPv6 address goes in brackets.
  if (name.contains(':') && !name.startsWith('['))
    name = "[" + name + "]";
  return scheme + name + ":" + QByteArray::number(port);
}

void SmtpTransfer::setUpHandle()
{
  initialiseCurlOnce();
  auto handle = std::make_unique<Handle>();
  handle->curl = curl_easy_init();
  if (!handle->curl)
    return;
  CURL* c = handle->curl;
  handle->url = Url(mServer.host, mServer.port, mServer.encrypted && mServer.implicitTls);
  handle->user = mServer.userName.toUtf8();
  handle->password = mServer.password.toUtf8();
  handle->caFile = WebServiceSettings::CertificateAuthorityFile().toLocal8Bit();
  curl_easy_setopt(c, CURLOPT_URL, handle->url.constData());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, handle->errorBuffer);
  curl_easy_setopt(c, CURLOPT_USE_SSL, mServer.encrypted ? long(CURLUSESSL_ALL) : long(CURLUSESSL_NONE));
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!handle->caFile.isEmpty())
    curl_easy_setopt(c, CURLOPT_CAINFO, handle->caFile.constData());
  if (mServer.encrypted && !handle->user.isEmpty()) {
    curl_easy_setopt(c, CURLOPT_USERNAME, handle->user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, handle->password.constData());
  }
  // One connection at a time: a renewed one replaces the old in the handle's cache.
  curl_easy_setopt(c, CURLOPT_MAXCONNECTS, 1L);
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_READFUNCTION, onRead);
  const long stalled = std::max(1, mServer.stalledSeconds);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, stalled);
  // libcurl's own wait for an answer (two minutes) would outlast the stall time after the data.
  curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, stalled);
  // A server that accepted the connection and then says nothing: below one byte a second for so long.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, stalled);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onAnswer);
  mHandle = std::move(handle);
}

SmtpTransfer::Result SmtpTransfer::perform(Attempt& attempt)
{
  Result result;
  CURL* c = mHandle->curl;
  mHandle->errorBuffer[0] = '\0';
  std::unique_ptr<curl_slist, SlistDeleter> recipients(curl_slist_append(nullptr, attempt.to.constData()));
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, attempt.from.constData());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
  curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(attempt.message.size()));
  curl_easy_setopt(c, CURLOPT_READDATA, &attempt);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &attempt);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &attempt);
  curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, mRenew ? 1L : 0L);
  const CURLcode code = curl_easy_perform(c);
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, nullptr);
  mRenew = false;
  if (attempt.thrown) {
    // The transfer broke off wherever it was: the next starts on a connection of its own.
    mRenew = true;
    std::rethrow_exception(attempt.thrown);
  }

  long connects = 0;
  curl_easy_getinfo(c, CURLINFO_NUM_CONNECTS, &connects);
  attempt.reusedConnection = connects == 0;
  curl_off_t connectTime = 0;
  curl_easy_getinfo(c, CURLINFO_CONNECT_TIME_T, &connectTime);
  if (connects > 0) {
    mConnectionsOpened += int(connects);
    mOnConnection = 0;
  }
  result.code = int(code);
  result.cancelled = attempt.cancelledNow;
  if (code == CURLE_OK) {
    ++mOnConnection;
    if (mMessagesPerConnection > 0 && mOnConnection >= mMessagesPerConnection)
      mRenew = true;
    return result;
  }
  // Whatever state the failure left the connection in, the next message gets a new one.
  mRenew = true;
  result.serverReply = attempt.refusal;
  const int reply = replyCode(attempt.refusal);
  // libcurl ends with "send error" when the server refuses MAIL, RCPT or DATA, and with "weird
  // reply" when it refuses the message after its data (and for a bad greeting, before any data).
  const bool messageStep = code == CURLE_SEND_ERROR || (code == CURLE_WEIRD_SERVER_REPLY && attempt.sent > 0 &&
                                                        attempt.sent == attempt.message.size());
  const bool refused = reply >= 400 && reply != kServiceClosing;
  result.failure = messageStep && refused ? Result::Failure::Message : Result::Failure::Server;
  result.inDoubt = result.failure == Result::Failure::Server && attempt.sent > 0 &&
                   attempt.sent == attempt.message.size() && !attempt.answeredAfterMessage;
  describe(result, attempt, attempt.reusedConnection || connectTime > 0 || attempt.answered);
  return result;
}

void SmtpTransfer::describe(Result& result, const Attempt& attempt, bool connected) const
{
  const TransferFailure::Peer peer{QStringLiteral("Mailserver"),
                                   mServer.host.trimmed() + QLatin1Char(':') + QString::number(mServer.port)};
  const QString server = peer.nominative();
  const auto say = [&result](const QString& text, const QString& brief) {
    result.errorText = text;
    result.shortText = brief;
  };
  const QString reply = attempt.refusal;
  const QString reason = TransferFailure::Reason(result.code, peer);
  switch (CURLcode(result.code)) {
  case CURLE_ABORTED_BY_CALLBACK:
    return say(QStringLiteral("Der Versand wurde abgebrochen."), QStringLiteral("abgebrochen"));
  case CURLE_COULDNT_RESOLVE_HOST:
  case CURLE_COULDNT_CONNECT:
    return say(reason, QStringLiteral("nicht erreichbar"));
  case CURLE_OPERATION_TIMEDOUT:
    if (!connected)
      return say(server + QStringLiteral(" ist nicht erreichbar: der Verbindungsaufbau bleibt ohne Antwort."),
                 QStringLiteral("nicht erreichbar"));
    return say(server + (attempt.answered || attempt.reusedConnection
                           ? QStringLiteral(" antwortet nicht mehr.")
                           : QStringLiteral(" nimmt die Verbindung an, antwortet aber nicht.")),
               QStringLiteral("keine Antwort"));
  case CURLE_LOGIN_DENIED:
    return say(server + QStringLiteral(" lehnt die Anmeldung ab") +
                 (reply.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + reply),
               QStringLiteral("abgelehnt"));
  case CURLE_USE_SSL_FAILED:
    return say(reason, QStringLiteral("unverschlüsselt"));
  case CURLE_PEER_FAILED_VERIFICATION:
    return say(reason, QStringLiteral("Zertifikat"));
  case CURLE_SSL_CONNECT_ERROR:
  case CURLE_SSL_CERTPROBLEM:
  case CURLE_SSL_CIPHER:
  case CURLE_SSL_CACERT_BADFILE:
  case CURLE_SSL_ISSUER_ERROR:
    return say(reason, QStringLiteral("Verschlüsselung"));
  default:
    break;
  }
  if (!reply.isEmpty())
    return say(server +
                 (result.failure == Result::Failure::Message ? QStringLiteral(" lehnt die Mail ab: ")
                                                             : QStringLiteral(" lehnt ab: ")) +
                 reply,
               QStringLiteral("abgelehnt"));
  // A connection that broke off or never stood: the server's side as the code tells it.
  if (connected)
    return say(server + QStringLiteral(" hat die Verbindung unterbrochen."), QStringLiteral("unterbrochen"));
  return say(server + QStringLiteral(" ist nicht erreichbar."), QStringLiteral("nicht erreichbar"));
}

SmtpTransfer::Result SmtpTransfer::Send(const QString& fromAddress, const QString& toAddress, const QByteArray& message,
                                        const std::function<bool()>& cancelled)
{
  Result result;
  if (!mServer.encrypted && (!mServer.userName.isEmpty() || !mServer.password.isEmpty())) {
    result.code = kClearAccountRefused;
    result.failure = Result::Failure::Server;
    result.errorText = QStringLiteral(
      "Die Anmeldung am Mailserver wird nicht unverschlüsselt gesendet. Bitte "
      "schalten Sie SSL für den Mailserver ein.");
    result.shortText = QStringLiteral("unverschlüsselt");
    return result;
  }
  if (cancelled && cancelled()) {
    result.code = CURLE_ABORTED_BY_CALLBACK;
    result.errorText = QStringLiteral("Der Versand wurde abgebrochen.");
    result.shortText = QStringLiteral("abgebrochen");
    result.cancelled = true;
    return result;
  }
  if (!mHandle)
    setUpHandle();
  if (!mHandle) {
    result.code = CURLE_FAILED_INIT;
    result.failure = Result::Failure::Server;
    result.errorText = QStringLiteral("Die Verbindung zum Mailserver konnte nicht vorbereitet werden.");
    result.shortText = QStringLiteral("nicht vorbereitet");
    return result;
  }
  // The envelope in 7 bits, as the headers: a domain of other letters in its ASCII form.
  const std::optional<QString> fromAscii = MailHeaderText::AsciiAddress(fromAddress.trimmed());
  const std::optional<QString> toAscii = MailHeaderText::AsciiAddress(toAddress.trimmed());
  if (!fromAscii || !toAscii) {
    const QString refused = (fromAscii ? toAddress : fromAddress).trimmed();
    result.code = kAddressRefused;
    result.failure = Result::Failure::Message;
    result.errorText = cEMailAddress(refused, QString()).MailProblem();
    result.shortText = QStringLiteral("Adresse ungültig");
    return result;
  }
  const QByteArray from = bracketed(*fromAscii);
  const QByteArray to = bracketed(*toAscii);
  const int carried = mOnConnection;
  Attempt attempt{message, cancelled, from, to};
  result = perform(attempt);
  // A connection the server had closed, or closes now at the start of a message, takes nothing:
  // once more on a new one. Nothing of the message had gone out, so it cannot arrive twice.
  const bool serviceClosing = replyCode(result.serverReply) == kServiceClosing;
  if (result.succeeded() || result.cancelled || result.failure != Result::Failure::Server || attempt.sent > 0 ||
      !(attempt.reusedConnection || serviceClosing))
    return result;
  if (serviceClosing && attempt.reusedConnection && carried > 0)
    mMessagesPerConnection = mMessagesPerConnection > 0 ? std::min(mMessagesPerConnection, carried) : carried;
  Attempt again{message, cancelled, from, to};
  return perform(again);
}

SmtpTransfer::Result SmtpTransfer::Send(const Request& request)
{
  SmtpTransfer transfer(request);
  return transfer.Send(request.fromAddress, request.toAddress, request.message, request.cancelled);
}
