#include "RessortTestSupport.h"

#include "db/DB.h"
#include "db/DBFieldListProviderExtensions.h"
#include "db/DatabaseException.h"
#include "db/cUndoableSQLCommand.h"
#include "db/cUnitOfWork.h"
#include "db/cVerteilerEintraegeRecordSet.h"
#include "foundation/cUserPermissionViolationException.h"
#include "model/cRecordNotFoundException.h"
#include "model/companies/cCompany.h"
#include "model/companies/cCompanyUnit.h"
#include "model/jobs/cJob.h"
#include "model/persons/cPerson.h"
#include "model/verteiler/VerteilerAssignableExtensions.h"
#include "model/verteiler/cCompanyUnitVerteilerEintrag.h"
#include "model/verteiler/cJobVerteilerEintrag.h"
#include "model/verteiler/cPersonVerteilerEintrag.h"
#include "model/verteiler/cVerteiler.h"
#include "model/verteiler/cVerteilerQuery.h"

#include <QRegularExpression>

#include <atomic>
#include <chrono>
#include <thread>

using namespace RessortTestSupport;
using ModelTestSupport::login;

namespace {

// The statements that make a row of the table with that id when missing and move the table's id
// sequence past it (run together: each connection of the setup role costs a login).
QString ensureRowSQL(const QString& table, qint64 id, const QString& insert)
{
  return insert + QStringLiteral(" on conflict (id) do nothing;") +
         QStringLiteral(
           "select setval(pg_get_serial_sequence('%1', 'id'), greatest(%2, "
           "nextval(pg_get_serial_sequence('%1', 'id'))));")
           .arg(table)
           .arg(id);
}

// A plain list (or a search-based one with a persons query) with no entries, made when missing.
QString ensureListSQL(qint64 id, const QString& name, qint64 parent = 3, const QString& personenQuery = QString())
{
  return ensureRowSQL("verteiler", id,
                      QString("insert into verteiler (id, bezeichnung, parent_id, verteilertyp_id, personenquery) "
                              "values (%1, '%2', %3, %4, %5)")
                        .arg(id)
                        .arg(name)
                        .arg(parent)
                        .arg(personenQuery.isEmpty() ? 1 : 2)
                        .arg(personenQuery.isEmpty() ? "NULL" : "'" + personenQuery + "'")) +
         QString(
           "update verteiler set bezeichnung='%2', parent_id=%3, uniquesubs=false where id=%1;"
           "delete from jobs_verteiler where verteiler_id=%1;"
           "delete from personen_verteiler where verteiler_id=%1;"
           "delete from companyunits_verteiler where verteiler_id=%1;"
           "select f_verteiler_fixeintraegecount();")
           .arg(id)
           .arg(name)
           .arg(parent);
}

void ensureList(qint64 id, const QString& name, qint64 parent = 3, const QString& personenQuery = QString())
{
  exec(ensureListSQL(id, name, parent, personenQuery));
}

// Persons 5 and 7, job 9 of person 5, company unit 11 and the lists 4 "Lokal" and 12 "Presse",
// none of them on any list.
void ensureMustShowRecords()
{
  exec(
    ensureRowSQL("personen", 5, "insert into personen (id, vorname, nachname) values (5, 'Person', 'Nr. 5')") +
    ensureRowSQL("personen", 7, "insert into personen (id, vorname, nachname) values (7, 'Person', 'Nr. 7')") +
    ensureRowSQL("companies", 2, "insert into companies (id, name) values (2, 'Firma Zwei')") +
    ensureRowSQL("companyunits", 11,
                 "insert into companyunits (id, name, type, companies_id, parent_id) values (11, 'Redaktion', "
                 "'Abteilung', 2, 1)") +
    ensureRowSQL("jobs", 9, "insert into jobs (id, personen_id, companyunits_id, jobstatus_id) values (9, 5, 11, 6)") +
    ensureListSQL(4, "Lokal") + ensureListSQL(12, "Presse") +
    "delete from personen_verteiler where personen_id in (5, 7);"
    "delete from jobs_verteiler where jobs_id=9;"
    "delete from companyunits_verteiler where companyunits_id=11;"
    "select f_verteiler_fixeintraegecount();");
}

// Every entry of the lists 3, 4, 12 and 14, "<kind>:<list>:<member>", and their counts, sorted.
QString entries()
{
  return plainValue(
    "select coalesce(string_agg(x, ' ' order by x), '') from ("
    "select 'p:' || verteiler_id || ':' || personen_id x, verteiler_id l from personen_verteiler "
    "union all select 'j:' || verteiler_id || ':' || jobs_id, verteiler_id from jobs_verteiler "
    "union all select 'u:' || verteiler_id || ':' || companyunits_id, verteiler_id from companyunits_verteiler "
    "union all select '#' || id || '=' || num_eintraege, id from verteiler where num_eintraege > 0) s "
    "where l in (3, 4, 12, 14)");
}

class VerteilerTest : public CompanyTest
{
protected:
  void SetUp() override
  {
    CompanyTest::SetUp();
    ensureMustShowRecords();
  }
  static std::shared_ptr<cVerteiler> list(qint64 id) { return cModel::Load<cVerteiler>(cID(id, false)); }
  // The server's message of a refused statement, without its context lines.
  static QString error(const QString& sql)
  {
    try {
      DB::DB_SQLExecute(sql);
    } catch (const DatabaseException& e) {
      return firstLine(e.message());
    }
    return QString();
  }
  static QString firstLine(QString message)
  {
    message.remove(QRegularExpression("^ERROR: *"));
    return message.section('\n', 0, 0);
  }
};

}  // namespace

