/*
 * Inserts department rows with SQL, loads them as single records or selections, acts on them, and
 * reads the tables back with plain queries, so that a result kept only in memory does not pass.
 * The fixture decides what the user may do and how a confirmation is answered, and this must be
 * set before the call that asks. A parent id of 1 marks a top-level department throughout. Most
 * tests work on rows they insert themselves; the two that compare fixed SQL use department 7 and
 * must first make sure that it exists.
 */
#include "RessortTestSupport.h"

#include "db/DB.h"
#include "db/cSQLCommand.h"
#include "db/cUndoableSQLCommand.h"
#include "foundation/RuntimeException.h"
#include "model/companies/cCompany.h"
#include "model/companies/cCompanyUnit.h"
#include "model/companytypes/cCompanyType.h"
#include "model/persons/cPerson.h"
#include "model/ressorts/cRessort.h"
#include "model/ressorts/cRessortSelection.h"

using namespace RessortTestSupport;

namespace {

class RessortTest : public CompanyTest
{
protected:
  static std::shared_ptr<cRessort> load(qint64 id) { return cRessort::NewInstance(cModelID(cTable("ressorts"), id)); }
  // The names of the selection's departments, each with its link table and creator's name.
  static QStringList described(const cRessortSelection& selection)
  {
    // The lines keep the selection's order, so one comparison also checks the sorting. An empty
    // part leaves its bars standing: "Wetter||" has neither a link table nor a creator.
    QStringList lines;
    for (const auto& ressort : selection.getAsArray())
      lines << ressort->Bezeichnung(false) + "|" + ressort->ViaTableName() + "|" + ressort->CreateUser(false);
    return lines;
  }
};

// Persons 3, 5 and 9, company 2 and department 7 "Politik" (made when missing).
void ensureMustShowRecords()
{
  // arg() replaces both places of %1, so person 3 gets the id 3 and the surname 'Nr. 3'.
  for (const qint64 person : {3, 5, 9})
    ensureRow("personen", person,
              QString("insert into personen (id, vorname, nachname) values (%1, 'Person', 'Nr. %1')").arg(person));
  ensureRow("companies", 2, "insert into companies (id, name) values (2, 'Firma Zwei')");
  ensureRow("ressorts", 7, "insert into ressorts (id, name, parent_id) values (7, 'Politik', 1)");
}

}  // namespace

// A department that was not read from a tree query has level -1 and no link table. HasParent()
// takes parent 1 as no parent, so a fresh department already counts as top-level.
TEST_F(RessortTest, ANewDepartmentStandsAtTheTopAndASubDepartmentBelowIt)
{
  const auto fresh = cModel::CreateNew<cRessort>();
  EXPECT_EQ(fresh->ParentId().getAsInteger(), 1);
  EXPECT_EQ(fresh->getLevelOneBased(), -1);
  EXPECT_EQ(fresh->ViaTableName(), "");
  EXPECT_FALSE(fresh->HasParent());

  const auto politik = load(insertRessort("Politik"));
  // The parent has to be stored first, because the new record takes over its id. The
  // sub-department itself exists only in memory until Save().
  const auto sub = std::dynamic_pointer_cast<cRessort>(politik->CreateSub("ressorts"));
  ASSERT_TRUE(sub);
  EXPECT_TRUE(sub->IsNew());
  EXPECT_EQ(sub->Bezeichnung(false), "Politik-SubRessort");
  EXPECT_EQ(sub->ParentId(), politik->Id());
  EXPECT_TRUE(sub->HasParent());
  // The derived name belongs to the new record alone; the parent keeps its own.
  EXPECT_EQ(politik->Bezeichnung(false), "Politik");
  ASSERT_TRUE(sub->Save());
  EXPECT_EQ(plainValue("select name || '/' || parent_id from ressorts where id=" + sub->Id().stringValue()),
            "Politik-SubRessort/" + politik->Id().stringValue());

  // The right is asked at each CreateSub(), so withdrawing it now stops the same call that worked
  // above.
  mUser->mayCreate = false;
  EXPECT_EQ(politik->CreateSub("ressorts"), nullptr);
  EXPECT_EQ(told(), QStringList{"Für das Anlegen fehlen Ihnen die nötigen Rechte."});
}

