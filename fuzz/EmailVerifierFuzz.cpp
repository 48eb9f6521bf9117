// The e-mail checker decides what can be saved as an address, and a saved address goes into
// headers and SMTP commands. Whatever text it gets, it answers a known code with a German text,
// the same code every time; and what it calls valid stays within RFC 5321: printable ASCII in the
// local part (blanks only inside quotes), no control character anywhere, an address literal of
// hex digits, colons and dots only, and at most 254 octets in the form that goes to the server.
#include "FuzzSupport.h"

#include "model/addresses/EmailVerifier.h"

#include <QUrl>

using namespace EmailVerifier;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const QString address = FuzzSupport::textOf(data, size);
  const int code = VerifyEmail(address);
  FUZZ_CHECK(code >= kOk && code <= kDomainTooLong, "the code is one of the checker's");
  FUZZ_CHECK(!CheckResultText(code).isEmpty(), "every code has its text");
  FUZZ_CHECK(VerifyEmail(address) == code, "the same text gets the same code");
  if (code != kOk)
    return 0;

  for (const QChar c : address)
    FUZZ_CHECK(
      c.unicode() >= 0x20 && c.unicode() != 0x7F && !c.isSurrogate() && c != QChar(0x2028) && c != QChar(0x2029),
      "a valid address holds no control character or line break");
  const qsizetype at = address.lastIndexOf(u'@');
  FUZZ_CHECK(at > 0, "a valid address has a local part and a domain");
  const QString local = address.left(at);
  const QString domain = address.mid(at + 1);
  for (const QChar c : local)
    FUZZ_CHECK(c.unicode() < 0x7F, "the local part is ASCII");
  FUZZ_CHECK(local.size() <= 64, "the local part has at most 64 octets");
  if (!local.startsWith(u'"'))
    FUZZ_CHECK(!local.contains(u' ') && !local.contains(u'"'), "blanks and quotes only in a quoted local part");
  else
    FUZZ_CHECK(local.endsWith(u'"') && local.size() >= 2, "a quoted local part is one quoted string");

  qsizetype domainOctets = domain.size();
  if (domain.startsWith(u'[')) {
    const QString inner = domain.mid(1, domain.size() - 2);
    const QString body = inner.startsWith(QLatin1String("IPv6:"), Qt::CaseInsensitive) ? inner.mid(5) : inner;
    for (const QChar c : body)
      FUZZ_CHECK(c.isDigit() || (c.unicode() < 0x80 && QByteArray("abcdefABCDEF:.").contains(char(c.unicode()))),
                 "an address literal holds hex digits, colons and dots only");
  } else {
    // Label by label, as the checker converts them.
    const QStringList labels = domain.split(u'.');
    domainOctets = labels.size() - 1;
    for (const QString& label : labels) {
      bool ascii = true;
      for (const QChar c : label)
        ascii = ascii && c.unicode() < 0x80;
      const qsizetype octets = ascii ? label.size() : QUrl::toAce(label).size();
      FUZZ_CHECK(octets > 0, "every label of a valid domain has an ASCII form");
      domainOctets += octets;
    }
  }
  FUZZ_CHECK(local.size() + 1 + domainOctets <= 254, "the whole address has at most 254 octets");
  return 0;
}