TEST_F(VerteilerTest, EveryCallTextOfTheServerFunctionsRuns)
{
  ensureList(3, "Verteiler", 1);
  const QString before = entries();
  // Insert then delete with the same arguments, in each call form the program writes.
  const QStringList calls[][2] = {
    {{"Select * from f_verteiler_insert_entries(12,ARRAY[9]::integer[],ARRAY[5,7]::integer[],NULL)"},
     {"Select * from f_verteiler_delete_entries(12,ARRAY[9]::integer[],ARRAY[5,7]::integer[],NULL)"}},
    {{"Select f_verteiler_insert_entries(12,NULL,ARRAY [5],NULL)"},
     {"Select f_verteiler_delete_entries(12,NULL,ARRAY [5],NULL)"}},
    {{"Select f_verteiler_insert_entries(12,ARRAY [9],NULL,NULL)"},
     {"Select f_verteiler_delete_entries(12,ARRAY [9],NULL,NULL)"}},
    {{"Select f_verteiler_insert_entries(12,NULL,NULL,ARRAY [11])"},
     {"Select f_verteiler_delete_entries(12,NULL,NULL,ARRAY [11])"}},
    {{"Select f_verteiler_insert_entries(ARRAY[3,4]::integer[],NULL,5,NULL)"},
     {"delete from personen_verteiler where personen_id=5 and verteiler_id=any(ARRAY[3,4]::integer[]);"
      "Select f_verteiler_fixeintraegecount();"}},
    {{"Select f_verteiler_insert_entries(ARRAY[]::integer[],9,NULL,NULL)"}, {"Select f_verteiler_fixeintraegecount()"}},
  };
  for (const auto& [insert, remove] : calls) {
    SCOPED_TRACE(insert.first().toStdString());
    ASSERT_TRUE(DB::DB_SQLExecute(insert.first()));
    if (!insert.first().contains("ARRAY[]")) {
      EXPECT_NE(entries(), before);
    }
    ASSERT_TRUE(DB::DB_SQLExecute(remove.first()));
    EXPECT_EQ(entries(), before);
  }

  // The counts follow every change, and a plain delete is put right by the fix.
  DB::DB_SQLExecute("Select * from f_verteiler_insert_entries(12,ARRAY[9]::integer[],ARRAY[5,7]::integer[],NULL)");
  DB::DB_SQLExecute("Select * from f_verteiler_insert_entries(12,NULL,ARRAY[5]::integer[],NULL)");
  EXPECT_EQ(entries(), "#12=3 j:12:9 p:12:5 p:12:7");
  DB::DB_SQLExecute("delete from personen_verteiler where personen_id=7;Select f_verteiler_fixeintraegecount();");
  EXPECT_EQ(entries(), "#12=2 j:12:9 p:12:5");

  // Bare NULLs everywhere name no overload; the program never sends that.
  EXPECT_TRUE(error("Select f_verteiler_insert_entries(NULL,NULL,NULL,NULL)").contains("is not unique"));
  EXPECT_EQ(error("Select f_verteiler_insert_entries(NULL,NULL,ARRAY [5],NULL)"),
            "Den Verteiler (ohne Nummer) gibt es nicht.");
  // An unknown list, a search-based list and a call without a member are refused and change
  // nothing, also what the same statement text did before the refusal.
  const QString kept = entries();
  EXPECT_EQ(error("Select f_verteiler_insert_entries(12,NULL,ARRAY[7]::integer[],NULL);"
                  "Select f_verteiler_insert_entries(987654,NULL,ARRAY[7]::integer[],NULL)"),
            "Den Verteiler 987654 gibt es nicht.");
  EXPECT_EQ(error("Select f_verteiler_delete_entries(987654,NULL,ARRAY[5]::integer[],NULL)"),
            "Den Verteiler 987654 gibt es nicht.");
  ensureList(17, "Suche", 2, "select id from personen");
  EXPECT_EQ(error("Select f_verteiler_insert_entries(17,NULL,ARRAY[7]::integer[],NULL)"),
            "Der Verteiler „Suche“ nimmt keine Einträge auf.");
  EXPECT_EQ(error("Select f_verteiler_insert_entries(ARRAY[12]::integer[],NULL,NULL,NULL)"),
            "Es muss genau ein Job, eine Person oder eine Firmeneinheit angegeben werden.");
  EXPECT_EQ(entries(), kept);
}

