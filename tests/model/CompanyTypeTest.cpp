/*
 * Checks company types against the test database: their names and paths, their place in the type
 * tree, and the command that assigns companies, units, jobs or other types to a type. The
 * assignment tests share one pattern. They queue an answer for the expected question, let the type
 * create the command, look at its SQL, and in some cases run and undo it. Creating the command
 * writes nothing; rows change with DoCommand and return with UndoCommand.
 */
#include "RessortTestSupport.h"

#include "db/DB.h"
#include "db/cSQLCommand.h"
#include "db/cUndoableSQLCommand.h"
#include "model/companytypes/cCompanyType.h"
#include "model/companytypes/cCompanyTypesSelection.h"

using namespace RessortTestSupport;
using ConfirmAnswer = UserInterfaceService::ConfirmAnswer;

namespace {

class CompanyTypeTest : public CompanyTest
{
protected:
  static std::shared_ptr<cCompanyType> load(qint64 id) { return cCompanyType::NewInstance(cID(id, false)); }
  // A company without a type comes back as the text "NULL", so it can be compared like an id.
  static QString typeOf(qint64 company)
  {
    return plainValue("select coalesce(companytypes_id::text, 'NULL') from companies where id=" + number(company));
  }
  static QString parentOf(qint64 type)
  {
    return plainValue("select parent_id from companytypes where id=" + number(type));
  }
  // Company 10 without a type, and type 12 "Verlag" (made when missing).
  static void ensureMustShowRecords()
  {
    ensureRow("companytypes", 12, "insert into companytypes (id, name, parent_id) values (12, 'Verlag', 1)");
    ensureRow("companies", 10, "insert into companies (id, name) values (10, 'Firma Zehn')");
    // Company 10 may already exist with a type from elsewhere. The tests expect undo to bring back
    // NULL, so the type is cleared on each call.
    exec("update companies set companytypes_id=NULL where id=10");
  }
};

const QString kJobsQuestion =
  "Die Auswahl enthält Jobs denen eigentlich kein Firmentyp zugeteilt werden kann. "
  "Möchten Sie, dass die dazugehörigen Firmen zugeteilt werden?";

}  // namespace

TEST_F(CompanyTypeTest, NamesAndPaths)
{
  const qint64 x = insertCompanyType("X");
  const qint64 y = insertCompanyType("Y", x);
  const qint64 z = insertCompanyType("Z", y);
  const qint64 a = insertCompanyType("A", x);

  const auto typeZ = load(z);
  EXPECT_EQ(typeZ->mFullPathBezeichnung, "X/Y/Z");
  EXPECT_EQ(typeZ->ParentId().getAsInteger(), y);
  EXPECT_EQ(typeZ->getSingularForm(), "Firmentyp");
  EXPECT_EQ(typeZ->getUserFriendlyTableName(), "Firmentypen");
  EXPECT_EQ(typeZ->getGender(), 1);
  // setBezeichnung also replaces the last part of the path, while ChangeProperty on the name
  // leaves the path alone. After both calls the name is "V" and the path still ends in "W"; Save
  // then writes the name "V".
  typeZ->setBezeichnung("W");
  EXPECT_EQ(typeZ->mFullPathBezeichnung, "X/Y/W");
  typeZ->ChangeProperty("mBezeichnung", QString("V"));
  EXPECT_EQ(typeZ->Bezeichnung(false), "V");
  EXPECT_EQ(typeZ->mFullPathBezeichnung, "X/Y/W");
  ASSERT_TRUE(typeZ->Save());
  EXPECT_EQ(plainValue("select name from companytypes where id=" + number(z)), "V");

  // The new type takes its parent's name plus "-Sub ", trailing space included, and its path is
  // the parent's path with that name added: "X/A" becomes "X/A/A-Sub ".
  const auto sub = std::dynamic_pointer_cast<cCompanyType>(load(a)->CreateSub("companytypes"));
  ASSERT_TRUE(sub);
  EXPECT_TRUE(sub->IsNew());
  EXPECT_EQ(sub->Bezeichnung(false), "A-Sub ");
  EXPECT_EQ(sub->mFullPathBezeichnung, "X/A/A-Sub ");
  EXPECT_EQ(sub->ParentId().getAsInteger(), a);
  EXPECT_TRUE(sub->HasParent());
  // Without the right to create, CreateSub answers null instead of a type that could not be saved.
  mUser->mayCreate = false;
  EXPECT_EQ(load(a)->CreateSub("companytypes"), nullptr);

  // A new type is at the top; an empty path becomes the name.
  mUser->mayCreate = true;
  const auto fresh = cModel::CreateNew<cCompanyType>();
  EXPECT_FALSE(fresh->HasParent());
  fresh->setBezeichnung("W");
  EXPECT_EQ(fresh->mFullPathBezeichnung, "W");
  // A row whose parent is NULL gives parent 0; an empty name and parent 0 are saved as NULL.
  auto rows = DB::DB_Select("select " + number(x) + " as id, ''::text as name, NULL::integer as parent_id");
  // The top of the tree is parent 1, not 0, so this type still counts as having a parent. The
  // values come from the selected row, not from the stored type X.
  const auto orphan = cModel::FromRow<cCompanyType>(*rows);
  EXPECT_TRUE(orphan->HasParent());
  EXPECT_EQ(orphan->ParentId().getAsInteger(), 0);
  rows = DB::DB_Select("select 1 as id, 'ohne Eltern'::text as name");
  // A NULL parent is accepted, but a row that lacks the parent_id column altogether throws.
  EXPECT_THROW(cModel::FromRow<cCompanyType>(*rows), std::exception);
  const auto unnamed = cModel::CreateNew<cCompanyType>();
  unnamed->setParentId(cNullId());
  ASSERT_TRUE(unnamed->Save());
  EXPECT_EQ(plainValue("select (name is null and parent_id is null)::text from companytypes where id=" +
                       unnamed->Id().stringValue()),
            "true");
}