// Level and link table are optional columns of a row: without them the record falls back to -1 and
// an empty text instead of failing.
TEST_F(RessortTest, RowsFieldsAndFactories)
{
  const qint64 politik = insertRessort("Politik");
  auto rows = DB::DB_Select("select id, name, parent_id from ressorts where id=" + number(politik));
  const auto plain = cRessort::NewInstance(*rows);
  EXPECT_EQ(plain->getLevelOneBased(), -1);
  EXPECT_EQ(plain->ViaTableName(), "");
  // Constants stand in for what a tree query delivers; the record finds them by their aliases
  // "level" and "via_tablename".
  rows = DB::DB_Select(
    "select id, name, parent_id, 3 as level, 'jobs_ressorts'::text as via_tablename from ressorts "
    "where id=" +
    number(politik));
  const auto fromTree = cRessort::NewInstance(*rows);
  EXPECT_EQ(fromTree->getLevelOneBased(), 3);
  EXPECT_EQ(fromTree->ViaTableName(), "jobs_ressorts");

  // An empty name and a missing parent are written as NULL.
  const auto unnamed = cModel::CreateNew<cRessort>();
  // A new record starts with parent 1, so the missing parent has to be set explicitly.
  unnamed->setParentId(cNullId());
  ASSERT_TRUE(unnamed->Save());
  // The cast to text makes the server answer "true"; a plain boolean would arrive as "t".
  EXPECT_EQ(plainValue("select (name is null and parent_id is null)::text from ressorts where id=" +
                       unnamed->Id().stringValue()),
            "true");
  // NULL is not the same as top level: HasParent() is false for parent 1 but true here.
  EXPECT_TRUE(unnamed->HasParent());

  EXPECT_EQ(load(politik)->Bezeichnung(false), "Politik");
  // An id without a row gives a null pointer, whereas the wrong table below throws. Callers have
  // to handle both.
  EXPECT_EQ(cRessort::NewInstance(cID(987654, false)), nullptr);
  // A record id of another table names no department.
  EXPECT_THROW(cRessort::NewInstance(cModelID(cTable("personen"), politik)), RuntimeException);
  // The general factory picks the class by the table name, so it has to deliver a cRessort as
  // well.
  EXPECT_TRUE(std::dynamic_pointer_cast<cRessort>(cModel::NewInstance("ressorts", politik, false)));
}

TEST_F(RessortTest, DeletingADepartmentTakesItsSubDepartmentsAndLinks)
{
  const qint64 top = insertRessort("Wirtschaft");
  // Loaded before any sub-department exists. That HasSubs() changes from false to true on this
  // same object shows that it looks at the current rows, not at what was loaded.
  const auto topRecord = load(top);
  EXPECT_FALSE(topRecord->HasSubs("ressorts"));
  const qint64 sub = insertRessort("Börse", top);
  const qint64 subSub = insertRessort("Anleihen", sub);
  EXPECT_TRUE(topRecord->HasSubs("ressorts"));
  EXPECT_FALSE(load(subSub)->HasSubs("ressorts"));
  const qint64 person = insertPerson("Rita", "Ressort");
  // The link hangs on the lowest of three levels, so it disappears only if the deletion reaches
  // the whole branch.
  exec(QString("insert into personen_ressorts (ressorts_id, personen_id) values (%1, %2)").arg(subSub).arg(person));

  // The answer has to be ready before Delete(true), which asks the user while it runs.
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
  ASSERT_TRUE(topRecord->Delete(true));
  EXPECT_EQ(mUi->confirmations().at(0).explanation, "Die Unterressorts werden mitgelöscht");
  EXPECT_EQ(plainValue(QString("select count(*) from ressorts where id in (%1, %2, %3)").arg(top).arg(sub).arg(subSub)),
            "0");
  EXPECT_EQ(plainValue("select count(*) from personen_ressorts where personen_id=" + number(person)), "0");
  // Only the link goes with the department; the linked person stays.
  EXPECT_EQ(plainValue("select count(*) from personen where id=" + number(person)), "1");
}

