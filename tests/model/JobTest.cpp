/*
 * Checks jobs, which tie a person to a company unit, from loading and naming them to merging and
 * moving them. All tests but the one for designations start from the rows of makeFixture, load
 * objects by id and compare them, or the rows they leave behind, with expected text. Where a
 * method asks the user, the reply is queued with mUi->answerConfirm before the call, and the
 * question is read back afterwards. Many checks depend on whether an object was loaded before or
 * after a change made by SQL, so the order of the steps matters.
 */
#include "CompanyTestSupport.h"

#include "db/cUnitOfWork.h"
#include "foundation/RuntimeException.h"
#include "model/addresses/cEMailAddress.h"
#include "model/addresses/cHouseAddressVirtual.h"
#include "model/companies/cCompany.h"
#include "model/companies/cCompanyUnit.h"
#include "model/jobs/cJob.h"
#include "model/jobs/cJobSelection.h"
#include "model/persons/cPerson.h"

using namespace CompanyTestSupport;
using ConfirmAnswer = UserInterfaceService::ConfirmAnswer;

namespace {

// Called again for the same id after an SQL update, so it has to answer with what the row holds
// now, not with an object kept from before.
std::shared_ptr<cJob> job(qint64 id) { return cJob::NewInstance(cID(id, false)); }

std::shared_ptr<cPerson> person(qint64 id) { return cModel::Load<cPerson>(cID(id, false)); }

// columns goes into the select list as it stands, so it may be any SQL expression. With count(*) a
// deleted job answers 0 instead of giving no row.
QString rowOf(qint64 jobId, const QString& columns)
{
  return plainValue("select " + columns + " from jobs where id=" + number(jobId));
}

// A job of Anna Muster in the department "Vertrieb" of "Muster AG".
struct Fixture
{
  Company company;
  // These are row ids, not objects: a test loads its own objects and so decides which SQL changes
  // they see.
  qint64 sales = 0;
  qint64 anna = 0;
  qint64 job = 0;
};

Fixture makeFixture()
{
  // The order follows the references: the unit needs the company and its head office, the job
  // needs the person and the unit. Unit and job get different phone numbers, so the source of a
  // number can be told.
  Fixture f;
  f.company = insertCompany("Muster AG");
  f.sales = insertUnit(f.company.id, f.company.headOffice, "Vertrieb", "Abteilung", "089 200");
  f.anna = insertPerson("Anna", "Muster");
  f.job = insertJob(f.anna, f.sales, "089 201");
  return f;
}

}  // namespace

TEST_F(CompanyTest, AJobIsReadFromItsRows)
{
  const Fixture f = makeFixture();
  TestDatabase::instance().exec(
    "update jobs set funktion='Leitung', notiz='Notiz', startdate='2024-03-01', "
    "emailadresse='anna@muster.example', emailadresse_manuell='', telefon_manuell='0171', "
    "adressenprefmodes_id=3, anschrift_manuell='Frau Muster' where id=" +
    number(f.job));
  const auto loaded = job(f.job);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Bezeichnung(false), "Muster, Anna (Vertrieb-Muster AG)");
  EXPECT_EQ(loaded->Funktion(), "Leitung");
  EXPECT_EQ(loaded->Startdate(), QDate(2024, 3, 1));
  EXPECT_FALSE(loaded->Enddate());
  EXPECT_EQ(loaded->PersonId()->getAsInteger(), f.anna);
  EXPECT_EQ(loaded->CompanyID()->getAsInteger(), f.company.id);
  EXPECT_EQ(loaded->AdressenPrefModes_ID(), 3);
  EXPECT_EQ(loaded->AnschriftManuell(), "Frau Muster");
  EXPECT_TRUE(loaded->IsActive());
  EXPECT_TRUE(loaded->IsFullTimeJob());
  // The typed address is stored as an empty string and reads as empty, so the effective address
  // below is the one taken over.
  EXPECT_EQ(loaded->getEmailAddressManuell()->stringValue(), "");
  EXPECT_EQ(loaded->getEmailAddress()->stringValue(), "anna@muster.example");
  EXPECT_EQ(loaded->Value("mphonemanuell").toString(), "0171");

  // A list row without the optional columns loads, and the prefix of a row that carries jobs_id
  // reads the address mode and manual address.
  const auto listRow = DB::DB_Select(
    "Select id, person, personen_id, companyunits_id, companies_id, funktion, notiz, companyunits_name, companies_name,"
    " telefon, fax, skype, telefon_mobil, jobstatus_id, 7 as jobs_id, 2 as jobs_adressenprefmodes_id,"
    " 'Per Hand' as jobs_anschrift_manuell from vw_jobs_detail where id=" +
    number(f.job));
  // The stored job has mode 3 and "Frau Muster", so 2 and "Per Hand" can only come from the
  // prefixed columns. jobs_id holds 7, yet the job's id must still be taken from id.
  const auto fromList = cModel::FromRow<cJob>(*listRow);
  EXPECT_EQ(fromList->Id().getAsInteger(), f.job);
  EXPECT_EQ(fromList->AdressenPrefModes_ID(), 2);
  EXPECT_EQ(fromList->AnschriftManuell(), "Per Hand");
  // A column missing from the row reads as unset, although the stored job does have a start date
  // and an address.
  EXPECT_FALSE(fromList->Startdate());
  EXPECT_TRUE(fromList->getEmailAddressNonManuell()->IsNullEMailAddress());

  // Status 8 is a job no longer held; NULL is active and stays NULL when saved.
  TestDatabase::instance().exec("update jobs set jobstatus_id=8 where id=" + number(f.job));
  EXPECT_FALSE(job(f.job)->IsActive());
  TestDatabase::instance().exec("update jobs set jobstatus_id=NULL where id=" + number(f.job));
  const auto withoutStatus = job(f.job);
  EXPECT_TRUE(withoutStatus->IsActive());
  // An unchanged save must not turn the active reading of NULL into a stored status.
  ASSERT_TRUE(withoutStatus->Save());
  EXPECT_EQ(rowOf(f.job, "coalesce(jobstatus_id::text,'<NULL>')"), "<NULL>");
}

