#pragma once

#include <QString>

// SQL forms of doubles.
namespace DoubleExtensions {

// Point as decimal separator, no grouping, two to ten decimals, whatever the user's locale.
// NaN and infinities have no such form and raise RuntimeException.
QString getAsSQLFriendlyString(double value);

}  // namespace DoubleExtensions
