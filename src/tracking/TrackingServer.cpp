/*
 * Answers the tracking service's HTTP requests: the open pixel, the click redirect, the
 * unsubscribe page and the proxy's questions about what was recorded. handleRequest picks a
 * handler by path, the handler turns the request into a response, and respond sends it and ends
 * the connection. The pixel, redirect and unsubscribe handlers check a signature with mKey before
 * they record anything in mStore, while the proxy handler checks the account in mAccount before it
 * reads from it. When the store fails, logFailure writes its error to the log and the client gets
 * a fixed text.
 */
#include "tracking/TrackingServer.h"

#include "foundation/TrackingCodes.h"
#include "tracking/TrackingListener.h"

#include <QDateTime>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrl>

#include <cstdio>

namespace {

using TrackingCodes::Kind;
using Status = QHttpServerResponder::StatusCode;
using Fields = QList<QPair<QString, QString>>;

// A transparent picture of one pixel.
const QByteArray kPixel = QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");

// The other response builders end up here, so these headers are on pictures, redirects, pages and
// data alike. Without no-store a cache could serve a repeated pixel or link itself, and the
// request would not arrive to be counted. The no-referrer policy keeps a page's address, which
// carries the signed fields of an unsubscribe link, out of the Referer header of requests made
// from it.
QHttpServerResponse answer(const QByteArray& mimeType, const QByteArray& body, Status status)
{
  QHttpServerResponse response(mimeType, body, status);
  response.addHeader("Cache-Control", "no-store");
  response.addHeader("X-Content-Type-Options", "nosniff");
  response.addHeader("Referrer-Policy", "no-referrer");
  return response;
}

QHttpServerResponse text(const QString& body, Status status)
{
  return answer("text/plain; charset=utf-8", body.toUtf8(), status);
}

// Double quotes are escaped too, so the result may also stand inside a double-quoted attribute, as
// the hidden form fields need.
QString html(const QString& text) { return text.toHtmlEscaped(); }

// The title is escaped here, but the body goes in as markup: a caller must pass foreign text in it
// through html() first.
QHttpServerResponse page(const QString& title, const QString& body, Status status)
{
  const QString document = QStringLiteral(
                             "<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\">"
                             "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>") +
                           html(title) +
                           QStringLiteral(
                             "</title><style>body{font-family:sans-serif;max-width:36em;margin:3em auto;padding:0 1em;"
                             "line-height:1.5}button{font-size:1em;padding:.4em 1.2em}</style></head><body><h1>") +
                           html(title) + QStringLiteral("</h1>") + body + QStringLiteral("</body></html>\n");
  QHttpServerResponse response = answer("text/html; charset=utf-8", document.toUtf8(), status);
  // The page loads nothing and runs no script. The inline style block needs 'unsafe-inline', the
  // unsubscribe button needs form-action 'self' to post back, and frame-ancestors keeps other
  // sites from showing the page in a frame.
  response.addHeader("Content-Security-Policy",
                     "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; frame-ancestors 'none'");
  return response;
}

// The query stays percent-encoded because it is split into fields before the values are decoded;
// an encoded "&" inside a value would otherwise end the field early.
QString rawQuery(const QHttpServerRequest& request) { return request.url().query(QUrl::FullyEncoded); }

// Latin-1 maps each byte to one character, so the body reaches FormValue without loss. Only the
// values are decoded, after the split.
Fields formFields(const QByteArray& body)
{
  Fields fields = TrackingCodes::RawFields(QString::fromLatin1(body));
  for (auto& field : fields)
    field.second = TrackingCodes::FormValue(field.second);
  return fields;
}

// A missing field and an empty one look the same here. Where the difference matters, as for the
// proxy's mailing, RawField is asked directly.
QString valueOf(const Fields& fields, const char* name)
{
  return TrackingCodes::RawField(fields, QString::fromLatin1(name)).value_or(QString());
}

// A verified code of a pixel or a redirect, and whether it is a test mail's; none for any other.
struct Verified
{
  TrackingCodes::Code code;
  bool test = false;
};
// The signature is checked over the parts of the code as they arrived, and the code is read only
// once that check has passed. The test flag goes into the check as well, so it has to be settled
// first.
std::optional<Verified> verifiedCode(const QByteArray& key, Kind kind, const QString& query)
{
  const Fields fields = TrackingCodes::RawFields(query);
  const auto field = [&](const char* name) { return TrackingCodes::RawField(fields, QString::fromLatin1(name)); };
  const std::optional<QString> code = field(TrackingCodes::kCodeField);
  const std::optional<QString> signature = field(TrackingCodes::kSignatureField);
  const std::optional<QString> testFlag = field(TrackingCodes::kTestField);
  // A test field with an unexpected value refuses the whole code instead of counting as a real
  // mail's; only a missing field means "not a test".
  if (testFlag && *testFlag != QLatin1String(TrackingCodes::kTestValue))
    return std::nullopt;
  const bool test = testFlag.has_value();
  if (!code || !signature ||
      !TrackingCodes::Verifies(key, kind, TrackingCodes::PartsOf(*code), TrackingCodes::QueryValue(*signature), test))
    return std::nullopt;
  // A code with a valid signature can still be unreadable for this kind, and is then refused like
  // a forged one.
  const std::optional<TrackingCodes::Code> read = TrackingCodes::ReadCode(kind, *code);
  if (!read)
    return std::nullopt;
  return Verified{*read, test};
}

// RFC 8058: a mail program's one-click unsubscription posts this field to the link's address.
bool isOneClick(const QHttpServerRequest& request)
{
  // Lower case, because media types are case-insensitive; only the start is compared, since a
  // boundary parameter follows.
  const QByteArray type = request.value("Content-Type").trimmed().toLower();
  const QByteArray body = request.body();
  if (type.startsWith("multipart/form-data")) {
    // The part named List-Unsubscribe, its header lines, a blank line, its value.
    static const QRegularExpression part(
      QStringLiteral("content-disposition:[^\\n]*\\bname=(?:\"List-Unsubscribe\"|List-Unsubscribe(?=[;\\s]))[^\\n]*\\n("
                     "?:[^\\r\\n]+\\r?\\n)*\\r?\\n"
                     "One-Click\\s*(?:\\r?\\n|$)"),
      QRegularExpression::CaseInsensitiveOption);
    return part.match(QString::fromLatin1(body)).hasMatch();
  }
  // Any other content type, or none, is read as a URL-encoded form: the body
  // "List-Unsubscribe=One-Click" counts as one-click.
  const Fields fields = formFields(body);
  return valueOf(fields, "List-Unsubscribe") == QLatin1String("One-Click");
}

// HEAD takes the same path as GET in the handlers, so a HEAD request for a pixel or redirect is
// recorded too.
bool readable(const QHttpServerRequest& request)
{
  return request.method() == QHttpServerRequest::Method::Get || request.method() == QHttpServerRequest::Method::Head;
}

// A mailing id as the proxy's questions take it.
std::optional<qint64> mailingOf(const QString& text)
{
  bool ok = false;
  const qint64 value = text.toLongLong(&ok);
  // Accepts 0 up to the largest signed 32-bit number: "2147483647" passes, "2147483648" and "-1"
  // do not. toLongLong would take "+5", so a leading plus is refused separately. Callers rely on
  // never getting a negative value.
  if (!ok || value < 0 || value > 2147483647 || text.startsWith(u'+'))
    return std::nullopt;
  return value;
}

bool isTimestamp(const QString& text)
{
  // The pattern fixes the shape, with an optional fraction of one to six digits; the calendar
  // check below sees only the first 19 characters. "2024-02-30 10:00:00" has the right shape but
  // is refused because there is no such day.
  static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}(\\.\\d{1,6})?$"));
  return form.match(text).hasMatch() &&
         QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid();
}

