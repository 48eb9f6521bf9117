#include "FileReadBack.h"
#include "SettingsTestSupport.h"
#include "UncutText.h"

#include "ModalDialogDriver.h"
#include "ProcessEventsUntil.h"
#include "SqlAttempt.h"
#include "db/DatabaseException.h"
#include "db/SQLIdentifiers.h"
#include "db/cUnitOfWork.h"
#include "mail/gui/CKeditor.h"
#include "mail/gui/winPicSelect.h"
#include "settings/RolePassword.h"
#include "settings/SmtpPasswordCipher.h"
#include "settings/gui/IF_HTMLEditor.h"
#include "settings/gui/winPrefs.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/cModelEditField.h"
#include "ui/controls/cModelcheckbox.h"
#include "ui/lists/CC_Listbox.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/login/MailServerPane.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// An editor control that the test drives through the page's request channel.
class FakeEditor : public QWidget, public IF_HTMLEditor
{
public:
  using QWidget::QWidget;
  QWidget* Widget() override { return this; }
  void init(const QString& html, bool fullPage) override
  {
    mHTML = html;
    mFullPage = fullPage;
  }
  QString getHTML(bool) override { return mHTML; }
  void handleAddLinkedPictureRequest() override { ++mPictureRequests; }
  void handleCreateLinkRequest() override { ++mLinkRequests; }
  void setInitFinished(bool finished) override { mInitFinished = finished; }
  bool InitFinished() const override { return mInitFinished; }
  void setTitleChangedHandler(std::function<void(const QString&)> handler) override { mTitle = std::move(handler); }
  void pageSetsTitle(const QString& title) { mTitle(title); }

  QString mHTML;
  bool mFullPage = true;
  bool mInitFinished = false;
  int mPictureRequests = 0;
  int mLinkRequests = 0;
  std::function<void(const QString&)> mTitle;
};

class winPrefsTest : public PrefsTest
{
protected:
  void SetUp() override
  {
    PrefsTest::SetUp();
    winPrefs::setMailServerPageFactory([](QWidget* parent) { return new MailServerPane(parent); });
    plainValue("delete from smtpmailservers");
    plainValue("delete from signatures");
    plainValue("update rv_customers set unsubscribeurl = 'https://example.org/abmelden' where id = 1");
  }
  void TearDown() override
  {
    winPrefs::setSignatureEditorFactory({});
    winPrefs::setMailServerPageFactory({});
    winPrefs::setPreferencesMenuItem(nullptr);
    PrefsTest::TearDown();
  }
  bool prefsFileExists() const { return QFileInfo::exists(PrefsFilePath()); }
  QString stored(const QString& sql) { return plainValue(sql); }
  static MailServerPane& pane(winPrefs& w) { return static_cast<MailServerPane&>(*w.LB_Mailservers); }
  static QToolButton* button(winPrefs& w, QAction* item)
  {
    return qobject_cast<QToolButton*>(w.TB_Prefs1->widgetForAction(item));
  }
};

// The servers as stored, each password as the program reads it (the stored form is encrypted).
QString ServerRows()
{
  const PgResultPtr rows = plainQuery(
    "select coalesce(address, '-'), coalesce(username, '-'), password, port, usessl from smtpmailservers order by id");
  QStringList texts;
  for (int row = 0; row < PQntuples(rows.get()); ++row) {
    const auto column = [&](int c) { return QString::fromUtf8(PQgetvalue(rows.get(), row, c)); };
    const QString password =
      PQgetisnull(rows.get(), row, 2) ? QStringLiteral("-") : SmtpPasswordCipher::Decrypt(column(2)).value_or("?");
    texts << QStringList{column(0), column(1), password, column(3), column(4)}.join('|');
  }
  return texts.join(QStringLiteral(" ; "));
}

}  // namespace

TEST_F(winPrefsTest, PagesShowTheirTextsWholeAtBothFontSizes)
{
  logIn(makeUser("schrift").role);
  for (const int percent : UncutText::kFontPercents) {
    const UncutText::ScopedFontSize size(percent);
    winPrefs w;
    w.show();
    for (QAction* item : {w.TI_General, w.TI_MailServer, w.TI_User, w.TI_Signature, w.TI_Unsubscribe}) {
      QTest::mouseClick(button(w, item), Qt::LeftButton);
      UncutText::expectUncut(&w, QStringLiteral("winPrefs-") + item->objectName());
    }
    winPrefs refused;
    refused.ShowPasswordError(
      QStringLiteral("Das Passwort muss mindestens acht Zeichen lang sein und eine Ziffer "
                     "enthalten."));
    refused.show();
    UncutText::expectUncut(&refused, QStringLiteral("winPrefs-passwordError"));
  }
}

