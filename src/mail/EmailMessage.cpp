/*
 * Builds the text of a mail from its fields and added headers, and reads such a text back into the
 * fields. Source first writes the headers in 7 bits, then the body as a single part or as plain
 * and HTML alternatives, and wraps it in a multipart/mixed frame with base64 parts when there are
 * attachments. Content-Type and Content-Transfer-Encoding among the added headers steer the
 * result. Source sets the former itself for attachments and creates the boundary on demand, so it
 * changes the object.
 */
#include "mail/EmailMessage.h"

#include "foundation/MailHeaderText.h"
#include "foundation/MimeMessages.h"

#include <QLocale>
#include <QRegularExpression>
#include <QUuid>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kContentType = QStringLiteral("Content-Type");
const QString kTransferEncoding = QStringLiteral("Content-Transfer-Encoding");

// MIME allows 76 characters a line. 100 bytes give 136 characters, so one line of 76 and one of
// 60, each with its CR LF; no data gives no line.
QString base64Lines(const QByteArray& data)
{
  const QByteArray encoded = data.toBase64();
  QString lines;
  for (qsizetype at = 0; at < encoded.size(); at += 76)
    lines += QString::fromLatin1(encoded.mid(at, 76)) + kCrLf;
  return lines;
}

QString rfc2822(const QDateTime& when)
{
  // In minutes, with the sign written separately: -12600 seconds become -210 and then "-0330". The
  // C locale below keeps day and month names English, as the mail format demands.
  const int offset = when.offsetFromUtc() / 60;
  return QLocale::c().toString(when, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")) + (offset < 0 ? u'-' : u'+') +
         QStringLiteral("%1%2")
           .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
           .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'));
}

// A header value in 7 bits on one line: encoded words given as such stay as they are, any other
// text is made one line and encoded where it needs to be.
QString headerText(const QString& name, const QString& text)
{
  return MailHeaderText::IsEncodedWords(text) ? text : MailHeaderText::Unstructured(name, text);
}

// One mailbox ("Name <address>") in 7 bits on one line: only its name may become encoded words.
QString mailboxText(const QString& header, const QString& mailbox)
{
  const QString trimmed = mailbox.trimmed();
  // The last "<" opens the address, so a name may contain one itself. Without a closing ">" the
  // whole text is taken as the address.
  const qsizetype open = trimmed.lastIndexOf(u'<');
  if (open < 0 || !trimmed.endsWith(u'>'))
    return MailHeaderText::Mailbox(header, QString(), trimmed);
  const QString name = trimmed.left(open).trimmed();
  // The 2 stands for both brackets: "Info <a@b>" has 10 characters and its "<" at 5, which leaves
  // 3 characters for the address.
  const QString address = trimmed.mid(open + 1, trimmed.size() - open - 2);
  if (MailHeaderText::IsEncodedWords(name))
    return MailHeaderText::MailboxWithEncodedName(header, name, address);
  return MailHeaderText::Mailbox(header, name, address);
}

// Line ends as the message has them: CR LF.
QString withCrLf(const QString& text)
{
  // The pair comes first in the pattern, so that CR LF counts as one line end and not as two.
  static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
  QString out = text;
  return out.replace(lineEnd, kCrLf);
}

// Whether a line of the text is longer than a mail line may be (RFC 5322: 998 octets).
bool hasOverlongLine(const QString& textWithCrLf)
{
  for (const QStringView line : QStringView(textWithCrLf).split(kCrLf))
    if (line.size() * 3 > 998 && line.toUtf8().size() > 998)
      return true;
  return false;
}

// A body part's transfer encoding and the text in it.
std::pair<QString, QString> bodyPart(const QString& textWithCrLf, bool verbatim)
{
  // Verbatim text is never rewritten, even with an overlong line.
  if (verbatim || !hasOverlongLine(textWithCrLf))
    return {QStringLiteral("8bit"), textWithCrLf};
  return {QStringLiteral("quoted-printable"), EmailMessage::QuotedPrintable(textWithCrLf)};
}

}  // namespace

