// The person window in real widgets over real persons: its frame and layout table, the lookup
// lists read once, loading without a trace of the previous person, the duplicate-name check and
// the salutations, the private fields and saving with the keyboard.
#include "../db/DbTestSupport.h"
#include "AllRightsUser.h"
#include "EdgeGrid.h"
#include "ModalDialogDriver.h"
#include "PlainQuery.h"
#include "QStringPrinting.h"
#include "RecordWindowsClosed.h"
#include "TestDatabase.h"
#include "UncutText.h"
#include "WindowLogins.h"

#include "db/DB.h"
#include "db/IF_CurrentUser.h"
#include "model/Cacheable.h"
#include "model/cModel.h"
#include "model/jobs/cJob.h"
#include "model/persons/cPerson.h"
#include "model/ressorts/cRessortSelection.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "platform/gui/MenuHandlers.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/AnchorLayout.h"
#include "ui/controls/cCheckBox.h"
#include "ui/controls/cModelComboBox.h"
#include "ui/controls/cModelEditField.h"
#include "ui/controls/cModelPopup.h"
#include "ui/controls/cModelTextArea.h"
#include "ui/controls/cTabPanel.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/detail/TB_winDetail.h"
#include "ui/windows/detail/winRecInfo.h"
#include "ui/windows/person/winPerson.h"
#include "ui/windows/person/winPersonLayout.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>

namespace {

using Rights = AllRightsUser;

// Doubles each apostrophe and adds the outer quotes, so O'Neil becomes 'O''Neil'. Nothing else is
// changed: a line break inside a name reaches the table as it is, and a null string becomes the
// empty literal '' rather than null.
QString sql(const QString& text) { return QLatin1Char('\'') + QString(text).replace('\'', "''") + QLatin1Char('\''); }

// State lives on two levels here. The lookup rows, the logging wrappers and the window factory are
// put in place once and shared by the tests of this suite, so a test that alters them must restore
// them itself. The current user, the cache and the call log are set anew around each test, and the
// scripted user interface is new with each fixture object.
class winPersonTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    WindowLogins::Connect();
    TestDatabase& db = TestDatabase::instance();
    // The rows are inserted in an order that tells sorting apart from table order: the languages
    // go in unsorted, the salutations in an order that is not alphabetical. Each logged function
    // is first renamed and then replaced by one of the same signature that writes a row and passes
    // the call on. The rename must come first, as the name is taken until then. The wrappers run
    // with the caller's rights, hence the grants on the table and its sequence, and fullname is
    // volatile because it writes. current_query() yields the text the client sent.
    db.exec(
      "delete from anreden; delete from sprachen;"
      "insert into anreden (anrede_adresse, anrede_brief) values ('Herrn', 'Sehr geehrter Herr <Nachname>'), "
      "('Frau', 'Sehr geehrte Frau <Nachname>'), ('Frau Dr.', 'Sehr geehrte Frau Dr. <Nachname>');"
      "insert into sprachen (name) values ('englisch'), ('deutsch'), ('französisch');"
      // Every statement of the duplicate check and every guess is logged with its text.
      "create table window_calls (id serial, fn text, arg text, at timestamptz default statement_timestamp());"
      "grant insert, select on window_calls to relavo_users; grant usage on window_calls_id_seq to relavo_users;"
      "alter function fullname(vw_personen_masked) rename to fullname_masked_logged;"
      "create function fullname(p vw_personen_masked) returns text language plpgsql volatile as $$ begin "
      "insert into window_calls (fn, arg) values ('fullname', current_query()); "
      "return fullname_masked_logged(p); end $$;"
      "alter function f_personen_guess_anrede_adresse_by_vorname(text) rename to guess_adresse_logged;"
      "create function f_personen_guess_anrede_adresse_by_vorname(p text) returns table (anrede_adresse text) "
      "language sql as $$ insert into window_calls (fn, arg) values ('adresse', p); "
      "select * from guess_adresse_logged(p) $$;");
    // With this factory a bare record can produce its window, which the helper show() depends on:
    // it passes no window and asks the record for the one it got.
    cModel::setWindowFactory([](cModel& record) { return winPerson::MakeFor(record); });
    // Ctrl+S reaches the record window's menu as in the program.
    MenuHandlers::Install();
  }
  // The wrappers have to be dropped before the original functions can take their names back. The
  // factory is static too and would otherwise still make person windows for the next suite in the
  // same process.
  static void TearDownTestSuite()
  {
    MenuHandlers::Uninstall();
    cModel::setWindowFactory({});
    TestDatabase::instance().exec(
      "drop function fullname(vw_personen_masked);"
      "alter function fullname_masked_logged(vw_personen_masked) rename to fullname;"
      "drop function f_personen_guess_anrede_adresse_by_vorname(text);"
      "alter function guess_adresse_logged(text) rename to f_personen_guess_anrede_adresse_by_vorname;"
      "drop table window_calls; delete from anreden; delete from sprachen;");
  }
  void SetUp() override
  {
    winDetail::setFadeSeconds(0);
    // install() hands back the user that was there before, and TearDown puts that one back. A test
    // may therefore install a user of its own without restoring anything.
    mPreviousUser = IF_CurrentUser::install(std::make_shared<Rights>());
    // Done before and after a test, so that records and lookup lists cached by one test are not
    // handed to the next. The test that takes the lookup tables away needs this: its first window
    // must fill the lists from the database.
    Cacheable::Reset();
    // The tests compare absolute numbers of logged calls, such as exactly one duplicate query, so
    // the log has to start empty.
    TestDatabase::instance().exec("truncate window_calls");
  }
  // The windows are closed first, while the scripted user interface and the test's user are still
  // installed, since closing an unsaved window may ask something. Then the cache is emptied, and
  // the former user comes back last.
  void TearDown() override
  {
    // Unsaved windows go without saving.
    closeRecordWindows(*mUi);
    Cacheable::Reset();
    IF_CurrentUser::install(mPreviousUser);
  }

  // Extra columns come in two parts that must match, each starting with a comma: ", notiz" and ",
  // 'alt'" turn the statement into "(vorname, nachname, notiz) values ('Nora', 'Notiz', 'alt')".
  // The two names are quoted here, but the extra values go in as raw SQL, so the caller quotes
  // them, and a number or an id can be passed bare. Returns the id of the new row.
  static qint64 person(const QString& vorname, const QString& nachname, const QString& more = QString(),
                       const QString& values = QString())
  {
    return plainValue("insert into personen (vorname, nachname" + more + ") values (" + sql(vorname) + ", " +
                      sql(nachname) + values + ") returning id")
      .toLongLong();
  }
  // Gives null when the record made for the table is not a cPerson.
  static std::shared_ptr<cPerson> load(qint64 id)
  {
    return std::dynamic_pointer_cast<cPerson>(cModel::NewInstance(QStringLiteral("personen"), id, false));
  }
  // Shows a record in the window it makes for itself and returns that window, or null when it is
  // no person window, which is why the tests assert the result first. The window is made the
  // active one explicitly: QApplication::focusWidget() and focus changes depend on an active
  // window, and a test run cannot count on the desktop to activate it. A job record works here as
  // well, as it opens the window of its person.
  static winPerson* show(const std::shared_ptr<cModel>& record)
  {
    record->Show();
    auto* window = dynamic_cast<winPerson*>(record->getInputWindow(false));
    if (window)
      QApplication::setActiveWindow(window);
    return window;
  }
  // The statements of the duplicate check (each once, however many rows it read) and the guesses,
  // those of one kind when it is given.
  static QStringList calls(const QString& fn = QString())
  {
    // statement_timestamp() is the same for the rows logged during one client statement. If the
    // duplicate query calls fullname for 50 persons, the 50 rows share fn, arg and at and collapse
    // into one entry, while the same query sent again later has another timestamp and counts
    // again. The smallest id of a group keeps the entries in the order they were sent.
    const QString rows = plainValue(
      "select coalesce(string_agg(fn || ':' || arg, '|' order by first), '') from (select fn, arg, min(id) as first "
      "from window_calls where " +
      (fn.isEmpty() ? QStringLiteral("true") : "fn = " + sql(fn)) + " group by fn, arg, at) c");
    // Splitting an empty string gives a list with one empty entry, so without this case an empty
    // log would count as one call. The separator also means that a logged text must not contain a
    // '|' itself.
    return rows.isEmpty() ? QStringList() : rows.split('|');
  }
  // Leaves a field as the Tab key would, so that its focus-loss handling runs.
  static void leave(QWidget* field, QWidget* next)
  {
    // The focus is put into the field first, because a focus loss happens only in a field that had
    // the focus. Events are processed after both steps, so that work queued by a handler is done
    // before the caller checks its effect.
    field->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    next->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
  }
  // Types at the end of what the field holds.
  static void type(QWidget* field, const QString& text)
  {
    field->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    // Focus gained by Tab selects the whole content of a QLineEdit, and the first key would
    // replace it. end(false) drops the selection and moves behind the last character, so "i" typed
    // after "Al" gives "Ali". Other widgets are left as they are: for a text edit the caller has
    // to place the cursor.
    if (auto* line = qobject_cast<QLineEdit*>(field))
      line->end(false);
    QTest::keyClicks(field, text);
  }

  // Must stay declared before mScopedUi, which is initialised from it: members are constructed in
  // the order of their declaration. Tests script answers on it before the step that asks and read
  // the recorded questions and messages afterwards.
  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService mScopedUi{mUi};
  std::shared_ptr<IF_CurrentUser> mPreviousUser;
};

}  // namespace