// The window, its toolbar and its pages; "Signatur" makes it 380 high, any other item 252 again,
// and the top edge stays where it is. The button of the page shown is the one pushed.
TEST_F(winPrefsTest, PagesAndHeights)
{
  logIn(makeUser("seiten").role);
  winPrefs w;
  w.move(100, 120);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_EQ(w.windowTitle(), "Einstellungen");
  QStringList captions;
  for (QAction* item : w.TB_Prefs1->actions())
    captions << item->text();
  EXPECT_EQ(captions, (QStringList{"Allgemein", "Mailserver", "Passwort", "Signatur", "Unsub-URL"}));
  EXPECT_EQ(w.PagePanel1->currentIndex(), 0);
  EXPECT_EQ(w.width(), winPrefs::kWidth);
  EXPECT_EQ(w.ContentHeight(), 252);
  EXPECT_EQ(w.OKButton->text(), "OK");
  EXPECT_TRUE(w.OKButton->isDefault());
  EXPECT_EQ(w.CancelButton->text(), "Abbrechen");

  struct Step
  {
    QAction* item;
    int page;
    int height;
  };
  const Step steps[] = {{w.TI_Signature, 3, 380},  {w.TI_Signature, 3, 380}, {w.TI_User, 2, 252},
                        {w.TI_MailServer, 1, 252}, {w.TI_Signature, 3, 380}, {w.TI_Unsubscribe, 4, 252},
                        {w.TI_General, 0, 252}};
  const int top = w.geometry().top();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.item->text().toStdString());
    QTest::mouseClick(button(w, step.item), Qt::LeftButton);
    EXPECT_EQ(w.PagePanel1->currentIndex(), step.page);
    EXPECT_EQ(w.ContentHeight(), step.height);
    EXPECT_EQ(w.height(), w.TB_Prefs1->sizeHint().height() + step.height);
    EXPECT_EQ(w.geometry().top(), top);
    EXPECT_TRUE(step.item->isChecked());
    int pushed = 0;
    for (QAction* item : w.TB_Prefs1->actions())
      pushed += item->isChecked() ? 1 : 0;
    EXPECT_EQ(pushed, 1);
  }

  // The password rule opens a separate window on the password page with its message.
  winPrefs separate;
  DB::isPasswordOkay("kurz", &separate);
  EXPECT_EQ(separate.PagePanel1->currentIndex(), 2);
  EXPECT_EQ(separate.ContentHeight(), 252);
  EXPECT_TRUE(separate.TI_User->isChecked());
  EXPECT_FALSE(separate.TI_General->isChecked());
  EXPECT_FALSE(separate.ST_passwordErrorIndicator->isHidden());
  EXPECT_EQ(separate.ST_passwordErrorIndicator->text(),
            "Das vorhandene Passwort ist zu kurz, es muss mindestens 6 Zeichen lang sein.");
}

