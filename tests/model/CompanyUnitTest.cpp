/*
 * Checks company units against the test database: what a new unit takes from its parent, how a
 * unit is read from a row and saved, how units form a tree, and how they are assigned, merged and
 * deleted. The tests write their rows first and load the model objects afterwards. They then
 * compare both the objects and the stored rows, since some methods save at once and others only
 * when Save or a unit of work is called. Answers to questions are queued before the call that
 * asks.
 */
#include "CompanyTestSupport.h"

#include "db/cUnitOfWork.h"
#include "foundation/RuntimeException.h"
#include "model/addresses/cEMailAddress.h"
#include "model/addresses/cHouseAddressVirtual.h"
#include "model/addresses/cPOBoxAddressVirtual.h"
#include "model/companies/cCompany.h"
#include "model/companies/cCompanyUnit.h"
#include "model/companies/cCompanyUnitSelection.h"
#include "model/jobs/cJob.h"
#include "model/jobs/cJobSelection.h"

using namespace CompanyTestSupport;
using ConfirmAnswer = UserInterfaceService::ConfirmAnswer;

namespace {

std::shared_ptr<cCompanyUnit> unit(qint64 id) { return cCompanyUnit::NewInstance(cID(id, false)); }

// The columns are pasted in as an SQL expression, so a caller may join several with || or pass
// count(*). Joining with || gives NULL as soon as one part is NULL, so columns that may be NULL
// need coalesce.
QString rowOf(qint64 unitId, const QString& columns)
{
  return plainValue("select " + columns + " from companyunits where id=" + number(unitId));
}

}  // namespace

TEST_F(CompanyTest, ANewDepartmentTakesOverItsParentsData)
{
  const Company company = insertCompany("Daten GmbH");
  const qint64 house = id("insert into hausadressen (street, plz, city) values ('Weg 1', '12345', 'Ort') returning id");
  const qint64 box =
    id("insert into postfachadressen (postfach, plz, city) values ('77', '12340', 'Ort') returning id");
  TestDatabase::instance().exec("update companyunits set hausadressen_id=" + number(house) +
                                ", postfachadresse_id=" + number(box) +
                                ", fax='089 101', emailadresse='info@daten.example', "
                                "adressenprefmodes_id=2, url='https://daten.example' where id=" +
                                number(company.headOffice));
  // Loaded only after the update above, so that the parent carries the addresses, fax, e-mail and
  // mode that the department is to take over.
  const auto parent = unit(company.headOffice);
  const auto department = std::dynamic_pointer_cast<cCompanyUnit>(parent->CreateSub("companyunits"));
  ASSERT_TRUE(department);
  EXPECT_EQ(department->HouseAddress(), parent->HouseAddress());
  EXPECT_EQ(department->EMailAddress()->stringValue(true), "info@daten.example (Firma)");
  // The head office is level one, so a unit directly below it is level two.
  EXPECT_EQ(department->getLevelOneBased(), 2);
  // The web address is the exception: the parent has one, but the new department starts without
  // it, and it is stored as NULL.
  EXPECT_EQ(department->URL(), "");
  ASSERT_TRUE(department->Save());
  // The phone "089 100" was never set on the department; it comes from the head office that
  // insertCompany wrote.
  EXPECT_EQ(
    rowOf(department->Id().getAsInteger(),
          "name||','||type||','||parent_id||','||companies_id||','||hausadressen_id||','||postfachadresse_id"
          "||','||telefon||','||fax||','||emailadresse||','||adressenprefmodes_id||','||coalesce(url,'<NULL>')"),
    QStringList({"neue Abteilung", "Abteilung", number(company.headOffice), number(company.id), number(house),
                 number(box), "089 100", "089 101", "info@daten.example", "2", "<NULL>"})
      .join(','));
}

