#pragma once

#include "db/cIDList.h"
#include "db/cModelID.h"
#include "foundation/CiOrderedMap.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class cRecordSet;

// A set of record ids grouped by table: per table one id list of unique ids. It hands records
// around without loading them (selected list rows, clipboard, recipients, parents of a query,
// saved selections). Tables compare without regard to letter case; an entry keeps the spelling
// of the request that made it. Entries are made by the first request for their table and never
// removed, so a table can hold an empty list. Walks visit tables in the order they were first
// asked for and ids in list order.
//
// Two text forms are formats: the init string "personen;12,15#companies;3" (preferences) and
// the SQL text array of the record id texts.
class cModelIDSelection
{
public:
  cModelIDSelection() = default;
  // InitWithInitString.
  explicit cModelIDSelection(const QString& initString);
  // The record ids of the rows from the current one to the end (the table of the set or the
  // row's "table", the id of "id" or "model_id"); a row that names no record raises
  // NilObjectException, the rows before it stay.
  explicit cModelIDSelection(cRecordSet& rows);
  // The record id texts of a column (numbered from 1), from the current row to the end.
  cModelIDSelection(cRecordSet& rows, int column);

  // Reserves n new ids of the table from its id sequence (one statement); n <= 0 gives an empty
  // selection without a statement.
  static cModelIDSelection prefetch(const QString& tableName, int n);

  void AddModelId(const cModelID& id);
  // Joins the list into the entry of its table (its ids first, then the new ones).
  void AddIdList(const cIDList& list);
  void RemoveModelId(const cModelID& id);
  // The entry's own list, made empty first when the table is new.
  cIDList& getIdList(const cTable& table);
  cIDList& getIdList(const QString& tableName) { return getIdList(cTable(tableName)); }
  // Whether the table's list holds the id; like getIdList it makes an empty entry for a new
  // table.
  bool HasModelID(const cModelID& id);
  // The same question without making an entry.
  bool Contains(const cModelID& id) const;

  qint64 Count() const;
  bool IsEmpty() const;
  bool IsNotEmpty() const { return !IsEmpty(); }
  // Counts entries, also empty ones.
  bool HasModelIDsFromMoreThanOneTable() const { return mIDLists.Count() > 1; }
  bool ContainsModelIDsOfOnlyThisTable(const QString& tableName) const;

  // New record ids, table by table, in list order.
  std::vector<cModelID> Values() const;
  // The tables whose lists are not empty.
  QStringList TableNames() const;
  std::vector<cTable> Tables() const;
  // The first id of the first non-empty list; none when empty.
  std::optional<cModelID> getFirstModelID() const;
  // The id at the index of the first non-empty list; OutOfBoundsException outside that list.
  std::optional<cModelID> getModelIDForIndex(int index) const;

  const CiOrderedMap<cIDList>& IDLists() const { return mIDLists; }

  // "(Array[E'personen:12',E'companies:3']::text[])": every record id text as an escaped
  // literal; the argument is not used.
  QString getasSQLfriendlyArrayString(const QString& ignored = QString()) const;
  // The lists' init strings joined with "#", empty lists as "table;".
  QString CreateInitString() const;
  // Adds the ids of every "#" piece to what the selection holds. A piece without ";" names no
  // table and raises NilObjectException.
  void InitWithInitString(const QString& text);

  // 1 for none or when this holds more than one id, -1 when empty, else 0 when its one id
  // equals the given one.
  int Operator_Compare(const cModelID* id) const;
  // 1 for none or when the other holds fewer ids, -1 when it holds more or lacks one of ours,
  // 0 when both hold the same ids in any order.
  int Operator_Compare(const cModelIDSelection* other) const;
  bool operator==(const cModelIDSelection& other) const { return Operator_Compare(&other) == 0; }

private:
  CiOrderedMap<cIDList> mIDLists;
};