// What the window shows of the stored settings, and OK without changes: the switch written, a
// stored mail program left as it was, the file saved, nothing sent to the database. The general
// page offers no mail program to choose, since none hands its mail over here: it says how a mail
// comes in.
TEST_F(winPrefsTest, GeneralSettingsLoadedAndSaved)
{
  logIn(makeUser("allgemein").role);
  struct Case
  {
    const char* name;
    const char* updates;  // nullptr: missing
    const char* client;   // nullptr: missing
    bool checked;
  };
  const Case cases[] = {
    {"nothing stored", nullptr, nullptr, true},
    {"off, Outlook in small letters", "0", "outlook", false},
    {"a strange switch, an unknown program", "yes", "Thunderbird", false},
    {"on, Apple Mail", "1", "Apple Mail", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Preferences::Prefs().Clear();
    if (c.updates)
      Preferences::Prefs().Set(Preferences::kCheckForUpdatesOnLaunch, c.updates);
    if (c.client)
      Preferences::Prefs().Set(Preferences::kEMailClient, c.client);
    QFile::remove(PrefsFilePath());
    winPrefs w;
    w.show();
    EXPECT_EQ(w.cb_checkForUpdates->isChecked(), c.checked);
    EXPECT_TRUE(w.PagePanel1->widget(0)->findChildren<QComboBox*>().isEmpty());
    EXPECT_TRUE(w.ST_EMailIntake->isVisibleTo(&w));
    for (const char* words : {"E-Mail-Dateien (.eml)", "„E-Mail einlesen“", "Outlook oder Apple Mail"})
      EXPECT_TRUE(w.ST_EMailIntake->text().contains(QString::fromUtf8(words))) << words;
    // Return presses OK.
    QTest::keyClick(&w, Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    const NamedStrings saved{QFileInfo(PrefsFilePath())};
    EXPECT_EQ(saved.Value(Preferences::kCheckForUpdatesOnLaunch), c.checked ? "1" : "0");
    EXPECT_EQ(saved.Has(Preferences::kEMailClient), c.client != nullptr);
    if (c.client) {
      EXPECT_EQ(saved.Value(Preferences::kEMailClient), c.client);
    }
  }
  EXPECT_EQ(stored("select count(*) from signatures"), "0");
  EXPECT_EQ(stored("select unsubscribeurl from rv_customers where id = 1"), "https://example.org/abmelden");
  EXPECT_TRUE(mUI->windowMessages().empty());
}

// Cancel (Escape) after changes on every page writes nothing anywhere.
TEST_F(winPrefsTest, CancelChangesNothing)
{
  const TestUser admin = makeUser("abbrechen", true);
  plainValue("insert into smtpmailservers (address, username) values ('a.example', 'anna')");
  const QString before = ServerRows();
  logInAsCurrentUser(admin.role);
  winPrefs w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.cb_checkForUpdates->setChecked(false);
  pane(w).TF_SMTP_Benutzername->setText("berta");
  pane(w).FlushPendingEdits();
  pane(w).LB_Mailservers_AddButtonPressed();
  w.TF_newPWD->setText("ganz-neu-1");
  w.TF_newPWDConfirmed->setText("ganz-neu-1");
  qobject_cast<QPlainTextEdit*>(w.TA_Signatur->Widget())->setPlainText("<p>neu</p>");
  w.TF_UnsubscribePage->setPlainText("https://example.org/anders");
  ASSERT_FALSE(w.UOW()->IsEmpty());

  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.result(), QDialog::Rejected);
  EXPECT_EQ(ServerRows(), before);
  EXPECT_EQ(stored("select count(*) from signatures"), "0");
  EXPECT_EQ(stored("select unsubscribeurl from rv_customers where id = 1"), "https://example.org/abmelden");
  EXPECT_FALSE(prefsFileExists());
  EXPECT_EQ(DB::Password(), kUserPassword);
}

// The mail-server page: the first server shown, edits that stay with their server while the user
// moves between rows, a new server inserted with its typed address, removals, all at OK.
TEST_F(winPrefsTest, MailServers)
{
  const TestUser user = makeUser("mailserver");
  plainValue(
    "insert into smtpmailservers (address, username, password, port, usessl) values "
    "('a.example', 'anna', 'pa', 465, true), ('b.example', 'bert', null, 25, false)");
  logInAsCurrentUser(user.role);
  winPrefs w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  MailServerPane& pane = winPrefsTest::pane(w);
  QTest::mouseClick(button(w, w.TI_MailServer), Qt::LeftButton);

  cModelIDListbox& list = *pane.LB_Mailservers->LB();
  ASSERT_EQ(list.ListCount(), 2);
  EXPECT_EQ(list.Heading(0), "Adresse");
  EXPECT_TRUE(pane.LB_Mailservers->ActionBar()->hasAddButton());
  EXPECT_TRUE(pane.LB_Mailservers->ActionBar()->hasRemovebutton());
  EXPECT_EQ(pane.CurrentServer(), pane.Server(0));
  EXPECT_EQ(pane.TF_SMTP_Benutzername->text(), "anna");
  EXPECT_EQ(pane.TF_SMTP_PWD->text(), "") << "a stored password is never shown";
  EXPECT_EQ(pane.TF_SMTP_PWD->placeholderText(), "gespeichert");
  EXPECT_EQ(pane.TF_SMTP_Port->text(), "465");
  EXPECT_TRUE(pane.CB_SSL->isChecked());
  EXPECT_TRUE(pane.TF_SMTP_Benutzername->isEnabled());

  // Typed for a.example, then another row clicked: the edit stays with a.example.
  pane.TF_SMTP_Benutzername->setFocus();
  pane.TF_SMTP_Benutzername->selectAll();
  QTest::keyClicks(pane.TF_SMTP_Benutzername, "anna.neu");
  list.setListIndex(1);
  EXPECT_EQ(pane.TF_SMTP_Benutzername->text(), "bert");
  EXPECT_EQ(pane.TF_SMTP_PWD->placeholderText(), "");
  list.setListIndex(0);
  EXPECT_EQ(pane.TF_SMTP_Benutzername->text(), "anna.neu");

  // A new server: selected, empty, port 25, no SSL; its address typed into its cell.
  // The list's Insert key is the action bar's add button.
  QTest::keyClick(&list, Qt::Key_Insert);
  ASSERT_EQ(list.ListCount(), 3);
  EXPECT_TRUE(list.IsEditing()) << "the new server's address is edited at once";
  EXPECT_EQ(pane.CurrentServer(), pane.Server(2));
  EXPECT_EQ(pane.TF_SMTP_Benutzername->text(), "");
  EXPECT_EQ(pane.TF_SMTP_Port->text(), "25");
  EXPECT_FALSE(pane.CB_SSL->isChecked());
  pane.TF_SMTP_Port->setFocus();
  pane.TF_SMTP_Port->selectAll();
  QTest::keyClicks(pane.TF_SMTP_Port, "2525");
  QTest::mouseClick(pane.CB_SSL, Qt::LeftButton, {}, QPoint(8, pane.CB_SSL->height() / 2));
  list.EditCell(2, 0);
  QTest::keyClicks(QApplication::focusWidget(), "smtp.neu.example");

  // b.example goes; a second new server comes and goes again before OK.
  list.setListIndex(1);
  pane.LB_Mailservers->ActionBar_RemoveButtonPressed();
  EXPECT_EQ(pane.CurrentServer(), nullptr);
  EXPECT_FALSE(pane.TF_SMTP_Benutzername->isEnabled());
  pane.LB_Mailservers->ActionBar_RemoveButtonPressed();
  ASSERT_EQ(mUI->messages().size(), 1u) << mUI->transcript().join("\n").toStdString();
  EXPECT_EQ(mUI->messages()[0].message, "Bitte einen Datensatz zum Löschen auswählen.");
  pane.LB_Mailservers->ActionBar_AddButtonPressed();
  pane.LB_Mailservers->ActionBar_RemoveButtonPressed();
  EXPECT_EQ(list.ListCount(), 2);
  EXPECT_EQ(ServerRows(), "a.example|anna|pa|465|t ; b.example|bert|-|25|f") << "nothing before OK";

  QTest::mouseClick(w.OKButton, Qt::LeftButton);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(ServerRows(), "a.example|anna.neu|pa|465|t ; smtp.neu.example|-|-|2525|t");
  const auto servers = cSMTPServer::SMTPServers(true);
  ASSERT_EQ(servers.size(), 2u) << "OK reloads the servers for sending";
  EXPECT_EQ(servers[1]->Address(), "smtp.neu.example");
}

// A typed password replaces the stored one; an empty field keeps it; the port field takes ports
// of five digits and no more than 65535.
TEST_F(winPrefsTest, MailServerAccountFields)
{
  const TestUser user = makeUser("konto");
  plainValue("insert into smtpmailservers (address, password, port) values ('a.example', 'alt', 25)");
  logInAsCurrentUser(user.role);
  winPrefs w;
  w.show();
  MailServerPane& pane = winPrefsTest::pane(w);
  EXPECT_TRUE(w.UOW()->IsEmpty());
  pane.FlushPendingEdits();
  EXPECT_TRUE(w.UOW()->IsEmpty()) << "leaving unchanged fields registers nothing";

  pane.TF_SMTP_Port->setFocus();
  pane.TF_SMTP_Port->selectAll();
  QTest::keyClicks(pane.TF_SMTP_Port, "70000");
  EXPECT_EQ(pane.TF_SMTP_Port->text(), "7000");
  pane.TF_SMTP_Port->selectAll();
  QTest::keyClicks(pane.TF_SMTP_Port, "2525");
  pane.TF_SMTP_PWD->setFocus();
  QTest::keyClicks(pane.TF_SMTP_PWD, "neu'\\");
  w.OKCancelControl1_OKAction();
  EXPECT_EQ(ServerRows(), "a.example|-|neu'\\|2525|f");
  // Stored encrypted with the installation's key, as the users' own SMTP passwords are.
  EXPECT_EQ(plainValue("select password like 'enc1:%' and password not like '%neu%' from smtpmailservers"), "t");

  winPrefs again;
  MailServerPane& second = winPrefsTest::pane(again);
  second.TF_SMTP_Port->clear();
  again.OKCancelControl1_OKAction();
  EXPECT_EQ(ServerRows(), "a.example|-|neu'\\|0|f") << "an empty port is 0; an empty password keeps the old";
}

// What is typed is in the server at once: OK while the focus is still in the field saves it, and
// a sorted list edits the server its row shows. A second client, told by the notification, reads
// the new server.
TEST_F(winPrefsTest, MailServerEditsFollowTheRecords)
{
  const TestUser user = makeUser("sortierer");
  plainValue("insert into smtpmailservers (address, username) values ('a.example', 'anna'), ('z.example', 'zoe')");
  logInAsCurrentUser(user.role);
  const PgConnPtr second = TestDatabase::instance().connectAs(user.role, kUserPassword);
  sqlValue(second.get(), "listen lookups");

  winPrefs w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QTest::mouseClick(button(w, w.TI_MailServer), Qt::LeftButton);
  MailServerPane& pane = winPrefsTest::pane(w);
  cModelIDListbox& list = *pane.LB_Mailservers->LB();
  ASSERT_EQ(list.ListCount(), 2);
  list.setSortedColumn(0);
  list.setColumnSortDirection(0, -1);
  list.Sort();
  ASSERT_EQ(list.Cell(0, 0), "z.example");
  list.setListIndex(0);
  EXPECT_EQ(pane.TF_SMTP_Benutzername->text(), "zoe");
  pane.TF_SMTP_Benutzername->setFocus();
  pane.TF_SMTP_Benutzername->selectAll();
  QTest::keyClicks(pane.TF_SMTP_Benutzername, "zora");
  list.setListIndex(1);
  EXPECT_EQ(pane.TF_SMTP_Benutzername->text(), "anna");
  QTest::mouseClick(pane.CB_SSL, Qt::LeftButton, {}, QPoint(8, pane.CB_SSL->height() / 2));

  pane.LB_Mailservers_AddButtonPressed();
  QTest::keyClicks(QApplication::focusWidget(), "neu.example");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  pane.TF_SMTP_Port->setFocus();
  pane.TF_SMTP_Port->selectAll();
  QTest::keyClicks(pane.TF_SMTP_Port, "587");
  ASSERT_TRUE(pane.TF_SMTP_Port->hasFocus()) << "the field is not left before OK";
  w.OKCancelControl1_OKAction();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(ServerRows(), "a.example|anna|-|25|t ; z.example|zora|-|25|f ; neu.example|-|-|587|f");
  EXPECT_TRUE(mUI->messages().empty()) << mUI->transcript().join("\n").toStdString();

  bool notified = false;
  ASSERT_TRUE(ProcessEventsUntil([&] {
    PQconsumeInput(second.get());
    while (PGnotify* note = PQnotifies(second.get())) {
      notified = true;
      PQfreemem(note);
    }
    return notified;
  }));
  EXPECT_EQ(sqlValue(second.get(), "select port from vw_smtpmailservers where address = 'neu.example'"), "587");
}

// Tab in the address editor hands the address over and goes on to the account fields, as from
// any other field: it neither stays in the cell nor moves the selection to another server, so
// what is typed next lands where the focus shows.
TEST_F(winPrefsTest, TabLeavesTheAddressCellForTheAccountFields)
{
  const TestUser user = makeUser("tabulator");
  plainValue("insert into smtpmailservers (address) values ('a.example')");
  logInAsCurrentUser(user.role);
  winPrefs w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QApplication::setActiveWindow(&w);
  QTest::mouseClick(button(w, w.TI_MailServer), Qt::LeftButton);
  MailServerPane& pane = winPrefsTest::pane(w);
  cModelIDListbox& list = *pane.LB_Mailservers->LB();

  pane.LB_Mailservers_AddButtonPressed();
  ASSERT_TRUE(list.IsEditing());
  const std::shared_ptr<cSMTPServer> added = pane.CurrentServer();
  QTest::keyClicks(QApplication::focusWidget(), "smtp.tab.example");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_FALSE(list.IsEditing());
  EXPECT_EQ(QApplication::focusWidget(), pane.TF_SMTP_Benutzername);
  EXPECT_EQ(pane.CurrentServer().get(), added.get()) << "the selection stays";
  EXPECT_EQ(list.Cell(1, 0), "smtp.tab.example");
  QTest::keyClicks(pane.TF_SMTP_Benutzername, "tina");
  QTest::keyClick(pane.TF_SMTP_Benutzername, Qt::Key_Tab);
  QTest::keyClick(pane.TF_SMTP_PWD, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), pane.TF_SMTP_Port);
  pane.TF_SMTP_Port->selectAll();
  QTest::keyClicks(pane.TF_SMTP_Port, "587");

  w.OKCancelControl1_OKAction();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(ServerRows(), "a.example|-|-|25|f ; smtp.tab.example|tina|-|587|f");
  EXPECT_TRUE(mUI->messages().empty()) << mUI->transcript().join("\n").toStdString();
}

