/*
 * Writes a bool as the bare SQL word true or false, without quotes.
 */
#include "BooleanExtensions.h"

namespace BooleanExtensions {

QString getAsSQLfriendlyString(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

}  // namespace BooleanExtensions