TEST_F(VerteilerTest, AssigningOnTheListIsUndoneWithoutTheMembershipsThatWereThere)
{
  DB::DB_SQLExecute("Select * from f_verteiler_insert_entries(12,NULL,ARRAY[5]::integer[],NULL)");
  const QString before = entries();
  cModelIDSelection ids = idsOf("personen", {5, 7});
  ids.AddModelId(cModelID(cTable("jobs"), 9));
  const auto presse = list(12);
  const auto command = presse->CreateUndoableAssignCommand(ids, false);
  ASSERT_TRUE(command);
  EXPECT_EQ(command->DoSQLCommand()->getSQL(),
            "Select * from f_verteiler_insert_entries(12,ARRAY[9]::integer[],ARRAY[5,7]::integer[],NULL)");
  EXPECT_EQ(command->UndoSQLCommand()->getSQL(),
            "Select * from f_verteiler_delete_entries(12,ARRAY[9]::integer[],ARRAY[7]::integer[],NULL)");
  EXPECT_EQ(command->MenuItemText(), "3 Datensätze Verteiler \"Presse\" zuteilen widerrufen.");

  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(command->DoCommand());
    EXPECT_EQ(entries(), "#12=3 j:12:9 p:12:5 p:12:7");
    ASSERT_TRUE(command->UndoCommand());
    EXPECT_EQ(entries(), before);
  }

  // Taking them off again puts back only those that were on the list.
  const auto removal = presse->CreateUndoableDeleteCommand(ids, false);
  ASSERT_TRUE(removal);
  // Under one token of the command, which the server keeps the removed rows by.
  const QRegularExpression pair(QStringLiteral(
    "^Select \\* from f_verteiler_delete_entries\\(12,ARRAY\\[9\\]::integer\\[\\],ARRAY\\[5,7\\]::integer\\[\\],NULL,"
    "('[0-9a-f-]{36}'::uuid)\\) / Select \\* from "
    "f_verteiler_restore_entries\\(\\1,12,NULL,ARRAY\\[5\\]::integer\\[\\],"
    "NULL\\)$"));
  EXPECT_TRUE(pair.match(removal->DoSQLCommand()->getSQL() + " / " + removal->UndoSQLCommand()->getSQL()).hasMatch())
    << removal->DoSQLCommand()->getSQL().toStdString() << " / " << removal->UndoSQLCommand()->getSQL().toStdString();
  EXPECT_EQ(removal->MenuItemText(), "3 Datensätze Verteiler \"Presse\" löschen widerrufen.");
  ASSERT_TRUE(removal->DoCommand());
  EXPECT_EQ(entries(), "");
  ASSERT_TRUE(removal->UndoCommand());
  EXPECT_EQ(entries(), before);
}

// The undo of a removal puts the entries back as they were: "zugeteilt von / am / um" name who
// first put them on and when, not the undoing user, also after the removal was done again.
TEST_F(VerteilerTest, TheUndoOfARemovalKeepsWhoAddedTheEntriesAndWhen)
{
  exec(
    "insert into personen_verteiler (verteiler_id, personen_id) values (12, 5), (12, 7);"
    "select f_verteiler_fixeintraegecount()");
  exec("update personen_verteiler set id = id where verteiler_id = 12 and personen_id = 7");
  const QString stamps = QStringLiteral(
    "select string_agg(concat_ws(':', personen_id, create_user, created_on_at, personen_create_id, mod_user, "
    "modified_on_at), ' ' order by personen_id) from personen_verteiler where verteiler_id = 12");
  const QString before = plainValue(stamps);
  ASSERT_FALSE(before.contains(login().role));
  const auto removal = list(12)->CreateUndoableDeleteCommand(idsOf("personen", {5, 7}), false);
  ASSERT_TRUE(removal);
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(removal->DoCommand());
    EXPECT_EQ(entries(), "");
    ASSERT_TRUE(removal->UndoCommand());
    EXPECT_EQ(plainValue(stamps), before);
    EXPECT_EQ(entries(), "#12=2 p:12:5 p:12:7");
  }
  // Nothing of it is left over, and no login reads or writes what is kept.
  EXPECT_EQ(plainValue("select count(*) from verteiler_removed_entries"), "0");
  EXPECT_EQ(plainValue("select has_table_privilege('relavo_users', 'verteiler_removed_entries', 'SELECT, INSERT') or "
                       "has_table_privilege('relavo_users', 'stamp_restoring', 'INSERT')"),
            "f");
}

