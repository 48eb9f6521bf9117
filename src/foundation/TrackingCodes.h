#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The codes that the open pixel, the link redirect and the unsubscribe link carry, shared by the
// program, which writes them into mails, and the tracking service, which reads them. A code is a
// list of parts: a text as Base64 of its UTF-8 bytes on one line, percent-encoded (a "/" or a line
// break of plain Base64 would shift or cut the code), a number as it is. Each address also carries
// the signature of its parts, an HMAC with the installation's key: whoever holds one mail can
// neither make another address nor record opens, clicks or unsubscriptions for anybody else.
namespace TrackingCodes {

inline constexpr char kPixelPath[] = "/services/wbt/te.php";
inline constexpr char kRedirectPath[] = "/services/wbt/tl.php";
// Where the program asks the service its questions.
inline constexpr char kProxyPath[] = "/services/LocalPGAccess/query_get.php";
// The query fields of the codes.
inline constexpr char kCodeField[] = "code";
inline constexpr char kSignatureField[] = "sig";
inline constexpr char kCustomerField[] = "rvcustomer";
inline constexpr char kEmailField[] = "e";
inline constexpr char kCompanyField[] = "c_id";
// Marks the codes of a test mail ("1"): the service answers them as any other and counts nothing.
// The flag is signed with the code, so that it can neither be dropped nor added.
inline constexpr char kTestField[] = "test";
inline constexpr char kTestValue[] = "1";

enum class Kind { Open, Click, Unsubscribe };

// A text as a part: Base64 of its UTF-8 on one line, percent-encoded.
QString Part(const QString& text);
// The text of a part, percent-encoded or not; none when it is no Base64 of UTF-8.
std::optional<QString> TextOf(const QString& part);

// The signature of the parts (each as the address carries it, percent-decoded): base64url without
// padding, of a test mail's code when test. Empty without a key: nothing is signed then.
QString Signature(const QByteArray& key, Kind kind, const QStringList& parts, bool test = false);
// Whether the signature is the parts' one (of a test mail's code when test); never without a key.
// Compared in constant time.
bool Verifies(const QByteArray& key, Kind kind, const QStringList& parts, const QString& signature, bool test = false);

// Whether two byte strings are equal, in a time that does not tell where they differ.
bool ConstantTimeEqual(const QByteArray& a, const QByteArray& b);

// What the code of a pixel or a redirect names. The personal parts are there for personalised
// tracking only.
struct Code
{
  QString customer;
  qint64 mailing = 0;
  QString target;  // the redirect's target address
  QString recipientName;
  QString recipient;  // the recipient's record id text
  bool personal = false;
};

// The value of "code" for a pixel (customer/mailing[/name/id]) or a redirect
// (customer/mailing/target[/name/id]), each text a part.
QString CodeText(Kind kind, const Code& code);
// The parts of a code value as the address carries it (percent-encoded parts joined by "/"),
// percent-decoded: what the signature covers.
QStringList PartsOf(const QString& codeText);
// The parts of an unsubscribe link's fields (customer, address, company), percent-decoded: what
// its signature covers.
QStringList UnsubscribeParts(const QString& customer, const QString& email, const QString& company);
// A code value read back; none when it has the wrong number of parts or a part that is no Base64
// of UTF-8 or no number.
std::optional<Code> ReadCode(Kind kind, const QString& codeText);

// The fields of a query or of a form body as they stand ("a=1&b=%2F"), in order, values still
// percent-encoded.
QList<QPair<QString, QString>> RawFields(const QString& query);
// The value of a field of RawFields, still percent-encoded; none when it is not there.
std::optional<QString> RawField(const QList<QPair<QString, QString>>& fields, const QString& name);
// A form value decoded: "+" is a blank, then the percent escapes.
QString FormValue(const QString& raw);
// A query value decoded: the percent escapes only.
QString QueryValue(const QString& raw);

// The address a redirect leads to, read from its code's target as a mail reader reads a link (blanks
// at its ends dropped, tab and line breaks inside dropped, what a URI cannot hold percent-encoded):
// only an http or https address with a host; none for any other.
std::optional<QUrl> RedirectTarget(const QString& target);

}  // namespace TrackingCodes