// Three outcomes are kept apart: no value means the store failed (503), an empty array is answered
// with the plain text "false" and status 200, and rows go out as compact JSON. A client has to
// expect "false" in place of an empty list.
QHttpServerResponse rowsAnswer(const std::optional<QJsonArray>& rows)
{
  if (!rows)
    return text(QStringLiteral("Die Datenbank des Tracking-Dienstes antwortet nicht."), Status::ServiceUnavailable);
  if (rows->isEmpty())
    return answer("text/plain; charset=utf-8", "false", Status::Ok);
  return answer("application/json", QJsonDocument(*rows).toJson(QJsonDocument::Compact), Status::Ok);
}

}  // namespace

TrackingServer::TrackingServer(QByteArray signingKey, Account proxyAccount, TrackingStore& store, QObject* parent)
  : QAbstractHttpServer(parent), mKey(std::move(signingKey)), mAccount(std::move(proxyAccount)), mStore(store)
{}

// Returning true tells Qt's server that the request is taken. That also holds for a connection
// already answered, for example by the listener's refusal, so that missingHandler does not run for
// it.
bool TrackingServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
  // One request a connection: the listener's bounds hold for it.
  if (TrackingListener::Answered(socket))
    return true;
  const QString path = request.url().path();
  std::optional<QHttpServerResponse> response;
  if (path == QLatin1String(TrackingCodes::kPixelPath))
    response.emplace(pixel(request));
  else if (path == QLatin1String(TrackingCodes::kRedirectPath))
    response.emplace(redirect(request));
  else if (path == QLatin1String(kUnsubscribePath))
    response.emplace(unsubscribe(request));
  else if (path == QLatin1String(TrackingCodes::kProxyPath))
    response.emplace(proxy(request));
  // No path matched: false makes Qt's server call missingHandler, which sends the 404. The
  // comparison is exact, so a path with an added slash ends up here as well.
  if (!response)
    return false;
  respond(request, socket, std::move(*response));
  return true;
}

void TrackingServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
  if (!TrackingListener::Answered(socket))
    respond(request, socket, text(QStringLiteral("Nicht gefunden."), Status::NotFound));
}

// The order matters. The Connection header must be added before the response is written. The mark
// then stops the listener from counting or refusing further bytes and handleRequest from answering
// a second request on this connection. disconnectFromHost comes last and still sends what is
// buffered before it closes.
void TrackingServer::respond(const QHttpServerRequest& request, QTcpSocket* socket, QHttpServerResponse&& response)
{
  response.addHeader("Connection", "close");
  response.write(makeResponder(request, socket));
  TrackingListener::MarkAnswered(socket);
  socket->disconnectFromHost();
}

// Reads the store's last error at the moment of the call, so call it right after the failed
// operation, before the store is used again.
void TrackingServer::logFailure(const QString& what)
{
  // The database's own words go to the service's log only, never to a client.
  std::fprintf(stderr, "relavo-tracking: %s: %s\n", qPrintable(what), qPrintable(mStore.LastError()));
  std::fflush(stderr);
}

QHttpServerResponse TrackingServer::pixel(const QHttpServerRequest& request)
{
  if (!readable(request))
    return text(QStringLiteral("Nur GET."), Status::MethodNotAllowed);
  const std::optional<Verified> verified = verifiedCode(mKey, Kind::Open, rawQuery(request));
  if (!verified)
    return text(QStringLiteral("Ungültiger Code."), Status::BadRequest);
  const TrackingCodes::Code& code = verified->code;
  // A test mail's pixel skips the store and still gets the picture. For a real mail a failed save
  // is answered 503 without the picture, unlike a redirect, which goes on regardless.
  if (!verified->test && !mStore.RecordOpen(code.customer, code.mailing, code.recipientName, code.recipient)) {
    logFailure(QStringLiteral("Öffnung nicht gespeichert"));
    return text(QStringLiteral("Im Moment nicht erreichbar."), Status::ServiceUnavailable);
  }
  return answer("image/gif", kPixel, Status::Ok);
}

QHttpServerResponse TrackingServer::redirect(const QHttpServerRequest& request)
{
  if (!readable(request))
    return text(QStringLiteral("Nur GET."), Status::MethodNotAllowed);
  const std::optional<Verified> verified = verifiedCode(mKey, Kind::Click, rawQuery(request));
  // A valid signature is not enough: RedirectTarget must also accept the address. Since target is
  // set only when verified is, the one check below covers both, and verified may be dereferenced
  // after it.
  const std::optional<QUrl> target = verified ? TrackingCodes::RedirectTarget(verified->code.target) : std::nullopt;
  if (!target)
    return text(QStringLiteral("Ungültiger Code."), Status::BadRequest);
  const TrackingCodes::Code& code = verified->code;
  // The reader wants the page: a click that cannot be counted still leads there.
  if (!verified->test &&
      !mStore.RecordClick(code.customer, code.mailing, code.target, code.recipientName, code.recipient))
    logFailure(QStringLiteral("Klick nicht gespeichert"));
  QHttpServerResponse response = text(QString(), Status::Found);
  // The encoded form keeps characters that are not allowed in a header line, such as spaces or
  // umlauts, percent-encoded.
  response.addHeader("Location", target->toEncoded());
  return response;
}