QString EmailMessage::QuotedPrintable(const QString& text)
{
  static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
  QStringList out;
  for (const QString& line : text.split(lineEnd)) {
    const QByteArray bytes = line.toUtf8();
    QString encoded;
    int length = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
      // Unsigned, as a plain char may be negative for bytes above 127 and would spoil the
      // comparisons and the hex digits.
      const auto c = uchar(bytes[i]);
      const bool last = i == bytes.size() - 1;
      QString chunk;
      // A blank at the end of a line is written as =20 or =09, since mail servers may strip it
      // there.
      if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last))
        chunk = QChar(c);
      else
        chunk = QStringLiteral("=%1").arg(c, 2, 16, QLatin1Char('0')).toUpper();
      // 75 leaves room for the "=" of the soft break within the limit of 76: 80 letters become 75
      // and "=", then 5. A chunk is added whole, so an escape such as =C3 is never split.
      if (length + chunk.size() > 75) {
        encoded += QStringLiteral("=\r\n");
        length = 0;
      }
      encoded += chunk;
      length += int(chunk.size());
    }
    out << encoded;
  }
  return out.join(QStringLiteral("\r\n"));
}

QString EmailMessage::FileNameParameter(const QString& parameter, const QString& name)
{
  return MailHeaderText::FileNameParameter(parameter, name);
}

// Empty addresses are left out, so that Source writes no To header when there is no recipient.
void EmailMessage::AddRecipient(const QString& address)
{
  if (!address.isEmpty())
    mRecipients << address;
}

void EmailMessage::AppendHeader(const QString& name, const QString& value) { mHeaders.append({name, value}); }

// The first match counts. A missing header and an empty one both answer empty text, and Source
// treats them alike.
QString EmailMessage::HeaderValue(const QString& name) const
{
  for (const auto& header : mHeaders)
    if (header.first.compare(name, Qt::CaseInsensitive) == 0)
      return header.second;
  return QString();
}

void EmailMessage::SetHeader(const QString& name, const QString& value)
{
  qsizetype first = -1;
  // Runs backwards so that removing an entry does not shift those still to be checked. With
  // matches at 1 and 3 both go, first ends as 1, and the new header takes that place.
  for (qsizetype i = mHeaders.size() - 1; i >= 0; --i)
    if (mHeaders[i].first.compare(name, Qt::CaseInsensitive) == 0) {
      first = i;
      mHeaders.removeAt(i);
    }
  if (first < 0)
    mHeaders.append({name, value});
  else
    mHeaders.insert(first, {name, value});
}

QString EmailMessage::GeneratedBoundary()
{
  // Made once and then reused, as the header and the delimiters between the parts must carry the
  // same boundary.
  if (mGeneratedBoundary.isEmpty())
    mGeneratedBoundary = QStringLiteral("Relavo-") + QUuid::createUuid().toString(QUuid::Id128);
  return mGeneratedBoundary;
}

