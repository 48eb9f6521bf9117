#include "EmailVerifier.h"

#include "foundation/IpAddress.h"

#include <QStringList>
#include <QStringTokenizer>
#include <QUrl>

namespace EmailVerifier {
namespace {

// RFC 5321 4.5.3.1: the limits of the local part, the domain and one label, in octets, and of
// the whole address, which stands between "<" and ">" in a path of at most 256 octets.
constexpr qsizetype kMaxLocalOctets = 64;
constexpr qsizetype kMaxDomainOctets = 253;
constexpr qsizetype kMaxLabelOctets = 63;
constexpr qsizetype kMaxAddressOctets = 254;
// Characters beyond ASCII take several octets each in the encoded form.
constexpr qsizetype kLongNonAsciiLabel = 20;

bool isAsciiLetterOrDigit(char16_t c)
{
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// Characters of an unquoted word (RFC 5322 atext).
bool isAtext(char16_t c) { return isAsciiLetterOrDigit(c) || QStringView(u"!#$%&'*+-/=?^_`{|}~").contains(QChar(c)); }

// Control characters, DEL and everything beyond ASCII.
bool isOutsidePrintableAscii(char16_t c) { return c < 0x20 || c >= 0x7F; }

// A quoted string from its opening quote; moves pos past the closing quote. Inside, and after a
// backslash, only printable ASCII and the blank may stand (RFC 5321 qtextSMTP, quoted-pairSMTP):
// no TAB, no line break.
int verifyQuotedString(QStringView local, qsizetype& pos)
{
  ++pos;
  while (pos < local.size()) {
    const char16_t c = local[pos].unicode();
    if (c == u'"') {
      ++pos;
      return kOk;
    }
    if (c == u'\\') {
      if (pos + 1 >= local.size())
        return kUnescapedLocalCharacter;
      if (isOutsidePrintableAscii(local[pos + 1].unicode()))
        return kInvalidQuotedCharacter;
      pos += 2;
      continue;
    }
    if (isOutsidePrintableAscii(c))
      return kInvalidQuotedCharacter;
    ++pos;
  }
  return kUnescapedLocalCharacter;  // the quote is never closed
}

// An unquoted word; moves pos to the dot or quote after it, or to the end.
int verifyAtom(QStringView local, qsizetype& pos)
{
  const qsizetype start = pos;
  while (pos < local.size() && local[pos] != u'.' && local[pos] != u'"') {
    const char16_t c = local[pos].unicode();
    if (isOutsidePrintableAscii(c))
      return kInvalidLocalCharacter;
    if (!isAtext(c))
      return kUnescapedLocalCharacter;  // a special such as a blank, "(" or "@" needs quotes
    ++pos;
  }
  return pos == start ? kDotBeforeAt : kOk;
}

// A dot-string of words, or one quoted string as the whole local part (RFC 5321 Local-part): a
// quoted word next to another word is a quote where none may stand.
int verifyLocalPart(QStringView local)
{
  if (local.isEmpty())
    return kNoLocalPart;
  qsizetype pos = 0;
  bool quotedBefore = false;
  for (;;) {
    const bool quoted = local[pos] == u'"';
    if (pos > 0 && (quoted || quotedBefore))
      return kUnescapedLocalCharacter;
    quotedBefore = quoted;
    const int word = quoted ? verifyQuotedString(local, pos) : verifyAtom(local, pos);
    if (word != kOk)
      return word;
    if (pos == local.size())
      break;
    if (local[pos] != u'.')
      return kMissingDotInLocal;
    if (++pos == local.size())
      return kDotBeforeAt;
  }
  // Only ASCII is left at this point, so characters are octets.
  return local.size() > kMaxLocalOctets ? kInvalidLocalCharacter : kOk;
}

bool isDottedQuad(QStringView text)
{
  const auto parts = text.split(u'.');
  if (parts.size() != 4)
    return false;
  for (const QStringView part : parts) {
    bool ok = false;
    if (part.isEmpty() || part.size() > 3 || part.toInt(&ok) > 255 || !ok)
      return false;
    for (const QChar c : part)
      if (!c.isDigit() || c.unicode() > 0x7F)
        return false;
  }
  return true;
}

// RFC 5321 is stricter than the address parser: "::" stands for at least two groups, so beside it
// at most six groups (four before an IPv4 end) may be written.
bool fitsRfc5321Groups(QStringView text)
{
  const qsizetype gap = text.indexOf(QStringView(u"::"));
  if (gap < 0)
    return true;
  const bool v4End = text.contains(u'.');
  qsizetype groups = 0;
  for (const QStringView part : {text.left(gap), text.mid(gap + 2)})
    if (!part.isEmpty())
      groups += part.count(u':') + 1;
  if (v4End)
    --groups;  // the IPv4 end is counted as a part, not a group
  return groups <= (v4End ? 4 : 6);
}

// [192.0.2.1] or [IPv6:2001:db8::1] (RFC 5321 4.1.3).
int verifyAddressLiteral(QStringView domain)
{
  if (!domain.endsWith(u']'))
    return kInvalidDomainCharacter;
  const QStringView inner = domain.mid(1, domain.size() - 2);
  static constexpr QStringView kIPv6Tag = u"IPv6:";
  if (inner.startsWith(kIPv6Tag, Qt::CaseInsensitive)) {
    // Hex digits, colons and the dots of an IPv4 end only (RFC 5321 IPv6-addr): no zone, no
    // blank, no line break, whatever the address parser would accept.
    const QStringView text = inner.mid(kIPv6Tag.size());
    for (const QChar c : text)
      if (!QStringView(u"0123456789abcdefABCDEF:.").contains(c))
        return kInvalidDomainCharacter;
    return IpAddress::IsIPv6(text) && fitsRfc5321Groups(text) ? kOk : kInvalidDomainCharacter;
  }
  return isDottedQuad(inner) ? kOk : kInvalidDomainCharacter;
}

// Beyond ASCII only letters, marks and digits may stand in a host name; symbols, punctuation,
// blanks and invisible characters would make look-alike names.
int verifyDomainCharacters(QStringView domain)
{
  // Nearly every domain is ASCII, which is read as it stands.
  bool ascii = true;
  for (const QChar c : domain) {
    if (c.unicode() >= 0x80) {
      ascii = false;
      break;
    }
    if (!isAsciiLetterOrDigit(c.unicode()) && c != u'-' && c != u'.')
      return kInvalidDomainCharacter;
  }
  if (ascii)
    return kOk;
  for (const char32_t c : domain.toUcs4()) {
    if (c < 0x80) {
      if (!isAsciiLetterOrDigit(char16_t(c)) && c != U'-' && c != U'.')
        return kInvalidDomainCharacter;
      continue;
    }
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
      break;
    default:
      return kSpecialDomainCharacter;
    }
  }
  return kOk;
}

bool isAscii(QStringView text)
{
  for (const QChar c : text)
    if (c.unicode() >= 0x80)
      return false;
  return true;
}

// The length of a label in its ASCII form, or the fault that keeps it from having one.
int labelAceLength(QStringView label, qsizetype& length)
{
  if (label.startsWith(u'-') || label.endsWith(u'-'))
    return kInvalidDomainCharacter;
  if (isAscii(label)) {
    length = label.size();
  } else {
    const QByteArray ace = QUrl::toAce(label.toString());
    // Qt refuses the conversion also when the encoded label would pass the limit; a label that
    // long is taken for that, a short one for a mix of characters the name rules forbid.
    if (ace.isEmpty())
      return label.size() > kLongNonAsciiLabel ? kDomainTooLong : kSpecialDomainCharacter;
    length = ace.size();
  }
  return length > kMaxLabelOctets ? kDomainTooLong : kOk;
}

// The domain's length in octets as it goes into SMTP (labels in their ASCII form) is added to
// aceLength.
int verifyDomain(QStringView domain, qsizetype& aceLength)
{
  if (domain.isEmpty())
    return kNoDomain;
  if (domain.startsWith(u'[')) {
    aceLength = domain.size();
    return verifyAddressLiteral(domain);
  }
  if (domain.startsWith(u'.'))
    return kDomainStartsWithDot;
  if (domain.contains(u".."))
    return kDomainDoubleDot;
  if (const int characters = verifyDomainCharacters(domain); characters != kOk)
    return characters;
  if (domain.endsWith(u'.'))
    return kInvalidDomainCharacter;  // a root dot has no place in a mail domain

  qsizetype labels = 0;
  QStringView last;
  aceLength = 0;
  for (const QStringView label : QStringTokenizer(domain, u'.')) {
    qsizetype length = 0;
    if (const int fault = labelAceLength(label, length); fault != kOk)
      return fault;
    aceLength += (labels++ > 0 ? 1 : 0) + length;
    last = label;
  }
  if (aceLength > kMaxDomainOctets)
    return kDomainTooLong;
  if (labels < 2)
    return kNoDotInDomain;
  // A top-level domain is never a number; "1.2.3.4" without brackets is no host name.
  bool numericTop = true;
  for (const QChar c : last)
    numericTop = numericTop && c.isDigit();
  return numericTop ? kInvalidDomainCharacter : kOk;
}

}  // namespace

int VerifyEmail(const QString& address)
{
  if (address.isEmpty())
    return kNoLocalPart;
  // A quoted local part may hold "@"; the domain never does, so the last one separates them.
  const qsizetype at = address.lastIndexOf(u'@');
  if (at < 0)
    return kNoDomain;
  if (const int local = verifyLocalPart(QStringView(address).left(at)); local != kOk)
    return local;
  qsizetype domainOctets = 0;
  if (const int domain = verifyDomain(QStringView(address).mid(at + 1), domainOctets); domain != kOk)
    return domain;
  // Only ASCII is left in the local part, so its characters are octets.
  return at + 1 + domainOctets > kMaxAddressOctets ? kDomainTooLong : kOk;
}

QString CheckResultText(int code)
{
  switch (code) {
  case kOk:
    return QStringLiteral("Ok");
  case kInvalidLocalCharacter:
    return QStringLiteral("Ungültige Zeichen  im Teil vor dem @.");
  case kMissingDotInLocal:
    return QStringLiteral("Fehlender Punkt  im Teil vor dem @.");
  case kInvalidQuotedCharacter:
    return QStringLiteral("Ungültige Zeichen im Teil vor dem @.");
  case kUnescapedLocalCharacter:
    return QStringLiteral("Nicht escaptes Zeichen im Teil vor dem @.");
  case kNoLocalPart:
    return QStringLiteral("Kein lokaler Teil (vor dem @).");
  case kDotBeforeAt:
    return QStringLiteral("Punkt vor dem @ Zeichen.");
  case kNoDomain:
    return QStringLiteral("Keine Domain in Email Adresse.");
  case kDomainStartsWithDot:
    return QStringLiteral("Domain startet mit Punkt.");
  case kDomainDoubleDot:
    return QStringLiteral("Domain darf keine 2 Punkte haben.");
  case kInvalidDomainCharacter:
    return QStringLiteral("Ungültiges Zeichen in Domain.");
  case kSpecialDomainCharacter:
    return QStringLiteral("Sonderzeichen in Domain.");
  case kNoDotInDomain:
    return QStringLiteral("Kein Punkt in Domain.");
  case kDomainTooLong:
    return QStringLiteral("Domainnname ist länger als erlaubt.");
  case 14:
  case 15:
  case 16:
    // The network check, which alone gives these, is never run.
    return QStringLiteral("DNS konnte keinen Mailserver für die Domain finden.");
  default:
    return QString();
  }
}

}  // namespace EmailVerifier
