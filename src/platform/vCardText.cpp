#include "platform/vCardText.h"

#include <QStringConverter>
#include <QStringDecoder>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace vCardText {

namespace {

char16_t unit(QChar c) { return c.unicode(); }
char16_t unit(char c) { return char16_t(uchar(c)); }

// The end of a label in a line of text or of bytes: its first colon outside double quotes.
template <class Line>
qsizetype labelEndOf(const Line& line)
{
  bool quoted = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const char16_t c = unit(line.at(i));
    if (c == u'"')
      quoted = !quoted;
    else if (c == u':' && !quoted)
      return i;
  }
  return line.size();
}

bool IsQuotedPrintableLabel(const QString& line)
{
  return line.left(labelEndOf(line)).contains(QLatin1String("QUOTED-PRINTABLE"), Qt::CaseInsensitive);
}

bool IsQuotedPrintableLabel(const QByteArray& line)
{
  return line.left(labelEndOf(line)).toUpper().contains("QUOTED-PRINTABLE");
}

// Physical lines cut at CR LF, CR or LF, then joined where a line continues the one before: a
// leading blank or tab (dropped), or a quoted-printable soft break ("=" at the end, dropped).
template <class Text>
QList<Text> unfold(const Text& text)
{
  QList<Text> physical;
  qsizetype start = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = unit(text.at(i));
    if (c != u'\r' && c != u'\n')
      continue;
    physical.append(text.mid(start, i - start));
    if (c == u'\r' && i + 1 < n && unit(text.at(i + 1)) == u'\n')
      ++i;
    start = i + 1;
  }
  if (start < n)
    physical.append(text.mid(start));

  QList<Text> lines;
  bool softBreak = false;
  for (const Text& line : physical) {
    const bool continuation =
      !lines.isEmpty() && (softBreak || (!line.isEmpty() && (unit(line.at(0)) == u' ' || unit(line.at(0)) == u'\t')));
    if (continuation) {
      Text& last = lines.last();
      if (softBreak)
        last.chop(1);  // the "=" of the soft line break
      last += softBreak ? line : line.mid(1);
    } else {
      lines.append(line);
    }
    const Text& current = lines.last();
    softBreak = current.endsWith('=') && IsQuotedPrintableLabel(current);
  }
  return lines;
}

// The character set named by the last CHARSET parameter of a line's label; empty for none.
QByteArray charsetOf(const QByteArray& line)
{
  const QByteArray label = line.left(labelEndOf(line));
  QByteArray charset;
  bool quoted = false;
  qsizetype start = 0;
  for (qsizetype i = 0; i <= label.size(); ++i) {
    if (i < label.size() && label.at(i) == '"')
      quoted = !quoted;
    if (i < label.size() && (label.at(i) != ';' || quoted))
      continue;
    const QByteArray parameter = label.mid(start, i - start).trimmed();
    start = i + 1;
    const qsizetype eq = parameter.indexOf('=');
    if (eq > 0 && parameter.left(eq).trimmed().toUpper() == "CHARSET") {
      charset = parameter.mid(eq + 1).trimmed();
      if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
        charset = charset.mid(1, charset.size() - 2);
    }
  }
  return charset;
}

bool namesACharset(const QByteArray& bytes)
{
  static constexpr std::string_view kName = "CHARSET";
  return std::search(bytes.begin(), bytes.end(), kName.begin(), kName.end(),
                     [](char byte, char letter) { return std::toupper(uchar(byte)) == letter; }) != bytes.end();
}

QString decodedLine(const QByteArray& line) { return Decoded(line, charsetOf(line)); }

int HexValue(QChar c)
{
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9')
    return u - '0';
  if (u >= 'A' && u <= 'F')
    return u - 'A' + 10;
  if (u >= 'a' && u <= 'f')
    return u - 'a' + 10;
  return -1;
}

}  // namespace

QStringList LogicalLines(const QString& text) { return unfold(text); }

QString Decoded(const QByteArray& bytes, const QByteArray& charset)
{
  if (!charset.isEmpty()) {
    QStringDecoder named(charset.constData());
    if (named.isValid())
      return named.decode(bytes);
  }
  QStringDecoder utf8(QStringConverter::Utf8);
  const QString text = utf8.decode(bytes);
  if (!utf8.hasError())
    return text;
  QStringDecoder windows("windows-1252");
  return windows.isValid() ? QString(windows.decode(bytes)) : QString::fromLatin1(bytes);
}

QByteArray DecodeQuotedPrintable(const QString& value)
{
  QByteArray out;
  out.reserve(value.size());
  const qsizetype n = value.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = value.at(i);
    if (c != u'=') {
      out += c.unicode() < 0x80 ? QByteArray(1, char(c.unicode())) : QString(c).toUtf8();
      continue;
    }
    if (i + 2 < n) {
      const int hi = HexValue(value.at(i + 1));
      const int lo = HexValue(value.at(i + 2));
      if (hi >= 0 && lo >= 0) {
        out += char(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    if (i == n - 1)
      break;  // a soft line break left at the end
    out += '=';
  }
  return out;
}

QStringList Components(const QString& value, QChar separator)
{
  QStringList parts;
  QString current;
  const qsizetype n = value.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = value.at(i);
    if (c == u'\\' && i + 1 < n) {
      current += c;
      current += value.at(++i);
    } else if (c == separator) {
      parts.append(Unescape(current));
      current.clear();
    } else {
      current += c;
    }
  }
  parts.append(Unescape(current));
  return parts;
}

QString Unescape(const QString& value)
{
  if (!value.contains(u'\\'))
    return value;
  QString out;
  out.reserve(value.size());
  const qsizetype n = value.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = value.at(i);
    if (c != u'\\' || i + 1 == n) {
      out += c;
      continue;
    }
    const QChar next = value.at(++i);
    if (next == u'n' || next == u'N')
      out += u'\n';
    else if (next == u'\\' || next == u',' || next == u';' || next == u':')
      out += next;
    else {
      out += c;  // an unknown escape stays as it was written
      out += next;
    }
  }
  return out;
}

QString Escape(const QString& value)
{
  QString out;
  out.reserve(value.size() + 8);
  const qsizetype n = value.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = value.at(i);
    if (c == u'\\' || c == u';' || c == u',') {
      out += u'\\';
      out += c;
    } else if (c == u'\r') {
      out += QLatin1String("\\n");
      if (i + 1 < n && value.at(i + 1) == u'\n')
        ++i;
    } else if (c == u'\n') {
      out += QLatin1String("\\n");
    } else {
      out += c;
    }
  }
  return out;
}

QStringList DecodedLines(const QByteArray& bytes)
{
  const auto bom = QStringConverter::encodingForData(bytes);
  if (bom && *bom != QStringConverter::Utf8) {
    QStringDecoder decoder(*bom);
    QString text = decoder.decode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
      text.remove(0, 1);
    return unfold(text);
  }
  const QByteArray withoutMark = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
  // The common file, UTF-8 throughout and naming no character set, is decoded at once.
  if (!namesACharset(withoutMark)) {
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8.decode(withoutMark);
    if (!utf8.hasError())
      return unfold(text);
  }
  QStringList lines;
  for (const QByteArray& line : unfold(withoutMark))
    lines.append(decodedLine(line));
  return lines;
}

qsizetype LabelEnd(QStringView line) { return labelEndOf(line); }

}  // namespace vCardText