// setParentNULL() writes to the database at once, without a Save(), and therefore checks the right
// to change the department itself. A refusal leaves the row as it was.
TEST_F(RessortTest, TopLevelAtOnceOnlyWithTheRightToChangeIt)
{
  const qint64 top = insertRessort("Kultur");
  const qint64 sub = insertRessort("Theater", top);
  const auto theater = load(sub);
  mUser->mayUpdate = false;
  EXPECT_FALSE(theater->setParentNULL());
  EXPECT_EQ(plainValue("select parent_id from ressorts where id=" + number(sub)), number(top));
  mUser->mayUpdate = true;
  EXPECT_TRUE(theater->setParentNULL());
  EXPECT_FALSE(theater->HasParent());
  // Despite the method's name the row gets 1, the parent of top-level departments, and not NULL.
  EXPECT_EQ(plainValue("select parent_id from ressorts where id=" + number(sub)), "1");
  // Repeating it on a department that is already at the top still counts as success.
  EXPECT_TRUE(theater->setParentNULL());
}

TEST_F(RessortTest, AssigningRecordsIsUndoneWithoutTheLinksThatWereThere)
{
  ensureMustShowRecords();
  // Person 5 was in "Politik" before.
  exec("delete from personen_ressorts where ressorts_id=7; delete from companies_ressorts where ressorts_id=7");
  // This link must survive the undo. An undo that simply deleted the links of 3, 5 and 9 would
  // take it away too.
  exec("insert into personen_ressorts (ressorts_id, personen_id) values (7, 5)");
  cModelIDSelection selection = idsOf("personen", {3, 5, 9});
  selection.AddModelId(cModelID(cTable("companies"), 2));

  const auto command = load(7)->CreateUndoableAssignCommand(selection, false);
  ASSERT_TRUE(command);
  // One insert per table, joined by semicolons. Person 5 is named again although already linked;
  // after the command the table still lists 3,5,9 with each person once.
  EXPECT_EQ(command->DoSQLCommand()->getSQL(),
            "Insert into personen_ressorts (ressorts_id,personen_id) select 7,id from personen where id in "
            "(3,5,9);Insert into companies_ressorts (ressorts_id,companies_id) select 7,id from companies where id "
            "in (2)");
  // Three persons and one company make the 4 records of the menu text.
  EXPECT_EQ(command->MenuItemText(), "4 Datensätze Ressort \"Politik\" zuteilen widerrufen.");

  // Taken before the command runs, as the undo is measured against exactly this state.
  const QString before = links();
  ASSERT_TRUE(command->DoCommand());
  EXPECT_EQ(plainValue("select string_agg(personen_id::text, ',' order by personen_id) from personen_ressorts "
                       "where ressorts_id=7"),
            "3,5,9");
  EXPECT_EQ(plainValue("select count(*) from companies_ressorts where ressorts_id=7 and companies_id=2"), "1");
  // The database fills in who made the link and when.
  EXPECT_EQ(plainValue("select count(*) from personen_ressorts where ressorts_id=7 and personen_id=3 and "
                       "personen_create_id=" +
                       number(ModelTestSupport::login().personId) + " and created_on_at is not null"),
            "1");
  ASSERT_TRUE(command->UndoCommand());
  EXPECT_EQ(links(), before);
}

