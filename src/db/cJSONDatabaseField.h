#pragma once

#include "db/IF_DatabaseField.h"

// One value of a row that the JSON service sent, held as text.
class cJSONDatabaseField : public IF_DatabaseField
{
public:
  cJSONDatabaseField(const QString& name, const QString& value) : mValue(value), mFieldName(name) {}

  // True for "t" and "true", letter case ignored.
  bool BooleanValue() const override;
  // The user's date forms first, else an SQL date-time (with ":") or SQL date (with "-"); none
  // for other text. A text with "-" that is no SQL date raises RuntimeException.
  std::optional<QDateTime> DateValue() const override;
  // The user's decimal separator.
  double DoubleValue() const override;
  // The leading number with a point as separator, truncated toward zero; 0 without one.
  std::int64_t IntegerValue() const override;
  QString Name() const override { return mFieldName; }
  QString Stringvalue(bool = true) const override { return mValue; }
  std::int64_t CurrencyValue() const override;

private:
  QString mValue;
  QString mFieldName;
};
