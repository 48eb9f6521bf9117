#pragma once

#include "cID.h"
#include "cTable.h"

#include <QString>

#include <optional>

class cRecordSet;
class cSQLCommand;

// A record id: a table together with an id. Its text form, the table name, a colon and the id
// ("personen:4711"), is the one way the program names a record outside the record object (list
// rows, drag data, clipboard, preferences, caches). The text is fixed by the constructor: a
// later prefetch() replaces the id but not the text, so a record keeps one key for its life.
//
// Record ids are equal when their texts are equal without regard to letter case. They are
// ordered by table name (ignoring case), then by the id the text names, then by the text, which
// is a strict weak order consistent with that equality (safe for std::sort and ordered maps).
class cModelID
{
public:
  cModelID() = default;
  // Reads a record id text: the table name up to the first colon (kept unchanged), then the
  // leading number after it (0 when there is none, a fraction cut off); pieces after a second
  // colon are ignored but stay part of the text. A text without a colon raises std::out_of_range.
  explicit cModelID(const QString& text);
  cModelID(const cTable& table, const cID& id);
  // A plain id of the value (0 gives a plain zero id, not the null id).
  cModelID(const cTable& table, qint64 value);
  cModelID(const QString& tableName, const cID& id);

  // The record id of a new record of the table: draws a fresh id from the database.
  static cModelID NewForTable(const cTable& table);
  // The table and the id of the record set's current row; none when either is missing.
  static std::optional<cModelID> FromRecordSet(cRecordSet& rs);

  const QString& stringValue() const { return mSerialized; }
  QString Operator_Convert() const { return mSerialized; }
  QString getIdAsString() const { return mID.stringValue(); }
  const QString& TableName() const { return mTable.Name(); }
  const cTable& Table() const { return mTable; }
  const cID& ID() const { return mID; }
  qint64 getIDAsInteger() const { return mID.getAsInteger(); }
  bool HasValidID() const { return mID.IsValid(); }
  bool looksValid() const { return !TableName().isEmpty() && HasValidID(); }
  bool IsNullModelID() const { return mIsNullModelID; }

  // The id as an SQL literal. The null record id of a table gives NULL. Any other id that is not
  // valid raises RuntimeException: an id read from outside never turns silently into a new one;
  // a new record draws its id explicitly (NewForTable, prefetch).
  QString getAsSQLFriendlyString() const;

  // Draws a new id for the table from the database (the default of its id column) and makes it
  // the id; the text stays as it was. Raises when the database gives no id.
  void prefetch();

  // "Delete from <table> where id=<id>", carrying this record id. Raises RuntimeException when
  // the id is not valid: a delete that can match no row would be reported as done.
  cSQLCommand getDeleteCommand() const;

  // 0 when equal; otherwise the sign of the order described above; 1 for a missing other.
  int Operator_Compare(const cModelID* other) const;
  bool operator==(const cModelID& other) const { return Operator_Compare(&other) == 0; }
  bool operator!=(const cModelID& other) const { return !(*this == other); }
  bool operator<(const cModelID& other) const { return Operator_Compare(&other) < 0; }

protected:
  cTable mTable;
  cID mID;
  QString mSerialized;
  // The table and the id as the text names them, for the order (always taken from the text,
  // so that equal texts have equal keys).
  QString mKeyTable;
  qint64 mKeyID = 0;
  bool mIsNullModelID = false;

private:
  void setText(const QString& text);
};

// The record id that stands for no record of a table ("companytypes:NULL"). Reference columns
// that point nowhere are written with it; its SQL form is always NULL and it never draws an id.
class cNULLModelID : public cModelID
{
public:
  explicit cNULLModelID(const cTable& table);
};

size_t qHash(const cModelID& id, size_t seed = 0);
