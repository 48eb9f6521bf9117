// The unsubscriber check of the template window and the unsubscriber window, offscreen on the
// demonstration database: what the user sees in the lists and what psql reads afterwards.
#include "MailTestSupport.h"
#include "ModalDialogDriver.h"
#include "TrackingTestService.h"
#include "UncutText.h"

#include "foundation/InstallationSettings.h"
#include "mail/TrackingCode.h"
#include "mail/cEMailSending.h"
#include "mail/gui/winEmailTemplate.h"
#include "mail/gui/winUnsubscribers.h"
#include "model/addresses/cEMailAddress.h"
#include "settings/cSMTPServer.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/cModelPopup.h"
#include "ui/controls/cPopup.h"
#include "ui/lists/cModelIDListbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>

using namespace MailTestSupport;

namespace {

// Fixture for tests that drive the real windows against the demo database. SetUp empties the
// unsubscriber table, so every row a test counts is its own, and replaces the unsubscriber fetch
// with a stub that only counts its calls. Messages the program shows are collected in mUI, where
// the tests read them in order. TearDown undoes the stub, the mail server row and the open windows
// before the base class takes down the rest.
class Unsubscribers : public MailTest
{
protected:
  void SetUp() override
  {
    MailTest::SetUp();
    TestDatabase::instance().loadDemo();
    exec("delete from unsubscriber");
    exec("insert into smtpmailservers (address) values ('smtp.example.org')");
    // The cache is dropped after the insert, so the next reader of the servers gets the new row
    // and not a list cached earlier.
    cSMTPServer::ForgetCachedServers();
    winDetail::setFadeSeconds(0);
    // The lambda captures this fixture, so it must not outlive it; TearDown therefore sets an
    // empty function again. The stub returns an empty string and changes no rows, so the tables
    // hold just what the test inserted.
    winEmailTemplate::setUnsubscriberFetch([this] {
      ++fetches;
      return QString();
    });
  }
  void TearDown() override
  {
    // Entries are QPointers: a window already destroyed during the test reads as null and is
    // skipped. SetClean comes before close, so that edits a test left behind are not pending when
    // the window closes.
    for (winEmailTemplate* window : mWindows)
      if (window) {
        window->SetClean();
        window->close();
      }
    // The unsubscriber windows are not recorded in mWindows, so they are looked up by type among
    // the top-level widgets. The list is a copy, so closing windows does not disturb the loop.
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (qobject_cast<winUnsubscribers*>(widget))
        widget->close();
    // processEvents does not deliver deferred deletions outside an event loop, so they are sent by
    // hand. Windows waiting for deletion go here, while the stub and the database rows are still
    // in place.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    winEmailTemplate::setUnsubscriberFetch({});
    exec("delete from smtpmailservers");
    cSMTPServer::ForgetCachedServers();
    MailTest::TearDown();
  }

  // Registers the window before anything else, so that TearDown closes it even when a later
  // assertion ends the test early. The record is set before the window is shown.
  winEmailTemplate* open(const std::shared_ptr<cModel>& record)
  {
    auto* window = winDetail::Make<winEmailTemplate>(nullptr, nullptr);
    mWindows << window;
    window->InitModelData(record);
    window->show();
    QCoreApplication::processEvents();
    return window;
  }

  static QStringList column(cListbox* list, int column)
  {
    QStringList cells;
    for (int row = 0; row < list->ListCount(); ++row)
      cells << list->Cell(row, column);
    return cells;
  }

  // Returns the first unsubscriber window that is not in the earlier snapshot, or null when none
  // was opened. The snapshot's pointers are only compared, never followed, so it does not matter
  // if one of them has been deleted since.
  static winUnsubscribers* newestUnsubscriberWindow(const QList<QWidget*>& before)
  {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* window = qobject_cast<winUnsubscribers*>(widget); window && !before.contains(widget))
        return window;
    return nullptr;
  }

  static winUnsubscribers* showFrom(winEmailTemplate* window)
  {
    // The snapshot has to be taken before the click; afterwards the new window would already be in
    // it and would not be found.
    const QList<QWidget*> before = QApplication::topLevelWidgets();
    window->control<QPushButton>(QStringLiteral("pb_showUnsubscribers"))->click();
    QCoreApplication::processEvents();
    return newestUnsubscriberWindow(before);
  }