// Two windows are made in turn. The first fills its lists from the tables. The second is made
// while the tables cannot be found under their names, so any query for them would fail.
TEST_F(winPersonTest, ShowOpensTheHiddenFrameWithItsPagesAndReadsTheLookupListsOnce)
{
  // Made directly instead of through show(), because the state between making and showing the
  // window is part of what is checked.
  auto* window = winDetail::Make<winPerson>();
  EXPECT_TRUE(window->isHidden()) << "made hidden";
  EXPECT_EQ(window->windowTitle(), "Person");
  EXPECT_EQ(window->centralWidget()->size(), QSize(813, 534));
  const qint64 id = person(QStringLiteral("Greta"), QStringLiteral("Garbo"));
  load(id)->Show(window, false, {});
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->centralWidget()->size(), QSize(813, 534)) << "the user does not resize it";

  QStringList captions;
  for (int page = 0; page < window->TB_Main()->count(); ++page)
    captions << window->TB_Main()->tabText(page);
  // These page numbers are used throughout the tests: 0 is the job page, 1 the private page, 2 the
  // contacts, 3 the distribution lists, 4 the departments and 5 the notes. The number in brackets
  // is the count of rows in that page's list.
  EXPECT_EQ(captions, (QStringList{"Kontaktdaten-beruflich", "Kontaktdaten-privat", "Kontakte (0)", "Verteiler (0)",
                                   "Ressorts (0)", "Notizen"}));
  ASSERT_EQ(window->TB_Head()->count(), 1);
  EXPECT_EQ(window->TB_Head()->tabText(0), "Name");

  const auto items = [](QComboBox* box) {
    QStringList texts;
    for (int row = 0; row < box->count(); ++row)
      texts << box->itemText(row);
    return texts;
  };
  const QStringList adressen{"Herrn", "Frau", "Frau Dr."};
  const QStringList briefe{"Sehr geehrter Herr <Nachname>", "Sehr geehrte Frau <Nachname>",
                           "Sehr geehrte Frau Dr. <Nachname>"};
  // The rows went in as englisch, deutsch, französisch, so this order can only come from sorting.
  // The salutations above are the opposite case: sorted by name, "Frau" would come before "Herrn".
  const QStringList sprachen{"deutsch", "englisch", "französisch"};
  EXPECT_EQ(items(window->cb_AnredeAdresse()), adressen) << "in the order of the table's rows";
  EXPECT_EQ(items(window->cb_AnredeBrief()), briefe);
  auto* sprachenBox = window->control<cModelComboBox>(QStringLiteral("cb_sprachen"));
  EXPECT_EQ(items(sprachenBox), sprachen) << "by name";
  auto* countries = window->control<cModelComboBox>(QStringLiteral("cb_Country_privat"));
  EXPECT_TRUE(countries->StoresIds());
  EXPECT_GE(countries->getRowForText(QStringLiteral("Deutschland")), 0);
  auto* status = window->control<cModelPopup>(QStringLiteral("PU_JobStatus"));
  EXPECT_EQ(items(status), (QStringList{"Teilzeit", "Vollzeit", "ausgeschieden"}));

  // The five tables gone: a second window still gets its rows, so it asked the database nothing.
  TestDatabase& db = TestDatabase::instance();
  // Renaming keeps rows and ids untouched, and yet a select on the old name fails as it would on a
  // table that does not exist.
  db.exec(
    "alter table anreden rename to anreden_away; alter table sprachen rename to sprachen_away;"
    "alter table countries rename to countries_away; alter table jobstatus rename to jobstatus_away;");
  winPerson* second = nullptr;
  // An EXPECT and not an ASSERT: an ASSERT would leave the test here and the tables would stay
  // renamed for the tests that follow. Whether a window came back is therefore asserted only after
  // the names are restored.
  EXPECT_NO_THROW(second = winDetail::Make<winPerson>());
  db.exec(
    "alter table anreden_away rename to anreden; alter table sprachen_away rename to sprachen;"
    "alter table countries_away rename to countries; alter table jobstatus_away rename to jobstatus;");
  ASSERT_TRUE(second);
  EXPECT_EQ(items(second->cb_AnredeAdresse()), adressen);
  EXPECT_EQ(items(second->control<cModelComboBox>(QStringLiteral("cb_sprachen"))), sprachen);
  EXPECT_EQ(second->control<cModelPopup>(QStringLiteral("PU_JobStatus"))->count(), 3);
  // The number of countries belongs to the database's own rows, so it is compared with the first
  // window and not with a fixed number.
  EXPECT_EQ(second->control<cModelComboBox>(QStringLiteral("cb_Country_privat"))->count(), countries->count());
  second->close();
}

TEST_F(winPersonTest, OnEveryPageTheFieldsLieInsideTheWindowAndNoneCoversAnother)
{
  auto* window = show(cModel::CreateNew<cPerson>());
  ASSERT_TRUE(window);
  QWidget* content = window->centralWidget();
  // Limits the check to what the user types into or clicks. Labels, frames and tab panels are left
  // out, as panels necessarily cover the fields they contain.
  const auto isField = [](QWidget* w) {
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
           qobject_cast<QTextEdit*>(w) || qobject_cast<QAbstractButton*>(w);
  };
  for (int page = 0; page < window->TB_Main()->count(); ++page) {
    SCOPED_TRACE(window->TB_Main()->tabText(page).toStdString());
    window->TB_Main()->setCurrentIndex(page);
    QCoreApplication::processEvents();
    // The named controls the user sees now: the head and this page.
    std::vector<std::pair<QString, QRect>> seen;
    for (QWidget* control : content->findChildren<QWidget*>()) {
      // findChildren also returns the inner parts of composite controls, for example the line edit
      // inside an editable combo box, which would count as covering its own combo box. Such parts
      // have no entry in the layout table and drop out here. isVisibleTo(window) drops the
      // controls on the pages that are not in front.
      if (!window->Layout().entry(control->objectName()) || !control->isVisibleTo(window) || !isField(control))
        continue;
      // geometry() is relative to the parent widget, so the head and a tab page would each count
      // from their own origin. Mapping both to the central widget makes the rectangles comparable.
      const QRect rect(control->mapTo(content, QPoint(0, 0)), control->size());
      EXPECT_TRUE(content->rect().contains(rect)) << control->objectName().toStdString() << " lies outside";
      // The map buttons sit on the address previews by design.
      if (!control->objectName().startsWith(QLatin1String("icBt_")))
        seen.emplace_back(control->objectName(), rect);
    }
    // Guards the comparison below: if the filter let nothing through, the loops would find no
    // overlap and the test would pass without having looked at anything.
    EXPECT_GT(seen.size(), 3u);
    // b starts behind a, so each pair is compared once and no field with itself; four fields make
    // six pairs. Fields that merely touch do not count as covering, since QRect::intersects needs
    // at least one common pixel.
    for (size_t a = 0; a < seen.size(); ++a)
      for (size_t b = a + 1; b < seen.size(); ++b)
        EXPECT_FALSE(seen[a].second.intersects(seen[b].second))
          << seen[a].first.toStdString() << " covers " << seen[b].first.toStdString();
  }
  const struct
  {
    const char* control;
    const char* helpTag;
  } helpTags[] = {
    {"icBt_GoogleMaps", "In Google maps anzeigen"},
    {"icBt_privatGoogleMaps", "In Google maps anzeigen"},
    {"AB_Address_Job",
     "Hier wird festgelegt, wie die Adresse generiert wird. \"aus Firma\" bedeutet, dass eine evtl. "
     "vorhandene Firmenadresse verwendet wird. Bei \"Manuell\" können Sie die Adresse selbst "
     "eingeben."},
    {"AB_Address_privat",
     "Hier wird festgelegt, wie die Adresse generiert wird. \"aus Hausadresse\" bedeutet, dass "
     "eine evtl. vorhandene private Hausadresse verwendet wird. Bei \"Manuell\" können Sie die "
     "Adresse selbst eingeben."},
  };
  for (const auto& c : helpTags)
    EXPECT_EQ(window->Layout().control(c.control)->toolTip(), QString::fromUtf8(c.helpTag)) << c.control;
  EXPECT_TRUE(
    window->cb_anonymize()->toolTip().contains(QStringLiteral("(es wird nur \u2022\u2022\u2022\u2022"
                                                              "\u2022\u2022\u2022\u2022 angezeigt)")));
}