QString EmailMessage::Source()
{
  const bool mixed = !Attachments.isEmpty();
  // Replaces a type that was added before, because the header has to name the boundary used below;
  // a second call of Source replaces it again instead of adding another.
  if (mixed)
    SetHeader(kContentType, QStringLiteral("multipart/mixed; boundary=\"") + GeneratedBoundary() + u'"');
  // An encoding among the added headers is taken as the one the body is in already, so the body is
  // not encoded again.
  const bool ownEncoding = !HeaderValue(kTransferEncoding).isEmpty();

  QString out;
  // Every header in 7 bits, whatever the fields were given as.
  out += QStringLiteral("From: ") + mailboxText(QStringLiteral("From"), FromAddress) + kCrLf;
  if (!mRecipients.isEmpty()) {
    QStringList to;
    for (const QString& recipient : mRecipients)
      to << mailboxText(QStringLiteral("To"), recipient);
    // The space after the line end folds the header; without it the next recipient would begin a
    // header of its own.
    out += QStringLiteral("To: ") + to.join(QStringLiteral(",") + kCrLf + u' ') + kCrLf;
  }
  out += QStringLiteral("Subject: ") + headerText(QStringLiteral("Subject"), Subject) + kCrLf;
  out += QStringLiteral("Date: ") + rfc2822(Date.isValid() ? Date : QDateTime::currentDateTime()) + kCrLf;
  out += QStringLiteral("MIME-Version: 1.0") + kCrLf;

  // The body as one part: its own type, and the transfer encoding it is written in.
  const auto [htmlEncoding, html] = bodyPart(withCrLf(BodyHTML), VerbatimBodies || ownEncoding);
  const auto [plainEncoding, plain] = bodyPart(withCrLf(BodyPlainText), VerbatimBodies || ownEncoding);
  QString bodyType;
  QString bodyText;
  QString bodyEncoding = ownEncoding ? HeaderValue(kTransferEncoding) : plainEncoding;
  QString alternative;
  // Both texts go out as alternatives, plain first, because mail programs prefer the last one they
  // can show.
  if (!BodyHTML.isEmpty() && !BodyPlainText.isEmpty() && !ownEncoding) {
    alternative = GeneratedBoundary() + QStringLiteral("-alt");
    bodyType = QStringLiteral("multipart/alternative; boundary=\"") + alternative + u'"';
    bodyText = QStringLiteral("--") + alternative + kCrLf +
               QStringLiteral("Content-Type: text/plain; charset=\"UTF-8\"") + kCrLf + kTransferEncoding +
               QStringLiteral(": ") + plainEncoding + kCrLf + kCrLf + plain + kCrLf + QStringLiteral("--") +
               alternative + kCrLf + QStringLiteral("Content-Type: text/html; charset=\"UTF-8\"") + kCrLf +
               kTransferEncoding + QStringLiteral(": ") + htmlEncoding + kCrLf + kCrLf + html + kCrLf +
               QStringLiteral("--") + alternative + QStringLiteral("--") + kCrLf;
  } else if (!BodyHTML.isEmpty()) {
    bodyType = QStringLiteral("text/html; charset=\"UTF-8\"");
    bodyText = html;
    if (!ownEncoding)
      bodyEncoding = htmlEncoding;
  } else {
    bodyType = QStringLiteral("text/plain; charset=\"UTF-8\"");
    bodyText = plain;
  }

  for (const auto& header : mHeaders) {
    const bool isType = header.first.compare(kContentType, Qt::CaseInsensitive) == 0;
    const bool isEncoding = header.first.compare(kTransferEncoding, Qt::CaseInsensitive) == 0;
    // Without parts the body's type and encoding are the message's own, written once below.
    if (!mixed && (isType || isEncoding))
      continue;
    out += header.first + QStringLiteral(": ") + headerText(header.first, header.second) + kCrLf;
  }
  if (!mixed) {
    // A given type applies only to a single body; alternatives need the type that names their
    // boundary.
    const QString ownType = HeaderValue(kContentType);
    out +=
      kContentType + QStringLiteral(": ") + (alternative.isEmpty() && !ownType.isEmpty() ? ownType : bodyType) + kCrLf;
    // The alternatives state their encodings part by part, so there is no line for the whole.
    if (alternative.isEmpty())
      out += kTransferEncoding + QStringLiteral(": ") + bodyEncoding + kCrLf;
    return out + kCrLf + bodyText + (bodyText.endsWith(kCrLf) ? QString() : kCrLf);
  }

  const QString delimiter = QStringLiteral("--") + GeneratedBoundary() + kCrLf;
  // The header loop has written the multipart type already, so the body's own type goes here,
  // below the first delimiter.
  out += kCrLf + delimiter + kContentType + QStringLiteral(": ") + bodyType + kCrLf;
  if (alternative.isEmpty())
    out += kTransferEncoding + QStringLiteral(": ") + bodyEncoding + kCrLf;
  out += kCrLf + bodyText + (bodyText.endsWith(kCrLf) ? QString() : kCrLf);
  for (const EmailAttachment& attachment : Attachments) {
    const MailHeaderText::ContentType labelled = MailHeaderText::AttachmentType(attachment.MimeType, attachment.Data);
    // The delimiter has to start a line, which holds because the body and each run of base64 lines
    // end with CR LF.
    out += delimiter + kContentType + QStringLiteral(": ") + labelled.type + QStringLiteral("; ") +
           (labelled.charset.isEmpty() ? QString()
                                       : QStringLiteral("charset=\"") + labelled.charset + QStringLiteral("\"; ")) +
           FileNameParameter(QStringLiteral("name"), attachment.FileName) + kCrLf + kTransferEncoding +
           QStringLiteral(": base64") + kCrLf + QStringLiteral("Content-disposition: attachment; ") +
           FileNameParameter(QStringLiteral("filename"), attachment.FileName) + kCrLf + kCrLf +
           base64Lines(attachment.Data);
  }
  // The two hyphens after the boundary mark the end of the last part.
  return out + QStringLiteral("--") + GeneratedBoundary() + QStringLiteral("--") + kCrLf;
}

// A text that cannot be parsed changes nothing. Otherwise only the fields below are replaced;
// added headers and attachments stay as they were.
void EmailMessage::setSource(const QString& source)
{
  const std::optional<ParsedMimeMessage> parsed = MimeMessages::Get().Parse(source.toUtf8());
  if (!parsed)
    return;
  FromAddress = parsed->from;
  mRecipients = parsed->to;
  Subject = parsed->subject;
  BodyPlainText = parsed->plainText;
  BodyHTML = parsed->htmlText;
  Date = parsed->date;
}
