/*
 * Turns a title into at most one action: the first route whose word begins the title decides, and
 * its number must exceed the last one used.
 */
#include "settings/gui/TitleRequests.h"

#include <limits>

qint64 TitleRequests::NumberAfter(const QString& title, const QString& word)
{
  // Digits only: no sign, blank, decimal point or exponent belongs to the number.
  qint64 number = 0;
  for (qsizetype i = word.size(); i < title.size(); ++i) {
    const char16_t c = title.at(i).unicode();
    if (c < u'0' || c > u'9')
      break;
    // Checked before multiplying, so the number cannot overflow; further digits are ignored.
    if (number > (std::numeric_limits<qint64>::max() - 9) / 10)
      break;
    number = number * 10 + (c - u'0');
  }
  return number;
}

bool TitleRequests::Dispatch(const QString& title)
{
  for (const Route& route : mRoutes) {
    if (!title.startsWith(route.word, Qt::CaseInsensitive))
      continue;
    const qint64 number = NumberAfter(title, route.word);
    // A title without digits gives 0 and so runs nothing.
    if (number > mLastNumber) {
      // Recorded first, so a repeat arriving during carryOut is ignored.
      mLastNumber = number;
      route.carryOut();
    }
    return true;
  }
  return false;
}