// A user without the right to create core records gets no new server: the page says why, and
// psql refuses the same login.
TEST_F(winPrefsTest, MailServerNeedsTheCreateRight)
{
  const TestUser user = makeUser("ohne anlegen");
  plainValue(QString("update rvusers set maycreatecorerecords = false where name = '%1'").arg(user.role));
  logInAsCurrentUser(user.role);
  winPrefs w;
  MailServerPane& pane = winPrefsTest::pane(w);
  pane.LB_Mailservers->ActionBar_AddButtonPressed();
  EXPECT_EQ(pane.ServerCount(), 0);
  ASSERT_EQ(mUI->messages().size(), 1u) << mUI->transcript().join("\n").toStdString();
  EXPECT_TRUE(mUI->messages()[0].message.startsWith("Für das Anlegen von")) << mUI->messages()[0].message.toStdString();
  EXPECT_TRUE(w.UOW()->IsEmpty());
  w.OKCancelControl1_OKAction();
  EXPECT_EQ(ServerRows(), "");

  const PgConnPtr psql = TestDatabase::instance().connectAs(user.role, kUserPassword);
  EXPECT_EQ(trySql(psql.get(), "insert into smtpmailservers (address) values ('x.example')").sqlState, "42501");
}

// The password page: the two entries must agree exactly and pass the length rule before
// anything is saved; then the role's password changes and the window closes.
TEST_F(winPrefsTest, PasswordChange)
{
  const TestUser user = makeUser("neues passwort");
  logInAsCurrentUser(user.role);
  struct Case
  {
    const char* name;
    const char* password;
    const char* confirmed;
    const char* windowMessage;
    bool onPasswordPage;
  };
  const Case refused[] = {
    {"letter case differs", "Geheim-1", "geheim-1", "Die angegebenen Passwörter stimmen nicht überein.", false},
    {"five characters", "abcde", "abcde", nullptr, true},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    winPrefs w;
    w.show();
    w.cb_checkForUpdates->setChecked(false);
    w.TF_newPWD->setText(c.password);
    w.TF_newPWDConfirmed->setText(c.confirmed);
    const size_t messages = mUI->windowMessages().size();
    QTest::mouseClick(w.OKButton, Qt::LeftButton);
    EXPECT_TRUE(w.isVisible()) << "the window stays open";
    EXPECT_FALSE(prefsFileExists()) << "nothing after the password is saved";
    if (c.windowMessage) {
      ASSERT_EQ(mUI->windowMessages().size(), messages + 1);
      EXPECT_EQ(mUI->windowMessages().back().message, c.windowMessage);
    }
    EXPECT_EQ(w.PagePanel1->currentIndex() == 2, c.onPasswordPage);
    EXPECT_EQ(!w.ST_passwordErrorIndicator->isHidden(), c.onPasswordPage);
    EXPECT_TRUE(canLogIn(user.role, kUserPassword));
  }

  // Only the repetition filled: no change at all.
  {
    winPrefs w;
    w.TF_newPWDConfirmed->setText("abc");
    w.OKCancelControl1_OKAction();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(canLogIn(user.role, kUserPassword));
  }

  winPrefs w;
  w.show();
  w.TF_newPWD->setText("sechs6");
  w.TF_newPWDConfirmed->setText("sechs6");
  QTest::mouseClick(w.OKButton, Qt::LeftButton);
  EXPECT_FALSE(w.isVisible());
  ASSERT_FALSE(mUI->windowMessages().empty());
  EXPECT_EQ(mUI->windowMessages().back().message, "Das Passwort wurde geändert.");
  EXPECT_TRUE(canLogIn(user.role, "sechs6"));
  EXPECT_FALSE(canLogIn(user.role, kUserPassword));
}

