/*
 * Writes and reads the values that tracking addresses carry. On the way out CodeText joins encoded
 * parts with "/", PartsOf turns that text into the list to sign, and Signature makes a shortened
 * HMAC of it. On the way in RawFields and RawField pull out the still encoded value, Verifies
 * checks its parts, and ReadCode turns it into a Code. Nothing is kept between calls: both sides
 * agree only through equal key, kind, test flag and order of parts.
 */
#include "foundation/TrackingCodes.h"

#include <QMessageAuthenticationCode>
#include <QUrl>
#include <QVarLengthArray>

#include <algorithm>

namespace TrackingCodes {

namespace {

// 128 bits of the HMAC: short enough for an address, far beyond guessing.
constexpr qsizetype kSignatureBytes = 16;

QByteArray kindTag(Kind kind, bool test)
{
  const QByteArray suffix = test ? QByteArrayLiteral("-test") : QByteArray();
  switch (kind) {
  case Kind::Open:
    return QByteArrayLiteral("open") + suffix;
  case Kind::Click:
    return QByteArrayLiteral("click") + suffix;
  case Kind::Unsubscribe:
    return QByteArrayLiteral("unsubscribe") + suffix;
  }
  return {};
}

// An open pixel with the parts "YQ==" and "42" gives three lines, "open", "YQ==" and "42"; of
// their 32 byte HMAC the first 16 are kept. The line breaks keep "a", "bc" from signing like "ab",
// "c".
QByteArray mac(const QByteArray& key, Kind kind, const QStringList& parts, bool test)
{
  // The kind keeps a pixel's code from passing as a redirect's, and a test mail's from passing as
  // a real one's; no part holds a line break.
  QByteArray message = kindTag(kind, test);
  for (const QString& part : parts)
    message += '\n' + part.toUtf8();
  return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256).left(kSignatureBytes);
}

std::optional<qint64> numberOf(const QString& text)
{
  bool ok = false;
  const qint64 value = text.toLongLong(&ok);
  // toLongLong reads "+5" as 5 without complaint, so the plus sign needs its own test; an overflow
  // clears ok.
  if (!ok || value < 0 || text.startsWith(u'+'))
    return std::nullopt;
  return value;
}

}  // namespace

QString Part(const QString& text)
{
  // Written at once, without a copy on the heap between (a mailing makes a part per recipient
  // and link): the UTF-8 bytes (an ASCII text is its own), their Base64, then that with the only
  // characters of its alphabet an address does not leave as they are, "+", "/" and "=",
  // percent-encoded.
  QVarLengthArray<char, 192> bytes;
  if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; })) {
    for (const QChar c : text)
      bytes.append(char(c.unicode()));
  } else {
    const QByteArray utf8 = text.toUtf8();
    bytes.append(utf8.constData(), utf8.size());
  }
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  QVarLengthArray<char, 256> base64;
  for (qsizetype i = 0; i < bytes.size(); i += 3) {
    const qsizetype left = bytes.size() - i;
    // Without the cast to quint8 a byte from 0x80 up would, where char is signed, spread ones over
    // the higher bits. "a" alone gives 0x610000, whose first two six-bit slices are 24 and 16, "Y"
    // and "Q"; "==" fills the rest.
    const quint32 group = quint32(quint8(bytes[i])) << 16 | (left > 1 ? quint32(quint8(bytes[i + 1])) << 8 : 0) |
                          (left > 2 ? quint32(quint8(bytes[i + 2])) : 0);
    base64.append(kAlphabet[(group >> 18) & 63]);
    base64.append(kAlphabet[(group >> 12) & 63]);
    base64.append(left > 1 ? kAlphabet[(group >> 6) & 63] : '=');
    base64.append(left > 2 ? kAlphabet[group & 63] : '=');
  }
  if (base64.isEmpty())
    return QString();
  const auto escaped = [](char c) { return c == '+' || c == '/' || c == '='; };
  // The length must be exact because the buffer starts uninitialised: an escaped character takes
  // three places instead of one, so "YQ==" needs 4 + 2 * 2 = 8 for "YQ%3D%3D".
  QString out(base64.size() + 2 * std::count_if(base64.cbegin(), base64.cend(), escaped), Qt::Uninitialized);
  QChar* to = out.data();
  for (const char c : base64) {
    if (!escaped(c)) {
      *to++ = QLatin1Char(c);
      continue;
    }
    const char* const code = c == '+' ? "%2B" : c == '/' ? "%2F" : "%3D";
    for (int k = 0; k < 3; ++k)
      *to++ = QLatin1Char(code[k]);
  }
  return out;
}

std::optional<QString> TextOf(const QString& part)
{
  const QByteArray base64 = QByteArray::fromPercentEncoding(part.toLatin1());
  const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded)
    return std::nullopt;
  const QString text = QString::fromUtf8(*decoded);
  // fromUtf8 replaces malformed bytes instead of failing; converting back shows the difference, so
  // a lone byte 0xFF is refused.
  if (text.toUtf8() != *decoded)
    return std::nullopt;
  return text;
}