TEST_F(VerteilerTest, WhatTheListRefusesToTakeAndWhoMayNotChangeIt)
{
  const auto presse = list(12);
  EXPECT_EQ(presse->CreateUndoableAssignCommand(idsOf("companies", {2}), false), nullptr);
  EXPECT_EQ(told(), QStringList{"Dieser Companies-Datensatz kann nicht zugeteilt werden."});
  EXPECT_FALSE(presse->IsModelAssignable(*cModel::NewInstance("companies", 2, false)));
  EXPECT_TRUE(presse->IsModelAssignable(*cModel::NewInstance("personen", 5, false)));
  EXPECT_TRUE(presse->IsModelAssignable(*cModel::NewInstance("jobs", 9, false)));
  EXPECT_TRUE(presse->IsModelAssignable(*cModel::NewInstance("companyunits", 11, false)));
  EXPECT_TRUE(presse->IsModelAssignable(*list(4)));
  EXPECT_FALSE(presse->AssignToMe(cModel::NewInstance("personen", 5, false), true));

  // The delete command passes over other tables and asks first.
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  EXPECT_EQ(presse->CreateUndoableDeleteCommand(idsOf("personen", {5}), true), nullptr);
  EXPECT_EQ(asked(), QStringList{"Sollen die 1 Einträge jetzt aus dem Verteiler Presse gelöscht werden? | Dieser "
                                 "Vorgang kann via Strg+Z wieder rückgängig gemacht werden."});
  const auto companies = presse->CreateUndoableDeleteCommand(idsOf("companies", {2}), false);
  ASSERT_TRUE(companies);
  EXPECT_TRUE(
    companies->DoSQLCommand()->getSQL().startsWith("Select * from f_verteiler_delete_entries(12,NULL,NULL,NULL,"));
  EXPECT_EQ(presse->CreateUndoableDeleteCommand(cModelIDSelection(), false), nullptr);

  // Delete takes them off at once and tells the client once.
  DB::DB_SQLExecute("Select * from f_verteiler_insert_entries(12,NULL,ARRAY[5,7]::integer[],NULL)");
  const auto log = NotificationLog::Start();
  ASSERT_TRUE(presse->Delete(idsOf("personen", {7})));
  EXPECT_EQ(entries(), "#12=1 p:12:5");
  ASSERT_EQ(log->entries.size(), 1U);
  EXPECT_TRUE(log->entries[0].committedUpdate);

  mUser->mayUpdate = false;
  EXPECT_EQ(presse->CreateUndoableAssignCommand(idsOf("personen", {7}), false), nullptr);
  EXPECT_EQ(presse->CreateUndoableDeleteCommand(idsOf("personen", {5}), false), nullptr);
  EXPECT_FALSE(presse->Delete(idsOf("personen", {5})));
  EXPECT_EQ(entries(), "#12=1 p:12:5");
}

TEST_F(VerteilerTest, TheMembershipsOfOneRecord)
{
  ensureList(3, "Verteiler", 1);
  ensureList(14, "Später");
  DB::DB_SQLExecute("Select f_verteiler_insert_entries(ARRAY[3,4]::integer[],NULL,5,NULL)");
  const auto person = cModel::NewInstance("personen", 5, false);
  EXPECT_EQ(VerteilerAssignableExtensions::NumOfVerteiler(*person), 2);
  EXPECT_EQ(VerteilerAssignableExtensions::VerteilerEintraegeRecordSet(*person)->rowCount(), 2);

  const auto off = VerteilerAssignableExtensions::DeleteFromVerteiler(person.get());
  ASSERT_TRUE(off);
  EXPECT_EQ(off->DoSQLCommand()->getSQL(),
            "delete from personen_verteiler where personen_id=5 and verteiler_id=any(ARRAY[3,4]::integer[]);"
            "Select f_verteiler_fixeintraegecount();");
  EXPECT_EQ(off->UndoSQLCommand()->getSQL(), "Select f_verteiler_insert_entries(ARRAY[3,4]::integer[],NULL,5,NULL)");
  EXPECT_EQ(off->MenuItemText(), "Verteilerlöschungen rückgängig");
  // A list the person came on after the question was asked keeps it.
  DB::DB_SQLExecute("Select f_verteiler_insert_entries(ARRAY[14]::integer[],NULL,5,NULL)");
  ASSERT_TRUE(off->DoCommand());
  EXPECT_EQ(entries(), "#14=1 p:14:5");
  ASSERT_TRUE(off->UndoCommand());
  EXPECT_EQ(entries(), "#14=1 #3=1 #4=1 p:14:5 p:3:5 p:4:5");

  // Job 9, already on list 4, onto 3 and 4: the undo leaves it on 4.
  DB::DB_SQLExecute("Select f_verteiler_insert_entries(ARRAY[4]::integer[],9,NULL,NULL)");
  const auto job = cModel::NewInstance("jobs", 9, false);
  cIDList lists(cTable("verteiler"));
  lists.Append(cID(3, false));
  lists.Append(cID(4, false));
  const auto on = VerteilerAssignableExtensions::AssignToVerteiler(job.get(), lists);
  ASSERT_TRUE(on);
  EXPECT_EQ(on->DoSQLCommand()->getSQL(), "Select f_verteiler_insert_entries(ARRAY[3,4]::integer[],9,NULL,NULL)");
  EXPECT_EQ(on->UndoSQLCommand()->getSQL(),
            "delete from jobs_verteiler where jobs_id=9 and verteiler_id=any(ARRAY[3]::integer[]);"
            "select f_verteiler_fixeintraegecount();");
  EXPECT_EQ(on->MenuItemText(), "Verteilerzuteilungen rückgängig");
  const QString before = entries();
  ASSERT_TRUE(on->DoCommand());
  EXPECT_EQ(entries(), "#14=1 #3=2 #4=2 j:3:9 j:4:9 p:14:5 p:3:5 p:4:5");
  ASSERT_TRUE(on->UndoCommand());
  EXPECT_EQ(entries(), before);

  // A company stands on lists through its units: no command, rather than an empty one taken for
  // done. No record, no command; a list the user may not change, no command.
  const auto company = cModel::NewInstance("companies", 2, false);
  EXPECT_EQ(VerteilerAssignableExtensions::NumOfVerteiler(*company), 0);
  EXPECT_EQ(VerteilerAssignableExtensions::DeleteFromVerteiler(company.get()), nullptr);
  EXPECT_EQ(VerteilerAssignableExtensions::AssignToVerteiler(company.get(), lists), nullptr);
  EXPECT_EQ(VerteilerAssignableExtensions::DeleteFromVerteiler(nullptr), nullptr);
  mUser->refusedUpdates = QStringList{"verteiler:4"};
  EXPECT_EQ(VerteilerAssignableExtensions::AssignToVerteiler(job.get(), lists), nullptr);
  EXPECT_EQ(VerteilerAssignableExtensions::DeleteFromVerteiler(person.get()), nullptr);
  EXPECT_EQ(told(), QStringList({"Für das Ändern fehlen Ihnen die nötigen Rechte.",
                                 "Für das Ändern fehlen Ihnen die nötigen Rechte."}));
}

