// The mail template window offscreen on the demonstration database: its layout, the recipient
// list (fill, paste, copy, remove) and the attachment list (add, remove, open), checked by what
// the user sees and by what the server holds afterwards.
#include "MailTestSupport.h"
#include "ModalDialogDriver.h"
#include "ProcessEventsUntil.h"
#include "ScriptedPopupMenu.h"
#include "TrackingTestService.h"
#include "UncutText.h"

#include "db/cClippedModelIDs.h"
#include "db/cModelIDSelection.h"
#include "db/cNotification.h"
#include "db/cUnitOfWork.h"
#include "foundation/DesktopLauncher.h"
#include "foundation/ExceptionHelpers.h"
#include "foundation/InstallationSettings.h"
#include "foundation/StringExtensions.h"
#include "mail/TrackingCode.h"
#include "mail/cEMailAttachment.h"
#include "mail/cEMailSending.h"
#include "mail/gui/CKeditor.h"
#include "mail/gui/winBriefanredeReplace.h"
#include "mail/gui/winEmailTemplate.h"
#include "mail/gui/winHTMLViewer.h"
#include "mail/gui/winLink.h"
#include "model/contactpartners/cContactPartner.h"
#include "model/contactpartners/cContactPartnerSelection.h"
#include "model/contacts/cContact.h"
#include "model/contacts/cContactSelection.h"
#include "platform/RecordingDesktopLauncher.h"
#include "platform/gui/IF_WebViews.h"
#include "platform/gui/MenuBar.h"
#include "platform/gui/MenuBars.h"
#include "platform/gui/MenuHandlers.h"
#include "platform/gui/MenuItem.h"
#include "settings/cSMTPServer.h"
#include "settings/gui/IF_HTMLEditor.h"
#include "settings/gui/winPrefs.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/cModelEditField.h"
#include "ui/controls/cModelPopup.h"
#include "ui/controls/cPopup.h"
#include "ui/controls/cTabPanel.h"
#include "ui/lists/CC_Listbox.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/detail/RecordWindows.h"
#include "ui/windows/login/MailServerPane.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QScopeGuard>
#include <QTabBar>
#include <QTcpServer>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

using namespace MailTestSupport;

namespace {

// Fixture for the window tests. Each test opens its windows through open(), which notes them in
// mWindows so that TearDown can close whatever is left. The hooks, settings, caches and the shared
// clip used here are process-wide, so whatever SetUp or a test sets must be taken back in
// TearDown, or the next test would start with it.
class TemplateWindowTest : public MailTest
{
protected:
  void SetUp() override
  {
    // The base fixture is set up first and torn down last, so the SQL and the settings handled in
    // this class run inside its lifetime.
    MailTest::SetUp();
    TestDatabase::instance().loadDemo();
    exec("insert into smtpmailservers (address) values ('smtp.example.org')");
    // The server list is cached for the process. Without forgetting it, a window could go by the
    // list an earlier test left behind and ask for a mail server although the row above now
    // exists.
    cSMTPServer::ForgetCachedServers();
    winDetail::setFadeSeconds(0);
    // An installation with a tracking service, unless a test takes it away.
    InstallationSettings::setValue(InstallationSettings::Key::TrackingWebHost, QStringLiteral("https://t.example.org"));
    // Tracking needs both a host and a key: the tracking test below empties one at a time and
    // finds the boxes off each time. The key's text does not matter here, it just must not be
    // empty.
    InstallationSettings::setValue(InstallationSettings::Key::TrackingSigningSecret, QStringLiteral("k"));
    // Pasted recipients pass through this cleaner before they become rows. The lambda reads
    // cleanerAnswersNone at each call, so a test can switch the answer between two pastes. It
    // captures the fixture, which is why TearDown has to remove it.
    winEmailTemplate::setReceiverCleaner(
      [this](const std::shared_ptr<cContactPartnerSelection>& set) { return cleanerAnswersNone ? nullptr : set; });
  }
  // Takes back in order what the test left: the windows first, while the hooks they may use are
  // still in place, then the hooks and shared state, and the base's part at the end.
  void TearDown() override
  {
    for (winEmailTemplate* window : mWindows)
      if (window) {
        // A window with unsaved changes asks before it closes, and no answer is scripted here.
        // Marking it clean lets it go without the question.
        window->SetClean();
        window->close();
      }
    // Closed windows are deleted by a deferred event, which is not handled until someone sends it.
    // Sending it now destroys them before the hooks and the base's state go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // An empty function removes each hook. Several of them hold references to the fixture or to a
    // test's local variables, which are gone when the next test runs.
    winEmailTemplate::setReceiverCleaner({});
    winEmailTemplate::setServerEntry({});
    winEmailTemplate::setAccountLoader({});
    winEmailTemplate::setPopupWindowOpener({});
    cSMTPServer::ForgetCachedServers();
    // The clip is one object shared by the whole program. Emptied here, it cannot hand one test's
    // copied recipients to the next.
    cClippedModelIDs::Shared() = cModelIDSelection();
    TrackingTestService::clearSettings();
    MailTest::TearDown();
  }

  // Makes, loads, shows and activates a window on the record. Recipients are for new mailings, and
  // an editor can be passed to replace the one the window would make. The pointer returned does
  // not own the window: after close() and the deferred delete it dangles, which is why tests that
  // look later hold a QPointer.
  winEmailTemplate* open(const std::shared_ptr<cModel>& record,
                         const std::shared_ptr<cContactPartnerSelection>& recipients = nullptr,
                         IF_HTMLEditor* editor = nullptr)
  {
    auto* window = winDetail::Make<winEmailTemplate>(recipients, editor);
    // Noted before the record is loaded, so that TearDown closes the window even when loading
    // throws.
    mWindows << window;
    window->InitModelData(record);
    window->show();
    QApplication::setActiveWindow(window);
    // Delivers the pending show, layout and activation events. Without it the geometry, the focus
    // and whatever the window queued while loading would not yet be settled when the test looks.
    QCoreApplication::processEvents();
    return window;
  }

  // Builds a recipient set from ids that name their table, such as "personen:5002". The order of
  // the ids is not the order of the rows: 5004 given before 5002 still lists 5002 in row 0.
  static std::shared_ptr<cContactPartnerSelection> persons(const QStringList& ids)
  {
    cModelIDSelection selection;
    for (const QString& id : ids)
      selection.AddModelId(cModelID(id));
    return cContactPartnerSelection::NewInstanceForModelIDSelection(selection);
  }

  // Reads one column from top to bottom, so that a whole list can be compared in one expectation.
  // An empty list gives an empty result.
  static QStringList column(cModelIDListbox* list, int column)
  {
    QStringList cells;
    for (int row = 0; row < list->ListCount(); ++row)
      cells << list->Cell(row, column);
    return cells;
  }

  // A stored mailing of a stored template with one delivery record per person; sent ones have a
  // sent time.
  static qint64 storedMailing(const std::vector<std::pair<qint64, bool>>& deliveries)
  {
    // The template comes first because the mailing refers to its id, and the mailing before the
    // delivery records that refer to it. The mailing's id is returned. An empty delivery list
    // gives a mailing without recipients.
    const qint64 templateId =
      plainValue("insert into emailtemplates (subject, bodyashtml) values ('Sommerfest', 'Hallo') returning id")
        .toLongLong();
    const qint64 sending =
      plainValue("insert into emailsendings (emailtemplate_id) values (" + number(templateId) + ") returning id")
        .toLongLong();
    // For {{5002, true}, {5004, false}} this writes two records: the one of 5002 with the current
    // time as its sent time, the one of 5004 with NULL, which the window shows as "noch nicht
    // versendet".
    for (const auto& [person, sent] : deliveries)
      exec(
        "insert into contacts (contacttype_id, name, to_table, personen_id, emailsendings_id, datetimesentonat) "
        "values (6, 'Sommerfest', 'personen', " +
        number(person) + ", " + number(sending) + ", " + (sent ? "now()" : "NULL") + ")");
    return sending;
  }

  // A stored template with one attachment "Programm.txt", and its mailing.
  static std::pair<qint64, qint64> storedTemplateWithAttachment()
  {
    const qint64 templateId =
      plainValue("insert into emailtemplates (subject) values ('Mit Anhang') returning id").toLongLong();
    // The file column holds base64 text, not raw bytes, and the size stands in a column of its
    // own, which is what the attachment list shows.
    exec("insert into emailattachments (emailtemplate_id, name, file, size_in_bytes) values (" + number(templateId) +
         ", 'Programm.txt', 'UHJvZ3JhbW0K', 8)");
    const qint64 sending =
      plainValue("insert into emailsendings (emailtemplate_id) values (" + number(templateId) + ") returning id")
        .toLongLong();
    // Template id first, mailing id second. Both are plain qint64, so the compiler would not
    // notice callers that unpack them the other way round.
    return {templateId, sending};
  }

  // True makes the receiver cleaner answer with no set at all, as when the user decides against
  // adding the recipients.
  bool cleanerAnswersNone = false;
  // QPointer turns null when a window is deleted, so a test may close and destroy its windows
  // itself and TearDown passes over them.
  QList<QPointer<winEmailTemplate>> mWindows;
};

}  // namespace

// Checks sizes, pages, lists and timers of a fresh window. The page order checked here is relied
// on elsewhere in the file: index 1 is the preview, index 2 the recipients.
TEST_F(TemplateWindowTest, TheLayoutHasItsSizesPagesAndLists)
{
  auto* window = open(cEmailTemplate::New());
  EXPECT_EQ(window->size(), QSize(912, 734));
  EXPECT_EQ(window->minimumSize(), QSize(910, 616));
  EXPECT_EQ(window->maximumSize(), QSize(1300, 1200));
  // A bar on a page shown for the first time stays directly under its list, at the page's bottom.
  window->TabPanel1()->setCurrentIndex(2);
  // A page gets its layout when it is first shown, so the geometry is read after the switch and
  // after the events have run.
  QCoreApplication::processEvents();
  const QRect listRect = window->LB_Contacts()->geometry();
  const QRect barRect = window->AB_Receiver()->geometry();
  // QRect::bottom() is the last row inside the rectangle, top + height - 1. A list with top 10 and
  // height 100 ends at 109, so a bar lying directly under it starts at 110.
  EXPECT_EQ(barRect.top(), listRect.bottom() + 1);
  EXPECT_LE(barRect.bottom(), window->AB_Receiver()->parentWidget()->height());
  // Up to 30 pixels may stay free under the bar. Together with the line above it pins the bar to
  // the page's bottom without fixing the margin exactly.
  EXPECT_GE(barRect.bottom(), window->AB_Receiver()->parentWidget()->height() - 30);
  window->TabPanel1()->setCurrentIndex(0);
  // Both directions leave the allowed range on purpose: the width 2000 is cut to the maximum of
  // 1300 and the height 300 raised to the minimum of 616.
  window->resize(2000, 300);
  EXPECT_EQ(window->size(), QSize(1300, 616));

  QStringList tabs;
  for (int page = 0; page < window->TabPanel1()->count(); ++page)
    tabs << window->TabPanel1()->tabText(page);
  EXPECT_EQ(tabs, (QStringList{"Text", "Vorschau", "Empfänger", "Trackinfos", "Versandmodus"}));
  EXPECT_EQ(window->TabPanel1()->currentIndex(), 0);

  struct ListCase
  {
    cModelIDListbox* list;
    QStringList headings;
    QString widths;
    bool multiple;
  };
  // One row per list: headings, column widths and whether several rows can be selected. The widths
  // are printed with the last expectation because they tell which list failed.
  for (const ListCase& c :
       {ListCase{window->LB_Contacts(), {"Name", "Briefanrede", "E-Mailadresse", "Status"}, "1*,250,200,210", true},
        ListCase{window->LB_Attachments(), {"Dateiname", "Größe"}, "80%,20%", false},
        ListCase{window->LB_TrackDetails(), {"Aktion", "Zeitpunkt"}, "1*,140", true}}) {
    EXPECT_EQ(c.list->getHeadings(false), c.headings);
    EXPECT_EQ(c.list->ColumnWidths(), c.widths);
    EXPECT_EQ(c.list->SelectionType() == Listbox::kSelectionMultiple, c.multiple) << c.widths.toStdString();
  }
  // The preview's two arrows share their place evenly, neither covered.
  window->TabPanel1()->setCurrentIndex(1);
  QCoreApplication::processEvents();
  auto* arrows = window->control<QWidget>("UpDownArrows1");
  auto* up = arrows->findChild<QToolButton*>("UpDownArrows1_Up");
  auto* down = arrows->findChild<QToolButton*>("UpDownArrows1_Down");
  ASSERT_TRUE(up && down);
  // One pixel of difference is allowed, since an odd height cannot be halved: 41 becomes 20 and
  // 21.
  EXPECT_LE(std::abs(up->height() - down->height()), 1);
  // The preview lies above them: it must not cover the upper arrow.
  const QRect preview = window->control<QWidget>("HV_Preview")->geometry();
  EXPECT_FALSE(preview.intersects(arrows->geometry())) << "the arrows grew into the preview";
  window->TabPanel1()->setCurrentIndex(0);
  // The body check repeats every five seconds, while the resizer fires once per start. The
  // reloader's first interval is just 5 ms; it grows to 2000 ms after the first tick, as the test
  // of the stuck editor shows.
  EXPECT_EQ(window->TI_BodyChangeChecker()->interval(), 5000);
  EXPECT_FALSE(window->TI_BodyChangeChecker()->isSingleShot());
  EXPECT_TRUE(window->TI_BodyResizer()->isSingleShot());
  EXPECT_EQ(window->TI_HTMLReloader()->interval(), 5);
  EXPECT_EQ(window->control<QLineEdit>("TF_CurIndex")->text(), "1");
  EXPECT_TRUE(window->control<QCheckBox>("cb_checkForUnsubscribers")->isChecked());
  EXPECT_EQ(window->TF_Senderadresse()->text(), "Anna Muster <anna@example.org>");
}

// "Testmail..." sends to the logged-in user alone, and its help tag says where: the user's own
// address, not the sender the template shows; for a user who is a job, the job's address. With
// several mail servers the first is chosen.
TEST_F(TemplateWindowTest, TheTestMailsHelpTagNamesTheLoggedInUsersOwnAddress)
{
  exec("insert into smtpmailservers (address) values ('smtp2.example.org')");
  // SetUp's server may already be cached, so the list is forgotten again to let the popup offer
  // both.
  cSMTPServer::ForgetCachedServers();
  // Finds the toolbar item by its object name. The fallback text makes a renamed or absent item
  // fail as a readable comparison instead of a crash on a null pointer.
  const auto helpTag = [](winEmailTemplate* window) {
    const auto* item = window->findChild<QAction*>(QStringLiteral("TI_Testmail"));
    return item ? item->toolTip() : QStringLiteral("no item");
  };
  auto* window = open(cEmailTemplate::New());
  EXPECT_EQ(helpTag(window), "Versendet die Vorlage an anna@example.org");
  EXPECT_EQ(window->TF_Senderadresse()->text(), "Anna Muster <anna@example.org>");
  auto* servers = window->control<cPopup>("PU_Mailserver");
  EXPECT_GE(servers->count(), 2);
  EXPECT_EQ(servers->currentIndex(), 0);

  // The static makes this user once per process, however often the test runs in it. The "on
  // conflict do nothing" lets the inserts pass when the rows are already there.
  static const ProgramUser clara = [] {
    exec("insert into companies (id, name) values (96101, 'Testmail Verlag') on conflict do nothing");
    exec(
      "insert into companyunits (id, name, type, companies_id, parent_id) values (96102, 'Redaktion', "
      "'Abteilung', 96101, 1) on conflict do nothing");
    ProgramUser made =
      makeProgramUser(QStringLiteral("testmail_clara"), cPermissionValues::All(), 96102, QStringLiteral("Clara"));
    // Person and job get different addresses, so the help tag shows which of the two was taken:
    // the job's.
    exec("update personen set emailadresse = 'clara@example.org' where id = " + number(made.personId));
    exec("update jobs set emailadresse = 'clara.redaktion@example.org' where id = " + number(made.jobId));
    return made;
  }();
  // Two things change the user: connectAs switches the database login and install the program's
  // current user. The window must be opened after both, as it takes sender and help tag from them.
  connectAs(clara);
  IF_CurrentUser::install(std::make_shared<cCurUser>(clara.role));
  EXPECT_EQ(helpTag(open(cEmailTemplate::New())), "Versendet die Vorlage an clara.redaktion@example.org");

  // A login without an address of its own: the help tag and both checks say so, and nothing is
  // sent, neither from the sender its default leaves empty nor to nobody.
  static const ProgramUser otto =
    makeProgramUser(QStringLiteral("testmail_otto"), cPermissionValues::All(), 0, QStringLiteral("Otto"));
  // Otto was made without a unit and gets no address afterwards, so the sender defaults to a name
  // with empty angle brackets.
  connectAs(otto);
  IF_CurrentUser::install(std::make_shared<cCurUser>(otto.role));
  auto* without = open(cEmailTemplate::New());
  const QString noAddress = "Ihr Benutzerzugang hat keine eigene E-Mailadresse, an die eine Testmail gehen könnte.";
  EXPECT_EQ(helpTag(without), noAddress);
  EXPECT_EQ(without->TF_Senderadresse()->text(), "Otto Test <>");
  without->TF_subject()->setText("Probe");
  // The sender is checked before the recipient. With the sender still empty the message is about
  // the sender; once it is filled in below, the same command gets as far as the user's own address
  // and stops there.
  without->TB_winEmailTemplate_Action(QStringLiteral("TI_Testmail"));
  ASSERT_FALSE(mUI->messages().empty());
  EXPECT_EQ(mUI->messages().back().message,
            "Der Absender hat keine E-Mailadresse: Ihr Benutzerzugang hat keine eigene, mit der er vorbelegt werden "
            "könnte.\nBitte den Absender im Format \"Absendername <name@beispiel.de>\" angeben.");
  without->TF_Senderadresse()->setText("Presse <presse@example.org>");
  without->TB_winEmailTemplate_Action(QStringLiteral("TI_Testmail"));
  EXPECT_EQ(mUI->messages().back().message, noAddress + " Es wurde nichts versendet.");
  // No send thread exists, so neither of the two attempts got as far as sending.
  EXPECT_EQ(without->EmailSendThread(), nullptr);
  without->SetClean();
}