TEST_F(CompanyTest, TypeWordsDecideKindAndGender)
{
  struct Case
  {
    const char* type;
    const char* singular;
    int gender;
  };
  // Upper and lower case make no difference, and "Hauptstandort" counts as a Standort too. Other
  // words, such as "Filiale", and an empty type fall back to Abteilung.
  const Case cases[] = {{"Standort", "Standort", 1},   {"standort", "Standort", 1}, {"HAUPTSTANDORT", "Standort", 1},
                        {"Abteilung", "Abteilung", 2}, {"", "Abteilung", 2},        {"Filiale", "Abteilung", 2}};
  // Neither the company nor the department is saved; the kind is worked out from the type text in
  // memory.
  const auto company = cModel::CreateNew<cCompany>();
  const auto department = cCompanyUnit::NewSubUnit(company->RootCompanyUnit());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    department->setType(c.type);
    EXPECT_EQ(department->getSingularForm(), c.singular);
    EXPECT_EQ(department->getGender(), c.gender);
    EXPECT_EQ(department->DisplayAsFolderEvenIfHasNoSubs(), c.gender == 1);
    // The kind follows the type; writing it changes nothing.
    department->ChangeProperty("IsStandort", c.gender != 1);
    EXPECT_EQ(department->Value("isstandort").toBool(), c.gender == 1);
    EXPECT_EQ(department->Type(), c.type);
  }
}

TEST_F(CompanyTest, AUnitIsReadFromAnyRowAndWrittenWithItsAddress)
{
  const Company company = insertCompany("Zeilen KG");
  const qint64 sales = insertUnit(company.id, company.headOffice, "Vertrieb", "Abteilung", "040 7");
  // A row without level, address columns or e-mail still makes a unit.
  const auto rows = DB::DB_Select(
    "Select id, name, telefon, fax, url, type, companies_id, parent_id from companyunits "
    "where id=" +
    number(sales));
  const auto bare = cModel::FromRow<cCompanyUnit>(*rows);
  // The level is 0 when the row does not bring one. The same unit loaded by its id further down
  // has level 2.
  EXPECT_EQ(bare->getLevelOneBased(), 0);
  EXPECT_EQ(bare->StoredPhone(), "040 7");
  EXPECT_TRUE(bare->HouseAddress()->IsNullHouseAddress());
  EXPECT_TRUE(bare->EMailAddress()->IsNullEMailAddress());
  // The company name is the company's only once the unit holds its company.
  EXPECT_EQ(bare->CompanyName(), "");
  // The order matters: this call fetches the company and the unit keeps it, which is why the
  // company name is empty before and filled after.
  EXPECT_EQ(bare->Company()->Bezeichnung(false), "Zeilen KG");
  EXPECT_EQ(bare->CompanyName(), "Zeilen KG");
  EXPECT_EQ(bare->getAnredeBrief(), "");

  // An address that fails the check is never written as NULL: the save is refused.
  const auto loaded = unit(sales);
  EXPECT_EQ(loaded->getLevelOneBased(), 2);
  // The address has no domain. Save must throw, and the column must keep the NULL it had before.
  loaded->setEMailAddress(QStringLiteral("vertrieb@"));
  EXPECT_THROW(loaded->Save(), RuntimeException);
  EXPECT_EQ(rowOf(sales, "coalesce(emailadresse,'<NULL>')"), "<NULL>");
}

TEST_F(CompanyTest, UnitDeleteExplanation)
{
  const Company company = insertCompany("Zähl GmbH");
  const qint64 sales = insertUnit(company.id, company.headOffice, "Vertrieb");
  const qint64 empty = insertUnit(company.id, company.headOffice, "Leer");
  insertUnit(company.id, sales, "Innen");
  insertUnit(company.id, sales, "Außen");
  const qint64 job = insertJob(insertPerson("Zoe", "Zahl"), sales);
  // The contact belongs to the job, not to the unit itself, yet it must be counted because it
  // would disappear together with the job.
  TestDatabase::instance().exec("insert into contacts (name, to_table, jobs_id) values ('Brief', 'jobs', " +
                                number(job) +
                                "); insert into verteiler (id, bezeichnung, parent_id) values (9401, 'Presse', 3);"
                                "insert into companyunits_verteiler (companyunits_id, verteiler_id) values (" +
                                number(sales) + ", 9401)");
  // One answer for each of the two units. With this answer the user declines, so the method
  // returns false and the text of the question can be checked without deleting anything.
  mUi->answerConfirm(ConfirmAnswer::Alternate);
  mUi->answerConfirm(ConfirmAnswer::Alternate);
  EXPECT_FALSE(unit(sales)->DeletionConfirmedByUser());
  EXPECT_FALSE(unit(empty)->DeletionConfirmedByUser());
  // Stops the test if a question is missing, because the lines below read the list by index.
  ASSERT_EQ(mUi->confirmations().size(), 2u);
  EXPECT_EQ(mUi->confirmations()[0].message, "Soll der companyunits-Datensatz \"Vertrieb\" wirklich gelöscht werden?");
  // Each count chooses its own singular or plural: 1 Job, but 2 Abteilungen. A count of 0 takes
  // the plural, as the second unit shows.
  EXPECT_EQ(mUi->confirmations()[0].explanation,
            "Es sind 1 Job, 1 Kontakt, 2 Abteilungen und 1 Verteilerzugehörigkeit zugeteilt, die mitgelöscht werden.");
  EXPECT_EQ(
    mUi->confirmations()[1].explanation,
    "Es sind 0 Jobs, 0 Kontakte, 0 Abteilungen und 0 Verteilerzugehörigkeiten zugeteilt, die mitgelöscht werden.");
}