TEST_F(VerteilerTest, ANewListASubListAndWhatIsWritten)
{
  const auto fresh = cModel::CreateNew<cVerteiler>();
  EXPECT_EQ(fresh->TypId(), 1);
  EXPECT_EQ(fresh->Bezeichnung(false), "Neuer Verteiler");
  EXPECT_EQ(fresh->ParentId().getAsInteger(), 3);
  EXPECT_FALSE(fresh->UniqueSubs());
  EXPECT_FALSE(fresh->HasParent());
  EXPECT_EQ(fresh->getLevelOneBased(), 0);
  EXPECT_EQ(DBFieldListProviderExtensions::InsertCommand(*fresh).getSQL(),
            "Insert into verteiler (id,bezeichnung,parent_id,verteilerTyp_id,uniquesubs,notiz,"
            "visible_only_to_person_id) Values (" +
              fresh->Id().stringValue() + ",E'Neuer Verteiler',3,1,false,NULL,NULL)");
  ASSERT_TRUE(fresh->Save());
  const auto stored = list(fresh->Id().getAsInteger());
  EXPECT_EQ(stored->Bezeichnung(false), "Neuer Verteiler");
  EXPECT_EQ(stored->getLevelOneBased(), 1);
  EXPECT_FALSE(stored->IsQueryEditorVerteiler());
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  EXPECT_FALSE(stored->DeletionConfirmedByUser());
  EXPECT_EQ(mUi->confirmations().back().explanation, "");

  const auto presse = list(12);
  const auto sub = std::dynamic_pointer_cast<cVerteiler>(presse->CreateSub("verteiler"));
  ASSERT_TRUE(sub);
  EXPECT_EQ(sub->Bezeichnung(false), "Presse-Unterverteiler");
  EXPECT_EQ(sub->ParentId().getAsInteger(), 12);
  EXPECT_EQ(sub->TypId(), 1);
  EXPECT_TRUE(sub->HasParent());
  // A name with a quote, a backslash, a tab and a line break is written escaped.
  sub->setBezeichnung("Presse's \\ neu\tund\nmehr");
  sub->setNotiz("vertraulich");
  sub->setVisibleOnlyToCurUser(true);
  mUser->personId = cID(login().personId, false);
  ASSERT_TRUE(sub->Save());
  EXPECT_EQ(plainValue("select bezeichnung || '|' || parent_id || '|' || notiz || '|' || "
                       "visible_only_to_person_id from verteiler where id=" +
                       sub->Id().stringValue()),
            "Presse's \\ neu\tund\nmehr|12|vertraulich|" + number(login().personId));
  EXPECT_TRUE(presse->HasSubs("verteiler"));
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  EXPECT_FALSE(presse->DeletionConfirmedByUser());
  EXPECT_EQ(mUi->confirmations().back().explanation, "Die Unterverteiler werden mitgelöscht");
  EXPECT_EQ(list(sub->Id().getAsInteger())->getLevelOneBased(), 2);
  EXPECT_TRUE(list(sub->Id().getAsInteger())->VisibleOnlyToCurUser());

  mUser->mayCreate = false;
  EXPECT_EQ(presse->CreateSub("verteiler"), nullptr);
  EXPECT_THROW(cModel::CreateNew<cVerteiler>(), cUserPermissionViolationException);
}

