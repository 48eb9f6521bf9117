/*
 * Runs VerifyEmail over a table of addresses and compares the code it returns, then checks the
 * German text that CheckResultText gives for a code. Both are called as plain functions on their
 * arguments, so the rows need no set-up and do not depend on each other. A change to the address
 * rules shows up in the first table, a change of wording in the second.
 */
#include "model/addresses/EmailVerifier.h"

#include <gtest/gtest.h>

using namespace EmailVerifier;

namespace {
// One address with the code expected for it. The name describes the row in a failure report. The
// address is a QString because some rows are put together from repeated letters and one contains a
// NUL, which would end a plain C string.
struct Case
{
  const char* name;
  QString address;
  int code;
};

// Makes parts of an exact length, so that a limit can be tested on both sides: 64 and 65 for the
// local part, 63 and 64 for a label.
QString repeated(char c, int n) { return QString(n, QLatin1Char(c)); }
}  // namespace

TEST(EmailVerifier, CodesOfValidAndInvalidAddresses)
{
  // Four labels of 60, one of 10, four dots and ".de" make 257 characters. No label is over 63, so
  // the code can only come from the length of the whole.
  const QString longDomain = repeated('b', 60) + "." + repeated('c', 60) + "." + repeated('d', 60) + "." +
                             repeated('e', 60) + "." + repeated('f', 10) + ".de";
  // Several codes cover more than their names say. kInvalidLocalCharacter also stands for a local
  // part that is too long, kDotBeforeAt for a leading or doubled dot, and kDomainTooLong for a
  // label, a domain or a whole address over its limit. The place of a blank decides its code:
  // before the address it is a local fault, after it a domain fault. Quotes must enclose the whole
  // local part, so "a"b, "a b".c and "a"."b" all fail, though with different codes. Letters
  // outside ASCII pass in the domain but not in the local part, while symbols and invisible
  // characters fail there too.
  const Case cases[] = {
    {"plain", "anna@example.de", kOk},
    {"dots and plus", "anna.muster+news@mail.example.co.uk", kOk},
    {"every atext special", "!#$%&'*+-/=?^_`{|}~@example.org", kOk},
    {"quoted with blank", "\"anna muster\"@example.de", kOk},
    {"quoted with at", "\"a@b\"@example.de", kOk},
    {"quoted with escaped quote", "\"a\\\"b\"@example.de", kOk},

    {"empty quoted string", "\"\"@example.de", kOk},
    {"umlaut domain", "info@münchen.de", kOk},
    {"cyrillic domain", "a@пример.рф", kOk},
    {"capitals", "Info@Example.DE", kOk},
    {"hyphen inside a label", "a@ex-ample.de", kOk},
    {"IPv4 literal", "a@[192.0.2.1]", kOk},
    {"IPv6 literal", "a@[IPv6:2001:db8::1]", kOk},
    {"local part of 64", repeated('a', 64) + "@example.de", kOk},
    {"label of 63", "a@" + repeated('b', 63) + ".de", kOk},

    {"empty text", "", kNoLocalPart},
    {"nothing before the at", "@example.de", kNoLocalPart},
    {"no at", "anna.example.de", kNoDomain},
    {"nothing after the at", "anna@", kNoDomain},
    {"umlaut in the local part", "müller@example.de", kInvalidLocalCharacter},
    {"control character", "an\x01na@example.de", kInvalidLocalCharacter},
    {"local part of 65", repeated('a', 65) + "@example.de", kInvalidLocalCharacter},
    {"quoted word then atom", "\"a\"b@example.de", kMissingDotInLocal},
    {"atom then quoted word", "a\"b\"@example.de", kMissingDotInLocal},
    {"control character in quotes", "\"a\x01\"@example.de", kInvalidQuotedCharacter},
    {"umlaut in quotes", "\"ü\"@example.de", kInvalidQuotedCharacter},
    {"blank outside quotes", "anna muster@example.de", kUnescapedLocalCharacter},
    {"blank before the address", " anna@example.de", kUnescapedLocalCharacter},
    {"two ats", "a@b@example.de", kUnescapedLocalCharacter},
    {"parenthesis", "a(b)@example.de", kUnescapedLocalCharacter},
    {"quote never closed", "\"abc@example.de", kUnescapedLocalCharacter},
    {"backslash ending the quotes", "\"abc\\@example.de", kUnescapedLocalCharacter},
    {"leading dot", ".anna@example.de", kDotBeforeAt},
    {"dot before the at", "anna.@example.de", kDotBeforeAt},
    {"two dots in a row", "an..na@example.de", kDotBeforeAt},
    {"domain begins with a dot", "a@.example.de", kDomainStartsWithDot},
    {"two dots in the domain", "a@example..de", kDomainDoubleDot},
    {"underscore in the domain", "a@ex_ample.de", kInvalidDomainCharacter},
    {"blank in the domain", "a@exa mple.de", kInvalidDomainCharacter},
    {"blank after the address", "anna@example.de ", kInvalidDomainCharacter},
    {"hyphen at a label's start", "a@-example.de", kInvalidDomainCharacter},
    {"hyphen at a label's end", "a@example-.de", kInvalidDomainCharacter},
    {"root dot", "a@example.de.", kInvalidDomainCharacter},
    {"numbers without brackets", "a@1.2.3.4", kInvalidDomainCharacter},
    {"literal out of range", "a@[300.1.1.1]", kInvalidDomainCharacter},
    {"literal never closed", "a@[192.0.2.1", kInvalidDomainCharacter},
    {"symbol in the domain", "a@☃.de", kSpecialDomainCharacter},
    {"emoji in the domain", "a@\U0001F4A9.la", kSpecialDomainCharacter},
    {"invisible character in the domain", "a@ex\u200Bample.de", kSpecialDomainCharacter},
    {"ideographic full stop", "a@example\u3002de", kSpecialDomainCharacter},
    {"no dot in the domain", "a@localhost", kNoDotInDomain},
    {"label of 64", "a@" + repeated('b', 64) + ".de", kDomainTooLong},
    {"domain of 254", "a@" + longDomain, kDomainTooLong},

    // RFC 5321's limits, since what passes goes into headers and SMTP commands.
    {"line break in an IPv6 literal", "a@[IPv6:\r\nB8::1]", kInvalidDomainCharacter},
    {"NUL in an IPv6 literal", QString("a@[IPv6:2001:db8::1") + QChar(0) + "]", kInvalidDomainCharacter},
    {"zone in an IPv6 literal", "a@[IPv6:fe80::1%eth0]", kInvalidDomainCharacter},
    {"zone with a line break", "a@[IPv6:fe80::1%\r\nRCPT TO:x]", kInvalidDomainCharacter},
    {"blank in an IPv6 literal", "a@[IPv6: ::1]", kInvalidDomainCharacter},
    // The address parser reads "0X00" as a hex number; the literal holds hex digits only.
    {"hex prefix in an IPv6 literal", "a@[IPv6:80A6:80::0X00]", kInvalidDomainCharacter},
    {"IPv6 literal with IPv4 end", "a@[IPv6:::ffff:192.0.2.1]", kOk},
    // "::" stands for two groups at least (RFC 5321): six written beside it, four before IPv4.
    {"six groups with a gap", "a@[IPv6:1:2:3:4:5:6::]", kOk},
    {"seven groups with a gap", "a@[IPv6:1:2:3:4:5:6:7::]", kInvalidDomainCharacter},
    {"seven groups around a gap", "a@[IPv6:1:2:3::4:5:6:7]", kInvalidDomainCharacter},
    {"four groups and IPv4 with a gap", "a@[IPv6:1:2::3:4:192.0.2.1]", kOk},
    {"five groups and IPv4 with a gap", "a@[IPv6:1:2:3::4:5:192.0.2.1]", kInvalidDomainCharacter},
    {"eight groups without a gap", "a@[IPv6:1:2:3:4:5:6:7:8]", kOk},
    {"TAB inside quotes", "\"a\tb\"@example.de", kInvalidQuotedCharacter},
    {"escaped TAB inside quotes", "\"a\\\tb\"@example.de", kInvalidQuotedCharacter},
    {"quoted word and atom", "\"a b\".c@example.de", kUnescapedLocalCharacter},
    {"atom and quoted word", "c.\"a b\"@example.de", kUnescapedLocalCharacter},
    {"two quoted words", "\"a\".\"b\"@example.de", kUnescapedLocalCharacter},
    // 64 + 1 + 190 octets: each part within its limit, the whole one past 254.
    {"address of 255 octets",
     repeated('a', 64) + "@" + repeated('b', 63) + "." + repeated('c', 63) + "." + repeated('d', 59) + ".de",
     kDomainTooLong},
    {"address of 254 octets",
     repeated('a', 64) + "@" + repeated('b', 63) + "." + repeated('c', 63) + "." + repeated('d', 58) + ".de", kOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A mismatch does not stop the loop, so one run lists every row that differs. The address is
    // printed because the trace holds only the row's name.
    EXPECT_EQ(VerifyEmail(c.address), c.code) << c.address.toStdString();
  }
}

// Codes and texts are paired by value, so renumbering a constant leaves the rows with names valid
// but not those written as plain numbers.
TEST(EmailVerifier, TextsOfTheCodes)
{
  // The texts are compared exactly, including the double blanks in two of them. 14 and 16 share
  // one text about the mail server lookup. Numbers without a text, here 17 and -1, give an empty
  // string and not an error. The tests of cEMailAddress expect the wording of kOk, kNoLocalPart
  // and kDomainDoubleDot as well, so a new wording has to be changed in both places.
  const std::pair<int, const char*> texts[] = {
    {kOk, "Ok"},
    {kInvalidLocalCharacter, "Ungültige Zeichen  im Teil vor dem @."},
    {kMissingDotInLocal, "Fehlender Punkt  im Teil vor dem @."},
    {kInvalidQuotedCharacter, "Ungültige Zeichen im Teil vor dem @."},
    {kUnescapedLocalCharacter, "Nicht escaptes Zeichen im Teil vor dem @."},
    {kNoLocalPart, "Kein lokaler Teil (vor dem @)."},
    {kDotBeforeAt, "Punkt vor dem @ Zeichen."},
    {kNoDomain, "Keine Domain in Email Adresse."},
    {kDomainStartsWithDot, "Domain startet mit Punkt."},
    {kDomainDoubleDot, "Domain darf keine 2 Punkte haben."},
    {kInvalidDomainCharacter, "Ungültiges Zeichen in Domain."},
    {kSpecialDomainCharacter, "Sonderzeichen in Domain."},
    {kNoDotInDomain, "Kein Punkt in Domain."},
    {kDomainTooLong, "Domainnname ist länger als erlaubt."},
    {14, "DNS konnte keinen Mailserver für die Domain finden."},
    {16, "DNS konnte keinen Mailserver für die Domain finden."},
    {17, ""},
    {-1, ""},
  };
  for (const auto& [code, text] : texts) {
    // The code identifies the row, since two rows share a text and two more have none.
    SCOPED_TRACE(code);
    // The expected text is decoded as UTF-8 because several of them contain umlauts.
    EXPECT_EQ(CheckResultText(code), QString::fromUtf8(text));
  }
}
