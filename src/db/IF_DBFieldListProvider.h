#pragma once

#include "cField.h"
#include "cModelID.h"
#include "cSQLCommand.h"

#include <QString>

#include <optional>
#include <vector>

// What a writable record tells about itself so that its INSERT, UPDATE and DELETE can be
// written: its table, its fields in statement order and its record id.
class IF_DBFieldListProvider
{
public:
  virtual ~IF_DBFieldListProvider() = default;

  virtual std::vector<cField> getDBFields() const = 0;
  virtual QString TableName() const = 0;
  // fetchIfInvalid: a record without a valid id draws one first.
  virtual cModelID ModelId(bool fetchIfInvalid) = 0;

  // A record that writes itself answers its own statements here (distribution-list entries call
  // server functions); none means "build it from the fields" or, for a delete, "the delete of
  // the record id".
  virtual std::optional<cSQLCommand> getInsertCommand() { return std::nullopt; }
  virtual std::optional<cSQLCommand> getDeleteCommand() { return std::nullopt; }
  // The fields as the record held them when it was last read or written: an UPDATE then writes
  // only what differs, so that a column another client changed meanwhile is not set back. None
  // when the record does not know (every field is written).
  virtual std::optional<std::vector<cField>> getStoredDBFields() const { return std::nullopt; }
};
