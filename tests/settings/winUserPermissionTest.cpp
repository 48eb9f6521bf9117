#include "ModalDialogDriver.h"
#include "SettingsTestSupport.h"
#include "UncutText.h"
#include "UserTestSupport.h"

#include "db/DatabaseException.h"
#include "db/cUnitOfWork.h"
#include "foundation/InstallationSettings.h"
#include "settings/SmtpPasswordCipher.h"
#include "settings/cCurUser.h"
#include "ui/controls/OKCancelControl.h"
#include "ui/windows/login/winUserPermission.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

namespace {

using ConfirmAnswer = UserInterfaceService::ConfirmAnswer;

class winUserPermissionTest : public PrefsTest
{
protected:
  void SetUp() override
  {
    PrefsTest::SetUp();
    InstallationSettings::setValue(InstallationSettings::Key::SmtpPasswordSecret, QStringLiteral("schlüssel-2"));
    TestDatabase::instance().loadDemo();
    // The dialog runs on an administrator's login, as the opener makes sure.
    DB::reset();
    TestDatabase::instance().pointDBModuleAtAdministrator();
  }
  void TearDown() override
  {
    IF_CurrentUser::install(nullptr);
    InstallationSettings::reset();
    PrefsTest::TearDown();
  }
  // A person who is no user yet, named with the test's prefix, since its login will be named so.
  static qint64 newPerson(const QString& firstName)
  {
    return plainValue(
             QStringLiteral("insert into personen (vorname, nachname) values (%1, 'Neu') returning id")
               .arg(StringExtensions::getAsSQLFriendlyString(TestDatabase::instance().rolePrefix() + firstName)))
      .toLongLong();
  }
  static QString row(const QString& where)
  {
    QStringList columns;
    for (const cPermissionValues::Column& column : cPermissionValues::Columns())
      columns << QStringLiteral("%1::int::text").arg(QLatin1String(column.name));
    return plainValue(QStringLiteral("select %1 || '|' || coalesce(smtpusername, '-') from rvusers where %2")
                        .arg(columns.join(" || "), where));
  }
  static bool roleExists(const QString& role)
  {
    return plainValue("select count(*) from pg_roles where rolname = " +
                      StringExtensions::getAsSQLFriendlyString(role)) == "1";
  }
};

TEST_F(winUserPermissionTest, ANonUserOpensWithEverythingOff)
{
  winUserPermission dialog(cModelID(QStringLiteral("jobs"), cID(5002, false)));
  EXPECT_EQ(dialog.windowTitle(), "Rechte für Änne Schröder (Ressort Wirtschaft, Rheinischer Bote)");
  EXPECT_FALSE(dialog.cb_IsRVUser->isChecked());
  EXPECT_TRUE(dialog.cb_IsRVUser->isEnabled());
  for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
    if (box == dialog.cb_IsRVUser)
      continue;
    SCOPED_TRACE(box->objectName().toStdString());
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(box->isEnabled());
  }
  EXPECT_FALSE(dialog.TF_MailserverUserName->isEnabled());
  EXPECT_FALSE(dialog.PB_AllPermissions->isEnabled());
  EXPECT_EQ(dialog.TF_MailserverPassword->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(dialog.getUnitOfWork());
}

// Each main box ties its own-only box to it; "Alle Rechte" sets the six main boxes and clears the
// four own-only boxes; the user box switches the whole state.
TEST_F(winUserPermissionTest, TheRulesBetweenTheBoxes)
{
  winUserPermission dialog(cModelID(QStringLiteral("personen"), cID(newPerson("regeln"), false)));
  dialog.cb_IsRVUser->setChecked(true);
  const struct
  {
    const char* name;
    QCheckBox* main;
    QCheckBox* ownOnly;
  } pairs[] = {
    {"core change", dialog.cb_MayUpdateCoreRecords, dialog.cb_MayUpdateCoreRecordsOwnOnly},
    {"core delete", dialog.cb_MayDeleteCoreRecords, dialog.cb_MayDeleteCoreRecordsOwnOnly},
    {"list change", dialog.cb_MayUpdateVerteiler, dialog.cb_MayUpdateVerteilerOwnOnly},
    {"list delete", dialog.cb_MayDeleteVerteiler, dialog.cb_MayDeleteVerteilerOwnOnly},
  };
  for (const auto& pair : pairs) {
    SCOPED_TRACE(pair.name);
    pair.main->setChecked(true);
    pair.ownOnly->setChecked(true);
    pair.main->setChecked(false);
    EXPECT_FALSE(pair.ownOnly->isChecked());
    EXPECT_FALSE(pair.ownOnly->isEnabled());
    pair.main->setChecked(true);
    EXPECT_TRUE(pair.ownOnly->isEnabled());
    EXPECT_FALSE(pair.ownOnly->isChecked());
  }
  dialog.cb_MayUpdateCoreRecordsOwnOnly->setChecked(true);
  dialog.cb_MayDeleteVerteiler->setChecked(false);
  dialog.TF_MailserverUserName->setText("konto");
  dialog.PB_AllPermissions->click();
  for (const auto& pair : pairs) {
    SCOPED_TRACE(pair.name);
    EXPECT_TRUE(pair.main->isChecked());
    EXPECT_FALSE(pair.ownOnly->isChecked());
    EXPECT_TRUE(pair.ownOnly->isEnabled());
  }
  EXPECT_TRUE(dialog.cb_MayCreateCoreRecords->isChecked());
  EXPECT_TRUE(dialog.cb_MayCreateVerteiler->isChecked());
  EXPECT_EQ(dialog.TF_MailserverUserName->text(), "konto");

  // Not a user: everything off but kept; a user again: as it was.
  dialog.cb_IsRVUser->setChecked(false);
  EXPECT_FALSE(dialog.cb_MayCreateCoreRecords->isEnabled());
  EXPECT_FALSE(dialog.TF_MailserverUserName->isEnabled());
  EXPECT_TRUE(dialog.cb_MayCreateCoreRecords->isChecked());
  dialog.cb_IsRVUser->setChecked(true);
  EXPECT_TRUE(dialog.cb_MayDeleteVerteilerOwnOnly->isEnabled());
}

// OK makes a job a user (its login, row, rights and encrypted SMTP account), tells the
// administrator the start password, and the dialog shows all of it next time.
TEST_F(winUserPermissionTest, OKMakesAJobAUserWithItsRights)
{
  const qint64 person = newPerson("Jobbe");
  const qint64 job =
    plainValue(
      QStringLiteral("insert into jobs (personen_id, companyunits_id) values (%1, 5005) returning id").arg(person))
      .toLongLong();
  const QString role = TestDatabase::instance().rolePrefix() + "Jobbe Neu";
  const cModelID record(QStringLiteral("jobs"), cID(job, false));
  {
    winUserPermission dialog(record);
    dialog.show();
    dialog.cb_IsRVUser->setChecked(true);
    dialog.cb_MayCreateCoreRecords->setChecked(true);
    dialog.cb_MayUpdateCoreRecords->setChecked(true);
    dialog.cb_MayUpdateCoreRecordsOwnOnly->setChecked(true);
    dialog.cb_MayCreateVerteiler->setChecked(true);
    dialog.TF_MailserverUserName->setText("o'Neill\\post");
    dialog.TF_MailserverPassword->setText("Ge'heim\\1");
    dialog.OKCancelControl1->RightButton()->click();
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_TRUE(dialog.getUnitOfWork());
    EXPECT_TRUE(dialog.getUnitOfWork()->IsEmpty());
  }
  ASSERT_EQ(mUI->windowMessages().size(), 1u);
  EXPECT_TRUE(mUI->windowMessages()[0].message.contains("Startpasswort"))
    << mUI->windowMessages()[0].message.toStdString();
  EXPECT_TRUE(roleExists(role));
  EXPECT_EQ(row(QStringLiteral("jobs_id = %1 and personen_id is null").arg(job)), "1110010000|o'Neill\\post");
  const QString stored = plainValue(QStringLiteral("select smtppassword from rvusers where jobs_id = %1").arg(job));
  EXPECT_TRUE(stored.startsWith("enc1:")) << stored.toStdString();

  winUserPermission again(record);
  EXPECT_TRUE(again.cb_IsRVUser->isChecked());
  EXPECT_TRUE(again.cb_MayUpdateCoreRecordsOwnOnly->isChecked());
  EXPECT_TRUE(again.cb_MayUpdateCoreRecordsOwnOnly->isEnabled());
  EXPECT_FALSE(again.cb_MayDeleteCoreRecords->isChecked());
  EXPECT_EQ(again.TF_MailserverUserName->text(), "o'Neill\\post");
  EXPECT_EQ(again.TF_MailserverPassword->text(), "Ge'heim\\1");
  // Left unchanged, the password is written back as it was stored; cleared, it goes.
  again.show();
  again.OKCancelControl1->RightButton()->click();
  EXPECT_EQ(plainValue(QStringLiteral("select smtppassword from rvusers where jobs_id = %1").arg(job)), stored);
}

// A stored own-only right without its main right opens ticked and enabled beside the cleared box.
TEST_F(winUserPermissionTest, StoredValuesOpenAsStored)
{
  cPermissionValues rights;
  rights.mMayUpdateCoreRecordsOwnOnly = true;
  rights.mMayDeleteVerteiler = true;
  const ProgramUser user = makeProgramUser("gespeichert", rights);
  plainValue(QStringLiteral("update rvusers set smtpusername = 'konto', smtppassword = 'alt-im-klartext' where id = %1")
               .arg(user.rvUserId));
  winUserPermission dialog(cModelID(QStringLiteral("personen"), cID(user.personId, false)));
  EXPECT_TRUE(dialog.cb_IsRVUser->isChecked());
  EXPECT_FALSE(dialog.cb_MayUpdateCoreRecords->isChecked());
  EXPECT_TRUE(dialog.cb_MayUpdateCoreRecordsOwnOnly->isChecked());
  EXPECT_TRUE(dialog.cb_MayUpdateCoreRecordsOwnOnly->isEnabled());
  EXPECT_TRUE(dialog.cb_MayDeleteVerteiler->isChecked());
  EXPECT_EQ(dialog.TF_MailserverPassword->text(), "alt-im-klartext");
  // A new password is stored encrypted.
  dialog.show();
  dialog.TF_MailserverPassword->setText("neu");
  dialog.OKCancelControl1->RightButton()->click();
  const QString stored =
    plainValue(QStringLiteral("select smtppassword from rvusers where id = %1").arg(user.rvUserId));
  EXPECT_EQ(SmtpPasswordCipher::Decrypt(stored).value_or(""), "neu");
}

// Removing a user asks nothing: OK with the box cleared removes its row and login. When the
// server's function answers no row, the dialog stays open without a message, and OK tries again.
TEST_F(winUserPermissionTest, RemovingAUserAsksNothing)
{
  const ProgramUser user = makeProgramUser("weg", cPermissionValues::All());
  winUserPermission dialog(cModelID(QStringLiteral("personen"), cID(user.personId, false)));
  dialog.show();
  dialog.cb_IsRVUser->setChecked(false);

  const TestDatabase& db = TestDatabase::instance();
  const QString original = plainValue("select pg_get_functiondef('f_rvusers_drop(integer)'::regprocedure)");
  db.execAsSetupRole(
    "CREATE OR REPLACE FUNCTION f_rvusers_drop(p_id integer) RETURNS TABLE (meldung text) "
    "LANGUAGE sql AS $$ SELECT NULL::text WHERE false $$");
  dialog.OKCancelControl1->RightButton()->click();
  db.execAsSetupRole(original);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(mUI->windowMessages().empty());
  EXPECT_TRUE(roleExists(user.role));

  dialog.OKCancelControl1->RightButton()->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_TRUE(mUI->confirmations().empty());
  EXPECT_FALSE(roleExists(user.role));
  EXPECT_EQ(plainValue(QStringLiteral("select count(*) from rvusers where id = %1").arg(user.rvUserId)), "0");
  ASSERT_EQ(mUI->windowMessages().size(), 1u);
  EXPECT_TRUE(mUI->windowMessages()[0].message.contains("kein Benutzer mehr"));
}

TEST_F(winUserPermissionTest, CancelAndRefusalsChangeNothing)
{
  const ProgramUser user = makeProgramUser("bleibt", cPermissionValues());
  const QString before = row(QStringLiteral("id = %1").arg(user.rvUserId));
  {
    winUserPermission dialog(cModelID(QStringLiteral("personen"), cID(user.personId, false)));
    dialog.show();
    dialog.PB_AllPermissions->click();
    dialog.OKCancelControl1->LeftButton()->click();
    EXPECT_FALSE(dialog.getUnitOfWork());
  }
  EXPECT_EQ(row(QStringLiteral("id = %1").arg(user.rvUserId)), before);

  // A person whose login name is taken cannot become a user: the sentence that nothing was
  // saved, the server's reason beneath it; the dialog stays open with the entries as they were.
  const qint64 twin = plainValue(QStringLiteral("insert into personen (vorname, nachname) values (%1, '') returning id")
                                   .arg(StringExtensions::getAsSQLFriendlyString(user.role)))
                        .toLongLong();
  winUserPermission dialog(cModelID(QStringLiteral("personen"), cID(twin, false)));
  dialog.show();
  dialog.cb_IsRVUser->setChecked(true);
  dialog.OKCancelControl1->RightButton()->click();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(dialog.cb_IsRVUser->isChecked());
  EXPECT_TRUE(mUI->windowMessages().empty());
  ASSERT_EQ(mUI->messages().size(), 1u);
  EXPECT_EQ(mUI->messages()[0].message, "Die Änderungen konnten nicht gesichert werden.");
  EXPECT_EQ(mUI->messages()[0].buttonCaption, "Ok");
  EXPECT_EQ(mUI->messages()[0].explanation, "Es gibt schon einen Benutzer »" + user.role + "«.");
  EXPECT_EQ(plainValue(QStringLiteral("select count(*) from rvusers where personen_id = %1").arg(twin)), "0");
}

// The opener refuses what is no person or job, and whoever the server does not take for an
// administrator; the dialog then never opens.
TEST_F(winUserPermissionTest, TheOpenerRefuses)
{
  EXPECT_FALSE(winUserPermission::HandleUserPermissionHandleRequest(std::nullopt, nullptr));
  EXPECT_FALSE(winUserPermission::HandleUserPermissionHandleRequest(
    cModelID(QStringLiteral("companies"), cID(5001, false)), nullptr));
  ASSERT_EQ(mUI->messages().size(), 1u);
  EXPECT_EQ(mUI->messages()[0].message, "Bitte einen Datensatz auswählen.");
  // The other kind is told in the message window over the window asked from, until OK.
  ASSERT_EQ(mUI->windowMessages().size(), 1u);
  EXPECT_EQ(mUI->windowMessages()[0].message, "Nur Jobs oder Personen können als Benutzer geführt werden.");
  EXPECT_EQ(mUI->windowMessages()[0].seconds, 0);

  const ProgramUser ordinary = makeProgramUser("kein_admin", cPermissionValues::All());
  connectAs(ordinary);
  IF_CurrentUser::install(std::make_shared<cCurUser>(ordinary.role));
  EXPECT_FALSE(
    winUserPermission::HandleUserPermissionHandleRequest(cModelID(QStringLiteral("jobs"), cID(5002, false)), nullptr));
  ASSERT_EQ(mUI->windowMessages().size(), 2u);
  EXPECT_EQ(mUI->windowMessages()[1].message, "Hierfür werden Adminrechte benötigt.");
  // Going around the opener does not help: no administrator connection, no users row.
  EXPECT_THROW(winUserPermission(cModelID(QStringLiteral("jobs"), cID(5002, false))), DatabasePrivilegeException);
}

// The window the rights were asked from closes while the dialog runs (a quit from another
// window): the dialog goes with it, as cancelled, and nothing is written.
TEST_F(winUserPermissionTest, AWindowClosedMeanwhileTakesTheDialog)
{
  const ProgramUser chief = makeProgramUser("chef", cPermissionValues());
  TestDatabase::instance().execAsSetupRole("grant relavo_admin to \"" + chief.role + "\"");
  connectAs(chief);
  IF_CurrentUser::install(std::make_shared<cCurUser>(chief.role));
  QPointer<QWidget> window = new QWidget;
  window->setAttribute(Qt::WA_DeleteOnClose);
  auto* field = new QLineEdit(window);
  window->show();
  ModalDialogDriver::answerNext([&window](QWidget* dialog) {
    auto* rights = qobject_cast<winUserPermission*>(dialog);
    ASSERT_NE(rights, nullptr);
    EXPECT_EQ(rights->parentWidget(), window.data());
    rights->cb_IsRVUser->setChecked(true);
    window->close();
  });
  EXPECT_FALSE(
    winUserPermission::HandleUserPermissionHandleRequest(cModelID(QStringLiteral("jobs"), cID(5002, false)), field));
  EXPECT_FALSE(window);
  EXPECT_EQ(plainValue("select count(*) from rvusers where jobs_id = 5002"), "0");
}

// Whole at both font sizes, and the rights stand right below the mail server's group: no band of
// empty room between them as the window opens.
TEST_F(winUserPermissionTest, TextsAreWholeAtBothFontSizes)
{
  for (const int percent : UncutText::kFontPercents) {
    SCOPED_TRACE(percent);
    const UncutText::ScopedFontSize size(percent);
    winUserPermission dialog(cModelID(QStringLiteral("jobs"), cID(5002, false)));
    dialog.cb_IsRVUser->setChecked(true);
    dialog.show();
    UncutText::expectUncut(&dialog, QStringLiteral("winUserPermission"));
    const QWidget* mail = dialog.findChild<QWidget*>(QStringLiteral("GroupBox2"));
    const QWidget* rights = dialog.findChild<QWidget*>(QStringLiteral("GB_RTecordPermission"));
    ASSERT_TRUE(mail && rights);
    EXPECT_LE(rights->geometry().top() - mail->geometry().bottom(),
              2 * dialog.style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing))
      << "mail group ends at " << mail->geometry().bottom() << ", the rights begin at " << rights->geometry().top();
  }
}

}  // namespace
