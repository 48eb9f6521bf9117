/*
 * Splits at one break character per text; an empty text gives one empty line.
 */
#include "AddressLines.h"

namespace AddressLines {

QStringList SplitLines(const QString& text) { return text.split(text.contains(u'\r') ? u'\r' : u'\n'); }

}  // namespace AddressLines
