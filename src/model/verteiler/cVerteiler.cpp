/*
 * Loads, saves and arranges distribution lists in their tree, and builds the SQL that puts members
 * on a list or takes them off. Selections are sorted into a MemberLists array whose index is the
 * kind of member, and the same order gives the arguments of the server's entry functions. The
 * undoable commands are only built here, with the undo worked out from the database's state at
 * that moment; Delete and setParentNULL run their statements at once. The picker, query store and
 * window maker are hooks set from outside, with a fallback when they are not set.
 */
#include "model/verteiler/cVerteiler.h"

#include "db/DB.h"
#include "db/IF_CurrentUser.h"
#include "db/cIDList.h"
#include "db/cModelIDSelection.h"
#include "db/cNotification.h"
#include "db/cRecordSet.h"
#include "db/cUndoableSQLCommand.h"
#include "foundation/UIStuff.h"
#include "foundation/cUserPermissionViolationException.h"
#include "model/AssignCommands.h"
#include "model/MemberProperties.h"
#include "model/RecordRights.h"
#include "model/cModelProperties.h"
#include "model/cModelRegistration.h"
#include "model/cRecordNotFoundException.h"
#include "model/verteiler/cVerteilerQuery.h"

#include <QStringList>
#include <QUuid>

#include <utility>