// The template window adds "Undo" and "Redo" to the record windows' shared Edit menu, once for all
// windows; they take back and take again what was typed in the focused field, and stay off when
// the field has no such step.
TEST_F(TemplateWindowTest, UndoAndRedoJoinTheEditMenuOnceAndActOnTheFocusedField)
{
  // The menu is shared by the record windows, so a second window is opened to see that the pair is
  // not added twice.
  auto* window = open(cEmailTemplate::New());
  open(cEmailTemplate::New());
  MenuItem* edit = MenuBars::MB_MVC().Child(QStringLiteral("EditMenu"));
  ASSERT_TRUE(edit);
  QStringList names;
  for (int i = 0; i < edit->Count(); ++i)
    names << edit->Item(i)->Name();
  // The pair stands at the end of the menu, after the entries that were there before.
  EXPECT_EQ(names.mid(names.size() - 2), (QStringList{"EditUndo", "EditRedo"}));
  EXPECT_EQ(names.count("EditUndo"), 1) << "a second window adds no second pair";
  MenuItem* undo = edit->Child(QStringLiteral("EditUndo"));
  MenuItem* redo = edit->Child(QStringLiteral("EditRedo"));
  ASSERT_TRUE(undo && redo);
  EXPECT_EQ(undo->Text(), "Undo");
  EXPECT_EQ(undo->KeyboardShortcut(), "Z");
  EXPECT_EQ(redo->Text(), "Redo");
  EXPECT_EQ(redo->KeyboardShortcut(), "R");

  window->activateWindow();
  // The second window opened above took the activation. The menu commands go to the focused field,
  // so the first window must be active again before its subject can hold the focus.
  QApplication::setActiveWindow(window);
  QLineEdit* subject = window->TF_subject();
  subject->setFocus(Qt::TabFocusReason);
  // With everything selected the typing replaces the old text, and the whole replacement is one
  // step: a single undo brings back the old subject and leaves nothing more to undo.
  subject->selectAll();
  const QString before = subject->text();
  QTest::keyClicks(subject, "Neuer Betreff");
  // Gives undo and redo, in this order, after refreshing the menu. Items keep the state of their
  // last refresh, so reading them without EnableMenuItems would show the state before the last
  // edit.
  const auto states = [&] {
    MenuHandlers::EnableMenuItems(*edit);
    return std::pair{undo->Enabled(), redo->Enabled()};
  };
  EXPECT_EQ(states(), std::pair(true, false));
  EXPECT_TRUE(MenuHandlers::Route(*undo));
  EXPECT_EQ(subject->text(), before);
  EXPECT_EQ(states(), std::pair(false, true));
  EXPECT_TRUE(MenuHandlers::Route(*redo));
  EXPECT_EQ(subject->text(), "Neuer Betreff");
  EXPECT_EQ(states(), std::pair(true, false));
}

// Opens two mailings at each font size and measures every page of each, so that a text cut at one
// size or in one delivery state is found with its place.
TEST_F(TemplateWindowTest, NoTextIsCutOnAnyPageAtEitherFontSize)
{
  // The demonstration's mailing, and one whose rows show each state a delivery record can have.
  const qint64 states = storedMailing({{5002, true}, {5004, false}, {5006, false}});
  // Of the three unsent or sent records 5004 is now handed over to the client, so the list shows a
  // sent, a handed-over and an untouched recipient side by side.
  exec("update contacts set handedovertoclientat = now() where personen_id = 5004 and emailsendings_id = " +
       number(states));
  for (const int percent : UncutText::kFontPercents)
    for (const qint64 sending : {qint64(5001), states}) {
      // The font must be set before the window is built and outlive it. Declared first in the loop
      // body, it is taken back at the end, after the deferred delete below has destroyed the
      // window.
      UncutText::ScopedFontSize font(percent);
      auto* window = open(cEMailSending::NewInstance(cID(sending, false)));
      for (int page = 0; page < window->TabPanel1()->count(); ++page) {
        window->TabPanel1()->setCurrentIndex(page);
        QCoreApplication::processEvents();
        // The label carries percent, mailing and page number counted from one, which is all that
        // tells the many measurements apart when one fails.
        UncutText::expectUncut(window,
                               QStringLiteral("winEmailTemplate-%1-%2-page%3").arg(percent).arg(sending).arg(page + 1));
      }
      // If the tab bar wants more width than the panel has, tabs would be cut or scrolled out of
      // view, which measuring the single pages would not show.
      EXPECT_LE(window->TabPanel1()->tabBar()->sizeHint().width(), window->TabPanel1()->width()) << percent;
      window->SetClean();
      window->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Recipients of an unsaved mailing are rows carrying the ids of the persons themselves. The test
// follows such a list through fill, paste, edit and copy.
TEST_F(TemplateWindowTest, RecipientsFromASetArePastedAndCopiedByTheirRecordIds)
{
  auto* window = open(cEmailTemplate::New(), persons({"personen:5004", "personen:5002"}));
  cModelIDListbox* list = window->LB_Contacts();
  EXPECT_EQ(window->windowTitle(), "E-Mail Vorlage (2 Empfänger geladen)");
  EXPECT_EQ(column(list, 0), (QStringList{"Jürgen Bäcker", "Özlem Yıldız"}));
  EXPECT_EQ(column(list, 1), (QStringList{"Sehr geehrter Herr Bäcker", "Sehr geehrte Frau Yıldız"}));
  EXPECT_EQ(column(list, 2), (QStringList{"juergen.baecker@example.org", "oezlem.yildiz@example.com"}));
  EXPECT_EQ(column(list, 3), (QStringList{"noch nicht versendet", "noch nicht versendet"}));

  // Paste needs the list's focus and a main window's cleaning.
  window->SetClean();
  cClippedModelIDs::Shared() = cModelIDSelection();
  cClippedModelIDs::Shared().AddModelId(cModelID(QStringLiteral("personen:5002")));
  // False means the paste was not handled here, which leaves it to whatever control does have the
  // focus.
  EXPECT_FALSE(window->LB_Contacts_evEditPaste()) << "without focus";
  list->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), list);
  // With no set from the cleaner the paste still counts as handled, but it adds no row and makes
  // no unsaved change.
  cleanerAnswersNone = true;
  EXPECT_TRUE(window->LB_Contacts_evEditPaste());
  EXPECT_EQ(list->ListCount(), 2) << "the user chose to mark them instead";
  EXPECT_FALSE(window->hasUnsavedChanges());
  cleanerAnswersNone = false;
  EXPECT_TRUE(window->LB_Contacts_evEditPaste());
  EXPECT_EQ(list->ListCount(), 3) << "a recipient pasted again gets a second row";
  EXPECT_EQ(window->windowTitle(), "E-Mail Vorlage (3 Empfänger geladen)");
  EXPECT_TRUE(window->hasUnsavedChanges());
  // The list is now Bäcker, Bäcker, Yıldız. For an id that occurs twice the first row is returned,
  // for an unknown id -1.
  EXPECT_EQ(window->getRowForContactPartnerModelID(cModelID(QStringLiteral("personen:5002"))), 0);
  EXPECT_EQ(window->getRowForContactPartnerModelID(cModelID(QStringLiteral("personen:5001"))), -1);

  // An edited salutation is what the row's recipient carries.
  list->setCell(1, 1, QStringLiteral("Lieber Jürgen"));
  // Row 1 is the second of the two rows for the same person. Asking by row and not by person is
  // what reaches the edited one.
  EXPECT_EQ(window->getContactPartnerForRow(1)->getAnredeBriefRaw(), "Lieber Jürgen");

  list->DeselectAllRows(true);
  // A copy without a selection is handled too and empties the clip: the id pasted above is gone,
  // not kept.
  EXPECT_TRUE(window->LB_Contacts_evEditCopy());
  EXPECT_TRUE(cClippedModelIDs::Shared().IsEmpty());
  list->setSelected(2, true);
  EXPECT_TRUE(window->LB_Contacts_evEditCopy());
  // Row 2 is Yıldız, since the pasted duplicate moved her down by one.
  EXPECT_EQ(cClippedModelIDs::Shared().Values(), (std::vector<cModelID>{cModelID(QStringLiteral("personen:5004"))}));
}

// Rows of a stored mailing carry the ids of their delivery records, unlike those of a new one, and
// yet a copy must give the persons' ids so that they can be pasted elsewhere.
TEST_F(TemplateWindowTest, AStoredMailingListsItsDeliveriesAndCopiesTheirRecipients)
{
  auto* window = open(cEMailSending::NewInstance(cID(5001, false)));
  cModelIDListbox* list = window->LB_Contacts();
  EXPECT_EQ(window->windowTitle(), "E-Mail Vorlage (2 Empfänger geladen)");
  EXPECT_EQ(column(list, 1), (QStringList{"Sehr geehrter Herr Bäcker", "Sehr geehrte Frau Yıldız"}));
  // The row's id names the table "contacts". The expectations on the clip below show its
  // translation to "personen".
  EXPECT_EQ(list->ModelId(0)->TableName(), "contacts");
  EXPECT_EQ(window->TF_subject()->text(), "Einladung zur Frühjahrstagung");
  ASSERT_EQ(window->LB_Attachments()->ListCount(), 1);
  EXPECT_EQ(window->LB_Attachments()->Cell(0, 0), "Programm.txt");
  // The expected size is read from the table, so the check holds for whatever file the
  // demonstration data has there.
  EXPECT_EQ(window->LB_Attachments()->Cell(0, 1),
            plainValue("select size_in_bytes from emailattachments where id = 5001") + " bytes");

  list->setFocus();
  list->SelectAllRows(true);
  EXPECT_TRUE(window->LB_Contacts_evEditCopy());
  EXPECT_EQ(cClippedModelIDs::Shared().Values(), (std::vector<cModelID>{cModelID(QStringLiteral("personen:5002")),
                                                                        cModelID(QStringLiteral("personen:5004"))}));
  // A contact row names its recipient itself, loadable or not.
  EXPECT_EQ(window->RecipientModelIDOfRow(0)->stringValue(), "personen:5002");
}

// Removing everything from a list that mixes sent, unsent and newly pasted rows must leave the
// sent ones and touch nothing on the server.
TEST_F(TemplateWindowTest, RemovingKeepsSentContactsWithOneMessageEach)
{
  const qint64 sending = storedMailing({{5001, true}, {5003, true}, {5005, false}});
  auto* window = open(cEMailSending::NewInstance(cID(sending, false)));
  window->SetClean();
  cModelIDListbox* list = window->LB_Contacts();
  list->setFocus();
  cClippedModelIDs::Shared() = cModelIDSelection();
  for (const char* id : {"personen:5006", "personen:5007"})
    cClippedModelIDs::Shared().AddModelId(cModelID(QString::fromLatin1(id)));
  ASSERT_TRUE(window->LB_Contacts_evEditPaste());
  // Five rows: two sent and one unsent from the table, two pasted and not saved.
  ASSERT_EQ(list->ListCount(), 5);
  // The paste made the window dirty. Cleaned here, it can show below that the removal alone makes
  // it dirty again.
  window->SetClean();
  // Sent rows keep what was sent: their salutation cell cannot be edited.
  const int sentRow = column(list, 3).indexOf("versendet");
  EXPECT_NE(list->CellType(sentRow, 1), ListRows::kTypeEditable);

  list->SelectAllRows(true);
  // Of the five selected rows three go and two stay, and each one that stays gives its own
  // message, hence exactly two.
  window->AB_Receiver_RemoveButtonPressed();
  const auto messages = mUI->windowMessages();
  ASSERT_EQ(messages.size(), 2u);
  for (const auto& m : messages) {
    EXPECT_EQ(m.message, "Bereits versendete Kontakte können nicht gelöscht werden.");
    EXPECT_EQ(m.seconds, 4);
  }
  EXPECT_EQ(column(list, 3), (QStringList{"versendet", "versendet"}));
  EXPECT_EQ(window->windowTitle(), "E-Mail Vorlage (2 Empfänger geladen)");
  // The preview's position returns to the first recipient. Left where it was, it could point
  // beyond the shortened list.
  EXPECT_EQ(window->CurContactPartnerIndex(), 0);
  EXPECT_TRUE(window->hasUnsavedChanges()) << "a removal is an unsaved change";
  // The mailing in memory already counts two deliveries while the table, checked next, still has
  // its three: the pasted ones were not inserted and the removed one was not deleted.
  EXPECT_EQ(window->EmailSending()->getContacts(false, true)->Count(), 2);
  // Nothing was written: the delivery records are saved from the rows.
  EXPECT_EQ(plainValue("select count(*) from contacts where emailsendings_id = " + number(sending)), "3");
}

// Recipients come in by paste, so the button explains the way instead of opening a choice.
TEST_F(TemplateWindowTest, TheAddButtonTellsHowRecipientsComeIn)
{
  auto* window = open(cEmailTemplate::New());
  window->AB_Receiver_AddButtonPressed();
  ASSERT_EQ(mUI->messages().size(), 1u);
  EXPECT_EQ(mUI->messages()[0].message,
            "Bitte gehen Sie in das Hauptfenster und kopieren Sie zusätzliche Empfänger in die Zwischenablage "
            "(markieren und Strg-C) und kopieren Sie sie dann hier in die Empfänger-Liste mittels Strg-V.");
}

