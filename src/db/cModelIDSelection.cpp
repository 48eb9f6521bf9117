/*
 * Groups record ids into one cIDList per table and answers questions about them without loading a
 * record. Changes reach the lists through getIdList(), which makes a missing entry, while the
 * const methods look up or walk mIDLists and leave it as it is. Because entries outlive their ids,
 * the methods that ask for a first list or for table names skip empty ones. Values() is the flat
 * view on which the SQL array and the comparison of two selections are built.
 */
#include "db/cModelIDSelection.h"

#include "db/DB.h"
#include "db/cRecordSet.h"
#include "foundation/NilObjectException.h"
#include "foundation/OutOfBoundsException.h"
#include "foundation/StringExtensions.h"

cModelIDSelection::cModelIDSelection(const QString& initString) { InitWithInitString(initString); }

cModelIDSelection::cModelIDSelection(cRecordSet& rows)
{
  for (; rows.IsOnValidPostion(); rows.moveNext()) {
    const std::optional<cModelID> id = cModelID::FromRecordSet(rows);
    if (!id)
      throw NilObjectException(QStringLiteral("Die Zeile nennt keinen Datensatz."));
    AddModelId(*id);
  }
}

cModelIDSelection::cModelIDSelection(cRecordSet& rows, int column)
{
  for (; rows.IsOnValidPostion(); rows.moveNext()) {
    const std::optional<cModelID> id = rows.getAsModelId(column);
    if (!id)
      throw NilObjectException(QStringLiteral("Die Zeile nennt keinen Datensatz."));
    // The id is written out and read back through the text constructor, so what enters the list is
    // the plain number of that text; "NULL" would enter as 0.
    AddModelId(cModelID(id->TableName() + QLatin1Char(':') + id->getIdAsString()));
  }
}

cModelIDSelection cModelIDSelection::prefetch(const QString& tableName, int n)
{
  cModelIDSelection drawn;
  if (n <= 0)
    return drawn;
  // The sequence name goes in as a text literal that the server reads as a name, so a table
  // name from outside cannot change the statement.
  const QString sql = QStringLiteral("select nextval(") +
                      StringExtensions::getAsSQLFriendlyString(tableName + QStringLiteral("_id_seq")) +
                      QStringLiteral(") as id from generate_series(1,") + QString::number(n) + QStringLiteral(");");
  // The server evaluates nextval once per generated row, so n = 3 gives three rows with three
  // different ids.
  const std::shared_ptr<cRecordSet> rows = DB::DB_Select(sql, std::nullopt, 2);
  // A missing result set gives an empty selection and no exception, so a caller that needs n ids
  // has to look at Count().
  for (; rows && !rows->isEOF(); rows->moveNext())
    drawn.AddModelId(cModelID(cTable(tableName), cID::NewInstance(rows->getAsInteger(1))));
  return drawn;
}

void cModelIDSelection::AddModelId(const cModelID& id) { getIdList(id.Table()).Append(id.ID()); }

void cModelIDSelection::AddIdList(const cIDList& list)
{
  cIDList& entry = getIdList(list.Table());
  entry = entry.Union(list);
}

// Goes through getIdList() too, so removing an id of a table not asked for before leaves an empty
// entry for it.
void cModelIDSelection::RemoveModelId(const cModelID& id) { getIdList(id.Table()).Remove(id.ID()); }

cIDList& cModelIDSelection::getIdList(const cTable& table)
{
  // Looked up first so that an empty list is built only for a new table.
  if (cIDList* found = mIDLists.Find(table.Name()))
    return *found;
  return mIDLists.GetOrCreate(table.Name(), cIDList(table));
}

bool cModelIDSelection::HasModelID(const cModelID& id) { return getIdList(id.Table()).HasID(id.ID()); }

bool cModelIDSelection::Contains(const cModelID& id) const
{
  const cIDList* list = mIDLists.Find(id.TableName());
  return list && list->HasID(id.ID());
}

qint64 cModelIDSelection::Count() const
{
  qint64 count = 0;
  mIDLists.ForEach([&](const QString&, const cIDList& list) { count += list.Count(); });
  return count;
}

bool cModelIDSelection::IsEmpty() const { return Count() == 0; }