  // Types an address into a new row of the window's list, as the user ends the edit.
  static void add(winUnsubscribers* window, const QString& address)
  {
    window->ActionBar1_AddButtonPressed();
    // Relies on the add button appending its row at the end. The index is good only until
    // LB_CellAction, which can remove rows, so callers read the list anew.
    const int row = window->LB()->LastIndex();
    window->LB()->setCell(row, 0, address);
    window->LB_CellAction(row, 0);
  }

  int fetches = 0;
  QList<QPointer<winEmailTemplate>> mWindows;
};

TEST_F(Unsubscribers, TheCheckMarksUnsubscribedRecipientsOfTheChosenCustomer)
{
  const qint64 company =
    plainValue("insert into companies (name, istkunde) values ('Kunde Check', true) returning id").toLongLong();
  // One row belongs to the company and one has a null company, which is the installation's own
  // list. Each address is thus a hit for exactly one choice of customer.
  exec("insert into unsubscriber (email, companies_id) values ('b@y.de', " + number(company) + "), ('a@x.de', NULL)");
  winEmailTemplate* window = open(cEmailTemplate::New());
  cModelIDListbox* list = window->LB_Contacts();
  for (const char* address : {"a@x.de", "", "B@y.de", "b@Y.de"})
    list->AddRow(QStringList{"Name", "Hallo", QString::fromLatin1(address), "noch nicht versendet"});
  // Row 1 has no address, so no check can mark it. It is selected beforehand so that the loop at
  // the end also covers a selection the check did not make.
  list->setSelected(1, true);

  // The installation's own list first: a@x.de only.
  EXPECT_FALSE(window->checkForUnsubscribers(false));
  EXPECT_EQ(fetches, 1);
  EXPECT_EQ(column(list, 3),
            (QStringList{"unsubscribed", "noch nicht versendet", "noch nicht versendet", "noch nicht versendet"}));
  ASSERT_EQ(mUI->messages().size(), 1u);
  EXPECT_TRUE(mUI->messages()[0].message.startsWith("1 Empfänger hat sich für den ausgewählten Kunden ausgetragen"));

  // The client company: both spellings of b@y.de, the mark of a@x.de gone.
  auto* customers = window->control<cModelPopup>(QStringLiteral("pu_customer"));
  // Looked up by its text, since the entry's position depends on the other customers in the table.
  customers->setCurrentIndex(customers->FindText("Kunde Check", 0));
  EXPECT_FALSE(window->checkForUnsubscribers(false));
  EXPECT_EQ(column(list, 3),
            (QStringList{"noch nicht versendet", "noch nicht versendet", "unsubscribed", "unsubscribed"}));
  // The selection follows the marks: row 0 was a hit of the first check and is released, row 2 is
  // a hit now.
  EXPECT_EQ(list->Selected(0), false);
  EXPECT_EQ(list->Selected(2), true);
  ASSERT_EQ(mUI->messages().size(), 2u);
  EXPECT_EQ(mUI->messages()[1].message,
            "2 Empfänger haben sich für den ausgewählten Kunden ausgetragen, sie sind in der Empfängerliste markiert "
            "(Status ist \"unsubscribed\"). Bitte vor dem Versand aus Empfängerliste oder der Unsubscriberliste für "
            "den ausgewählten Kunden löschen.");

  // Nobody left: the all-clear only when asked for, and the selection cleared.
  exec("delete from unsubscriber");
  // True means no recipient was found. With the argument false this stays silent, so the count
  // remains 2; the button below runs the check with its all-clear and makes it 3.
  EXPECT_TRUE(window->checkForUnsubscribers(false));
  EXPECT_EQ(mUI->messages().size(), 2u);
  window->control<QPushButton>(QStringLiteral("pb_checkNowForUnsubscribers"))->click();
  ASSERT_EQ(mUI->messages().size(), 3u);
  EXPECT_EQ(mUI->messages()[2].message,
            "Für den ausgewählten Kunden wurden in der Empfängerliste keine Unsubscribers gefunden. Alles gut!");
  EXPECT_EQ(column(list, 3).count("unsubscribed"), 0);
  for (int row = 0; row < list->ListCount(); ++row)
    EXPECT_FALSE(list->Selected(row));
}

