/*
 * Walks lists of record ids in either direction and offers small list helpers that accept a
 * missing list. The four navigation functions share one linear search; next and previous first ask
 * Find for the current position and start beside it. A missing list counts as empty where that
 * gives a sensible answer, and raises NilObjectException where the list itself is needed.
 */
#include "ArrayExtensions.h"

#include "foundation/NilObjectException.h"
#include "foundation/OutOfBoundsException.h"
#include "foundation/StringExtensions.h"

namespace ArrayExtensions {

namespace {
// Returns a reference to the caller's own array, without a copy; the operation's name goes into
// the exception text.
template <class T>
const T& require(const T* array, const char* operation)
{
  if (!array)
    throw NilObjectException(QStringLiteral("ArrayExtensions.%1: kein Array").arg(QLatin1String(operation)));
  return *array;
}

bool passes(const std::optional<cModelID>& id, const QStringList& tables)
{
  return id && StringExtensions::IsAnyOf(id->TableName(), tables);
}

// The first passing id from index from, walking by step (+1 or -1), or none.
std::optional<cModelID> search(const ModelIDArray& ids, qsizetype from, int step, const QStringList& tables)
{
  // Both bounds are tested on every step, so one loop serves both directions and a start outside
  // the list, such as -1 or the size, simply finds nothing.
  for (qsizetype i = from; i >= 0 && i < ids.size(); i += step) {
    if (passes(ids.at(i), tables))
      return ids.at(i);
  }
  return std::nullopt;
}
}  // namespace

bool IsEmpty(const QStringList* items) { return !items || items->isEmpty(); }
bool IsEmpty(const ModelIDArray* ids) { return !ids || ids->isEmpty(); }
bool IsEmpty(const QList<qint64>* values) { return !values || values->isEmpty(); }

void Union(QStringList* target, const QStringList* other, bool all)
{
  // Comes before the check of the target, so a missing target is accepted when there is nothing to
  // add.
  if (!other || other->isEmpty())
    return;
  if (!target)
    throw NilObjectException(QStringLiteral("ArrayExtensions.Union: kein Zielarray"));
  for (const QString& value : *other) {
    // With "a" in the target and "A", "b", "B" in other, the result is "a", "b"; with all set it
    // is "a", "A", "b", "B".
    if (all || !target->contains(value, Qt::CaseInsensitive))
      target->append(value);
  }
}

std::optional<cModelID> FirstModelID(const ModelIDArray* ids, const QStringList& tables)
{
  return search(require(ids, "FirstModelID"), 0, +1, tables);
}

std::optional<cModelID> LastModelID(const ModelIDArray* ids, const QStringList& tables)
{
  const ModelIDArray& all = require(ids, "LastModelID");
  return search(all, all.size() - 1, -1, tables);
}

std::optional<cModelID> NextModelID(const ModelIDArray* ids, const std::optional<cModelID>& current,
                                    const QStringList& tables)
{
  const ModelIDArray& all = require(ids, "NextModelID");
  // Find answers -1 for a missing or unlisted id, and adding 1 turns that into a start at index 0.
  return search(all, Find(&all, current) + 1, +1, tables);
}

std::optional<cModelID> PreviousModelID(const ModelIDArray* ids, const std::optional<cModelID>& current,
                                        const QStringList& tables)
{
  // Without a current id there is nothing before it, and the array need not be there.
  if (!current)
    return std::nullopt;
  const ModelIDArray& all = require(ids, "PreviousModelID");
  // For an unlisted id the start is -1 - 1 = -2, which ends the search before its first step.
  return search(all, Find(&all, current) - 1, -1, tables);
}

qsizetype Find(const ModelIDArray* ids, const std::optional<cModelID>& id)
{
  if (!id)
    return -1;
  const ModelIDArray& all = require(ids, "Find");
  // Runs from the end so that the last of several equal ids wins: with copies at 1 and 3 it
  // answers 3, and NextModelID goes on at 4, past every copy.
  for (qsizetype i = all.size() - 1; i >= 0; --i) {
    if (all.at(i) && *all.at(i) == *id)
      return i;
  }
  return -1;
}

// Drops whole strings and removes no digits from those it keeps: "7up" goes, "up7" stays
// unchanged.
QStringList StripDigits(const QStringList* items)
{
  QStringList kept;
  if (!items)
    return kept;
  for (const QString& item : *items) {
    if (!StringExtensions::BeginsWithDigit(item))
      kept.append(item);
  }
  return kept;
}

qint64 Sum(const QList<qint64>* values)
{
  qint64 sum = 0;
  if (values) {
    for (qint64 value : *values)
      sum += value;
  }
  return sum;
}

void append(QStringList* items, qsizetype index, const QString& value)
{
  if (!items)
    throw NilObjectException(QStringLiteral("ArrayExtensions.append: kein Array"));
  if (index < 0)
    throw OutOfBoundsException(QStringLiteral("ArrayExtensions.append: Index %1").arg(index));
  // Storing at index 3 in a list of one string first grows it to four. An index already in the
  // list is overwritten; nothing is inserted or shifted.
  while (items->size() <= index)
    items->append(QString());
  (*items)[index] = value;
}

QStringList clone(const QStringList* items) { return items ? *items : QStringList(); }

}  // namespace ArrayExtensions