// A login that many share (the demonstration login) keeps its password: the page says why and
// takes none, and the change is refused below the window too.
TEST_F(winPrefsTest, ASharedLoginKeepsItsPassword)
{
  const TestUser user = makeUser("geteilt");
  TestDatabase::instance().execAsSetupRole(
    QStringLiteral("GRANT relavo_shared_login TO %1").arg(SQLIdentifiers::Quoted(user.role)));
  logInAsCurrentUser(user.role);
  winPrefs w;
  w.show();
  QTest::mouseClick(button(w, w.TI_User), Qt::LeftButton);
  EXPECT_FALSE(w.ST_sharedLogin->isHidden());
  EXPECT_EQ(w.ST_sharedLogin->text(), RolePassword::kSharedLoginReason);
  EXPECT_FALSE(w.TF_newPWD->isEnabled());
  EXPECT_FALSE(w.TF_newPWDConfirmed->isEnabled());
  EXPECT_THROW(RolePassword::ChangeOwnPassword("anderes-1"), DatabasePrivilegeException);
  EXPECT_TRUE(canLogIn(user.role, kUserPassword));

  // Any other login has the page open.
  logIn(makeUser("nicht_geteilt").role);
  winPrefs own;
  EXPECT_TRUE(own.ST_sharedLogin->isHidden());
  EXPECT_TRUE(own.TF_newPWD->isEnabled());
}

