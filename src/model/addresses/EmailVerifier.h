#pragma once

#include <QString>

// The syntax check of e-mail addresses within the limits of RFC 5321, since an address that passes
// goes into headers and SMTP commands: the local part a dot-string of atoms or one quoted string
// (ASCII only, no TAB or line break), the domain as a host name of letters, digits and hyphens,
// written in any script (internationalised names are checked in their ASCII form) or as an
// address literal ([192.0.2.1], [IPv6:...] of hex digits, colons and dots), the whole at most 254
// octets. Nothing is looked up in the DNS. The first fault found, read from left to right,
// decides the code.
namespace EmailVerifier {

enum Code : int {
  kOk = 0,
  kInvalidLocalCharacter = 1,    // control or non-ASCII character outside quotes; local part too long
  kMissingDotInLocal = 2,        // two words of the local part without a dot between them
  kInvalidQuotedCharacter = 3,   // control or non-ASCII character inside quotes
  kUnescapedLocalCharacter = 4,  // a special outside quotes, a quoted word beside another, an open quote,
                                 // a lone backslash
  kNoLocalPart = 5,
  kDotBeforeAt = 6,  // a dot at the start or the end of the local part, or two in a row
  kNoDomain = 7,
  kDomainStartsWithDot = 8,
  kDomainDoubleDot = 9,
  kInvalidDomainCharacter = 10,  // not a letter, digit, hyphen or dot; hyphen at a label's edge
  kSpecialDomainCharacter = 11,  // a non-ASCII symbol, punctuation or invisible character
  kNoDotInDomain = 12,
  kDomainTooLong = 13,  // more than 253 octets, a label of more than 63, in ASCII form, or the whole
                        // address longer than 254 octets
};

// The code of the first fault of the address, kOk for a valid one.
int VerifyEmail(const QString& address);

// The German text for a code ("Ok" for kOk); empty for a code that is not known.
QString CheckResultText(int code);

}  // namespace EmailVerifier
