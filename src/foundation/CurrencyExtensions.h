#pragma once

#include <QString>

// A money amount in fixed point with four decimals, as the database's money columns hold it.
struct Currency
{
  qint64 tenThousandths = 0;

  static Currency fromDouble(double value);
  double toDouble() const { return double(tenThousandths) / 10000.0; }
};

namespace CurrencyExtensions {

// The amount with grouping and exactly two decimals in the user's number format, followed by
// " €" unless withoutSign; 1234.5 gives "1.234,50 €" under a German format.
QString getAsMoneyString(Currency amount, bool withoutSign = false);

}  // namespace CurrencyExtensions
