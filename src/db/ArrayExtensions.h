#pragma once

#include "cModelID.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Helpers on arrays, above all the record-id navigation behind the previous and next buttons of
// the record windows: given the record ids of a list in list order and the tables a window can
// show, find the first, last, next or previous id of those tables. An array that may be missing
// is passed as a pointer; a missing array that has to be looked at raises NilObjectException.
namespace ArrayExtensions {

// Record ids of a list; an element may be none.
using ModelIDArray = QList<std::optional<cModelID>>;

bool IsEmpty(const QStringList* items);
bool IsEmpty(const ModelIDArray* ids);
bool IsEmpty(const QList<qint64>* values);

// Appends other's strings to the target; unless all is true, only those the target does not hold
// yet (compared without regard to case, counting those appended in this call).
void Union(QStringList* target, const QStringList* other, bool all);

// The ids that pass the table filter: present, and of a table named in tables (any case). An
// empty filter lets nothing pass. The searches never wrap around.
std::optional<cModelID> FirstModelID(const ModelIDArray* ids, const QStringList& tables);
std::optional<cModelID> LastModelID(const ModelIDArray* ids, const QStringList& tables);
// The first passing id after current; from the start when current is missing or not listed.
std::optional<cModelID> NextModelID(const ModelIDArray* ids, const std::optional<cModelID>& current,
                                    const QStringList& tables);
// The last passing id before current; none when current is missing or not listed.
std::optional<cModelID> PreviousModelID(const ModelIDArray* ids, const std::optional<cModelID>& current,
                                        const QStringList& tables);
// The highest index holding the id; -1 when it is missing or not there.
qsizetype Find(const ModelIDArray* ids, const std::optional<cModelID>& id);

// The strings that do not begin with a digit, in their order.
QStringList StripDigits(const QStringList* items);
qint64 Sum(const QList<qint64>* values);
// Stores the value at the index, padding with empty strings up to it. A negative index raises
// OutOfBoundsException.
void append(QStringList* items, qsizetype index, const QString& value);
QStringList clone(const QStringList* items);

}  // namespace ArrayExtensions
