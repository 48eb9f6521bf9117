#pragma once

#include "cSQLCommand.h"

class IF_DBFieldListProvider;

// The one place that writes the INSERT, UPDATE and DELETE of a record from its field list.
// Values are the fields' SQL literals, inserted as they are; table and column names are
// written bare when they are plain words and as quoted identifiers otherwise, so that a name
// taken from data cannot change the statement.
namespace DBFieldListProviderExtensions {
// The record's own insert statement when it has one, else
// "Insert into <table> (<columns>) Values (<literals>)".
cSQLCommand InsertCommand(IF_DBFieldListProvider& provider);
// "Update <table> set <column>=<literal>,... where id=<id>", with only the fields that differ
// from the stored ones when the record knows them; an empty command when none differs. Raises
// RuntimeException when the record has no valid id (the update would match no row).
cSQLCommand UpdateCommand(IF_DBFieldListProvider& provider);
// The record's own delete statement when it has one, else the delete of its record id.
// Raises RuntimeException when the record has no valid id.
cSQLCommand DeleteCommand(IF_DBFieldListProvider& provider);
}  // namespace DBFieldListProviderExtensions