TEST_F(winPersonTest, TheKeyboardWalksTheHeadThenThePageAndTheDetailsWidenTheWindow)
{
  auto* window = show(load(person(QStringLiteral("Tabea"), QStringLiteral("Taste"))));
  ASSERT_TRUE(window);
  // Hidden widgets are not part of the Tab order, so the page in front decides which fields follow
  // the head.
  window->TB_Main()->setCurrentIndex(1);
  window->TF_Vorname()->setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
  // The focus often sits in an inner widget without a name in the table, such as the line edit of
  // a combo box or the tab bar of TB_Main. Climbing to the nearest parent with a table entry gives
  // the name of the control it belongs to. If no parent has one, the class name is returned, so
  // that a failing comparison shows where the focus went.
  const auto focusedName = [window] {
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
      if (window->Layout().entry(w->objectName()))
        return w->objectName();
    return QApplication::focusWidget() ? QString::fromLatin1(QApplication::focusWidget()->metaObject()->className())
                                       : QString();
  };
  QStringList walked{focusedName()};
  // 21 presses after the starting field make the 22 names expected below. The key goes to
  // whichever widget has the focus at that moment, as with a real keyboard.
  for (int step = 0; step < 21; ++step) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    walked << focusedName();
  }
  EXPECT_EQ(walked, (QStringList{"TF_Vorname",
                                 "TF_Nachname",
                                 "cb_AnredeAdresse",
                                 "cb_AnredeBrief",
                                 "TB_Main",
                                 "TF_Phone_privat",
                                 "TF_EMailAddress_privat",
                                 "TF_PhoneMobile_privat",
                                 "cb_Country_privat",
                                 "TF_PLZ_privat",
                                 "TF_street_Privat",
                                 "TF_city_Privat",
                                 "cb_Region_privat",
                                 "TF_street2_privat",
                                 "TF_Funktion_privat",
                                 "TF_Birthdate",
                                 "TF_Fax_Privat",
                                 "TA_Adressvorschau_privat",
                                 "cb_sprachen",
                                 "TF_Skype_Privat",
                                 "TF_URL_Privat",
                                 "cb_anonymize"}))
    << walked.join(' ').toStdString();

  // The details: the window and the main panel widen, what is locked on both sides grows with
  // them, the head keeps its place; narrowing brings everything back.
  QWidget* content = window->centralWidget();
  auto* contacts = window->LB_Contacts();
  // Both measures are taken in the narrow state, as the reference for the wide state and for the
  // way back.
  const QRect head = window->TB_Head()->geometry();
  const int listWidth = contacts->width();
  window->TB_Main()->setCurrentIndex(0);
  // The window grows by 187 pixels, from 813 to 1000, and its height stays 534. The main panel has
  // to take over the same amount, 773 to 960, and so does the contact list further down, although
  // its page is not in front while the window widens.
  window->ShowStatusDetails(true);
  QCoreApplication::processEvents();
  EXPECT_EQ(content->size(), QSize(1000, 534));
  EXPECT_EQ(window->TB_Main()->width(), 960);
  EXPECT_EQ(window->TB_Head()->geometry(), head);
  QWidget* start = window->Layout().control("TF_JobStart");
  EXPECT_TRUE(start->isVisible());
  EXPECT_EQ(start->mapTo(content, QPoint(0, 0)), QPoint(789, 199)) << "where the table puts it";
  EXPECT_EQ(window->Layout().control("TF_JobNotiz")->mapTo(content, QPoint(0, 0)), QPoint(789, 255));
  window->TB_Main()->setCurrentIndex(2);
  QCoreApplication::processEvents();
  EXPECT_EQ(contacts->width(), listWidth + 187);
  EXPECT_FALSE(start->isVisible()) << "on the first page only";
  window->ShowStatusDetails(false);
  QCoreApplication::processEvents();
  EXPECT_EQ(content->size(), QSize(813, 534));
  EXPECT_EQ(window->TB_Main()->width(), 773);
  EXPECT_EQ(contacts->width(), listWidth);
  window->TB_Main()->setCurrentIndex(0);
  // The second widening is what shows an error that adds up: a control shifted by a few pixels on
  // each change could still look right after the first one.
  window->ShowStatusDetails(true);
  QCoreApplication::processEvents();
  EXPECT_EQ(window->Layout().control("TF_JobEnde")->mapTo(content, QPoint(0, 0)), QPoint(881, 199))
    << "a control locked to no edge is back in its place after narrowing and widening";
}

