/*
 * Keeps the ids twice: in a vector for their order and in a set of their integers for quick
 * membership tests. Append, Remove and reset change both together, and the readers and set
 * operations go through them, so the two stay in step and no number occurs twice. The set
 * operations build a new list and leave their operands unchanged. The table can be absent, and
 * then whatever needs its name raises NilObjectException.
 */
#include "cIDList.h"

#include "DB.h"
#include "cModelID.h"
#include "cRecordSet.h"
#include "foundation/NilObjectException.h"
#include "foundation/RuntimeException.h"
#include "foundation/StringExtensions.h"
#include "foundation/UIStuff.h"

#include <stdexcept>

cIDList::cIDList() : mTable(cTable(QStringLiteral("not initialized"))) {}

cIDList::cIDList(const cTable& table) : mTable(table) {}

cIDList::cIDList(const cTable& table, cRecordSet* rs, const QString& columnName) : mTable(table)
{
  InitWithRS(rs, columnName);
}

cIDList::cIDList(const cTable& table, cRecordSet* rs, int columnNumber) : mTable(table)
{
  InitWithRS(rs, columnNumber);
}

cIDList::cIDList(const cModelID& modelId) : mTable(modelId.Table()) { Append(modelId.ID()); }

cIDList::cIDList(const QString& initString) { InitWithInitString(initString); }

std::optional<cIDList> cIDList::NewInstanceOfVerteilerIDsForModelID(const cModelID* modelId)
{
  if (!modelId)
    return std::nullopt;
  // The table name comes from a record id text, which may come from the clipboard: a literal.
  const QString sql = QStringLiteral("Select * from f_verteiler_getIdsfor_model_id(") +
                      StringExtensions::getAsSQLFriendlyString(modelId->TableName()) + QLatin1Char(',') +
                      modelId->ID().getAsSQLFriendlyString() + QLatin1Char(')');
  const cTable verteiler(QStringLiteral("verteiler"));
  const std::shared_ptr<cRecordSet> rs = DB::DB_Select(sql, verteiler, 0);
  return cIDList(verteiler, rs.get(), 1);
}

const cID& cIDList::getID(int index) const
{
  // FirstID and LastID end here too: on an empty list they ask for 0 and -1, and both throw.
  if (index < 0 || index >= Count())
    throw std::out_of_range("id list index " + std::to_string(index) + " outside 0.." + std::to_string(Count() - 1));
  return mIds[static_cast<size_t>(index)];
}

int cIDList::IndexOf(const cID& id) const
{
  // The set answers for a missing id at once; only an id that is present costs a walk through the
  // vector.
  if (!HasID(id))
    return -1;
  for (size_t i = 0; i < mIds.size(); ++i)
    if (mIds[i].getAsInteger() == id.getAsInteger())
      return static_cast<int>(i);
  return -1;
}

const cTable& cIDList::Table() const
{
  if (!mTable)
    throw NilObjectException(QStringLiteral("The id list has no table."));
  return *mTable;
}

void cIDList::Append(const cID& id)
{
  // The first entry of a number keeps its place and its flags: a null id added after a plain 0 is
  // dropped, and stringValue goes on writing "0".
  if (HasID(id))
    return;
  mIds.push_back(id);
  mIdsAsInteger.insert(id.getAsInteger());
}

void cIDList::Remove(int index)
{
  if (index < 0 || index >= Count())
    return;
  // The set entry goes first, because its number is read from the vector element that the next
  // line erases.
  mIdsAsInteger.remove(mIds[static_cast<size_t>(index)].getAsInteger());
  mIds.erase(mIds.begin() + index);
}

// For an id not in the list IndexOf gives -1, which the overload by index ignores.
void cIDList::Remove(const cID& id) { Remove(IndexOf(id)); }

void cIDList::reset()
{
  mIds.clear();
  mIdsAsInteger.clear();
}

void cIDList::InitWithRS(cRecordSet* rs, const QString& columnName)
{
  if (!rs) {
    UIStuff::gBugAlert(QStringLiteral("IDList.Constructor"), QStringLiteral("bad rs"));
    return;
  }
  // The loop leaves the record set behind its last row, so reading it again without moving it back
  // adds nothing. Ids already in the list stay.
  for (; rs->IsOnValidPostion(); rs->moveNext())
    Append(cID(rs->getAsInteger(columnName, false), false));
}

