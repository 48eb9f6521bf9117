// The event window in real widgets over real events: the participants picked, listed, removed
// and written with the event in one transaction; start and end composed from their fields; the
// record's checks keeping the window open; a layout whose fields never run into each other.
#include "../db/DbTestSupport.h"
#include "PlainQuery.h"
#include "QStringPrinting.h"
#include "RecordWindowsClosed.h"
#include "SqlAttempt.h"
#include "TestDatabase.h"
#include "UncutText.h"
#include "WindowLogins.h"
#include "db/IF_CurrentUser.h"
#include "db/cSQLScript.h"
#include "db/cUnitOfWork.h"
#include "model/Cacheable.h"
#include "model/events/cEvent.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "settings/Preferences.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/CalBlock.h"
#include "ui/controls/cDateField.h"
#include "ui/controls/cModelEditField.h"
#include "ui/controls/cModelPopup.h"
#include "ui/controls/cTimeField.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/detail/TB_winDetail.h"
#include "ui/windows/records/winEvent.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>

namespace {

// Answers the permission questions from fixed values, so no test depends on stored rights. The
// user id stays empty unless a test sets it; the new-event test does, because the creator is
// entered as a participant there.
class Rights : public IF_CurrentUser
{
public:
  bool MayUpdateModel(IF_Model&, bool) override { return mayUpdate; }
  bool MayCreateModel(IF_Model&, bool) override { return true; }
  bool MayDeleteModel(IF_Model&, bool) override { return true; }
  std::optional<cModelID> UserModelID() override { return user; }
  QString Bezeichnung(bool) const override { return QStringLiteral("Erika Eigen"); }
  bool mayUpdate = true;
  std::optional<cModelID> user;
};

// Meant for statements ending in "returning id". toLongLong gives 0 for text that is not a number,
// so an empty answer arrives as id 0 and not as an error.
qint64 id(const QString& sql) { return plainValue(sql).toLongLong(); }
QString number(qint64 n) { return QString::number(n); }
void exec(const QString& sql) { TestDatabase::instance().exec(sql); }

// The company and its unit are inserted once for the suite, while persons, jobs and events are
// made by each test. The fixture deletes no rows, so checks on stored data ask by the test's own
// ids.
class winEventTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    WindowLogins::Connect();
    // With this factory set, a plain Show() on a record opens its window, which is how open() gets
    // one without constructing it.
    cModel::setWindowFactory([](cModel& record) { return winEvent::MakeFor(record); });
    sCompany = id("insert into companies (name) values ('Termin Verlag') returning id");
    sUnit = id("insert into companyunits (name, type, companies_id, parent_id) values ('Zentrale', 'Hauptstandort', " +
               number(sCompany) + ", 1) returning id");
  }
  static void TearDownTestSuite()
  {
    // Both hooks are static and would outlast the suite. Each SetUp replaces the picker with one
    // that captures its own fixture, so only the last of them is left to drop here.
    cModel::setWindowFactory({});
    winEvent::setParticipantPicker({});
  }
  void SetUp() override
  {
    winDetail::setFadeSeconds(0);
    // install hands back the user it replaces; TearDown puts that one in again.
    mPreviousUser = IF_CurrentUser::install(mRights);
    Cacheable::Reset();
    // The dates and times are checked as German texts such as "10.03.2026". A default locale only
    // reaches QLocale objects constructed after it is set, so this comes before a window is
    // opened.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Takes the place of the picker dialog. It logs the two flags of each call as "multiple/jobs",
    // for instance "1/1" or "0/0", and answers with whatever mPicked holds at that moment; an
    // empty optional stands for a cancelled picker.
    winEvent::setParticipantPicker([this](QWidget*, bool multiple, bool jobs) -> std::optional<cModelIDSelection> {
      mAsked << QStringLiteral("%1/%2").arg(multiple).arg(jobs);
      return mPicked;
    });
  }
  void TearDown() override
  {
    // Windows are closed first, while the test's user and the scripted user interface they work
    // with are still installed.
    closeRecordWindows(*mUi);
    Cacheable::Reset();
    IF_CurrentUser::install(mPreviousUser);
  }

  static qint64 person(const QString& vorname, const QString& nachname)
  {
    return id("insert into personen (vorname, nachname) values ('" + vorname + "', '" + nachname + "') returning id");
  }
  // A job hangs on the suite's unit and through it on the company, which is why a picked job is
  // listed with "(Termin Verlag)" behind the name.
  static qint64 job(qint64 personId)
  {
    return id("insert into jobs (personen_id, companyunits_id) values (" + number(personId) + ", " + number(sUnit) +
              ") returning id");
  }
  // By default the event lasts two hours on one day, 10:00 to 12:00. The tests on start and end
  // calculate from these values.
  static qint64 event(const char* start = "2026-03-10 10:00", const char* end = "2026-03-10 12:00")
  {
    return id(QStringLiteral("insert into events (name, eventtype_id, location, starts_on_at, ends_on_at) values "
                             "('Bilanzpressekonferenz', 2, 'Köln', '%1', '%2') returning id")
                .arg(QLatin1String(start), QLatin1String(end)));
  }
  // Shows the record as the program does and then searches the top-level widgets for its window.
  // Windows already closing are skipped, since a test may reopen an event whose saved window has
  // not been deleted yet. Returns null when none is found, so callers assert on the result first.
  static winEvent* open(qint64 eventId)
  {
    cModel::NewInstance(cEvent::kTableName(), eventId, false)->Show();
    winEvent* window = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* candidate = qobject_cast<winEvent*>(widget); candidate && !candidate->IsClosing() &&
                                                             candidate->Event() &&
                                                             candidate->Event()->Id().getAsInteger() == eventId)
        window = candidate;
    if (window) {
      // Keyboard focus and shortcuts need an active window; the pending events are then run so
      // that the window is ready for key clicks.
      QApplication::setActiveWindow(window);
      QCoreApplication::processEvents();
    }
    return window;
  }
  // Joins the three columns with bars, so that empty cells stay visible: a participant without
  // state and note reads "Anna Acker||".
  static QStringList rows(cModelIDListbox* list)
  {
    QStringList lines;
    for (int row = 0; row < list->ListCount(); ++row)
      lines << list->Cell(row, 0) + "|" + list->Cell(row, 1) + "|" + list->Cell(row, 2);
    return lines;
  }
  // The participants as psql reads them, "table:participant".
  static QString stored(qint64 eventId)
  {
    // string_agg over no rows is null, which coalesce turns into an empty text. Sorting by table
    // and id makes the result independent of the order of insertion, with jobs ahead of persons.
    return plainValue(
      "select coalesce(string_agg(\"table\" || ':' || participant_id, ' ' order by \"table\", "
      "participant_id), '') from vw_event_participants where events_id = " +
      number(eventId));
  }
  // The messages pile up over the whole test, so a count that stays the same proves that no new
  // one came.
  QStringList told() const
  {
    QStringList lines;
    for (const auto& message : mUi->messages())
      lines << message.message;
    return lines;
  }

  static inline qint64 sCompany = 0;
  static inline qint64 sUnit = 0;
  std::shared_ptr<Rights> mRights = std::make_shared<Rights>();
  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  // Declared after mUi because members are initialised in order and this one needs the service to
  // exist; it is also destroyed before it.
  ScopedUserInterfaceService mScopedUi{mUi};
  std::shared_ptr<IF_CurrentUser> mPreviousUser;
  // Empty means the user cancels; a test calls emplace() to start a fresh selection, which also
  // discards the picks of an earlier step.
  std::optional<cModelIDSelection> mPicked;
  QStringList mAsked;
};

}  // namespace