// NewJob copies phone, fax and house address from the unit. The unit's e-mail address is only
// shown by the job and not stored with it, as the NULL in the saved row proves.
TEST_F(CompanyTest, ANewJobTakesOverItsUnitsData)
{
  const Fixture f = makeFixture();
  // Written before the unit is loaded, so that the unit object carries the fax and the address
  // that the job takes over.
  TestDatabase::instance().exec(
    "update companyunits set fax='089 209', emailadresse='vertrieb@muster.example' where id=" + number(f.sales));
  const auto unit = cCompanyUnit::NewInstance(cID(f.sales, false));
  // Anna has a full-time job already, Ben none.
  const auto second = cJob::NewJob(person(f.anna), unit);
  const auto first = cJob::NewJob(person(insertPerson("Ben", "Neu")), unit);
  // The status depends on the person's other jobs: beside a full-time job the new one is part
  // time, otherwise it is full time, stored as the 6 in the row below.
  EXPECT_EQ(second->JobStatusId()->getAsInteger(), cJob::kPartTime);
  EXPECT_EQ(first->JobStatusId()->getAsInteger(), cJob::kFullTime);
  EXPECT_EQ(first->PersonFullName(), "Neu, Ben");
  EXPECT_EQ(first->Bezeichnung(false), "Neu, Ben (Vertrieb-Muster AG)");
  // Passing true appends the label, which marks the address as the company's.
  EXPECT_EQ(first->EMailAddress()->stringValue(true), "vertrieb@muster.example (Firma)");
  // Equal pointers: the job refers to the unit's address object instead of holding a copy.
  EXPECT_EQ(first->HouseAddress(), unit->HouseAddress());
  EXPECT_EQ(first->AdressenPrefModes_ID(), 1);

  first->RuvidivoID = 42;
  ASSERT_TRUE(first->Save());
  // One string holds all the columns in this order. Those expected to be NULL are coalesced, since
  // a single NULL would make the whole string NULL.
  EXPECT_EQ(rowOf(first->Id().getAsInteger(),
                  "companyunits_id||','||telefon||','||fax||','||jobstatus_id||','||hausadressen_id||','||"
                  "adressenprefmodes_id||','||ruvidivo_id||','||coalesce(emailadresse,'<NULL>')||','||"
                  "coalesce(emailadresse_manuell,'<NULL>')||','||coalesce(startdate::text,'<NULL>')"),
            number(f.sales) + ",089 200,089 209,6,1,1,42,<NULL>,<NULL>,<NULL>");

  // The external id is the caller's: saving a loaded job leaves it as stored.
  const auto loaded = job(first->Id().getAsInteger());
  loaded->setFunktion("Assistenz");
  loaded->setEnddate(QDate(2025, 12, 31));
  ASSERT_TRUE(loaded->Save());
  EXPECT_EQ(rowOf(first->Id().getAsInteger(), "funktion||','||ruvidivo_id||','||enddate"), "Assistenz,42,2025-12-31");

  // A unit without a valid address gives the label with an empty address.
  TestDatabase::instance().exec("update companyunits set emailadresse=NULL where id=" + number(f.sales));
  const auto bare = cJob::NewJob(person(f.anna), cCompanyUnit::NewInstance(cID(f.sales, false)));
  // An empty address with a label is not the null address. The blank before the label stays, which
  // explains the leading blank in the text below.
  EXPECT_FALSE(bare->HeldEMailAddress()->IsNullEMailAddress());
  EXPECT_EQ(bare->HeldEMailAddress()->stringValue(true), " (Firma)");
}

