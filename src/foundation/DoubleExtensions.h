#pragma once

#include <QString>

// SQL forms of doubles.
namespace DoubleExtensions {

// Point as decimal separator, no grouping, two to ten decimals, whatever the user's locale.
// NaN and infinities have no such form and raise RuntimeException.
QString getAsSQLFriendlyString(double value);

// The number with the user's separators and one decimal, dropped when it is 0 ("0" for 0), or
// with the given number of decimals, all kept.
QString stringValueWithThousandsDelimiters(double value, int decimals = 1);

// The value rounded to cents as a euro amount: "1.234,50 €" under a German format. A value that
// is no finite number or beyond the money range raises RuntimeException.
QString getAsMoneyString(double value);

}  // namespace DoubleExtensions