TEST_F(winEventTest, PickedParticipantsAreWrittenWithTheSaveInOneTransaction)
{
  // Anna is inserted before Bert, so hers is expected to be the smaller id and to come first in
  // stored().
  const qint64 anna = person("Anna", "Acker");
  const qint64 bert = person("Bert", "Bauer");
  const qint64 carl = person("Carl", "Czerny");
  const qint64 carlsJob = job(carl);
  const qint64 stored0 = event();
  winEvent* window = open(stored0);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->windowTitle(), "Termin");
  EXPECT_TRUE(window->LB_Participants()->ListCount() == 0);
  EXPECT_FALSE(window->hasUnsavedChanges());

  mPicked.emplace();
  mPicked->AddModelId(cModelID(cTable("personen"), cID(anna, false)));
  mPicked->AddModelId(cModelID(cTable("jobs"), cID(carlsJob, false)));
  mPicked->AddModelId(cModelID(cTable("personen"), cID(bert, false)));
  emit window->AB_Participants()->AddButtonPressed();
  EXPECT_EQ(mAsked, QStringList({"1/1"}));
  // Picked as Anna, Carl's job, Bert, but listed as Anna, Bert, Czerny. The job's line puts the
  // surname first, and the state and note cells are still empty before the save.
  EXPECT_EQ(rows(window->LB_Participants()),
            QStringList({"Anna Acker||", "Bert Bauer||", "Czerny, Carl (Termin Verlag)||"}));
  EXPECT_TRUE(window->hasUnsavedChanges());
  // Nothing is stored before the save; then all three in one script.
  EXPECT_EQ(stored(stored0), "");
  const QString script = window->UnitOfWork()->SQLScript().getCommandString();
  // The prefix matches both events_personen and events_jobs: two persons and one job make three
  // inserts. The script is read before the save, while the statements are still pending.
  EXPECT_EQ(script.count("Insert into events_"), 3) << script.toStdString();
  window->HandleToolbarAction("TI_Save");
  QCoreApplication::processEvents();
  EXPECT_EQ(stored(stored0), QStringLiteral("jobs:%1 personen:%2 personen:%3").arg(carlsJob).arg(anna).arg(bert));
  // In PostgreSQL xmin holds the id of the transaction that wrote a row version. One distinct
  // value over the rows of both tables therefore shows that they were written together. The cast
  // to text is needed because xid has no sort order for count(distinct).
  EXPECT_EQ(plainValue("select count(distinct xmin::text) from (select xmin from events_jobs where events_id = " +
                       number(stored0) +
                       " union all select xmin from events_personen where events_id = " + number(stored0) + ") x"),
            "1");

  // Shown again, the participants list with their state; a cancelled picker changes nothing.
  winEvent* again = open(stored0);
  ASSERT_TRUE(again);
  // value(0) yields an empty text when the list has no rows, so a missing participant fails the
  // comparison and does not index past the end.
  EXPECT_EQ(rows(again->LB_Participants()).value(0), "Carl Czerny|noch keine Reaktion|");
  mPicked.reset();
  emit again->AB_Participants()->AddButtonPressed();
  EXPECT_EQ(again->LB_Participants()->ListCount(), 3);
  EXPECT_FALSE(again->hasUnsavedChanges());
}