TEST_F(CompanyTest, UnitsAsTreeNodes)
{
  const Company company = insertCompany("Knoten AG");
  const qint64 sales = insertUnit(company.id, company.headOffice, "Vertrieb");
  insertUnit(company.id, company.headOffice, "Einkauf");
  insertUnit(company.id, sales, "Innendienst");
  const auto head = unit(company.headOffice);
  EXPECT_TRUE(head->IsRootCompanyUnit());
  EXPECT_FALSE(head->HasParent());
  EXPECT_TRUE(head->IsHeadOffice());
  // Direct children only, each a unit of its own row.
  EXPECT_EQ(head->ChildCompanyUnits()->getModelBezeichnungen(","), "Vertrieb,Einkauf");
  // The argument is not the name of a table; a unit that has children answers true all the same.
  EXPECT_TRUE(head->HasSubs("egal"));
  // The head office has two children with the indexes 0 and 1, so index 2 is the first one past
  // the end and gives null.
  EXPECT_FALSE(head->ChildCompanyUnits()->getUnitForIndex(2));
  const auto department = unit(sales);
  EXPECT_TRUE(department->HasParent());
  EXPECT_EQ(department->getParent()->Bezeichnung(false), "Zentrale");
  EXPECT_EQ(department->getIDFieldToMeInChildren(), "parent_id");
  EXPECT_FALSE(department->DisplayAsFolderEvenIfHasNoSubs());
  // A new unit has no children and asks nobody.
  const auto fresh = cCompanyUnit::NewSubUnit(department);
  EXPECT_FALSE(fresh->HasSubs("companyunits"));
  // The parent is the very object that was passed in, not a second copy loaded from the database.
  EXPECT_EQ(fresh->getParent(), department);
  EXPECT_TRUE(fresh->IsModelAssignable(*department));
  EXPECT_FALSE(fresh->IsModelAssignable(*cModel::CreateNew<cCompany>()));

  const qint64 job = insertJob(insertPerson("Udo", "Unit"), sales);
  // The unit is found through the job's row. A job id without a row throws instead of giving an
  // empty unit.
  EXPECT_EQ(cCompanyUnit::NewInstanceForJobModelID(cModelID(cTable("jobs"), job))->Id().getAsInteger(), sales);
  EXPECT_ANY_THROW(cCompanyUnit::NewInstanceForJobModelID(cModelID(cTable("jobs"), 999999)));
}