// Runs in up to two steps. GET or HEAD only shows the question and records nothing; the POST of
// the page's button, or a mail program's one-click POST, records the unsubscription. Both steps
// check the signature anew, as nothing is remembered between them.
QHttpServerResponse TrackingServer::unsubscribe(const QHttpServerRequest& request)
{
  const bool confirmed = request.method() == QHttpServerRequest::Method::Post;
  if (!confirmed && !readable(request))
    return text(QStringLiteral("Nur GET und POST."), Status::MethodNotAllowed);
  // The link carries its fields in the address, the page's button posts them; a mail program's
  // one-click unsubscription posts to the link's address.
  const bool oneClick = confirmed && isOneClick(request);
  Fields fields;
  // Only the button's POST has the signed fields in its body. A one-click body holds just its own
  // field, so there, as for GET, they come from the address. The two sources use different
  // decoders, FormValue and QueryValue.
  if (confirmed && !oneClick) {
    fields = formFields(request.body());
  } else {
    fields = TrackingCodes::RawFields(rawQuery(request));
    for (auto& field : fields)
      field.second = TrackingCodes::QueryValue(field.second);
  }
  const QString customerPart = valueOf(fields, TrackingCodes::kCustomerField);
  const QString emailPart = valueOf(fields, TrackingCodes::kEmailField);
  const QString companyPart = valueOf(fields, TrackingCodes::kCompanyField);
  const QString signature = valueOf(fields, TrackingCodes::kSignatureField);
  const std::optional<QString> customer = TrackingCodes::TextOf(customerPart);
  const std::optional<QString> email = TrackingCodes::TextOf(emailPart);
  // An empty company or "NULL" becomes 0, and any other value must pass the same range check as a
  // mailing id: "12" gives 12, "-3" gives none and makes the link invalid.
  const bool ownMailings = companyPart.isEmpty() || companyPart == QLatin1String("NULL");
  const std::optional<qint64> company = ownMailings ? std::optional<qint64>(0) : mailingOf(companyPart);
  // The signature covers the parts as received, not the decoded texts, so companyPart goes in
  // unchanged even where it is stored as 0. Every failure shows the same page, whichever check it
  // was.
  if (!TrackingCodes::Verifies(mKey, Kind::Unsubscribe, {customerPart, emailPart, companyPart}, signature) ||
      !customer || !email || email->trimmed().isEmpty() || customer->isEmpty() || !company)
    return page(QStringLiteral("Link ungültig"),
                QStringLiteral("<p>Dieser Abmeldelink ist ungültig oder unvollständig. Bitte verwenden Sie den Link "
                               "aus der E-Mail unverändert.</p>"),
                Status::BadRequest);
  // Both texts are escaped here because page() inserts its body as it is.
  const QString who = QStringLiteral("<strong>") + html(email->trimmed()) + QStringLiteral("</strong>");
  const QString from = QStringLiteral("<strong>") + html(*customer) + QStringLiteral("</strong>");
  if (!confirmed) {
    // Asked first: a mail program's link check opens links without any reader.
    const auto hidden = [](const char* name, const QString& value) {
      return QStringLiteral("<input type=\"hidden\" name=\"") + QString::fromLatin1(name) +
             QStringLiteral("\" value=\"") + html(value) + QStringLiteral("\">");
    };
    // The form hands back the undecoded parts with their signature, so the POST passes the same
    // check as the link did. Putting the decoded customer or address here would break it.
    return page(QStringLiteral("Abmelden"),
                QStringLiteral("<p>Sollen an ") + who + QStringLiteral(" keine E-Mails dieser Art mehr von ") + from +
                  QStringLiteral(" gesendet werden?</p><form method=\"post\" action=\"\">") +
                  hidden(TrackingCodes::kCustomerField, customerPart) + hidden(TrackingCodes::kEmailField, emailPart) +
                  hidden(TrackingCodes::kCompanyField, companyPart) +
                  hidden(TrackingCodes::kSignatureField, signature) +
                  QStringLiteral("<button type=\"submit\">Abmelden</button></form>"),
                Status::Ok);
  }
  // The address is stored trimmed, as it was shown on the page, the customer exactly as decoded.
  if (!mStore.RecordUnsubscription(*customer, email->trimmed(), *company)) {
    logFailure(QStringLiteral("Abmeldung nicht gespeichert"));
    return page(QStringLiteral("Im Moment nicht möglich"),
                QStringLiteral("<p>Die Abmeldung konnte gerade nicht gespeichert werden. Bitte versuchen Sie es "
                               "später noch einmal.</p>"),
                Status::ServiceUnavailable);
  }
  if (oneClick)
    return text(QStringLiteral("Abgemeldet."), Status::Ok);
  return page(QStringLiteral("Abgemeldet"),
              QStringLiteral("<p>An ") + who + QStringLiteral(" werden keine E-Mails dieser Art mehr von ") + from +
                QStringLiteral(" gesendet.</p>"),
              Status::Ok);
}

