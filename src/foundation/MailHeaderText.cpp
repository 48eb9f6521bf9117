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

// Whether a word of the text is too long for any line: such a text goes as encoded words, which
// may be cut anywhere.
bool hasOverlongWord(QStringView text)
{
  qsizetype word = 0;
  for (const QChar c : text) {
    word = c == u' ' ? 0 : word + 1;
    if (word > kLongestPlainWord)
      return true;
  }
  return false;
}

// Plain text that reads back as itself wherever it stands: no encoded word in it, and no blank a
// reader could drop or fold away.
bool isPlainText(QStringView text)
{
  return isPrintableAscii(text) && !text.contains(u"=?") && !text.contains(u"  ") && !text.startsWith(u' ') &&
         !text.endsWith(u' ') && !hasOverlongWord(text);
}

// The tokens joined by blanks, each blank a fold where the line would grow longer than a line
// should be.
QString foldedTokens(const QStringList& tokens, qsizetype firstLineUsed)
{
  QString out = tokens.value(0);
  qsizetype line = firstLineUsed + out.size();
  for (qsizetype i = 1; i < tokens.size(); ++i) {
    const QString& token = tokens[i];
    if (line + 1 + token.size() > kLine) {
      out += QStringView(u"\r\n ");
      line = 1 + token.size();
    } else {
      out += u' ';
      line += 1 + token.size();
    }
    out += token;
  }
  return out;
}

QString foldedAtBlanks(const QString& text, qsizetype firstLineUsed)
{
  return foldedTokens(text.split(u' '), firstLineUsed);
}

QString encodedWord(QByteArrayView bytes)
{
  return QStringLiteral("=?UTF-8?B?") + QString::fromLatin1(bytes.toByteArray().toBase64()) + QStringLiteral("?=");
}

// A run of a display name's words as encoded words of at most 45 bytes (72 characters, so that a
// word fits the first line after "From: " and every folded one). A run longer than one word is cut
// after a blank of its own where it has one (the blank stays in the word before: RFC 2047 readers
// drop the folding blank between two encoded words), else between two characters.
void appendEncodedRun(QStringList& tokens, const QString& run)
{
  constexpr qsizetype kWordBytes = 45;
  const QByteArray bytes = run.toUtf8();
  qsizetype start = 0;
  while (start < bytes.size()) {
    qsizetype end = std::min(start + kWordBytes, bytes.size());
    if (end < bytes.size()) {
      const qsizetype blank = bytes.lastIndexOf(' ', end - 1);
      if (blank > start)
        end = blank + 1;
      else
        while (end > start + 1 && (uchar(bytes[end]) & 0xC0) == 0x80)
          --end;  // never inside a character
    }
    tokens << encodedWord(QByteArrayView(bytes).sliced(start, end - start));
    start = end;
  }
}

// A display name with characters beyond ASCII: its plain words (atoms) stay plain, every run of
// other words goes as encoded words. A plain word between two runs keeps them apart, so that
// every reader, also one that keeps the blank between two encoded words, reads the name as it is.
// A plain word beside a second blank goes into the run, which keeps the blanks.
QString mixedPhrase(const QString& name, qsizetype firstLineUsed)
{
  const QStringList words = name.split(u' ');
  const auto plain = [&](qsizetype i) {
    const QString& word = words[i];
    return !word.isEmpty() && word.size() <= kLongestPlainWord && !word.contains(QStringView(u"=?")) &&
           std::all_of(word.begin(), word.end(), isAtomText) && (i == 0 || !words[i - 1].isEmpty()) &&
           (i + 1 == words.size() || !words[i + 1].isEmpty());
  };
  QStringList tokens;
  QStringList run;
  for (qsizetype i = 0; i < words.size(); ++i) {
    if (!plain(i)) {
      run << words[i];
      continue;
    }
    if (!run.isEmpty())
      appendEncodedRun(tokens, run.join(u' '));
    run.clear();
    tokens << words[i];
  }
  if (!run.isEmpty())
    appendEncodedRun(tokens, run.join(u' '));
  return foldedTokens(tokens, firstLineUsed);
}

// A phrase may be folded at any blank, inside a quoted string too (its blank stays when the
// reader unfolds the line). Between plain words a reader takes any run of blanks for one, so a
// name with two blanks in a row goes quoted.
QString displayNameText(const QString& name, qsizetype firstLineUsed)
{
  const bool plain = isPrintableAscii(name) && !name.contains(QStringView(u"=?")) && !hasOverlongWord(name);
  const bool atoms = plain && !name.contains(QStringView(u"  ")) &&
                     std::all_of(name.begin(), name.end(), [](QChar c) { return c == u' ' || isAtomText(c); });
  if (atoms)
    return foldedAtBlanks(name, firstLineUsed);
  if (plain) {
    QString quoted = name;
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return foldedAtBlanks(QLatin1Char('"') + quoted + QLatin1Char('"'), firstLineUsed);
  }
  return mixedPhrase(name, firstLineUsed);
}

bool isAscii(QStringView text)
{
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// The display name as it stands in the header and the address after it: on the name's last line
// when there is room, else on a line of its own.
QString withAddress(const QString& phrase, qsizetype firstLineUsed, const QString& address)
{
  const qsizetype lastBreak = phrase.lastIndexOf(QStringView(u"\r\n"));
  const qsizetype lastLine = lastBreak < 0 ? firstLineUsed + phrase.size() : phrase.size() - lastBreak - 2;
  const QString angle = u'<' + address + u'>';
  return phrase + (lastLine + 1 + angle.size() > kLine ? QStringLiteral("\r\n ") : QStringLiteral(" ")) + angle;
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

std::optional<QString> AsciiAddress(const QString& address)
{
  if (isAscii(address))
    return address;
  // A quoted local part may hold "@"; a domain never does.
  const qsizetype at = address.lastIndexOf(u'@');
  if (at < 0 || !isAscii(QStringView(address).left(at)))
    return std::nullopt;
  const QByteArray domain = QUrl::toAce(address.mid(at + 1));
  if (domain.isEmpty())
    return std::nullopt;
  return address.left(at + 1) + QString::fromLatin1(domain);
}

QString Mailbox(const QString& name, const QString& displayName, const QString& address)
{
  const std::optional<QString> bare = AsciiAddress(OneLine(address).trimmed());
  if (!bare)
    return QString();
  const QString phrase = OneLine(displayName).trimmed();
  if (phrase.isEmpty())
    return *bare;
  const qsizetype used = name.size() + 2;
  return withAddress(displayNameText(phrase, used), used, *bare);
}

QString MailboxWithEncodedName(const QString& name, const QString& encodedWords, const QString& address)
{
  const std::optional<QString> bare = AsciiAddress(OneLine(address).trimmed());
  if (!bare)
    return QString();
  return withAddress(encodedWords, name.size() + 2, *bare);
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
