/*
 * Finds the text's line break once, in the constructor, and later counts the lines with it to
 * judge completeness.
 */
#include "cAnschriftOfUnknownType.h"

#include "AddressLines.h"

cAnschriftOfUnknownType::cAnschriftOfUnknownType(const QString& text) : mAnschriftString(text)
{
  for (const QString& delimiter : {AddressLines::kLineEnd, QStringLiteral("\r"), QStringLiteral("\n")}) {
    if (text.contains(delimiter)) {
      mLineDelimiter = delimiter;
      break;
    }
  }
}

bool cAnschriftOfUnknownType::evIsInComplete() const
{
  // Text without a break is one line and too short; empty text was already refused by IsComplete
  // before this is asked.
  if (mLineDelimiter.isEmpty())
    return !mAnschriftString.isEmpty();
  return mAnschriftString.split(mLineDelimiter).size() < 2;
}
