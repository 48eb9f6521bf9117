#pragma once

#include <QString>

// The id of one row (its column "id"). An id is a value and does not change after construction.
// It is valid when it is above 0 and not provisional: a provisional id is a number an unsaved
// record carries until it draws its database id. The null id (cNullId) stands for no row.
class cID
{
public:
  cID() = default;
  cID(qint64 value, bool isProvisional) : mID(value), mIsHashvalue(isProvisional) {}

  // The null id for 0, otherwise a plain id of the value.
  static cID NewInstance(qint64 value);
  // The decimal number a piece of stored id text begins with (after blanks and a "+"), a
  // fraction cut towards zero; 0 when it begins with none.
  static qint64 LeadingNumber(const QString& piece);

  // Digits with a leading "-" when negative; "NULL" for the null id.
  QString stringValue() const;
  bool IsValid() const { return mID > 0 && !mIsHashvalue; }
  bool IsNullId() const { return mIsNullId; }
  bool IsProvisional() const { return mIsHashvalue; }
  qint64 getAsInteger() const { return mID; }
  // The element of an SQL integer array: the same as stringValue.
  QString getAsSQLArrayFriendlyString() const { return stringValue(); }
  // The SQL literal: NULL for 0, otherwise the number.
  QString getAsSQLFriendlyString() const;
  // The id in a condition that may only match stored rows: an id that is not valid (none, or a
  // provisional number of a record not yet saved) gives NULL, which matches nothing.
  QString getAsSQLConditionString() const { return IsValid() ? QString::number(mID) : QStringLiteral("NULL"); }
  QString Operator_Convert() const { return getAsSQLFriendlyString(); }

  // By value only: a provisional id and a database id of the same number are equal.
  int Operator_Compare(const cID& other) const { return mID > other.mID ? 1 : (mID == other.mID ? 0 : -1); }
  bool operator==(const cID& other) const { return mID == other.mID; }
  bool operator<(const cID& other) const { return mID < other.mID; }

protected:
  qint64 mID = 0;
  bool mIsHashvalue = false;
  bool mIsNullId = false;
};

// The id that stands for no row: 0, written "NULL".
class cNullId : public cID
{
public:
  cNullId() { mIsNullId = true; }
};
