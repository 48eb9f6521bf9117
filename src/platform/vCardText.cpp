#include "platform/vCardText.h"

#include <QStringConverter>
#include <QStringDecoder>

namespace vCardText {

namespace {

bool IsQuotedPrintableLabel(const QString& line)
{
  const qsizetype colon = line.indexOf(u':');
  const QString label = colon < 0 ? line : line.left(colon);
  return label.contains(QLatin1String("QUOTED-PRINTABLE"), Qt::CaseInsensitive);
}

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

QStringList LogicalLines(const QString& text)
{
  QStringList physical;
  qsizetype start = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    if (c != u'\r' && c != u'\n')
      continue;
    physical.append(text.mid(start, i - start));
    if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
      ++i;
    start = i + 1;
  }
  if (start < n)
    physical.append(text.mid(start));

  QStringList lines;
  bool softBreak = false;
  for (const QString& line : physical) {
    const bool continuation =
      !lines.isEmpty() && (softBreak || (!line.isEmpty() && (line.at(0) == u' ' || line.at(0) == u'\t')));
    if (continuation) {
      QString& last = lines.last();
      if (softBreak)
        last.chop(1);  // the "=" of the soft line break
      last += softBreak ? line : line.mid(1);
    } else {
      lines.append(line);
    }
    const QString& current = lines.last();
    softBreak = current.endsWith(u'=') && IsQuotedPrintableLabel(current);
  }
  return lines;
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

QStringList Components(const QString& value)
{
  QStringList parts;
  QString current;
  const qsizetype n = value.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = value.at(i);
    if (c == u'\\' && i + 1 < n) {
      current += c;
      current += value.at(++i);
    } else if (c == u';') {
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

QString DecodeFile(const QByteArray& bytes)
{
  if (auto bom = QStringConverter::encodingForData(bytes)) {
    QStringDecoder decoder(*bom, QStringDecoder::Flag::ConvertInvalidToNull);
    QString text = decoder.decode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
      text.remove(0, 1);
    return text;
  }
  if (bytes.toLower().contains("charset=windows-1252")) {
    QStringDecoder decoder("windows-1252");
    if (decoder.isValid())
      return decoder.decode(bytes);
  }
  QStringDecoder utf8(QStringConverter::Utf8);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError())
    return text;
  if (bytes.contains("PRODID:Microsoft Exchange"))
    return QString::fromLatin1(bytes);
  return text;
}

}  // namespace vCardText