// Follows an attachment from the file choice through the list to the table, with the row count on
// the server read before and after the save.
TEST_F(TemplateWindowTest, AnAddedAttachmentIsInsertedOnlyAtTheSave)
{
  QTemporaryDir dir;
  const QByteArray bytes("Tagesordnung\n1. Begrüßung\n");
  const QString path = writeFile(dir, "Agenda.txt", bytes);
  const auto [templateId, sending] = storedTemplateWithAttachment();
  auto* window = open(cEMailSending::NewInstance(cID(sending, false)));
  window->SetClean();
  // Kept as text and run twice, so that the same count can be compared before and after Save.
  const QString stored = "select count(*) from emailattachments where emailtemplate_id = " + number(templateId);

  // An empty path is what a cancelled file choice gives. The window then writes one log line and
  // leaves the list alone.
  mUI->answerFile(QString());
  QStringList logged;
  // The sink is caught just around the one press and put back at once, as it writes into a local
  // list of this test.
  const auto previous = ExceptionHelpers::SetLogSink([&logged](const QString& line) { logged << line; });
  window->AB_attachments_AddButtonPressed();
  ExceptionHelpers::SetLogSink(previous);
  EXPECT_EQ(logged, QStringList{"is nil"});
  EXPECT_EQ(window->LB_Attachments()->ListCount(), 1);

  mUI->answerFile(path);
  window->AB_attachments_AddButtonPressed();
  cModelIDListbox* list = window->LB_Attachments();
  ASSERT_EQ(list->ListCount(), 2);
  EXPECT_EQ(list->Cell(1, 0), "Agenda.txt");
  // The size shown counts bytes. The umlaut and the sharp s in the text take two bytes each in
  // UTF-8, so a count of characters would be smaller.
  EXPECT_EQ(list->Cell(1, 1), number(bytes.size()) + " bytes");
  // The bar's text follows through the event loop, so it is awaited. The expectation after it
  // prints the text actually shown if the wait ran out.
  ProcessEventsUntil([&] { return window->AB_attachments()->displayText() == "2 angezeigt"; });
  EXPECT_EQ(window->AB_attachments()->displayText(), "2 angezeigt");
  EXPECT_TRUE(window->hasUnsavedChanges());
  // Still one record: the new file lives in the window until Save, which brings the count to two.
  EXPECT_EQ(plainValue(stored), "1");

  ASSERT_TRUE(window->Save());
  EXPECT_EQ(plainValue(stored), "2");
  // Decoded and compared byte for byte, which also covers the line breaks and the non-ASCII
  // letters.
  EXPECT_EQ(QByteArray::fromBase64(plainValue("select file from emailattachments where emailtemplate_id = " +
                                              number(templateId) + " and name = 'Agenda.txt'")
                                     .toLatin1()),
            bytes);
}

// The server keeps 10 MB of files per template: a file that would pass that is refused when it is
// chosen, with the reason, not at the save.
TEST_F(TemplateWindowTest, AFileBeyondTheTemplatesBoundIsRefusedWhenChosen)
{
  QTemporaryDir dir;
  // Resizing an empty file gives it its size without writing megabytes. The check inside is an
  // EXPECT because ASSERT returns without a value and cannot stand in a lambda that returns one.
  const auto sparse = [&dir](const char* name, qint64 size) {
    QFile file(dir.filePath(QString::fromUtf8(name)));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(size));
    return file.fileName();
  };
  const auto [templateId, sending] = storedTemplateWithAttachment();
  auto* window = open(cEMailSending::NewInstance(cID(sending, false)));
  cModelIDListbox* list = window->LB_Attachments();
  // The attachment already stored counts towards the bound, so its size is subtracted from the
  // sizes chosen below.
  const qint64 stored = window->EMailTemplate()->Attachments().front()->Size();

  mUI->answerFile(sparse("Preise.pdf", 6 * 1024 * 1024));
  window->AB_attachments_AddButtonPressed();
  ASSERT_EQ(list->ListCount(), 2);
  EXPECT_TRUE(mUI->messages().empty());

  // One byte too many: stored + 6 MB + (4 MB - stored + 1) is 10 MB + 1, or 10485761 bytes. It is
  // refused while the file is chosen.
  mUI->answerFile(sparse("Katalog.pdf", 4 * 1024 * 1024 - stored + 1));
  window->AB_attachments_AddButtonPressed();
  ASSERT_EQ(mUI->messages().size(), 1u);
  EXPECT_EQ(mUI->messages()[0].message,
            "Die Datei „Katalog.pdf“ ist zu groß: Die Anhänge einer Vorlage dürfen zusammen höchstens 10 MB groß "
            "sein.");
  EXPECT_EQ(list->ListCount(), 2);
  // The refused file is neither in the list nor in the template, so a later save has nothing of it
  // to write.
  EXPECT_EQ(window->EMailTemplate()->Attachments().size(), 2u);

  // The same file size less one byte brings the sum to exactly 10 MB, which is still allowed. The
  // message count stays at the one from before.
  mUI->answerFile(sparse("Karte.pdf", 4 * 1024 * 1024 - stored));
  window->AB_attachments_AddButtonPressed();
  EXPECT_EQ(mUI->messages().size(), 1u);
  EXPECT_EQ(list->ListCount(), 3);
}

// An attachment that comes and goes between two saves must leave no trace on the server, neither
// an insert nor a delete.
TEST_F(TemplateWindowTest, AnAttachmentAddedAndRemovedSendsNothing)
{
  QTemporaryDir dir;
  const QString path = writeFile(dir, "Entwurf.txt", "x");
  const auto [templateId, sending] = storedTemplateWithAttachment();
  auto* window = open(cEMailSending::NewInstance(cID(sending, false)));
  cModelIDListbox* list = window->LB_Attachments();
  // With no row selected the button asks for a selection and removes nothing.
  window->AB_attachments_RemoveButtonPressed();
  ASSERT_EQ(mUI->messages().size(), 1u);
  EXPECT_EQ(mUI->messages()[0].message, "Bitte einen Eintrag zum Löschen auswählen.");
  EXPECT_EQ(list->ListCount(), 1);

  mUI->answerFile(path);
  window->AB_attachments_AddButtonPressed();
  list->setListIndex(1);
  window->AB_attachments_RemoveButtonPressed();
  // Removing the unsaved file brings no further message, and both the list and the template fall
  // back to the stored one.
  EXPECT_EQ(mUI->messages().size(), 1u);
  EXPECT_EQ(list->ListCount(), 1);
  EXPECT_EQ(window->EMailTemplate()->Attachments().size(), 1u);
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(
    plainValue("select string_agg(name, ',') from emailattachments where emailtemplate_id = " + number(templateId)),
    "Programm.txt");
}

// The right is taken away after the window was opened, so the refusal has to come at the moment of
// removal.
TEST_F(TemplateWindowTest, ARemovalTheUserMayNotMakeKeepsTheRow)
{
  const qint64 templateId =
    plainValue("insert into emailtemplates (subject) values ('Rechte') returning id").toLongLong();
  exec("insert into emailattachments (emailtemplate_id, name, file, size_in_bytes) values (" + number(templateId) +
       ", 'bleibt.txt', 'QUJD', 3)");
  auto* window = open(cEmailTemplate::NewInstance(cID(templateId, false)));
  // The user loses the delete right: the refusal is told and nothing changes.
  exec("update rvusers set maydeletecorerecords = false where id = " + number(anna().rvUserId));
  // A new user object is installed after the update, so that the rights are taken as they now
  // stand in the table.
  IF_CurrentUser::install(std::make_shared<cCurUser>(anna().role));
  window->LB_Attachments()->setListIndex(0);
  window->AB_attachments_RemoveButtonPressed();
  // Given back directly after the press, since the row belongs to the user that the other tests
  // log in as.
  exec("update rvusers set maydeletecorerecords = true where id = " + number(anna().rvUserId));
  // Row and model are checked apart: a refused removal must not drop the attachment from one and
  // keep it in the other.
  EXPECT_EQ(window->LB_Attachments()->ListCount(), 1);
  EXPECT_EQ(window->EMailTemplate()->Attachments().size(), 1u);
  EXPECT_FALSE(mUI->messages().empty());
}

// A stored attachment is written to a file which the desktop then opens. The recording launcher
// takes the place of the desktop and notes each path.
TEST_F(TemplateWindowTest, ADoubleClickOpensTheCopyOfAStoredAttachment)
{
  auto launcher = std::make_shared<RecordingDesktopLauncher>();
  const auto previous = DesktopLauncher::install(launcher);
  QTemporaryDir dir;

  // A template never saved opens nothing, not even what was just added.
  auto* fresh = open(cEmailTemplate::New());
  // This attachment exists just in the window of an unsaved template, and a double click on it
  // reaches no launcher.
  mUI->answerFile(writeFile(dir, "neu.txt", "neu"));
  fresh->AB_attachments_AddButtonPressed();
  fresh->LB_Attachments()->setListIndex(0);
  fresh->LB_Attachments_evDoubleClick();
  EXPECT_TRUE(launcher->calls.isEmpty());

  auto* window = open(cEMailSending::NewInstance(cID(5001, false)));
  window->LB_Attachments()->setListIndex(0);
  window->LB_Attachments_evDoubleClick();
  window->LB_Attachments_evDoubleClick();
  // The previous launcher is put back before the first ASSERT, because a failing ASSERT leaves the
  // test and would skip anything after it.
  DesktopLauncher::install(previous);
  ASSERT_EQ(launcher->calls.size(), 2);
  // The second double click hands over the same path: the file written for the first one is used
  // again, not joined by another copy.
  EXPECT_EQ(launcher->calls[0].second, launcher->calls[1].second) << "the same copy";
  EXPECT_EQ(QFileInfo(launcher->calls[0].second).fileName(), "Programm.txt");
  EXPECT_EQ(bytesOf(launcher->calls[0].second),
            QByteArray::fromBase64(plainValue("select file from emailattachments where id = 5001").toLatin1()));
}

// The question's two answers lead to opposite ends: Action, the first choice, leaves the file
// closed and Alternate opens it.
TEST_F(TemplateWindowTest, AnExecutableAttachmentOpensOnlyWhenConfirmed)
{
  const qint64 templateId =
    plainValue("insert into emailtemplates (subject) values ('Skript') returning id").toLongLong();
  // The script is encoded here because the column expects base64; its 17 bytes are counted before
  // the encoding.
  exec("insert into emailattachments (emailtemplate_id, name, file, size_in_bytes) values (" + number(templateId) +
       ", 'start.sh', '" + QString::fromLatin1(QByteArray("#!/bin/sh\necho x\n").toBase64()) + "', 17)");
  const qint64 sending =
    plainValue("insert into emailsendings (emailtemplate_id) values (" + number(templateId) + ") returning id")
      .toLongLong();
  auto launcher = std::make_shared<RecordingDesktopLauncher>();
  const auto previous = DesktopLauncher::install(launcher);
  auto* window = open(cEMailSending::NewInstance(cID(sending, false)));
  window->LB_Attachments()->setListIndex(0);
  mUI->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);  // "Nicht öffnen"
  window->LB_Attachments_evDoubleClick();
  EXPECT_TRUE(launcher->calls.isEmpty());
  mUI->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);  // "Trotzdem öffnen"
  window->LB_Attachments_evDoubleClick();
  DesktopLauncher::install(previous);
  ASSERT_EQ(launcher->calls.size(), 1);
  // Even after the user agreed, the written copy carries no execute permission for its owner. The
  // masked bits must come out as zero.
  EXPECT_FALSE(QFileInfo(launcher->calls[0].second).permissions() & (QFile::ExeOwner | QFile::ExeUser));
}

// Takes the way of the program, from a record's Show() through the registered window factory,
// instead of the fixture's open(), and then saves edits of several kinds together.
TEST_F(TemplateWindowTest, AStoredMailingOpensFromItsRecordAndSavesWhatChanged)
{
  const qint64 sending = storedMailing({{5002, false}, {5004, true}});
  exec("update emailsendings set tracked = true where id = " + number(sending));
  // Show() finds its window through these two hooks. Both are taken back right after the window
  // exists and before the ASSERT, so a failure cannot leave them set.
  RecordWindows::Register(cEMailSending::kTableName(), &winEmailTemplate::MakeFor);
  cModel::setWindowFactory(&RecordWindows::Make);
  const auto mailing = cEMailSending::NewInstance(cID(sending, false));
  mailing->Show();
  auto* window = dynamic_cast<winEmailTemplate*>(mailing->getInputWindow(false));
  cModel::setWindowFactory(nullptr);
  RecordWindows::Register(cEMailSending::kTableName(), {});
  ASSERT_TRUE(window);
  // This window did not come through open(), so it must be noted by hand for TearDown to close it.
  mWindows << window;
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->LB_Contacts()->ListCount(), 2);
  auto* track = window->control<QCheckBox>("cb_track");
  EXPECT_TRUE(track->isChecked());
  QApplication::setActiveWindow(window);
  // Whatever loading has queued runs first. A late event that marked the window dirty would
  // otherwise go unseen by the next check.
  QCoreApplication::processEvents();
  EXPECT_FALSE(window->hasUnsavedChanges()) << "a stored mailing opens clean";
  EXPECT_EQ(column(window->LB_Contacts(), 3), (QStringList{"noch nicht versendet", "versendet"}));
  EXPECT_EQ(window->control<cModelPopup>("pu_customer")->currentText(), "Beispiel Kunde");

  // A pasted recipient enabled Save before the body and the subject were edited: both are saved.
  window->LB_Contacts()->setFocus();
  cClippedModelIDs::Shared() = cModelIDSelection();
  cClippedModelIDs::Shared().AddModelId(cModelID(QStringLiteral("personen:5006")));
  ASSERT_TRUE(window->LB_Contacts_evEditPaste());
  ASSERT_TRUE(window->hasUnsavedChanges());
  // The periodic body check leaves the editor alone while the window is dirty, so this new body is
  // found by Save itself or not at all.
  window->TA_Body()->init(QStringLiteral("<p>Neuer Text</p>"), true);
  window->TF_subject()->setFocus();
  window->TF_subject()->selectAll();
  QTest::keyClicks(window->TF_subject(), QStringLiteral("Sommerfest 2025"));
  track->setChecked(false);
  ASSERT_TRUE(window->Save());

  const QString where =
    " from emailsendings s join emailtemplates t on t.id = s.emailtemplate_id where s.id = " + number(sending);
  // concat_ws writes a boolean in its short form, hence the "f" for the unticked tracking box.
  EXPECT_EQ(plainValue("select concat_ws('|', t.subject, t.bodyashtml, s.tracked)" + where),
            "Sommerfest 2025|<p>Neuer Text</p>|f");
  // Joined with ||, a boolean becomes the full word, so the same kind of value reads "false" and
  // "true" here.
  EXPECT_EQ(plainValue("select string_agg(personen_id || ':' || (datetimesentonat is not null), ',' order by "
                       "personen_id) from contacts where emailsendings_id = " +
                       number(sending)),
            "5002:false,5004:true,5006:false")
    << "the pasted recipient got its delivery record";
}