TEST_F(winEventTest, RemovingAndCtrlNGoThroughTheUnitOfWork)
{
  const qint64 dora = person("Dora", "Dach");
  const qint64 emil = person("Emil", "Eck");
  const qint64 stored0 = event();
  // Dora is written straight into the table, so the window meets her as a stored participant with
  // a state and a note; Emil below exists only in the edit.
  exec("insert into events_personen (events_id, personen_id, eventacceptancestates_id, notiz) values (" +
       number(stored0) + ", " + number(dora) + ", 1, 'bringt Kamera')");
  winEvent* window = open(stored0);
  ASSERT_TRUE(window);
  EXPECT_EQ(rows(window->LB_Participants()), QStringList({"Dora Dach|Zusage|bringt Kamera"}));

  // Ctrl+N picks one person without jobs and adds it.
  mPicked.emplace();
  mPicked->AddModelId(cModelID(cTable("personen"), cID(emil, false)));
  // The shortcut is only delivered to an active window.
  window->activateWindow();
  QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(mAsked, QStringList({"0/0"}));
  EXPECT_EQ(window->LB_Participants()->ListCount(), 2);

  // The stored one goes with the save, the new one is only forgotten.
  for (int row : {1, 0}) {
    // The loop runs from the last row to the first, so that removing row 1 leaves index 0 valid
    // for the next round.
    window->LB_Participants()->setListIndex(row);
    emit window->AB_Participants()->RemoveButtonPressed();
  }
  EXPECT_EQ(window->LB_Participants()->ListCount(), 0);
  const QString script = window->UnitOfWork()->SQLScript().getCommandString();
  // Emil's pending insert has vanished without a trace, while Dora's removal has become one
  // delete. Until the save she is still in the database, as the next check shows.
  EXPECT_EQ(script.count("Insert into"), 0) << script.toStdString();
  EXPECT_EQ(script.count("Delete from events_personen"), 1) << script.toStdString();
  EXPECT_EQ(stored(stored0), "personen:" + number(dora));
  window->HandleToolbarAction("TI_Save");
  EXPECT_EQ(stored(stored0), "");
}

