#pragma once

#include "cArray.h"

#include <QString>

#include <memory>

// An ordered list of texts with the delimiter that joins them into one text. Items compare
// without regard to letter case. Only Append (and InitWithRs) look at the two switches; the
// constructors, Init and Clone keep every item given, repeats and empty texts included.
class cDelimitedString
{
public:
  // Splits text at every delimiter, keeping empty pieces; the empty text gives no items. An empty
  // delimiter keeps the text as one item.
  cDelimitedString(const QString& text, const QString& delimiter, bool allowDuplicates, bool allowEmptyStrings);
  // A copy of the array's items.
  cDelimitedString(const cArray& array, const QString& delimiter, bool allowDuplicates, bool allowEmptyStrings);

  // The items joined with the delimiter; one leading delimiter is cut off.
  QString stringValue() const;
  explicit operator QString() const { return stringValue(); }
  qsizetype Count() const { return mArray->Count(); }
  QString getItem(qsizetype index) const { return mArray->get(index); }
  // A new empty item array; an array shared earlier keeps its items.
  void Reset();
  void Append(const QString& text);
  bool IsInList(const QString& text) const { return mArray->IsValueInArray(text); }
  bool IsEmpty() const { return mArray->IsEmpty(); }
  bool IsNotEmpty() const { return !IsEmpty(); }
  // Replaces target's items by a copy of this list's; target keeps its delimiter and switches.
  void Clone(cDelimitedString& target) const;
  void RemoveItem(const QString& text) { mArray->RemoveValue(text); }
  void Remove(qsizetype index) { mArray->Remove(index); }
  void Intersect(const cDelimitedString& other) { mArray->IntersectWithMe(*other.mArray); }
  // Shares the given array as this list's items.
  void Init(std::shared_ptr<cArray> array);
  // 0 when other has the same delimiter, the same count and every item of other is in this list;
  // 1 otherwise, also without other.
  int Operator_Compare(const cDelimitedString* other) const;
  bool HasAtLeastOneItemInCommonWith(const cDelimitedString* other) const;
  // 'a','b','c': each item between single quotes, unchanged. Not an SQL form: SQL takes its
  // values through the literal helpers.
  QString getItemsQuoted() const;
  QStringList& Values() { return mArray->Values(); }
  const QString& Delimiter() const { return mDelimiter; }

  // Appends, through Append, the given column of every row from the record set's current row on.
  template <class RecordSet>
  void InitWithRs(RecordSet& rs, int column)
  {
    for (; rs.IsOnValidPostion(); rs.moveNext())
      Append(rs.stringValue(column));
  }

private:
  std::shared_ptr<cArray> mArray;
  QString mDelimiter;
  bool mAllowDuplicates;
  bool mAllowEmptyStrings;
};