QHttpServerResponse TrackingServer::proxy(const QHttpServerRequest& request)
{
  if (request.method() != QHttpServerRequest::Method::Post)
    return text(QStringLiteral("Nur POST."), Status::MethodNotAllowed);
  const Fields fields = formFields(request.body());
  // Without an account of its settings the proxy answers nobody.
  const bool admitted =
    !mAccount.user.isEmpty() && !mAccount.password.isEmpty() &&
    TrackingCodes::ConstantTimeEqual(valueOf(fields, "username").toUtf8(), mAccount.user.toUtf8()) &&
    TrackingCodes::ConstantTimeEqual(valueOf(fields, "password").toUtf8(), mAccount.password.toUtf8());
  // A missing account, a wrong user and a wrong password get the same answer, and no question is
  // looked at before this point.
  if (!admitted)
    return text(QStringLiteral("Zugang verweigert."), Status::Forbidden);
  const QString question = valueOf(fields, "question");
  const QString customer = valueOf(fields, "customer");
  // A mailing id of -1: the question names none.
  const std::optional<QString> mailingText = TrackingCodes::RawField(fields, QStringLiteral("mailing"));
  // Three cases in one number: no field gives -1, an unusable one such as "abc" gives -2, and "7"
  // gives 7. mailingOf returns no negative numbers, so the two markers cannot be mistaken for an
  // id.
  const qint64 mailing = mailingText ? mailingOf(*mailingText).value_or(-2) : -1;
  if (customer.isEmpty())
    return text(QStringLiteral("Ungültige Anfrage: kein Kunde."), Status::BadRequest);
  // An unusable mailing is refused for every question, even one that does not use it; a missing
  // one only for trackdetails, which cannot do without.
  if (mailing == -2 || (question == QLatin1String("trackdetails") && mailing < 0))
    return text(QStringLiteral("Ungültige Anfrage: keine Versandaktion."), Status::BadRequest);
  std::optional<QJsonArray> rows;
  if (question == QLatin1String("trackdata")) {
    rows = mailing >= 0 ? mStore.TrackData(customer, mailing) : mStore.TrackData(customer);
  } else if (question == QLatin1String("trackdetails")) {
    rows = mStore.TrackDetails(customer, mailing);
  } else if (question == QLatin1String("unsubscribers")) {
    const QString since = valueOf(fields, "since");
    // The time is checked before the store sees it, so a malformed one is the client's error (400)
    // and not reported as a database failure.
    if (!isTimestamp(since))
      return text(QStringLiteral("Ungültige Anfrage: kein Zeitpunkt."), Status::BadRequest);
    rows = mStore.Unsubscribers(customer, since);
  } else {
    return text(QStringLiteral("Unbekannte Frage."), Status::BadRequest);
  }
  // Unknown questions have already returned, so an unset value here means that the store failed;
  // an empty result is set and is not logged.
  if (!rows)
    logFailure(QStringLiteral("Frage nicht beantwortet"));
  return rowsAnswer(rows);
}
