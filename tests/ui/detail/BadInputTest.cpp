// What a user types that cannot be stored, in every record window, as the program's all-rights
// login: each kind of field (date, time, number, e-mail, postcode) given a bad value by the
// keyboard, then Ctrl+S. The save stops with a German message that names the field as the window
// labels it, the text stays in the field, and the row is what it was. A new record closed
// untouched leaves nothing behind.
#include "PlainQuery.h"
#include "RecordWindowOpened.h"
#include "RecordWindowsClosed.h"
#include "TestDatabase.h"
#include "WindowLogins.h"

#include "db/IF_CurrentUser.h"
#include "model/Cacheable.h"
#include "model/cModel.h"
#include "model/clippings/cClipping.h"
#include "model/companies/cCompany.h"
#include "model/events/cEvent.h"
#include "model/persons/cPerson.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "platform/gui/MenuHandlers.h"
#include "ui/controls/cModelTextArea.h"
#include "ui/controls/cTimeField.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/company/winCompany.h"
#include "ui/windows/detail/RecordWindows.h"
#include "ui/windows/person/winPerson.h"
#include "ui/windows/records/winClipping.h"
#include "ui/windows/records/winContact.h"
#include "ui/windows/records/winEvent.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

QString number(qint64 n) { return QString::number(n); }
// Runs the statement through plainValue and reads its answer as a number. The records below are
// made this way, with an insert that ends in "returning id", so the call both writes the row and
// tells its key. Text that is not a number gives 0.
qint64 id(const QString& sql) { return plainValue(sql).toLongLong(); }
// A name of its own for each record, so that no duplicate question comes between.
QString unique(const char* name)
{
  // The counter is shared by all names and lasts as long as the process: "Eingabe" followed by
  // "Fehlerblatt" gives "Eingabe 1" and "Fehlerblatt 2". It goes on counting from one test to the
  // next.
  static int made = 0;
  return QString::fromUtf8(name) + QLatin1Char(' ') + QString::number(++made);
}

// The tables whose window makers TearDownTestSuite takes away again. A table registered in
// SetUpTestSuite belongs here too, or its maker stays registered after the suite.
const char* const kTables[] = {"personen", "companies", "clippings", "contacts", "events"};

class BadInputTest : public ::testing::Test
{
protected:
  // The makers, the factory and the name source are set through static functions, outside any one
  // fixture object, so once for the whole suite is enough and TearDownTestSuite has to undo them.
  static void SetUpTestSuite()
  {
    RecordWindows::Register(QStringLiteral("personen"), &winPerson::MakeFor);
    RecordWindows::Register(QStringLiteral("companies"), &winCompany::MakeFor);
    RecordWindows::Register(QStringLiteral("clippings"), &winClipping::MakeFor);
    RecordWindows::Register(QStringLiteral("contacts"), &winContact::MakeFor);
    RecordWindows::Register(QStringLiteral("events"), &winEvent::MakeFor);
    // Leads a record's own Show() to the makers registered above; the test of new records opens
    // its windows on this way, while the others open theirs by table and id.
    cModel::setWindowFactory([](cModel& record) { return RecordWindows::Make(record); });
    winContact::setCustomerNameSource([] { return QStringLiteral("Eigene Agentur"); });
    MenuHandlers::Install();
  }
  static void TearDownTestSuite()
  {
    MenuHandlers::Uninstall();
    cModel::setWindowFactory({});
    // An empty function in place of the maker, registered under the same table name.
    for (const char* table : kTables)
      RecordWindows::Register(QString::fromLatin1(table), {});
    winContact::setCustomerNameSource({});
  }
  void SetUp() override
  {
    // Without a fade, the visibility that the tests check right after a key press is the final
    // one.
    winDetail::setFadeSeconds(0);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // install hands back the user who was there before; TearDown puts that one in again, so the
    // all-rights login does not outlast the test.
    mPreviousUser = IF_CurrentUser::install(WindowLogins::User(WindowLogins::Kind::AllRights));
    Cacheable::Reset();
  }
  void TearDown() override
  {
    // The windows go first, while the scripted answers, the records and the login they work with
    // are still in place. The cache is reset after that, and the user changes last.
    closeRecordWindows(*mUi);
    Cacheable::Reset();
    IF_CurrentUser::install(mPreviousUser);
  }

