/*
 * Logs freshly made program users in to the test database and checks what the current user object
 * then answers about identity, rights, mail password and administrator standing. A test makes a
 * user with its own database role, opens a session as that role, builds cCurUser from the role's
 * name and installs it as the current user. Session, installed user and installation settings are
 * shared by the whole process, so a later login replaces the earlier one and TearDown clears up.
 * Expected refusals are read from the messages that the scripted user interface has collected.
 */
#include "ProcessEventsUntil.h"
#include "SettingsTestSupport.h"
#include "UserTestSupport.h"

#include "app/AppNotificationReceivers.h"
#include "db/DatabaseSettings.h"
#include "db/cClientNotificationHandler.h"
#include "db/cRecordSet.h"
#include "foundation/InstallationSettings.h"
#include "model/addresses/cAnschrift.h"
#include "model/addresses/cEMailAddress.h"
#include "model/cGenericModel.h"
#include "model/cRecordNotFoundException.h"
#include "model/contactpartners/cContactPartner.h"
#include "settings/SmtpPasswordCipher.h"
#include "settings/cCurUser.h"
#include "settings/cLoginRefusedException.h"

namespace {

// Builds a set of rights from pointers to its members. Flags that are not listed keep what a
// default-constructed cPermissionValues holds, so
// rights({&cPermissionValues::mMayCreateCoreRecords}) differs from it in that one flag at most.
cPermissionValues rights(std::initializer_list<bool cPermissionValues::*> flags)
{
  cPermissionValues values;
  for (bool cPermissionValues::*flag : flags)
    values.*flag = true;
  return values;
}

class CurUserTest : public PrefsTest
{
protected:
  void SetUp() override
  {
    PrefsTest::SetUp();
    // Encrypting an SMTP password needs this secret. One test swaps and empties it; the reset in
    // TearDown keeps that from reaching the next test.
    InstallationSettings::setValue(InstallationSettings::Key::SmtpPasswordSecret, QStringLiteral("schlüssel-1"));
  }
  void TearDown() override
  {
    // The installed user goes first, while the base fixture it was logged in under still stands.
    IF_CurrentUser::install(nullptr);
    InstallationSettings::reset();
    PrefsTest::TearDown();
  }
  // Logs the user in as the login dialog does and installs it.
  std::shared_ptr<cCurUser> logInAs(const ProgramUser& user)
  {
    // The session must be open before the object is built, since cCurUser accepts the session's
    // own role and refuses others. The returned pointer and the installed user are the same
    // object, so changes to one are seen through the other.
    connectAs(user);
    auto current = std::make_shared<cCurUser>(user.role);
    IF_CurrentUser::install(current);
    return current;
  }
};

// The user is the row of the session's own role, found by its exact name, never another role's.
TEST_F(CurUserTest, TheUserIsTheRowOfTheSessionsRole)
{
  // Two roles that differ in the case of one letter get different rights, so a row picked by a
  // comparison that ignores case would show in the permissions.
  const ProgramUser lower = makeProgramUser("anna", rights({&cPermissionValues::mMayCreateCoreRecords}));
  const ProgramUser upper = makeProgramUser("Anna", cPermissionValues::All());
  const std::shared_ptr<cCurUser> anna = logInAs(lower);
  EXPECT_EQ(anna->Permissions(), rights({&cPermissionValues::mMayCreateCoreRecords}));
  // A user without a job is identified by its person.
  EXPECT_EQ(anna->ModelId().stringValue(), "personen:" + QString::number(lower.personId));
  EXPECT_EQ(anna->RVUserID().getAsInteger(), lower.rvUserId);
  EXPECT_EQ(anna->Name(), "anna Test");
  // The first name belongs to an existing user and is refused all the same, as it is not the
  // session's. The last has an underscore in place of the first letter: used as a LIKE pattern it
  // would match any character there, "anna" and "Anna" alike.
  for (const QString& other : {upper.role, upper.role.toUpper(), lower.role.toUpper(), QString(),
                               TestDatabase::instance().rolePrefix() + QStringLiteral("_nna")}) {
    SCOPED_TRACE(other.toStdString());
    // The braces matter: cCurUser(other) as a statement would declare a variable called other
    // instead of building a user from the name.
    EXPECT_THROW(cCurUser{other}, cRecordNotFoundException);
  }
}

TEST_F(CurUserTest, AJobUserIsItsJob)
{
  TestDatabase::instance().loadDemo();
  // The users row's id is not the job's, so that the two are told apart below.
  plainValue("select setval('rvusers_id_seq', nextval('jobs_id_seq') + 100)");
  // If the jobs sequence yields 40, the users' sequence is set to 140: the next users row numbered
  // from it gets 141, the next job 41.
  const ProgramUser job = makeProgramUser("jobber", cPermissionValues(), 5007);
  const std::shared_ptr<cCurUser> user = logInAs(job);
  EXPECT_EQ(user->ModelId().stringValue(), "jobs:" + QString::number(job.jobId));
  EXPECT_EQ(user->ID().getAsInteger(), job.jobId);
  // Holds the job's id apart from the users row's id; were the two equal by chance, the check
  // before it could not tell which one ID() returns.
  EXPECT_NE(user->ID().getAsInteger(), job.rvUserId);
  ASSERT_TRUE(user->PersonID());
  EXPECT_EQ(user->PersonID()->getAsInteger(), job.personId);
  EXPECT_EQ(user->Name(), "jobber Test (Unternehmenskommunikation, Grünwald & Söhne Maschinenbau AG)");
  EXPECT_TRUE(user->IsActive());

  // As a contact partner the user answers for its job, as the job itself does.
  const std::shared_ptr<cContactPartner> record = user->getAsContactPartner();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->ModelId(true).stringValue(), "jobs:" + QString::number(job.jobId));
  // Compares pointers, not contents: the second call has to hand out the very same object.
  EXPECT_EQ(user->getAsContactPartner(), record) << "loaded once";
  // Through this reference the calls go by the contact partner interface. Its Name() is held
  // against Bezeichnung(false) below, not against the user's own Name() with department and
  // company.
  IF_ContactPartner& partner = *user;
  EXPECT_EQ(partner.ModelId(false).stringValue(), "jobs:" + QString::number(job.jobId));
  EXPECT_EQ(partner.getCompanyName(), record->getCompanyName());
  // Keeps the comparison before it from passing with two empty names.
  EXPECT_FALSE(partner.getCompanyName().isEmpty());
  EXPECT_EQ(partner.getVorname(), "jobber");
  EXPECT_EQ(partner.getNachname(), "Test");
  EXPECT_EQ(partner.getPhone(), record->getPhone());
  EXPECT_EQ(partner.getFaxNummer(), record->getFaxNummer());
  EXPECT_EQ(partner.getPhoneMobile(), record->PhoneMobile());
  EXPECT_EQ(partner.getAnredeBrief(), record->getAnredeBrief());
  EXPECT_EQ(partner.EMailAddress()->stringValue(), record->EMailAddress()->stringValue());
  EXPECT_EQ(partner.getAnschriftPreferred(), record->getAnschriftPreferred());
  EXPECT_EQ(partner.Name(), user->Bezeichnung(false));
  EXPECT_TRUE(partner.IsActive());
  // The salutation is not changed through the current user.
  const QString salutation = record->getAnredeBrief();
  partner.SetBriefanrede("Hallo <Vorname>");
  EXPECT_EQ(record->getAnredeBrief(), salutation);
}