TEST_F(CompanyTypeTest, SubTypesTopLevelAndWhatCanBeAssigned)
{
  const qint64 x = insertCompanyType("Presse");
  const qint64 y = insertCompanyType("Fachpresse", x);
  EXPECT_TRUE(load(x)->HasSubs("companytypes"));
  EXPECT_FALSE(load(y)->HasSubs("companytypes"));
  const auto fach = load(y);
  EXPECT_TRUE(fach->HasParent());
  // setParentNULL saves at once: the row has parent 1 afterwards although Save is not called here.
  EXPECT_TRUE(fach->setParentNULL());
  EXPECT_FALSE(fach->HasParent());
  EXPECT_EQ(parentOf(y), "1");

  EXPECT_TRUE(fach->IsModelAssignable(*load(x)));
  EXPECT_TRUE(fach->IsModelAssignable(*cModel::NewInstance("companies", insertCompany("Verlagshaus").id, false)));
  EXPECT_FALSE(fach->IsModelAssignable(*cModel::NewInstance("personen", insertPerson("Otto", "Typ"), false)));

  cCompanyTypesSelection selection;
  // An index outside the selection gives null, whether the selection is empty or the index is
  // negative.
  EXPECT_EQ(selection.getCompanyTypeForIndex(0), nullptr);
  selection.AddModel(fach);
  EXPECT_EQ(selection.getCompanyTypeForIndex(0), fach);
  EXPECT_EQ(selection.getCompanyTypeForIndex(-1), nullptr);
  EXPECT_EQ(selection.getCompanyTypeForModelId(fach->ModelId(true)), fach);
  // Type x exists in the database but was not added, so the lookup finds nothing; it searches the
  // selection only.
  EXPECT_EQ(selection.getCompanyTypeForModelId(cModelID(cTable("companytypes"), x)), nullptr);
}