  // The records, each with every field filled, and what psql reads of each and its address.
  struct Stored
  {
    // Both the name a window maker is registered under and the table that openRecordWindow is
    // given.
    QString table;
    qint64 id;
    QString rows;  // a query of the record's row, and of its address where it has one
  };
  // The address is inserted first because the person's row holds its id. The query casts both
  // whole rows to text, so a change in any column of either one shows when the text is compared
  // before and after a save.
  static Stored person()
  {
    const qint64 address = id(
      "insert into hausadressen (street, plz, city, country) values ('Weg 1', '10115', 'Berlin', 'Deutschland') "
      "returning id");
    const qint64 made =
      id("insert into personen (vorname, nachname, birthdate, emailadresse, hausadressen_id) values ('Fehl', '" +
         unique("Eingabe") + "', '1980-05-04', 'alt@example.org', " + number(address) + ") returning id");
    return {"personen", made,
            "select p::text || h::text from personen p join hausadressen h on h.id = p.hausadressen_id where p.id = " +
              number(made)};
  }
  // Here the link runs the other way: the unit points to both the company and the address, so its
  // row comes last. The inner joins give text only when all three rows exist. As the company has a
  // single unit, the order in which string_agg joins units does not matter.
  static Stored company()
  {
    const qint64 made = id("insert into companies (name, companytypes_id, auflage) values ('" + unique("Fehlerblatt") +
                           "', 51, 5000) returning id");
    const qint64 address = id(
      "insert into hausadressen (street, plz, city, country) values ('Markt 2', '20095', "
      "'Hamburg', 'Deutschland') returning id");
    TestDatabase::instance().exec(
      "insert into companyunits (name, type, companies_id, parent_id, emailadresse, hausadressen_id) values "
      "('Zentrale', 'Hauptstandort', " +
      number(made) + ", 1, 'info@example.org', " + number(address) + ")");
    return {"companies", made,
            "select string_agg(c::text || u::text || h::text, '') from companies c join companyunits u on "
            "u.companies_id = c.id join hausadressen h on h.id = u.hausadressen_id where c.id = " +
              number(made)};
  }
  // Date and branding figure start with values that can be stored, so the one typed by a case is
  // the only bad value in the window.
  static Stored clipping()
  {
    const qint64 made = id(
      "insert into clippings (headline, erscheinungsdatum, brandingkunde) values ('Falsch getippt', '2026-03-12', 4) "
      "returning id");
    return {"clippings", made, "select c::text from clippings c where id = " + number(made)};
  }
  // The contact refers to a person, who is therefore inserted first. That row is left out of the
  // query, since the cases type into the contact's own date and time. The 09:30 stored here is
  // where the "30" in the expected "x:30" comes from.
  static Stored contact()
  {
    const qint64 partner = id("insert into personen (vorname, nachname) values ('Kontakt', 'Partner') returning id");
    const qint64 made =
      id("insert into contacts (to_table, personen_id, name, contacttype_id, datetimesentonat) values ('personen', " +
         number(partner) + ", 'Anruf', 1, '2026-03-12 09:30') returning id");
    return {"contacts", made, "select c::text from contacts c where id = " + number(made)};
  }
  // The end at 12:00 matters to a case: once the hours are overwritten with x, the field has to
  // show "x:00".
  static Stored event()
  {
    const qint64 made = id(
      "insert into events (name, eventtype_id, location, starts_on_at, ends_on_at) values ('Termin', 2, 'Köln', "
      "'2026-03-10 10:00', '2026-03-10 12:00') returning id");
    return {"events", made, "select e::text from events e where id = " + number(made)};
  }

  // The company's head office as the current unit, whose fields the first page edits.
  static void headOffice(winDetail* window)
  {
    // The cast is unchecked, so this may be given as the preparation of company cases only. Index
    // 0 is the unit that company() inserted, the only one the company has.
    static_cast<winCompany*>(window)->LB_companyunits()->setListIndex(0);
    QCoreApplication::processEvents();
  }

  static winDetail* open(const Stored& record) { return openRecordWindow(record.table, record.id); }
  // The page of a tab panel that holds the field, in front.
  static void showPageOf(QWidget* field)
  {
    // Climbs from the field to its window. Qt keeps the pages of a QTabWidget in a stacked widget
    // inside it, so a widget whose parent is such a stack is a page, and its panel is told to show
    // it. The climb does not stop at the first hit: with panels inside panels, the outer one is
    // turned to the right page as well.
    for (QWidget* widget = field; widget && !widget->isWindow(); widget = widget->parentWidget())
      if (auto* stack = qobject_cast<QStackedWidget*>(widget->parentWidget()))
        if (auto* panel = qobject_cast<QTabWidget*>(stack->parentWidget()))
          panel->setCurrentWidget(widget);
    QCoreApplication::processEvents();
  }