// A designation reads "person (unit-company)". The unit and its hyphen are dropped when the unit
// is empty or is "Zentrale", whatever its case, outer blanks or parentheses. A missing company
// leaves the hyphen: "(Vertrieb-)".
TEST_F(CompanyTest, JobDesignations)
{
  struct Case
  {
    const char* name;
    QString person;
    QString unit;
    QString company;
    // When true, line breaks are removed with nothing put in their place, so "Muster,\nAnna"
    // becomes "Muster,Anna".
    bool singleLine;
    QString expected;
  };
  const Case cases[] = {
    {"a department", "Muster, Anna", "Vertrieb", "Beispiel AG", false, "Muster, Anna (Vertrieb-Beispiel AG)"},
    {"the head office", "Muster, Anna", "Zentrale", "Beispiel AG", false, "Muster, Anna (Beispiel AG)"},
    {"the head office in small letters", "Muster, Anna", "zentrale", "Beispiel AG", false,
     "Muster, Anna (Beispiel AG)"},
    {"in parentheses with blanks", "Muster, Anna", " (Zentrale) ", "Beispiel AG", false, "Muster, Anna (Beispiel AG)"},
    {"no unit", "Muster, Anna", "", "Beispiel AG", false, "Muster, Anna (Beispiel AG)"},
    {"no company", "Muster, Anna", "Vertrieb", "", false, "Muster, Anna (Vertrieb-)"},
    {"no person", "", "Vertrieb", "Beispiel AG", false, " (Vertrieb-Beispiel AG)"},
    {"lines kept", "Muster,\nAnna", "Vertrieb", "Beispiel\r\nAG", false, "Muster,\nAnna (Vertrieb-Beispiel\r\nAG)"},
    {"lines removed", "Muster,\nAnna", "Vertrieb", "Beispiel\r\nAG", true, "Muster,Anna (Vertrieb-BeispielAG)"},
  };
  const auto designated = cModel::CreateNew<cJob>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One job serves all the cases, so each pass sets all three parts; a part left out would keep
    // the value of the case before.
    designated->setPersonFullName(c.person);
    designated->setCompanyUnitBezeichnung(c.unit);
    designated->setCompanyBezeichnung(c.company);
    EXPECT_EQ(designated->Bezeichnung(c.singleLine), c.expected);
  }
}

