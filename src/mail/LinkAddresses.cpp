#include "mail/LinkAddresses.h"

#include "foundation/StringExtensions.h"
#include "mail/HtmlTags.h"

#include <QRegularExpression>
#include <QUrl>

namespace LinkAddresses {

namespace {

// What a URI holds as it is (RFC 3986: unreserved, reserved, and "%" of the escapes already
// there). Tab and line breaks stay too: readers drop them from an address, and the tracking codes
// break their Base64 into lines that way.
bool keptAsItIs(char16_t c)
{
  if (c == u'\t' || c == u'\r' || c == u'\n')
    return true;
  if (c <= 0x20 || c >= 0x7F)
    return false;
  return !QStringView(u"\"<>\\^`{|}").contains(QChar(c));
}

bool isHexDigit(QChar c) { return (c >= u'0' && c <= u'9') || (c.toLower() >= u'a' && c.toLower() <= u'f'); }

// A "%" that begins no escape ("?rabatt=50%") stands for itself: "%25".
bool beginsEscape(QStringView address, qsizetype at)
{
  return at + 2 < address.size() && isHexDigit(address[at + 1]) && isHexDigit(address[at + 2]);
}

// Readers drop blanks and control characters at an address's ends (a blank pasted after it).
bool endsInBlank(QStringView address)
{
  return !address.isEmpty() && (address.front().unicode() <= 0x20 || address.back().unicode() <= 0x20);
}

bool needsWork(QStringView address)
{
  if (endsInBlank(address))
    return true;
  for (qsizetype i = 0; i < address.size(); ++i)
    if (!keptAsItIs(address[i].unicode()) || (address[i] == u'%' && !beginsEscape(address, i)))
      return true;
  return false;
}

QStringView withoutBlankEnds(QStringView address)
{
  while (!address.isEmpty() && address.front().unicode() <= 0x20)
    address = address.mid(1);
  while (!address.isEmpty() && address.back().unicode() <= 0x20)
    address.chop(1);
  return address;
}

// The host of "scheme://[user@]host[:port]..." in its ASCII form.
QString withAsciiHost(const QString& address)
{
  static const QRegularExpression authority(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*://)([^/?#]*)"));
  const QRegularExpressionMatch m = authority.match(address);
  if (!m.hasMatch())
    return address;
  QString part = m.captured(2);
  const qsizetype user = part.lastIndexOf(u'@') + 1;
  qsizetype end = part.size();
  const qsizetype colon = part.lastIndexOf(u':');
  if (colon > user && !part.contains(u']'))
    end = colon;
  const QString host = part.mid(user, end - user);
  if (!needsWork(host))
    return address;
  const QByteArray ace = QUrl::toAce(host);
  // A host that has no ASCII form is left to the percent-encoding below.
  if (ace.isEmpty())
    return address;
  part.replace(user, end - user, QString::fromLatin1(ace));
  return m.captured(1) + part + address.mid(m.capturedEnd());
}

// An address whose character references are decoded already, as a URI.
QString uriOf(const QString& decoded)
{
  if (!needsWork(decoded))
    return decoded;
  const QString ascii = withAsciiHost(withoutBlankEnds(decoded).toString());
  QString out;
  out.reserve(ascii.size() + 16);
  for (qsizetype i = 0; i < ascii.size(); ++i) {
    const QChar c = ascii[i];
    if (keptAsItIs(c.unicode()) && (c != u'%' || beginsEscape(ascii, i))) {
      out += c;
      continue;
    }
    // A character outside the BMP is two code units; an unpaired half becomes U+FFFD.
    qsizetype length = 1;
    if (c.isHighSurrogate() && i + 1 < ascii.size() && ascii[i + 1].isLowSurrogate())
      length = 2;
    const QByteArray bytes = QStringView(ascii).mid(i, length).toUtf8();
    for (const char byte : bytes)
      out += QStringLiteral("%%1").arg(uchar(byte), 2, 16, QLatin1Char('0')).toUpper();
    i += length - 1;
  }
  return out;
}

}  // namespace

QString AsURI(const QString& address)
{
  QString typed = address;
  typed.remove(u'\t').remove(u'\r').remove(u'\n');
  return uriOf(typed);
}

QString AsURIs(const QString& html)
{
  return Rewritten(html, [](const QString& address) -> std::optional<QString> {
    if (!needsWork(address))
      return std::nullopt;
    return uriOf(address);
  });
}

QString Rewritten(const QString& html, const std::function<std::optional<QString>(const QString& address)>& change)
{
  QString out;
  qsizetype from = 0;
  HtmlTags::ForEach(html, [&](const HtmlTags::Tag& tag) {
    for (const HtmlTags::Attribute& attribute : tag.attributes) {
      if (attribute.quote.isNull() || (attribute.name.compare(u"href", Qt::CaseInsensitive) != 0 &&
                                       attribute.name.compare(u"src", Qt::CaseInsensitive) != 0))
        continue;
      std::optional<QString> changed =
        change(StringExtensions::DecodeHTMLCharacterReferences(attribute.value.toString()));
      if (!changed)
        continue;
      changed->replace(u'&', QStringLiteral("&amp;"));
      changed->replace(attribute.quote, attribute.quote == u'"' ? QStringLiteral("&quot;") : QStringLiteral("&#39;"));
      out += QStringView(html).mid(from, attribute.valueAt - from);
      out += *changed;
      from = attribute.valueAt + attribute.value.size();
    }
  });
  if (from == 0)
    return html;
  out += QStringView(html).mid(from);
  return out;
}

}  // namespace LinkAddresses