TEST_F(CompanyTypeTest, ACompanyGetsATypeAndGetsItsOwnBack)
{
  ensureMustShowRecords();
  const auto verlag = load(12);
  // The undo statement is fixed when the command is created, from the type the company has at that
  // moment. Company 10 has none, so undo sets NULL.
  const auto command = verlag->CreateUndoableAssignCommand(idsOf("companies", {10}), false);
  ASSERT_TRUE(command);
  EXPECT_EQ(command->DoSQLCommand()->getSQL(), "Update companies set companytypes_id= 12 where id in (10)");
  EXPECT_EQ(command->UndoSQLCommand()->getSQL(), "Update companies set companytypes_id=NULL where id=10");
  EXPECT_EQ(command->MenuItemText(), "zum Firmentyp Verlag zuteilen widerrufen");
  ASSERT_TRUE(command->DoCommand());
  EXPECT_EQ(typeOf(10), "12");
  ASSERT_TRUE(command->UndoCommand());
  EXPECT_EQ(typeOf(10), "NULL");

  // Two units and a job of the company: one statement puts the type back.
  const qint64 unitA = insertUnit(10, 1, "Standort A", "Standort");
  const qint64 unitB = insertUnit(10, 1, "Standort B", "Standort");
  const qint64 unitC = insertUnit(10, 1, "Standort C", "Standort");
  const qint64 job = insertJob(insertPerson("Jörg", "Job"), unitC);
  cModelIDSelection selection = idsOf("companyunits", {unitA, unitB});
  selection.AddModelId(cModelID(cTable("jobs"), job));
  // The selection contains a job, which makes the type ask a question, so the answer must be
  // queued before the command is created.
  mUi->answerConfirm(ConfirmAnswer::Action);
  const auto both = verlag->CreateUndoableAssignCommand(selection, false);
  ASSERT_TRUE(both);
  // One semicolon means two statements joined together. The two units and the job all lead to
  // company 10, yet undo names that company once instead of three times.
  EXPECT_EQ(both->DoSQLCommand()->getSQL().count(";"), 1);
  EXPECT_EQ(both->UndoSQLCommand()->getSQL(), "Update companies set companytypes_id=NULL where id=10");
  ASSERT_TRUE(both->DoCommand());
  EXPECT_EQ(typeOf(10), "12");
  ASSERT_TRUE(both->UndoCommand());
  EXPECT_EQ(typeOf(10), "NULL");
}

TEST_F(CompanyTypeTest, TheQuestionAboutJobs)
{
  ensureMustShowRecords();
  const Company other = insertCompany("Andere");
  // A type different from that of company 10 shows that undo keeps the old value for each company:
  // 51 here, NULL there.
  exec("update companies set companytypes_id=51 where id=" + number(other.id));
  const qint64 job = insertJob(insertPerson("Jana", "Job"), other.headOffice);
  const auto verlag = load(12);
  cModelIDSelection selection = idsOf("jobs", {job});
  selection.AddModelId(cModelID(cTable("companies"), 10));

  // With this answer the companies behind the jobs are assigned too, so the undo text covers both
  // companies.
  mUi->answerConfirm(ConfirmAnswer::Action);
  const auto taken = verlag->CreateUndoableAssignCommand(selection, false);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->UndoSQLCommand()->getSQL(), "Update companies set companytypes_id=51 where id=" + number(other.id) +
                                                 ";Update companies set companytypes_id=NULL where id=10");
  // With this answer the jobs are left out and only company 10 remains. If the selection holds
  // nothing but jobs, as in the next call, nothing is left to do and no command is created.
  mUi->answerConfirm(ConfirmAnswer::Alternate);
  const auto ignored = verlag->CreateUndoableAssignCommand(selection, false);
  ASSERT_TRUE(ignored);
  EXPECT_EQ(ignored->DoSQLCommand()->getSQL(), "Update companies set companytypes_id= 12 where id in (10)");
  mUi->answerConfirm(ConfirmAnswer::Alternate);
  EXPECT_EQ(verlag->CreateUndoableAssignCommand(idsOf("jobs", {job}), false), nullptr);
  // Cancel drops the whole assignment, including company 10, which could have been assigned
  // without the job.
  mUi->answerConfirm(ConfirmAnswer::Cancel);
  EXPECT_EQ(verlag->CreateUndoableAssignCommand(selection, false), nullptr);
  // Four calls with a job in the selection give four questions. The count must stay at four after
  // the call without jobs below.
  EXPECT_EQ(mUi->confirmations().size(), 4u);
  EXPECT_EQ(mUi->confirmations().at(0).message, kJobsQuestion);
  EXPECT_TRUE(mUi->messages().empty());
  // Without jobs nothing is asked.
  ASSERT_TRUE(verlag->CreateUndoableAssignCommand(idsOf("companies", {10}), false));
  EXPECT_EQ(mUi->confirmations().size(), 4u);
  // None of the commands was run, so the stored type is untouched.
  EXPECT_EQ(typeOf(other.id), "51");
}

