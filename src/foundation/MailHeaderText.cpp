#include "foundation/MailHeaderText.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>

namespace MailHeaderText {

namespace {

constexpr qsizetype kLine = 78;
constexpr qsizetype kEncodedLine = 76;
constexpr qsizetype kWord = 75;
// "=?UTF-8?B?" and "?=".
constexpr qsizetype kWordFrame = 12;
// Longer words of plain text would make a line no reader needs to take (998 octets).
constexpr qsizetype kLongestPlainWord = 900;

// Line ends as a reader may take them: CR, LF, and what Unicode or its line splitting counts.
bool isLineBreak(char16_t c)
{
  return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || (c >= 0x1C && c <= 0x1E) || c == 0x85 || c == 0x2028 ||
         c == 0x2029;
}

bool isControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool isPrintableAscii(QStringView text)
{
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
}

// RFC 5322 atext, the characters of a word that needs no quotes.
bool isAtomText(QChar c)
{
  const char16_t u = c.unicode();
  return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
         QStringView(u"!#$%&'*+-/=?^_`{|}~").contains(c);
}

// The text with unpaired halves of characters as U+FFFD, control characters dropped and line ends
// and tabs replaced (by a blank, or by nothing for an empty replacement).
QString cleaned(const QString& text, QStringView lineEnd)
{
  const QChar* in = text.constData();
  const qsizetype size = text.size();
  const bool clean = std::none_of(
    in, in + size, [](QChar c) { return isControl(c.unicode()) || isLineBreak(c.unicode()) || c.isSurrogate(); });
  if (clean)
    return text;
  QString out;
  out.reserve(size);
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t c = in[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < size && in[i + 1].isLowSurrogate()) {
      out.append(in + i, 2);
      ++i;
    } else if (QChar::isSurrogate(c)) {
      out += QChar::ReplacementCharacter;
    } else if (c == u'\r' && i + 1 < size && in[i + 1] == u'\n') {
      out += lineEnd;
      ++i;
    } else if (isLineBreak(c) || c == u'\t') {
      out += lineEnd;
    } else if (!isControl(c)) {
      out += in[i];
    }
  }
  return out;
}

// Plain text that reads back as itself wherever it stands: no encoded word in it, and no blank a
// reader could drop or fold away.
bool isPlainText(QStringView text)
{
  if (!isPrintableAscii(text) || text.contains(u"=?") || text.contains(u"  ") || text.startsWith(u' ') ||
      text.endsWith(u' '))
    return false;
  qsizetype word = 0;
  for (const QChar c : text) {
    word = c == u' ' ? 0 : word + 1;
    if (word > kLongestPlainWord)
      return false;
  }
  return true;
}

QString foldedAtBlanks(const QString& text, qsizetype firstLineUsed)
{
  const QStringList words = text.split(u' ');
  QString out = words.first();
  qsizetype line = firstLineUsed + out.size();
  for (qsizetype i = 1; i < words.size(); ++i) {
    const QString& word = words[i];
    if (line + 1 + word.size() > kLine) {
      out += QStringView(u"\r\n ");
      line = 1 + word.size();
    } else {
      out += u' ';
      line += 1 + word.size();
    }
    out += word;
  }
  return out;
}

QString displayNameText(const QString& name, qsizetype firstLineUsed)
{
  const bool atoms = !name.contains(QStringView(u"=?")) &&
                     std::all_of(name.begin(), name.end(), [](QChar c) { return c == u' ' || isAtomText(c); });
  if (atoms)
    return name;
  if (isPrintableAscii(name) && !name.contains(QStringView(u"=?"))) {
    QString quoted = name;
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
  }
  return EncodedWords(name, firstLineUsed);
}

}  // namespace

QString OneLine(const QString& text) { return cleaned(text, u" "); }

QString FileName(const QString& name) { return cleaned(name, u""); }

QString EncodedWords(const QString& text, qsizetype firstLineUsed)
{
  const QByteArray bytes = text.toUtf8();
  QString out;
  qsizetype used = firstLineUsed;
  qsizetype start = 0;
  while (start < bytes.size()) {
    // As many bytes as fit the line as Base64, at least one character's worth.
    const qsizetype room = std::min(kWord, kEncodedLine - used);
    qsizetype end = std::min(start + std::max<qsizetype>(4, (room - kWordFrame) / 4 * 3), bytes.size());
    while (end < bytes.size() && end > start + 1 && (uchar(bytes[end]) & 0xC0) == 0x80)
      --end;  // never cut inside a character
    if (!out.isEmpty())
      out.append(QStringView(u"\r\n "));
    out.append(QStringView(u"=?UTF-8?B?"));
    out.append(QString::fromLatin1(bytes.mid(start, end - start).toBase64()));
    out.append(QStringView(u"?="));
    start = end;
    used = 1;
  }
  return out;
}

QString Unstructured(const QString& name, const QString& text)
{
  const QString line = OneLine(text);
  if (line.isEmpty())
    return line;
  const qsizetype used = name.size() + 2;
  return isPlainText(line) ? foldedAtBlanks(line, used) : EncodedWords(line, used);
}

QString Mailbox(const QString& name, const QString& displayName, const QString& address)
{
  const QString bare = OneLine(address).trimmed();
  const QString phrase = OneLine(displayName).trimmed();
  if (phrase.isEmpty())
    return bare;
  return displayNameText(phrase, name.size() + 2) + QStringLiteral(" <") + bare + u'>';
}

bool IsEncodedWords(const QString& text)
{
  static const QRegularExpression words(
    QStringLiteral(R"(^=\?[!->@-~]+\?[BbQq]\?[!->@-~]*\?=(?:(?:\r\n)?[ \t]+=\?[!->@-~]+\?[BbQq]\?[!->@-~]*\?=)*$)"));
  return words.match(text).hasMatch();
}

QString FileNameParameter(const QString& parameter, const QString& name)
{
  const QString plain = FileName(name);
  const bool quotable = isPrintableAscii(plain) && !plain.contains(u'"') && !plain.contains(u'\\');
  if (quotable)
    return parameter + QStringLiteral("=\"") + plain + u'"';
  // RFC 2231: the UTF-8 bytes, everything but the attribute characters percent-encoded.
  return parameter + QStringLiteral("*=UTF-8''") + QString::fromLatin1(QUrl::toPercentEncoding(plain, "!#$&+-.^_`|~"));
}

ContentType AttachmentType(const QString& mimeType, const QByteArray& data)
{
  const QString octets = QStringLiteral("application/octet-stream");
  if (!mimeType.contains(u'/'))
    return {octets, QString()};
  if (!mimeType.startsWith(QStringLiteral("text/"), Qt::CaseInsensitive) ||
      std::all_of(data.begin(), data.end(), [](char c) { return uchar(c) < 0x80; }))
    return {mimeType, QString()};
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString decoded = utf8(data);
  if (utf8.hasError())
    return {octets, QString()};
  return {mimeType, QStringLiteral("UTF-8")};
}

}  // namespace MailHeaderText