// A job answers with its own values first and turns to its unit or its person for what it lacks.
// Some answers depend on what has been loaded already, so the calls below cannot be reordered
// freely.
TEST_F(CompanyTest, AJobAnswersFromItselfItsUnitAndItsPerson)
{
  const Fixture f = makeFixture();
  struct PhoneCase
  {
    const char* name;
    QString manual;
    QString stored;
    QString mobile;
    QString expected;
  };
  // The first number that is not empty wins, in the order typed, stored, mobile: with "", "2" and
  // "3" the answer is "2".
  const PhoneCase phones[] = {{"typed", "1", "2", "3", "1"},
                              {"taken over", "", "2", "3", "2"},
                              {"mobile", "", "", "3", "3"},
                              {"none", "", "", "", ""}};
  const auto answering = job(f.job);
  for (const PhoneCase& c : phones) {
    SCOPED_TRACE(c.name);
    answering->setPhoneManuell(c.manual);
    answering->setStoredPhone(c.stored);
    answering->setPhoneMobile(c.mobile);
    EXPECT_EQ(answering->getPhoneBusiness(), c.expected);
  }

  // E-mail: typed before taken over before effective; none valid is the null address, never the
  // person's private one.
  answering->setEmailAddressManuell("kaputt@");
  answering->setEmailAddressNonManuell("anna@muster.example");
  // The typed text is not a valid address and is passed over instead of hiding the one taken over.
  // Once that is emptied too, nothing valid is left.
  EXPECT_EQ(answering->getEmailAddress()->stringValue(), "anna@muster.example");
  answering->setEmailAddressNonManuell("");
  EXPECT_TRUE(answering->getEmailAddress()->IsNullEMailAddress());
  EXPECT_TRUE(answering->getEmailAddressManuell()->IsNullEMailAddress());

  // Names and salutations: the person is loaded only when the job's row lacks them.
  const auto fresh = job(f.job);
  // getAnredeAdresse does not load the person itself. It stays empty even after the last name and
  // the letter salutation have been read, and answers "Frau" only after the call of Person().
  // Calling Person() any earlier would make the two checks for empty text fail.
  EXPECT_EQ(fresh->getAnredeAdresse(), "");
  EXPECT_EQ(fresh->getNachname(), "Muster");
  EXPECT_EQ(fresh->getAnredeBrief(), "Liebe Anna");
  EXPECT_EQ(fresh->getAnredeAdresse(), "");
  ASSERT_TRUE(fresh->Person());
  EXPECT_EQ(fresh->getAnredeAdresse(), "Frau");
  // Placeholders in the salutation are filled with the person's names when it is read.
  fresh->SetBriefanrede("Hallo <Vorname> <Nachname>");
  EXPECT_EQ(fresh->getAnredeBrief(), "Hallo Anna Muster");

  // The house address is the unit's, unless the base's own was asked for first.
  const QString house = plainValue(
    "insert into hausadressen (street, plz, city) values ('Ring 9', '80000', 'München') "
    "returning id");
  TestDatabase::instance().exec("update companyunits set hausadressen_id=" + house + " where id=" + number(f.sales));
  // Loaded after the unit was given its address, so the job finds the new one through the unit.
  const auto addressed = job(f.job);
  EXPECT_EQ(addressed->getHouseAddress()->City(), "München");
  EXPECT_EQ(addressed->getHouseAddressBusiness(), addressed->getHouseAddress());
  const auto askedFirst = job(f.job);
  // HouseAddress() gives the job's own address, here the null one, and from then on
  // getHouseAddress() keeps to it. Code that wants the unit's address has to call
  // getHouseAddress() first, as done above.
  EXPECT_TRUE(askedFirst->HouseAddress()->IsNullHouseAddress());
  EXPECT_TRUE(askedFirst->getHouseAddress()->IsNullHouseAddress());

  // A job whose person cannot be found answers empty names, never a marker text.
  const auto orphan = cModel::CreateNew<cJob>();
  // No person has been set on this job, so there is none to load the names and the private phone
  // from.
  EXPECT_EQ(orphan->getNachname(), "");
  EXPECT_EQ(orphan->getVorname(), "");
  EXPECT_EQ(orphan->getPhonePrivate(), "");
}

TEST_F(CompanyTest, JobQuestionsAndLists)
{
  const Fixture f = makeFixture();
  const auto anna = job(f.job);
  EXPECT_FALSE(anna->IsOnlyJobOfThisPerson());
  const qint64 second = insertJob(f.anna, f.company.headOffice);
  EXPECT_TRUE(anna->IsOnlyJobOfThisPerson());

  struct StatusCase
  {
    qint64 status;
    bool fullTime;
  };
  // The status is changed on the object only, without a save. Of these three ids, 6 alone counts
  // as full time.
  for (const StatusCase& c : {StatusCase{2, false}, StatusCase{6, true}, StatusCase{8, false}}) {
    SCOPED_TRACE(c.status);
    anna->setJobStatusId(cID(c.status, false));
    EXPECT_EQ(anna->IsFullTimeJob(), c.fullTime);
  }

  EXPECT_FALSE(anna->HasHistoryData());
  anna->setNotiz("vertreten");
  EXPECT_TRUE(anna->HasHistoryData());
  // The note is emptied before the end date is set, which shows that either of them alone is
  // enough.
  anna->setNotiz("");
  anna->setEnddate(QDate(2024, 1, 31));
  EXPECT_TRUE(anna->HasHistoryData());

  // The reply has to be queued before the question is asked. Alternate declines the deletion here,
  // so the method returns false.
  mUi->answerConfirm(ConfirmAnswer::Alternate);
  EXPECT_FALSE(anna->DeletionConfirmedByUser());
  EXPECT_EQ(mUi->confirmations().back().explanation,
            "Es sind 0 Verteilerzugehörigkeiten zugeteilt, die mitgelöscht werden.");

  const auto jobs = cCompany::NewInstance(cID(f.company.id, false))->Jobs();
  EXPECT_EQ(jobs->Count(), 2);
  EXPECT_TRUE(jobs->getJobForModelId(cModelID(cTable("jobs"), second)));
  // The index starts at 0: of two jobs, 1 is the last, and 2 gives a null pointer instead of an
  // error.
  EXPECT_TRUE(jobs->getJobForIndex(1));
  EXPECT_FALSE(jobs->getJobForIndex(2));
  // A company without jobs gives an empty selection that can be asked for its count, not a null
  // pointer.
  EXPECT_EQ(cJobSelection::NewInstanceForCompanyID(cID(insertCompany("Leer AG").id, false))->Count(), 0);
}