// Each reveal button shows and hides its own field.
TEST_F(winPrefsTest, RevealButtons)
{
  logIn(makeUser("zeigen").role);
  winPrefs w;
  for (QToolButton* b : {w.BB_RevealNewPWD, w.BB_RevealNewPWDConfirmed}) {
    EXPECT_EQ(b->text(), "anzeigen");
    EXPECT_EQ(b->toolTip(), "aktuelles Passwort anzeigen");
  }
  QTest::mouseClick(w.BB_RevealNewPWD, Qt::LeftButton);
  EXPECT_EQ(w.TF_newPWD->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(w.BB_RevealNewPWD->toolTip(), "aktuelles Passwort verbergen");
  EXPECT_EQ(w.TF_newPWDConfirmed->echoMode(), QLineEdit::Password);
  QTest::mouseClick(w.BB_RevealNewPWD, Qt::LeftButton);
  EXPECT_EQ(w.TF_newPWD->echoMode(), QLineEdit::Password);
  EXPECT_EQ(w.BB_RevealNewPWD->toolTip(), "aktuelles Passwort anzeigen");
}

// The signature and the unsubscribe page are compared exactly and saved when changed; only an
// administrator can edit the unsubscribe page.
TEST_F(winPrefsTest, SignatureAndUnsubscribePage)
{
  const TestUser user = makeUser("signatur");
  const TestUser admin = makeUser("signatur admin", true);
  plainValue(QString("insert into signatures (personen_id, name, html) values (%1, 'default', '<p>Alt</p>')")
               .arg(user.personId));

  logInAsCurrentUser(user.role);
  {
    winPrefs w;
    const auto* editor = qobject_cast<QPlainTextEdit*>(w.TA_Signatur->Widget());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->toPlainText(), "<p>Alt</p>");
    EXPECT_TRUE(w.TF_UnsubscribePage->isReadOnly());
    EXPECT_EQ(w.TF_UnsubscribePage->toPlainText(), "https://example.org/abmelden");
    // It looks like a field that takes nothing, and the page says why.
    w.show();
    QTest::mouseClick(button(w, w.TI_Unsubscribe), Qt::LeftButton);
    EXPECT_TRUE(w.ST_UnsubscribeReadOnly->isVisible());
    EXPECT_EQ(w.ST_UnsubscribeReadOnly->text(), "Nur ein Administrator darf die Unsubscribe-Seite ändern.");
    const QPalette look = w.TF_UnsubscribePage->palette();
    EXPECT_EQ(look.color(QPalette::Base), look.color(QPalette::Window));
    qobject_cast<QPlainTextEdit*>(w.TA_Signatur->Widget())->setPlainText("<p>alt</p>");
    w.OKCancelControl1_OKAction();
    EXPECT_EQ(stored(QString("select html from signatures where personen_id = %1").arg(user.personId)), "<p>alt</p>");
  }
  {
    winPrefs w;
    qobject_cast<QPlainTextEdit*>(w.TA_Signatur->Widget())->clear();
    w.OKCancelControl1_OKAction();
    EXPECT_EQ(stored(QString("select html is null from signatures where personen_id = %1").arg(user.personId)), "t")
      << "an emptied signature is stored empty";
  }

  logInAsCurrentUser(admin.role);
  {
    winPrefs w;
    EXPECT_FALSE(w.TF_UnsubscribePage->isReadOnly());
    EXPECT_TRUE(w.ST_UnsubscribeReadOnly->isHidden());
    const QPalette look = w.TF_UnsubscribePage->palette();
    EXPECT_NE(look.color(QPalette::Base), look.color(QPalette::Window));
    w.TF_UnsubscribePage->setPlainText("https://example.org/Abmelden");
    w.OKCancelControl1_OKAction();
    EXPECT_EQ(stored("select unsubscribeurl from rv_customers where id = 1"), "https://example.org/Abmelden");
    EXPECT_EQ(stored("select count(*) from signatures"), "1") << "an empty signature left empty stores nothing";
  }
  {
    winPrefs w;
    w.TF_UnsubscribePage->clear();
    w.OKCancelControl1_OKAction();
    EXPECT_EQ(stored("select unsubscribeurl is null from rv_customers where id = 1"), "t");
  }
  EXPECT_TRUE(mUI->messages().empty());
}