TEST_F(winPersonTest, NoTextIsCutOnAnyPageAtEitherFontSize)
{
  // A new window is made for each size after the font is set, so the layout is worked out with
  // that font from the start.
  for (const int percent : UncutText::kFontPercents) {
    UncutText::ScopedFontSize font(percent);
    auto record = cModel::CreateNew<cPerson>();
    auto* window = show(record);
    ASSERT_TRUE(window);
    // Showing the pages changes nothing, so saving never becomes possible on the way.
    QObject::connect(window->TBar()->TI_Save, &QAction::changed, window, [window] {
      if (window->TBar()->TI_Save->isEnabled() && QApplication::focusWidget())
        ADD_FAILURE() << "showing a page made the window changed; focus in "
                      << QApplication::focusWidget()->objectName().toStdString() << " "
                      << QApplication::focusWidget()->metaObject()->className() << " page "
                      << window->TB_Main()->currentIndex();
    });
    for (int page = 0; page < window->TB_Main()->count(); ++page) {
      window->TB_Main()->setCurrentIndex(page);
      UncutText::expectUncut(window, QStringLiteral("winPerson-page%1").arg(page + 1));
    }
    // The six captions fit without eliding.
    QTabBar* tabs = window->TB_Main()->tabBar();
    // The size hint of the tab bar is the width its captions need in full. If it is larger than
    // the panel, the bar has to elide captions or show scroll buttons.
    EXPECT_LE(tabs->sizeHint().width(), window->TB_Main()->width()) << percent;
    window->close();
    // Deferred deletes are not handled by a plain processEvents() outside a running event loop, so
    // they are sent by hand. Otherwise the closed window could live on into the next round with
    // its other font size.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(winPersonTest, OnEveryPageTheControlsLineUpInColumnsAndRowsAtEitherFontSize)
{
  for (const int percent : UncutText::kFontPercents) {
    UncutText::ScopedFontSize font(percent);
    auto* window = show(cModel::CreateNew<cPerson>());
    ASSERT_TRUE(window);
    // The columns and rows are judged by EdgeGrid, which gets the font size along with the tab
    // panel whose pages it goes through. The window is closed and deleted before the scoped font
    // size ends.
    EdgeGrid::expectEveryPageLinedUp(window, window->TB_Main(), percent);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A name as an import may store it, with line breaks: the window's title and the record
// information name it on one line, while the fields keep what is stored.
TEST_F(winPersonTest, ANameWithLineBreaksIsShownOnOneLine)
{
  // Both kinds of line break are covered. "\r\n" has to become one space and not two: the expected
  // title has a single space between Jürgen and Karl.
  const qint64 id = person(QStringLiteral("Jürgen\r\nKarl"), QStringLiteral("Bäcker\nMüller"));
  winPerson* window = show(load(id));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "Person Jürgen Karl Bäcker Müller");
  EXPECT_EQ(load(id)->Nachname(), "Bäcker\nMüller") << "stored as it was";

  QStringList shown;
  // Has to be set up before the action is triggered: the dialog is modal, so trigger() does not
  // return until it is closed. The function runs while the dialog is open, collects its texts and
  // closes it by its own button.
  ModalDialogDriver::answerNext([&shown](QWidget* dialog) {
    auto* info = qobject_cast<winRecInfo*>(dialog);
    ASSERT_NE(info, nullptr);
    shown << info->windowTitle() << info->ST_Bezeichnung->text();
    info->PB_Close->click();
  });
  window->TBar()->TI_Info->trigger();
  EXPECT_EQ(shown.join(u'|').toStdString(),
            "Informationen: Personen-Datensatz Jürgen Karl Bäcker Müller|Name: Jürgen Karl Bäcker Müller");
}

TEST_F(winPersonTest, AStoredPersonFillsEveryFieldWithoutAnEditAndASecondLeavesNoTrace)
{
  // The id is kept as text because it goes straight into the values of the next insert.
  const QString hausadresse = plainValue(
    "insert into hausadressen (street, street2, plz, city, region, country) values ('Lindenstraße 5', 'Hinterhaus', "
    "'10115', 'Berlin', 'Berlin', 'Deutschland') returning id");
  // The letter salutation "Liebe Lena" is deliberately not among the lookup rows, so the test sees
  // whether a stored text outside the list survives loading.
  const qint64 first = person(
    QStringLiteral("Lena"), QStringLiteral("Lorenz"),
    ", emailadresse, telefon, telefon_mobil, fax, notiz, skype, url, funktion, anrede_adresse, anrede_brief, "
    "sprache, birthdate, hausadressen_id",
    ", 'lena@example.org', '030 1', '0170 2', '030 3', 'Erste Notiz', 'lena.sk', 'lena.example.org', 'Lektorin', "
    "'Frau', 'Liebe Lena', 'deutsch', '1980-02-29', " +
      hausadresse);
  TestDatabase::instance().exec(
    QStringLiteral("insert into ressorts (name) values ('Feuilleton-Testressort');"
                   "insert into personen_ressorts (personen_id, ressorts_id) select %1, id from ressorts "
                   "where name = 'Feuilleton-Testressort'")
      .arg(first));
  auto* window = winDetail::Make<winPerson>();
  // The spies are attached before the person is loaded, so signals sent while the fields are being
  // filled are counted. Both counts must still be 0 afterwards: the salutation's text change is
  // what leads to a guessed letter salutation, and loading must not set that off.
  QSignalSpy nameChanges(window->TF_Vorname(), &cModelEditField::TextChange);
  QSignalSpy salutationChanges(window->cb_AnredeAdresse(), &cModelComboBox::TextChanged);
  auto lena = load(first);
  lena->Show(window, false, {});

  // Reads the text through the Qt property, so one function serves controls of different classes.
  // A control without such a property gives an empty string.
  const auto text = [window](const char* name) {
    return window->Layout().control(QString::fromLatin1(name))->property("text").toString();
  };
  EXPECT_EQ(window->windowTitle(), "Person Lena Lorenz");
  EXPECT_EQ(text("TF_Vorname"), "Lena");
  EXPECT_EQ(text("TF_Nachname"), "Lorenz");
  EXPECT_EQ(text("TF_EMailAddress_privat"), "lena@example.org");
  EXPECT_EQ(text("TF_Phone_privat"), "030 1");
  EXPECT_EQ(text("TF_PhoneMobile_privat"), "0170 2");
  EXPECT_EQ(text("TF_Fax_Privat"), "030 3");
  EXPECT_EQ(text("TF_street_Privat"), "Lindenstraße 5");
  EXPECT_EQ(text("TF_street2_privat"), "Hinterhaus");
  EXPECT_EQ(text("TF_PLZ_privat"), "10115");
  EXPECT_EQ(text("TF_city_Privat"), "Berlin");
  EXPECT_EQ(window->TF_Notiz()->toPlainText(), "Erste Notiz");
  EXPECT_EQ(text("TF_Skype_Privat"), "lena.sk");
  EXPECT_EQ(text("TF_URL_Privat"), "lena.example.org");
  EXPECT_EQ(text("TF_Funktion_privat"), "Lektorin");
  // The stored date 1980-02-29 appears as day, month and year. The leap day would not survive a
  // detour through a year without one.
  EXPECT_EQ(text("TF_Birthdate"), "29.02.1980");
  EXPECT_EQ(window->cb_AnredeAdresse()->currentText(), "Frau");
  EXPECT_EQ(window->cb_AnredeBrief()->currentText(), "Liebe Lena") << "a stored letter salutation as it is";
  EXPECT_EQ(window->control<QComboBox>(QStringLiteral("cb_Country_privat"))->currentText(), "Deutschland");
  auto* regions = window->control<cModelComboBox>(QStringLiteral("cb_Region_privat"));
  EXPECT_EQ(regions->currentText(), "Berlin");
  // Bayern is not the person's region. That it is in the list shows that the list was filled with
  // the regions of Deutschland and not merely with the stored value.
  EXPECT_GE(regions->getRowForText(QStringLiteral("Bayern")), 0) << "the regions of the person's country";
  EXPECT_EQ(window->control<QComboBox>(QStringLiteral("cb_sprachen"))->currentText(), "deutsch");
  EXPECT_EQ(window->LB_Ressorts()->ListCount(), 1);
  EXPECT_EQ(window->TB_Main()->tabText(4), "Ressorts (1)");
  // The event loop gets 20 milliseconds before the texts of the action bars are read, whereas the
  // tab caption above has to be right immediately after Show().
  QTest::qWait(20);
  EXPECT_EQ(window->control<ActionBar>(QStringLiteral("AB_Ressorts"))->displayText(), "1 angezeigt");
  EXPECT_EQ(window->control<ActionBar>(QStringLiteral("AB_Contacte"))->displayText(), "0 angezeigt");
  // A person without a job gets this text in the phone field of the job page, and the field is
  // disabled, so it cannot be taken for a number or edited.
  EXPECT_EQ(text("TF_Phone_Job"), "kein Job angelegt");
  EXPECT_FALSE(window->Layout().control("TF_Phone_Job")->isEnabled());
  EXPECT_FALSE(window->hasUnsavedChanges()) << "showing is no edit";
  EXPECT_FALSE(window->TBar()->TI_Save->isEnabled());
  EXPECT_EQ(nameChanges.count(), 0);
  EXPECT_EQ(salutationChanges.count(), 0);
  // Called without a kind, so the duplicate query and the salutation guess are both covered.
  EXPECT_TRUE(calls().isEmpty()) << "no guess, no duplicate check while loading";

  // The second person in the same window: nothing of the first stays.
  const qint64 second = person(QStringLiteral("Max"), QStringLiteral("Meier"));
  // The same window gets another record without being closed. Max has none of the optional values,
  // so anything found in these fields could only come from Lena.
  load(second)->Show(window, false, {});
  EXPECT_EQ(window->windowTitle(), "Person Max Meier");
  for (const char* name : {"TF_EMailAddress_privat", "TF_Phone_privat", "TF_PhoneMobile_privat", "TF_Fax_Privat",
                           "TF_street_Privat", "TF_street2_privat", "TF_PLZ_privat", "TF_city_Privat",
                           "TF_Skype_Privat", "TF_URL_Privat", "TF_Funktion_privat", "TF_Birthdate"})
    EXPECT_EQ(text(name), "") << name;
  EXPECT_EQ(window->TF_Notiz()->toPlainText(), "");
  EXPECT_EQ(window->cb_AnredeAdresse()->currentText(), "");
  EXPECT_EQ(window->cb_AnredeBrief()->currentText(), "");
  EXPECT_EQ(regions->currentText(), "");
  EXPECT_EQ(regions->count(), 0) << "no country, no regions";
  EXPECT_EQ(window->LB_Ressorts()->ListCount(), 0);
  EXPECT_EQ(window->TB_Main()->tabText(4), "Ressorts (0)");
  EXPECT_EQ(window->NameDoublettenChecked(), "");
  EXPECT_FALSE(window->hasUnsavedChanges());
}

TEST_F(winPersonTest, ALoadThatFailsLeavesNothingOfTheFormerPersonAndNothingToEdit)
{
  auto* window = show(load(person(QStringLiteral("Frieda"), QStringLiteral("Fehlerfrei"), ", notiz", ", 'geheim'")));
  ASSERT_TRUE(window);
  // The record is loaded while the database is still complete. The failure therefore happens while
  // the window is being filled and not already when the record is read.
  const auto second = load(person(QStringLiteral("Fritz"), QStringLiteral("Fehler")));
  TestDatabase& db = TestDatabase::instance();
  // With the function renamed, the query for the person's departments fails after the window has
  // begun to switch from Frieda to Fritz.
  db.exec("alter function f_ressorts_getfor_personen_id(integer) rename to ressorts_away");
  // An exception must not leave the test body here, or the function would keep its other name and
  // later tests would fail as well. The rename back below therefore runs with or without an
  // exception.
  try {
    second->Show(window, false, {});
  } catch (...) {
    // The failure is the caller's to tell; the window is what matters here.
  }
  db.exec("alter function ressorts_away(integer) rename to f_ressorts_getfor_personen_id");
  // The title without a name is the one a window has before any person is loaded.
  EXPECT_EQ(window->windowTitle(), "Person");
  EXPECT_EQ(window->TF_Vorname()->text(), "");
  EXPECT_EQ(window->TF_Notiz()->toPlainText(), "") << "nothing of the person shown before";
  EXPECT_FALSE(window->TF_Vorname()->isEnabled());
  EXPECT_FALSE(window->TF_Notiz()->isEnabled());
  EXPECT_FALSE(window->Person()) << "no person to write into";

  // The next load that succeeds makes the window editable again.
  load(person(QStringLiteral("Fine"), QStringLiteral("Wieder")))->Show(window, false, {});
  EXPECT_EQ(window->TF_Vorname()->text(), "Fine");
  EXPECT_TRUE(window->TF_Vorname()->isEnabled());
}

TEST_F(winPersonTest, TheFirstJobIsShownAJobOpensItsPersonAndNoJobFieldWritesThePerson)
{
  const QString company = plainValue("insert into companies (name) values ('Fensterbau AG') returning id");
  const QString unit =
    plainValue("insert into companyunits (name, type, companies_id, parent_id) values ('Werk Nord', 'Hauptstandort', " +
               company + ", 1) returning id");
  // The person has a private phone number and the first job a number of its own, so the two can be
  // told apart in the fields.
  const qint64 id = person(QStringLiteral("Jana"), QStringLiteral("Jobs"), ", telefon", ", 'privat 1'");
  const QString first =
    plainValue("insert into jobs (personen_id, companyunits_id, funktion, telefon_manuell) values (" +
               QString::number(id) + ", " + unit + ", 'Leiterin', '040 1') returning id");
  const QString second = plainValue("insert into jobs (personen_id, companyunits_id, funktion) values (" +
                                    QString::number(id) + ", " + unit + ", 'Beirat') returning id");

  auto* window = show(load(id));
  ASSERT_TRUE(window);
  ASSERT_TRUE(window->CurSelectedJob());
  // Two jobs exist, and loading by the person has to select the row at index 0, the one inserted
  // first. The record and the list must agree: the list index is checked below.
  EXPECT_EQ(window->CurSelectedJob()->Id().getAsInteger(), first.toLongLong()) << "the first job of the list";
  EXPECT_EQ(window->LB_Jobs()->ListCount(), 2);
  EXPECT_EQ(window->LB_Jobs()->Cell(0, 0), "Fensterbau AG");
  EXPECT_EQ(window->LB_Jobs()->Cell(0, 1), "Werk Nord");
  EXPECT_EQ(window->LB_Jobs()->ListIndex(), 0);
  const auto text = [window](const char* name) {
    return window->Layout().control(QString::fromLatin1(name))->property("text").toString();
  };
  EXPECT_EQ(text("TF_Funktion"), "Leiterin");
  EXPECT_EQ(text("TF_PhoneManuell_Job"), "040 1");
  EXPECT_TRUE(window->Layout().control("TF_Funktion")->isEnabled());
  EXPECT_FALSE(window->hasUnsavedChanges());

  // Another row: its job; typing writes the job, never the person.
  window->LB_Jobs()->setListIndex(1);
  QCoreApplication::processEvents();
  EXPECT_EQ(window->CurSelectedJob()->Id().getAsInteger(), second.toLongLong());
  EXPECT_EQ(text("TF_Funktion"), "Beirat");
  window->TB_Main()->setCurrentIndex(0);
  type(window->control<QWidget>(QStringLiteral("TF_PhoneMobile_Job")), QStringLiteral("0171"));
  // Person and job both have a value named PhoneMobile. The number typed on the job page must
  // arrive in the selected job alone, so both records are read.
  EXPECT_EQ(window->CurSelectedJob()->Value("PhoneMobile"), "0171");
  EXPECT_EQ(window->Person()->Value("PhoneMobile"), "") << "the person's own mobile stays";

  // A job record opens its person with that job selected.
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The record is now the job itself. It is the second one, so that a window that simply selected
  // the first row would fail the checks on the job and on index 1.
  auto job = cModel::NewInstance(QStringLiteral("jobs"), second.toLongLong(), false);
  auto* byJob = show(job);
  ASSERT_TRUE(byJob);
  EXPECT_EQ(byJob->Person()->Id().getAsInteger(), id);
  EXPECT_EQ(byJob->CurSelectedJob()->Id().getAsInteger(), second.toLongLong());
  EXPECT_EQ(byJob->LB_Jobs()->ListIndex(), 1);
  EXPECT_EQ(byJob->evGetModel(true), byJob->Person()) << "the window's record is the person";
}

TEST_F(winPersonTest, PickedDepartmentsAreLinkedToThePersonWhenTheWindowIsSaved)
{
  const qint64 ressort =
    plainValue("insert into ressorts (name) values ('Reise-Testressort') returning id").toLongLong();
  // Takes the place of the selection dialog: when the window asks for departments, it gets this
  // selection with one record in it and nobody has to operate a dialog.
  cRessortSelection::setPicker([ressort] {
    auto picked = std::make_shared<cRessortSelection>();
    picked->AddModel(cModel::NewInstance(QStringLiteral("ressorts"), ressort, false));
    return picked;
  });
  const qint64 id = person(QStringLiteral("Rita"), QStringLiteral("Reise"));
  auto* window = show(load(id));
  ASSERT_TRUE(window);
  // Emits the signal that the bar's add button stands for, so the window's handler runs as after a
  // click. The picker is static, so it is removed straight afterwards and cannot leak into another
  // test.
  emit window->control<ActionBar>(QStringLiteral("AB_Ressorts"))->AddButtonPressed();
  cRessortSelection::setPicker({});
  EXPECT_EQ(window->LB_Ressorts()->ListCount(), 1);
  EXPECT_EQ(window->LB_Ressorts()->Cell(0, 0), "Reise-Testressort");
  EXPECT_EQ(window->TB_Main()->tabText(4), "Ressorts (1)");
  EXPECT_TRUE(window->hasUnsavedChanges());
  // The picked department is so far held only by the window. The list and its caption already
  // count it, while the link table has no row until Save() succeeds.
  EXPECT_EQ(plainValue(QStringLiteral("select count(*) from personen_ressorts where personen_id=%1").arg(id)), "0")
    << "not before the save";
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(plainValue(QStringLiteral("select count(*) from personen_ressorts where personen_id=%1 and ressorts_id=%2")
                         .arg(id)
                         .arg(ressort)),
            "1");
}

TEST_F(winPersonTest, ANewPersonIsUnsavedAtOnceWithEmptyListsAndTheFocusInTheFirstName)
{
  auto* window = show(cModel::CreateNew<cPerson>());
  ASSERT_TRUE(window);
  EXPECT_EQ(window->windowTitle(), "Neue Person");
  EXPECT_EQ(window->TB_Main()->tabText(2), "Kontakte (0)");
  EXPECT_EQ(window->TB_Main()->tabText(3), "Verteiler (0)");
  EXPECT_EQ(window->TB_Main()->tabText(4), "Ressorts (0)");
  // Unlike a stored person, whose save action stays disabled until something is edited, a new one
  // can be saved straight away.
  EXPECT_TRUE(window->TBar()->TI_Save->isEnabled());
  // The focus is read only after pending events have been processed, as it may be set by an event
  // that is still queued when Show() returns.
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), window->TF_Vorname());
  auto* regions = window->control<cModelComboBox>(QStringLiteral("cb_Region_privat"));
  // The region list depends on the country. A new person starts with Deutschland and therefore has
  // regions, while a stored person without an address has no country and an empty list.
  EXPECT_GE(regions->getRowForText(QStringLiteral("Bayern")), 0) << "the regions of Deutschland";
}

TEST_F(winPersonTest, TheDuplicateCheckAsksOncePerNameAndCountsOnlyVisibleNamesakes)
{
  // Namesakes other tests of the program made do not count here.
  TestDatabase::instance().exec("update personen set nachname = 'Muster-alt' where nachname = 'Muster'");
  const qint64 anna = person(QStringLiteral("Anna"), QStringLiteral("Muster"));
  auto* window = show(load(anna));
  ASSERT_TRUE(window);
  // The statement is compared word for word with what the wrapper logged, behind the "fullname:"
  // that calls() puts in front. It excludes the person's own id, as otherwise each stored person
  // would be its own namesake, and leaves the visibility to the database.
  const QString check = QStringLiteral(
                          "fullname:Select id from vw_personen_masked p where fullname(p)=E'Anna Muster' and id !=%1 "
                          "and f_record_visible_to_currentuser(p)")
                          .arg(anna);
  // Replaces the content, where type() appends to it.
  const auto retype = [](QLineEdit* field, const QString& text) {
    field->setFocus(Qt::TabFocusReason);
    field->selectAll();
    QTest::keyClicks(field, text);
  };

  // No namesake: one query at the first focus loss, none at the next, none for a change of case.
  leave(window->TF_Vorname(), window->TF_Nachname());
  // The names were not edited here: the first focus loss checks the name as it was loaded. The
  // window remembers it, so leaving the other name field with the same full name sends nothing.
  EXPECT_EQ(calls("fullname"), QStringList{check}) << calls("fullname").join('\n').toStdString();
  leave(window->TF_Nachname(), window->TF_Vorname());
  EXPECT_EQ(calls("fullname").size(), 1);
  retype(window->TF_Vorname(), QStringLiteral("anna"));
  leave(window->TF_Vorname(), window->TF_Nachname());
  retype(window->TF_Vorname(), QStringLiteral("Anna"));
  leave(window->TF_Vorname(), window->TF_Nachname());
  EXPECT_EQ(calls("fullname").size(), 1) << "a change of letter case asks nothing";
  EXPECT_TRUE(mUi->transcript().isEmpty());

  // One namesake the user may see and one he may not: the question; "Ignorieren" does nothing.
  const qint64 other = person(QStringLiteral("Anna"), QStringLiteral("Muster"));
  // This namesake is restricted to another person, so f_record_visible_to_currentuser has to
  // filter it out. If it were counted, there would be two namesakes and the message with a number
  // would appear instead of the question.
  person(QStringLiteral("Anna"), QStringLiteral("Muster"), ", visible_only_to_person_id",
         ", " + QString::number(other));
  // The detour through another name is needed because "Anna Muster" already counts as checked, and
  // retyping it at once would send no query. "Muster2" makes the second call and finds nobody;
  // going back to "Muster" makes the third and finds the new namesake.
  retype(window->TF_Nachname(), QStringLiteral("Muster2"));
  leave(window->TF_Nachname(), window->TF_Vorname());
  EXPECT_EQ(calls("fullname").size(), 2);
  EXPECT_TRUE(mUi->confirmations().empty());
  // Scripted only now, after the check has shown that the name without namesakes asked nothing.
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  retype(window->TF_Nachname(), QStringLiteral("Muster"));
  leave(window->TF_Nachname(), window->TF_Vorname());
  EXPECT_EQ(calls("fullname").size(), 3);
  ASSERT_EQ(mUi->confirmations().size(), 1u) << mUi->transcript().join('\n').toStdString();
  const auto question = mUi->confirmations().front();
  EXPECT_EQ(question.message, "Es gibt schon eine Person dieses Namens.");
  EXPECT_EQ(question.explanation, "");
  EXPECT_FALSE(question.showCancelButton);
  EXPECT_EQ(question.actionCaption, "Anzeigen");
  EXPECT_EQ(question.alternateCaption, "Ignorieren");
  EXPECT_EQ(question.parent, window);
  EXPECT_TRUE(mUi->windowMessages().empty());
  EXPECT_EQ(window->Person()->Nachname(), "Muster") << "the window keeps its person";

  // Three namesakes: told, not asked.
  const qint64 carla = person(QStringLiteral("Carla"), QStringLiteral("Clone"));
  // With the person being shown there are four of this name. Its own id is excluded, which leaves
  // the 3 in the message.
  for (int i = 0; i < 3; ++i)
    person(QStringLiteral("Carla"), QStringLiteral("Clone"));
  auto* third = show(load(carla));
  leave(third->TF_Vorname(), third->TF_Nachname());
  ASSERT_EQ(mUi->windowMessages().size(), 1u);
  EXPECT_EQ(mUi->windowMessages().front().message, "Es gibt schon 3 Personen dieses Namens.");
  EXPECT_EQ(mUi->windowMessages().front().seconds, 0);
  // Still the one question from Anna: for several namesakes no further question was asked.
  EXPECT_EQ(mUi->confirmations().size(), 1u);

  // "Anzeigen" opens the one namesake in a window of its own.
  const qint64 berta = person(QStringLiteral("Berta"), QStringLiteral("Beispiel"));
  const qint64 twin = person(QStringLiteral("Berta"), QStringLiteral("Beispiel"));
  auto* fourth = show(load(berta));
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
  leave(fourth->TF_Vorname(), fourth->TF_Nachname());
  bool opened = false;
  // The window opened by the answer is not returned to the test, so it is searched for among the
  // top-level windows by the id of its person. The window that asked is left out.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* p = qobject_cast<winPerson*>(w);
        p && p != fourth && p->Person() && p->Person()->Id().getAsInteger() == twin)
      opened = p->isVisible();
  EXPECT_TRUE(opened);
}

