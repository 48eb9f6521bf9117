#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

class cModelProperties;
class cRecordSet;

// The values of a record's stored properties, by slot, each kept as its own type (a text as a
// text, a number as a number) with a NULL mark, instead of a variant per value: filling a record
// from a row writes each value in place, and a variant is made only when a value is asked for by
// name. What comes back is what a variant store would give: a value of the property's type, or
// the type's null variant.
class cStoredValues
{
public:
  cStoredValues() = default;
  ~cStoredValues();
  cStoredValues(const cStoredValues& other);
  cStoredValues& operator=(const cStoredValues& other);

  bool IsEmpty() const { return mCount == 0; }
  // A NULL of its type in every slot (a class without stored properties stays empty).
  void Init(const cModelProperties& properties);

  // Room for the slots of that many values that the owner keeps beside the store (a record made
  // from a row carries it behind itself, so that record and values take one allocation). The
  // store lays its slots out there while they fit, and never frees it; more slots are allocated.
  static size_t RoomBytes(int count);
  void UseRoom(void* room, int capacity);

  QVariant Get(int slot) const;
  // The value must have the slot's type (cModelProperty::Convert made it so).
  void Set(int slot, const QVariant& value);

  // The slot set to its NULL, then to the column of the row's current row as the row's typed
  // getters read it; a NULL column, and a value that does not convert, leave the NULL.
  void Read(int slot, const cRecordSet& row, int column, unsigned int oid);

private:
  enum class Kind : quint8 { Text, Integer, Double, Boolean, Date, DateTime, Other };
  struct Slot;
  static Kind kindOf(QMetaType type);
  void release();
  void copyFrom(const cStoredValues& other);
  Slot* take(int count);
  Slot& at(int slot) const;

  Slot* mSlots = nullptr;
  Slot* mRoom = nullptr;
  int mCount = 0;
  int mRoomCapacity = 0;
};
