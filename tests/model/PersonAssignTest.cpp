// Dropping records onto a person, merging two persons, and the anonymisation as the program's
// person record meets it on the server.
#include "ModelTestSupport.h"
#include "SqlAttempt.h"

#include "db/DB.h"
#include "db/cModelIDSelection.h"
#include "model/addresses/cEMailAddress.h"
#include "model/jobs/cJobSelection.h"
#include "model/persons/cPerson.h"

using namespace ModelTestSupport;
using Answer = UserInterfaceService::ConfirmAnswer;
using Result = cPerson::AssignResult;

namespace {

// The table name and the number together form the cModelID that selections write as text, here
// "personen:700971".
std::shared_ptr<cPerson> loadPerson(qint64 id) { return cModel::Load<cPerson>(cModelID(cTable("personen"), id)); }

// Takes ids as "table:number" text, such as "jobs:700971", and adds them in the order given; an
// empty list gives an empty selection.
cModelIDSelection selectionOf(const QStringList& ids)
{
  cModelIDSelection selection;
  for (const QString& id : ids)
    selection.AddModelId(cModelID(id));
  return selection;
}

// Whether the record was saved; a save the server refuses counts as not saved.
bool saves(cPerson& person)
{
  // A refusal can arrive as a false return or as an exception derived from std::exception, and
  // both end as false. An exception of another type would still escape into the test.
  try {
    return person.Save();
  } catch (const std::exception&) {
    return false;
  }
}

// Person 700971 keeps, 700972 is dropped onto it: two jobs, a contact, a list and a department.
class PersonAssign : public ModelTest
{
protected:
  void SetUp() override
  {
    ModelTest::SetUp();
    // The job records install the real mover; these tests decide for themselves.
    mInstalledMover = cPerson::setJobMover({});
    // The ids are fixed, so leftovers have to go before the inserts. Jobs, the contact and the
    // link rows are not deleted by name; they must disappear along with the person or company they
    // belong to, or the inserts would meet duplicates.
    exec(
      "delete from personen where id in (700971, 700972); delete from companies where id = 700971;"
      "delete from verteiler where id = 700971; delete from ressorts where id = 700971;"
      "insert into personen (id, vorname, nachname) values (700971, 'Hans', 'Müller'), (700972, 'Hans', 'Mueller');"
      "insert into companies (id, name) values (700971, 'Zieh AG');"
      "insert into companyunits (id, name, companies_id, parent_id) values (700971, 'Zentrale', 700971, 1);"
      "insert into jobs (id, personen_id, companyunits_id) values (700971, 700972, 700971), (700972, 700972, 700971);"
      "insert into contacts (id, to_table, personen_id, name) values (700971, 'personen', 700972, 'Anruf');"
      "insert into verteiler (id, bezeichnung, parent_id) values (700971, 'Presse', 3);"
      "insert into personen_verteiler (personen_id, verteiler_id) values (700972, 700971);"
      "insert into ressorts (id, name, parent_id) values (700971, 'Politik', 1);"
      "insert into personen_ressorts (personen_id, ressorts_id) values (700972, 700971);");
  }
  void TearDown() override
  {
    // The mover is shared by all persons and outlives a test. Without this step a later test would
    // find the empty mover, or a lambda whose captured locals are gone.
    cPerson::setJobMover(std::move(mInstalledMover));
    ModelTest::TearDown();
  }

  // The mover that setJobMover handed back when SetUp replaced it with an empty one; held only
  // until TearDown.
  cPerson::JobMover mInstalledMover;

  // Condenses ownership into one string: the owners of both jobs, of the contact, of the list
  // entry and of the department link, then the persons that still exist. After SetUp that is
  // "700972,700972 700972 700972 700972 700971,700972". concat_ws skips NULL, so a relation
  // without rows drops out and the string gets shorter.
  static QString owners()
  {
    return plainValue(
      "select concat_ws(' ', (select string_agg(personen_id::text, ',' order by id) from jobs "
      "where id in (700971, 700972)), (select personen_id from contacts where id = 700971), "
      "(select string_agg(personen_id::text, ',') from personen_verteiler where verteiler_id = 700971), "
      "(select string_agg(personen_id::text, ',') from personen_ressorts where ressorts_id = 700971), "
      "(select string_agg(id::text, ',' order by id) from personen where id in (700971, 700972)))");
  }
};

}  // namespace