TEST_F(winPersonTest, SalutationsAreGuessedOnlyWhereEmptyAndOnlyFromThreeLetters)
{
  // The first name is stored empty, so that the test can type it letter by letter further down.
  auto* window = show(load(person(QString(), QStringLiteral("Dr. Dorn"))));
  ASSERT_TRUE(window);
  window->cb_AnredeAdresse()->setFocus(Qt::TabFocusReason);
  // The text is not in the list, and two entries match its beginning: "Frau" and "Frau Dr.". The
  // letter salutation has to follow the more specific one and keep the title. It must reach the
  // record as well as the field.
  window->cb_AnredeAdresse()->setEditText(QStringLiteral("Frau Dr. med."));
  EXPECT_EQ(window->cb_AnredeBrief()->currentText(), "Sehr geehrte Frau Dr. <Nachname>");
  EXPECT_EQ(window->Person()->Value("mRawAnredeBrief"), "Sehr geehrte Frau Dr. <Nachname>");
  EXPECT_TRUE(window->hasUnsavedChanges());
  window->cb_AnredeAdresse()->setEditText(QStringLiteral("Herr"));
  EXPECT_EQ(window->cb_AnredeBrief()->currentText(), "Sehr geehrte Frau Dr. <Nachname>")
    << "a filled letter salutation is never replaced";
  // Emptying the letter salutation makes it open to a guess again. "herr" is then neither in the
  // stored case nor equal to the list entry "Herrn" and still leads to the form for Herr.
  window->cb_AnredeBrief()->setEditText(QString());
  window->cb_AnredeAdresse()->setEditText(QStringLiteral("herr"));
  EXPECT_EQ(window->cb_AnredeBrief()->currentText(), "Sehr geehrter Herr <Nachname>") << "case ignored";

  // The first name asks the server only from three letters on, and only for an empty salutation.
  window->cb_AnredeAdresse()->setEditText(QString());
  // Leaving the field with the two letters "Al" must not ask. The "i" is appended, so the second
  // focus loss happens with "Ali", the shortest name that may be looked up.
  type(window->TF_Vorname(), QStringLiteral("Al"));
  leave(window->TF_Vorname(), window->TF_Nachname());
  EXPECT_FALSE(calls().join(' ').contains("adresse:")) << calls().join(' ').toStdString();
  type(window->TF_Vorname(), QStringLiteral("i"));
  leave(window->TF_Vorname(), window->TF_Nachname());
  EXPECT_TRUE(calls().contains("adresse:Ali"))
    << calls().join(' ').toStdString() << "|" << window->TF_Vorname()->text().toStdString();
}

