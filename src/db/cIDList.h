#pragma once

#include "cID.h"
#include "cTable.h"

#include <QSet>
#include <QString>

#include <optional>
#include <vector>

class cModelID;
class cRecordSet;

// The unique ids of one table, in the order they were added. Identity of an id is its integer
// value (the null id is the same entry as a plain 0). Two text forms are system-wide formats:
// the init string "personen;12,15,3" (kept in the preferences) and the SQL array
// "ARRAY[12,15,3]::integer[]".
class cIDList
{
public:
  // A list of the table "not initialized".
  cIDList();
  explicit cIDList(const cTable& table);
  // The ids of a column of the record set, from its current row to the end.
  cIDList(const cTable& table, cRecordSet* rs, const QString& columnName);
  cIDList(const cTable& table, cRecordSet* rs, int columnNumber);
  // A list of the one id of the record id.
  explicit cIDList(const cModelID& modelId);
  // A list read from an init string (see InitWithInitString).
  explicit cIDList(const QString& initString);
  virtual ~cIDList() = default;
  cIDList(const cIDList&) = default;
  cIDList(cIDList&&) = default;
  cIDList& operator=(const cIDList&) = default;
  cIDList& operator=(cIDList&&) = default;

  // The ids of the distribution lists that hold the record, in the server's order; none for no
  // record id.
  static std::optional<cIDList> NewInstanceOfVerteilerIDsForModelID(const cModelID* modelId);

  int Count() const { return static_cast<int>(mIds.size()); }
  int getNumOfIds() const { return Count(); }
  bool IsEmpty() const { return mIds.empty(); }
  bool IsNotEmpty() const { return !mIds.empty(); }
  // Index outside the list: std::out_of_range.
  const cID& getID(int index) const;
  const cID& FirstID() const { return getID(0); }
  const cID& LastID() const { return getID(Count() - 1); }
  bool HasID(const cID& id) const { return mIdsAsInteger.contains(id.getAsInteger()); }
  int IndexOf(const cID& id) const;
  int getIndexForID(const cID& id) const { return IndexOf(id); }
  const std::vector<cID>& Values() const { return mIds; }
  bool HasTable() const { return mTable.has_value(); }
  // A list read from a text without ";" has no table: these raise NilObjectException then.
  const cTable& Table() const;
  const QString& TableName() const { return Table().Name(); }

  void Append(const cID& id);
  void Remove(int index);  // an index outside the list is ignored
  void Remove(const cID& id);
  void reset();
  void InitWithRS(cRecordSet* rs, const QString& columnName);
  void InitWithRS(cRecordSet* rs, int columnNumber);
  void InitWithInitString(const QString& text);

  // 12,15,3 (the empty text for no ids).
  QString stringValue() const;
  QString Operator_Convert() const { return stringValue(); }
  // ARRAY[12,15,3]::integer[]
  QString getAsSQLFriendlyArrayString() const;
  // personen;12,15,3 (personen; without ids). A table name holding ";" cannot be read back from
  // it and raises RuntimeException.
  QString CreateInitString() const;
  // The record id texts, each between the quote when one is given, joined with ",".
  QString getAsModelIDString(const QString& quote) const;

  cIDList Clone() const;
  // The list a subclass answers (evGetEmptyClone), else one of this table without ids.
  cIDList getEmptyClone() const;
  // This list's ids, then the other's ids this list lacks.
  cIDList Union(const cIDList& other) const;
  // The ids both hold, in the order of the shorter list (of other when the counts are equal).
  cIDList Intersection(const cIDList& other) const;
  // This list's ids that the other does not hold.
  cIDList Difference(const cIDList& other) const;
  // Same table (ignoring case) and the same ids in any order.
  bool Equals(const cIDList* other) const;

protected:
  // The empty list that getEmptyClone (and so Intersection) starts from; none for the plain one.
  virtual std::optional<cIDList> evGetEmptyClone() const { return std::nullopt; }

private:
  std::optional<cTable> mTable;
  std::vector<cID> mIds;
  QSet<qint64> mIdsAsInteger;

public:
  // --- kept with the operations of its kind; nothing calls it
  // Always the empty text; nothing is shown.
  QString getSelectedIDFromUser(const QString&, const QString&) const { return QString(); }
};
