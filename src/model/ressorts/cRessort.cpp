/*
 * Builds the SQL that links selected records to a department, unlinks them, or moves a department
 * within the tree. A selection holds one id list per table, and kLinkKinds tells which link table
 * belongs to each. Delete runs its statements at once and then announces the change. The two
 * command builders only read the present state and return paired do and undo statements for the
 * caller to run; they change nothing themselves. Delete and both builders ask for the right to
 * update this department first.
 */
#include "model/ressorts/cRessort.h"

#include "db/DB.h"
#include "db/cIDList.h"
#include "db/cModelIDSelection.h"
#include "db/cNotification.h"
#include "db/cRecordSet.h"
#include "db/cUndoableSQLCommand.h"
#include "foundation/ExceptionHelpers.h"
#include "foundation/Grammatik.h"
#include "foundation/UIStuff.h"
#include "model/AssignCommands.h"
#include "model/RecordRights.h"
#include "model/cModelProperties.h"
#include "model/cModelRegistration.h"

#include <QStringList>

namespace {
const cModelRegistration<cRessort> registration(cRessort::kTableName(), ModelMadeBy::IDAndRow);

// A kind of record that can be linked to a department, and its link table.
struct LinkKind
{
  // Compared with the table names of a selection, letter case ignored.
  const char* table;
  const char* linkTable;
  // The column of the link table that holds the record's id, beside ressorts_id.
  const char* column;
  // The blank after "ressorts_id=" in the statement that removes links.
  const char* deleteGap;
};
// Departments have no entry: they hang on their parent by parent_id instead of a link row, so
// CreateUndoableAssignCommand treats them in a branch of its own.
const LinkKind kLinkKinds[] = {
  {"personen", "personen_ressorts", "personen_id", " "},
  {"companyunits", "companyunits_ressorts", "companyunits_id", ""},
  {"jobs", "jobs_ressorts", "jobs_id", " "},
  {"companies", "companies_ressorts", "companies_id", " "},
};

// Null means the table has no link table. The deleting methods then skip the list, while the
// assigning one goes on to test for departments. The pointer leads into the static array and stays
// valid.
const LinkKind* linkKindOf(const QString& table)
{
  for (const LinkKind& kind : kLinkKinds)
    if (table.compare(QLatin1String(kind.table), Qt::CaseInsensitive) == 0)
      return &kind;
  return nullptr;
}
}  // namespace

const QString& cRessort::kTableName()
{
  static const QString name = QStringLiteral("ressorts");
  return name;
}

// Making ----------------------------------------------------------------------------------------

std::shared_ptr<cRessort> cRessort::NewInstance(cRecordSet& row) { return cModel::FromRow<cRessort>(row); }

std::shared_ptr<cRessort> cRessort::NewInstance(const cModelID& id)
{
  // A record id of another table names another record, never the department of that number.
  ExceptionHelpers::Assert(id.TableName().compare(kTableName(), Qt::CaseInsensitive) == 0,
                           QStringLiteral("ModelID.TableName=ressorts"));
  return NewInstance(id.ID());
}

std::shared_ptr<cRessort> cRessort::NewInstance(const cID& id)
{
  const std::shared_ptr<cRecordSet> rows = DB::DB_Select(
    QStringLiteral("Select * from ressorts where id=") + QString::number(id.getAsInteger()), QString(), 0);
  // Tested first because the record is filled from the current row, and an empty result has none.
  if (!rows || rows->IsEmpty())
    return nullptr;
  return NewInstance(*rows);
}

// Record hooks ----------------------------------------------------------------------------------

const cModelProperties& cRessort::evGetProperties() const
{
  // Built once and shared by all departments. The qualified call reads the name held by cModel,
  // past any override.
  static const cModelProperties properties = cModelProperties().Computed(
    QStringLiteral("Bezeichnung"), QMetaType::fromType<QString>(),
    [](const cModel& record) { return QVariant(record.cModel::Bezeichnung(false)); },
    [](cModel& record, const QVariant& value) { record.setBezeichnung(value.toString()); });
  return properties;
}

bool cRessort::evInitWithRecordSet(cRecordSet& row, const QString& /*prefix*/)
{
  setBezeichnung(row.stringValue(QStringLiteral("name")));
  mParentId = row.getAsId(QStringLiteral("parent_id")).value_or(cNullId());
  // This column and the level are read only where the query supplies them; otherwise the members
  // keep their values.
  if (row.hasField(QStringLiteral("via_tablename")))
    mViaTableName = row.stringValue(QStringLiteral("via_tablename"));
  if (row.hasField(QStringLiteral("level")))
    mLevelOneBased = row.getAsInteger(QStringLiteral("level"));
  // The creator and time of a record's departments are those of the link.
  InitCreateData(row, QString());
  return true;
}

QString cRessort::evGetDeleteExplanation()
{
  return HasSubs(kTableName()) ? QStringLiteral("Die Unterressorts werden mitgelöscht") : QString();
}

// Tree ------------------------------------------------------------------------------------------