// A job or person takes part once: picked again, it is not added a second time and the user is
// told; one removed and picked again in the same edit is stored once.
TEST_F(winEventTest, APersonOrJobTakesPartOnce)
{
  const qint64 fritz = person("Fritz", "Fink");
  const qint64 gina = person("Gina", "Gold");
  const qint64 ginasJob = job(gina);
  const qint64 stored0 = event();
  // Fritz takes part as a person and Gina through her job, so each of the two tables holds one
  // stored row.
  exec("insert into events_personen (events_id, personen_id) values (" + number(stored0) + ", " + number(fritz) +
       "); insert into events_jobs (events_id, jobs_id) values (" + number(stored0) + ", " + number(ginasJob) + ")");
  winEvent* window = open(stored0);
  ASSERT_TRUE(window);
  ASSERT_EQ(window->LB_Participants()->ListCount(), 2);

  // Three picks, one of them new: Gina's job and Fritz are already there, but Gina as a person is
  // a different participant from her job. The list grows from two rows to three, and one message
  // names both of the others in the order picked.
  mPicked.emplace();
  mPicked->AddModelId(cModelID(cTable("jobs"), cID(ginasJob, false)));
  mPicked->AddModelId(cModelID(cTable("personen"), cID(gina, false)));
  mPicked->AddModelId(cModelID(cTable("personen"), cID(fritz, false)));
  emit window->AB_Participants()->AddButtonPressed();
  ASSERT_EQ(told().size(), 1);
  EXPECT_EQ(told()[0], "An diesem Termin nehmen schon teil: Gina Gold, Fritz Fink.");
  EXPECT_EQ(window->LB_Participants()->ListCount(), 3);

  // Removed and taken in again before the save: the stored row goes, the new one comes.
  const int row = window->LB_Participants()->getRowForModelId(cModelID(
    cTable("events_personen"),
    cID(plainValue("select id from events_personen where personen_id = " + number(fritz)).toLongLong(), false)));
  // A negative row would mean that the participant was not found; selecting it would make the
  // removal below pointless.
  ASSERT_GE(row, 0);
  window->LB_Participants()->setListIndex(row);
  emit window->AB_Participants()->RemoveButtonPressed();
  mPicked.emplace();
  mPicked->AddModelId(cModelID(cTable("personen"), cID(fritz, false)));
  emit window->AB_Participants()->AddButtonPressed();
  // Still the one message from before: Fritz was removed in this edit, so taking him in again is
  // not refused as a duplicate.
  EXPECT_EQ(told().size(), 1);
  window->HandleToolbarAction("TI_Save");
  QCoreApplication::processEvents();
  EXPECT_EQ(stored(stored0), QStringLiteral("jobs:%1 personen:%2 personen:%3").arg(ginasJob).arg(fritz).arg(gina));
}