namespace {
// This object is built during static initialisation. kTableName() is a function with a local
// static, so the name exists by then whatever the order of the source files.
const cModelRegistration<cVerteiler> registration(cVerteiler::kTableName(), ModelMadeBy::IDAndRow);

// A local static is made on first use, so a hook can be set from another file's static
// initialisation as well. An unset picker tests false, which callers check before the call.
cVerteiler::ListPicker& listPicker()
{
  static cVerteiler::ListPicker picker;
  return picker;
}

cVerteiler::QueryStore& queryStore()
{
  static cVerteiler::QueryStore store;
  return store;
}

cVerteiler::WindowMaker& windowMaker()
{
  static cVerteiler::WindowMaker maker;
  return maker;
}

// Without a current user nothing may be changed.
bool userMayUpdate(cModel& record)
{
  const std::shared_ptr<IF_CurrentUser> user = IF_CurrentUser::current();
  return user && user->MayUpdateModel(record, true);
}

std::optional<cID> currentUserPersonID()
{
  const std::shared_ptr<IF_CurrentUser> user = IF_CurrentUser::current();
  return user ? user->PersonID() : std::nullopt;
}

// The three kinds of member, in the order the entry functions take them.
struct MemberKind
{
  const char* table;
  const char* entryTable;
  const char* column;
};
// The index in this table is also the index in MemberLists and the argument's place in the server
// calls: 0 jobs, 1 persons, 2 company units. Changing the order here alone would pass ids as the
// wrong kind of member.
const MemberKind kMemberKinds[] = {
  {"jobs", "jobs_verteiler", "jobs_id"},
  {"personen", "personen_verteiler", "personen_id"},
  {"companyunits", "companyunits_verteiler", "companyunits_id"},
};

// The kind whose entry table it is; -1 for another table.
int entryKindOf(const QString& table)
{
  for (int i = 0; i < 3; ++i)
    if (table.compare(QLatin1String(kMemberKinds[i].entryTable), Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

// The kind of a selection's table; with entryTablesToo the entry tables' names stand for their
// members too. -1 for another table.
int memberKindOf(const QString& table, bool entryTablesToo)
{
  for (int i = 0; i < 3; ++i)
    if (table.compare(QLatin1String(kMemberKinds[i].table), Qt::CaseInsensitive) == 0)
      return i;
  // "personen_verteiler" gives 1 with entryTablesToo and -1 without it, while "personen" gives 1
  // either way.
  return entryTablesToo ? entryKindOf(table) : -1;
}

// The member id lists of a selection, one per kind (a later table of one kind replaces an earlier).
using MemberLists = std::optional<cIDList>[3];

// "Select * from <function>(<list>,<jobs>,<persons>,<units>)", a missing kind as NULL.
QString entriesCall(const QString& function, const cID& list, const MemberLists& members)
{
  // With persons alone in members, the call reads "Select * from
  // <function>(<list>,NULL,<persons>,NULL)". The NULLs hold the places, so that a list of ids
  // never slides into another kind's argument.
  QString sql = QStringLiteral("Select * from ") + function + QLatin1Char('(') + list.getAsSQLFriendlyString();
  for (const std::optional<cIDList>& ids : members)
    sql += QLatin1Char(',') + (ids ? ids->getAsSQLFriendlyArrayString() : QStringLiteral("NULL"));
  return sql + QLatin1Char(')');
}

// The removal and its undo as one pair: the server keeps what the removal took off under a token
// of this command, so that the undo puts the entries back as they were, with the creator and the
// time of their first adding.
std::pair<QString, QString> removalAndUndo(const cID& list, const MemberLists& members, const MemberLists& present)
{
  // A fresh token for each command keeps the entries of two removals from the same list apart.
  // Removal and undo must carry the same one, which is why they are built together.
  const QString token =
    QStringLiteral("'") + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("'::uuid");
  QString undo = QStringLiteral("Select * from f_verteiler_restore_entries(") + token + QLatin1Char(',') +
                 list.getAsSQLFriendlyString();
  // The undo names the members found on the list, the removal all members of the selection.
  for (const std::optional<cIDList>& ids : present)
    undo += QLatin1Char(',') + (ids ? ids->getAsSQLFriendlyArrayString() : QStringLiteral("NULL"));
  QString removal = entriesCall(QStringLiteral("f_verteiler_delete_entries"), list, members);
  // Takes off the closing parenthesis, so that the token can follow as one more argument:
  // "(<list>,NULL,<persons>,NULL)" becomes "(<list>,NULL,<persons>,NULL,<token>)".
  removal.chop(1);
  return {removal + QLatin1Char(',') + token + QLatin1Char(')'), undo + QLatin1Char(')')};
}

// Of the members, those that are on the list now (true) or not (false), kind by kind; a kind
// without ids stays missing.
void splitByMembership(const cID& list, const MemberLists& members, MemberLists& onList, MemberLists& offList)
{
  for (int i = 0; i < 3; ++i) {
    if (!members[i] || members[i]->IsEmpty())
      continue;
    // Asks only for the given members and not for the whole list, so a large list does not make a
    // small selection slow to read.
    const std::shared_ptr<cRecordSet> rows =
      DB::DB_Select(QStringLiteral("Select ") + QLatin1String(kMemberKinds[i].column) + QStringLiteral(" from ") +
                      QLatin1String(kMemberKinds[i].entryTable) + QStringLiteral(" where verteiler_id=") +
                      list.getAsSQLConditionString() + QStringLiteral(" and ") + QLatin1String(kMemberKinds[i].column) +
                      QStringLiteral("=any(") + members[i]->getAsSQLFriendlyArrayString() + QLatin1Char(')'),
                    QString(), 0);
    // The ids read are member ids, so they get the members' table and not the entry table,
    // although the rows come from the latter.
    const cIDList present(members[i]->Table(), rows.get(), 1);
    // With members 3, 5 and 9 and only 5 found in the entry table, on becomes 5 and off becomes 3
    // and 9.
    const cIDList on = members[i]->Intersection(present);
    const cIDList off = members[i]->Difference(present);
    // A side without ids is left unset and not stored as an empty list, so that the calls built
    // from it say NULL for that kind.
    if (on.IsNotEmpty())
      onList[i] = on;
    if (off.IsNotEmpty())
      offList[i] = off;
  }
}
}  // namespace

const QString& cVerteiler::kTableName()
{
  static const QString name = QStringLiteral("verteiler");
  return name;
}

// Making ----------------------------------------------------------------------------------------

std::shared_ptr<cVerteiler> cVerteiler::NewInstance(const cID& id)
{
  // The cache is asked first, so that callers asking for the same list share one object. A list
  // loaded below is registered for the next call.
  const std::shared_ptr<cModel> record = cModel::NewInstanceFromCache(cModelID(cTable(kTableName()), id));
  if (auto cached = std::dynamic_pointer_cast<cVerteiler>(record))
    return cached;
  std::shared_ptr<cVerteiler> list = cModel::Load<cVerteiler>(id);
  list->RegisterToCache();
  return list;
}

std::shared_ptr<cVerteiler> cVerteiler::NewInstanceForModelID(const cModelID& id)
{
  const QString table = id.TableName();
  if (table.compare(kTableName(), Qt::CaseInsensitive) == 0)
    return NewInstance(id.ID());
  // Besides a list's own id, the id of an entry is taken and leads to the list that entry belongs
  // to; an id of any other table gives null.
  const int kind = entryKindOf(table);
  if (kind < 0)
    return nullptr;
  const std::shared_ptr<cRecordSet> rows =
    DB::DB_Select(QStringLiteral("Select verteiler_id from ") + QLatin1String(kMemberKinds[kind].entryTable) +
                    QStringLiteral(" where id=") + id.ID().getAsSQLConditionString(),
                  QString(), 0);
  // An entry that is gone, or a query that gave no rows object, raises an exception, unlike an
  // unsuitable table, which gives null.
  if (!rows || rows->isEOF())
    throw cRecordNotFoundException(id.stringValue());
  return NewInstance(rows->getAsId(1).value_or(cNullId()));
}

std::shared_ptr<cVerteiler> cVerteiler::NewInstanceForQueryEditorQuery(std::shared_ptr<const IF_QueryEditorQuery> query)
{
  std::shared_ptr<cVerteiler> list = cModel::CreateNew<cVerteiler>();
  // The query makes this a search list, so its parent is the search root and its type 2, where
  // evInitDefaultValues gives the plain root and type 1.
  list->mQueryeditorQuery = std::move(query);
  list->setBezeichnung(QStringLiteral("Neuer Such-Verteiler"));
  list->mParent_id = cID(kSearchRootId, false);
  list->mTyp_Id = 2;
  return list;
}

std::optional<cIDList> cVerteiler::getIDsSelectedByUser()
{
  // Without a picker there is nobody to ask, and the answer is none.
  if (!listPicker())
    return std::nullopt;
  return listPicker()();
}

void cVerteiler::setListPicker(ListPicker picker) { listPicker() = std::move(picker); }

void cVerteiler::setQueryStore(QueryStore store) { queryStore() = std::move(store); }

std::shared_ptr<const IF_QueryEditorQuery> cVerteiler::QueryFromSQLColumns(cRecordSet& row)
{
  const QString personenQuery = row.stringValue(QStringLiteral("personenquery"));
  // The second column may be missing when the first holds text. When the first is empty the second
  // is read in any case, and a row without it raises.
  const QString companiesQuery = personenQuery.isEmpty() || row.hasField(QStringLiteral("companiesquery"))
                                   ? row.stringValue(QStringLiteral("companiesquery"))
                                   : QString();
  // Two empty texts mean a plain list, which has no query object at all.
  if (personenQuery.isEmpty() && companiesQuery.isEmpty())
    return nullptr;
  return std::make_shared<cVerteilerQuery>(personenQuery, companiesQuery);
}

void cVerteiler::setWindowMaker(WindowMaker maker) { windowMaker() = std::move(maker); }

IF_DetailWindow* cVerteiler::evGetMyWindow() { return windowMaker() ? windowMaker()() : cModel::evGetMyWindow(); }

// Record hooks ----------------------------------------------------------------------------------

const cModelProperties& cVerteiler::evGetProperties() const
{
  using namespace MemberProperties;
  // Built once on the first call and shared by all lists; the functions in it get the record
  // passed in and must not capture one.
  static const cModelProperties properties = [] {
    cModelProperties p;
    // The name is read through cModel's own Bezeichnung and written through setBezeichnung, as it
    // is not a member of this class that could be bound like the ones below.
    p.Computed(
      QStringLiteral("Bezeichnung"), QMetaType::fromType<QString>(),
      [](const cModel& record) { return QVariant(record.cModel::Bezeichnung(false)); },
      [](cModel& record, const QVariant& value) { record.setBezeichnung(value.toString()); });
    AddMemberProperty<cVerteiler>(p, QStringLiteral("mTyp_Id"), &cVerteiler::mTyp_Id);
    AddMemberProperty<cVerteiler>(p, QStringLiteral("mUniqueSubs"), &cVerteiler::mUniqueSubs);
    AddMemberProperty<cVerteiler>(p, QStringLiteral("mNotiz"), &cVerteiler::mNotiz);
    AddMemberProperty<cVerteiler>(p, QStringLiteral("mVisibleOnlyToCurUser"), &cVerteiler::mVisibleOnlyToCurUser);
    return p;
  }();
  return properties;
}

void cVerteiler::evInitDefaultValues()
{
  mTyp_Id = 1;
  setBezeichnung(QStringLiteral("Neuer Verteiler"));
  mParent_id = cID(kPlainRootId, false);
  mUniqueSubs = false;
}

bool cVerteiler::evInitWithRecordSet(cRecordSet& row, const QString& /*prefix*/)
{
  // bezeichnung, verteilertyp_id and the search's columns must be columns of the row: their
  // getters raise otherwise.
  setBezeichnung(row.stringValue(QStringLiteral("bezeichnung")));
  mParent_id = row.getAsId(QStringLiteral("parent_id")).value_or(cNullId());
  mTyp_Id = row.getAsInteger(QStringLiteral("verteilertyp_id"));
  // Rows from queries without a level column give 0.
  mLevelOneBased = row.hasField(QStringLiteral("level")) ? row.getAsInteger(QStringLiteral("level")) : 0;
  // A store's reader replaces the two SQL columns entirely; evGetDBFields has the matching choice
  // for writing, so reader and fields should be set together.
  mQueryeditorQuery = queryStore().read ? queryStore().read(row) : QueryFromSQLColumns(row);
  if (row.hasField(QStringLiteral("uniquesubs")))
    mUniqueSubs = row.getAsBoolean(QStringLiteral("uniquesubs"));
  // Reset before the column is looked for, so that reading a row without it leaves no owner from
  // an earlier row.
  mStoredVisibleOnlyToPersonID.reset();
  mVisibleOnlyToCurUser = false;
  if (row.hasField(QStringLiteral("visible_only_to_person_id"))) {
    const std::optional<cID> owner = row.getAsId(QStringLiteral("visible_only_to_person_id"));
    // An owner of 0 counts as no owner, which is also the value evGetDBFields passes on for a
    // public list.
    if (owner && owner->getAsInteger() != 0)
      mStoredVisibleOnlyToPersonID = owner;
    const std::optional<cID> me = currentUserPersonID();
    // With owner 12 stored, the flag is true for person 12 and false for person 8. It is false
    // without a current user too.
    mVisibleOnlyToCurUser = mStoredVisibleOnlyToPersonID && me && *mStoredVisibleOnlyToPersonID == *me;
  }
  if (row.hasField(QStringLiteral("notiz")))
    mNotiz = row.stringValue(QStringLiteral("notiz"));
  // A row without a usable id leaves the record's id as it was.
  if (const std::optional<cID> id = row.getAsId(QStringLiteral("id")); id && id->IsValid())
    setId(*id);
  return true;
}

std::optional<cID> cVerteiler::VisibleOnlyToPersonToWrite() const
{
  // With owner 12 stored and person 8 saving, 12 is written whatever the flag says. With owner 8
  // stored and person 8 saving, the flag decides: set keeps 8, cleared makes the list public.
  const std::optional<cID> me = currentUserPersonID();
  // Another person's private list stays theirs: only its owner publishes it or hands it on, so an
  // administrator's save neither makes it public nor takes it over.
  if (mStoredVisibleOnlyToPersonID && !(me && *me == *mStoredVisibleOnlyToPersonID))
    return mStoredVisibleOnlyToPersonID;
  return mVisibleOnlyToCurUser ? me : std::nullopt;
}

std::vector<cField> cVerteiler::evGetDBFields() const
{
  const std::optional<cID> owner = VisibleOnlyToPersonToWrite();
  std::vector<cField> fields{
    IdField(),
    cField::Text(QStringLiteral("bezeichnung"), cModel::Bezeichnung(false)),
    cField::Integer(QStringLiteral("parent_id"), mParent_id.getAsInteger(), true),
    cField::Integer(QStringLiteral("verteilerTyp_id"), mTyp_Id),
    cField::Boolean(QStringLiteral("uniquesubs"), mUniqueSubs),
    cField::Text(QStringLiteral("notiz"), mNotiz),
    cField::Integer(QStringLiteral("visible_only_to_person_id"), owner ? owner->getAsInteger() : 0, true),
  };
  // A plain list leaves the search columns as they are.
  if (IsQueryEditorVerteiler()) {
    if (queryStore().fields) {
      for (cField& field : queryStore().fields(*mQueryeditorQuery))
        fields.push_back(std::move(field));
    } else {
      fields.push_back(cField::Text(QStringLiteral("personenquery"), mQueryeditorQuery->PersonenQueryString()));
      fields.push_back(cField::Text(QStringLiteral("companiesquery"), mQueryeditorQuery->CompaniesQueryString()));
    }
  }
  return fields;
}

QString cVerteiler::evGetDeleteExplanation()
{
  // The text is empty for a list without sub-lists, as there is nothing more to warn about.
  return HasSubs(kTableName()) ? QStringLiteral("Die Unterverteiler werden mitgelöscht") : QString();
}

// Tree ------------------------------------------------------------------------------------------

std::shared_ptr<cModel> cVerteiler::CreateSub(const QString& /*table*/)
{
  std::shared_ptr<cVerteiler> sub;
  try {
    // A missing right to create lists becomes a null result here, so callers test the pointer and
    // need not catch the exception.
    sub = cModel::CreateNew<cVerteiler>();
  } catch (const cUserPermissionViolationException&) {
    return nullptr;
  }
  sub->mParent_id = Id();
  // A list named "Presse" gives "Presse-Unterverteiler"; the record is not saved here.
  sub->setBezeichnung(cModel::Bezeichnung(false) + QStringLiteral("-Unterverteiler"));
  return sub;
}

bool cVerteiler::HasSubs(const QString& /*table*/)
{
  // Counts rows in the database, so a sub-list from CreateSub counts only once it is saved. A
  // query without a result counts as no sub-lists.
  const std::shared_ptr<cRecordSet> rows = DB::DB_Select(
    QStringLiteral("Select count(*) from verteiler where parent_id=") + Id().getAsSQLConditionString(), QString(), 0);
  return rows && !rows->isEOF() && rows->getAsInteger(1) > 0;
}

bool cVerteiler::HasParent()
{
  // The three roots count as no parent, so a list directly below one of them stands at the top
  // level.
  const qint64 parent = mParent_id.getAsInteger();
  return parent != kRootId && parent != kSearchRootId && parent != kPlainRootId;
}

// A parent that is no cVerteiler raises std::bad_cast. The change stays in memory until the record
// is saved, unlike setParentNULL, which writes to the database itself.
void cVerteiler::setParent(IF_HListable& parent) { mParent_id = dynamic_cast<cVerteiler&>(parent).Id(); }

bool cVerteiler::setParentNULL()
{
  if (!userMayUpdate(*this))
    return false;
  const qint64 root = IsQueryEditorVerteiler() ? kSearchRootId : kPlainRootId;
  const bool ran = DB::DB_SQLExecute(QStringLiteral("update verteiler set parent_id=") + QString::number(root) +
                                     QStringLiteral(" where id=") + Id().getAsSQLConditionString());
  // The member follows only when the statement ran, so that a failed update does not leave the
  // object with a parent the database does not have.
  if (ran)
    mParent_id = cID(root, false);
  return ran;
}

bool cVerteiler::IsModelAssignable(const cModel& record)
{
  const QString table = record.TableName();
  // Entry records are refused here, while CreateUndoableAssignCommand accepts selections from
  // their tables.
  return memberKindOf(table, false) >= 0 || table.compare(kTableName(), Qt::CaseInsensitive) == 0;
}

// Entries from the list's side ------------------------------------------------------------------

std::shared_ptr<cUndoableSQLCommand> cVerteiler::CreateUndoableAssignCommand(const cModelIDSelection& ids,
                                                                             bool /*copy*/)
{
  if (!userMayUpdate(*this))
    return nullptr;
  MemberLists members;
  std::optional<cIDList> moved;
  const CiOrderedMap<cIDList>& lists = ids.IDLists();
  for (qsizetype i = 0; i < lists.Count(); ++i) {
    const QString& table = lists.KeyAt(i);
    if (const int kind = memberKindOf(table, true); kind >= 0) {
      members[kind] = lists.ValueAt(i);
    } else if (table.compare(kTableName(), Qt::CaseInsensitive) == 0) {
      // An empty selection of lists is no move, and the members beside it are still assigned.
      if (lists.ValueAt(i).IsNotEmpty())
        moved = lists.ValueAt(i);
    } else {
      // One unsuitable table turns down the whole selection; nothing of it is assigned.
      AssignCommands::TellNotAssignable(table);
      return nullptr;
    }
  }

  const QString self = Id().getAsSQLFriendlyString();
  if (moved) {
    // One list at a time, and never below itself or one of its own sub-lists.
    const QString idText = moved->stringValue();
    // Gives one row for each list found, so two lists, or one deleted meanwhile, fail the test for
    // exactly one row. The undo depends on that test, as it has a single former parent to put
    // back.
    const std::shared_ptr<cRecordSet> parents = DB::DB_Select(
      QStringLiteral("Select parent_id from verteiler where id in (") + idText + QLatin1Char(')'), QString(), 0);
    if (!parents || parents->rowCount() != 1)
      return nullptr;
    // If 9 lies below 5, putting 5 under 9 would make the two each other's ancestors and cut them
    // off from the root.
    if (AssignCommands::LiesAtOrBelow(Id(), *moved)) {
      UIStuff::gMessage(QStringLiteral("Ein Verteiler kann nicht sich selbst oder einem seiner Unterverteiler "
                                       "untergeordnet werden."),
                        QString(), QStringLiteral("Ok"));
      return nullptr;
    }
    // The update changes the moved list's row, so the right to change this list, checked at the
    // start, is not enough.
    if (!RecordRights::MayUpdateAll(*moved, true))
      return nullptr;
    const QString previousParent = parents->getAsId(1).value_or(cNullId()).getAsSQLFriendlyString();
    // A move returns here, so a selection holding a list adds no members.
    return std::make_shared<cUndoableSQLCommand>(QStringLiteral("update verteiler set parent_id=") + self +
                                                   QStringLiteral(" where id in (") + idText + QLatin1Char(')'),
                                                 QStringLiteral("update verteiler set parent_id=") + previousParent +
                                                   QStringLiteral(" where id in (") + idText + QLatin1Char(')'),
                                                 QStringLiteral("Verteiler zuordnen widerrufen"));
  }

  // The undo takes off only the members this command puts on: those on the list already stay.
  MemberLists present, added;
  // If 3 and 5 are to be added and 5 is on the list already, the command names both but its undo
  // names 3 alone. Split only when the command ran, 3 would count as present and the undo would
  // leave it on the list.
  splitByMembership(Id(), members, present, added);
  return std::make_shared<cUndoableSQLCommand>(entriesCall(QStringLiteral("f_verteiler_insert_entries"), Id(), members),
                                               entriesCall(QStringLiteral("f_verteiler_delete_entries"), Id(), added),
                                               QString::number(ids.Count()) +
                                                 QStringLiteral(" Datensätze Verteiler \"") +
                                                 cModel::Bezeichnung(true) + QStringLiteral("\" zuteilen widerrufen."));
}

namespace {
// The persons, jobs and company units of a selection; other tables are passed over.
void keepMembers(const cModelIDSelection& ids, MemberLists& members)
{
  // A selection from an entry table is passed over here, as memberKindOf is called without
  // entryTablesToo.
  const CiOrderedMap<cIDList>& lists = ids.IDLists();
  for (qsizetype i = 0; i < lists.Count(); ++i)
    if (const int kind = memberKindOf(lists.KeyAt(i), false); kind >= 0)
      members[kind] = lists.ValueAt(i);
}
}  // namespace

std::shared_ptr<cUndoableSQLCommand> cVerteiler::CreateUndoableDeleteCommand(const cModelIDSelection& ids, bool ask)
{
  // An empty selection ends here, before the user is asked about removing nothing.
  if (!userMayUpdate(*this) || ids.IsEmpty())
    return nullptr;
  const QString count = QString::number(ids.Count());
  // Asked before the database is read, so a refusal costs no query; with ask false the command is
  // built without a question.
  if (ask && !UIStuff::gConfirmDestruction(
               QStringLiteral("Sollen die ") + count + QStringLiteral(" Einträge jetzt aus dem Verteiler ") +
                 cModel::Bezeichnung(true) + QStringLiteral(" gelöscht werden?"),
               QStringLiteral("Dieser Vorgang kann via Strg+Z wieder rückgängig gemacht werden."), false,
               QStringLiteral("löschen"), QStringLiteral(" abbrechen")))
    return nullptr;
  MemberLists members;
  keepMembers(ids, members);
  // The undo puts back only the members that are on the list now.
  MemberLists present, absent;
  // Must happen before the command runs, as afterwards the members are gone from the entry table
  // and nothing would be left to restore.
  splitByMembership(Id(), members, present, absent);
  const auto [removal, undo] = removalAndUndo(Id(), members, present);
  return std::make_shared<cUndoableSQLCommand>(removal, undo,
                                               count + QStringLiteral(" Datensätze Verteiler \"") +
                                                 cModel::Bezeichnung(true) + QStringLiteral("\" löschen widerrufen."));
}

bool cVerteiler::Delete(const cModelIDSelection& ids)
{
  // This removal runs at once, without a question, a token or an undo; CreateUndoableDeleteCommand
  // is the way that can be taken back.
  if (!userMayUpdate(*this))
    return false;
  MemberLists members;
  keepMembers(ids, members);
  // A failed statement returns before the notification, so listeners hear of a change only after
  // it was made. The notification takes shared_from_this, so the list must be held by a shared
  // pointer.
  if (!DB::DB_SQLExecute(entriesCall(QStringLiteral("f_verteiler_delete_entries"), Id(), members)))
    return false;
  // The list stays; what changed are its members.
  cCommittedUpdateNotification(shared_from_this()).Dispatch();
  return true;
}