TEST_F(PersonAssign, MergesAfterTheQuestionAndReadsItsRelationsAgain)
{
  const auto me = loadPerson(700971);
  // Counting the jobs before the merge makes the person read that relation while it is empty. The
  // count of 2 at the end therefore shows that the merge discarded what had been read.
  EXPECT_EQ(me->Jobs()->Count(), 0);
  // The answer has to be in place beforehand, because the question is asked inside AssignToMe.
  mUi->answerConfirm(Answer::Action);
  EXPECT_EQ(me->AssignToMe(selectionOf({"personen:700972"})), Result::Assigned);
  // An assertion that stops the test, since front() on an empty list is undefined.
  ASSERT_EQ(mUi->confirmations().size(), 1u);
  const auto asked = mUi->confirmations().front();
  EXPECT_EQ(asked.message, "Soll die Person Hans Mueller mit der Person Hans Müller zusammengelegt werden?");
  // The numbers come from the rows in SetUp, and a count of one takes the singular, as in "1
  // Kontakt" beside "2 Jobs".
  EXPECT_EQ(asked.explanation,
            "Die 2 Jobs, 1 Kontakt, 1 Verteilerzugehörigkeit und 1 Ressort werden "
            "übertragen und die Person Hans Mueller gelöscht.");
  EXPECT_EQ(asked.actionCaption, "Zusammenlegen");
  EXPECT_EQ(asked.alternateCaption, "Abbrechen");
  EXPECT_FALSE(asked.showCancelButton);
  // The last group is down to 700971 alone: the other person is deleted, and all its rows have the
  // kept owner.
  EXPECT_EQ(owners(), "700971,700971 700971 700971 700971 700971");
  EXPECT_EQ(me->Jobs()->Count(), 2);
}