// A recipient marked once reads what its delivery record says again when it is no longer an
// unsubscriber: "versendet", so that sending "only to the others" does not send to it twice, and
// a draft handed to the mail program still says so.
TEST_F(Unsubscribers, AMarkGoesBackToTheStatusOfTheDeliveryRecord)
{
  const qint64 templateId =
    plainValue("insert into emailtemplates (subject, bodyashtml) values ('Sommerfest', 'Hallo') returning id")
      .toLongLong();
  const qint64 sending =
    plainValue("insert into emailsendings (emailtemplate_id) values (" + number(templateId) + ") returning id")
      .toLongLong();
  // The fields sent and handed are SQL fragments spliced into the insert as they are, so a time
  // literal brings its own quotes and null stays a bare word.
  struct Case
  {
    qint64 person;
    const char* sent;
    const char* handed;
    QString status;
  };
  // One recipient per possible status: a sending time gives "versendet", only a handover time
  // gives the mail program text, and neither gives "noch nicht versendet". The person ids must
  // exist in the demo data with an address, which is asserted further down.
  const QList<Case> cases{{5002, "now()", "null", "versendet"},
                          {5004, "null", "'2026-03-12 16:40'", "an das Mailprogramm übergeben"},
                          {5006, "null", "null", "noch nicht versendet"}};
  QHash<QString, QString> statusOf;
  // The key has the form "contacts:" plus the new id, the same text ModelId gives for a row, so
  // rows are matched by record and not by position.
  for (const Case& c : cases)
    statusOf.insert("contacts:" + plainValue("insert into contacts (contacttype_id, name, to_table, personen_id, "
                                             "emailsendings_id, datetimesentonat, handedovertoclientat) values (6, "
                                             "'Sommerfest', 'personen', " +
                                             number(c.person) + ", " + number(sending) + ", " + c.sent + ", " +
                                             c.handed + ") returning id"),
                    c.status);
  winEmailTemplate* window = open(cEMailSending::NewInstance(cID(sending, false)));
  cModelIDListbox* list = window->LB_Contacts();
  ASSERT_EQ(list->ListCount(), 3);
  // Sorted because the order of the rows in the list is not part of the test; joined into one
  // string so that a failure prints all rows at once.
  const auto statuses = [&] {
    QStringList lines;
    for (int row = 0; row < list->ListCount(); ++row)
      lines << list->ModelId(row)->stringValue() + ' ' + list->Cell(row, 3);
    lines.sort();
    return lines.join('\n').toStdString();
  };
  // An empty argument expects each recipient's own status, any other text expects that text on all
  // of them.
  const auto expected = [&](const QString& every) {
    QStringList lines;
    for (auto it = statusOf.cbegin(); it != statusOf.cend(); ++it)
      lines << it.key() + ' ' + (every.isEmpty() ? it.value() : every);
    lines.sort();
    return lines.join('\n').toStdString();
  };
  ASSERT_EQ(statuses(), expected(QString()));
  for (int row = 0; row < list->ListCount(); ++row) {
    const QString address = list->Cell(row, 2);
    ASSERT_FALSE(address.isEmpty());
    // Stored in capitals, so the check must also ignore case when the unsubscriber row is the one
    // spelled differently. No company is given, which puts the rows on the installation's own
    // list.
    exec("insert into unsubscriber (email) values ('" + address.toUpper() + "')");
  }
  EXPECT_FALSE(window->checkForUnsubscribers(false));
  EXPECT_EQ(statuses(), expected("unsubscribed"));
  exec("delete from unsubscriber");
  EXPECT_TRUE(window->checkForUnsubscribers(false));
  EXPECT_EQ(statuses(), expected(QString()));
}