TEST_F(winEventTest, StartAndEndAreComposedFromTheirFields)
{
  const qint64 stored0 = event();
  winEvent* window = open(stored0);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->TF_starts_on()->text(), "10.03.2026");
  EXPECT_EQ(window->TF_starts_at()->text(), "10:00");
  EXPECT_EQ(window->TF_ends_at()->text(), "12:00");

  // The start an hour later: the end follows, and its fields show it.
  window->TF_starts_at()->setFocus();
  // One press of the key moves 10:00 to 11:00. The end moves by the same hour, from 12:00 to
  // 13:00, so the event keeps its length of two hours.
  QTest::keyClick(window->TF_starts_at(), Qt::Key_Up);
  EXPECT_EQ(window->TF_starts_at()->text(), "11:00");
  EXPECT_EQ(*window->Event()->Starts_on_at(), QDateTime(QDate(2026, 3, 10), QTime(11, 0)));
  EXPECT_EQ(*window->Event()->mends_on_at, QDateTime(QDate(2026, 3, 10), QTime(13, 0)));
  EXPECT_EQ(window->TF_ends_at()->text(), "13:00");
  EXPECT_TRUE(window->hasUnsavedChanges());

  // A changed start date composes at once and takes the end along; a date that does not parse
  // composes nothing.
  window->TF_starts_on()->setText("11.03.2026");
  // The new date is joined with the time already in the other field: 11 March and 11:00. The end
  // keeps its 13:00 and moves to the same day.
  EXPECT_EQ(*window->Event()->Starts_on_at(), QDateTime(QDate(2026, 3, 11), QTime(11, 0)));
  EXPECT_EQ(window->TF_ends_on()->text(), "11.03.2026");
  // 31 February does not exist, so the event keeps the last start that could be composed.
  window->TF_starts_on()->setText("31.02.2026");
  EXPECT_EQ(*window->Event()->Starts_on_at(), QDateTime(QDate(2026, 3, 11), QTime(11, 0)));
  // Puts a valid date back into the field before the end is edited and the window is saved.
  window->TF_starts_on()->setText("11.03.2026");
  // The end alone: the start stays.
  window->TF_ends_on()->setText("12.03.2026");
  // Only the day comes from the edit; 13:00 is still the time the end got when the start was
  // moved.
  EXPECT_EQ(*window->Event()->mends_on_at, QDateTime(QDate(2026, 3, 12), QTime(13, 0)));
  EXPECT_EQ(*window->Event()->Starts_on_at(), QDateTime(QDate(2026, 3, 11), QTime(11, 0)));
  window->HandleToolbarAction("TI_Save");
  EXPECT_EQ(plainValue("select starts_on_at || ' ' || ends_on_at from events where id = " + number(stored0)),
            "2026-03-11 11:00:00 2026-03-12 13:00:00");
}

TEST_F(winEventTest, AFailingCheckKeepsTheWindowOpenAndWritesNothing)
{
  const qint64 stored0 = event();
  winEvent* window = open(stored0);
  ASSERT_TRUE(window);
  window->TF_Name()->setFocus();
  window->TF_Name()->selectAll();
  // The name is emptied with real key strokes, and the event follows at once, before any save is
  // tried.
  QTest::keyClick(window->TF_Name(), Qt::Key_Delete);
  EXPECT_EQ(window->Event()->Bezeichnung(false), "");
  // Triggers the toolbar's own action, so the path from the button to the checks is covered too.
  window->TB_winDetail1()->TI_Save->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(told(), QStringList({"Die Terminbezeichnung fehlt."}));
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->IsClosing());
  EXPECT_TRUE(window->hasUnsavedChanges());
  EXPECT_EQ(plainValue("select name from events where id = " + number(stored0)), "Bilanzpressekonferenz");
  // Corrected, the save goes through and closes the window.
  QTest::keyClicks(window->TF_Name(), "Hauptversammlung");
  window->TB_winDetail1()->TI_Save->trigger();
  EXPECT_EQ(plainValue("select name from events where id = " + number(stored0)), "Hauptversammlung");
}

TEST_F(winEventTest, ANewEventListsItsCreatorAndStoresBoth)
{
  const qint64 me = person("Erika", "Eigen");
  // Set before the event is created, so that there is a person to enter as its creator.
  mRights->user = cModelID(cTable("personen"), cID(me, false));
  const auto fresh = cModel::CreateNew<cEvent>();
  fresh->Show();
  // open() searches by the id of a stored event. This one has not been stored yet, so the record
  // itself is asked for its window.
  auto* window = dynamic_cast<winEvent*>(fresh->getInputWindow(false));
  ASSERT_TRUE(window);
  // Unlike a picked participant, the creator has an acceptance and a note from the start.
  EXPECT_EQ(rows(window->LB_Participants()), QStringList({"Erika Eigen|Zusage|Hat den Termin angelegt."}));
  EXPECT_EQ(window->PU_EventType()->currentText(), "Pressekonferenz");
  // Nothing has been typed, yet the new event already counts as unsaved, so it can be stored as it
  // stands.
  EXPECT_TRUE(window->hasUnsavedChanges());
  window->HandleToolbarAction("TI_Save");
  // Read after the save, when the id is that of the stored row the queries below look for.
  const qint64 made = fresh->Id().getAsInteger();
  EXPECT_EQ(plainValue("select name || '|' || eventtype_id from events where id = " + number(made)), "Neuer Termin|1");
  EXPECT_EQ(stored(made), "personen:" + number(me));
}