TEST_F(VerteilerTest, SearchListsRowsAndFactories)
{
  const auto search =
    cVerteiler::NewInstanceForQueryEditorQuery(std::make_shared<cVerteilerQuery>(QString(), "select 11"));
  EXPECT_EQ(search->Bezeichnung(false), "Neuer Such-Verteiler");
  EXPECT_EQ(search->ParentId().getAsInteger(), 2);
  EXPECT_EQ(search->TypId(), 2);
  ASSERT_TRUE(search->Save());
  EXPECT_EQ(plainValue("select coalesce(personenquery, 'NULL') || '|' || companiesquery from verteiler where id=" +
                       search->Id().stringValue()),
            "NULL|select 11");
  const auto stored = list(search->Id().getAsInteger());
  ASSERT_TRUE(stored->IsQueryEditorVerteiler());
  EXPECT_EQ(stored->QueryEditorQuery()->CompaniesQueryString(), "select 11");

  // A row of type 2 without queries holds no search; a row without level is at level 0.
  auto rows = DB::DB_Select(
    "select 99 as id, 'X' as bezeichnung, 4 as parent_id, 2 as verteilertyp_id, "
    "null::text as personenquery, null::text as companiesquery");
  const auto fromRow = cModel::FromRow<cVerteiler>(*rows);
  EXPECT_FALSE(fromRow->IsQueryEditorVerteiler());
  EXPECT_EQ(fromRow->getLevelOneBased(), 0);
  EXPECT_FALSE(fromRow->VisibleOnlyToCurUser());
  EXPECT_EQ(DBFieldListProviderExtensions::UpdateCommand(*fromRow).getSQL().contains("query"), false);
  rows = DB::DB_Select("select 99 as id, 'X' as bezeichnung, 4 as parent_id, 1 as verteilertyp_id");
  EXPECT_THROW(cModel::FromRow<cVerteiler>(*rows), RuntimeException);

  // Factories by record id: a list, an entry row, another table.
  DB::DB_SQLExecute("Select f_verteiler_insert_entries(12,NULL,ARRAY [5],NULL)");
  const QString entryId = plainValue("select id from personen_verteiler where verteiler_id=12 and personen_id=5");
  EXPECT_EQ(cVerteiler::NewInstanceForModelID(cModelID("personen_verteiler:" + entryId))->Id().getAsInteger(), 12);
  EXPECT_EQ(cVerteiler::NewInstanceForModelID(cModelID("verteiler:12"))->Bezeichnung(false), "Presse");
  EXPECT_EQ(cVerteiler::NewInstanceForModelID(cModelID("personen:5")), nullptr);
  EXPECT_THROW(cVerteiler::NewInstanceForModelID(cModelID("jobs_verteiler:987654")), cRecordNotFoundException);
  EXPECT_THROW(cVerteiler::NewInstance(cID(987654, false)), cRecordNotFoundException);
  EXPECT_EQ(cVerteiler::NewInstance(cID(12, false)), cVerteiler::NewInstance(cID(12, false)));
  // No picker installed: as cancelled.
  EXPECT_EQ(cVerteiler::getIDsSelectedByUser(), std::nullopt);
}

TEST_F(VerteilerTest, MovingListsAndTheTopLevel)
{
  ensureList(20, "Oben");
  ensureList(21, "Mitte", 20);
  ensureList(22, "Unten", 21);
  ensureList(17, "Suche", 4, "select id from personen");

  // A search-based list goes below 2, a plain one below 3, after the rights check.
  const auto search = list(17);
  EXPECT_TRUE(search->HasParent());
  ASSERT_TRUE(search->setParentNULL());
  EXPECT_EQ(plainValue("select parent_id from verteiler where id=17"), "2");
  const auto unten = list(22);
  mUser->mayUpdate = false;
  EXPECT_FALSE(unten->setParentNULL());
  EXPECT_EQ(plainValue("select parent_id from verteiler where id=22"), "21");
  mUser->mayUpdate = true;

  // A list moved below another, and back below its own parent.
  const auto move = list(4)->CreateUndoableAssignCommand(idsOf("verteiler", {22}), false);
  ASSERT_TRUE(move);
  EXPECT_EQ(move->DoSQLCommand()->getSQL(), "update verteiler set parent_id=4 where id in (22)");
  EXPECT_EQ(move->UndoSQLCommand()->getSQL(), "update verteiler set parent_id=21 where id in (22)");
  EXPECT_EQ(move->MenuItemText(), "Verteiler zuordnen widerrufen");
  ASSERT_TRUE(move->DoCommand());
  EXPECT_EQ(plainValue("select parent_id from verteiler where id=22"), "4");
  ASSERT_TRUE(move->UndoCommand());
  EXPECT_EQ(plainValue("select parent_id from verteiler where id=22"), "21");
  // A list without parent goes back to none.
  exec("update verteiler set parent_id=NULL where id=22");
  EXPECT_EQ(list(4)->CreateUndoableAssignCommand(idsOf("verteiler", {22}), false)->UndoSQLCommand()->getSQL(),
            "update verteiler set parent_id=NULL where id in (22)");
  exec("update verteiler set parent_id=21 where id=22");

  // Never below itself or one of its sub-lists, neither by the command nor by psql.
  EXPECT_EQ(list(22)->CreateUndoableAssignCommand(idsOf("verteiler", {20}), false), nullptr);
  EXPECT_EQ(list(20)->CreateUndoableAssignCommand(idsOf("verteiler", {20}), false), nullptr);
  EXPECT_EQ(told(), QStringList({"Für das Ändern fehlen Ihnen die nötigen Rechte.",
                                 "Ein Verteiler kann nicht sich selbst oder einem seiner Unterverteiler "
                                 "untergeordnet werden.",
                                 "Ein Verteiler kann nicht sich selbst oder einem seiner Unterverteiler "
                                 "untergeordnet werden."}));
  EXPECT_EQ(error("update verteiler set parent_id=22 where id=20"),
            "Der Verteiler „Oben“ kann nicht sich selbst oder einem seiner Unterverteiler untergeordnet werden.");
  // Two lists, and a list with persons: one list at a time, the persons stay off.
  EXPECT_EQ(list(4)->CreateUndoableAssignCommand(idsOf("verteiler", {21, 22}), false), nullptr);
  cModelIDSelection mixed = idsOf("verteiler", {22});
  mixed.AddModelId(cModelID(cTable("personen"), 5));
  EXPECT_EQ(list(4)->CreateUndoableAssignCommand(mixed, false)->DoSQLCommand()->getSQL(),
            "update verteiler set parent_id=4 where id in (22)");
  // The moved list must be the user's to change as well.
  mUser->refusedUpdates = QStringList{"verteiler:22"};
  EXPECT_EQ(list(4)->CreateUndoableAssignCommand(idsOf("verteiler", {22}), false), nullptr);
}

