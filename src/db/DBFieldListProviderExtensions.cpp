/*
 * Builds statement text from a provider's table name, fields and id; nothing is executed here.
 * Insert and delete take the provider's own command first, while the update is always composed
 * here. The update and the composed delete get their id through existingId, so an invalid id
 * raises before any text is made.
 */
#include "DBFieldListProviderExtensions.h"

#include "IF_DBFieldListProvider.h"
#include "SQLIdentifiers.h"
#include "foundation/RuntimeException.h"

#include <QStringList>

namespace DBFieldListProviderExtensions {
namespace {

// The record id of an existing row. Asked without fetching: an UPDATE or DELETE for a record
// that has no id yet would silently match nothing, so that is an error here.
cModelID existingId(IF_DBFieldListProvider& provider)
{
  const cModelID id = provider.ModelId(false);
  if (!id.HasValidID())
    throw RuntimeException(
      QStringLiteral("Der Datensatz „%1“ hat keine gültige Id; er kann nicht geändert oder gelöscht werden.")
        .arg(id.stringValue()));
  return id;
}

}  // namespace

cSQLCommand InsertCommand(IF_DBFieldListProvider& provider)
{
  if (std::optional<cSQLCommand> own = provider.getInsertCommand())
    return *own;
  // Both lists grow in the same loop, so each literal keeps the position of its column.
  QStringList columns, values;
  for (const cField& field : provider.getDBFields()) {
    columns << SQLIdentifiers::Quoted(field.NameInDB());
    values << field.SQLFriendlyValue();
  }
  return cSQLCommand(QStringLiteral("Insert into ") + SQLIdentifiers::Quoted(provider.TableName()) +
                     QStringLiteral(" (") + columns.join(QLatin1Char(',')) + QStringLiteral(") Values (") +
                     values.join(QLatin1Char(',')) + QLatin1Char(')'));
}

cSQLCommand UpdateCommand(IF_DBFieldListProvider& provider)
{
  const cModelID id = existingId(provider);
  const std::optional<std::vector<cField>> stored = provider.getStoredDBFields();
  const auto unchanged = [&stored](const cField& field) {
    // Without stored fields every field counts as changed and is written.
    if (!stored)
      return false;
    // Names match regardless of case, but literals must be identical: 1 against 1.0 is a change.
    // The first match decides.
    for (const cField& before : *stored)
      if (before.NameInDB().compare(field.NameInDB(), Qt::CaseInsensitive) == 0)
        return before.SQLFriendlyValue() == field.SQLFriendlyValue();
    // A field missing from the stored list is written too.
    return false;
  };
  QStringList assignments;
  for (const cField& field : provider.getDBFields())
    if (!unchanged(field))
      assignments << SQLIdentifiers::Quoted(field.NameInDB()) + QLatin1Char('=') + field.SQLFriendlyValue();
  // Joining no assignments would leave "set  where id=5", which is not valid SQL, so the text
  // stays empty and only the id is passed on.
  if (assignments.isEmpty())
    return cSQLCommand(QString(), id.stringValue());
  return cSQLCommand(QStringLiteral("Update ") + SQLIdentifiers::Quoted(provider.TableName()) +
                     QStringLiteral(" set ") + assignments.join(QLatin1Char(',')) + QStringLiteral(" where id=") +
                     id.getAsSQLFriendlyString());
}

cSQLCommand DeleteCommand(IF_DBFieldListProvider& provider)
{
  if (std::optional<cSQLCommand> own = provider.getDeleteCommand())
    return *own;
  // Reached only without an own command, so a provider that supplies one needs no valid id here.
  const cModelID id = existingId(provider);
  return cSQLCommand(QStringLiteral("Delete from ") + SQLIdentifiers::Quoted(provider.TableName()) +
                     QStringLiteral(" where id=") + id.getAsSQLFriendlyString());
}

}  // namespace DBFieldListProviderExtensions