std::shared_ptr<cModel> cRessort::CreateSub(const QString& /*table*/)
{
  return NewSub<cRessort>(QStringLiteral("-SubRessort"));
}

// Casting the reference throws std::bad_cast for a node that is no department, before mParentId is
// touched.
void cRessort::setParent(IF_HListable& parent) { mParentId = dynamic_cast<cRessort&>(parent).Id(); }

bool cRessort::IsModelAssignable(const cModel& record)
{
  const QString table = record.TableName();
  for (const char* name : {"ressorts", "jobs", "personen", "companyunits"})
    if (table.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

// Links -----------------------------------------------------------------------------------------

QString cRessort::getDeleteSQL(const cModelIDSelection& selection)
{
  // Gives one delete per kind of record, joined by semicolons. Persons 7 and 9 and job 3 in
  // department 4 give two statements: one on personen_ressorts for 7 and 9, one on jobs_ressorts
  // for 3, both limited to department 4. The records themselves stay.
  const QString department = Id().getAsSQLConditionString();
  QStringList statements;
  const CiOrderedMap<cIDList>& lists = selection.IDLists();
  for (qsizetype i = 0; i < lists.Count(); ++i) {
    const LinkKind* kind = linkKindOf(lists.KeyAt(i));
    // An empty list must be skipped, since "in ()" is no valid condition in standard SQL.
    if (!kind || lists.ValueAt(i).IsEmpty())
      continue;
    statements << QStringLiteral("delete from ") + QLatin1String(kind->linkTable) +
                    QStringLiteral(" where ressorts_id=") + QLatin1String(kind->deleteGap) + department +
                    QStringLiteral(" and ") + QLatin1String(kind->column) + QStringLiteral(" in (") +
                    lists.ValueAt(i).stringValue() + QLatin1Char(')');
  }
  return statements.join(QLatin1Char(';'));
}

bool cRessort::Delete(const cModelIDSelection& selection)
{
  // Removing members counts as changing the department, so the right to update it is asked for.
  // The record must be owned by a shared_ptr, because the notification below takes
  // shared_from_this().
  if (!UserMayUpdate(*this))
    return false;
  DB::DB_SQLExecute(getDeleteSQL(selection));
  // The department stays; what changed are its members.
  cCommittedUpdateNotification(shared_from_this()).Dispatch();
  return true;
}

std::shared_ptr<cUndoableSQLCommand> cRessort::CreateUndoableDeleteCommand(const cModelIDSelection& selection)
{
  // None is returned both when the right is missing and, further down, when no selected record is
  // linked.
  if (!UserMayUpdate(*this))
    return nullptr;
  const QString department = Id().getAsSQLConditionString();
  QStringList doStatements;
  QStringList undoStatements;
  const CiOrderedMap<cIDList>& lists = selection.IDLists();
  for (qsizetype i = 0; i < lists.Count(); ++i) {
    const LinkKind* kind = linkKindOf(lists.KeyAt(i));
    const cIDList& list = lists.ValueAt(i);
    if (!kind || list.IsEmpty())
      continue;
    const QString linkTable = QLatin1String(kind->linkTable);
    const QString column = QLatin1String(kind->column);
    // Only the links there are now: the undo must not link a record that never was.
    const std::shared_ptr<cRecordSet> linked =
      DB::DB_Select(QStringLiteral("Select ") + column + QStringLiteral(" from ") + linkTable +
                      QStringLiteral(" where ressorts_id=") + department + QStringLiteral(" and ") + column +
                      QStringLiteral(" in (") + list.stringValue() + QLatin1Char(')'),
                    QString(), 0);
    // With 7, 8 and 9 selected and only 7 and 9 linked, both statements name 7 and 9; after an
    // undo 8 is still not linked.
    const cIDList present = cIDList(list.Table(), linked.get(), 1);
    if (present.IsEmpty())
      continue;
    doStatements << QStringLiteral("delete from ") + linkTable + QStringLiteral(" where ressorts_id=") + department +
                      QStringLiteral(" and ") + column + QStringLiteral(" in (") + present.stringValue() +
                      QLatin1Char(')');
    // Selecting the ids from the record's own table means that a record deleted in the meantime
    // yields no row, instead of a link to nothing. Only the two ids are written; whatever else a
    // link row holds is left to the table.
    undoStatements << QStringLiteral("Insert into ") + linkTable + QStringLiteral(" (ressorts_id,") + column +
                        QStringLiteral(") select ") + department + QStringLiteral(",id from ") +
                        QLatin1String(kind->table) + QStringLiteral(" where id in (") + present.stringValue() +
                        QLatin1Char(')');
  }
  // Returning none spares the caller a command that would do nothing.
  if (doStatements.isEmpty())
    return nullptr;
  return std::make_shared<cUndoableSQLCommand>(doStatements.join(QLatin1Char(';')),
                                               undoStatements.join(QLatin1Char(';')),
                                               QStringLiteral("Ressortlöschungen rückgängig"));
}

std::shared_ptr<cUndoableSQLCommand> cRessort::CreateUndoableAssignCommand(const cModelIDSelection& ids, bool /*copy*/)
{
  // The selection may mix tables. Each early return below discards what earlier lists have
  // collected, so a command never covers just the part before a refused list.
  if (!UserMayUpdate(*this))
    return nullptr;
  const QString department = Id().getAsSQLConditionString();
  QStringList doStatements;
  QStringList undoStatements;
  QString menuText;
  const CiOrderedMap<cIDList>& lists = ids.IDLists();
  for (qsizetype i = 0; i < lists.Count(); ++i) {
    const QString& table = lists.KeyAt(i);
    const cIDList& list = lists.ValueAt(i);
    if (list.IsEmpty())
      continue;
    const QString idText = list.stringValue();
    if (const LinkKind* kind = linkKindOf(table)) {
      const QString linkTable = QLatin1String(kind->linkTable);
      const QString column = QLatin1String(kind->column);
      // One statement links the whole list, with the department as a constant column: department 4
      // with persons 7 and 9 inserts (4, 7) and (4, 9).
      doStatements << QStringLiteral("Insert into ") + linkTable + QStringLiteral(" (ressorts_id,") + column +
                        QStringLiteral(") select ") + department + QStringLiteral(",id from ") +
                        QLatin1String(kind->table) + QStringLiteral(" where id in (") + idText + QLatin1Char(')');
      // The undo takes back only the links this command makes: a record linked already keeps its
      // link (the database skips the second one).
      const std::shared_ptr<cRecordSet> linked =
        DB::DB_Select(QStringLiteral("Select ") + column + QStringLiteral(" from ") + linkTable +
                        QStringLiteral(" where ressorts_id=") + department + QStringLiteral(" and ") + column +
                        QStringLiteral(" in (") + idText + QLatin1Char(')'),
                      QString(), 0);
      // The present links have to be read while the command is built, since after the insert old
      // and new ones look alike. With 7, 8 and 9 selected and 8 already linked, the difference is
      // 7 and 9, and the undo deletes just those two.
      const cIDList added = list.Difference(cIDList(list.Table(), linked.get(), 1));
      if (added.IsNotEmpty())
        undoStatements << QStringLiteral("delete from ") + linkTable + QStringLiteral(" where ") + column +
                            QStringLiteral(" in (") + added.stringValue() + QStringLiteral(") and ressorts_id=") +
                            department;
    } else if (table.compare(kTableName(), Qt::CaseInsensitive) == 0) {
      const std::shared_ptr<cRecordSet> parents = DB::DB_Select(
        QStringLiteral("Select parent_id from ressorts where id in (") + idText + QLatin1Char(')'), QString(), 0);
      // Exactly one department can be moved at a time, because the undo puts back a single parent.
      // Two departments coming from parents 3 and 5 could not both be restored by one value.
      if (!parents || parents->rowCount() != 1)
        return nullptr;
      // This department is the new parent, so it must not lie in the branch being moved. If 9 is a
      // child of 4, dropping 4 onto 9 would close a ring that no longer hangs on the root.
      if (AssignCommands::LiesAtOrBelow(Id(), list)) {
        UIStuff::gMessage(QStringLiteral("Ein Ressort kann nicht sich selbst oder einem seiner Unterressorts "
                                         "untergeordnet werden."),
                          QString(), QStringLiteral("Ok"));
        return nullptr;
      }
      // The move writes to the row of the dropped department, so the right is needed there too,
      // besides the one on this department checked at the start.
      if (!RecordRights::MayUpdateAll(list, true))
        return nullptr;
      // Taken before the update runs, as parent_id will then point here and the old parent would
      // be lost.
      const QString previousParent = parents->getAsId(1).value_or(cNullId()).getAsSQLFriendlyString();
      doStatements << QStringLiteral("update ressorts set parent_id=") + department + QStringLiteral(" where id in (") +
                        idText + QLatin1Char(')');
      undoStatements << QStringLiteral("update ressorts set parent_id=") + previousParent +
                          QStringLiteral(" where id in (") + idText + QLatin1Char(')');
      // This text wins even if other lists of the selection add links, because the general one
      // below is made only while the text is empty.
      menuText = QStringLiteral("Ressort zuordnen widerrufen");
    } else {
      AssignCommands::TellNotAssignable(table);
      return nullptr;
    }
  }
  if (doStatements.isEmpty())
    return nullptr;
  // The number comes from the selection as dropped, so records that were linked already are
  // counted as well.
  if (menuText.isEmpty())
    menuText = Grammatik::Counted(ids.Count(), QStringLiteral("Datensatz"), QStringLiteral("Datensätze")) +
               QStringLiteral(" Ressort \"") + cModel::Bezeichnung(true) + QStringLiteral("\" zuteilen widerrufen.");
  return std::make_shared<cUndoableSQLCommand>(doStatements.join(QLatin1Char(';')),
                                               undoStatements.join(QLatin1Char(';')), menuText);
}