TEST_F(CompanyTest, AUnitTakesAnotherUnderItOnlyWhereTheTreeStaysSound)
{
  const Company company = insertCompany("Ordnung AG");
  const Company neighbour = insertCompany("Nachbar AG");
  const qint64 sales = insertUnit(company.id, company.headOffice, "Vertrieb");
  const qint64 inside = insertUnit(company.id, sales, "Innendienst");
  const qint64 buying = insertUnit(company.id, company.headOffice, "Einkauf");
  const qint64 foreign = insertUnit(neighbour.id, neighbour.headOffice, "Fremd");
  const qint64 house =
    id("insert into hausadressen (street, plz, city) values ('Gasse 2', '54321', 'Dorf') returning id");
  // Only "Einkauf" gets a house address, so an address on "Vertrieb" later in the test can only
  // have come from its new parent.
  TestDatabase::instance().exec("update companyunits set hausadressen_id=" + number(house) +
                                " where id=" + number(buying));

  struct Case
  {
    const char* name;
    qint64 taker;
    qint64 taken;
    QString message;
  };
  // Each case breaks one rule that keeps the tree sound: no unit under itself, none under its own
  // descendant, no head office under another unit, and no unit under one of another company.
  const Case refused[] = {
    {"itself", sales, sales, "Die Einheit „Vertrieb“ kann sich nicht selbst zugeteilt werden."},
    {"its own ancestor", inside, sales,
     "Die Einheit „Vertrieb“ kann keiner ihrer eigenen Untereinheiten zugeteilt werden."},
    {"a head office", sales, company.headOffice,
     "Der Hauptstandort „Zentrale“ kann keiner anderen Einheit zugeteilt werden."},
    {"a unit of another company", sales, foreign,
     "Die Einheit „Fremd“ gehört zu einer anderen Firma und kann hier nicht zugeteilt werden."},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    // Asking is switched on, but the refusal comes before the question; the check after the loop
    // that no confirmation was shown rests on this.
    EXPECT_FALSE(unit(c.taker)->AssignToMe(unit(c.taken), true));
    EXPECT_EQ(told().last(), c.message);
  }
  EXPECT_TRUE(mUi->confirmations().empty());
  EXPECT_EQ(rowOf(sales, "parent_id"), number(company.headOffice));

  // The user declines, so the method returns false and the parent stays the head office.
  mUi->answerConfirm(ConfirmAnswer::Alternate);
  EXPECT_FALSE(unit(buying)->AssignToMe(unit(sales), true));
  EXPECT_EQ(asked(),
            QStringList{"Soll Abteilung Vertrieb Abteilung Einkauf zugeteilt werden? | Die Änderung wird sofort "
                        "gesichert."});
  EXPECT_EQ(rowOf(sales, "parent_id"), number(company.headOffice));

  // Without asking, saved at once with the new parent's address.
  const auto taker = unit(buying);
  // Kept in a variable because the same object is checked afterwards: the assignment must change
  // the unit in memory as well as its row.
  const auto taken = unit(sales);
  EXPECT_TRUE(taker->AssignToMe(taken, false));
  EXPECT_EQ(taken->HouseAddress(), taker->HouseAddress());
  EXPECT_EQ(rowOf(sales, "parent_id||','||hausadressen_id"), number(buying) + "," + number(house));
  // A record that is not a unit is a mistake of the caller, not of the user, so it throws instead
  // of showing a message.
  EXPECT_THROW(taker->AssignToMe(cModel::CreateNew<cCompany>(), false), std::bad_cast);
}

TEST_F(CompanyTest, UnitsMergeIntoOneOnTheServer)
{
  const Company company = insertCompany("Fusion AG");
  const qint64 keep = insertUnit(company.id, company.headOffice, "Bleibt");
  const qint64 gone = insertUnit(company.id, company.headOffice, "Geht");
  const qint64 job = insertJob(insertPerson("Fritz", "Fusion"), gone);
  const auto keeper = unit(keep);

  // The unit itself is never merged into itself; nothing else left: nothing asked.
  EXPECT_FALSE(keeper->MergeWithMe(idsOf("companyunits", {keep})));
  EXPECT_TRUE(mUi->confirmations().empty());
  mUi->answerConfirm(ConfirmAnswer::Alternate);
  EXPECT_FALSE(keeper->MergeWithMe(idsOf("companyunits", {gone, keep})));
  EXPECT_EQ(rowOf(gone, "count(*)"), "1");
  mUi->answerConfirm(ConfirmAnswer::Action);
  EXPECT_TRUE(keeper->MergeWithMe(idsOf("companyunits", {gone, keep})));
  // Two questions from three calls, since the first call had nothing to merge. The part after the
  // bar is empty because this question has no explanation.
  EXPECT_EQ(asked(), QStringList(2, "Sollen die beiden Datensätze fusioniert werden? | "));
  EXPECT_EQ(rowOf(gone, "count(*)"), "0");
  // The job survives the merge and moves to the unit that is kept.
  EXPECT_EQ(plainValue("select companyunits_id from jobs where id=" + number(job)), number(keep));
  // The keeper was loaded before the merge, when it had no job, and must still show the one it
  // took over.
  EXPECT_EQ(keeper->Jobs()->Count(), 1);
}