// A user who may not change the person gets no guessed salutation, however the first name came
// into the field.
TEST_F(winPersonTest, NoSalutationIsGuessedWithoutTheRightToChange)
{
  // Refuses changes to any record and otherwise keeps the rights of the base class, so the missing
  // right to change is the one difference from the other tests.
  class ReadOnly : public Rights
  {
  public:
    bool MayUpdateModel(IF_Model&, bool) override { return false; }
  };
  IF_CurrentUser::install(std::make_shared<ReadOnly>());
  auto* window = show(load(person(QStringLiteral("Alina"), QStringLiteral("Amsel"))));
  ASSERT_TRUE(window);
  // The signal is emitted directly, so the handler runs even if the field cannot take the focus
  // for this user.
  Q_EMIT window->TF_Vorname()->Lostfocus();
  // Alina has five letters and no stored salutation, so the conditions for a guess are met and the
  // missing right alone has to prevent it.
  EXPECT_FALSE(calls().join(' ').contains("adresse:")) << calls().join(' ').toStdString();
  EXPECT_EQ(window->cb_AnredeAdresse()->currentText(), "");
  EXPECT_EQ(window->Person()->Value("mAnredeAdresse"), "");
  EXPECT_FALSE(window->hasUnsavedChanges());
}

TEST_F(winPersonTest, PrivateFieldsWriteThePersonAndCtrlSSavesTheNote)
{
  const qint64 id = person(QStringLiteral("Nora"), QStringLiteral("Notiz"), ", notiz", ", 'alt'");
  auto* window = show(load(id));
  ASSERT_TRUE(window);
  window->TB_Main()->setCurrentIndex(5);
  // type() moves the cursor to the end in line edits only. In this text edit the new words could
  // otherwise land in front of the stored "alt".
  window->TF_Notiz()->moveCursor(QTextCursor::End);
  type(window->TF_Notiz(), QStringLiteral(" und neu"));
  // The record follows the typing directly, before anything is saved.
  EXPECT_EQ(window->Person()->Value("Notiz"), "alt und neu");
  EXPECT_TRUE(window->hasUnsavedChanges());
  window->TB_Main()->setCurrentIndex(1);
  type(window->control<QWidget>(QStringLiteral("TF_URL_Privat")), QStringLiteral("nora.example.org"));
  EXPECT_EQ(window->Person()->url(), "nora.example.org");
  type(window->control<QWidget>(QStringLiteral("cb_sprachen")), QStringLiteral("plattdeutsch"));
  EXPECT_EQ(window->Person()->Sprache(), "plattdeutsch") << "a language not in the list as typed";

  window->activateWindow();
  QApplication::setActiveWindow(window);
  window->TF_Notiz()->setFocus(Qt::OtherFocusReason);
  // The key goes to the field and has to find its way to the window's save action through the menu
  // handlers installed for the suite.
  QTest::keyClick(window->TF_Notiz(), Qt::Key_S, Qt::ControlModifier);
  QCoreApplication::processEvents();
  // In SQL, || gives null as soon as one part is null, so this single comparison fails if one of
  // the three columns was not written.
  EXPECT_EQ(
    plainValue(QStringLiteral("select notiz || '|' || url || '|' || sprache from personen where id=%1").arg(id)),
    "alt und neu|nora.example.org|plattdeutsch");
}

