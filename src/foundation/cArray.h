#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>

class cDelimitedString;
class cListbox;

// An ordered list of texts. Membership, removal by value and the set operations compare texts
// without regard to letter case. The item sequence is a shared object: the constructor from a
// shared sequence and Values() hand out the stored sequence itself, while Clone, Union,
// Difference and getAsDelimitedList make independent copies. Positions count from 0; a position
// outside the items raises OutOfBoundsException, except in get().
class cArray
{
public:
  cArray();
  cArray(std::initializer_list<QString> values);
  explicit cArray(const QStringList& values);
  // Shares the given sequence.
  explicit cArray(std::shared_ptr<QStringList> values);
  // lastIndex + 1 empty texts: the argument is the last index, not the count.
  explicit cArray(qsizetype lastIndex);
  explicit cArray(const cDelimitedString& list);

  cArray(const cArray&) = delete;
  cArray& operator=(const cArray&) = delete;
  cArray(cArray&&) noexcept = default;
  cArray& operator=(cArray&&) noexcept = default;

  bool IsValueInArray(const QString& value) const { return IndexOf(value) != -1; }
  void MyRedim(qsizetype lastIndex);
  void Append(const QString& value);
  // The item at index, or the empty text (with the developers' bug alert) outside the items.
  QString get(qsizetype index) const;
  void Set(qsizetype index, const QString& value);
  qsizetype Ubound() const { return theArray->size() - 1; }
  // On an empty array the value becomes the only item, whatever the index.
  void Insert(qsizetype index, const QString& value);
  qsizetype IndexOf(const QString& value) const;
  // Appends each item of other that this array does not hold yet.
  void AddModelSelection(const cArray& other);
  // Removes every item that other lacks; the rest keep their order and repeats.
  void IntersectWithMe(const cArray& other);
  void Remove(qsizetype index);
  cArray Clone() const;
  // Writes the items into target at the same positions, as far as both reach.
  void CopyTo(cArray& target) const;
  QString stringValue(const QString& separator) const { return Join(separator); }
  // Shows every item as a message of its own; a diagnostic aid.
  void report() const;
  void initAllItems(const QString& value);
  bool IsEmpty() const { return theArray->isEmpty(); }
  bool IsNotEmpty() const { return !IsEmpty(); }
  bool HasOneElementInCommonWith(const cArray& other) const;
  bool HasItem(qsizetype index) const { return index >= 0 && index < theArray->size(); }
  void Sort();
  cDelimitedString getAsDelimitedList(const QString& separator) const;
  QString Join(const QString& separator) const { return theArray->join(separator); }
  // The pieces of text split at every ",", untrimmed; the empty text gives no items.
  void InitWithCommaDelimitedString(const QString& text);
  void SetLastItem(const QString& value);
  qsizetype Count() const { return theArray->size(); }
  void AppendIfUnique(const QString& value);
  cArray Union(const cArray& other) const;
  cArray Difference(const cArray& other) const;
  void RemoveValue(const QString& value);
  QStringList& Values() { return *theArray; }
  const QStringList& Values() const { return *theArray; }
  // False without other or with another count. In order: equal items at every position; ignoring
  // the order: every item of this array occurs in other.
  bool Equals(const cArray* other, bool ignoreOrder) const;
  // Appends other's items as they stand at the call, each only when new if uniqueOnly.
  void Append(const cArray* other, bool uniqueOnly);

  // Empties the array, then takes the named (or numbered) column of every row from the record
  // set's current row on, moving it to its end. No record set leaves the array empty.
  template <class RecordSet>
  void InitWithRs(RecordSet* rs, const QString& columnName)
  {
    initWithRs(rs, columnName, "cArray::CopyDbcIntoMe ");
  }
  template <class RecordSet>
  void InitWithRs(RecordSet* rs, int columnNumber)
  {
    initWithRs(rs, columnNumber, "cArray::InitWithRs ");
  }

private:
  template <class RecordSet, class Column>
  void initWithRs(RecordSet* rs, const Column& column, const char* method);
  static void bugAlert(const char* method, const char* text);
  void requireItem(qsizetype index, const char* operation) const;

  std::shared_ptr<QStringList> theArray;

public:
  // --- kept with the operations of its kind; nothing calls it
  // Takes nothing from the list.
  void CopyIDColumnIntoMe_OLD(const cListbox&, bool) {}
};

template <class RecordSet, class Column>
void cArray::initWithRs(RecordSet* rs, const Column& column, const char* method)
{
  theArray->clear();
  if (!rs) {
    bugAlert(method, " No dbc");
    return;
  }
  for (; rs->IsOnValidPostion(); rs->moveNext())
    theArray->append(rs->stringValue(column));
}