TEST_F(VerteilerTest, EntriesInAWindowsUnitOfWork)
{
  const auto presse = list(12);
  const auto person = std::dynamic_pointer_cast<cPerson>(cModel::NewInstance("personen", 5, false));
  const auto job = std::dynamic_pointer_cast<cJob>(cModel::NewInstance("jobs", 9, false));
  const auto unit = std::dynamic_pointer_cast<cCompanyUnit>(cModel::NewInstance("companyunits", 11, false));
  ASSERT_TRUE(person && job && unit);
  const auto personEntry = cPersonVerteilerEintrag::NewInstance(*person, *presse);
  const auto jobEntry = cJobVerteilerEintrag::NewInstance(*job, *presse);
  const auto unitEntry = cCompanyUnitVerteilerEintrag::NewInstance(*unit, *presse);
  EXPECT_EQ(personEntry->getInsertCommand()->getSQL(), "Select f_verteiler_insert_entries(12,NULL,ARRAY [5],NULL)");
  EXPECT_EQ(personEntry->getDeleteCommand()->getSQL(), "Select f_verteiler_delete_entries(12,NULL,ARRAY [5],NULL)");
  EXPECT_EQ(jobEntry->getInsertCommand()->getSQL(), "Select f_verteiler_insert_entries(12,ARRAY [9],NULL,NULL)");
  EXPECT_EQ(unitEntry->getInsertCommand()->getSQL(), "Select f_verteiler_insert_entries(12,NULL,NULL,ARRAY [11])");
  QStringList fields;
  for (const cField& field : jobEntry->getDBFields())
    fields << field.NameInDB() + "=" + field.SQLFriendlyValue() + "|" + field.UserFriendlyName();
  EXPECT_EQ(fields, QStringList({"id=" + jobEntry->Id().stringValue() + "|", "jobs_id=9|", "verteiler_id=12|"}));
  EXPECT_TRUE(personEntry->IsInsertable(true));
  EXPECT_TRUE(mUi->messages().empty());

  // Saved with the window's other changes, in one transaction.
  const auto unitOfWork = cUnitOfWork::New();
  for (const auto& entry : std::initializer_list<std::shared_ptr<cModel>>{personEntry, jobEntry, unitEntry})
    unitOfWork->RegisterAsNew(entry);
  ASSERT_TRUE(unitOfWork->commit(false));
  EXPECT_EQ(entries(), "#12=3 j:12:9 p:12:5 u:12:11");

  // The saved entry the window still holds is removed by list and member, although its row got
  // another id on the server; an entry added and removed before saving writes nothing.
  unitOfWork->registerAsDeleted(personEntry);
  const auto again = cPersonVerteilerEintrag::NewInstance(*person, *list(4));
  unitOfWork->RegisterAsNew(again);
  unitOfWork->registerAsDeleted(again);
  ASSERT_TRUE(unitOfWork->commit(false));
  EXPECT_EQ(entries(), "#12=2 j:12:9 u:12:11");

  // Read back from its own table by the record id its row carries, with a prefix too.
  const QString jobEntryId = plainValue("select id from jobs_verteiler where verteiler_id=12 and jobs_id=9");
  const auto loaded = cVerteilerEintrag::NewInstance(cModelID("jobs_verteiler:" + jobEntryId));
  ASSERT_TRUE(std::dynamic_pointer_cast<cJobVerteilerEintrag>(loaded));
  EXPECT_EQ(loaded->VerteilerID().getAsInteger(), 12);
  EXPECT_EQ(loaded->MemberID().getAsInteger(), 9);
  auto rows = DB::DB_Select("select * from companyunits_verteiler where verteiler_id=12");
  const auto fromRow = cModel::FromRow<cCompanyUnitVerteilerEintrag>(*rows, "x_");
  EXPECT_EQ(fromRow->MemberID().getAsInteger(), 11);
  EXPECT_EQ(cVerteilerEintrag::NewInstance(cModelID("personen_verteiler:987654")), nullptr);

  // The server refuses at the dry run: the user reads why.
  const auto onSearch = cPersonVerteilerEintrag::NewInstance(*person, *list(2));
  EXPECT_FALSE(onSearch->IsInsertable(true));
  ASSERT_EQ(told().size(), 1);
  EXPECT_EQ(firstLine(told().at(0)), "Der Verteiler „Such-Verteiler“ nimmt keine Einträge auf.");

  mUser->mayCreate = false;
  EXPECT_THROW(cPersonVerteilerEintrag::NewInstance(*person, *presse), cUserPermissionViolationException);
}

