/*
 * Implements a text list on a QStringList held through a shared pointer. Changes are made inside
 * that list rather than by replacing it, so whoever shares the sequence sees them. IndexOf is the
 * base of membership, unique appending, removal by value and the set operations, which therefore
 * share its case-insensitive comparison and its linear search. Methods taking another array copy
 * its items first where it may be the same sequence they change.
 */
#include "cArray.h"

#include "OutOfBoundsException.h"
#include "UIStuff.h"
#include "cDelimitedString.h"

#include <algorithm>

cArray::cArray() : theArray(std::make_shared<QStringList>()) {}

cArray::cArray(std::initializer_list<QString> values) : theArray(std::make_shared<QStringList>(values)) {}

cArray::cArray(const QStringList& values) : theArray(std::make_shared<QStringList>(values)) {}

// Null is replaced by a new empty list, since the methods dereference theArray without a check.
cArray::cArray(std::shared_ptr<QStringList> values)
  : theArray(values ? std::move(values) : std::make_shared<QStringList>())
{}

cArray::cArray(qsizetype lastIndex) : cArray() { MyRedim(lastIndex); }

cArray::cArray(const cDelimitedString& list) : cArray()
{
  for (qsizetype i = 0; i < list.Count(); ++i)
    theArray->append(list.getItem(i));
}

void cArray::bugAlert(const char* method, const char* text)
{
  UIStuff::gBugAlert(QString::fromUtf8(method), QString::fromUtf8(text));
}

void cArray::requireItem(qsizetype index, const char* operation) const
{
  if (!HasItem(index))
    throw OutOfBoundsException(QStringLiteral("cArray::%1: Position %2 liegt außerhalb von 0 bis %3.")
                                 .arg(QString::fromLatin1(operation))
                                 .arg(index)
                                 .arg(Ubound()));
}

// MyRedim(2) leaves three items and MyRedim(-1) none; lower values are raised to a size of 0.
// Shrinking cuts items off the end, growing adds empty texts.
void cArray::MyRedim(qsizetype lastIndex) { theArray->resize(std::max<qsizetype>(lastIndex + 1, 0)); }

void cArray::Append(const QString& value) { theArray->append(value); }

QString cArray::get(qsizetype index) const
{
  if (!HasItem(index)) {
    bugAlert("cArray::get", "Ungültigter Zugriff");
    return QString();
  }
  return theArray->at(index);
}

void cArray::Set(qsizetype index, const QString& value)
{
  requireItem(index, "Set");
  (*theArray)[index] = value;
}

void cArray::Insert(qsizetype index, const QString& value)
{
  // Comes before the range check, so Insert(5, x) on an empty array succeeds and puts x at
  // position 0.
  if (theArray->isEmpty()) {
    theArray->append(value);
    return;
  }
  // An index equal to the size is valid here, unlike in Set and Remove, and appends.
  if (index < 0 || index > theArray->size())
    throw OutOfBoundsException(
      QStringLiteral("cArray::Insert: Position %1 liegt außerhalb von 0 bis %2.").arg(index).arg(Count()));
  theArray->insert(index, value);
}

qsizetype cArray::IndexOf(const QString& value) const
{
  // The first match wins, so with "b", "A", "a" the search for "a" gives 1.
  for (qsizetype i = 0; i < theArray->size(); ++i)
    if (theArray->at(i).compare(value, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

void cArray::AddModelSelection(const cArray& other)
{
  const QStringList items = *other.theArray;  // other may be this array
  // Each check sees the items appended just before, so a text repeated in other is added once.
  for (const QString& item : items)
    AppendIfUnique(item);
}

void cArray::IntersectWithMe(const cArray& other)
{
  const QStringList others = *other.theArray;
  // Runs backwards, because a removal shifts the items behind it and a forward loop would skip the
  // next one.
  for (qsizetype i = theArray->size() - 1; i >= 0; --i)
    if (!others.contains(theArray->at(i), Qt::CaseInsensitive))
      theArray->removeAt(i);
}

void cArray::Remove(qsizetype index)
{
  requireItem(index, "Remove");
  theArray->removeAt(index);
}

// Wraps a new list object; passing theArray itself would share the sequence.
cArray cArray::Clone() const { return cArray(QStringList(*theArray)); }

void cArray::CopyTo(cArray& target) const
{
  // Neither list changes its size: three items copied into five leave the target's last two as
  // they were.
  const qsizetype n = std::min(theArray->size(), target.theArray->size());
  const QStringList items = *theArray;  // target may share this sequence
  for (qsizetype i = 0; i < n; ++i)
    (*target.theArray)[i] = items[i];
}

void cArray::report() const
{
  for (const QString& item : *theArray)
    UIStuff::gMessage(item);
}

void cArray::initAllItems(const QString& value)
{
  for (QString& item : *theArray)
    item = value;
}

bool cArray::HasOneElementInCommonWith(const cArray& other) const
{
  return std::any_of(theArray->cbegin(), theArray->cend(),
                     [&](const QString& item) { return other.IsValueInArray(item); });
}

void cArray::Sort()
{
  // A stable sort keeps texts that differ only in case in their previous order: "b", "B", "a"
  // becomes "a", "b", "B".
  std::stable_sort(theArray->begin(), theArray->end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

cDelimitedString cArray::getAsDelimitedList(const QString& separator) const
{
  // Both switches are off, which affects later Append calls on the result; repeats and empty texts
  // already here are carried over.
  return cDelimitedString(*this, separator, false, false);
}

void cArray::InitWithCommaDelimitedString(const QString& text)
{
  theArray->clear();
  // Splitting an empty text would yield one empty item, hence the check. "a,,b" gives three items,
  // the middle one empty.
  if (!text.isEmpty())
    *theArray = text.split(QLatin1Char(','));
}

void cArray::SetLastItem(const QString& value)
{
  // On an empty array Ubound() is -1, so this raises before last() is reached.
  requireItem(Ubound(), "SetLastItem");
  theArray->last() = value;
}

void cArray::AppendIfUnique(const QString& value)
{
  if (!IsValueInArray(value))
    theArray->append(value);
}

cArray cArray::Union(const cArray& other) const
{
  cArray result = Clone();
  result.AddModelSelection(other);
  return result;
}

cArray cArray::Difference(const cArray& other) const
{
  QStringList items;
  // Repeats survive: "a", "a", "b" without "b" gives "a", "a".
  for (const QString& item : *theArray)
    if (!other.IsValueInArray(item))
      items.append(item);
  return cArray(items);
}

void cArray::RemoveValue(const QString& value)
{
  // Removes the first match only; later repeats stay.
  const qsizetype at = IndexOf(value);
  if (at >= 0)
    theArray->removeAt(at);
}

bool cArray::Equals(const cArray* other, bool ignoreOrder) const
{
  if (!other || other->Count() != Count())
    return false;
  if (ignoreOrder)
    return std::all_of(theArray->cbegin(), theArray->cend(),
                       [&](const QString& item) { return other->IsValueInArray(item); });
  for (qsizetype i = 0; i < Count(); ++i)
    if (theArray->at(i).compare(other->theArray->at(i), Qt::CaseInsensitive) != 0)
      return false;
  return true;
}

void cArray::Append(const cArray* other, bool uniqueOnly)
{
  if (!other || other->IsEmpty())
    return;
  const QStringList items = *other->theArray;  // as they stand now, even when other is this
  for (const QString& item : items) {
    if (uniqueOnly)
      AppendIfUnique(item);
    else
      theArray->append(item);
  }
}