TEST_F(winPersonTest, WhatIsTypedOnEveryPageIsWhatTheTablesHoldAfterCtrlS)
{
  // One row ties a control to the column its text must end up in. The column is written with the
  // table alias of the query at the end of the test.
  struct Field
  {
    int page;  // -1: the head
    const char* control;
    const char* typed;
    const char* column;  // p: the person, h: its house address, j: its job
  };
  // The typed texts all differ, the phone numbers included, so two fields writing into each
  // other's column would be noticed. The note comes last on purpose: its page is then still in
  // front when Ctrl+S is sent to it.
  const Field fields[] = {
    {-1, "TF_Vorname", "Petra", "p.vorname"},
    {-1, "TF_Nachname", "Privat", "p.nachname"},
    {0, "TF_Funktion", "Redakteurin", "j.funktion"},
    {0, "TF_Fax_Job", "040 9", "j.fax"},
    {0, "TF_PhoneMobile_Job", "0171 9", "j.telefon_mobil"},
    {0, "TF_Skype_Job", "petra.job", "j.skype"},
    {1, "TF_EMailAddress_privat", "petra@example.org", "p.emailadresse"},
    {1, "TF_Phone_privat", "030 11", "p.telefon"},
    {1, "TF_PhoneMobile_privat", "0170 22", "p.telefon_mobil"},
    {1, "TF_Fax_Privat", "030 33", "p.fax"},
    {1, "TF_street_Privat", "Neue Straße 7", "h.street"},
    {1, "TF_street2_privat", "Gartenhaus", "h.street2"},
    {1, "TF_PLZ_privat", "20095", "h.plz"},
    {1, "TF_city_Privat", "Hamburg", "h.city"},
    {1, "TF_Funktion_privat", "Autorin", "p.funktion"},
    {1, "TF_Skype_Privat", "petra.sk", "p.skype"},
    {1, "TF_URL_Privat", "petra.example.org", "p.url"},
    {5, "TF_Notiz", "Notiz von Petra", "p.notiz"},
  };
  const QString company = plainValue("insert into companies (name) values ('Seitenweise GmbH') returning id");
  const QString unit =
    plainValue("insert into companyunits (name, type, companies_id, parent_id) values ('Redaktion', 'Hauptstandort', " +
               company + ", 1) returning id");
  // The second round gives the person the address id 1, which stands for having no private
  // address. Typing an address must then lead to a new row, while in the first round the existing
  // row has to be changed.
  for (const bool withAddress : {true, false}) {
    SCOPED_TRACE(withAddress ? "a person with a private address" : "a person without one");
    const QString address = withAddress
                              ? plainValue(
                                  "insert into hausadressen (street, plz, city) values ('Alter Weg 1', '10115', "
                                  "'Berlin') returning id")
                              : QStringLiteral("1");
    // Two names, so that the second person raises no duplicate question.
    const auto typed = [withAddress](const Field& field) {
      const QString text = QString::fromUtf8(field.typed);
      // The condition before the question mark covers both parts: in the first round each text
      // stays as it is, in the second the surname alone becomes "Privat-Neu".
      return withAddress || qstrcmp(field.control, "TF_Nachname") != 0 ? text : text + QStringLiteral("-Neu");
    };
    const qint64 id = person(QStringLiteral("P"), QStringLiteral("P"), ", hausadressen_id", ", " + address);
    plainValue("insert into jobs (personen_id, companyunits_id) values (" + QString::number(id) + ", " + unit +
               ") returning id");
    auto* window = show(load(id));
    // Saving may close and delete the window, and the plain pointer would then dangle. After
    // Ctrl+S the window is reached through this pointer, which becomes null with it.
    const QPointer<winPerson> open(window);
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->CurSelectedJob());
    for (const Field& field : fields) {
      SCOPED_TRACE(field.control);
      if (field.page >= 0) {
        window->TB_Main()->setCurrentIndex(field.page);
        QCoreApplication::processEvents();
      }
      QWidget* control = window->Layout().control(QString::fromLatin1(field.control));
      ASSERT_TRUE(control);
      control->setFocus(Qt::TabFocusReason);
      QCoreApplication::processEvents();
      // Ctrl+A and Delete empty line edits and text edits alike. The names start as "P" and the
      // street of the first round is filled, so without this the typed text would be mixed with
      // what was stored.
      QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(control, Qt::Key_Delete);
      QTest::keyClicks(control, typed(field));
    }
    QApplication::setActiveWindow(window);
    QWidget* last = window->Layout().control(QStringLiteral("TF_Notiz"));
    QTest::keyClick(last, Qt::Key_S, Qt::ControlModifier);
    QCoreApplication::processEvents();
    // A message would mean that the save was refused or failed; its text is printed to show why.
    EXPECT_TRUE(mUi->messages().empty()) << (mUi->messages().empty() ? std::string()
                                                                     : mUi->messages().front().message.toStdString());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (open) {
      EXPECT_FALSE(open->hasUnsavedChanges());
    }

    QStringList columns, expected;
    for (const Field& field : fields) {
      columns << QString::fromLatin1(field.column);
      expected << typed(field);
    }
    // Columns and expected texts are collected in the same loop and so have the same order.
    // concat_ws leaves out nulls, so a column that was not written shortens the result and the
    // comparison fails. The person has one job, so the joins give one row.
    EXPECT_EQ(plainValue("select concat_ws('|', " + columns.join(", ") +
                         ") from personen p join hausadressen h on h.id = p.hausadressen_id "
                         "join jobs j on j.personen_id = p.id where p.id = " +
                         QString::number(id)),
              expected.join('|'));
    // The content was compared above; here the id tells which row holds it. An unchanged id means
    // that the old address was edited, an id other than 1 that the person no longer points to the
    // row standing for no address.
    const QString savedAddress = plainValue("select hausadressen_id from personen where id = " + QString::number(id));
    if (withAddress)
      EXPECT_EQ(savedAddress, address) << "the stored address changed in place";
    else
      EXPECT_NE(savedAddress, "1") << "a new private address";
    if (open)
      open->close();
  }
}