// The dry run of an entry holds the connection from its "Start Transaction" to its rollback: a
// statement of another thread meanwhile waits and is written, not rolled back with the trial.
TEST_F(VerteilerTest, TheDryRunKeepsTheConnectionToItself)
{
  // The trial waits inside its transaction for a lock of the entries table that the test holds,
  // and is let go only once the other statement is on its way.
  const PgConnPtr holder = TestDatabase::instance().connect();
  queryOn(holder.get(), "begin; lock table personen_verteiler in share row exclusive mode");
  std::thread trial(
    [] { EXPECT_TRUE(DB::DB_SQLCheck("Select f_verteiler_insert_entries(12,NULL,ARRAY [7],NULL)").IsNoError()); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool trialWaits = false;
  while (!trialWaits && std::chrono::steady_clock::now() < deadline)
    trialWaits = plainValue(
                   "select count(*) from pg_locks where relation = 'personen_verteiler'::regclass and not "
                   "granted") == "1";
  std::atomic<bool> writing = false;
  std::thread release([&] {
    while (!writing)
      std::this_thread::yield();
    queryOn(holder.get(), "commit");
  });
  writing = true;
  const bool written = DB::DB_SQLExecute("Select f_verteiler_insert_entries(12,NULL,ARRAY [5],NULL)");
  release.join();
  trial.join();
  EXPECT_TRUE(trialWaits) << "the trial never came to the lock";
  EXPECT_TRUE(written);
  EXPECT_EQ(entries(), "#12=1 p:12:5");
}

// "Keine doppelten Einträge in Unterverteilern": below such a list a member stands on one list only.
TEST_F(VerteilerTest, AListWithUniqueSubsTakesEveryMemberOnce)
{
  ensureList(30, "Presse-Unterverteiler", 12);
  exec("update verteiler set uniquesubs=true where id=12");
  DB::DB_SQLExecute("Select f_verteiler_insert_entries(30,ARRAY[9]::integer[],ARRAY[5]::integer[],NULL)");
  EXPECT_EQ(error("Select * from f_verteiler_insert_entries(12,NULL,ARRAY[7,5]::integer[],NULL)"),
            "Im Verteiler „Presse“ und seinen Unterverteilern steht jeder Eintrag nur einmal; er steht schon in "
            "„Presse-Unterverteiler“.");
  EXPECT_EQ(error("Select f_verteiler_insert_entries(12,ARRAY [9],NULL,NULL)").isEmpty(), false);
  // Another member, the same list again, and a list outside are all right.
  EXPECT_EQ(error("Select * from f_verteiler_insert_entries(12,NULL,ARRAY[7]::integer[],NULL)"), "");
  EXPECT_EQ(error("Select f_verteiler_insert_entries(30,NULL,ARRAY [5],NULL)"), "");
  EXPECT_EQ(error("Select f_verteiler_insert_entries(4,NULL,ARRAY [5],NULL)"), "");
  EXPECT_EQ(entries(), "#12=1 #4=1 p:12:7 p:4:5");
}

// Another person's private list stays theirs when it is written by someone else (the row as a
// login that may read it would get it): it neither becomes public nor passes to the writer, even
// when the writer ticks "only for me".
TEST_F(VerteilerTest, WritingAnotherPersonsPrivateListKeepsItsOwner)
{
  mUser->personId = cID(login().personId, false);
  ASSERT_NE(login().personId, 95901);
  const auto row = DB::DB_Select(
    "select 95901 as id, 'Eigene Liste'::text as bezeichnung, 3 as parent_id, 1 as verteilertyp_id, "
    "false as uniquesubs, null::text as notiz, 95901 as visible_only_to_person_id, null::text as personenquery, "
    "null::text as companiesquery, null::text as suchabfrage, 'verteiler'::text as \"table\"");
  const auto theirs = std::dynamic_pointer_cast<cVerteiler>(cModel::NewInstance(row.get()));
  ASSERT_TRUE(theirs);
  EXPECT_FALSE(theirs->VisibleOnlyToCurUser());
  for (const bool tickedForMe : {false, true}) {
    SCOPED_TRACE(tickedForMe);
    theirs->setVisibleOnlyToCurUser(tickedForMe);
    EXPECT_TRUE(DBFieldListProviderExtensions::InsertCommand(*theirs).getSQL().endsWith(",95901)"))
      << DBFieldListProviderExtensions::InsertCommand(*theirs).getSQL().toStdString();
  }
}