TEST_F(winEventTest, WideningStretchesTheTextFieldsWithoutOverlapsAndNoTextIsCut)
{
  for (const int percent : UncutText::kFontPercents) {
    SCOPED_TRACE(percent);
    // Set before the window is opened, so that the window is built with this font; it lasts until
    // the end of the round, after the window is gone.
    UncutText::ScopedFontSize font(percent);
    winEvent* window = open(event());
    ASSERT_TRUE(window);
    UncutText::expectUncut(window, QStringLiteral("winEvent"));
    // The calendar leaf lies right of the fields and shows when the window is widened.
    const QRect leaf = window->CalBlock1()->geometry();
    const int nameWidth = window->TF_Name()->width();
    // Widens the window by what the leaf lacks plus a margin of 20 pixels. If the leaf's right
    // edge were at 760 and the central widget 600 wide, the window would grow by 180 and the
    // central widget would reach 780.
    window->resize(window->width() + leaf.right() - window->centralWidget()->width() + 20, window->height());
    QCoreApplication::processEvents();
    EXPECT_GT(window->TF_Name()->width(), nameWidth);
    EXPECT_LT(window->CalBlock1()->geometry().right(), window->centralWidget()->width());
    // The row of dates and times: no two controls share a pixel.
    const std::vector<QWidget*> row = {
      window->TF_starts_on(), window->TF_starts_at(), window->ST_Date_starts_at_Uhr(),
      window->TF_ends_on(),   window->TF_ends_at(),   window->ST_Date_starts_at_Uhr1()};
    for (size_t i = 0; i < row.size(); ++i)
      for (size_t j = i + 1; j < row.size(); ++j)
        EXPECT_FALSE(row[i]->geometry().intersects(row[j]->geometry()))
          << row[i]->objectName().toStdString() << " " << row[j]->objectName().toStdString();
    window->close();
    // A deferred deletion otherwise waits for the event loop, which the test does not return to.
    // Sending it here removes the window before the next font size is set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The demonstration event with its two participants, opened as any record is, and a third
// participant added and saved.
// A frame stored under the smaller font is restored no smaller than the window's layout needs at
// the larger one: the texts stay whole and the fields keep their row.
TEST_F(winEventTest, AFrameStoredAtTheSmallerFontIsRestoredLargeEnoughForTheLargerOne)
{
  const qint64 stored = event();
  // Declared outside the block because the size measured there is needed after that window has
  // been deleted.
  QSize small;
  {
    winEvent* window = open(stored);
    ASSERT_TRUE(window);
    small = window->size();
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Written after the first window has closed, so that this frame is the one the next window
  // finds.
  Preferences::Prefs().SetWindowPos(QStringLiteral("winEvent"), QRect(QPoint(60, 140), small));
  // The order matters: the size was measured under the smaller font, and the second window has to
  // be built under the larger one.
  UncutText::ScopedFontSize font(125);
  winEvent* window = open(stored);
  ASSERT_TRUE(window);
  // The position is restored exactly; only the size may grow beyond what was stored.
  EXPECT_EQ(window->geometry().topLeft(), QPoint(60, 140));
  EXPECT_GE(window->width(), window->minimumSizeHint().width());
  EXPECT_GE(window->height(), window->minimumSizeHint().height());
  const QStringList faults = UncutText::cutTexts(window);
  EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
  const std::vector<QWidget*> row = {window->TF_starts_on(), window->TF_starts_at(), window->ST_Date_starts_at_Uhr(),
                                     window->TF_ends_on(),   window->TF_ends_at(),   window->ST_Date_starts_at_Uhr1()};
  // Compares neighbours only, five pairs for six controls. Writing i + 1 < size() keeps the index
  // of the right-hand neighbour in range.
  for (size_t i = 0; i + 1 < row.size(); ++i)
    EXPECT_FALSE(row[i]->geometry().intersects(row[i + 1]->geometry())) << row[i]->objectName().toStdString();
}

TEST_F(winEventTest, TheDemonstrationEventTakesAThirdParticipant)
{
  // The demonstration data has fixed ids, among them event 5001 and person 5005 used below, so it
  // must be loaded before the window is opened.
  TestDatabase::instance().loadDemo();
  winEvent* window = open(5001);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->TF_Name()->text(), "Pressekonferenz Frühjahrsbilanz");
  EXPECT_EQ(rows(window->LB_Participants()),
            QStringList({"Jürgen Bäcker|Zusage|Kommt mit Fotograf.", "Özlem Yıldız|Eventuell|"}));
  mPicked.emplace();
  mPicked->AddModelId(cModelID(cTable("personen"), cID(5005, false)));
  emit window->AB_Participants()->AddButtonPressed();
  window->TB_winDetail1()->TI_Save->trigger();
  // Sorted by full name, so the participant just added comes first although he was stored last.
  EXPECT_EQ(plainValue("select string_agg(f_personen_getfullname, ', ' order by f_personen_getfullname) from "
                       "vw_event_participants where events_id = 5001"),
            "Björn Müller-Lüdenscheidt, Jürgen Bäcker, Özlem Yıldız");
}

// A second client changes the event and adds a participant while the window is open: the save
// asks, keeps the other client's change where the user takes it over, and loses no participant.
TEST_F(winEventTest, ASecondClientsChangesSurviveTheSave)
{
  TestDatabase& db = TestDatabase::instance();
  // Static, so the login role is created once even if the test is repeated in the same process.
  static const QString other = db.createLoginRole("zweiter Client", "Zweiter-Client-1", {"relavo_users"});
  db.grantEveryRight(other);
  // A connection of its own under another role makes the changes below those of a different user
  // to the window's save.
  const PgConnPtr second = db.connectAs(other, "Zweiter-Client-1");
  const qint64 fiona = person("Fiona", "Feld");
  const qint64 gerd = person("Gerd", "Gross");
  const qint64 stored0 = event();
  winEvent* window = open(stored0);
  ASSERT_TRUE(window);

  // The window was opened before this update and still holds "Köln". The two edits touch different
  // columns, location here and name below, so both can survive.
  sqlValue(second.get(), "update events set location = 'Bonn' where id = " + number(stored0));
  sqlValue(second.get(), "insert into events_personen (events_id, personen_id, eventacceptancestates_id) values (" +
                           number(stored0) + ", " + number(gerd) + ", 2)");
  window->TF_Name()->setFocus();
  window->TF_Name()->selectAll();
  QTest::keyClicks(window->TF_Name(), "Jahrespressekonferenz");
  mPicked.emplace();
  mPicked->AddModelId(cModelID(cTable("personen"), cID(fiona, false)));
  emit window->AB_Participants()->AddButtonPressed();
  // The answer has to be scripted before the save, because the question comes up while the save is
  // running.
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
  window->TB_winDetail1()->TI_Save->trigger();
  // One question covers the whole save: the participant added by the other client does not raise a
  // second one.
  ASSERT_EQ(mUi->confirmations().size(), 1u);
  EXPECT_TRUE(mUi->confirmations()[0].message.contains(other)) << mUi->confirmations()[0].message.toStdString();
  // Read through the second connection, which sees only what has been committed.
  EXPECT_EQ(sqlValue(second.get(), "select name || '|' || location from events where id = " + number(stored0)),
            "Jahrespressekonferenz|Bonn");
  // Fiona has no state yet. Without coalesce her null would make the whole joined text null, and
  // string_agg would silently leave her out; Gerd keeps the state 2 the other client gave him.
  EXPECT_EQ(sqlValue(second.get(),
                     "select string_agg(f_personen_getfullname || ':' || coalesce("
                     "eventacceptancestates_id::text, '-'), ' ' order by f_personen_getfullname) from "
                     "vw_event_participants where events_id = " +
                       number(stored0)),
            "Fiona Feld:- Gerd Gross:2");
}