TEST_F(winPersonTest, ASaveOverAnotherClientsChangeAsksAndCancelKeepsTheWindowUnsaved)
{
  const qint64 id = person(QStringLiteral("Björn"), QStringLiteral("Zweifel"));
  auto* window = show(load(id));
  // The second save may delete the window, so it is checked through this pointer before being used
  // afterwards.
  const QPointer<winPerson> open(window);
  ASSERT_TRUE(window);
  // The second client renames the person after the window read it.
  TestDatabase::instance().exec(QStringLiteral("update personen set vorname='Björn-Ole' where id=%1").arg(id));
  window->TF_Nachname()->setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
  // The typed text replaces the selection, so no Delete is needed here.
  QTest::keyClick(window->TF_Nachname(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(window->TF_Nachname(), QStringLiteral("Zweifelsfrei"));
  const auto row = [id] {
    return plainValue(QStringLiteral("select vorname || ' ' || nachname from personen where id=%1").arg(id));
  };

  // One answer is scripted per save, because the conflict is still there after the cancelled
  // attempt and the second Ctrl+S asks again.
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Cancel);
  QApplication::setActiveWindow(window);
  QTest::keyClick(window->TF_Nachname(), Qt::Key_S, Qt::ControlModifier);
  QCoreApplication::processEvents();
  ASSERT_EQ(mUi->confirmations().size(), 1u);
  // The question names the person as this window has it, with the edited surname and without the
  // other client's "Björn-Ole". The name of the one who made the change follows and is not
  // compared.
  EXPECT_TRUE(mUi->confirmations().back().message.startsWith("„Björn Zweifelsfrei“ wurde von "));
  // A cancelled save must leave the window open; the plain pointer is used again below.
  ASSERT_TRUE(open);
  EXPECT_TRUE(open->hasUnsavedChanges()) << "cancelled: the edits stay to be saved";
  EXPECT_EQ(row(), "Björn-Ole Zweifel");

  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
  QTest::keyClick(window->TF_Nachname(), Qt::Key_S, Qt::ControlModifier);
  QCoreApplication::processEvents();
  // The save writes the surname changed here and does not put the old "Björn" back over the other
  // client's first name. A save of the full record as it was read would give "Björn Zweifelsfrei".
  EXPECT_EQ(row(), "Björn-Ole Zweifelsfrei") << "the other's first name and the own surname";
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  if (open) {
    EXPECT_EQ(open->TF_Vorname()->text(), "Björn-Ole") << "the window shows what it took over";
    EXPECT_FALSE(open->hasUnsavedChanges());
  }
}

// Walking through every field of a stored person with Tab, changing nothing, is no edit: the
// window stays clean and closes without asking.
TEST_F(winPersonTest, TabbingThroughAStoredPersonLeavesItClean)
{
  // The second case is the delicate one: the first name is long enough for a guess and no
  // salutation is stored, so leaving the field could fill one in and make the person changed. The
  // first names differ, so the two persons are not namesakes and no duplicate question appears.
  const struct
  {
    const char* name;
    QString vorname, more, values;
  } cases[] = {
    {"with salutations", "Tamara", ", anrede_adresse, anrede_brief, telefon", ", 'Frau', 'Liebe Tamara', '030 1'"},
    {"without salutations", "Tilman", QString(), QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* window = show(load(person(c.vorname, QStringLiteral("Tabulator"), c.more, c.values)));
    ASSERT_TRUE(window);
    for (int page = 0; page < window->TB_Main()->count(); ++page) {
      window->TB_Main()->setCurrentIndex(page);
      // Each page is walked from the head, so the head's fields are left again with every page in
      // front.
      window->TF_Vorname()->setFocus(Qt::TabFocusReason);
      QCoreApplication::processEvents();
      // 40 presses are clearly more than the 22 stops listed for the private page in the keyboard
      // test.
      for (int step = 0; step < 40; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
      }
    }
    EXPECT_FALSE(window->hasUnsavedChanges());
    EXPECT_FALSE(window->TBar()->TI_Save->isEnabled());
    // close() can be refused when there is something to save. That the pointer is null after the
    // deferred deletes shows that the window closed, and the empty list of confirmations that it
    // did so without a question.
    const QPointer<winPerson> alive(window);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(mUi->confirmations().empty()) << mUi->transcript().join(" / ").toStdString();
    EXPECT_FALSE(alive);
  }
}

TEST_F(winPersonTest, AScreenReaderNamesEveryFieldByItsLabel)
{
  auto* window = show(load(person(QStringLiteral("Lea"), QStringLiteral("Leser"))));
  ASSERT_TRUE(window);
  const auto nameOf = [window](const QString& field) {
    // What a screen reader says: the label the field is labelled by, else the field's own name.
    QWidget* control = window->Layout().control(field);
    // Qt may have no accessible interface for a widget. The empty name returned then puts the
    // field on the list of nameless ones instead of crashing the test.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    if (!face)
      return QString();
    // Returns within the first round: one label is enough. Without a label relation the loop body
    // does not run and the field's own accessible name is used.
    for (const auto& [label, relation] : face->relations(QAccessible::Label))
      return label->text(QAccessible::Name);
    return control->accessibleName();
  };
  // Labels above their fields and beside them, on the head and on a page.
  EXPECT_EQ(nameOf("TF_Vorname"), "Vorname");
  EXPECT_EQ(nameOf("TF_Nachname"), "Nachname");
  EXPECT_EQ(nameOf("TF_Fax_Privat"), "Fax");
  EXPECT_EQ(nameOf("TF_city_Privat"), "Ort");

  QStringList nameless;
  // Goes through the layout table and not through what is visible at the moment, so the fields of
  // all pages are covered without switching. Entries that the table itself marks as hidden are
  // left out. The names are collected first, so one failure lists them together.
  for (const LayoutEntry& entry : window->Layout().entries()) {
    QWidget* field = window->Layout().control(entry.name);
    const bool editable = qobject_cast<QLineEdit*>(field) || qobject_cast<QComboBox*>(field) ||
                          qobject_cast<QPlainTextEdit*>(field) || qobject_cast<QTextEdit*>(field);
    if (editable && entry.visible && nameOf(entry.name).isEmpty())
      nameless << entry.name;
  }
  EXPECT_TRUE(nameless.isEmpty()) << nameless.join(' ').toStdString();
}