  // Has to stand before mScopedUi, which is initialised from it; members are built in the order
  // they are declared. Each test gets a new fixture and with it a service without messages or
  // questions, which the test of new records relies on when it expects both lists to be empty.
  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService mScopedUi{mUi};
  std::shared_ptr<IF_CurrentUser> mPreviousUser;
};

}  // namespace

TEST_F(BadInputTest, EveryKindOfFieldRefusesABadValueByNameKeepsItAndWritesNothing)
{
  // Each case makes a record of its own, types one bad value into one field, saves and then
  // compares message, field and row with what is expected. A further kind of field needs only
  // another entry here.
  const struct
  {
    const char* name;
    // A function and not a finished record, so that the row is inserted when its case runs and no
    // case sees what another one left.
    Stored (*record)();
    // Null where the field can be used as soon as the window is open; the unit's fields of a
    // company need headOffice first.
    void (*prepare)(winDetail*);
    const char* field;
    QString typed;
    // Differs from what was typed in time fields only: there "x" takes the place of the hours and
    // the stored minutes stay, so 09:30 becomes "x:30".
    QString kept;  // what the field shows afterwards
    // The beginning of the message. For some e-mail cases it stops before the detailed reason; the
    // closing sentence about the record not being saved is checked apart from it.
    QString message;
  } cases[] = {
    {"person: a birthday that does not exist", person, nullptr, "TF_Birthdate", "31.02.1980", "31.02.1980",
     "Bitte korrigieren Sie das Feld „Geburtsdatum“: „31.02.1980“ ist kein gültiges Datum. Bitte geben Sie es als "
     "TT.MM.JJJJ ein."},
    {"person: an e-mail address without @", person, nullptr, "TF_EMailAddress_privat", "kein-at-zeichen",
     "kein-at-zeichen",
     "Bitte korrigieren Sie das Feld „E-Mailadresse“: Die E-Mail-Adresse „kein-at-zeichen“ ist ungültig: "},
    {"person: an e-mail address with two @", person, nullptr, "TF_EMailAddress_privat", "a@@b", "a@@b",
     "Bitte korrigieren Sie das Feld „E-Mailadresse“: Die E-Mail-Adresse „a@@b“ ist ungültig: "},
    // No mail could carry it: its headers take 7 bits, and only a domain has an ASCII form.
    {"person: an e-mail address with an umlaut before the @", person, nullptr, "TF_EMailAddress_privat",
     "zoë@bücher.de", "zoë@bücher.de",
     "Bitte korrigieren Sie das Feld „E-Mailadresse“: Die E-Mail-Adresse „zoë@bücher.de“ ist ungültig: Ungültige "
     "Zeichen  im Teil vor dem @."},
    {"person: a German postcode of four digits", person, nullptr, "TF_PLZ_privat", "1011", "1011",
     "Bitte korrigieren Sie das Feld „PLZ“: „1011“ ist keine deutsche Postleitzahl; sie hat fünf Ziffern."},
    {"company: a figure too big for its column", company, nullptr, "TF_Auflage", "3.000.000.000", "3.000.000.000",
     "Bitte korrigieren Sie das Feld „Auflage“: Die Zahl darf nicht größer als 2.147.483.647 sein. Bitte geben Sie "
     "eine ganze Zahl von 0 bis 2.147.483.647 ein."},
    {"company: a figure in words", company, nullptr, "TF_Auflage", "zehn", "zehn",
     "Bitte korrigieren Sie das Feld „Auflage“: „zehn“ ist keine Zahl. Bitte geben Sie eine ganze Zahl von 0 bis "
     "2.147.483.647 ein."},
    {"company: a unit's e-mail address", company, headOffice, "TF_EMailAddress", "info(at)example.org",
     "info(at)example.org",
     "Bitte korrigieren Sie das Feld „E-Mailadresse“: Die E-Mail-Adresse „info(at)example.org“ ist ungültig: "},
    {"company: a unit's postcode with letters", company, headOffice, "TF_PLZ", "2OO95", "2OO95",
     "Bitte korrigieren Sie das Feld „PLZ“: „2OO95“ ist keine deutsche Postleitzahl; sie hat fünf Ziffern."},
    {"clipping: a publication date that does not exist", clipping, nullptr, "TF_Erscheinungsdatum", "30.02.2026",
     "30.02.2026",
     "Bitte korrigieren Sie das Feld „Erscheinungsdatum“: „30.02.2026“ ist kein gültiges Datum. Bitte geben Sie es "
     "als TT.MM.JJJJ ein."},
    {"clipping: lines of branding in words", clipping, nullptr, "TF_BrandingKunde", "zehn", "zehn",
     "Bitte korrigieren Sie das Feld „Branding Kunde“: „zehn“ ist keine Zahl. Bitte geben Sie eine ganze Zahl von 0 "
     "bis 999 ein."},
    {"contact: a date that does not exist", contact, nullptr, "TF_Date", "31.04.2026", "31.04.2026",
     "Bitte korrigieren Sie das Feld „Datum“: „31.04.2026“ ist kein gültiges Datum. Bitte geben Sie es als "
     "TT.MM.JJJJ ein."},
    {"contact: a date in words", contact, nullptr, "TF_Date", "morgen", "morgen",
     "Bitte korrigieren Sie das Feld „Datum“: „morgen“ ist kein gültiges Datum. Bitte geben Sie es als TT.MM.JJJJ "
     "ein."},
    {"contact: a time that is none", contact, nullptr, "TF_Time", "x", "x:30",
     "Bitte korrigieren Sie das Feld „Uhrzeit“: „x:30“ ist keine gültige Uhrzeit. Bitte geben Sie sie als "
     "Stunden:Minuten ein, etwa 09:30."},
    {"event: a start date that does not exist", event, nullptr, "TF_starts_on", "32.03.2026", "32.03.2026",
     "Bitte korrigieren Sie das Feld „Beginn am“: „32.03.2026“ ist kein gültiges Datum. Bitte geben Sie es als "
     "TT.MM.JJJJ ein."},
    {"event: an end time that is none", event, nullptr, "TF_ends_at", "x", "x:00",
     "Bitte korrigieren Sie das Feld „Ende um“: „x:00“ ist keine gültige Uhrzeit. Bitte geben Sie sie als "
     "Stunden:Minuten ein, etwa 09:30."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The service keeps collecting over all cases of the loop, so a case counts from here: if
    // three messages were there before, the fourth has to be the last.
    const size_t shown = mUi->messages().size();
    const size_t asked = mUi->confirmations().size();
    const Stored record = c.record();
    const QString before = plainValue(record.rows);
    // If the query found no row, the text before and after would both be empty and the comparison
    // at the end would prove nothing.
    ASSERT_FALSE(before.isEmpty());
    // A QPointer becomes null when its window is deleted. The check after the save can therefore
    // tell a window that went away from one that stayed, without touching freed memory.
    const QPointer<winDetail> window = open(record);
    ASSERT_TRUE(window);
    if (c.prepare)
      c.prepare(window);
    auto* field = window->findChild<QLineEdit*>(QString::fromLatin1(c.field));
    ASSERT_TRUE(field);
    // A field on a page behind is hidden and could not take the focus that typing needs.
    showPageOf(field);
    ASSERT_TRUE(field->isEnabled());
    field->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    // Ctrl+A selects the old text, so the typed one replaces it. A time field is left as the focus
    // by Tab set it up, because its cases expect the x to replace the hours and not the whole
    // time.
    if (!qobject_cast<cTimeField*>(field))
      QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    for (const QChar typed : c.typed) {
      if (typed.unicode() < 0x80) {
        QTest::keyClick(field, typed.toLatin1());
        continue;
      }
      // Testlib has keys for ASCII only; a letter beyond comes as the text of a key press.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(typed));
      QCoreApplication::sendEvent(field, &press);
    }
    // The key goes to the field itself, which the user has not left: the save has to look at a
    // value that no change of focus has checked yet.
    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
    QCoreApplication::processEvents();

    // Stops the case here if the count is wrong, because the lines below read the last message and
    // would otherwise read that of an earlier case, or none at all.
    ASSERT_EQ(mUi->messages().size(), shown + 1) << "one message, and no error report";
    // A refused save puts no question to the user.
    EXPECT_EQ(mUi->confirmations().size(), asked);
    const QString told = mUi->messages().back().message;
    EXPECT_TRUE(told.startsWith(c.message)) << told.toStdString();
    EXPECT_TRUE(told.endsWith(" Der Datensatz wurde nicht gesichert.")) << told.toStdString();
    ASSERT_TRUE(window) << "the window stays";
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->hasUnsavedChanges());
    EXPECT_EQ(field->text(), c.kept) << "what was typed stays to be corrected";
    EXPECT_TRUE(field->hasFocus()) << "the refused field has the focus";
    // The same query as before the typing, so a write to the address or the unit would be noticed
    // as well as one to the main row.
    EXPECT_EQ(plainValue(record.rows), before) << "nothing written";

    // The window still has its bad value and asks when it closes. The answer is set beforehand and
    // is the one that does not save; saving would be refused again and keep the window open.
    mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
    window->close();
    // Qt holds back deletions requested by deleteLater until an event loop takes them up, and
    // processEvents alone does not do that. Sent here, they are done before the next case opens
    // its window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The postcode and the e-mail address only mark a bad value as the user leaves them: the user may
// turn to another page, write there and save. The save is refused by the field's name, and the user
// is taken to its page and field; corrected there, the next save writes both changes.
TEST_F(BadInputTest, ABadValueOnAPageBehindStopsTheSaveAndItsPageComesToTheFront)
{
  const struct
  {
    const char* name;
    const char* field;
    const char* typed;
    const char* corrected;
    const char* message;
  } cases[] = {
    {"a German postcode of four digits", "TF_PLZ_privat", "1011", "10117",
     "Bitte korrigieren Sie das Feld „PLZ“: „1011“ ist keine deutsche Postleitzahl; sie hat fünf Ziffern. Der "
     "Datensatz wurde nicht gesichert."},
    {"an e-mail address without @", "TF_EMailAddress_privat", "kein-at-zeichen", "neu@example.org",
     "Bitte korrigieren Sie das Feld „E-Mailadresse“: Die E-Mail-Adresse „kein-at-zeichen“ ist ungültig: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // This person is inserted without a note, which is why an empty note in the row means that
    // nothing of the typed one was written.
    const Stored record = person();
    const size_t shown = mUi->messages().size();
    const QPointer<winDetail> window = open(record);
    ASSERT_TRUE(window);
    auto* field = window->findChild<QLineEdit*>(QString::fromLatin1(c.field));
    auto* note = window->findChild<cModelTextArea*>(QStringLiteral("TF_Notiz"));
    auto* panel = window->findChild<QTabWidget*>(QStringLiteral("TB_Main"));
    ASSERT_TRUE(field && note && panel);
    showPageOf(field);
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QString::fromUtf8(c.typed));
    // The note's page by its tab, the field's page behind it.
    int notePage = 0;
    // Looks for the page by what it holds and not by a fixed number, so the order of the tabs may
    // change. If no page holds the note, the count is reached and the check below stops before a
    // page that does not exist is clicked.
    while (notePage < panel->count() && !panel->widget(notePage)->isAncestorOf(note))
      ++notePage;
    ASSERT_LT(notePage, panel->count());
    // A click on the tab itself, as the user would change pages, with the bad value left behind in
    // its field.
    QTest::mouseClick(panel->tabBar(), Qt::LeftButton, {}, panel->tabBar()->tabRect(notePage).center());
    ASSERT_EQ(panel->currentIndex(), notePage);
    // The condition this test is about: the field must be out of sight, or its page coming to the
    // front later would show nothing.
    ASSERT_FALSE(panel->currentWidget()->isAncestorOf(field));
    note->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(note, QStringLiteral("Anruf am Montag"));
    // Sent to the note, whose own text is good, so the save has to find the bad value in a field
    // that is neither focused nor visible.
    QTest::keyClick(note, Qt::Key_S, Qt::ControlModifier);
    QCoreApplication::processEvents();

    ASSERT_TRUE(window) << "the window stays";
    ASSERT_EQ(mUi->messages().size(), shown + 1);
    EXPECT_TRUE(mUi->messages().back().message.startsWith(QString::fromUtf8(c.message)))
      << mUi->messages().back().message.toStdString();
    EXPECT_TRUE(panel->currentWidget()->isAncestorOf(field)) << "the user is taken to the field's page";
    EXPECT_TRUE(field->hasFocus());
    // The good change waits together with the bad one; the note is not written on its own.
    EXPECT_EQ(plainValue("select coalesce(notiz, '') from personen where id = " + number(record.id)), "");

    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QString::fromUtf8(c.corrected));
    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
    QCoreApplication::processEvents();
    // Still the one message of the refused save, so the second save went through without a word.
    EXPECT_EQ(mUi->messages().size(), shown + 1);
    EXPECT_EQ(plainValue("select coalesce(notiz, '') from personen where id = " + number(record.id)),
              "Anruf am Montag");
    EXPECT_TRUE(plainValue(record.rows).contains(QString::fromUtf8(c.corrected)))
      << plainValue(record.rows).toStdString();
    // The save may have closed the window; the pointer is then null and there is nothing left to
    // close. No answer is prepared, as no change is open any more.
    if (window) {
      window->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
}

// A new record nobody typed into closes without a question and leaves no row; one the user typed
// into asks, with "nicht speichern" on Return, and saved without what it must have it says so in
// German.
TEST_F(BadInputTest, ANewRecordNobodyTypedIntoLeavesNoRowAndAnEmptyOneSavedIsToldInGerman)
{
  const struct
  {
    const char* name;
    // A lambda without captures converts to this plain function pointer, and the cast brings the
    // four record types to the one pointer the loop works with.
    std::shared_ptr<cModel> (*make)();
  } kinds[] = {
    {"person", [] { return std::static_pointer_cast<cModel>(cModel::CreateNew<cPerson>()); }},
    {"company", [] { return std::static_pointer_cast<cModel>(cModel::CreateNew<cCompany>()); }},
    {"clipping", [] { return std::static_pointer_cast<cModel>(cModel::CreateNew<cClipping>()); }},
    {"event", [] { return std::static_pointer_cast<cModel>(cModel::CreateNew<cEvent>()); }},
  };
  // Four counts in one text, such as "12|3|1|4". One comparison then notices a row too many in any
  // of the four tables.
  const QString rows =
    "select (select count(*) from personen) || '|' || (select count(*) from companies) || '|' || "
    "(select count(*) from clippings) || '|' || (select count(*) from events)";
  const QString before = plainValue(rows);
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    const std::shared_ptr<cModel> record = kind.make();
    record->Show();
    // The cast gives null for a missing window or one of another kind, and the next line then ends
    // the test.
    const QPointer<winDetail> window = dynamic_cast<winDetail*>(record->getInputWindow(false));
    ASSERT_TRUE(window);
    QApplication::setActiveWindow(window);
    // Read together with the missing question below, this says that the unsaved state alone does
    // not decide whether closing asks: it also matters whether somebody typed.
    EXPECT_TRUE(window->hasUnsavedChanges()) << "a new record is unsaved from the start";
    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    // The pointer turns null only once the window is really deleted, so the deletion must be
    // carried out before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window) << "closed";
    EXPECT_TRUE(mUi->confirmations().empty()) << "without a question";
    EXPECT_TRUE(mUi->messages().empty()) << "and without a message";
  }
  EXPECT_EQ(plainValue(rows), before) << "no empty row";

  // Typed into, a new company asks; Return keeps the database as it was. Saved without its name,
  // it says so in German and stays.
  const std::shared_ptr<cCompany> company = cModel::CreateNew<cCompany>();
  company->Show();
  const QPointer<winCompany> window = dynamic_cast<winCompany*>(company->getInputWindow(false));
  ASSERT_TRUE(window);
  QApplication::setActiveWindow(window);
  QTest::keyClicks(window->TF_Notiz(), QStringLiteral("nur eine Notiz"));
  // The answer that saves. Ctrl+W therefore leads through the question into a save, and that fails
  // for the missing name, so the window does not close.
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
  QTest::keyClick(window->TF_Notiz(), Qt::Key_W, Qt::ControlModifier);
  ASSERT_EQ(mUi->confirmations().size(), 1u);
  EXPECT_TRUE(mUi->confirmations().front().destroys) << "Return answers \"nicht speichern\"";
  ASSERT_EQ(mUi->messages().size(), 1u);
  EXPECT_EQ(mUi->messages().front().message, "Bitte geben Sie einen Namen an.");
  ASSERT_TRUE(window) << "the window stays with what was typed";
  EXPECT_TRUE(window->hasUnsavedChanges());
  // The same counts as at the start: neither the untouched records nor the refused company has
  // left a row. The window is still open here and is closed by TearDown.
  EXPECT_EQ(plainValue(rows), before);
}