TEST_F(RessortTest, MovingADepartmentAndWhatIsRefused)
{
  const qint64 a = insertRessort("Sport");
  const qint64 b = insertRessort("Fußball", a);
  const qint64 c = insertRessort("Lokales");
  const qint64 person = insertPerson("Paul", "Sport");

  // A mixed selection: the department is moved by changing its parent_id, while the person gets a
  // link row. One command does both and one undo takes both back.
  cModelIDSelection moveB = idsOf("ressorts", {b});
  moveB.AddModelId(cModelID(cTable("personen"), person));
  const auto command = load(c)->CreateUndoableAssignCommand(moveB, false);
  ASSERT_TRUE(command);
  EXPECT_EQ(command->MenuItemText(), "Ressort zuordnen widerrufen");
  ASSERT_TRUE(command->DoCommand());
  EXPECT_EQ(plainValue("select parent_id from ressorts where id=" + number(b)), number(c));
  EXPECT_EQ(plainValue("select count(*) from personen_ressorts where personen_id=" + number(person)), "1");
  ASSERT_TRUE(command->UndoCommand());
  // The undo returns to the former parent "Sport", not to the top level.
  EXPECT_EQ(plainValue("select parent_id from ressorts where id=" + number(b)), number(a));
  EXPECT_EQ(plainValue("select count(*) from personen_ressorts where personen_id=" + number(person)), "0");

  // Two departments at once, a department below itself or its own sub-department: no command.
  EXPECT_EQ(load(c)->CreateUndoableAssignCommand(idsOf("ressorts", {a, b}), false), nullptr);
  // Two departments at once are refused without a message, unlike the two circular cases that
  // follow.
  EXPECT_TRUE(told().isEmpty());
  // b lies below a, so putting a under b would close a circle.
  EXPECT_EQ(load(b)->CreateUndoableAssignCommand(idsOf("ressorts", {a}), false), nullptr);
  EXPECT_EQ(load(a)->CreateUndoableAssignCommand(idsOf("ressorts", {a}), false), nullptr);
  // The list holds the same text twice, one for each of the two refusals.
  EXPECT_EQ(told(), QStringList(2,
                                "Ein Ressort kann nicht sich selbst oder einem seiner Unterressorts untergeordnet "
                                "werden."));
  // Nor does the server take it by any other way.
  const auto topRecord = load(a);
  // The parameter accepts other kinds of record, but one that is not a department throws instead
  // of being ignored.
  EXPECT_THROW(topRecord->setParent(*cModel::CreateNew<cCompanyType>()), std::bad_cast);
  // setParent() accepts the circle in memory; it is refused only when the record is saved.
  topRecord->setParent(*load(b));
  // A refused save may return false or throw, and the test accepts either. Starting with true
  // makes sure that only a real refusal passes.
  bool saved = true;
  try {
    saved = topRecord->Save();
  } catch (const std::exception&) {
    saved = false;
  }
  EXPECT_FALSE(saved);
  EXPECT_EQ(plainValue("select parent_id from ressorts where id=" + number(a)), "1");
}

TEST_F(RessortTest, WhatCannotBeAssignedAndWhoMayNotAssign)
{
  const qint64 target = insertRessort("Medien");
  const qint64 other = insertRessort("Technik");
  const qint64 person = insertPerson("Vera", "Verteiler");
  cModelIDSelection withList = idsOf("personen", {person});
  // One record that cannot be linked blocks the whole selection, including the person who could be
  // assigned.
  withList.AddModelId(cModelID(cTable("verteiler"), 3));
  EXPECT_EQ(load(target)->CreateUndoableAssignCommand(withList, false), nullptr);
  EXPECT_EQ(told(), QStringList{"Dieser Verteiler-Datensatz kann nicht zugeteilt werden."});
  EXPECT_EQ(load(target)->CreateUndoableAssignCommand(cModelIDSelection(), false), nullptr);

  // Rights are refused for single records, written as "table:id". Here it is the department that
  // would receive the person.
  mUser->refusedUpdates = QStringList{"ressorts:" + number(target)};
  EXPECT_EQ(load(target)->CreateUndoableAssignCommand(idsOf("personen", {person}), false), nullptr);
  // A move changes the parent_id of the moved department, so the right is needed for that one too,
  // not just for the target.
  mUser->refusedUpdates = QStringList{"ressorts:" + number(other)};
  EXPECT_EQ(load(target)->CreateUndoableAssignCommand(idsOf("ressorts", {other}), false), nullptr);
  // Removing links also needs the right to change the department, though its own row stays
  // untouched.
  EXPECT_FALSE(load(other)->Delete(idsOf("personen", {person})));
  EXPECT_EQ(told().size(), 4);

  // This check is narrower than the assign command: a company fails here although a command can
  // link companies.
  EXPECT_FALSE(load(target)->IsModelAssignable(*cModel::NewInstance("companies", insertCompany("Firma").id, false)));
  EXPECT_TRUE(load(target)->IsModelAssignable(*load(other)));
  // The refusal for "Technik" set above is still in force here.
  EXPECT_FALSE(load(target)->AssignToMe(load(other), false));
}