// The editor page's requests: each number is carried out once, counted per window, so a second
// window's first request is not lost.
TEST_F(winPrefsTest, SignatureEditorRequests)
{
  logIn(makeUser("editor").role);
  std::vector<FakeEditor*> editors;
  winPrefs::setSignatureEditorFactory([&](QWidget* parent) {
    editors.push_back(new FakeEditor(parent));
    return editors.back();
  });
  winPrefs first;
  ASSERT_EQ(editors.size(), 1u);
  FakeEditor& editor = *editors[0];
  EXPECT_FALSE(editor.mFullPage) << "the reduced page";
  for (const char* title :
       {"init 2nd part", "custimage1", "custimage1", "link2", "link2", "link1", "error: x line:3 url:y", "custimage3"})
    editor.pageSetsTitle(QString::fromLatin1(title));
  EXPECT_FALSE(editor.mInitFinished);
  editor.pageSetsTitle("init finished");
  EXPECT_TRUE(editor.mInitFinished);
  EXPECT_EQ(editor.mPictureRequests, 2);
  EXPECT_EQ(editor.mLinkRequests, 1);

  winPrefs second;
  ASSERT_EQ(editors.size(), 2u);
  editors[1]->pageSetsTitle("custimage1");
  EXPECT_EQ(editors[1]->mPictureRequests, 1);
}

