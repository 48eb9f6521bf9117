// The delimited list: split and joined again, a text comes back as it was (less one leading
// delimiter, which joining always cuts), and so do its items.
#include "FuzzSupport.h"

#include "foundation/cDelimitedString.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size == 0)
    return 0;
  // Delimiters of real use; letters are left out, since items compare without regard to case.
  static const QString delimiters[] = {",", ";", "\t", "\r\n", "|", "||", ", ", ""};
  const QString delimiter = delimiters[data[0] % std::size(delimiters)];
  const QString text = FuzzSupport::textOf(data + 1, size - 1);

  const cDelimitedString list(text, delimiter, true, true);
  const bool leading = !delimiter.isEmpty() && text.startsWith(delimiter);
  const QString joined = list.stringValue();
  FUZZ_CHECK(joined == (leading ? text.mid(delimiter.size()) : text), "the joined list is the text");

  const cDelimitedString again(joined, delimiter, true, true);
  QStringList items;
  for (qsizetype i = leading ? 1 : 0; i < list.Count(); ++i)
    items << list.getItem(i);
  if (joined.isEmpty())
    items.clear();  // no items and one empty item both join to the empty text
  QStringList itemsAgain;
  for (qsizetype i = 0; i < again.Count(); ++i)
    itemsAgain << again.getItem(i);
  FUZZ_CHECK(items == itemsAgain, "the items come back");
  return 0;
}
