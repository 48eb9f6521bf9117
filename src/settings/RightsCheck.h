#pragma once

#include "settings/cPermissionValues.h"

#include <QString>

// The rules behind the rights of a user, apart from any record: which tables each check knows
// and how, what the flags allow, and what a refused user is told. The server's row-level
// security (sql/27_rights.sql) applies the same tables and rules, and besides holds the rows that
// belong to a record (attachments, participants, delivery records, media, work units, units,
// jobs) to the right to change that record, which the windows ask of the record itself.
namespace RightsCheck {

enum class Action { Create, Update, Delete };

// How a check sorts a table (names compared without regard to letter case). The three checks
// know different tables; a table of no class passes its check unasked.
enum class TableClass { None, Core, List };
TableClass ClassOf(Action action, const QString& table);

// Which records of a class the user may act on.
enum class Scope { None, Own, All };
// Creating knows no own-records variant. Changing: the own-records flag alone allows the user's
// own records, and narrows a set general right to them (as the rights dialog describes it).
// Deleting: the general right is needed, and the own-records flag narrows it.
Scope ScopeOf(Action action, TableClass tableClass, const cPermissionValues& rights);

// The text for a refusal: the right is missing, or (notOwn) the record is someone else's while
// the user may act only on its own records.
QString RefusalMessage(Action action, const QString& table, bool notOwn);

}  // namespace RightsCheck