// The signature page holds the web editor with the reduced page: the stored signature shows, an
// edit is stored as written, its picture button opens the picture dialog.
TEST_F(winPrefsTest, SignatureInTheWebEditor)
{
  const TestUser user = makeUser("webeditor");
  plainValue(QString("insert into signatures (personen_id, name, html) values (%1, 'default', '<p>Viele Grüße</p>')")
               .arg(user.personId));
  logInAsCurrentUser(user.role);
  winPrefs::setSignatureEditorFactory([](QWidget* parent) { return new CKeditor(parent); });
  const auto editorOf = [](winPrefs& w) {
    auto* editor = dynamic_cast<CKeditor*>(w.TA_Signatur);
    EXPECT_TRUE(editor);
    EXPECT_TRUE(ProcessEventsUntil([&] { return editor && editor->InitFinished(); }, 30000));
    return editor;
  };
  {
    winPrefs w;
    w.show();
    QTest::mouseClick(button(w, w.TI_Signature), Qt::LeftButton);
    CKeditor* editor = editorOf(w);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->getPlainText(), "Viele Grüße");

    // The picture button of the page reaches this window as "custimage1" and opens the dialog.
    bool dialogShown = false;
    ModalDialogDriver::answerNext([&](QWidget* dialog) {
      dialogShown = qobject_cast<winPicSelect*>(dialog) != nullptr;
      static_cast<winPicSelect*>(dialog)->OKC_okCancel_CancelAction();
    });
    editor->EvaluateJavaScriptCommand("document.querySelector('button[aria-label=\"Bild einfügen\"]').click(); 'ok'");
    EXPECT_TRUE(ProcessEventsUntil([&] { return dialogShown; }, 10000));
    EXPECT_FALSE(editor->getHTML().contains("<img")) << "cancelled: nothing inserted";

    editor->EvaluateJavaScriptCommand(
      "tinymce.activeEditor.selection.select(tinymce.activeEditor.getBody(), true);"
      "tinymce.activeEditor.selection.collapse(false); 'ok'");
    editor->insertHTML("<p><b>Dein Jörg</b></p>");
    w.OKCancelControl1_OKAction();
  }
  const QString html = stored(QString("select html from signatures where personen_id = %1").arg(user.personId));
  EXPECT_TRUE(html.contains("<p>Viele Grüße</p>")) << html.toStdString();
  EXPECT_TRUE(html.contains("<b>Dein Jörg</b>")) << html.toStdString();
  {
    winPrefs w;
    w.show();
    CKeditor* editor = editorOf(w);
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->getPlainText().contains("Dein Jörg"));
  }
}

// The frame is stored when the window closes and the next window opens there, on page 0 and
// 252 high; the menu item carries its check mark while a preferences window is active.
TEST_F(winPrefsTest, FrameMenuItemAndSharedWindow)
{
  logIn(makeUser("rahmen").role);
  QAction menuItem("Einstellungen ...");
  menuItem.setCheckable(true);
  winPrefs::setPreferencesMenuItem(&menuItem);

  winPrefs::PreferencesCommand();
  QPointer<winPrefs> shared = winPrefs::Shared(false);
  ASSERT_TRUE(shared);
  ASSERT_TRUE(QTest::qWaitForWindowActive(shared));
  EXPECT_TRUE(menuItem.isChecked());
  shared->move(210, 160);
  QTest::mouseClick(button(*shared, shared->TI_Signature), Qt::LeftButton);
  const QRect frame = shared->geometry();
  winPrefs::PreferencesCommand();
  EXPECT_FALSE(menuItem.isChecked());
  EXPECT_TRUE(QTest::qWaitFor([&] { return shared.isNull(); })) << "the active window closes on the command";
  EXPECT_EQ(Preferences::Prefs().Value("winPrefs_LeftTopWidthHeight"),
            QString("%1\t%2\t%3\t%4").arg(frame.left()).arg(frame.top()).arg(frame.width()).arg(frame.height()));
  EXPECT_FALSE(prefsFileExists()) << "closing saves no file";

  winPrefs next;
  EXPECT_EQ(next.geometry().topLeft(), frame.topLeft());
  EXPECT_EQ(next.PagePanel1->currentIndex(), 0);
  EXPECT_EQ(next.ContentHeight(), 252);
  next.show();
  next.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&next));
  QTest::keyClick(&next, Qt::Key_W, Qt::ControlModifier);
  EXPECT_FALSE(next.isVisible());

  winPrefs::PreferencesCommand();
  winPrefs* reopened = winPrefs::Shared(false);
  ASSERT_TRUE(reopened);
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  EXPECT_FALSE(menuItem.isChecked());
  winPrefs::PreferencesCommand();
  EXPECT_EQ(winPrefs::Shared(false), reopened) << "no second shared window";
  reopened->OKCancelControl1_CancelAction();
}
