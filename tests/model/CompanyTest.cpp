/*
 * Checks a company together with its tree of units against a real database: rows are put in by
 * helpers or plain SQL, the model is loaded and used, and the outcome is read from the model or
 * back from the tables. A company keeps no contact data itself; phone, address and the like go
 * through to its root unit. Units directly under a company have parent_id 1, not the id of the
 * company. AssignToMe serves two purposes, moving dropped units and merging a whole company,
 * depending on the table of the ids it is given. Answers to its questions must be queued before
 * the call, and the questions are read afterwards.
 */
#include "CompanyTestSupport.h"

#include "db/cUnitOfWork.h"
#include "foundation/RuntimeException.h"
#include "model/addresses/cEMailAddress.h"
#include "model/companies/cCompany.h"
#include "model/companies/cCompanyUnit.h"
#include "model/companies/cCompanyUnitSelection.h"
#include "model/jobs/cJob.h"
#include "model/jobs/cJobSelection.h"

using namespace CompanyTestSupport;
using ConfirmAnswer = UserInterfaceService::ConfirmAnswer;

namespace {

// Runs the commit; a refused script counts as a failed commit.
bool commits(cUnitOfWork& unitOfWork)
{
  // A commit can fail by returning false or by throwing; both become false here, so that a test
  // can go on and look at the tables.
  try {
    return unitOfWork.commit(false);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

TEST_F(CompanyTest, ANewCompanyComesWithItsHeadOffice)
{
  const auto company = cModel::CreateNew<cCompany>();
  EXPECT_TRUE(company->IsNew());
  EXPECT_EQ(company->Bezeichnung(false), "");
  EXPECT_EQ(company->CompanyTypeID().stringValue(), "companytypes:51");
  EXPECT_EQ(company->CompanyTypeFullPath(), "Medien");
  EXPECT_EQ(company->Sprache(), "deutsch");
  EXPECT_EQ(company->Briefanrede(), "Sehr geehrte Damen und Herren");
  EXPECT_FALSE(company->IstKunde() || company->IstLieferant());
  EXPECT_EQ(company->Auflage() + company->Reichweite() + company->Onlinevisits(), 0);

  const auto root = company->RootCompanyUnit();
  ASSERT_TRUE(root);
  EXPECT_TRUE(root->IsNew());
  EXPECT_EQ(root->BezeichnungWithType(), "Hauptstandort Zentrale");
  // Row 1 is the common parent of top-level units of all companies; which company a unit belongs
  // to is told by its companies_id alone.
  EXPECT_EQ(root->ParentId().getIDAsInteger(), 1);
  EXPECT_EQ(root->getLevelOneBased(), 1);
  EXPECT_EQ(root->Company(), company);
  // With true the units held in memory count as well, so the unsaved head office is found.
  EXPECT_EQ(company->CompanyUnits(true)->Count(), 1);
  EXPECT_TRUE(company->CompanyUnits(true)->IsModelInMe(root));
  // Without the cache a new company has no stored units; its head office stays its root.
  EXPECT_EQ(company->CompanyUnits(false)->Count(), 0);
  EXPECT_EQ(company->RootCompanyUnit(), root);
}

TEST_F(CompanyTest, ACompanyIsSavedWithItsHeadOfficeInOneTransaction)
{
  const auto company = cModel::CreateNew<cCompany>();
  company->setBezeichnung("Neu & Co's");
  company->setReichweite(1200);
  company->setIstKunde(true);
  // Phone, fax, URL and e-mail address are set on the company but end up in the row of its head
  // office, as the second query below shows.
  company->setPhone("030 1");
  company->setFax("030 2");
  company->setURL("https://neu.example");
  company->setEMailAddress(std::make_shared<cEMailAddress>("info@neu.example", ""));
  const auto unitOfWork = cUnitOfWork::New();
  unitOfWork->RegisterAsNew(company);
  // The head office is an object of its own and is registered along with the company, so that one
  // commit writes both rows. Its companies_id is a foreign key to the company's row.
  unitOfWork->RegisterAsNew(company->RootCompanyUnit());
  ASSERT_TRUE(unitOfWork->commit(false));

  const QString cid = number(company->Id().getAsInteger());
  // Circulation 0 is written as 0, an empty note as NULL.
  EXPECT_EQ(plainValue("select auflage||','||reichweite||','||coalesce(notiz,'<NULL>')||','||istkunde||','||"
                       "companytypes_id||','||sprache||','||anrede_brief from companies where id=" +
                       cid),
            "0,1200,<NULL>,true,51,deutsch,Sehr geehrte Damen und Herren");
  EXPECT_EQ(
    plainValue("select name||','||type||','||parent_id||','||telefon||','||fax||','||url||','||emailadresse||','"
               "||hausadressen_id||','||coalesce(postfachadresse_id::text,'<NULL>') from companyunits "
               "where companies_id=" +
               cid),
    "Zentrale,Hauptstandort,1,030 1,030 2,https://neu.example,info@neu.example,1,<NULL>");

  const auto loaded = cCompany::NewInstance(company->Id());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Bezeichnung(false), "Neu & Co's");
  EXPECT_EQ(loaded->Reichweite(), 1200);
  EXPECT_TRUE(loaded->IstKunde());
  EXPECT_EQ(loaded->CompanyTypeFullPath(), "Medien");
  EXPECT_EQ(loaded->Phone(), "030 1");
  EXPECT_EQ(loaded->Value("mreichweite").toLongLong(), 1200);
  EXPECT_EQ(loaded->Value("URL").toString(), "https://neu.example");

  // A unit the server refuses takes its company with it: neither row is written.
  const Company other = insertCompany("Andere AG");
  const auto refused = cModel::CreateNew<cCompany>();
  refused->setBezeichnung("Verworfen GmbH");
  // The parent is a unit of another company, which makes the server refuse this unit while the
  // company's own row would be acceptable.
  refused->RootCompanyUnit()->setParentId(cModelID(cTable("companyunits"), other.headOffice));
  const auto second = cUnitOfWork::New();
  second->RegisterAsNew(refused);
  second->RegisterAsNew(refused->RootCompanyUnit());
  EXPECT_FALSE(commits(*second));
  EXPECT_EQ(plainValue("select count(*) from companies where name='Verworfen GmbH'"), "0");
  EXPECT_EQ(
    plainValue("select count(*) from companyunits where id=" + number(refused->RootCompanyUnit()->Id().getAsInteger())),
    "0");
}

TEST_F(CompanyTest, ContactDataAreTheRootUnits)
{
  const Company stored = insertCompany("Kontakt GmbH");
  const qint64 person = insertPerson("Karl", "Kontakt");
  // The job has the same number that the company reports below. If setting the company's phone
  // also changed jobs with the unit's old number, the last check would notice.
  insertJob(person, stored.headOffice, "089 100");
  TestDatabase::instance().exec(
    "update companyunits set emailadresse='info@kontakt.example', url='https://k.example' "
    "where id=" +
    number(stored.headOffice));
  const auto company = cCompany::NewInstance(cID(stored.id, false));
  ASSERT_TRUE(company);
  EXPECT_EQ(company->Phone(), "089 100");
  EXPECT_EQ(company->URL(), "https://k.example");

  // Each read is a copy of the unit's address.
  const auto first = company->EMailAddress();
  const auto second = company->EMailAddress();
  // Compares the pointers, not the addresses: two reads give two objects with equal content, so
  // changing one that was read does not change the unit.
  EXPECT_NE(first, second);
  EXPECT_EQ(first->stringValue(true), second->stringValue(true));
  EXPECT_EQ(first->stringValue(), "info@kontakt.example");

  // The company's phone is the unit's stored number: the unit's jobs keep theirs.
  const auto root = company->RootCompanyUnit();
  // The jobs are fetched before the phone is set, so a change passed on to them in memory would
  // show in this list.
  const auto jobs = root->Jobs();
  company->setPhone("089 999");
  EXPECT_EQ(root->StoredPhone(), "089 999");
  ASSERT_EQ(jobs->Count(), 1);
  EXPECT_EQ(jobs->getJobForIndex(0)->StoredPhone(), "089 100");
}

TEST_F(CompanyTest, TheRootUnitIsTheHeadOffice)
{
  // A location made before the head office, both directly under the company.
  const qint64 located = id("insert into companies (name) values ('Zwei Sitze AG') returning id");
  // This location gets the lower id on purpose: taking the first unit under the company would give
  // "040 1", while the right answer is the unit of type Hauptstandort with "040 2".
  insertUnit(located, 1, "Filiale", "Standort", "040 1");
  const qint64 headOffice = insertUnit(located, 1, "Zentrale", "Hauptstandort", "040 2");
  // A company whose only unit stands below nothing, and one with two such units.
  const qint64 single = id("insert into companies (name) values ('Einzel KG') returning id");
  // No parent_id is given, and the type is a mere department. Being the only unit is enough to
  // make it the root, so its number is the company's.
  TestDatabase::instance().exec(
    "insert into companyunits (name, type, companies_id, telefon) values "
    "('Lager', 'Abteilung', " +
    number(single) + ", '040 3')");
  const qint64 none = id("insert into companies (name) values ('Ohne Sitz KG') returning id");
  // Two units without a parent and no head office among them: neither is preferred, and the
  // company has no root unit.
  TestDatabase::instance().exec("insert into companyunits (name, type, companies_id) values ('A', 'Abteilung', " +
                                number(none) + "), ('B', 'Abteilung', " + number(none) + ")");

  const auto twoSeats = cCompany::NewInstance(cID(located, false));
  ASSERT_TRUE(twoSeats->RootCompanyUnit());
  EXPECT_EQ(twoSeats->RootCompanyUnit()->Id().getAsInteger(), headOffice);
  EXPECT_EQ(twoSeats->Phone(), "040 2");
  EXPECT_EQ(cCompany::NewInstance(cID(single, false))->Phone(), "040 3");

  // Without a root unit the contact data are empty, and setting them changes nothing.
  const auto withoutRoot = cCompany::NewInstance(cID(none, false));
  EXPECT_FALSE(withoutRoot->RootCompanyUnit());
  // The call must not fail although there is no unit to take the number; the value is dropped, and
  // the phone still reads empty.
  withoutRoot->setPhone("1");
  EXPECT_EQ(withoutRoot->Phone(), "");
  EXPECT_FALSE(withoutRoot->EMailAddress());
  EXPECT_EQ(withoutRoot->City(), "");
}

TEST_F(CompanyTest, DeleteExplanationAndMandatoryName)
{
  const Company stored = insertCompany("Löschbar AG");
  const qint64 sales = insertUnit(stored.id, stored.headOffice, "Vertrieb");
  insertUnit(stored.id, sales, "Innendienst");
  const qint64 person = insertPerson("Lena", "Lösch");
  // One job sits in the department and one in the head office, so the count of jobs has to cover
  // the whole tree of units.
  const qint64 job = insertJob(person, sales);
  insertJob(person, stored.headOffice);
  TestDatabase::instance().exec(
    "insert into contacts (name, to_table, jobs_id) values ('Anruf', 'jobs', " + number(job) +
    ");"
    "insert into verteiler (id, bezeichnung, parent_id) values (9101, 'Presse', 3), (9102, 'Kunden', 3);"
    "insert into companyunits_verteiler (companyunits_id, verteiler_id) values (" +
    number(sales) + ", 9101), (" + number(sales) + ", 9102)");
  const auto company = cCompany::NewInstance(cID(stored.id, false));
  // The alternate answer declines, so the method returns false. The question is only asked here;
  // the company is not deleted by this call.
  mUi->answerConfirm(ConfirmAnswer::Alternate);
  EXPECT_FALSE(company->DeletionConfirmedByUser());
  ASSERT_EQ(mUi->confirmations().size(), 1u);
  // The numbers come from the rows above: 3 units are the head office, Vertrieb and Innendienst; 2
  // jobs; 1 contact, which hangs on the job in Vertrieb and not on the company; and 2 distribution
  // lists of Vertrieb.
  EXPECT_EQ(mUi->confirmations()[0].explanation,
            "Es sind 3 Abteilungen,2 Jobs, 1 Kontakt, 3 Abteilungen und 2 Verteilerzugehörigkeiten zugeteilt, "
            "die mitgelöscht werden.");

  const auto nameless = cModel::CreateNew<cCompany>();
  // A refusal also tells the user the reason, which is read from told() below.
  EXPECT_FALSE(nameless->IsSaveable(true));
  EXPECT_EQ(told(), QStringList{"Bitte geben Sie einen Namen an."});
  nameless->setBezeichnung("Benannt");
  EXPECT_TRUE(nameless->IsSaveable(true));
}

TEST_F(CompanyTest, TypePathAndMedium)
{
  // 9201 lies below 51, the type "Medien", and so counts as a medium; 9202 lies outside that
  // branch.
  TestDatabase::instance().exec(
    "insert into companytypes (id, name, parent_id) values (9201, 'Print', 51), "
    "(9202, 'Behörde', 1)");
  const qint64 printed = id("insert into companies (name, companytypes_id) values ('Zeitung', 9201) returning id");
  const qint64 untyped = id("insert into companies (name, companytypes_id) values ('Amt', NULL) returning id");
  insertUnit(printed, 1, "Zentrale", "Hauptstandort");
  insertUnit(untyped, 1, "Zentrale", "Hauptstandort");

  const auto paper = cCompany::NewInstance(cID(printed, false));
  EXPECT_EQ(paper->CompanyTypeFullPath(), "Medien/Print");
  EXPECT_TRUE(paper->IsMedium());
  EXPECT_FALSE(paper->Clippings()) << "a company as such has no clippings";
  // A new type is asked of the server for the medium test at once, its path only when reloaded.
  paper->setCompanyTypeID(cModelID(cTable("companytypes"), 9202));
  EXPECT_FALSE(paper->IsMedium());
  EXPECT_EQ(paper->CompanyTypeFullPath(), "Medien/Print");

  const auto office = cCompany::NewInstance(cID(untyped, false));
  EXPECT_TRUE(office->CompanyTypeID().IsNullModelID());
  EXPECT_FALSE(office->IsMedium());
  office->setCompanyTypeID(cModelID(cTable("companytypes"), 9201));
  // The path does follow the new type here: this company was loaded without a type, and its path
  // had not been read before. The path of the other company had been read when its type changed.
  EXPECT_EQ(office->CompanyTypeFullPath(), "Medien/Print");
}

TEST_F(CompanyTest, FoundByNameOrByUnit)
{
  const Company stored = insertCompany("Namens AG");
  const qint64 sales = insertUnit(stored.id, stored.headOffice, "Vertrieb");
  struct Case
  {
    const char* name;
    QString search;
    bool found;
  };
  // The name is compared as a whole and without regard to letter case, and wildcards are plain
  // characters. As a pattern, "%" would find any company and "Nam_ns AG" would find "Namens AG".
  const Case cases[] = {
    {"other letter case", "namens ag", true},
    {"a percent sign", "%", false},
    {"an underscore", "Nam_ns AG", false},
    {"a part of the name", "Namens", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A name that is not found still gives an object: a new, unsaved company that already has the
    // searched text as its name and the default type. Callers tell the two apart by IsNew().
    const auto company = cCompany::NewInstanceForName(c.search);
    EXPECT_EQ(company->IsNew(), !c.found);
    EXPECT_EQ(company->Bezeichnung(false), c.found ? "Namens AG" : c.search);
    if (c.found)
      EXPECT_EQ(company->Id().getAsInteger(), stored.id);
    else
      EXPECT_EQ(company->CompanyTypeID().stringValue(), "companytypes:51");
  }
  const auto ofUnit = cCompany::NewInstanceForCompanyunitId(cModelID(cTable("companyunits"), sales));
  EXPECT_EQ(ofUnit->Id().getAsInteger(), stored.id);
  // An unknown unit throws, unlike NewInstance for a company, which returns a null pointer when it
  // finds nothing.
  EXPECT_ANY_THROW(cCompany::NewInstanceForCompanyunitId(cModelID(cTable("companyunits"), 999999)));
}

TEST_F(CompanyTest, ACompanyIsTheTopNodeOfItsUnits)
{
  const Company stored = insertCompany("Baum GmbH");
  insertUnit(stored.id, stored.headOffice, "Vertrieb");
  const qint64 bare = id("insert into companies (name) values ('Leer GmbH') returning id");
  const auto company = cCompany::NewInstance(cID(stored.id, false));
  EXPECT_TRUE(company->HasSubs("jobs"));
  // Both units are returned, the department as well as the head office above it, so this is the
  // flat list of all units and not just the top level. The letter case of the table name does not
  // matter.
  EXPECT_EQ(company->getSubs("COMPANYUNITS", false)->Count(), 2);
  // HasSubs said true for the same table name, yet there is no list: a result of getSubs has to be
  // tested before use.
  EXPECT_FALSE(company->getSubs("jobs", true));
  // The table name is of no account; a unit is made in any case, with the type and name of a head
  // office.
  const auto sub = std::dynamic_pointer_cast<cCompanyUnit>(company->CreateSub("egal"));
  ASSERT_TRUE(sub);
  EXPECT_EQ(sub->BezeichnungWithType(), "Hauptstandort Zentrale");
  // The unit just created is not added to the company's own list, which still has the two stored
  // ones.
  EXPECT_EQ(company->CompanyUnits(true)->Count(), 2);
  EXPECT_TRUE(company->getParentModelID().IsNullModelID());
  EXPECT_FALSE(company->HasParent());
  EXPECT_EQ(company->getLevelOneBased(), 1);
  EXPECT_EQ(company->getIDFieldToMeInChildren(), "companies_id");
  EXPECT_TRUE(company->IsModelAssignable(*sub));
  EXPECT_FALSE(company->IsModelAssignable(*company));
  // A company is loaded through the rows of its units: one without units has none.
  EXPECT_FALSE(cCompany::NewInstance(cID(bare, false)));
  const auto fresh = cModel::CreateNew<cCompany>();
  // The units are read without the cache first; a company that was never saved has none stored,
  // and HasSubs then answers false.
  fresh->CompanyUnits(false);
  EXPECT_FALSE(fresh->HasSubs("companyunits"));
}

TEST_F(CompanyTest, DroppedUnitsMoveWithTheirSubtrees)
{
  const Company target = insertCompany("Ziel GmbH");
  const Company source = insertCompany("Quelle GmbH");
  // The source tree has A, A1 and A2 as a chain below the head office, B beside A, and a location
  // that stands directly under the company.
  const qint64 a = insertUnit(source.id, source.headOffice, "A");
  const qint64 a1 = insertUnit(source.id, a, "A1");
  const qint64 a2 = insertUnit(source.id, a1, "A2");
  const qint64 b = insertUnit(source.id, source.headOffice, "B");
  const qint64 location = insertUnit(source.id, 1, "Filiale", "Standort");
  const auto company = cCompany::NewInstance(cID(target.id, false));
  // Gives the units of a company in the order of their ids, each as name<parent, so one comparison
  // covers both who moved and where they hang now.
  const auto unitsOf = [](qint64 companyId) {
    return plainValue(
      "select string_agg(name || '<' || parent_id, ',' order by id) from companyunits where companies_id=" +
      number(companyId));
  };

  // Nothing is asked for records of two tables or for two companies.
  cModelIDSelection mixed = idsOf("companyunits", {a});
  mixed.AddModelId(cModelID(cTable("personen"), insertPerson("Mia", "Misch")));
  EXPECT_FALSE(company->AssignToMe(mixed));
  // The selection even includes the target itself; a merge takes one company at a time.
  EXPECT_FALSE(company->AssignToMe(idsOf("companies", {source.id, target.id})));
  EXPECT_TRUE(mUi->confirmations().empty());

  // A head office stays with its company.
  EXPECT_FALSE(company->AssignToMe(idsOf("companyunits", {source.headOffice})));
  EXPECT_EQ(told(), QStringList{"Der Hauptstandort „Zentrale“ kann nicht in eine andere Firma verschoben werden."});

  mUi->answerConfirm(ConfirmAnswer::Alternate);
  // The same selection is dropped twice, first declined and then accepted, so the second call also
  // shows that declining left everything in place to be moved.
  EXPECT_FALSE(company->AssignToMe(idsOf("companyunits", {a, b, location})));
  mUi->answerConfirm(ConfirmAnswer::Action);
  EXPECT_TRUE(company->AssignToMe(idsOf("companyunits", {a, b, location})));
  // The 3 counts the dropped units A, B and Filiale; A1 and A2, which come along with A, are not
  // in the number the user sees.
  EXPECT_EQ(asked(), QStringList(2, "Soll/en die 3 Einträge der Firma Ziel GmbH zugeteilt werden? | "));
  // The sub-units came along; the units whose parent stayed behind stand directly under the
  // company now.
  EXPECT_EQ(unitsOf(target.id), "Zentrale<1,A<1,A1<" + number(a) + ",A2<" + number(a1) + ",B<1,Filiale<1");
  EXPECT_EQ(unitsOf(source.id), "Zentrale<1");
  Q_UNUSED(a2);
}

TEST_F(CompanyTest, AMergeMovesEveryRowBeforeTheCompanyGoes)
{
  const Company target = insertCompany("Ziel AG");
  const Company source = insertCompany("Quelle AG");
  const qint64 store = insertUnit(source.id, source.headOffice, "Lager");
  insertUnit(source.id, 1, "Filiale", "Standort");
  const qint64 job = insertJob(insertPerson("Jan", "Job"), store);
  const QString s = number(source.id), t = number(target.id);
  // Each table that refers to a company gets a row of the source, so that a forgotten one would
  // show in the counts. Of the two departments in companies_ressorts, 9303 also belongs to the
  // target and would be there twice after a plain change of the id.
  TestDatabase::instance().exec(
    "insert into unsubscriber (email, companies_id) values ('weg@example.de', " + s +
    ");"
    "insert into clippings (id, headline, companies_id) values (9301, 'Artikel', " +
    s +
    ");"
    "insert into clippings_companies (clippings_id, companies_id) values (9301, " +
    s +
    ");"
    "insert into emailtemplates (id, subject) values (9302, 'Rundbrief');"
    "insert into emailsendings (emailtemplate_id, customers_id) values (9302, " +
    s +
    ");"
    "insert into projects (name, parent_id, companies_id) values ('Projekt', 1, " +
    s +
    ");"
    "insert into contacts (name, customers_id) values ('Besuch', " +
    s +
    ");"
    "insert into ressorts (id, name, parent_id) values (9303, 'Politik', 1), (9304, 'Kultur', 1);"
    "insert into companies_ressorts (companies_id, ressorts_id) values (" +
    s + ", 9303), (" + s + ", 9304), (" + t + ", 9303)");
  const auto company = cCompany::NewInstance(cID(target.id, false));
  // Eight counts in a fixed order: unsubscriber, clippings, clippings_companies, emailsendings,
  // projects, contacts, companies_ressorts, companyunits.
  const auto rowsOf = [](const QString& id) {
    return plainValue("select (select count(*) from unsubscriber where companies_id=" + id +
                      ") || ',' ||"
                      " (select count(*) from clippings where companies_id=" +
                      id +
                      ") || ',' ||"
                      " (select count(*) from clippings_companies where companies_id=" +
                      id +
                      ") || ',' ||"
                      " (select count(*) from emailsendings where customers_id=" +
                      id +
                      ") || ',' ||"
                      " (select count(*) from projects where companies_id=" +
                      id +
                      ") || ',' ||"
                      " (select count(*) from contacts where customers_id=" +
                      id +
                      ") || ',' ||"
                      " (select count(*) from companies_ressorts where companies_id=" +
                      id +
                      ") || ',' ||"
                      " (select count(*) from companyunits where companies_id=" +
                      id + ")");
  };

  // Without the right to delete the other company nothing is asked.
  mUser->mayDelete = false;
  EXPECT_FALSE(company->AssignToMe(idsOf("companies", {source.id})));
  // The right is given back, since the two attempts that follow have to get as far as the
  // question.
  mUser->mayDelete = true;
  mUi->answerConfirm(ConfirmAnswer::Alternate);
  EXPECT_FALSE(company->AssignToMe(idsOf("companies", {source.id})));
  // Neither the missing right nor the declined question has moved a row: the source still has its
  // 2 departments and 3 units.
  EXPECT_EQ(rowsOf(s), "1,1,1,1,1,1,2,3");

  mUi->answerConfirm(ConfirmAnswer::Action);
  EXPECT_TRUE(company->AssignToMe(idsOf("companies", {source.id})));
  // The declined attempt asked as well, so the question for this one is the last in the list.
  EXPECT_EQ(asked().last(),
            "Soll die Firma Quelle AG mit der Firma Ziel AG zusammengelegt werden? | Die 3 Standorte "
            "bzw. Abteilungen Zentrale, Filiale, Lager werden übertragen und die Firma Quelle AG gelöscht.");
  EXPECT_EQ(plainValue("select count(*) from companies where id=" + s), "0");
  EXPECT_EQ(rowsOf(s), "0,0,0,0,0,0,0,0");
  // The department both had stays once; the other company's head office is a location now.
  EXPECT_EQ(rowsOf(t), "1,1,1,1,1,1,2,4");
  // In the order of ids these are the target's head office, the source's former one and Filiale.
  // Exactly one Hauptstandort is left; Lager is missing because it still stands below the source's
  // former head office.
  EXPECT_EQ(plainValue("select string_agg(type, ',' order by id) from companyunits where companies_id=" + t +
                       " and parent_id=1"),
            "Hauptstandort,Standort,Standort");
  // Jobs refer to a unit and not to a company. The unit keeps its id when it moves, so the job
  // needs no change.
  EXPECT_EQ(plainValue("select companyunits_id from jobs where id=" + number(job)), number(store));
}

// Every row that names a company is moved by the merge; a table that names companies anew must
// be added to it, or its rows would fail the merge or go with the merged company.
TEST_F(CompanyTest, TheMergeKnowsEveryReferenceToACompany)
{
  // Asks the server's catalogue for every foreign key that points to companies and lists table and
  // column by name. conkey[1] is the first column of the key, which is the whole key when it has
  // one column. The eight entries are the tables counted in the merge test above; a ninth key
  // would make this comparison fail until the merge and the list know it.
  EXPECT_EQ(plainValue("select string_agg(c.conrelid::regclass::text || '.' || a.attname, ','"
                       " order by c.conrelid::regclass::text, a.attname) "
                       "from pg_constraint c join pg_attribute a on a.attrelid = c.conrelid and a.attnum = c.conkey[1] "
                       "where c.contype = 'f' and c.confrelid = 'companies'::regclass"),
            "clippings.companies_id,clippings_companies.companies_id,companies_ressorts.companies_id,"
            "companyunits.companies_id,contacts.customers_id,emailsendings.customers_id,projects.companies_id,"
            "unsubscriber.companies_id");
}