TEST_F(PersonAssign, DeclinedOrRefusedChangesNothing)
{
  const QString before = owners();
  const auto me = loadPerson(700971);
  mUi->answerConfirm(Answer::Alternate);
  // The kept person is selected too, yet the question for the other one is still asked. Selected
  // alone, in the cases below, the same id is refused.
  EXPECT_EQ(me->AssignToMe(selectionOf({"personen:700972", "personen:700971"})), Result::Declined);
  EXPECT_EQ(mUi->confirmations().size(), 1u);

  struct Case
  {
    const char* name;
    QStringList ids;
    // Cases that leave this out keep the right to delete; only the last one takes it away.
    bool mayDelete = true;
  };
  const Case cases[] = {
    {"nothing selected", {}},
    {"the person itself", {"personen:700971"}},
    {"a person and a job", {"personen:700972", "jobs:700971"}},
    {"a company unit", {"companyunits:700971"}},
    {"a job, with nobody to move it", {"jobs:700971"}},
    {"no right to delete the other", {"personen:700972"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set anew for each case, so no case depends on the one before it.
    mUser->mayDelete = c.mayDelete;
    EXPECT_EQ(me->AssignToMe(selectionOf(c.ids)), Result::Refused);
  }
  // Nothing was asked again; the missing right was explained.
  EXPECT_EQ(mUi->confirmations().size(), 1u);
  // Six refusals leave one message, so the other five happen without a word to the user.
  EXPECT_EQ(mUi->messages().size(), 1u);
  EXPECT_EQ(owners(), before);
}

TEST_F(PersonAssign, AJobGoesToTheInstalledMover)
{
  const auto me = loadPerson(700971);
  QString moved;
  // The lambda overwrites the text at each call and keeps a reference to a local of this test, so
  // it must not be called after the test body ends.
  cPerson::setJobMover([&moved](const cModelID& job, cPerson& person) {
    moved = job.stringValue() + " -> " + person.Bezeichnung(false);
    return Result::Assigned;
  });
  EXPECT_EQ(me->AssignToMe(selectionOf({"jobs:700972", "jobs:700971"})), Result::Assigned);
  // Of the two selected jobs, the one listed first is what remains recorded.
  EXPECT_EQ(moved, "jobs:700972 -> Hans Müller");
}

TEST_F(PersonAssign, AnonymisationIsTheCurrentUsersUnlessNamedOtherwise)
{
  const auto person = loadPerson(700971);
  const std::pair<const char*, bool> cases[] = {{"", false}, {"anna beispiel", false}, {"Conrad Colleague", true}};
  for (const auto& [marker, anonymised] : cases) {
    SCOPED_TRACE(marker);
    // The marker is changed on the loaded object without saving, so the answer has to follow the
    // field's present value. An empty marker means nobody is shut out.
    person->mAnonymizedForEverybodyExcept = QString::fromUtf8(marker);
    EXPECT_EQ(person->isAnonymizedForCurrentUser(), anonymised);
  }
}

// Another login anonymises the person: this login's copy from before cannot undo it, and a copy
// loaded afterwards holds the mask, which saving does not store.
TEST_F(PersonAssign, AnOldCopyCannotUndoTheAnonymisation)
{
  // The call returns the role used to connect, while the marker further down holds the display
  // name.
  const QString colleague = TestDatabase::instance().createLoginRole("Conrad Colleague", "conrad-pw", {"relavo_users"});
  TestDatabase::instance().grantEveryRight(colleague);
  const auto oldCopy = loadPerson(700971);
  oldCopy->setPhone("030 1");
  ASSERT_TRUE(oldCopy->Save());

  // The program has one connection at a time, so changing logins means dropping it and pointing
  // the module at the other role. The old copy stays in memory meanwhile.
  DB::reset();
  TestDatabase::instance().pointDBModule(colleague, "conrad-pw");
  const auto theirs = loadPerson(700971);
  theirs->mAnonymizedForEverybodyExcept = QStringLiteral("Conrad Colleague");
  ASSERT_TRUE(theirs->Save());
  DB::reset();
  connectAsLogin();

  oldCopy->setPhone("030 2");
  // The old copy still carries an empty marker and a new phone number; neither may reach the row.
  const bool saved = saves(*oldCopy);
  EXPECT_FALSE(saved);
  EXPECT_EQ(plainValue("select concat_ws('|', telefon, anonymizeforeverybodyexcept) from personen where id = 700971"),
            "030 1|Conrad Colleague");

  const auto masked = loadPerson(700971);
  EXPECT_TRUE(masked->isAnonymizedForCurrentUser());
  EXPECT_EQ(masked->Vorname(), "••••••••");
  EXPECT_EQ(masked->Phone(), "••••••••");
  EXPECT_TRUE(masked->getEmailAddressPrivate()->IsNullEMailAddress());
  // The masked copy saves what it may change and keeps the rest, the salutation masked as well.
  EXPECT_EQ(masked->getAnredeAdresse(), "••••••••");
  // NULL is read as "-", because concat_ws would otherwise leave the column out of the comparison
  // below.
  const QString salutation = plainValue("select coalesce(anrede_adresse, '-') from personen where id = 700971");
  // If the mask were already stored, the final comparison would match it and prove nothing.
  ASSERT_NE(salutation, "••••••••");
  masked->ChangeProperty("Sprache", "Englisch");
  ASSERT_TRUE(masked->Save());
  EXPECT_EQ(plainValue("select concat_ws('|', vorname, telefon, coalesce(anrede_adresse, '-'), sprache) from personen "
                       "where id = 700971"),
            "Hans|030 1|" + salutation + "|Englisch");
}

// The server takes the right away before this client has heard of it: the change is refused
// there and the save says so instead of reporting a change that was not written.
TEST_F(PersonAssign, AChangeTheServerRefusesIsNotSaved)
{
  // Loaded while the right still exists, so the client has no reason to refuse the change by
  // itself.
  const auto person = loadPerson(700971);
  const QString role = sqlLiteral(login().role);
  exec("update rvusers set mayupdatecorerecords = false where name = " + role);
  person->setPhone("030 9");
  // The result is kept and checked only after the right has been given back; saves() catches the
  // refusal, so the restoring update is reached.
  const bool saved = saves(*person);
  exec("update rvusers set mayupdatecorerecords = true where name = " + role);
  EXPECT_FALSE(saved);
  // SetUp gives the person no phone number, so an unchanged row reads as empty.
  EXPECT_EQ(plainValue("select coalesce(telefon, '') from personen where id = 700971"), "");
}