// AssignToMe turns these selections down before it asks anything: none, the job itself or its own
// person, more than one record, or a company. No reply is queued, and the last check shows that no
// question was put.
TEST_F(CompanyTest, AssigningToAJobAsksOnlyForOneOtherRecord)
{
  const Fixture f = makeFixture();
  const auto anna = job(f.job);
  const qint64 other = insertJob(insertPerson("Otto", "Other"), f.sales);
  struct Case
  {
    const char* name;
    cModelIDSelection ids;
  };
  // Each table holds a single id here, but the selection as a whole has two records and must be
  // refused.
  cModelIDSelection twoTables = idsOf("jobs", {other});
  twoTables.AddModelId(cModelID(cTable("personen"), f.anna));
  const Case cases[] = {
    {"nothing", cModelIDSelection()},
    {"the job itself", idsOf("jobs", {f.job})},
    {"its own person", idsOf("personen", {f.anna})},
    {"two jobs", idsOf("jobs", {other, f.job})},
    {"two tables", twoTables},
    {"a company", idsOf("companies", {f.company.id})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(anna->AssignToMe(c.ids));
  }
  EXPECT_TRUE(mUi->confirmations().empty());
}

// The reply decides the way: Cancel throws and leaves the other job in place, Action moves its
// contacts over and deletes it, and Alternate goes on to merge the two persons, which asks a
// second question.
TEST_F(CompanyTest, MergingJobs)
{
  const Fixture f = makeFixture();
  const qint64 other = insertJob(insertPerson("Otto", "Other"), f.sales);
  // Gives the merge something to carry over, hence "1 Kontakt" in the explanation beside two
  // zeros. After the merge the same contact must point to the remaining job.
  TestDatabase::instance().exec("insert into contacts (name, to_table, jobs_id) values ('Rückruf Otto', 'jobs', " +
                                number(other) + ")");
  const auto anna = job(f.job);

  mUi->answerConfirm(ConfirmAnswer::Cancel);
  EXPECT_THROW(anna->AssignToMe(idsOf("jobs", {other})), cUserCancelledException);
  EXPECT_EQ(rowOf(other, "count(*)"), "1");

  mUi->answerConfirm(ConfirmAnswer::Action);
  EXPECT_TRUE(anna->AssignToMe(idsOf("jobs", {other})));
  const auto question = mUi->confirmations().back();
  EXPECT_EQ(question.message,
            "Soll der Job Other, Otto (Vertrieb-Muster AG) mit dem Job Muster, Anna (Vertrieb-Muster "
            "AG) zusammengelegt werden?");
  EXPECT_EQ(question.explanation,
            "Die 1 Kontakt, 0 Verteilerzugehörigkeiten und 0 Ressorts werden übertragen und der "
            "Job Other, Otto (Vertrieb-Muster AG) gelöscht.");
  EXPECT_TRUE(question.showCancelButton);
  EXPECT_EQ(question.alternateCaption, "Personen zusammenlegen...");
  EXPECT_EQ(rowOf(other, "count(*)"), "0");
  EXPECT_EQ(plainValue("select jobs_id from contacts where name='Rückruf Otto'"), number(f.job));

  // The alternate button merges the persons instead and leaves both jobs.
  const qint64 olga = insertPerson("Olga", "Zwei");
  const qint64 third = insertJob(olga, f.sales);
  // Two replies for two questions, used in this order: the first leaves the job question for the
  // persons, the second confirms merging them.
  mUi->answerConfirm(ConfirmAnswer::Alternate);
  mUi->answerConfirm(ConfirmAnswer::Action);
  EXPECT_TRUE(anna->AssignToMe(idsOf("jobs", {third})));
  EXPECT_EQ(mUi->confirmations().back().message,
            "Soll die Person Olga Zwei mit der Person Anna Muster zusammengelegt werden?");
  // The merged person's job is handed to the remaining person, and only the row of the merged
  // person is deleted.
  EXPECT_EQ(rowOf(third, "personen_id"), number(f.anna));
  EXPECT_EQ(plainValue("select count(*) from personen where id=" + number(olga)), "0");
}

// The move writes the row and must also change the object in memory. An object still holding the
// old person could put that person back with its next save.
TEST_F(CompanyTest, AMovedJobStaysMovedAfterALaterSave)
{
  const Fixture f = makeFixture();
  const qint64 ben = insertPerson("Ben", "Berg");
  const auto moving = job(f.job);

  // Alternate counts as a cancel here and throws, whereas in a merge of jobs it leads to the
  // question about the persons.
  mUi->answerConfirm(ConfirmAnswer::Alternate);
  EXPECT_THROW(moving->MoveToPerson(person(ben)), cUserCancelledException);
  EXPECT_EQ(rowOf(f.job, "personen_id"), number(f.anna));

  mUi->answerConfirm(ConfirmAnswer::Action);
  EXPECT_TRUE(moving->MoveToPerson(person(ben)));
  // The question is put before the move and so names the old person; the designation below is read
  // after it and names the new one.
  EXPECT_EQ(asked().last(),
            "Soll der Job Muster, Anna (Vertrieb-Muster AG) auf die Person Ben Berg übertragen werden? | "
            "Die 0 Kontakte, 0 Verteilerzugehörigkeiten und 0 Ressorts werden mitübertragen.");
  EXPECT_EQ(rowOf(f.job, "personen_id"), number(ben));
  EXPECT_EQ(moving->Bezeichnung(false), "Berg, Ben (Vertrieb-Muster AG)");
  // The job must answer with the new person and not with one kept from before the move.
  EXPECT_EQ(moving->Person()->getVorname(), "Ben");

  // The window's later save of the same object keeps the move.
  moving->setFunktion("Vertretung");
  const auto unitOfWork = cUnitOfWork::New();
  // It is the moved object itself that is saved, not a freshly loaded one, so any value left over
  // from before the move would reach the row.
  unitOfWork->registerAsDirty(moving);
  ASSERT_TRUE(unitOfWork->commit(false));
  EXPECT_EQ(rowOf(f.job, "personen_id||','||funktion"), number(ben) + ",Vertretung");
}

// The same move started from the person's side. The result tells three outcomes apart: Refused
// when the person already holds the job, Declined when the user says no, and Assigned.
TEST_F(CompanyTest, AJobDroppedOnAPersonMovesToThatPerson)
{
  const Fixture f = makeFixture();
  const qint64 ben = insertPerson("Ben", "Berg");
  using Result = cPerson::AssignResult;

  EXPECT_EQ(person(f.anna)->AssignToMe(idsOf("jobs", {f.job})), Result::Refused);
  mUi->answerConfirm(ConfirmAnswer::Alternate);
  // The reply that makes MoveToPerson throw comes back as a result here, so no exception reaches
  // the caller, and the job stays where it was.
  EXPECT_EQ(person(ben)->AssignToMe(idsOf("jobs", {f.job})), Result::Declined);
  EXPECT_EQ(rowOf(f.job, "personen_id"), number(f.anna));

  mUi->answerConfirm(ConfirmAnswer::Action);
  const auto taker = person(ben);
  // Reads the list while it is still empty. The count of 1 after the assignment shows that the
  // person does not go on answering from this earlier list.
  EXPECT_EQ(taker->Jobs()->Count(), 0);
  EXPECT_EQ(taker->AssignToMe(idsOf("jobs", {f.job})), Result::Assigned);
  EXPECT_EQ(rowOf(f.job, "personen_id"), number(ben));
  EXPECT_EQ(taker->Jobs()->Count(), 1);
}