void cIDList::InitWithRS(cRecordSet* rs, int columnNumber)
{
  if (!rs) {
    UIStuff::gBugAlert(QStringLiteral("IDList.Constructor"), QStringLiteral("bad rs"));
    return;
  }
  for (; rs->IsOnValidPostion(); rs->moveNext())
    Append(cID(rs->getAsInteger(columnNumber), false));
}

void cIDList::InitWithInitString(const QString& text)
{
  if (!text.contains(QLatin1Char(';')))
    return;
  // The ";" found above guarantees at least two parts; anything after a second ";" is ignored.
  const QStringList parts = text.split(QLatin1Char(';'));
  mTable = cTable(parts[0]);
  if (parts[1].isEmpty())
    return;
  // "personen;12,15,12" gives 12 and 15. A piece that begins with no number, such as "NULL" or an
  // empty one, counts as a plain 0.
  for (const QString& piece : parts[1].split(QLatin1Char(',')))
    Append(cID(cID::LeadingNumber(piece), false));
}

QString cIDList::stringValue() const
{
  QString text;
  for (size_t i = 0; i < mIds.size(); ++i) {
    if (i > 0)
      text += QLatin1Char(',');
    text += mIds[i].stringValue();
  }
  return text;
}

QString cIDList::getAsSQLFriendlyArrayString() const
{
  // The cast gives the array its type when the list is empty: PostgreSQL cannot determine one for
  // a bare ARRAY[].
  return QStringLiteral("ARRAY[") + stringValue() + QStringLiteral("]::integer[]");
}

QString cIDList::CreateInitString() const
{
  // Read back, the name ends at its first ";": such a name would come back as another table.
  if (TableName().contains(QLatin1Char(';')))
    throw RuntimeException(
      QStringLiteral("Die Liste der Tabelle „%1“ kann nicht als Text geschrieben werden.").arg(TableName()));
  return TableName() + QLatin1Char(';') + stringValue();
}

QString cIDList::getAsModelIDString(const QString& quote) const
{
  QStringList items;
  for (const cID& id : mIds)
    items << quote + TableName() + QLatin1Char(':') + id.stringValue() + quote;
  return items.join(QLatin1Char(','));
}

// A copy, not a round trip through the init string, so that any table name stays intact.
cIDList cIDList::Clone() const { return *this; }

cIDList cIDList::getEmptyClone() const
{
  if (std::optional<cIDList> answered = evGetEmptyClone())
    return std::move(*answered);
  return cIDList(Table());
}

cIDList cIDList::Union(const cIDList& other) const
{
  cIDList result = Clone();
  for (const cID& id : other.mIds)
    result.Append(id);
  return result;
}

cIDList cIDList::Intersection(const cIDList& other) const
{
  cIDList result = getEmptyClone();
  // Walking the shorter list keeps the number of lookups small and decides the order: 1,2,3 with
  // 3,1 gives 3,1.
  const bool walkOther = other.Count() <= Count();
  const cIDList& walked = walkOther ? other : *this;
  const cIDList& probed = walkOther ? *this : other;
  for (const cID& id : walked.mIds)
    if (probed.HasID(id))
      result.Append(id);
  return result;
}

cIDList cIDList::Difference(const cIDList& other) const
{
  cIDList result = Clone();
  // Walks this list's own ids, not those of the result, since Remove erases from the vector of the
  // result during the loop.
  for (const cID& id : mIds)
    if (other.HasID(id))
      result.Remove(id);
  return result;
}

bool cIDList::Equals(const cIDList* other) const
{
  if (!other)
    return false;
  if (TableName().compare(other->TableName(), Qt::CaseInsensitive) != 0)
    return false;
  if (Count() != other->Count())
    return false;
  // One direction is enough: ids are unique and the counts are equal, so if each id here is in the
  // other list, that list has no further ones.
  for (const cID& id : mIds)
    if (!other->HasID(id))
      return false;
  return true;
}