TEST_F(CompanyTest, ANewPhoneNumberGoesOneLevelDownAndIsSaved)
{
  const Company company = insertCompany("Telefon AG");
  const qint64 sales = insertUnit(company.id, company.headOffice, "Vertrieb", "Abteilung", "A");
  const qint64 childA = insertUnit(company.id, sales, "Kind A", "Abteilung", "A");
  const qint64 childEmpty = insertUnit(company.id, sales, "Kind leer");
  const qint64 childOther = insertUnit(company.id, sales, "Kind C", "Abteilung", "C");
  const qint64 grandchild = insertUnit(company.id, childA, "Enkel", "Abteilung", "A");
  const qint64 person = insertPerson("Tom", "Telefon");
  // The lower-case "a" is meant to match the old number "A": the comparison ignores case, so this
  // job is changed too.
  const qint64 jobA = insertJob(person, sales, "a");
  const qint64 jobEmpty = insertJob(person, sales);
  const qint64 jobOther = insertJob(person, sales, "C");
  const qint64 jobOfChild = insertJob(person, childA, "A");

  const auto department = unit(sales);
  const auto unitOfWork = cUnitOfWork::New();
  // The unit of work collects the unit and the records that follow it; the rows change with the
  // commit below.
  department->setPhone("B", *unitOfWork);
  ASSERT_TRUE(unitOfWork->commit(false));
  const auto phoneOf = [](const QString& table, qint64 id) {
    return plainValue("select coalesce(telefon, '') from " + table + " where id=" + number(id));
  };
  struct Case
  {
    const char* name;
    QString table;
    qint64 id;
    QString phone;
  };
  // A job or a direct child follows if its number was empty or equal to the old "A"; a number of
  // its own, "C", stays. The grandchild and the child's job keep "A" although they match, because
  // the hand-down stops after one level.
  const Case cases[] = {
    {"the unit", "companyunits", sales, "B"},
    {"a job with the old number", "jobs", jobA, "B"},
    {"a job without number", "jobs", jobEmpty, "B"},
    {"a job with another number", "jobs", jobOther, "C"},
    {"a child with the old number", "companyunits", childA, "B"},
    {"a child without number", "companyunits", childEmpty, "B"},
    {"a child with another number", "companyunits", childOther, "C"},
    {"a grandchild", "companyunits", grandchild, "A"},
    {"a job of a child", "jobs", jobOfChild, "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(phoneOf(c.table, c.id), c.phone);
  }
  // The same number again changes only what is empty, and nothing is left to register.
  department->setPhone("B");
  const auto again = cUnitOfWork::New();
  department->registerPhoneHandDown(*again);
  EXPECT_TRUE(again->IsEmpty());
}

// Units are listed from their list view, a kind that names none from its table; each name reads
// the record's row.
TEST_F(CompanyTest, TheListViewOfAUnitIsItsOwnAndOfOtherKindsTheirTable)
{
  const Company company = insertCompany("Listen KG");
  const auto head = unit(company.headOffice);
  const auto firm = cModel::NewInstance(QStringLiteral("companies"), company.id, false);
  ASSERT_TRUE(firm);
  struct Case
  {
    const char* name;
    std::shared_ptr<cModel> record;
    QString view;
  };
  const Case cases[] = {
    {"a unit", head, "vw_companyunits_list"},
    {"a company", firm, "companies"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.record->getListViewName_OLD(), c.view);
    // The name is used directly in a query, so this also shows that the view or table exists and
    // holds exactly one row for the record.
    EXPECT_EQ(plainValue("select count(*) from " + c.record->getListViewName_OLD() +
                         " where id=" + number(c.record->Id().getAsInteger())),
              "1");
  }
}
