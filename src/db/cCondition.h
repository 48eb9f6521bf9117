#pragma once

#include <QString>

// One condition of a WHERE clause: a field, a comparison operator and a value, written one
// after the other (name, "=", "E'x'" give name=E'x'). The value must already be an SQL literal.
class cCondition
{
public:
  cCondition(const QString& field, const QString& comparator, const QString& value)
    : mField(field), mComparator(comparator), mValue(value)
  {}

  QString ToString() const { return mField + mComparator + mValue; }

private:
  QString mField;
  QString mComparator;
  QString mValue;
};