// Without a tracking service of the installation nothing is tracked: the boxes are off, cannot be
// ticked and say why; a stored mailing keeps its flag when it is saved.
TEST_F(TemplateWindowTest, WithoutATrackingServiceTheTrackingBoxesAreOffAndSayWhy)
{
  // One combination of host and key per row. Only an https host together with a key makes tracking
  // available.
  struct Case
  {
    const char* name;
    QString host;
    QString key;
    bool trackable;
  };
  const Case cases[] = {
    {"host and key", "https://t.example.org", "k", true},
    {"no host", "", "k", false},
    {"a host that is not https", "http://t.example.org", "k", false},
    {"no key", "https://t.example.org", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The settings are changed before the window is opened, and each case gets a window of its
    // own.
    InstallationSettings::setValue(InstallationSettings::Key::TrackingWebHost, c.host);
    InstallationSettings::setValue(InstallationSettings::Key::TrackingSigningSecret, c.key);
    winEmailTemplate* window = open(cEmailTemplate::New());
    for (const char* name : {"cb_track", "cb_trackPersonalize"}) {
      auto* box = window->control<QCheckBox>(name);
      EXPECT_EQ(box->isEnabled(), c.trackable) << name;
      if (!c.trackable) {
        EXPECT_FALSE(box->isChecked()) << name;
        EXPECT_TRUE(box->toolTip().startsWith("Es ist kein Tracking-Dienst eingerichtet")) << name;
      }
    }
    EXPECT_EQ(window->control<QCheckBox>("cb_track")->isChecked(), c.trackable) << "a new template is tracked";
    // The link dialog follows the same settings as the window's boxes, so it is made anew for each
    // case as well.
    winLink link(QStringLiteral("https://www.example.org"), cID(42, false), window);
    EXPECT_EQ(link.cb_track->isEnabled(), c.trackable);
    if (!c.trackable) {
      EXPECT_EQ(link.cb_track->toolTip(), TrackingCode::UnavailableText());
    }
    window->SetClean();
    window->close();
  }

  // The settings still stand as the last case left them, without a key. The box therefore shows
  // off for a mailing stored as tracked.
  const qint64 sending = storedMailing({{5002, false}});
  exec("update emailsendings set tracked = true where id = " + number(sending));
  winEmailTemplate* window = open(cEMailSending::NewInstance(cID(sending, false)));
  EXPECT_FALSE(window->control<QCheckBox>("cb_track")->isChecked());
  window->TF_subject()->setText(QStringLiteral("Sommerfest 2027"));
  ASSERT_TRUE(window->Save());
  // The subject was saved but the flag kept: a box that is off for want of a service is not taken
  // as the user's choice.
  EXPECT_EQ(plainValue("select tracked from emailsendings where id = " + number(sending)), "t");
}

// The delivery records as psql reads them: recipient, salutation, name, customer, type, sent (empty
// values left out).
static QString deliveries(qint64 sending)
{
  // concat_ws drops NULL values with their separator, so the fields shift. In
  // "companyunits|5001|Neu|5001|6|f" there is no salutation and "Neu" is the name, while in
  // "personen|5002|Alt|Sommerfest|6|t" it is the customer that is left out. The order by makes the
  // result comparable as one text.
  return plainValue(
    "select string_agg(concat_ws('|', to_table, coalesce(personen_id, jobs_id, companyunits_id), anrede_brief, name, "
    "customers_id, contacttype_id, datetimesentonat is not null), ';' order by to_table, "
    "coalesce(personen_id, jobs_id, companyunits_id)) from contacts where emailsendings_id = " +
    number(sending));
}

// Calls the server function directly, without a window, to pin down what it does with sent,
// removed, new, doubled and absent recipients.
TEST_F(TemplateWindowTest, TheServerWritesOneDeliveryRecordPerRecipientAndNeverChangesSentOnes)
{
  const qint64 sending = storedMailing({{5002, true}, {5004, false}});
  // Both records start with a salutation that the call does not contain, so "Alt" in the result
  // proves an untouched record.
  exec("update contacts set anrede_brief = 'Alt' where emailsendings_id = " + number(sending));
  // The arrays run in parallel: position i of each describes recipient i. The third one here is
  // "companyunits" with 5001 in the last id array, NULL in the other two and NULL as its
  // salutation. Mailing, name and customer follow in the tail.
  const QString call = "Select * from f_emailsendings_savecontacts(";
  const QString tail = "," + number(sending) + ",E'Neu',5001)";
  // Run as the logged-in user: the function writes with the caller's rights.
  ASSERT_TRUE(DB::DB_SQLExecute(call +
                                "Array[E'personen',E'personen',E'companyunits',E'personen']::text[],"
                                "Array[5002,5006,NULL,5006]::integer[],Array[NULL,NULL,NULL,NULL]::integer[],"
                                "Array[NULL,NULL,5001,NULL]::integer[],"
                                "Array[E'Neu',E'Liebe Frau X',NULL,E'doppelt']::text[]" +
                                tail));
  EXPECT_EQ(deliveries(sending),
            "companyunits|5001|Neu|5001|6|f;personen|5002|Alt|Sommerfest|6|t;personen|5006|Liebe Frau X|Neu|5001|6|f")
    << "5004 was removed and unsent, 5002 was sent, 5006 is counted once with its first salutation";

  // An empty list removes every unsent record and keeps the sent one as it was.
  ASSERT_TRUE(DB::DB_SQLExecute(call +
                                "Array[]::text[],Array[NULL::integer],Array[NULL::integer],Array[NULL::integer],"
                                "Array[]::text[]" +
                                tail));
  EXPECT_EQ(deliveries(sending), "personen|5002|Alt|Sommerfest|6|t");

  // A mailing without a row has nothing to write, and fails nothing.
  EXPECT_EQ(plainValue("select f_emailsendings_savecontacts(Array[E'personen']::text[], Array[5002]::integer[], "
                       "Array[NULL]::integer[], Array[NULL]::integer[], Array[NULL]::text[], 999999, NULL, NULL)"),
            "0");
}

// The save writes three tables. The test first makes the last step fail to see that the earlier
// ones are undone, then saves for real, then saves again over a sent record.
TEST_F(TemplateWindowTest, ANewMailingSavesTemplateMailingAndDeliveryRecordsInOneTransaction)
{
  cModelIDSelection ids;
  ids.AddModelId(cModelID(QStringLiteral("personen:5002")));
  ids.AddModelId(cModelID(QStringLiteral("companyunits:5001")));
  auto* window = open(cEmailTemplate::New(), cContactPartnerSelection::NewInstanceForModelIDSelection(ids));
  EXPECT_TRUE(window->hasUnsavedChanges()) << "a new e-mail opens dirty";
  cModelIDListbox* list = window->LB_Contacts();
  ASSERT_EQ(list->ListCount(), 2);
  // The order of a person and a unit in the list is not taken for granted. The expected statement
  // is built from the row found here, and 1 - personRow is the other of the two rows.
  const int personRow = window->getRowForContactPartnerModelID(cModelID(QStringLiteral("personen:5002")));
  ASSERT_GE(personRow, 0);
  list->setCell(personRow, 1, QStringLiteral("Sehr geehrter Herr <Nachname>"));
  // An emptied salutation goes to the server as NULL, not as an empty text, as the expected
  // statement shows.
  list->setCell(1 - personRow, 1, QString());
  window->TF_subject()->setFocus();
  QTest::keyClicks(window->TF_subject(), QStringLiteral("Hallo"));
  // The new mailing has its id before it is saved, so the statement for the delivery records can
  // name it in the same transaction.
  const qint64 sending = window->EmailSending()->Id().getAsInteger();
  const QString first = personRow == 0 ? "E'personen',E'companyunits'" : "E'companyunits',E'personen'";
  const QString persons = personRow == 0 ? "5002,NULL" : "NULL,5002";
  const QString units = personRow == 0 ? "NULL,5001" : "5001,NULL";
  const QString salutations =
    personRow == 0 ? "E'Sehr geehrter Herr <Nachname>',NULL" : "NULL,E'Sehr geehrter Herr <Nachname>'";
  EXPECT_EQ(window->SaveContactsStatement(),
            "Select * from f_emailsendings_savecontacts(Array[" + first + "]::text[],Array[" + persons +
              "]::integer[],Array[NULL,NULL]::integer[],Array[" + units + "]::integer[],Array[" + salutations +
              "]::text[]," + number(sending) + ",E'Hallo',NULL)");

  // A failing delivery statement stores nothing of the save: neither the template nor the mailing.
  exec("alter table contacts add constraint t_no_units check (to_table <> 'companyunits')");
  // The added constraint lets the delivery record of the unit fail, which comes after template and
  // mailing were written. The two counts of zero below show that these were rolled back with it.
  EXPECT_ANY_THROW(window->Save());
  // Dropped at once: the table is shared, and the next save needs it as it was.
  exec("alter table contacts drop constraint t_no_units");
  EXPECT_EQ(plainValue("select count(*) from emailsendings where id = " + number(sending)), "0");
  EXPECT_EQ(plainValue("select count(*) from emailtemplates where subject = 'Hallo'"), "0");

  // The same window saves again without any new edit, so the failed attempt has not lost what was
  // waiting to be written.
  ASSERT_TRUE(window->Save());
  EXPECT_FALSE(window->hasUnsavedChanges());
  EXPECT_EQ(plainValue("select t.subject from emailsendings s join emailtemplates t on t.id = s.emailtemplate_id "
                       "where s.id = " +
                       number(sending)),
            "Hallo");
  EXPECT_EQ(deliveries(sending), "companyunits|5001|Hallo|6|f;personen|5002|Sehr geehrter Herr <Nachname>|Hallo|6|f");

  // A re-save after one was sent and the other removed keeps the sent time and drops the unsent row.
  exec("update contacts set datetimesentonat = '2025-06-01 10:00' where personen_id = 5002 and emailsendings_id = " +
       number(sending));
  const int unitRow = window->getRowForContactPartnerModelID(cModelID(QStringLiteral("companyunits:5001")));
  ASSERT_GE(unitRow, 0);
  list->RemoveRow(unitRow);
  // The row was removed from the list directly and not through the window's button, so the window
  // has to be told that it changed.
  window->SetDirty();
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(plainValue("select string_agg(to_table || ':' || datetimesentonat, ',') from contacts "
                       "where emailsendings_id = " +
                       number(sending)),
            "personen:2025-06-01 10:00:00");
}

// Registers the window for templates and makes it three times through the record's factory, with a
// different outcome of the question each time.
TEST_F(TemplateWindowTest, WithoutAMailServerTheWindowOpensOnlyOnceOneIsEntered)
{
  exec("delete from smtpmailservers");
  cSMTPServer::ForgetCachedServers();
  RecordWindows::Register(cEmailTemplate::kTableName(), &winEmailTemplate::MakeFor);
  const auto record = cEmailTemplate::New();
  int entries = 0;
  // Stands for the dialog in which a server is entered. It stores one at its second call only: the
  // first case never gets here, the second enters nothing and the third enters "mail.beispiel.de".
  winEmailTemplate::setServerEntry([&] {
    ++entries;
    if (entries == 2)
      exec("insert into smtpmailservers (address) values ('mail.beispiel.de')");
  });
  struct Case
  {
    ScriptedUserInterfaceService::ConfirmAnswer answer;
    bool opens;
  };
  // "Abbrechen"; "Jetzt angeben" with nothing entered; "Jetzt angeben" with a server entered.
  for (const Case& c : {Case{ScriptedUserInterfaceService::ConfirmAnswer::Alternate, false},
                        Case{ScriptedUserInterfaceService::ConfirmAnswer::Action, false},
                        Case{ScriptedUserInterfaceService::ConfirmAnswer::Action, true}}) {
    // The answer is queued before Make, which asks during the construction. Without a server at
    // the end there is no window and the result is null.
    mUI->answerConfirm(c.answer);
    auto* window = dynamic_cast<winEmailTemplate*>(RecordWindows::Make(*record));
    EXPECT_EQ(window != nullptr, c.opens);
    if (window) {
      mWindows << window;
      auto* servers = window->control<cPopup>("PU_Mailserver");
      EXPECT_EQ(servers->count(), 1);
      EXPECT_EQ(servers->currentText(), "mail.beispiel.de");
    }
  }
  RecordWindows::Register(cEmailTemplate::kTableName(), {});
  ASSERT_EQ(mUI->confirmations().size(), 3u);
  EXPECT_EQ(mUI->confirmations()[0].message, "Es sind keine SMTP-Serverdaten hinterlegt.");
  EXPECT_EQ(entries, 2) << "Abbrechen asks for no server";
}

// Two customers whose names differ in case alone must stay two entries, and the id of the chosen
// one has to reach both the mailing and its delivery records.
TEST_F(TemplateWindowTest, CustomersDifferingInCaseAreBothOfferedAndTheChoiceIsSavedWithTheMailing)
{
  // Clears the flag everywhere, so that the offer consists of the three companies added here and
  // the own customer, which still stands first.
  exec("update companies set istkunde = false");
  exec(
    "insert into companies (id, name, istkunde) values (94701, 'Muster AG', true), (94702, 'MUSTER AG', true), "
    "(94703, 'Alpha', true)");
  auto* window = open(cEmailTemplate::New(), persons({"personen:5002"}));
  auto* customers = window->control<cModelPopup>("pu_customer");
  QStringList offered;
  for (int row = 0; row < customers->count(); ++row)
    offered << customers->itemText(row);
  EXPECT_EQ(offered, (QStringList{"Beispiel Kunde", "Alpha", "Muster AG", "MUSTER AG"}));
  EXPECT_EQ(customers->currentIndex(), 0) << "a new mailing is for the own customer";

  // indexOf compares case exactly and so finds the fourth entry. A lookup by name that ignored
  // case would end at "Muster AG" and save 94701.
  customers->setCurrentIndex(offered.indexOf("MUSTER AG"));
  const qint64 sending = window->EmailSending()->Id().getAsInteger();
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(plainValue("select customers_id from emailsendings where id = " + number(sending)), "94702");
  EXPECT_EQ(
    plainValue("select string_agg(customers_id::text, ',') from contacts where emailsendings_id = " + number(sending)),
    "94702");
}

// The field counts from 1 and CurContactPartnerIndex from 0. The test moves by arrows and by
// typing and compares both with the name shown.
TEST_F(TemplateWindowTest, ThePreviewFollowsThePositionCountedFromOne)
{
  auto* window = open(cEmailTemplate::New(), persons({"personen:5002", "personen:5004", "personen:5006"}));
  // The angle brackets are escaped, so the placeholder is text in the HTML. In the preview it must
  // have given way to the recipient's name.
  window->TA_Body()->init(QStringLiteral("<p>Hallo &lt;Nachname&gt;</p>"), true);
  auto* index = window->control<QLineEdit>("TF_CurIndex");
  auto* name = window->control<QLabel>("ST_PreviewRecipientName");
  auto* preview = window->control<QTextBrowser>("HV_Preview");
  auto* up = window->findChild<QToolButton*>("UpDownArrows1_Up");
  auto* down = window->findChild<QToolButton*>("UpDownArrows1_Down");
  ASSERT_TRUE(up && down);
  // The preview is filled when its page is shown, so the name is read after the switch.
  window->TabPanel1()->setCurrentIndex(1);
  QCoreApplication::processEvents();
  const QString first = name->text();
  EXPECT_EQ(index->text(), "1");
  EXPECT_NE(first, "Kein Empfänger");
  EXPECT_FALSE(preview->toPlainText().contains("<Nachname>")) << preview->toPlainText().toStdString();
  EXPECT_TRUE(preview->isVisible());

  // With three recipients the clicks go: down stays at 1, up to 2, up to 3, up stays at 3, down to
  // 2. The up arrow raises the number.
  QTest::mouseClick(down, Qt::LeftButton);
  EXPECT_EQ(index->text(), "1") << "below the first nothing moves";
  QTest::mouseClick(up, Qt::LeftButton);
  EXPECT_EQ(index->text(), "2");
  const QString second = name->text();
  EXPECT_NE(second, first);
  QTest::mouseClick(up, Qt::LeftButton);
  QTest::mouseClick(up, Qt::LeftButton);
  EXPECT_EQ(index->text(), "3") << "past the last nothing moves";
  EXPECT_EQ(window->CurContactPartnerIndex(), 2);
  EXPECT_NE(name->text(), "Kein Empfänger");
  QTest::mouseClick(down, Qt::LeftButton);
  EXPECT_EQ(index->text(), "2");
  EXPECT_EQ(name->text(), second);

  // Typing: letters are swallowed, a number beyond the list is refused with a message.
  index->setFocus();
  index->selectAll();
  QTest::keyClicks(index, "3a");
  EXPECT_EQ(index->text(), "3");
  EXPECT_EQ(window->CurContactPartnerIndex(), 2);
  // setText does not pass the input check that swallows typed letters, so "2a" arrives whole and
  // its leading 2 is used.
  index->setText("2a");
  EXPECT_EQ(window->CurContactPartnerIndex(), 1) << "a pasted text counts by its leading number";
  EXPECT_EQ(name->text(), second);
  index->selectAll();
  // Four is beyond the three recipients: one message, and the position and the name stay with the
  // second recipient although the field had been overwritten.
  QTest::keyClicks(index, "4");
  ASSERT_EQ(mUI->messages().size(), 1u);
  EXPECT_EQ(mUI->messages()[0].message, "Der Wert ist zu groß, es sind nur 3 Empfänger geladen.");
  EXPECT_EQ(window->CurContactPartnerIndex(), 1) << "the position stays";
  EXPECT_EQ(name->text(), second);
  index->selectAll();
  // Emptying the field is a normal step while typing a new number, so it gives no message and does
  // not move the preview. The 1 typed next does.
  QTest::keyClick(index, Qt::Key_Backspace);
  EXPECT_EQ(window->CurContactPartnerIndex(), 1) << "an emptied field keeps the position";
  EXPECT_EQ(mUI->messages().size(), 1u);
  QTest::keyClick(index, Qt::Key_1);
  EXPECT_EQ(name->text(), first);

  // Without recipients the body is shown as written.
  auto* empty = open(cEmailTemplate::New());
  empty->TA_Body()->init(QStringLiteral("<p>Hallo &lt;Nachname&gt;</p>"), true);
  empty->TabPanel1()->setCurrentIndex(1);
  QCoreApplication::processEvents();
  EXPECT_EQ(empty->control<QLabel>("ST_PreviewRecipientName")->text(), "Kein Empfänger");
  EXPECT_TRUE(empty->control<QTextBrowser>("HV_Preview")->toPlainText().contains("<Nachname>"));
}

// The preview shows the mail as its reader will see it: the text in the colour of normal text on
// the normal ground (a disabled viewer had greyed both), and still nothing to edit or follow.
TEST_F(TemplateWindowTest, ThePreviewShowsTheMailAsNormalTextAndTakesNoEdits)
{
  auto* window = open(cEmailTemplate::New(), persons({"personen:5002"}));
  window->TA_Body()->init(QStringLiteral("<p>Hallo &lt;Nachname&gt;, <a href=\"https://example.org/\">hier</a></p>"),
                          true);
  window->TabPanel1()->setCurrentIndex(1);
  QCoreApplication::processEvents();
  auto* preview = window->control<QTextBrowser>("HV_Preview");
  const QString shown = preview->toPlainText();
  ASSERT_TRUE(shown.contains("hier")) << shown.toStdString();

  // Grabs what is really painted, since the colours of a greyed widget are decided while painting
  // and could not be seen in its text.
  const QImage painted = preview->viewport()->grab().toImage();
  ASSERT_FALSE(painted.isNull());
  // The darkest grey pixel is the text's (the link has a colour of its own).
  int darkest = 255;
  for (int y = 0; y < painted.height(); ++y)
    for (int x = 0; x < painted.width(); ++x) {
      const QRgb pixel = painted.pixel(x, y);
      // A pixel counts as grey when red and green each lie less than 16 from blue: (40, 45, 50)
      // does, the strong blue of a link does not. With no such pixel darkest stays 255.
      if (std::abs(qRed(pixel) - qBlue(pixel)) < 16 && std::abs(qGreen(pixel) - qBlue(pixel)) < 16)
        darkest = std::min(darkest, qGray(pixel));
    }
  const QPalette colours = QApplication::palette(preview);
  // Compared with the active palette, which is that of normal text. The margin of 40 leaves room
  // for smoothed letter edges, whose darkest pixel may be lighter than the pure colour.
  EXPECT_LE(darkest, qGray(colours.color(QPalette::Active, QPalette::Text).rgb()) + 40) << "the text is painted greyed";
  // Three pixels in from the lower right corner lies plain ground, far from the single line of
  // text at the top.
  EXPECT_EQ(painted.pixelColor(painted.width() - 3, painted.height() - 3),
            colours.color(QPalette::Active, QPalette::Base))
    << "the ground is not the one of text";

  // Keys and a click on the link leave the page as it was.
  preview->setFocus();
  QTest::keyClicks(preview, "xyz");
  QTest::keyClick(preview, Qt::Key_Delete);
  QTextCursor link = preview->document()->find(QStringLiteral("hier"));
  ASSERT_FALSE(link.isNull());
  // Drops the selection that find() made and sets the cursor one letter into the word, so that the
  // middle of its rectangle is a point on the link.
  link.setPosition(link.selectionStart() + 1);
  QTest::mouseClick(preview->viewport(), Qt::LeftButton, {}, preview->cursorRect(link).center());
  QCoreApplication::processEvents();
  EXPECT_EQ(preview->toPlainText(), shown);
  // A text browser that follows a link takes the address as its source. An empty source means the
  // click led nowhere.
  EXPECT_TRUE(preview->source().isEmpty());
  EXPECT_TRUE(preview->isReadOnly());
}

// The same person stands in two open mailings. A notification about the delivery record of one
// must change that row alone.
TEST_F(TemplateWindowTest, ASentContactIsMarkedOnlyInTheWindowOfItsMailing)
{
  const qint64 first = storedMailing({{5002, false}, {5004, false}});
  const qint64 second = storedMailing({{5002, false}});
  auto* ten = open(cEMailSending::NewInstance(cID(first, false)));
  auto* eleven = open(cEMailSending::NewInstance(cID(second, false)));
  // A not yet saved row for the same person carries the person's id in the other window.
  eleven->loadContactPartner(persons({"personen:5002"}));
  ASSERT_GE(eleven->LB_Contacts()->getRowForModelId(cModelID(QStringLiteral("personen:5002"))), 0);
  const QString contactId =
    plainValue("select id from contacts where personen_id = 5002 and emailsendings_id = " + number(first));
  const cModelID contactModelId(QStringLiteral("contacts:") + contactId);
  const int row = ten->LB_Contacts()->getRowForModelId(contactModelId);
  ASSERT_GE(row, 0);
  // Title and dirty state are noted to show that a status coming from outside is not an edit of
  // the window.
  const QString title = ten->windowTitle();
  const bool dirty = ten->isWindowModified();
  auto status = [](winEmailTemplate* window) { return column(window->LB_Contacts(), 3); };
  const QStringList elevenBefore = status(eleven);

  const std::shared_ptr<cContact> contact = cContact::NewInstance(contactModelId);
  ASSERT_TRUE(contact);
  // Three notifications follow, and the first two leave the status alone: this one because the
  // contact has no sent time, the next because its change is not committed.
  cCommittedUpdateNotification(contact).Dispatch();
  EXPECT_EQ(ten->LB_Contacts()->Cell(row, 3), "noch nicht versendet") << "not sent yet";

  // The time is set on the object and not saved, so the window must take it from the record the
  // notification carries.
  contact->setDateTimeSentOnAt(QDateTime::currentDateTime());
  cUncommittedUpdateNotification(contact).Dispatch();
  EXPECT_EQ(ten->LB_Contacts()->Cell(row, 3), "noch nicht versendet") << "not committed";

  cCommittedUpdateNotification(contact).Dispatch();
  EXPECT_EQ(ten->LB_Contacts()->Cell(row, 3), "versendet");
  EXPECT_EQ(status(ten).count("versendet"), 1) << "only its row";
  EXPECT_EQ(status(eleven), elevenBefore) << "the other mailing's window";
  EXPECT_EQ(ten->windowTitle(), title);
  EXPECT_EQ(ten->isWindowModified(), dirty);
}

namespace {

// An editor whose page the test plays: it answers getHTML with what the test sets, counts its
// loads and reads, and raises the page's events when the test asks.
class PageEditor : public QWidget, public IF_HTMLEditor
{
public:
  // The object is widget and editor in one, so the window can lay it out like a real editor while
  // the test looks into it.
  QWidget* Widget() override { return this; }
  // Each load is noted, a stuck one too, so that tests can count reloads. The content changes only
  // when the page is not stuck.
  void init(const QString& html, bool) override
  {
    loads << html;
    if (!stuck)
      content = html;
  }
  // Counts each question, which is how the tests prove that the editor was left alone. A stuck
  // page answers with its loading text, by which the window can tell that it has not started.
  QString getHTML(bool) override
  {
    ++reads;
    return stuck ? QStringLiteral("loading...") : content;
  }
  void handleAddLinkedPictureRequest() override { ++pictures; }
  void handleCreateLinkRequest() override {}
  void setInitFinished(bool finished) override { ready = finished; }
  bool InitFinished() const override { return ready; }
  // The handler is dropped: this page has no title of its own, and tests call the window's
  // TA_Body_TitleChanged directly.
  void setTitleChangedHandler(std::function<void(const QString&)>) override {}
  // The guard answers true for an address that must not be loaded, hence the name of the member.
  void setLoadGuard(std::function<bool(const QString&)> guard) override { refuses = std::move(guard); }
  void setNewWindowHandler(std::function<void(const QUrl&)> handler) override { newWindow = std::move(handler); }
  void setDocumentCompleteHandler(std::function<void(const QString&)> handler) override
  {
    completed = std::move(handler);
  }
  bool IsOwnPage(const QString& url) const override { return url.startsWith(QStringLiteral("relavo-editor:")); }

  QStringList loads;
  // What the page holds now. A test writes to it to play an edit by the user, which adds no entry
  // to loads.
  QString content;
  int reads = 0;
  int pictures = 0;
  // Plays a page that does not get past its loading text, however often it is loaded.
  bool stuck = false;
  bool ready = false;
  std::function<bool(const QString&)> refuses;
  std::function<void(const QUrl&)> newWindow;
  std::function<void(const QString&)> completed;
};

}  // namespace

// The toolbar's picture command, in any letter case and through the base's dispatch alike, asks the
// body's editor for a picture; nothing else of the window changes.
TEST_F(TemplateWindowTest, ThePictureCommandAsksTheBodysEditorForAPicture)
{
  auto* editor = new PageEditor;
  winEmailTemplate* window = open(cEMailSending::NewInstance(cID(storedMailing({}), false)), nullptr, editor);
  // The first call goes straight to the handler with the item's own spelling, the second through
  // the base's dispatch in lower case. Each must bring exactly one request.
  window->TB_winEmailTemplate_Action(QStringLiteral("TI_InsertPicture"));
  EXPECT_EQ(editor->pictures, 1);
  window->HandleToolbarAction(QStringLiteral("ti_insertpicture"));
  EXPECT_EQ(editor->pictures, 2);
  EXPECT_FALSE(window->hasUnsavedChanges());
  EXPECT_TRUE(mUI->messages().empty());
}

// A stored template opened on its own gets a new mailing of it, the window's record from then on
// and saved with it; the window opens clean, with nothing registered to be saved. A login that may
// make no mailing reads the template without one, and is told nothing.
TEST_F(TemplateWindowTest, AStoredTemplateOpenedOnItsOwnGetsItsMailing)
{
  const qint64 templateId =
    plainValue("insert into emailtemplates (subject, bodyashtml) values ('Allein', 'Hallo') returning id").toLongLong();
  // Made by hand and not through open(), so that the window can be seen before it has a record:
  // until InitModelData there is no model.
  auto* window = winDetail::Make<winEmailTemplate>(nullptr, new PageEditor);
  mWindows << window;
  EXPECT_EQ(window->getModel(false), nullptr);
  window->InitModelData(cEmailTemplate::NewInstance(cID(templateId, false)));
  const auto mailing = std::dynamic_pointer_cast<cEMailSending>(window->getModel(false));
  ASSERT_NE(mailing, nullptr);
  EXPECT_TRUE(mailing->IsNew());
  EXPECT_EQ(mailing->EmailTemplate(), window->EMailTemplate());
  // Both forms of the question give the same mailing, so no second one is made by asking again.
  EXPECT_EQ(window->getModel(true), mailing);
  EXPECT_EQ(window->EmailSending(), mailing);
  EXPECT_FALSE(window->hasUnsavedChanges());
  // The mailing is new and would have to be inserted, yet nothing is registered before the user
  // edits. Otherwise merely looking at a template would leave a mailing behind.
  EXPECT_TRUE(window->UnitOfWork()->IsEmpty());
  window->TF_subject()->setText(QStringLiteral("Allein, geändert"));
  // Changing the subject belongs to the template, but the save writes the new mailing along with
  // it.
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(plainValue("select count(*) from emailsendings where id = " + number(mailing->Id().getAsInteger()) +
                       " and emailtemplate_id = " + number(templateId)),
            "1");

  class Reader : public IF_CurrentUser
  {
  public:
    // Refuses each update, which makes this a login that may not create a mailing.
    bool MayUpdateModel(IF_Model&, bool) override { return false; }
  };
  const std::shared_ptr<IF_CurrentUser> user = IF_CurrentUser::current();
  IF_CurrentUser::install(std::make_shared<Reader>());
  // Puts the user back at the end of the test, also when an ASSERT leaves it early.
  const auto restore = qScopeGuard([&user] { IF_CurrentUser::install(user); });
  auto* read = open(cEmailTemplate::NewInstance(cID(templateId, false)), nullptr, new PageEditor);
  // Without the right the window has no mailing, shows the template's text all the same and gives
  // no message.
  EXPECT_EQ(read->getModel(false), nullptr);
  EXPECT_EQ(read->TF_subject()->text(), "Allein, geändert");
  EXPECT_TRUE(mUI->messages().empty());
}

// A new e-mail for recipients the user chose asks before it closes, whatever was typed; an empty
// one nobody touched goes without a question.
TEST_F(TemplateWindowTest, ANewEMailForChosenRecipientsAsksBeforeItCloses)
{
  winEmailTemplate* chosen = open(cEmailTemplate::New(), persons({"personen:5002", "personen:5004"}));
  ASSERT_EQ(chosen->LB_Contacts()->ListCount(), 2);
  // The Alternate answer closes the window without saving.
  mUI->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  chosen->close();
  ASSERT_EQ(mUI->confirmations().size(), 1u);
  EXPECT_EQ(mUI->confirmations()[0].message, winDetail::SaveQuestion());
  winEmailTemplate* empty = open(cEmailTemplate::New());
  empty->close();
  // Still the one question from before: the empty e-mail also opens as new, but nobody chose
  // recipients for it.
  EXPECT_EQ(mUI->confirmations().size(), 1u);
  // The scripted answer was used up, so the question was really asked and not passed over.
  EXPECT_EQ(mUI->unusedAnswers(), 0u);
}

// The page loads only the editor's own files and "about:blank": template HTML from the shared
// database must not reach local files, scripts or other servers.
TEST_F(TemplateWindowTest, TheEditorPageLoadsOnlyItsOwnFiles)
{
  auto* editor = new PageEditor;
  open(cEmailTemplate::New(), nullptr, editor);
  // The window sets the guard on its editor when it opens. From here on the guard is asked
  // directly and no page is loaded.
  ASSERT_TRUE(editor->refuses);
  for (const char* allowed : {"about:blank", "ABOUT:BLANK", "relavo-editor:/editor/page.html"})
    EXPECT_FALSE(editor->refuses(QString::fromLatin1(allowed))) << allowed;
  // Local paths, drive letters, scripts and other servers in mixed spelling. The empty address is
  // refused as well: what is not on the short list above does not load.
  for (const char* refused : {"file:///etc/passwd", "FILE:///home/anna/.ssh/id_rsa", "c:\\windows", "D:x",
                              "javascript:alert(1)", "JavaScript:void(0)", "http://192.168.1.20/editor.js",
                              "https://cdn.example.org/x.js", "mailto:a@example.org", ""})
    EXPECT_TRUE(editor->refuses(QString::fromLatin1(refused))) << refused;
}

// A template may have its body in three columns. HTML is taken first, then the plain text, then
// the old XML form, and with none of them the editor starts empty.
TEST_F(TemplateWindowTest, TheEditorStartsWithTheFirstBodyThatIsThere)
{
  struct Case
  {
    const char* html;
    const char* plain;
    const char* xml;
    QString start;
    bool message;
  };
  // Plain text is turned into HTML: in "a<b\nStraße" the bracket becomes "&lt;" and the line end
  // "<br>" with a line break behind it. The XML form is passed on unchanged, and it alone brings
  // the message.
  for (const Case& c : {Case{"<b>HTML</b>", "Text", "<x/>", "<b>HTML</b>", false},
                        Case{nullptr, "a<b\nStraße", "<x/>", "a&lt;b<br>\r\nStraße", false},
                        Case{nullptr, nullptr, "<alt/>", "<alt/>", true}, Case{nullptr, nullptr, nullptr, "", false}}) {
    // A null pointer becomes SQL NULL, so that a column is truly without a value and not filled
    // with an empty text.
    const auto sql = [](const char* v) { return v ? StringExtensions::getAsSQLFriendlyString(v) : QString("NULL"); };
    const qint64 id = plainValue("insert into emailtemplates (bodyashtml, body, bodyasxml) values (" + sql(c.html) +
                                 "," + sql(c.plain) + "," + sql(c.xml) + ") returning id")
                        .toLongLong();
    // The messages of all cases pile up in one list, so each case counts from where it began.
    const size_t messagesBefore = mUI->messages().size();
    auto* editor = new PageEditor;
    auto* window = open(cEmailTemplate::NewInstance(cID(id, false)), nullptr, editor);
    ASSERT_FALSE(editor->loads.isEmpty());
    EXPECT_EQ(editor->loads.first(), c.start);
    // What was loaded first is also what later checks compare with. If the two differed, the
    // window would take its own start text for an edit.
    EXPECT_EQ(window->BodyAsHTMLAsLastEdited(), editor->loads.first());
    // Reloads of a stuck editor ask for the body again; the message stays one per window.
    editor->stuck = true;
    window->TI_HTMLReloader_Action();
    window->TI_HTMLReloader_Action();
    ASSERT_EQ(mUI->messages().size() - messagesBefore, c.message ? 1u : 0u) << c.start.toStdString();
    if (c.message) {
      EXPECT_EQ(mUI->messages().back().message,
                "Diese Emailvorlage wurde in einem älteren Format abgespeichert, dass die modernen RV-Versionen "
                "leider nicht mehr voll unterstützen können - sorry.");
    }
    window->SetClean();
    window->close();
  }
}

// The reloader loads the body again while the editor still answers with its loading text, and
// gives up after four attempts. The ticks are made by hand so that the count does not depend on
// the clock.
TEST_F(TemplateWindowTest, AStuckEditorIsReloadedFourTimesThenLeftAlone)
{
  auto* stuck = new PageEditor;
  stuck->stuck = true;
  auto* window = open(cEmailTemplate::New(), nullptr, stuck);
  QTimer* reloader = window->TI_HTMLReloader();
  EXPECT_TRUE(reloader->isActive() || window->NumberOfReloadHTMLAttempts() > 0) << "started by loading the record";
  reloader->stop();
  // On a slow machine the first tick may have come before the timer was stopped.
  const int ticked = window->NumberOfReloadHTMLAttempts();
  ASSERT_LE(ticked, 1);
  const qsizetype loadsBefore = stuck->loads.size();
  // With ticked = 0 the loop makes four reloads; with 1 it makes three, and the one before
  // loadsBefore is added again in the sum. Both ways give four.
  for (int tick = ticked + 1; tick <= 4; ++tick) {
    window->TI_HTMLReloader_Action();
    EXPECT_EQ(reloader->interval(), 2000);
  }
  // The fifth tick loads nothing more and stops the timer.
  window->TI_HTMLReloader_Action();
  EXPECT_EQ(stuck->loads.size() - loadsBefore + ticked, 4) << "five ticks, four reloads";
  EXPECT_FALSE(reloader->isActive()) << "nothing is left to do after the last reload";

  // An editor past its loading text, the empty text too, ends the reloading at its first tick.
  auto* ready = new PageEditor;
  auto* second = open(cEmailTemplate::New(), nullptr, ready);
  // An empty text is not the loading text, so the editor counts as started and the single load
  // from opening stays the only one.
  ready->content.clear();
  second->TI_HTMLReloader()->start();
  second->TI_HTMLReloader_Action();
  EXPECT_FALSE(second->TI_HTMLReloader()->isActive());
  EXPECT_EQ(ready->loads.size(), 1);
}

// An edit of the body enables Save at the next check and is what the server holds after the save,
// also when something else had enabled Save before.
TEST_F(TemplateWindowTest, AnEditedBodyIsNoticedAndSaved)
{
  // Goes through the life of a body: not yet loaded, loaded, edited, saved, and edited again while
  // the window was already dirty. The reads counter tells when the editor was asked.
  const qint64 sending = storedMailing({{5002, false}});
  auto* editor = new PageEditor;
  auto* window = open(cEMailSending::NewInstance(cID(sending, false)), nullptr, editor);
  window->SetClean();
  const QString body =
    "select t.bodyashtml from emailsendings s join emailtemplates t on t.id = s.emailtemplate_id "
    "where s.id = " +
    number(sending);
  // Before its page reports loaded the editor is not asked, and what it would answer is no edit.
  window->TI_HTMLReloader()->stop();
  // Empty content differs from the stored body. If the check asked the editor at this point it
  // would see an edit that nobody made.
  editor->content.clear();
  const int readsBefore = editor->reads;
  window->TI_BodyChangeChecker_Action();
  EXPECT_EQ(editor->reads, readsBefore);
  EXPECT_FALSE(window->hasUnsavedChanges());
  editor->content = editor->loads.last();
  // This title is the page's word that it has started. The window then reads the body once as its
  // new base for comparison, since an editor may write the HTML in its own form.
  window->TA_Body_TitleChanged(QStringLiteral("init finished"));
  // Once loaded the window takes the editor's form of the body, which the check then reads again.
  EXPECT_EQ(editor->reads, readsBefore + 1);
  window->TI_BodyChangeChecker_Action();
  EXPECT_EQ(editor->reads, readsBefore + 2);
  EXPECT_FALSE(window->hasUnsavedChanges()) << "the body as loaded";

  // The check runs on its timer (every five seconds; shortened here).
  editor->content = QStringLiteral("<p>Erste Änderung</p>");
  window->TI_BodyChangeChecker()->setInterval(20);
  // The timer itself has to do the check here, with 20 ms instead of five seconds. The wait ends
  // as soon as the window is dirty and at the latest after 2000 ms.
  EXPECT_TRUE(QTest::qWaitFor([window] { return window->hasUnsavedChanges(); }, 2000));
  // With Save enabled the check leaves the editor alone.
  const int reads = editor->reads;
  // Once there is something to save, asking the editor would tell nothing new, so the check does
  // not read it.
  window->TI_BodyChangeChecker_Action();
  EXPECT_EQ(editor->reads, reads);
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(plainValue(body), "<p>Erste Änderung</p>");
  EXPECT_FALSE(window->hasUnsavedChanges());

  // A paste enables Save; the body edited afterwards is saved with it.
  window->LB_Contacts()->setFocus();
  cClippedModelIDs::Shared() = cModelIDSelection();
  cClippedModelIDs::Shared().AddModelId(cModelID(QStringLiteral("personen:5006")));
  ASSERT_TRUE(window->LB_Contacts_evEditPaste());
  // No check runs between this edit and the save, and the window is dirty from the paste. Save has
  // to read the editor itself.
  editor->content = QStringLiteral("<p>Nach dem Einfügen</p>");
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(plainValue(body), "<p>Nach dem Einfügen</p>");
}

// Saved before the editor's page has started (a slow or stuck page), the mailing keeps its stored
// body: the editor's loading text never replaces it.
TEST_F(TemplateWindowTest, ASaveBeforeTheEditorStartedKeepsTheStoredBody)
{
  // storedMailing gives its template the body "Hallo", which is what the last expectation looks
  // for.
  const qint64 sending = storedMailing({{5002, false}});
  auto* editor = new PageEditor;
  editor->stuck = true;
  auto* window = open(cEMailSending::NewInstance(cID(sending, false)), nullptr, editor);
  // Stopped so that no reload comes between the paste and the save.
  window->TI_HTMLReloader()->stop();
  // A paste enables Save while the editor still shows its loading text.
  window->LB_Contacts()->setFocus();
  cClippedModelIDs::Shared() = cModelIDSelection();
  cClippedModelIDs::Shared().AddModelId(cModelID(QStringLiteral("personen:5006")));
  ASSERT_TRUE(window->LB_Contacts_evEditPaste());
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(plainValue("select t.bodyashtml from emailsendings s join emailtemplates t on t.id = s.emailtemplate_id "
                       "where s.id = " +
                       number(sending)),
            "Hallo");
}

// Plays the page's two events, load completed and new window asked for, by calling the handlers
// that the window set on the editor.
TEST_F(TemplateWindowTest, TheEditorPageIsNudgedAfterEachLoadAndOpensNewWindowsOutside)
{
  auto* editor = new PageEditor;
  QList<QUrl> opened;
  winEmailTemplate::setPopupWindowOpener([&opened](const QUrl& url) { opened << url; });
  auto* window = open(cEmailTemplate::New(), nullptr, editor);
  QTimer* resizer = window->TI_BodyResizer();
  // Loading the record may have started the resizer already. Stopped here, it can be active below
  // only because of the completed load.
  resizer->stop();
  ASSERT_TRUE(editor->completed && editor->newWindow);
  const int height = editor->height();
  editor->completed(QStringLiteral("relavo-editor:/page.html"));
  EXPECT_TRUE(resizer->isActive());
  EXPECT_TRUE(resizer->isSingleShot());
  EXPECT_EQ(resizer->interval(), 400);
  // One pixel off and back: after every second nudge the editor has its height again.
  std::vector<int> offsets;
  // The action is called by hand four times. The direction of the first step is left open, so the
  // offsets are 1, 0, 1, 0 or -1, 0, -1, 0. Drifting by one pixel per load would show as a growing
  // row.
  for (int nudge = 0; nudge < 4; ++nudge) {
    window->TI_BodyResizer_Action();
    offsets.push_back(editor->height() - height);
  }
  EXPECT_EQ(std::abs(offsets[0]), 1);
  EXPECT_EQ(offsets, (std::vector<int>{offsets[0], 0, offsets[0], 0}));
  // The completed load had started the timer and nothing but the action was called since, so the
  // action is what leaves it stopped.
  EXPECT_FALSE(resizer->isActive());

  // The same address twice must open twice: requests are not merged by address.
  editor->newWindow(QUrl(QStringLiteral("https://dateien.example.org/browser")));
  editor->newWindow(QUrl(QStringLiteral("https://dateien.example.org/browser")));
  EXPECT_EQ(opened.size(), 2) << "one window per request";
}

// Two ways of sending, each with its own popup. Choosing one must switch the other's controls off
// and ask for the accounts no more often than needed.
TEST_F(TemplateWindowTest, TheSendModeSwitchesBetweenServerAndAccounts)
{
  QStringList asked;
  // Stands for the desktop's mail program and notes each question, so that the number of questions
  // can be checked at the end.
  winEmailTemplate::setAccountLoader([&asked](const QString& client) {
    asked << client;
    return QStringList{"Büro", "Privat"};
  });
  auto* window = open(cEmailTemplate::New());
  auto* modes = window->control<cPopup>("PU_VersandMod");
  auto* accounts = window->control<cPopup>("PU_Accounts");
  QStringList offered;
  for (int row = 0; row < modes->count(); ++row)
    offered << modes->itemText(row);
  // The modes say what they do here: no program of another system is named.
  EXPECT_EQ(offered, (QStringList{"Mailserver direkt", "Mailprogramm des Desktops"}));
  EXPECT_TRUE(window->control<QLabel>("ST_VersandmodusExplanation")
                ->text()
                .startsWith("Es gibt 2 verschiedene Möglichkeiten, den E-Mailversand durchzuführen. Entweder direkt "
                            "über den Mailserver (dessen Daten unter \"Einstellungen/Mailserver\" anzugeben sind)"));

  // One digit per control, in the order of the names: "1100" means server label and popup on,
  // account label and popup off.
  const auto enabled = [window] {
    QString state;
    for (const char* name : {"ST_Mailserver", "PU_Mailserver", "ST_Account", "PU_Accounts"})
      state += window->control<QWidget>(QString::fromLatin1(name))->isEnabled() ? '1' : '0';
    return state;
  };
  struct Step
  {
    const char* mode;
    const char* enabled;
    int accountRows;
  };
  // Back to the server the accounts stay as they were.
  for (const Step& step : {Step{"Mailserver direkt", "1100", 0}, Step{"Mailprogramm des Desktops", "0011", 2},
                           Step{"Mailserver direkt", "1100", 2}}) {
    // Choosing the entry triggers the switch by itself. The accounts appear with the first change
    // to the desktop's program and stay in their popup afterwards.
    modes->setCurrentIndex(modes->findText(QString::fromLatin1(step.mode)));
    EXPECT_EQ(window->SendMode(), step.mode);
    EXPECT_EQ(enabled(), step.enabled) << step.mode;
    EXPECT_EQ(accounts->count(), step.accountRows) << step.mode;
  }
  // Asked once in the whole round, and with the name of the mode. The mail server has no accounts
  // to ask for.
  EXPECT_EQ(asked, QStringList{"Mailprogramm des Desktops"});
  EXPECT_EQ(accounts->itemText(0), "Büro");
  // A program that names no account leaves nothing to choose.
  winEmailTemplate::setAccountLoader([](const QString&) { return QStringList(); });
  modes->setCurrentIndex(modes->findText("Mailprogramm des Desktops"));
  // The new loader names no account. Then the account controls stay off, and the server's do too
  // because the mode is not the server's.
  window->PU_VersandMod_evChange();
  EXPECT_EQ(enabled(), "0000");

  // Not saved: the next window starts with the server again.
  modes->setCurrentIndex(modes->findText("Mailprogramm des Desktops"));
  auto* next = open(cEmailTemplate::New());
  EXPECT_EQ(next->SendMode(), "Mailserver direkt");
  EXPECT_TRUE(next->control<QWidget>("PU_Mailserver")->isEnabled());
  EXPECT_FALSE(next->control<QWidget>("PU_Accounts")->isEnabled());
}

// Subject and sender end up in mail headers that take one line, so line breaks are turned into
// blanks on both ways in, pasting and setting the text.
TEST_F(TemplateWindowTest, PastedLinesBecomeOneLineInSubjectAndSender)
{
  auto* window = open(cEmailTemplate::New(), persons({"personen:5002"}));
  QApplication::clipboard()->setText(QStringLiteral("Einladung\nzum Sommerfest"));
  window->TF_subject()->setFocus();
  QTest::keySequence(window->TF_subject(), QKeySequence::Paste);
  // Carriage return and line feed together count as one break and give a single blank.
  window->TF_Senderadresse()->setText(QStringLiteral("Anna\r\nMuster <anna@example.org>"));
  EXPECT_EQ(window->TF_subject()->text(), "Einladung zum Sommerfest");
  EXPECT_EQ(window->TF_Senderadresse()->text(), "Anna Muster <anna@example.org>");
  const qint64 sending = window->EmailSending()->Id().getAsInteger();
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(plainValue("select concat_ws('|', t.subject, t.senderadresse) from emailsendings s join emailtemplates t "
                       "on t.id = s.emailtemplate_id where s.id = " +
                       number(sending)),
            "Einladung zum Sommerfest|Anna Muster <anna@example.org>");
}

namespace {

// Conversion sets on the server: "Du-Form" with a line matching only when letter case is
// ignored and two lines for one salutation, "Leer" without lines, and a set private to another
// person.
void storeConversionSets()
{
  // Several tests call this, so the sets are deleted before they are inserted again under the same
  // ids.
  exec("delete from briefanreden_convert_set where id between 94801 and 94803");
  exec("insert into briefanreden_convert_set (id, name) values (94801, 'Du-Form'), (94802, 'Leer')");
  exec("insert into briefanreden_convert_set (id, name, visible_only_to_person_id) values (94803, 'Privat', 5001)");
  exec(
    "insert into briefanreden_convert_line (id, briefanreden_convert_set_id, old_briefanrede, new_briefanrede) "
    "values (94801, 94801, 'sehr geehrter herr bäcker', 'Lieber Jürgen'), "
    "(94802, 94801, 'Sehr geehrte Frau Yıldız', 'Liebe Özlem'), "
    "(94803, 94801, 'Sehr geehrte Frau Yıldız', 'Hallo Özlem'), "
    "(94804, 94801, 'Niemand', 'Keiner'), (94805, 94803, 'Sehr geehrte Frau Weiß', 'Servus')");
}

QStringList cells(cModelIDListbox* list, int column)
{
  QStringList texts;
  for (int row = 0; row < list->ListCount(); ++row)
    texts << list->Cell(row, column);
  return texts;
}

}  // namespace

// The salutation dialog, as the recipients' menu opens it, shows its texts and rows whole at both
// font sizes.
TEST_F(TemplateWindowTest, TheSalutationDialogShowsItsTextsWhole)
{
  storeConversionSets();
  for (const int percent : UncutText::kFontPercents) {
    const UncutText::ScopedFontSize size(percent);
    auto* window = open(cEmailTemplate::New(), persons({"personen:5002", "personen:5004", "personen:5006"}));
    window->SetClean();
    auto menus = std::make_shared<ScriptedPopupMenu>();
    // Puts the scripted menu in place of the real one for this scope, so the entry is chosen by
    // its text and no menu waits for a click.
    const PopupMenuPresenter::Scoped installed(menus);
    menus->choose(QStringLiteral("Briefanreden ersetzen"));
    bool checked = false;
    // Must be arranged before the menu action: the dialog is modal, so the action does not return
    // until this function has closed it.
    ModalDialogDriver::answerNext([&](QWidget* shown) {
      auto* dialog = qobject_cast<winBriefanredeReplace*>(shown);
      ASSERT_NE(dialog, nullptr);
      UncutText::expectUncut(dialog, QStringLiteral("winBriefanredeReplace"));
      checked = true;
      dialog->close();
    });
    window->AB_Receiver_ActionButtonAction();
    // An ASSERT inside the function ends just that function, and a dialog that was not shown would
    // not call it at all. The flag makes both visible here.
    EXPECT_TRUE(checked) << percent;
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Three recipients, two of whom share a salutation apart from its letter case. The test replaces
// salutations by a set, saves them, and then cancels a second round.
TEST_F(TemplateWindowTest, SalutationsAreReplacedFromASetOfTheServer)
{
  storeConversionSets();
  auto* window = open(cEmailTemplate::New(), persons({"personen:5002", "personen:5004", "personen:5006"}));
  cModelIDListbox* list = window->LB_Contacts();
  // Two salutations that differ only in letter case share one row of the dialog.
  const int weiss = window->getRowForContactPartnerModelID(cModelID(QStringLiteral("personen:5006")));
  // Person 5006 gets the salutation of 5002 in capitals, so one row of the dialog must serve both
  // recipients.
  list->setCell(weiss, 1, QStringLiteral("SEHR GEEHRTER HERR BÄCKER"));
  window->SetClean();

  auto menus = std::make_shared<ScriptedPopupMenu>();
  const PopupMenuPresenter::Scoped installed(menus);
  menus->choose(QStringLiteral("Briefanreden ersetzen"));
  ModalDialogDriver::answerNext([](QWidget* shown) {
    auto* dialog = qobject_cast<winBriefanredeReplace*>(shown);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Briefanreden ersetzen");
    cPopup* sets = dialog->PU_Sets();
    QStringList offered;
    for (int row = 0; row < sets->count(); ++row)
      offered << sets->itemText(row);
    EXPECT_EQ(offered, (QStringList{"Templates", "Du-Form", "Leer", "Persönlich"}))
      << "the private set of another is not offered";
    cModelIDListbox* rows = dialog->Listbox1();
    // Grete Weiß comes first in the list: her form of the shared salutation stands for both.
    EXPECT_EQ(cells(rows, 0), (QStringList{"SEHR GEEHRTER HERR BÄCKER", "Sehr geehrte Frau Yıldız"}));
    EXPECT_EQ(cells(rows, 1), cells(rows, 0)) << "each proposed unchanged";

    // A typed replacement is overwritten as soon as a set is chosen, which the next comparison
    // shows.
    rows->setCell(0, 1, QStringLiteral("getippt"));
    sets->setCurrentIndex(1);
    EXPECT_EQ(cells(rows, 1), (QStringList{"Lieber Jürgen", "Hallo Özlem"})) << "letter case ignored, later line wins";
    sets->setCurrentIndex(0);
    EXPECT_EQ(cells(rows, 1), cells(rows, 0)) << "Templates restores the proposal";
    sets->setCurrentIndex(1);
    // A cleared replacement keeps its salutation.
    rows->setCell(1, 1, QString());
    dialog->PB_OK()->click();
  });
  window->AB_Receiver_ActionButtonAction();
  ASSERT_EQ(menus->menus.size(), 1u);
  EXPECT_EQ(menus->menus[0].texts(), QStringList{"Briefanreden ersetzen"});

  // Both recipients behind the shared row carry the new text, the one in capitals and the one in
  // normal spelling.
  EXPECT_EQ(window->getContactPartnerForRow(weiss)->getAnredeBriefRaw(), "Lieber Jürgen");
  EXPECT_EQ(
    window->getContactPartnerForRow(window->getRowForContactPartnerModelID(cModelID(QStringLiteral("personen:5002"))))
      ->getAnredeBriefRaw(),
    "Lieber Jürgen");
  EXPECT_TRUE(cells(list, 1).contains("Sehr geehrte Frau Yıldız"));
  EXPECT_TRUE(window->hasUnsavedChanges()) << "the new salutations are an unsaved change";

  // The mailing's delivery records carry them; the persons keep their own.
  const qint64 sending = window->EmailSending()->Id().getAsInteger();
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(plainValue("select string_agg(personen_id || ':' || anrede_brief, ',' order by personen_id) from contacts "
                       "where emailsendings_id = " +
                       number(sending)),
            "5002:Lieber Jürgen,5004:Sehr geehrte Frau Yıldız,5006:Lieber Jürgen");
  // The person's own record is unchanged: the replacement belongs to this mailing and not to the
  // address data.
  EXPECT_EQ(plainValue("select anrede_brief from personen where id = 5002"), "Sehr geehrter Herr Bäcker");

  // Cancel after choosing a set changes nothing.
  window->SetClean();
  menus->choose(QStringLiteral("Briefanreden ersetzen"));
  ModalDialogDriver::answerNext([](QWidget* shown) {
    auto* dialog = qobject_cast<winBriefanredeReplace*>(shown);
    ASSERT_NE(dialog, nullptr);
    // Choosing a set fills the dialog's rows but touches no recipient, so Cancel has nothing to
    // take back in the window.
    dialog->PU_Sets()->setCurrentIndex(1);
    dialog->PB_Cancel()->click();
  });
  const QStringList before = cells(list, 1);
  window->AB_Receiver_ActionButtonAction();
  EXPECT_EQ(cells(list, 1), before);
  EXPECT_FALSE(window->hasUnsavedChanges());
}

// Calls the replacement without its dialog to try the borders: an empty old text, an empty new
// text, and blanks.
TEST_F(TemplateWindowTest, AnEmptySalutationCanBeGivenButNoneTakenAway)
{
  auto* window = open(cEmailTemplate::New(), persons({"personen:5002", "personen:5004"}));
  cModelIDListbox* list = window->LB_Contacts();
  list->setCell(0, 1, QString());
  list->setCell(1, 1, QString());
  // Two recipients without a salutation give one entry, the empty text. It is offered like any
  // other, which is what allows it to be filled.
  EXPECT_EQ(window->getDistinctRawBriefanreden(), QStringList{""});
  window->ApplyBriefanreden({{QString(), QStringLiteral("Guten Tag")}});
  EXPECT_EQ(cells(list, 1), (QStringList{"Guten Tag", "Guten Tag"}));
  // The key matches although it is in lower case, but an empty replacement is passed over, so the
  // salutations stay.
  window->ApplyBriefanreden({{QStringLiteral("guten tag"), QString()}});
  EXPECT_EQ(cells(list, 1), (QStringList{"Guten Tag", "Guten Tag"}));
  // Blanks around a salutation make it another one.
  window->ApplyBriefanreden({{QStringLiteral(" Guten Tag"), QStringLiteral("Moin")}});
  EXPECT_EQ(cells(list, 1), (QStringList{"Guten Tag", "Guten Tag"}));
}

// The link label has no text: the pointer stays an arrow over it and a click opens nothing; with
// a text it points and opens that address, its "&&" written as "&".
TEST_F(TemplateWindowTest, TheLinkLabelOpensOnlyAnAddressItShows)
{
  auto launcher = std::make_shared<RecordingDesktopLauncher>();
  const DesktopLauncher::Scoped installed(launcher);
  auto* window = open(cEmailTemplate::New());
  auto* link = window->control<QLabel>("LBL_Link");
  ASSERT_TRUE(link->text().isEmpty());
  // The pointer does not really move in an offscreen test, so the enter event is built and sent by
  // hand. The label decides about its cursor when it arrives.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), link->mapToGlobal(QPointF(5, 5)));
  QApplication::sendEvent(link, &enter);
  EXPECT_EQ(link->cursor().shape(), Qt::ArrowCursor);
  QTest::mouseClick(link, Qt::LeftButton);
  EXPECT_TRUE(launcher->calls.isEmpty());

  // In a label's text a single "&" marks a shortcut letter and "&&" stands for the character. The
  // address opened must have the single one again.
  link->setText(QStringLiteral("https://example.org/?a=1&&b=2"));
  QApplication::sendEvent(link, &enter);
  EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseClick(link, Qt::LeftButton);
  ASSERT_EQ(launcher->calls.size(), 1);
  EXPECT_EQ(launcher->calls[0].second, "https://example.org/?a=1&b=2");
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(link, &leave);
  EXPECT_EQ(link->cursor().shape(), Qt::ArrowCursor);
}

namespace {

// The program's web editor, counting the requests that reach it instead of opening their dialogs.
class CountingEditor : public CKeditor
{
public:
  void handleAddLinkedPictureRequest() override { ++pictures; }
  // Counts the request and, when realLinks is set, also passes it to the real editor, which then
  // opens its link dialog.
  void handleCreateLinkRequest() override
  {
    ++links;
    if (realLinks)
      CKeditor::handleCreateLinkRequest();
  }
  void handleAddTagRequest() override { ++tags; }

  int pictures = 0;
  int links = 0;
  int tags = 0;
  // Off by default, because a real dialog is modal and would hold up a test that has arranged no
  // answer for it.
  bool realLinks = false;
};

// Counts the page's console messages that name the text, for as long as it lives.
class PageConsoleCounter
{
public:
  // Qt's message handler is a plain function without an object, so the text, the count and the
  // previous handler are static. Therefore one counter may live at a time; a second would
  // overwrite the first one's values.
  explicit PageConsoleCounter(QString text)
  {
    sText = std::move(text);
    sCount = 0;
    sPrevious = qInstallMessageHandler(&PageConsoleCounter::note);
  }
  ~PageConsoleCounter() { qInstallMessageHandler(sPrevious); }
  // A copy would put the previous handler back a second time when it is destroyed, so copying is
  // ruled out.
  PageConsoleCounter(const PageConsoleCounter&) = delete;
  PageConsoleCounter& operator=(const PageConsoleCounter&) = delete;
  int count() const { return sCount; }

private:
  // Sees each Qt message of the process, counts those of the page's console that contain the text,
  // and hands all of them on so that the log stays complete. The category may be null and is
  // checked before the comparison.
  static void note(QtMsgType type, const QMessageLogContext& context, const QString& message)
  {
    if (context.category && qstrcmp(context.category, "relavo.web.console") == 0 && message.contains(sText))
      ++sCount;
    if (sPrevious)
      sPrevious(type, context, message);
  }
  static inline QString sText;
  static inline int sCount = 0;
  static inline QtMessageHandler sPrevious = nullptr;
};

// The template window on the real web editor, as the program makes it.
class TemplateWindowWebEditorTest : public TemplateWindowTest
{
protected:
  void SetUp() override
  {
    TemplateWindowTest::SetUp();
    // The window asks this factory for its editor when it is given none. The fixture keeps a
    // pointer to the last one made, so with several windows mEditor belongs to the newest.
    winEmailTemplate::setBodyEditorFactory([this]() -> IF_HTMLEditor* {
      mEditor = new CountingEditor;
      return mEditor;
    });
  }
  void TearDown() override
  {
    // Removed first, as the factory captures the fixture.
    winEmailTemplate::setBodyEditorFactory({});
    InstallationSettings::setValue(InstallationSettings::Key::FileBrowserAddress, QString());
    cEmailTemplate::setCustomerNameSource({});
    // Pop-up viewers are windows of their own and not in mWindows. They are marked for deletion
    // here, and the base's TearDown then sends the deferred deletes that destroy them.
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (qobject_cast<winHTMLViewer*>(widget))
        widget->deleteLater();
    TemplateWindowTest::TearDown();
  }

  // The window on a stored mailing whose body is the HTML, once its editor page has started
  // (unless the test waits itself).
  winEmailTemplate* openOnBody(const QString& html, bool waitForThePage = true)
  {
    const qint64 sending = storedMailing({{5002, false}});
    exec("update emailtemplates set bodyashtml = " + StringExtensions::getAsSQLFriendlyString(html) +
         " where id = (select emailtemplate_id from emailsendings where id = " + number(sending) + ")");
    mSending = sending;
    winEmailTemplate* window = open(cEMailSending::NewInstance(cID(sending, false)));
    window->resize(1000, 700);
    if (waitForThePage) {
      // Loading a real page takes as long as it takes, so up to 30 seconds are allowed. The editor
      // pointer is tested first because it is null until the factory has run.
      EXPECT_TRUE(ProcessEventsUntil([this] { return mEditor && mEditor->InitFinished(); }, 30000));
    }
    return window;
  }

  QString run(const QString& script) { return mEditor->EvaluateJavaScriptCommand(script); }

  // Sets the page's title as the page does for a request and waits until it has arrived.
  void title(const QString& text)
  {
    // The text is placed between single quotes in the script and must not contain one itself. The
    // closing 'ok' gives the script a plain text as its result.
    run(QStringLiteral("document.title = '%1'; 'ok'").arg(text));
    EXPECT_TRUE(ProcessEventsUntil([&] { return mEditor->View().title() == text; })) << text.toStdString();
    QCoreApplication::processEvents();
  }

  // Owned by its window and not by the fixture. Null until the first window has been opened.
  CountingEditor* mEditor = nullptr;
  qint64 mSending = 0;
};

}  // namespace

// The window edits its body in the web editor; its page is our own and goes nowhere else.
TEST_F(TemplateWindowWebEditorTest, TheBodyShowsInTheWebEditorWhosePageGoesNowhereElse)
{
  // A local server that answers nothing: a connection arriving there would prove that the page had
  // left its own address.
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  const QString outside = QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
  winEmailTemplate* window = openOnBody(QStringLiteral("<p>Liebe Grüße</p>"));
  ASSERT_EQ(window->TA_Body(), static_cast<IF_HTMLEditor*>(mEditor));
  EXPECT_TRUE(mEditor->isVisibleTo(window));
  EXPECT_EQ(mEditor->getPlainText(), QStringLiteral("Liebe Grüße"));
  const QUrl page = mEditor->View().url();
  EXPECT_TRUE(mEditor->IsOwnPage(page.toString())) << page.toString().toStdString();
  EXPECT_FALSE(window->TA_Body_CancelLoad(page.toString()));
  // The last two addresses resemble the editor's own scheme and must not pass for it, so comparing
  // just the beginning of the name would be too little.
  for (const QString& address : {QStringLiteral("file:///etc/passwd"), outside + QStringLiteral("/seite"),
                                 QStringLiteral("relavo-other://app/editor/"), QStringLiteral("relavoX://app/")})
    EXPECT_FALSE(mEditor->IsOwnPage(address)) << address.toStdString();

  // The page sent elsewhere stays where it is: a local file silently, an outside address goes to the
  // desktop's browser only when the user says so.
  auto launcher = std::make_shared<RecordingDesktopLauncher>();
  const ScopedDesktopLauncher scopedLauncher(launcher);
  // No question may come from the local file: the wait further down looks for exactly one
  // confirmation, which belongs to the outside address.
  run(QStringLiteral("location.href = 'file:///etc/passwd'; 'ok'"));
  QCoreApplication::processEvents(QEventLoop::AllEvents, 300);
  mUI->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  run(QStringLiteral("location.href = '%1/seite'; 'ok'").arg(outside));
  EXPECT_TRUE(ProcessEventsUntil([&] { return mUI->confirmations().size() == 1; }));
  EXPECT_FALSE(server.waitForNewConnection(300));
  // The Alternate answer declined, so the desktop's browser was not started and the page neither
  // moved nor lost its text.
  EXPECT_TRUE(launcher->calls.isEmpty());
  EXPECT_EQ(mEditor->View().url(), page);
  EXPECT_EQ(mEditor->getPlainText(), QStringLiteral("Liebe Grüße"));

  // The window's guard has its say: a guard that refuses even our own page keeps it from loading.
  QStringList asked;
  // Replaces the window's guard by one that notes each address and refuses it. The new body then
  // cannot load, and the address shown stays the old one.
  mEditor->setLoadGuard([&asked](const QString& url) {
    asked << url;
    return true;
  });
  mEditor->init(QStringLiteral("<p>Neu</p>"), true);
  ASSERT_TRUE(ProcessEventsUntil([&] { return !asked.isEmpty(); }, 30000));
  QCoreApplication::processEvents(QEventLoop::AllEvents, 500);
  EXPECT_EQ(mEditor->View().url(), page);
  EXPECT_TRUE(mEditor->IsOwnPage(asked.first())) << asked.first().toStdString();
}

// The page's requests reach the editor's handlers through the window's guard: each number once,
// rising; "template" passes without using a number; a page loaded anew counts from 1 again.
TEST_F(TemplateWindowWebEditorTest, TheTitleSequenceReachesTheHandlersOncePerNumber)
{
  winEmailTemplate* window = openOnBody(QStringLiteral("<p>Text</p>"));
  // A real request of the page: the editor's picture button, the page's first number.
  run(QStringLiteral("tinymce.activeEditor.execCommand('image'); 'ok'"));
  ASSERT_TRUE(ProcessEventsUntil([&] { return mEditor->pictures == 1; })) << mEditor->View().title().toStdString();
  // With number 1 used by the button, "Link2" passes, "image1" comes too late, "template3" uses no
  // number, "link4" passes, "Image4" repeats a used one, and "image" and "imageX9" have no number
  // in its place. "LINK7" passes too, as letter case does not matter. So the pictures stay at one
  // and the links reach three.
  for (const char* text : {"Link2", "image1", "template3", "link4", "image", "Image4", "imageX9",
                           "FieldsButtonClicked5", "tags6", "error:x line:1url:y", "LINK7"})
    title(QString::fromLatin1(text));
  EXPECT_EQ(mEditor->pictures, 1);
  EXPECT_EQ(mEditor->links, 3) << "2, 4 and 7";
  EXPECT_EQ(mEditor->tags, 1);
  EXPECT_FALSE(window->hasUnsavedChanges()) << "the titles changed nothing else";

  // Loading the record again starts a new page and with it the count, so "image1", ignored above,
  // is accepted now.
  window->InitModelData(cEMailSending::NewInstance(cID(mSending, false)));
  ASSERT_TRUE(ProcessEventsUntil([&] { return mEditor->InitFinished(); }, 30000));
  title(QStringLiteral("image1"));
  EXPECT_EQ(mEditor->pictures, 2) << "the new page's first request";
}

// A page's new window: the customer's file browser opens in the pop-up window, another web address
// in the desktop's browser after a question, a script address nowhere.
TEST_F(TemplateWindowWebEditorTest, ANewWindowOfTheBodyOpensThePopupWindow)
{
  InstallationSettings::setValue(InstallationSettings::Key::FileBrowserAddress,
                                 QStringLiteral("https://dateien.example.org/"));
  // The customer's name is supplied by a source the test sets; TearDown removes it together with
  // the address of the file browser.
  cEmailTemplate::setCustomerNameSource([] { return QStringLiteral("Kunde Nord"); });
  auto launcher = std::make_shared<RecordingDesktopLauncher>();
  const ScopedDesktopLauncher scopedLauncher(launcher);
  winEmailTemplate::setPopupWindowOpener([](const QUrl& url) { CKeditor::OpenNewWindow(url, nullptr); });
  openOnBody(QStringLiteral("<p>Text</p>"));

  // Collects the visible viewers among the top-level windows, since the pop-ups are not returned
  // to the caller that opened them.
  const auto popups = [] {
    QList<winHTMLViewer*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* popup = qobject_cast<winHTMLViewer*>(widget); popup && popup->isVisible())
        shown << popup;
    return shown;
  };
  run(QStringLiteral("window.open(filebrowserBrowseUrl); 'ok'"));
  ASSERT_TRUE(ProcessEventsUntil([&] { return popups().size() == 1; }));
  winHTMLViewer* popup = popups().first();
  EXPECT_EQ(popup->windowTitle(), QStringLiteral("Relavo-Datei-Manager"));
  EXPECT_EQ(popup->size(), QSize(642, 448));
  run(QStringLiteral("window.open(filebrowserBrowseUrl); 'ok'"));
  EXPECT_TRUE(ProcessEventsUntil([&] { return popups().size() == 2; })) << "one window per request";
  EXPECT_TRUE(launcher->calls.isEmpty());

  // This time the question is answered with Action, which lets the address go to the desktop's
  // browser.
  mUI->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
  run(QStringLiteral("window.open('https://example.org/seite'); 'ok'"));
  ASSERT_TRUE(ProcessEventsUntil([&] { return !launcher->calls.isEmpty(); }));
  EXPECT_EQ(launcher->calls.first().second, QStringLiteral("https://example.org/seite"));
  EXPECT_EQ(mUI->confirmations().size(), 1u);

  run(QStringLiteral("window.open('javascript:alert(1)'); 'ok'"));
  // Nothing is expected to happen, so there is no condition to wait for. The events get up to 300
  // ms to show otherwise.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 300);
  EXPECT_EQ(launcher->calls.size(), 1);
  EXPECT_EQ(mUI->confirmations().size(), 1u) << "nothing asked for a script address";
  EXPECT_EQ(popups().size(), 2);
}

// An edit typed into the web editor is noticed and is what the server holds after the save.
TEST_F(TemplateWindowWebEditorTest, AnEditTypedInTheWebEditorIsSaved)
{
  winEmailTemplate* window = openOnBody(QStringLiteral("<p>Alt</p>"));
  window->TI_BodyChangeChecker_Action();
  EXPECT_FALSE(window->hasUnsavedChanges()) << "the body as loaded";
  // Setting the content by script is not typing, so the input event that typing would raise is
  // fired along with it.
  run(
    QStringLiteral("tinymce.activeEditor.setContent('<p>Neu: Grüße</p>'); "
                   "tinymce.activeEditor.fire('input'); 'ok'"));
  window->TI_BodyChangeChecker_Action();
  EXPECT_TRUE(window->hasUnsavedChanges());
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(plainValue("select t.bodyashtml from emailsendings s join emailtemplates t on t.id = s.emailtemplate_id "
                       "where s.id = " +
                       number(mSending)),
            "<p>Neu: Grüße</p>");
}

// Before the page has loaded the body check leaves the editor alone: nothing fails in the page,
// and the body as loaded is no edit.
TEST_F(TemplateWindowWebEditorTest, TheBodyCheckWaitsForThePage)
{
  // Created before the window, so that an error during the page's first moments is counted too.
  const PageConsoleCounter failures(QStringLiteral("RelavoEditor"));
  winEmailTemplate* window = openOnBody(QStringLiteral("<p>Geladen</p>"), false);
  // If the page had already started, the check below would prove nothing, so the test stops here
  // in that case.
  ASSERT_FALSE(mEditor->InitFinished());
  window->TI_BodyChangeChecker_Action();
  ASSERT_TRUE(ProcessEventsUntil([this] { return mEditor->InitFinished(); }, 30000));
  window->TI_BodyChangeChecker_Action();
  QCoreApplication::processEvents(QEventLoop::AllEvents, 300);
  EXPECT_EQ(failures.count(), 0);
  EXPECT_FALSE(window->hasUnsavedChanges());
}

// Select all with the body editor focused selects the editor's content; elsewhere the focused
// control's own select all applies.
TEST_F(TemplateWindowWebEditorTest, SelectAllInTheBodySelectsTheEditorsContent)
{
  winEmailTemplate* window = openOnBody(QStringLiteral("<p>Erste Zeile</p><p>Zweite Zeile</p>"));
  // Looked up in the menu bar of this window, the one its user would reach for.
  MenuItem* selectAll = MenuBars::FindItem(*MenuBar::Of(window), QStringLiteral("EditSelectAll"));
  ASSERT_NE(selectAll, nullptr);

  window->TF_subject()->setFocus();
  window->TF_subject()->setText(QStringLiteral("Betreff"));
  window->TF_subject()->deselect();
  // The subject has the focus, so the command must select its text and leave the editor without a
  // selection.
  EXPECT_TRUE(MenuHandlers::Route(*selectAll));
  EXPECT_EQ(window->TF_subject()->selectedText(), "Betreff") << "the field's own select all";
  EXPECT_EQ(mEditor->getSelectedText(), "");

  mEditor->Widget()->setFocus();
  // A web view may hand its focus to an inner widget. The focus is set on that one where it
  // exists, and the wait accepts the editor or anything inside it.
  QWidget* inside = mEditor->Widget()->focusProxy() ? mEditor->Widget()->focusProxy() : mEditor->Widget();
  inside->setFocus();
  ASSERT_TRUE(ProcessEventsUntil([&] {
    QWidget* focused = QApplication::focusWidget();
    return focused && (focused == mEditor->Widget() || mEditor->Widget()->isAncestorOf(focused));
  }));
  EXPECT_TRUE(MenuHandlers::Route(*selectAll));
  // The selection is made in the page and may arrive later than the command returns, so it is
  // polled.
  EXPECT_TRUE(ProcessEventsUntil([&] { return mEditor->getSelectedText().contains("Zweite Zeile"); }))
    << mEditor->getSelectedText().toStdString();
  EXPECT_TRUE(mEditor->getSelectedText().contains("Erste Zeile"));
}

// The link request of the body's page opens the link dialog; a link made there is a change that
// is saved, a cancelled one is none.
TEST_F(TemplateWindowWebEditorTest, ALinkMadeInTheBodyIsSaved)
{
  winEmailTemplate* window = openOnBody(QStringLiteral("<p>Ein Wort hier</p>"));
  mEditor->realLinks = true;
  // In "Ein Wort hier" the positions 4 to 8 enclose "Wort". The selection set here is what the
  // link is put around.
  ASSERT_EQ(run(QStringLiteral("var ed = tinymce.activeEditor; var t = ed.getBody().querySelector('p').firstChild;"
                               "var r = ed.dom.createRng(); r.setStart(t, 4); r.setEnd(t, 8); ed.selection.setRng(r); "
                               "'ok'")),
            "ok");
  // Arranged before the title is set, because the title opens the modal dialog. Cancelling it must
  // leave the body and the window unchanged.
  ModalDialogDriver::answerNext([](QWidget* dialog) {
    auto* link = qobject_cast<winLink*>(dialog);
    ASSERT_TRUE(link);
    link->OKCancelControl1_CancelAction();
  });
  title(QStringLiteral("link1"));
  EXPECT_EQ(mEditor->links, 1);
  EXPECT_FALSE(window->hasUnsavedChanges());

  ModalDialogDriver::answerNext([](QWidget* dialog) {
    auto* link = qobject_cast<winLink*>(dialog);
    ASSERT_TRUE(link);
    link->TF_URL->setText(QStringLiteral("http://www.example.org"));
    link->OKCancelControl1_OKAction();
  });
  // The number must rise: with "link1" used up by the cancelled request, a second "link1" would be
  // ignored.
  title(QStringLiteral("link2"));
  EXPECT_TRUE(window->hasUnsavedChanges());
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(plainValue("select t.bodyashtml from emailsendings s join emailtemplates t on t.id = s.emailtemplate_id "
                       "where s.id = " +
                       number(mSending)),
            "<p>Ein <a href=\"http://www.example.org\">Wort</a> hier</p>");
}

// Showing is no edit: a stored mailing and a stored template whose bodies the editor writes in its
// own form when it loads them (the unsubscribe link of a new template among them), looked at for
// another recipient and in the preview, close without a question; an edit asks.
TEST_F(TemplateWindowWebEditorTest, LookingIsNoEditAndOnlyAnEditAsksBeforeClosing)
{
  // The paragraphs are left unclosed and a placeholder stands before the first one, so the editor
  // has to rewrite the HTML on loading. A plain comparison with the stored text would take that
  // for an edit.
  const QString body = "&lt;Briefanrede&gt;,<p><p>Grüße aus Köln – 20 €<p><p>" +
                       cEmailTemplate::UnsubscribeLink("https://abmelden.example.org/abmelden", "Beispiel Kunde");
  const qint64 sending = storedMailing({{5002, false}, {5004, false}});
  const qint64 templateId =
    plainValue("select emailtemplate_id from emailsendings where id = " + number(sending)).toLongLong();
  exec("update emailtemplates set bodyashtml = " + StringExtensions::getAsSQLFriendlyString(body) +
       " where id = " + number(templateId));
  // Opens the record, checks that the editor's text really differs from the stored one, walks
  // through the preview and the recipients, and runs the body check as the timer would.
  const auto openAndLook = [&](const std::shared_ptr<cModel>& record) {
    winEmailTemplate* window = open(record);
    EXPECT_TRUE(ProcessEventsUntil([this] { return mEditor && mEditor->InitFinished(); }, 30000));
    EXPECT_NE(mEditor->getHTML(false), body) << "the editor's own form";
    window->TabPanel1()->setCurrentIndex(1);
    window->UpDownArrows1_Up();
    window->TabPanel1()->setCurrentIndex(2);
    window->TabPanel1()->setCurrentIndex(0);
    window->TI_BodyChangeChecker_Action();
    return window;
  };
  for (const auto& [what, record] :
       {std::pair<const char*, std::shared_ptr<cModel>>{"mailing", cEMailSending::NewInstance(cID(sending, false))},
        std::pair<const char*, std::shared_ptr<cModel>>{"template",
                                                        cEmailTemplate::NewInstance(cID(templateId, false))}}) {
    SCOPED_TRACE(what);
    // A QPointer, as close() may lead to the window's deletion.
    const QPointer<winEmailTemplate> window = openAndLook(record);
    EXPECT_FALSE(window->hasUnsavedChanges());
    // Noted so that the check after closing shows whether this window asked, whatever was asked
    // before.
    const std::size_t asked = mUI->confirmations().size();
    EXPECT_TRUE(window->close());
    EXPECT_EQ(mUI->confirmations().size(), asked) << mUI->transcript().join("\n").toStdString();
  }

  const QPointer<winEmailTemplate> edited = openAndLook(cEMailSending::NewInstance(cID(sending, false)));
  run(QStringLiteral("tinymce.activeEditor.insertContent('Neu '); tinymce.activeEditor.fire('input'); 'ok'"));
  edited->TI_BodyChangeChecker_Action();
  EXPECT_TRUE(edited->hasUnsavedChanges());
  // The Alternate answer closes without saving, which the last expectation confirms on the server.
  mUI->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  EXPECT_TRUE(edited->close());
  ASSERT_FALSE(mUI->confirmations().empty());
  EXPECT_EQ(mUI->confirmations().back().message, "Sollen die Änderungen an diesem Datensatz gespeichert werden?");
  EXPECT_EQ(plainValue("select bodyashtml from emailtemplates where id = " + number(templateId)), body) << "not saved";
}

// A stored mailing opened without a mail server asks for one; the server entered through "Jetzt
// angeben" in the settings' Mailserver pane changes nothing of the mailing: once its editor has
// started and looked for edits it is unchanged and closes without a question, and an edit of it
// still counts.
TEST_F(TemplateWindowWebEditorTest, AServerEnteredOnOpeningLeavesAStoredMailingUnchanged)
{
  const qint64 sending = storedMailing({{5002, false}});
  exec("delete from smtpmailservers");
  cSMTPServer::ForgetCachedServers();
  // The settings window gets its mail server pane from this factory. The cast further down relies
  // on it: the pane is a MailServerPane because it is made here.
  winPrefs::setMailServerPageFactory([](QWidget* parent) { return new MailServerPane(parent); });
  const auto noPane = qScopeGuard([] { winPrefs::setMailServerPageFactory({}); });
  mUI->answerConfirm(ScriptedUserInterfaceService::ConfirmAnswer::Action);
  bool entered = false;
  // Arranged before the window is opened, since open() will ask for the server and show the modal
  // settings before it returns.
  ModalDialogDriver::answerNextOf<winPrefs>([&](winPrefs* preferences) {
    ASSERT_TRUE(preferences);
    QApplication::setActiveWindow(preferences);
    auto& pane = static_cast<MailServerPane&>(*preferences->LB_Mailservers);
    EXPECT_TRUE(pane.isVisible()) << "the Mailserver pane is shown";
    pane.LB_Mailservers_AddButtonPressed();
    cModelIDListbox& list = *pane.LB_Mailservers->LB();
    list.EditCell(0, 0);
    // The cell editor normally has the focus. Where none is reported, the line edit inside the
    // list is taken instead.
    QWidget* address = QApplication::focusWidget() ? QApplication::focusWidget() : list.findChild<QLineEdit*>();
    ASSERT_TRUE(address);
    QTest::keyClicks(address, QStringLiteral("mail.beispiel.de"));
    // Moving the focus to the next field ends the editing of the cell, so that the address typed
    // there is taken over before OK is pressed.
    pane.TF_SMTP_Benutzername->setFocus();
    QTest::keyClicks(pane.TF_SMTP_Benutzername, QStringLiteral("presse"));
    preferences->OKButton->click();
    // True only if OK closed the settings. A refused entry would leave them open and show up at
    // the ASSERT after the window was opened.
    entered = !preferences->isVisible();
  });
  winEmailTemplate* window = open(cEMailSending::NewInstance(cID(sending, false)));
  ASSERT_TRUE(entered) << mUI->transcript().join('\n').toStdString();
  EXPECT_EQ(plainValue("select address || ':' || username from smtpmailservers"), "mail.beispiel.de:presse");
  EXPECT_EQ(window->control<cPopup>("PU_Mailserver")->currentText(), "mail.beispiel.de");
  ASSERT_TRUE(ProcessEventsUntil([this] { return mEditor && mEditor->InitFinished(); }, 30000));
  // Looks for edits once the page has started, which is the point where a change caused by the
  // detour through the settings would appear.
  window->TI_BodyChangeChecker_Action();
  EXPECT_FALSE(window->hasUnsavedChanges());
  EXPECT_TRUE(window->UnitOfWork()->IsEmpty());

  // The counterpart to the checks above: the window is not simply deaf to changes, a typed letter
  // still makes it dirty.
  QTest::keyClicks(window->TF_subject(), QStringLiteral(" 2027"));
  EXPECT_TRUE(window->hasUnsavedChanges()) << "what the user typed counts";
}