bool cModelIDSelection::ContainsModelIDsOfOnlyThisTable(const QString& tableName) const
{
  // When there are ids and just one entry, that entry must hold them, so finding the name is
  // enough. An empty entry of another table already makes the answer false.
  return IsNotEmpty() && !HasModelIDsFromMoreThanOneTable() && mIDLists.Contains(tableName);
}

std::vector<cModelID> cModelIDSelection::Values() const
{
  std::vector<cModelID> ids;
  mIDLists.ForEach([&](const QString&, const cIDList& list) {
    for (const cID& id : list.Values())
      ids.emplace_back(list.Table(), id);
  });
  return ids;
}

QStringList cModelIDSelection::TableNames() const
{
  QStringList names;
  for (const cTable& table : Tables())
    names << table.Name();
  return names;
}

std::vector<cTable> cModelIDSelection::Tables() const
{
  std::vector<cTable> tables;
  mIDLists.ForEach([&](const QString&, const cIDList& list) {
    if (list.IsNotEmpty())
      tables.push_back(list.Table());
  });
  return tables;
}

std::optional<cModelID> cModelIDSelection::getFirstModelID() const
{
  if (IsEmpty())
    return std::nullopt;
  return getModelIDForIndex(0);
}

std::optional<cModelID> cModelIDSelection::getModelIDForIndex(int index) const
{
  const cIDList* first = nullptr;
  // ForEach visits every entry, so the test of first keeps the earliest non-empty list from being
  // replaced by a later one.
  mIDLists.ForEach([&](const QString&, const cIDList& list) {
    if (!first && list.IsNotEmpty())
      first = &list;
  });
  if (!first)
    return std::nullopt;
  // The index does not run on into the next table: with "personen;12,15#companies;3" index 1 gives
  // personen:15 and index 2 raises, although Count() is 3. An empty selection has returned none
  // before this, whatever the index.
  if (index < 0 || index >= first->Count())
    throw OutOfBoundsException(QStringLiteral("Die Id-Liste hat keine Position %1.").arg(index));
  return cModelID(first->Table(), first->getID(index));
}

QString cModelIDSelection::getasSQLfriendlyArrayString(const QString&) const
{
  QStringList texts;
  for (const cModelID& id : Values())
    texts << id.stringValue();
  return QLatin1Char('(') + StringExtensions::getAsSQLfriendlyString(texts) + QLatin1Char(')');
}

QString cModelIDSelection::CreateInitString() const
{
  QStringList pieces;
  mIDLists.ForEach([&](const QString&, const cIDList& list) { pieces << list.CreateInitString(); });
  return pieces.join(QLatin1Char('#'));
}

void cModelIDSelection::InitWithInitString(const QString& text)
{
  // A selection without entries writes an empty text. Splitting that would give one empty piece,
  // which names no table and would raise.
  if (text.isEmpty())
    return;
  // Pieces are added one at a time, so those before a bad piece stay in the selection. Two pieces
  // of one table are joined: "personen;12#personen;15" gives one list with both ids.
  for (const QString& piece : text.split(QLatin1Char('#'))) {
    const cIDList list(piece);
    if (!list.HasTable())
      throw NilObjectException(QStringLiteral("„%1“ ist keine Id-Liste.").arg(piece));
    AddIdList(list);
  }
}

int cModelIDSelection::Operator_Compare(const cModelID* id) const
{
  if (!id || Count() > 1)
    return 1;
  if (Count() == 0)
    return -1;
  // Count() is 1 here, so the optional holds a value. A different id gives 1 whichever is larger,
  // so the result tells equality and not an order.
  return getFirstModelID()->Operator_Compare(id) == 0 ? 0 : 1;
}

int cModelIDSelection::Operator_Compare(const cModelIDSelection* other) const
{
  if (!other)
    return 1;
  const qint64 mine = Count();
  const qint64 theirs = other->Count();
  if (theirs != mine)
    return theirs < mine ? 1 : -1;
  // With equal counts and unique ids, finding each of ours in the other proves the sets equal.
  // {12,15} against {12,16} gives -1 from either side, so this cannot serve for sorting.
  for (const cModelID& id : Values())
    if (!other->Contains(id))
      return -1;
  return 0;
}