TEST_F(Unsubscribers, TheWindowAddsChecksAndRemovesOnlyTheInstallationsRows)
{
  winEmailTemplate* window = open(cEmailTemplate::New());
  winUnsubscribers* list = showFrom(window);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->windowTitle(), "Unsubscribers");
  EXPECT_EQ(list->pu_customer()->currentText(), "Beispiel Kunde");
  EXPECT_EQ(list->LB()->ListCount(), 0);

  add(list, "x@example.org");
  EXPECT_EQ(column(list->LB(), 0), QStringList{"x@example.org"});
  // Without coalesce the null company would turn the whole concatenation into null. The expected
  // text has "-" for the company and the lowest rv_customers id, so the new row belongs to the
  // installation and to no client.
  EXPECT_EQ(plainValue("select email || ':' || coalesce(companies_id::text, '-') || ':' || rv_customers_id from "
                       "unsubscriber"),
            "x@example.org:-:" + plainValue("select min(id) from rv_customers"));
  // A second window, as another client would open it, lists it.
  winUnsubscribers* second = showFrom(window);
  ASSERT_TRUE(second);
  EXPECT_EQ(column(second->LB(), 0), QStringList{"x@example.org"});

  // No address: the check's reason, the cell is edited again and nothing is stored.
  add(list, "a@");
  ASSERT_EQ(mUI->messages().size(), 1u);
  // The expected reason comes from the address class itself, so the test does not repeat its
  // wording. The next line makes sure that it is a refusal and not the text for a valid address.
  EXPECT_EQ(mUI->messages()[0].message, cEMailAddress("a@", QString()).CheckResult());
  EXPECT_NE(mUI->messages()[0].message, "Ok");
  EXPECT_EQ(plainValue("select count(*) from unsubscriber"), "1");
  // An empty cell goes away.
  list->LB()->setCell(list->LB()->LastIndex(), 0, QString());
  list->LB_CellAction(list->LB()->LastIndex(), 0);
  EXPECT_EQ(column(list->LB(), 0), QStringList{"x@example.org"});

  // Another installation's row of the same address stays when the user removes it.
  const qint64 other =
    plainValue("insert into rv_customers (name) values ('Andere Installation') returning id").toLongLong();
  exec("insert into unsubscriber (email, rv_customers_id) values ('x@example.org', " + number(other) + ")");
  list->LB()->setListIndex(-1);
  list->ActionBar1_RemoveButtonPressed();
  EXPECT_EQ(mUI->messages().back().message, "Bitte einen Datensatz zum Löschen auswählen.");
  EXPECT_EQ(list->LB()->ListCount(), 1);
  list->LB()->setListIndex(0);
  list->ActionBar1_RemoveButtonPressed();
  EXPECT_EQ(list->LB()->ListCount(), 0);
  // The aggregate lists the installation of every remaining row. It equals the one other id only
  // if the user's own row is gone and the foreign one is left.
  EXPECT_EQ(plainValue("select string_agg(rv_customers_id::text, ',') from unsubscriber"), number(other));
  exec("delete from unsubscriber");
  exec("delete from rv_customers where id = " + number(other));
}

TEST_F(Unsubscribers, ClientCompaniesShowTheirCountsAndARefusedAddressDoesNotStay)
{
  const qint64 company =
    plainValue("insert into companies (name, istkunde) values ('Kunde Zähler', true) returning id").toLongLong();
  // Inserted with z before a, so the order expected below can only come from sorting. Two rows
  // also give the "(2)" behind the company's name.
  exec("insert into unsubscriber (email, companies_id) values ('z@example.org', " + number(company) +
       "), ('a@example.org', " + number(company) + ")");
  auto* list = new winUnsubscribers();
  list->init(cID(company, false));
  EXPECT_EQ(list->pu_customer()->currentText(), "Kunde Zähler (2)");
  EXPECT_EQ(column(list->LB(), 0), (QStringList{"a@example.org", "z@example.org"}));
  EXPECT_EQ(list->pu_customer()->itemText(0), "Beispiel Kunde");

  // The company went meanwhile: the insert is refused, said, and the list shows what is stored.
  exec("delete from unsubscriber where companies_id = " + number(company));
  exec("delete from companies where id = " + number(company));
  add(list, "neu@example.org");
  ASSERT_FALSE(mUI->messages().empty());
  EXPECT_TRUE(mUI->messages().back().message.startsWith("DB Error: "));
  EXPECT_EQ(list->LB()->ListCount(), 0);
  EXPECT_EQ(plainValue("select count(*) from unsubscriber"), "0");

  // An id no row carries: no selection, an empty list.
  auto* none = new winUnsubscribers();
  none->init(cID(company, false));
  EXPECT_EQ(none->pu_customer()->currentIndex(), -1);
  EXPECT_EQ(none->LB()->ListCount(), 0);
}