QString Signature(const QByteArray& key, Kind kind, const QStringList& parts, bool test)
{
  if (key.isEmpty())
    return {};
  return QString::fromLatin1(
    mac(key, kind, parts, test).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool Verifies(const QByteArray& key, Kind kind, const QStringList& parts, const QString& signature, bool test)
{
  if (key.isEmpty())
    return false;
  const auto given = QByteArray::fromBase64Encoding(
    signature.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
  return given && ConstantTimeEqual(given.decoded, mac(key, kind, parts, test));
}

bool ConstantTimeEqual(const QByteArray& a, const QByteArray& b)
{
  if (a.size() != b.size())
    return false;
  // Gathers the differences of all byte pairs without an early exit; only unequal lengths end the
  // comparison sooner.
  unsigned char difference = 0;
  for (qsizetype i = 0; i < a.size(); ++i)
    difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

QString CodeText(Kind kind, const Code& code)
{
  QString text = Part(code.customer) + u'/' + QString::number(code.mailing);
  if (kind == Kind::Click)
    text += u'/' + Part(code.target);
  // Name and recipient go in together or not at all, which lets ReadCode tell a personal code by
  // its number of parts.
  if (code.personal)
    text += u'/' + Part(code.recipientName) + u'/' + Part(code.recipient);
  return text;
}

QStringList PartsOf(const QString& codeText)
{
  // Splitting comes before decoding, so a "%2F" inside a part becomes "/" only when it can no
  // longer divide anything. The results stay Base64: "YQ==", not "a".
  QStringList parts;
  for (const QString& part : codeText.split(u'/'))
    parts << QueryValue(part);
  return parts;
}

QStringList UnsubscribeParts(const QString& customer, const QString& email, const QString& company)
{
  return {QueryValue(customer), QueryValue(email), QueryValue(company)};
}

std::optional<Code> ReadCode(Kind kind, const QString& codeText)
{
  const QStringList parts = codeText.split(u'/');
  // A redirect has 3 or 5 parts, a pixel 2 or 4. An unsubscribe link has separate fields instead
  // of a code, so its kind is refused.
  const qsizetype plain = kind == Kind::Click ? 3 : 2;
  if (kind == Kind::Unsubscribe || (parts.size() != plain && parts.size() != plain + 2))
    return std::nullopt;
  const std::optional<QString> customer = TextOf(parts[0]);
  const std::optional<qint64> mailing = numberOf(parts[1]);
  if (!customer || !mailing)
    return std::nullopt;
  Code code;
  code.customer = *customer;
  code.mailing = *mailing;
  if (kind == Kind::Click) {
    const std::optional<QString> target = TextOf(parts[2]);
    if (!target)
      return std::nullopt;
    code.target = *target;
  }
  if (parts.size() == plain + 2) {
    const std::optional<QString> name = TextOf(parts[plain]);
    const std::optional<QString> recipient = TextOf(parts[plain + 1]);
    if (!name || !recipient)
      return std::nullopt;
    code.recipientName = *name;
    code.recipient = *recipient;
    code.personal = true;
  }
  return code;
}

QList<QPair<QString, QString>> RawFields(const QString& query)
{
  QList<QPair<QString, QString>> fields;
  for (const QString& pair : query.split(u'&', Qt::SkipEmptyParts)) {
    // Only the first "=" divides, so "a=b=c" has the value "b=c". Values stay raw because PartsOf
    // and ReadCode must tell separating slashes from escaped ones.
    const qsizetype equals = pair.indexOf(u'=');
    if (equals < 0)
      fields.append({FormValue(pair), QString()});
    else
      fields.append({FormValue(pair.left(equals)), pair.mid(equals + 1)});
  }
  return fields;
}

std::optional<QString> RawField(const QList<QPair<QString, QString>>& fields, const QString& name)
{
  // Of a repeated name the first wins. A field without "=" is found with an empty value, unlike an
  // absent one.
  for (const auto& [key, value] : fields)
    if (key == name)
      return value;
  return std::nullopt;
}

QString QueryValue(const QString& raw) { return QString::fromUtf8(QByteArray::fromPercentEncoding(raw.toLatin1())); }

QString FormValue(const QString& raw)
{
  QByteArray bytes = raw.toLatin1();
  // Must precede the percent decoding: "a+b%2Bc" becomes "a b+c", while the other order would lose
  // the real plus.
  bytes.replace('+', ' ');
  return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

std::optional<QUrl> RedirectTarget(const QString& target)
{
  // Mails already sent may carry a target as it was typed ("…/Pressemappe 2027.pdf", "50%").
  QString text = target;
  text.remove(u'\t').remove(u'\r').remove(u'\n');
  // Tolerant parsing turns the stray percent sign of "50%" into "%25" instead of rejecting the
  // address. QUrl lowercases the scheme, so "HTTPS" passes the test below.
  const QUrl url(text.trimmed(), QUrl::TolerantMode);
  if (!url.isValid() || url.host().isEmpty() ||
      (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
    return std::nullopt;
  return url;
}

}  // namespace TrackingCodes