TEST_F(CompanyTypeTest, MovedTypesGoBackUnderTheirOwnParents)
{
  ensureMustShowRecords();
  const qint64 p1 = insertCompanyType("Print");
  const qint64 p2 = insertCompanyType("Online");
  const qint64 a = insertCompanyType("Magazin", p1);
  const qint64 b = insertCompanyType("Portal", p2);
  const qint64 c = insertCompanyType("Blog");
  const qint64 target = insertCompanyType("Alle Medien");
  cModelIDSelection selection = idsOf("companytypes", {a, b, c});
  selection.AddModelId(cModelID(cTable("companies"), 10));
  // This has to happen before the command is created, because the command remembers the old values
  // then; undo must bring back p1 for company 10.
  exec("update companies set companytypes_id=" + number(p1) + " where id=10");

  const auto command = load(target)->CreateUndoableAssignCommand(selection, false);
  ASSERT_TRUE(command);
  EXPECT_EQ(command->MenuItemText(), "Firmentyp zuteilen widerrufen");
  ASSERT_TRUE(command->DoCommand());
  // The three parents are joined into one text, so a single comparison shows that every moved type
  // now hangs under the target.
  EXPECT_EQ(parentOf(a) + parentOf(b) + parentOf(c), number(target) + number(target) + number(target));
  EXPECT_EQ(typeOf(10), number(target));
  ASSERT_TRUE(command->UndoCommand());
  // Three different old parents come back: p1, p2 and the top. An undo that used one common parent
  // for the moved types would fail here.
  EXPECT_EQ(QStringList({parentOf(a), parentOf(b), parentOf(c)}), QStringList({number(p1), number(p2), "1"}));
  EXPECT_EQ(typeOf(10), number(p1));

  // A type below itself or one of its sub-types: refused here and on the server.
  EXPECT_EQ(load(a)->CreateUndoableAssignCommand(idsOf("companytypes", {p1}), false), nullptr);
  EXPECT_EQ(load(a)->CreateUndoableAssignCommand(idsOf("companytypes", {a}), false), nullptr);
  EXPECT_EQ(mUi->messages().size(), 2u);
  EXPECT_EQ(mUi->messages().at(0).message,
            "Ein Firmentyp kann nicht sich selbst oder einem seiner Untertypen untergeordnet werden.");
  // This update goes past the model straight to the database, which refuses the circle by itself;
  // p1 stays at the top.
  EXPECT_THROW(DB::DB_SQLExecute("update companytypes set parent_id=" + number(a) + " where id=" + number(p1)),
               std::exception);
  EXPECT_EQ(parentOf(p1), "1");
}

TEST_F(CompanyTypeTest, WhatCannotGetATypeAndWhoMayNotGiveIt)
{
  ensureMustShowRecords();
  const auto verlag = load(12);
  // One record of an unsuitable kind is enough to refuse the whole selection, although company 10
  // alone could be assigned.
  cModelIDSelection selection = idsOf("companies", {10});
  selection.AddModelId(cModelID(cTable("personen"), insertPerson("Petra", "Person")));
  EXPECT_EQ(verlag->CreateUndoableAssignCommand(selection, false), nullptr);
  EXPECT_EQ(told(), QStringList{"Dieser Personen-Datensatz kann nicht zugeteilt werden."});

  mUser->refusedUpdates = QStringList{"companies:10"};
  EXPECT_EQ(verlag->CreateUndoableAssignCommand(idsOf("companies", {10}), false), nullptr);
  // This replaces the list, so company 10 may be changed again and now the type itself is refused.
  // Assigning needs the right to change both sides.
  mUser->refusedUpdates = QStringList{"companytypes:12"};
  EXPECT_EQ(verlag->CreateUndoableAssignCommand(idsOf("companies", {10}), false), nullptr);
  EXPECT_FALSE(verlag->setParentNULL());
  // One message for each refusal: the person, the company, the type in the assignment, and the
  // type in setParentNULL.
  EXPECT_EQ(told().size(), 4);
  EXPECT_EQ(typeOf(10), "NULL");
}