TEST_F(RessortTest, RemovingLinksTellsOnceThatTheDepartmentChanged)
{
  ensureMustShowRecords();
  // The link may already be there, and the conflict clause keeps that from failing the test.
  exec("insert into personen_ressorts (ressorts_id, personen_id) values (7, 3) on conflict do nothing");
  const auto politik = load(7);
  cModelIDSelection selection = idsOf("personen", {3});
  // Job 4 need not exist: a delete that matches no row is no error. It is here to force a second
  // statement for another table.
  selection.AddModelId(cModelID(cTable("jobs"), 4));
  EXPECT_EQ(politik->getDeleteSQL(selection),
            "delete from personen_ressorts where ressorts_id= 7 and personen_id in (3);delete from jobs_ressorts "
            "where ressorts_id= 7 and jobs_id in (4)");

  // Started after loading and directly before the deletion, so that the log counts only what
  // Delete() sends.
  const auto log = NotificationLog::Start();
  ASSERT_TRUE(politik->Delete(selection));
  EXPECT_EQ(plainValue("select count(*) from personen_ressorts where ressorts_id=7 and personen_id=3"), "0");
  // Two statements ran, for persons and for jobs, yet observers hear of it once.
  ASSERT_EQ(log->entries.size(), 1u);
  // For observers the department was changed, not deleted, since only its links are gone.
  EXPECT_TRUE(log->entries[0].committedUpdate);
  EXPECT_FALSE(log->entries[0].deletion);
  EXPECT_EQ(log->entries[0].sender, static_cast<const IF_Observable*>(politik.get()));
  EXPECT_EQ(plainValue("select count(*) from ressorts where id=7"), "1");

  // Nothing to remove is no failure.
  EXPECT_EQ(politik->getDeleteSQL(cModelIDSelection()), "");
  EXPECT_TRUE(politik->Delete(cModelIDSelection()));
  // The empty removal notifies as well, which raises the count from 1 to 2.
  EXPECT_EQ(log->entries.size(), 2u);
}