TEST_F(CurUserTest, ASwitchedOffRowIsRefused)
{
  const ProgramUser user = makeProgramUser("gesperrt", cPermissionValues::All());
  // The session is opened while the row is still active; switching it off afterwards leaves
  // cCurUser as the one that has to refuse.
  connectAs(user);
  // The row alone is switched off here; the server also keeps the login out (see the sql tests).
  plainValue(QStringLiteral("update rvusers set active = false where id = %1").arg(user.rvUserId));
  // Caught by hand because the text is checked as well as the type. An exception of another type
  // is not caught here and fails the test.
  try {
    cCurUser refused(user.role);
    FAIL() << "a switched-off user was let in";
  } catch (const cLoginRefusedException& e) {
    EXPECT_EQ(e.message(),
              "Der Benutzer \"" + user.role + "\" ist gesperrt. Bitte wenden Sie sich an einen Administrator.");
  }
}

// Every rights question for a table of users and records. The records are made by the users
// themselves, so the server's stamp names their creators.
TEST_F(CurUserTest, RightsQuestionsForUsersAndRecords)
{
  // Changing is granted by the own-only flag alone, deleting by the general flag together with its
  // own-only one. The table below expects the same of both: the user's own records yes, those of
  // others no.
  const cPermissionValues ownOnly =
    rights({&cPermissionValues::mMayCreateCoreRecords, &cPermissionValues::mMayUpdateCoreRecordsOwnOnly,
            &cPermissionValues::mMayDeleteCoreRecords, &cPermissionValues::mMayDeleteCoreRecordsOwnOnly});
  const ProgramUser full = makeProgramUser("voll", cPermissionValues::All());
  const ProgramUser none = makeProgramUser("ohne", cPermissionValues());
  const ProgramUser own = makeProgramUser("eigen", ownOnly);
  // Another person of the very same display name: "eigen Test".
  const ProgramUser twin = makeProgramUser("zwilling", ownOnly, 0, "eigen");
  const ProgramUser lists = makeProgramUser(
    "listen", rights({&cPermissionValues::mMayCreateVerteiler, &cPermissionValues::mMayUpdateVerteiler}));
  // Inserts as the given user, so that the server stamps that user as creator, and returns the new
  // id from the first column. The session stays with that user afterwards; the loop below logs in
  // anew for every case.
  const auto create = [](const ProgramUser& user, const QString& sql) {
    connectAs(user);
    return DB::DB_Select(sql)->getAsInteger(1);
  };
  const qint64 ownPerson = create(own, "insert into personen (nachname) values ('eigene') returning id");
  const qint64 twinPerson = create(twin, "insert into personen (nachname) values ('Zwilling') returning id");
  const qint64 fullPerson = create(full, "insert into personen (nachname) values ('fremde') returning id");
  const qint64 ownCompany = create(own, "insert into companies (name) values ('Eigene GmbH') returning id");
  const qint64 list = create(full, "insert into verteiler (bezeichnung, parent_id) values ('Liste', 3) returning id");

  enum Check { Create, Update, Delete };
  // The table mixes users with and without rights, own and foreign records, and tables to which
  // the rights do not apply. "HausAdressen" and "Verteiler" are written with capitals on purpose
  // of comparison: the answer must not depend on the case of a table's name.
  const struct
  {
    const char* name;
    const ProgramUser* user;
    Check check;
    const char* table;
    qint64 id;  // 0: a new record
    bool allowed;
  } cases[] = {
    {"full creates", &full, Create, "personen", 0, true},
    {"full changes another's", &full, Update, "personen", ownPerson, true},
    {"full deletes another's", &full, Delete, "personen", ownPerson, true},
    {"none creates", &none, Create, "personen", 0, false},
    {"none changes", &none, Update, "personen", fullPerson, false},
    {"none deletes", &none, Delete, "companies", ownCompany, false},
    {"none changes an unlisted table", &none, Update, "personen_ressorts", 1, true},
    {"none deletes a document", &none, Delete, "documents", 1, true},
    {"none changes a membership", &none, Update, "jobs_verteiler", 1, true},
    {"own only changes its own", &own, Update, "personen", ownPerson, true},
    {"own only changes a new one", &own, Update, "personen", 0, true},
    {"own only changes another's", &own, Update, "personen", fullPerson, false},
    {"own only changes the twin's", &own, Update, "personen", twinPerson, false},
    {"twin changes its own", &twin, Update, "personen", twinPerson, true},
    {"own only deletes its own", &own, Delete, "personen", ownPerson, true},
    {"own only deletes another's", &own, Delete, "personen", fullPerson, false},
    {"own only deletes what nobody made", &own, Delete, "HausAdressen", 1, false},
    {"own only creates", &own, Create, "hausadressen", 0, true},
    {"lists create a list", &lists, Create, "verteiler", 0, true},
    {"lists create a membership", &lists, Create, "personen_verteiler", 0, true},
    {"lists change a list", &lists, Update, "Verteiler", list, true},
    {"lists delete a list", &lists, Delete, "verteiler", list, false},
    {"lists delete a membership", &lists, Delete, "personen_verteiler", 1, false},
    {"lists create a person", &lists, Create, "personen", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::shared_ptr<cCurUser> user = logInAs(*c.user);
    // An id of 0 in the table becomes a record with id 1 that is marked as new; "full creates"
    // thus asks about FakeRecord("personen", 1, true), "full changes another's" about the stored
    // person's id and false.
    FakeRecord record(QString::fromLatin1(c.table), c.id ? c.id : 1, c.id == 0);
    // The false asks quietly: a refusal is only returned, not shown.
    const bool allowed = c.check == Create   ? user->MayCreateModel(record, false)
                         : c.check == Update ? user->MayUpdateModel(record, false)
                                             : user->MayDeleteModel(record, false);
    EXPECT_EQ(allowed, c.allowed);
  }
  // Holds for the whole loop, with its many refusals: none of them may have left a message.
  EXPECT_TRUE(mUI->messages().empty());

  // A record object answers its creator itself; the refusal is told when asked to.
  const std::shared_ptr<cCurUser> user = logInAs(own);
  // A real record loaded from the table, in contrast to the FakeRecord used so far.
  const std::shared_ptr<cGenericModel> company = cGenericModel::Load(cTable("companies"), cID(ownCompany, false));
  EXPECT_TRUE(user->MayUpdateModel(*company, true));
  FakeRecord foreign(QStringLiteral("personen"), fullPerson);
  EXPECT_FALSE(user->MayUpdateModel(foreign, true));
  EXPECT_FALSE(logInAs(none)->MayCreateModel(foreign, true));
  // Three questions were asked aloud, but the permitted one leaves no message, so two remain, in
  // the order of asking.
  ASSERT_EQ(mUI->messages().size(), 2u);
  // The last argument differs with the reason: true where the user may change its own records
  // only, false where the right is missing altogether.
  EXPECT_EQ(mUI->messages()[0].message, RightsCheck::RefusalMessage(RightsCheck::Action::Update, "personen", true));
  EXPECT_EQ(mUI->messages()[1].message, RightsCheck::RefusalMessage(RightsCheck::Action::Create, "personen", false));
}

// An administrator changes the rights of a logged-in user: the server announces it on the user's
// channel, and the running client takes the new rights at once.
TEST_F(CurUserTest, ChangedRightsReachTheRunningClient)
{
  const ProgramUser user = makeProgramUser("wechsel", cPermissionValues());
  const ProgramUser other = makeProgramUser("anderer", cPermissionValues());
  // Set before the login, so that the receivers are in place by the time the server announces
  // anything.
  cClientNotificationHandler::SetReceivers(std::make_shared<AppNotificationReceivers>());
  const std::shared_ptr<cCurUser> current = logInAs(user);
  FakeRecord person(QStringLiteral("personen"), 1);
  // Shows the state before the change; otherwise the wait below could succeed without any
  // announcement.
  EXPECT_FALSE(current->MayUpdateModel(person, false));

  // The function is given the person's id, not that of the users row.
  plainValue(QStringLiteral("select f_rvusers_set_rights(%1, null, %2, 'smtp-neu', null)")
               .arg(user.personId)
               .arg(rightsArguments(cPermissionValues::All())));
  // The announcement arrives through the event loop some time after the statement, so the
  // condition is asked repeatedly while events run. It is the same object as before: no new login
  // takes place.
  EXPECT_TRUE(ProcessEventsUntil([&] { return current->MayUpdateModel(person, false); }));
  EXPECT_EQ(current->SMTPUsername(), "smtp-neu");

  // Taking a right away holds at once too; another user's change leaves this one's rights alone.
  plainValue(QStringLiteral("select f_rvusers_set_rights(%1, null, %2, null, null)")
               .arg(user.personId)
               .arg(rightsArguments(rights({&cPermissionValues::mMayCreateCoreRecords}))));
  // The other user gets every right, just after this one was cut down to creating. Were that
  // announcement applied to the wrong user, the comparison of the permissions below would show it.
  plainValue(QStringLiteral("select f_rvusers_set_rights(%1, null, %2, null, null)")
               .arg(other.personId)
               .arg(rightsArguments(cPermissionValues::All())));
  EXPECT_TRUE(ProcessEventsUntil([&] { return !current->MayUpdateModel(person, false); }));
  EXPECT_EQ(current->Permissions(), rights({&cPermissionValues::mMayCreateCoreRecords}));
  // The null passed for the name has cleared "smtp-neu".
  EXPECT_EQ(current->SMTPUsername(), "");
  // Reached even if a check above fails, since EXPECT does not leave the test.
  cClientNotificationHandler::SetReceivers(nullptr);
}

TEST_F(CurUserTest, TheSMTPPasswordIsStoredEncrypted)
{
  const ProgramUser user = makeProgramUser("smtp", cPermissionValues());
  // Quote, backslash, umlaut and tab are there to upset SQL quoting and text encoding on the way
  // to the row and back.
  const QString sealed = SmtpPasswordCipher::Encrypt(QStringLiteral("Pa'ss\\wört\t1"));
  EXPECT_TRUE(sealed.startsWith("enc1:"));
  EXPECT_FALSE(sealed.contains("wört"));
  // The same password sealed twice gives two different texts, so sealed values cannot be compared
  // to find out whether a password is the same.
  EXPECT_NE(SmtpPasswordCipher::Encrypt(QStringLiteral("Pa'ss\\wört\t1")), sealed);
  // Writes the column directly, past the client's own code. The quotes around the value come from
  // getAsSQLFriendlyString, which is why %1 stands bare in the statement.
  const auto store = [&](const QString& stored) {
    plainValue(QStringLiteral("update rvusers set smtpusername = 'konto', smtppassword = %1 where id = %2")
                 .arg(StringExtensions::getAsSQLFriendlyString(stored))
                 .arg(user.rvUserId));
  };
  store(sealed);
  // Every reading logs in again, so that the password comes from the row just written and not from
  // an earlier object.
  EXPECT_EQ(logInAs(user)->SMTPPassword(), "Pa'ss\\wört\t1");
  // A value stored in clear text before is read as it is.
  store(QStringLiteral("klartext"));
  EXPECT_EQ(logInAs(user)->SMTPPassword(), "klartext");
  // Another installation's key opens nothing, nor does a changed value.
  store(sealed);
  InstallationSettings::setValue(InstallationSettings::Key::SmtpPasswordSecret, QStringLiteral("anderer"));
  // A value that cannot be opened reads as an empty password; the login itself still succeeds.
  EXPECT_EQ(logInAs(user)->SMTPPassword(), "");
  // The right key is put back first, so that the failure below can come from the changed character
  // alone.
  InstallationSettings::setValue(InstallationSettings::Key::SmtpPasswordSecret, QStringLiteral("schlüssel-1"));
  QString changed = sealed;
  // "enc1:" takes up positions 0 to 4, so position 10 lies in the sealed part. The choice
  // guarantees a real change: an 'A' becomes 'B', anything else becomes 'A'.
  changed[10] = changed[10] == 'A' ? 'B' : 'A';
  EXPECT_FALSE(SmtpPasswordCipher::Decrypt(changed));
  InstallationSettings::setValue(InstallationSettings::Key::SmtpPasswordSecret, QString());
  // Without a secret, encrypting fails loudly instead of handing back a text that could be stored
  // unsealed.
  EXPECT_THROW(SmtpPasswordCipher::Encrypt(QStringLiteral("x")), RuntimeException);
  // Still without a secret: an empty password needs none and stays empty.
  EXPECT_EQ(SmtpPasswordCipher::Encrypt(QString()), "");
}

// The server decides who administers; the client holds no shared code.
TEST_F(CurUserTest, IsAdminAsksTheServer)
{
  // Holds every permission flag and is refused nonetheless, as the flags do not make an
  // administrator.
  const ProgramUser ordinary = makeProgramUser("normal", cPermissionValues::All());
  EXPECT_FALSE(logInAs(ordinary)->IsAdmin(nullptr));
  ASSERT_EQ(mUI->windowMessages().size(), 1u);
  EXPECT_EQ(mUI->windowMessages()[0].message, "Hierfür werden Adminrechte benötigt.");

  const ProgramUser chief = makeProgramUser("chefin", cPermissionValues());
  // The reverse case: no flags at all, only membership in the server's role. It is granted before
  // the login, and the role's name is quoted because PostgreSQL would otherwise fold it to lower
  // case.
  TestDatabase::instance().execAsSetupRole("grant relavo_admin to \"" + chief.role + "\"");
  const std::shared_ptr<cCurUser> administrator = logInAs(chief);
  EXPECT_TRUE(administrator->IsAdmin(nullptr));
  EXPECT_TRUE(administrator->IsAdministrator());
  // Still the one message from the refusal before; a granted question adds none.
  EXPECT_EQ(mUI->windowMessages().size(), 1u);

  // The installation's administrator account does not work for a user who is no administrator.
  DatabaseSettings::setAdminUserName(chief.role);
  DatabaseSettings::setAdminPassword(chief.password);
  // The settings now hold the name and password of a true administrator, yet the answer has to
  // follow the user who is logged in.
  const auto user = logInAs(ordinary);
  EXPECT_FALSE(user->IsAdministrator());
  EXPECT_FALSE(user->IsAdmin(nullptr));
  // Two refusals but one new message: IsAdministrator answers silently, IsAdmin tells the user.
  EXPECT_EQ(mUI->windowMessages().size(), 2u);
  // Emptied again so that the account does not stay in the settings after this test.
  DatabaseSettings::setAdminUserName(QString());
  DatabaseSettings::setAdminPassword(QString());
}

}  // namespace