TEST_F(Unsubscribers, TheWindowShowsItsWholeTextsAtBothFontSizes)
{
  for (const int percent : UncutText::kFontPercents) {
    // Lives for one pass of the loop and stands before the window is created, so the window is
    // built at this size and the old size returns afterwards.
    UncutText::ScopedFontSize font(percent);
    auto* list = new winUnsubscribers();
    list->init(cID(cNullId()));
    QCoreApplication::processEvents();
    UncutText::expectUncut(list, QStringLiteral("winUnsubscribers-%1").arg(percent));
    list->close();
  }
}

// The page "Trackinfos" of a sent mailing: the summary, one row per event with its time, the time
// of the update; what the tracking service of this build counted for the mailing's pixel and link.
TEST_F(Unsubscribers, TheTrackingPageShowsTheMailingsEvents)
{
  TrackingTestService& service = TrackingTestService::instance();
  service.configureProgram();
  // Runs at every exit of the test, also when an ASSERT returns early, so the service's settings
  // do not reach the next test.
  const auto settings = qScopeGuard([] { TrackingTestService::clearSettings(); });
  // Earlier events would be counted too, and the summary below expects exactly one opening and one
  // click.
  exec("delete from tracking.events");
  const TrackingCode::Links links = TrackingCode::Links::ForMailing(5001, true, true);
  // Fetching the pixel as a mail program would creates the opening event. The name passed here is
  // what the event list shows later.
  ASSERT_EQ(service.get(links.OpenPixelAddress(QStringLiteral("Anna Müller"), QStringLiteral("personen:5002"))).status,
            200);
  const QString link = links.Sign(QStringLiteral("<a href=\"") +
                                    TrackingCode::LinkRedirect(5001, QStringLiteral("https://www.example.org/")) +
                                    QStringLiteral("\">x</a>"),
                                  {});
  // Section 1 between the quotation marks is the href of the signed anchor. In HTML its ampersands
  // are escaped, so they are turned back before the request, as a browser does. Status 302 is the
  // redirect to the target, and the request leaves the click event.
  ASSERT_EQ(service.get(link.section(u'"', 1, 1).replace(QStringLiteral("&amp;"), QStringLiteral("&"))).status, 302);

  winEmailTemplate* window = open(cEMailSending::NewInstance(cID(5001, false)));
  window->control<QPushButton>(QStringLiteral("PB_refreshtrackdata"))->click();
  EXPECT_EQ(window->control<QPlainTextEdit>(QStringLiteral("TA_trackinfo"))->toPlainText(), "1 Öffnung, 1 Klick");
  cModelIDListbox* events = window->LB_TrackDetails();
  // The link was signed with an empty second argument, and its row names no recipient, unlike the
  // row of the pixel.
  EXPECT_EQ(column(events, 0), (QStringList{"Anna Müller: Öffnung", "Klick auf https://www.example.org/"}));
  // Anchored at both ends, so the cell must hold a four-digit year and the seconds and nothing
  // else.
  const QRegularExpression shortDateAndTime(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d$"));
  for (const QString& when : column(events, 1))
    EXPECT_TRUE(shortDateAndTime.match(when).hasMatch()) << when.toStdString();
  EXPECT_TRUE(window->control<QLabel>(QStringLiteral("LBL_LastTrackTS"))->text().startsWith("Zuletzt aktualisiert:"));

  // The personalised box warns when it is ticked, not when it is unticked.
  auto* personal = window->control<QCheckBox>(QStringLiteral("cb_trackPersonalize"));
  personal->click();
  ASSERT_EQ(mUI->messages().size(), 1u);
  EXPECT_TRUE(mUI->messages()[0].message.startsWith("Bitte beachten Sie die geltenden Datenschutzbestimmungen."));
  // The second click unticks the box again; the count staying at 1 shows that this direction is
  // silent.
  personal->click();
  EXPECT_EQ(mUI->messages().size(), 1u);
  // The unsubscriber box needs no notice.
  window->control<QCheckBox>(QStringLiteral("cb_checkForUnsubscribers"))->click();
  // Clicked twice so that both directions are covered, whichever state the box starts in.
  window->control<QCheckBox>(QStringLiteral("cb_checkForUnsubscribers"))->click();
  EXPECT_EQ(mUI->messages().size(), 1u);
}

}  // namespace