TEST_F(RessortTest, TheDepartmentsOfPersonsCompaniesAndUnits)
{
  const Company company = insertCompany("Tageblatt");
  const qint64 unit = insertUnit(company.id, company.headOffice, "Redaktion");
  const qint64 otherUnit = insertUnit(company.id, company.headOffice, "Verlag");
  const qint64 person = insertPerson("Jana", "Journalistin");
  const qint64 job = insertJob(person, unit);
  insertJob(person, unit);  // a second job in the same unit
  // The first is linked to the person and the unit, the second to one job, the third to the other
  // unit, the fourth to the company and the last to the unit.
  const qint64 direct = insertRessort("Außenpolitik");
  const qint64 viaJob = insertRessort("Innenpolitik");
  const qint64 ofOtherUnit = insertRessort("Anzeigen");
  const qint64 ofCompany = insertRessort("Zeitung");
  const qint64 orphan = insertRessort("Wetter");
  // Made by the login (with a creator) and, for "Wetter", by an administrator who is nobody.
  DB::DB_SQLExecute(QString("insert into personen_ressorts (ressorts_id,personen_id) values (%1,%2);"
                            "insert into companyunits_ressorts (ressorts_id,companyunits_id) values (%1,%3);"
                            "insert into jobs_ressorts (ressorts_id,jobs_id) values (%4,%5);"
                            "insert into companyunits_ressorts (ressorts_id,companyunits_id) values (%6,%7);"
                            "insert into companies_ressorts (ressorts_id,companies_id) values (%8,%9)")
                      .arg(direct)
                      .arg(person)
                      .arg(unit)
                      .arg(viaJob)
                      .arg(job)
                      .arg(ofOtherUnit)
                      .arg(otherUnit)
                      .arg(ofCompany)
                      .arg(company.id));
  exec(
    QString("insert into companyunits_ressorts (ressorts_id, companyunits_id) values (%1, %2)").arg(orphan).arg(unit));

  const auto ofPerson = cRessortSelection::NewInstanceForPerson(cID(person, false));
  // "Außenpolitik" comes directly and through the unit of two jobs, and stands once.
  EXPECT_EQ(described(*ofPerson).size(), 3);
  // Only the name is checked, because two ways lead to this department and either link table could
  // be reported. The others have a single way and are compared in full.
  EXPECT_EQ(ofPerson->getRessortForIndex(0)->Bezeichnung(false), "Außenpolitik");
  EXPECT_EQ(described(*ofPerson).mid(1),
            (QStringList{"Innenpolitik|jobs_ressorts|Anna Beispiel", "Wetter|companyunits_ressorts|"}));
  EXPECT_EQ(ofPerson->getRessortForModelId(cModelID(cTable("ressorts"), viaJob))->ViaTableName(), "jobs_ressorts");
  EXPECT_EQ(ofPerson->getRessortForIndex(-1), nullptr);
  EXPECT_EQ(ofPerson->getRessortForIndex(ofPerson->Count()), nullptr);
  // A person's selection covers the person, the jobs and their units, but not the company:
  // "Zeitung" is missing.
  EXPECT_EQ(ofPerson->getRessortForModelId(cModelID(cTable("ressorts"), ofCompany)), nullptr);

  // The company shows its own departments and those of all its units, sorted by name, but not the
  // one linked only to a job. The link table stays empty here.
  EXPECT_EQ(
    described(*cRessortSelection::NewInstanceForCompanyID(cID(company.id, false))),
    (QStringList{"Anzeigen||Anna Beispiel", "Außenpolitik||Anna Beispiel", "Wetter||", "Zeitung||Anna Beispiel"}));
  // A unit adds the company's "Zeitung" to its own two, but not "Anzeigen" from the neighbouring
  // unit.
  EXPECT_EQ(described(*cRessortSelection::NewInstanceForCompanyUnitID(cID(unit, false))),
            (QStringList{"Außenpolitik||Anna Beispiel", "Wetter||", "Zeitung||Anna Beispiel"}));
  // Without an id the result is an empty selection, not a null pointer, so callers may use it
  // directly.
  EXPECT_TRUE(cRessortSelection::NewInstanceForPerson(cNullId())->IsEmpty());
  EXPECT_TRUE(cRessortSelection::NewInstanceForCompanyUnitID(cNullId())->getAsArray().empty());

  // The records keep what they read; a unit reads anew unless it asks for the kept selection.
  const auto personRecord = cModel::Load<cPerson>(cModelID(cTable("personen"), person));
  const auto kept = personRecord->Ressorts();
  EXPECT_EQ(kept->Count(), 3);
  const auto companyRecord = cModel::Load<cCompany>(cID(company.id, false));
  EXPECT_EQ(companyRecord->Ressorts()->Count(), 4);
  const auto unitRecord = cCompanyUnit::NewInstance(cID(unit, false));
  // Has to be read before the row is deleted, so that there is an older selection to compare with.
  const auto first = unitRecord->Ressorts(false);
  exec(QString("delete from companyunits_ressorts where ressorts_id=%1").arg(orphan));
  // The same object comes back although a row has been deleted since.
  EXPECT_EQ(personRecord->Ressorts(), kept);
  EXPECT_EQ(unitRecord->Ressorts(true), first);
  // Reading anew drops "Wetter": the unit goes from three departments to two, and so does the
  // person below.
  EXPECT_EQ(unitRecord->Ressorts(false)->Count(), 2);
  EXPECT_EQ(personRecord->Ressorts(false)->Count(), 2);
}
