// The time-tracking window in real widgets over stored customers and projects: the choice of
// customer and project, the clock on a clock the test moves, entry by hand, the closing rules and
// the status item; what it stores is read back with plain SQL.
#include "../db/DbTestSupport.h"
#include "../settings/UserTestSupport.h"
#include "ScriptedPopupMenu.h"
#include "UncutText.h"
#include "WindowLogins.h"

#include "db/IF_CurrentUser.h"
#include "foundation/ApplicationState.h"
#include "model/projects/cProject.h"
#include "model/projects/cWorkunit.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "settings/cCurUser.h"
#include "ui/controls/cAutoIconButton.h"
#include "ui/controls/cPopup.h"
#include "ui/windows/detail/RecordWindows.h"
#include "ui/windows/detail/cWindowStatusItem.h"
#include "ui/windows/records/winWorkUnitDetail.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTimeEdit>
#include <QToolBar>

namespace {

using ConfirmAnswer = UserInterfaceService::ConfirmAnswer;

// Besides the switchable update right, this user has a fixed name, which the window title is
// expected to show.
class Rights : public IF_CurrentUser
{
public:
  bool MayUpdateModel(IF_Model&, bool) override { return mayUpdate; }
  bool MayCreateModel(IF_Model&, bool) override { return true; }
  bool MayDeleteModel(IF_Model&, bool) override { return true; }
  QString Bezeichnung(bool) const override { return QStringLiteral("Anna Beispiel"); }
  bool mayUpdate = true;
};

QString number(qint64 n) { return QString::number(n); }
// toLongLong() gives 0 when the result is no number, for example when the query returned nothing.
qint64 id(const QString& sql) { return plainValue(sql).toLongLong(); }

// Entries without text are kept as empty strings, so a comparison also covers blank rows between
// the prompt and the projects.
QStringList rows(const QComboBox* popup)
{
  QStringList texts;
  for (int i = 0; i < popup->count(); ++i)
    texts << popup->itemText(i);
  return texts;
}

// The fixture replaces everything the window takes from its surroundings: user, popup menu,
// messages, clock and tray. Tests move mNowMs, so no test waits for real time to pass.
class winWorkUnitDetailTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    WindowLogins::Connect();
    // As the program does: records find their windows through the registered makers.
    cModel::setWindowFactory(&RecordWindows::Make);
    winWorkUnitDetail::Install();
  }
  // Undone for the suites that run later in the same process.
  static void TearDownTestSuite() { cModel::setWindowFactory(nullptr); }
  void SetUp() override
  {
    winDetail::setFadeSeconds(0);
    mPreviousUser = IF_CurrentUser::install(mRights);
    mPreviousMenu = PopupMenuPresenter::install(mMenu);
    // Both functions capture this and read the member at the time of the call, so a test may
    // change mNowMs or mTray after SetUp. For the same reason TearDown has to remove them before
    // the fixture is gone.
    winWorkUnitDetail::setMonotonicClock([this] { return mNowMs; });
    cStatusItem::setAvailability([this] { return mTray; });
    // Only the customers of the test are offered; the others are customers again afterwards.
    mCustomers = plainValue("select coalesce(array_agg(id)::text, '{}') from companies where istkunde");
    // Runs after the ids were collected, otherwise nothing would be left to remember. With no
    // customers the saved text is '{}', a valid empty array, so the restoring update in TearDown
    // simply matches no row.
    plainValue("update companies set istkunde=false where istkunde");
  }
  // A window whose clock runs only hides when closed, so the quitting state is switched on around
  // the loop to make it really close. The deferred deletes are then delivered while the test's
  // clock and user are still in place.
  void TearDown() override
  {
    ApplicationState::setAppTriesToQuit(true);
    for (QWidget* window : QApplication::topLevelWidgets())
      if (qobject_cast<winDetail*>(window))
        window->close();
    ApplicationState::setAppTriesToQuit(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    winWorkUnitDetail::setMonotonicClock(nullptr);
    cStatusItem::setAvailability(nullptr);
    PopupMenuPresenter::install(mPreviousMenu);
    IF_CurrentUser::install(mPreviousUser);
    plainValue("update companies set istkunde=true where id = any('" + mCustomers + "'::integer[])");
  }

  static qint64 customer(const QString& name)
  {
    return id("insert into companies (name, istkunde) values ('" + name + "', true) returning id");
  }
  // The status defaults to a running project because choosing a customer offers only those; tests
  // for resting or finished projects pass another one.
  static qint64 project(qint64 company, const QString& name, const QString& status = "läuft")
  {
    return id("insert into projects (name, parent_id, companies_id, status) values ('" + name + "', 1, " +
              number(company) + ", '" + status + "') returning id");
  }
  // Gives each unit as minutes|description|creator, in order of creation and joined by ';'. No
  // units give an empty string, and a missing description leaves its place empty, as in
  // "60||zeitbucher Test".
  static QString units(qint64 projectId)
  {
    return plainValue(
      "select coalesce(string_agg(num_minutes || '|' || coalesce(description, '') || '|' || "
      "personen_create_name, ';' order by id), '') from workunits where projects_id=" +
      number(projectId));
  }
  // A null window is passed on, since one test expects exactly that; the others assert on it.
  winWorkUnitDetail* open()
  {
    winWorkUnitDetail* window = winWorkUnitDetail::OpenForWorkTime();
    if (window)
      QCoreApplication::processEvents();
    return window;
  }
  void selectCustomer(winWorkUnitDetail* window, const QString& name)
  {
    const int row = window->pu_customer->findText(name);
    ASSERT_GE(row, 0) << name.toStdString();
    // Changing the index sends the combo box's change signal, as a choice by the user does.
    // Setting the index it already has sends nothing.
    window->pu_customer->setCurrentIndex(row);
  }
  // Moves the test's clock on and lets the window's clock take a step.
  void runFor(winWorkUnitDetail* window, qint64 seconds)
  {
    // However many seconds pass, the window gets a single step, so a large value imitates an event
    // loop that was held up.
    mNowMs += seconds * 1000;
    window->Timer1_Action();
  }

  // Starts away from zero, so code that took the reading itself for the elapsed time would show
  // up; only differences between readings count.
  qint64 mNowMs = 1'000'000;
  bool mTray = true;
  std::shared_ptr<Rights> mRights = std::make_shared<Rights>();
  std::shared_ptr<IF_CurrentUser> mPreviousUser;
  std::shared_ptr<ScriptedPopupMenu> mMenu = std::make_shared<ScriptedPopupMenu>();
  QString mCustomers;
  std::shared_ptr<PopupMenuPresenter> mPreviousMenu;
  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService mScopedUi{mUi};
};

}  // namespace

TEST(WorkUnitClock, TextAndMinutes)
{
  // Hours are not wrapped into days and may need three digits: 3725 s is 1 h, 2 min and 5 s, and
  // 360000 s is exactly 100 h.
  const std::vector<std::pair<qint64, QString>> texts{
    {1, "00:00:01"}, {3599, "00:59:59"}, {3600, "01:00:00"}, {3725, "01:02:05"}, {360000, "100:00:00"}};
  for (const auto& [seconds, text] : texts)
    EXPECT_EQ(winWorkUnitDetail::ClockText(seconds), text) << seconds;
  // Minutes are rounded to the nearest, halves upwards: 29 s counts nothing, 30 s already one
  // minute, 89 s still one, and 2730 s (45.5 min) becomes 46.
  const std::vector<std::pair<qint64, qint64>> minutes{{0, 0}, {29, 0}, {30, 1}, {89, 1}, {90, 2}, {2730, 46}};
  for (const auto& [seconds, expected] : minutes)
    EXPECT_EQ(winWorkUnitDetail::ClockMinutes(seconds), expected) << seconds;
}

TEST(WorkUnitClock, WhatIsEnabledInEachState)
{
  // enter, project, running, customer -> the controls in the order of Enabling.
  struct Case
  {
    bool enter, project, running, customer;
    std::vector<bool> on;  // endTime startDate startTime description save startStop enter record customer
                           // projects projectAction customerAction
  };
  // In order: nothing chosen, a customer without a project, ready to start, clock running, entry
  // by hand, and entry by hand without a project. While the clock runs, customer and project are
  // locked but both action buttons stay usable. Without a project, entry by hand allows no more
  // than the second row does.
  const std::vector<Case> cases{
    {false, false, false, false, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
    {false, false, false, true, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}},
    {false, true, false, true, {0, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1}},
    {false, true, true, true, {0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1}},
    {true, true, false, true, {1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1}},
    {true, false, false, true, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    const auto e = winWorkUnitDetail::EnablingFor(c.enter, c.project, c.running, c.customer);
    // The values are compared by position, so this order must match the one noted in Case.
    const std::vector<bool> got{e.endTime, e.startDate, e.startTime, e.description, e.save,          e.startStop,
                                e.enter,   e.record,    e.customer,  e.projects,    e.projectAction, e.customerAction};
    // The four flags are printed side by side, so a failure names its row, for example 0110 for a
    // running clock without a customer.
    EXPECT_EQ(got, c.on) << c.enter << c.project << c.running << c.customer;
  }
}

TEST(StatusItemPicture, IsFittedToTheBar)
{
  struct Case
  {
    QSize picture;
    float length;
    QSize scaled;
  };
  // In a bar of 22 a picture of 16 is not enlarged and one of 32 shrinks to 22. For 69 the
  // reserved length is 22 while the picture itself comes out at 21, so the two values are checked
  // separately.
  for (const Case& c :
       {Case{{16, 16}, 16.0f, {16, 16}}, Case{{32, 32}, 22.0f, {22, 22}}, Case{{69, 69}, 22.0f, {21, 21}}}) {
    const auto fitted = cStatusItem::Fit(c.picture, 22);
    EXPECT_FLOAT_EQ(fitted.length, c.length);
    EXPECT_EQ(fitted.size, c.scaled);
    QImage picture(c.picture, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    // A new QImage has undefined contents, hence the fill before it is prepared. The prepared
    // picture must have the size that Fit announced.
    EXPECT_EQ(cStatusItem::Prepare(picture, 22, true).size(), c.scaled);
  }
  // The highlight inverts the colours and keeps the transparency; a silhouette is black where dark.
  QImage picture(2, 1, QImage::Format_ARGB32);
  // One opaque dark pixel and one half-transparent white one, so that colour and transparency can
  // be checked apart.
  picture.setPixel(0, 0, qRgba(10, 20, 30, 255));
  picture.setPixel(1, 0, qRgba(255, 255, 255, 128));
  const QImage highlight = cStatusItem::Highlight(picture);
  // Each channel is subtracted from 255: 10, 20, 30 become 245, 235, 225, while alpha stays as it
  // was.
  EXPECT_EQ(highlight.pixel(0, 0), qRgba(245, 235, 225, 255));
  EXPECT_EQ(qAlpha(highlight.pixel(1, 0)), 128);
  const QImage silhouette = cStatusItem::Prepare(picture, 22, false);
  // Darkness becomes opacity: qGray gives 18 for this colour, so alpha is 237. The white pixel has
  // grey 255 and therefore vanishes completely.
  EXPECT_EQ(qAlpha(silhouette.pixel(0, 0)), 255 - qGray(qRgb(10, 20, 30)));
  EXPECT_EQ(qRed(silhouette.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(silhouette.pixel(1, 0)), 0);
}

TEST_F(winWorkUnitDetailTest, WithoutCustomersNoWindowOpens)
{
  // SetUp took the customer mark off all companies and this test adds none, so there is nothing to
  // offer.
  EXPECT_EQ(open(), nullptr);
  ASSERT_EQ(mUi->messages().size(), 1u);
  EXPECT_EQ(mUi->messages()[0].message,
            "Es wurden keine als Kunde geführten Firmen gefunden. Bitte setzen Sie im "
            "Firmendetailformular Ihrer Kunden die Checkbox \"ist Kunde\". ");
  // A window that was built and then given up may still be waiting for its deletion; it is
  // delivered first, so the search below finds only windows that really stayed.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (QWidget* window : QApplication::topLevelWidgets())
    EXPECT_EQ(qobject_cast<winWorkUnitDetail*>(window), nullptr);
}

TEST_F(winWorkUnitDetailTest, ChoosingACustomerChoosesItsRunningProjects)
{
  // The companies and the two projects of "Doppel AG" are inserted out of alphabetical order, so
  // the expected lists also prove the sorting. "Ruhend" must not be offered, which leaves its
  // customer with one project.
  const qint64 one = customer("Einzel GmbH");
  const qint64 single = project(one, "Nur eines");
  project(one, "Ruhend", "ruht");
  const qint64 two = customer("Doppel AG");
  project(two, "Zweites");
  project(two, "Erstes");
  customer("Leer KG");
  customer("Fall OHG");
  customer("fall ohg");

  winWorkUnitDetail* window = open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "Zeiterfassung für Mitarbeiter: Anna Beispiel");
  const QStringList customers = rows(window->pu_customer);
  // The first two rows are no customers. The fifth is compared with itself here because its number
  // is only known to the database; its beginning is checked separately below.
  EXPECT_EQ(customers.mid(2, 3), QStringList({"Doppel AG", "Einzel GmbH", customers.at(4)}));
  // Case-different names are both offered, told apart by their number.
  EXPECT_TRUE(customers.at(4).startsWith("Fall OHG (Nr. "));
  EXPECT_TRUE(customers.at(5).startsWith("fall ohg (Nr. "));
  EXPECT_EQ(rows(window->pu_projects), QStringList({"Bitte zuerst Kunden auswählen"}));
  EXPECT_FALSE(window->Pb_StartStop->isEnabled());

  selectCustomer(window, "Einzel GmbH");
  EXPECT_EQ(rows(window->pu_projects), QStringList({"Nur eines"}));
  EXPECT_TRUE(window->isProjectSelected());
  // A single running project is chosen without asking, and the choice must reach the work unit as
  // well as the popup.
  EXPECT_EQ(window->getWorkunit()->mProjectsId->getAsInteger(), single);
  EXPECT_TRUE(window->Pb_StartStop->isEnabled());

  selectCustomer(window, "Doppel AG");
  // With two projects nothing is decided for the user: a prompt and a blank row come first, and
  // the clock cannot be started until one is picked.
  EXPECT_EQ(rows(window->pu_projects), QStringList({"Bitte auswählen", "", "Erstes", "Zweites"}));
  EXPECT_EQ(window->pu_projects->currentText(), "Bitte auswählen");
  EXPECT_FALSE(window->isProjectSelected());
  EXPECT_FALSE(window->Pb_StartStop->isEnabled());

  // Queued beforehand, because the question is asked while the customer is being selected.
  // Declining to make a project leaves the list empty.
  mUi->answerConfirm(ConfirmAnswer::Alternate);
  selectCustomer(window, "Leer KG");
  ASSERT_EQ(mUi->confirmations().size(), 1u);
  EXPECT_EQ(mUi->confirmations()[0].message, "Für diesen Kunden sind keine laufenden Projekte angelegt.");
  EXPECT_EQ(window->pu_projects->count(), 0);
  EXPECT_FALSE(window->isProjectSelected());
}

TEST_F(winWorkUnitDetailTest, ProjectsAreMadeRenamedAndDeletedFromTheWindow)
{
  const qint64 company = customer("Projektkunde");
  winWorkUnitDetail* window = open();
  ASSERT_NE(window, nullptr);
  // No running project: the user makes one, which is chosen at once.
  mUi->answerConfirm(ConfirmAnswer::Action);
  // Two answers are needed before the selection: the confirmation above agrees to a new project,
  // and this one supplies its name.
  mUi->answerRequest(cRequestResult::Ok, "Relaunch");
  selectCustomer(window, "Projektkunde");
  EXPECT_EQ(rows(window->pu_projects), QStringList({"Relaunch"}));
  ASSERT_TRUE(window->isProjectSelected());
  const qint64 relaunch = window->getWorkunit()->mProjectsId->getAsInteger();
  EXPECT_EQ(
    plainValue("select name || '|' || status || '|' || companies_id from projects where id=" + number(relaunch)),
    "Relaunch|läuft|" + number(company));

  // The menu opens inside the emitted signal, so the entry to choose and the new name must be
  // waiting before it.
  mMenu->choose("Projekt umbenennen...");
  mUi->answerRequest(cRequestResult::Ok, "Relaunch 2027");
  emit window->BT_projectAction->evAction();
  EXPECT_EQ(mMenu->menus.back().texts(),
            QStringList({"neues Projekt...", "Projekt umbenennen...", "Projekt löschen..."}));
  EXPECT_EQ(plainValue("select name from projects where id=" + number(relaunch)), "Relaunch 2027");
  EXPECT_EQ(window->pu_projects->currentText(), "Relaunch 2027");

  // Deleted by someone else meanwhile: the user is told and nothing else changes.
  plainValue("delete from projects where id=" + number(relaunch));
  mMenu->choose("Projekt löschen...");
  emit window->BT_projectAction->evAction();
  EXPECT_EQ(mUi->messages().back().message, "Das Projekt wurde inzwischen gelöscht.");
  // The popup still shows the project although its row is gone, since the failed deletion must not
  // touch the selection.
  EXPECT_EQ(rows(window->pu_projects), QStringList({"Relaunch 2027"}));

  const qint64 other = project(company, "Bestand");
  plainValue("insert into workunits (num_minutes, projects_id) values (5, " + number(other) + ")");
  // The new project was inserted past the window, so its list has to be loaded again. Selecting
  // the customer that is already current would send no change, hence the detour over the first
  // row. "Bestand" is then the only running project and is chosen by itself.
  window->pu_customer->setCurrentIndex(0);
  selectCustomer(window, "Projektkunde");
  mMenu->choose("Projekt löschen...");
  mUi->answerConfirm(ConfirmAnswer::Action);
  emit window->BT_projectAction->evAction();
  EXPECT_EQ(mUi->confirmations().back().explanation, "Die gebuchte Arbeitszeit (1 Eintrag) wird mitgelöscht");
  EXPECT_EQ(plainValue("select count(*) from projects where id=" + number(other)), "0");
  // The customer has no running project left, so the popup ends up empty.
  EXPECT_EQ(window->pu_projects->count(), 0);
}

TEST_F(winWorkUnitDetailTest, TheClockBooksTheTimeItMeasures)
{
  const qint64 company = customer("Uhrkunde");
  const qint64 work = project(company, "Messe");
  winWorkUnitDetail* window = open();
  ASSERT_NE(window, nullptr);
  selectCustomer(window, "Uhrkunde");
  window->cmb_description->setCurrentText("Standbau");
  ASSERT_NE(window->StatusItem(), nullptr);

  window->Pb_StartStop->click();
  EXPECT_EQ(window->windowTitle(), "Zeiterfassung - läuft");
  EXPECT_EQ(window->Pb_StartStop->text(), "Stop");
  EXPECT_FALSE(window->pu_customer->isEnabled());
  EXPECT_TRUE(window->RB_Record->isEnabled());
  EXPECT_FALSE(window->RB_Enter->isEnabled());
  // 29 s round to 0 minutes, so no unit is stored yet; the next second makes it 30 s, the first
  // full minute by rounding, and the row appears.
  runFor(window, 29);
  EXPECT_EQ(window->Lb_time->text(), "00:00:29");
  EXPECT_EQ(units(work), "");
  runFor(window, 1);
  // The creator is read from the row itself, so the comparison pins down the minutes, the
  // description and that there is exactly one unit.
  EXPECT_EQ(units(work),
            "1|Standbau|" + plainValue("select personen_create_name from workunits where projects_id=" + number(work)));
  EXPECT_FALSE(window->StatusItem()->Title().isEmpty());
  EXPECT_EQ(window->StatusItem()->Title(), "00:00:30");
  // A held-up event loop: one step after 65 s more still books all of them.
  runFor(window, 65);
  EXPECT_EQ(window->Lb_time->text(), "00:01:35");
  // 95 s in all are rounded to 2 minutes. The count of 1 shows that the later save updated the
  // first row and did not add another.
  EXPECT_EQ(plainValue("select num_minutes from workunits where projects_id=" + number(work)), "2");
  EXPECT_EQ(plainValue("select count(*) from workunits where projects_id=" + number(work)), "1");

  // A close while running hides the window; asking again brings back the same one.
  window->close();
  QCoreApplication::processEvents();
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(window->IsRunning());
  EXPECT_EQ(winWorkUnitDetail::OpenForWorkTime(), window);
  EXPECT_TRUE(window->isVisible());
  window->hide();
  // Hidden directly this time, to show that the status item brings the window back too.
  window->StatusItem()->Action();
  EXPECT_TRUE(window->isVisible());

  // Stop saves what was measured, also the seconds since the last step of the clock; a restart
  // adds to it.
  runFor(window, 25);  // 120 s
  EXPECT_EQ(plainValue("select num_minutes from workunits where projects_id=" + number(work)), "2");
  mNowMs += 30'000;  // 150 s, no step of the clock since 120 s
  // The time is moved without a step of the window's clock, so Stop has to take its own reading:
  // 150 s are 2.5 minutes and are stored as 3.
  window->Pb_StartStop->click();
  EXPECT_EQ(window->windowTitle(), "Zeiterfassung - angehalten");
  EXPECT_EQ(window->Lb_time->text(), "00:02:30");
  EXPECT_EQ(plainValue("select num_minutes from workunits where projects_id=" + number(work)), "3");
  mNowMs += 600'000;  // a pause counts nothing
  window->Pb_StartStop->click();
  // The 600 s of the pause are left out, so the display goes on from 150 s to 160 s.
  runFor(window, 10);  // 160 s
  EXPECT_EQ(window->Lb_time->text(), "00:02:40");
  // Quitting saves the time of the running clock, up to the moment of quitting, and closes the
  // window.
  mNowMs += 55'000;  // 215 s
  // Without this state the running window would merely hide. Closing has to count the 55 s since
  // the last step: 215 s are rounded to 4 minutes.
  ApplicationState::setAppTriesToQuit(true);
  window->close();
  ApplicationState::setAppTriesToQuit(false);
  EXPECT_EQ(plainValue("select num_minutes from workunits where projects_id=" + number(work)), "4");
  EXPECT_FALSE(window->isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // The stored unit, opened again and run for a minute, adds it to its stored minutes.
  const auto stored =
    cWorkunit::NewInstance(cID(id("select id from workunits where projects_id=" + number(work)), false));
  // The first window was destroyed above, so this unit starts from what the database holds.
  ASSERT_TRUE(stored);
  stored->Show();
  auto* again = dynamic_cast<winWorkUnitDetail*>(stored->getInputWindow(false));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->pu_projects->currentText(), "Messe");
  EXPECT_EQ(again->cmb_description->currentText(), "Standbau");
  again->Pb_StartStop->click();
  runFor(again, 60);
  again->Pb_StartStop->click();
  // The 4 stored minutes plus 60 s on a clock that starts again give 5.
  EXPECT_EQ(plainValue("select num_minutes from workunits where projects_id=" + number(work)), "5");
}

TEST_F(winWorkUnitDetailTest, TimeEnteredByHandIsStoredAndClosesTheWindow)
{
  const qint64 company = customer("Handkunde");
  const qint64 work = project(company, "Beratung");
  struct Case
  {
    QTime from, to;
    QString stored;
  };
  // The first case stays within a day: 9:15 to 10:45 is 90 minutes. In the second the end lies
  // before the start and is therefore taken as the next day: 2 h until midnight plus 1.5 h make
  // 210 minutes.
  for (const Case& c : {Case{{9, 15}, {10, 45}, "2026-03-05 09:15:00|2026-03-05 10:45:00|90"},
                        Case{{22, 0}, {1, 30}, "2026-03-05 22:00:00|2026-03-06 01:30:00|210"}}) {
    // Removes the unit of the round before, so the query below finds a single row.
    plainValue("delete from workunits where projects_id=" + number(work));
    winWorkUnitDetail* window = open();
    ASSERT_NE(window, nullptr);
    selectCustomer(window, "Handkunde");
    window->RB_Enter->click();
    EXPECT_TRUE(window->Pb_Save->isEnabled());
    EXPECT_FALSE(window->Pb_StartStop->isEnabled());
    window->n1->setDate(QDate(2026, 3, 5));
    window->n2->setTime(c.from);
    window->n3->setTime(c.to);
    window->Pb_Save->click();
    EXPECT_EQ(plainValue("select start_ts || '|' || end_ts || '|' || num_minutes from workunits where projects_id=" +
                         number(work)),
              c.stored);
    // The window may still be on its way out or already hidden, and both count as closed. Its
    // deletion is delivered next, so the following round opens a new window.
    EXPECT_TRUE(window->IsClosing() || !window->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A work unit belongs to its project: a user who may change only its own records books time on
// its own projects, and the server refuses it on a colleague's, with a German reason; the window
// stays open with what was entered. The window works as that user, with its real rights.
TEST_F(winWorkUnitDetailTest, AnOwnRecordsOnlyUserBooksTimeOnItsOwnProjectsOnly)
{
  const qint64 colleagues = customer("Kollegenkunde");
  const qint64 theirs = project(colleagues, "Kollegenprojekt");
  const qint64 own = customer("Eigenkunde");
  // This user may create records but change only its own, which is what separates the two projects
  // below.
  cPermissionValues ownOnly;
  ownOnly.mMayCreateCoreRecords = true;
  ownOnly.mMayUpdateCoreRecordsOwnOnly = true;
  const ProgramUser user = makeProgramUser(QStringLiteral("zeitbucher"), ownOnly);
  // A guard and not plain code at the end, because a failed ASSERT leaves the test early and the
  // following tests need the administrator's connection. It is declared before connection, so that
  // reference is released first and the guard runs afterwards.
  const auto backToTheAdministrator = qScopeGuard([&] {
    IF_CurrentUser::install(mRights);
    DB::reset();
    DbTestSupport::ConnectUser();
  });
  const std::shared_ptr<cPGDatabase> connection = connectAs(user);
  IF_CurrentUser::install(std::make_shared<cCurUser>(user.role));
  // Inserted over the new user's own connection, which makes the project one of its own records;
  // the two customers and the colleague's project were made before the switch.
  const PgResultPtr made = connection->sqlSelect(
    "insert into projects (name, parent_id, companies_id) values ('Eigenes', 1, " + number(own) + ") returning id");
  const qint64 mine = QByteArray(PQgetvalue(made.get(), 0, 0)).toLongLong();

  // Both bookings take the same path, so the outcome depends only on whose project it is. The cast
  // gives the early return the same type as the normal one, as the deduced return type requires.
  const auto book = [&](const QString& customerName) {
    winWorkUnitDetail* window = open();
    EXPECT_NE(window, nullptr);
    if (!window)
      return static_cast<winWorkUnitDetail*>(nullptr);
    selectCustomer(window, customerName);
    window->RB_Enter->click();
    window->n1->setDate(QDate(2026, 3, 9));
    window->n2->setTime(QTime(8, 0));
    window->n3->setTime(QTime(9, 0));
    window->Pb_Save->click();
    return window;
  };
  winWorkUnitDetail* refused = book("Kollegenkunde");
  ASSERT_NE(refused, nullptr);
  // Nothing may be stored on the colleague's project, and the window must keep what was typed so
  // that the user can correct it.
  EXPECT_EQ(units(theirs), "");
  ASSERT_EQ(mUi->messages().size(), 1u);
  EXPECT_TRUE(
    mUi->messages()[0].message.contains("Für das Ändern von projects-Datensätzen fehlen Ihnen die nötigen Rechte."))
    << mUi->messages()[0].message.toStdString();
  EXPECT_FALSE(refused->IsClosing());
  EXPECT_EQ(refused->n2->time(), QTime(8, 0));
  // The refused entry is still unsaved, so the answer to a question on closing is prepared before
  // close() is called.
  mUi->answerConfirm(ConfirmAnswer::Alternate);
  refused->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  winWorkUnitDetail* booked = book("Eigenkunde");
  ASSERT_NE(booked, nullptr);
  // 8:00 to 9:00 gives 60 minutes, the description was left empty, and the creator is the
  // restricted user. The message count below stays at 1, so this booking raised no further one.
  EXPECT_EQ(units(mine), "60||zeitbucher Test");
  EXPECT_EQ(mUi->messages().size(), 1u);
}

TEST_F(winWorkUnitDetailTest, AStoredUnitKeepsItsProjectAndSurvivesItsLoss)
{
  const qint64 company = customer("Altkunde");
  // The unit's project is finished while the customer also has a running one. The popup must show
  // the finished project, not switch the unit to the running one.
  const qint64 resting = project(company, "Abgeschlossen", "abgeschlossen");
  project(company, "Läuft noch");
  const qint64 unitId = id(
    "insert into workunits (start_ts, end_ts, num_minutes, projects_id, description) values "
    "('2026-02-01 08:00', '2026-02-01 09:00', 60, " +
    number(resting) + ", 'Abschluss') returning id");
  auto unit = cWorkunit::NewInstance(cID(unitId, false));
  unit->Show();
  auto* window = dynamic_cast<winWorkUnitDetail*>(unit->getInputWindow(false));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(rows(window->pu_projects), QStringList({"Abgeschlossen"}));
  EXPECT_EQ(window->getWorkunit()->mProjectsId->getAsInteger(), resting);
  EXPECT_EQ(window->n1->date(), QDate(2026, 2, 1));
  EXPECT_EQ(window->n2->time(), QTime(8, 0));
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // Its project deleted meanwhile: the user is told, the window stays usable.
  const qint64 gone = project(company, "Weg");
  const qint64 lostId =
    id("insert into workunits (num_minutes, projects_id) values (5, " + number(gone) + ") returning id");
  auto lost = cWorkunit::NewInstance(cID(lostId, false));
  // The order matters: the unit is loaded while its project exists, and the project disappears
  // before the window is opened and looks for it.
  plainValue("delete from projects where id=" + number(gone));
  lost->Show();
  auto* usable = dynamic_cast<winWorkUnitDetail*>(lost->getInputWindow(false));
  ASSERT_NE(usable, nullptr);
  EXPECT_EQ(mUi->messages().back().message, "Das Projekt wurde inzwischen gelöscht.");
  // Choosing a customer again shows that the window can still be worked with after the message.
  selectCustomer(usable, "Altkunde");
  EXPECT_TRUE(usable->pu_customer->isEnabled());
}

TEST_F(winWorkUnitDetailTest, WithoutATrayThereIsNoItem)
{
  // Takes effect although SetUp has already run, because the availability function reads the
  // member when asked.
  mTray = false;
  project(customer("Traykunde"), "Ohne Leiste");
  winWorkUnitDetail* window = open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->StatusItem(), nullptr);
  // The selection runs once without a status item, so code that updates the item has to cope with
  // its absence.
  selectCustomer(window, "Traykunde");
}

TEST_F(winWorkUnitDetailTest, NoTextIsCutAtNormalAndLargerFonts)
{
  project(customer("Schriftkunde"), "Schrift");
  for (const int percent : UncutText::kFontPercents) {
    const UncutText::ScopedFontSize size(percent);
    winWorkUnitDetail* window = open();
    ASSERT_NE(window, nullptr);
    // A hundred hours give a text one character longer than the usual clock, so the label is
    // measured with a wide value.
    window->Lb_time->setText(winWorkUnitDetail::ClockText(360000));
    UncutText::expectUncut(window, QStringLiteral("winWorkUnitDetail"));
    // The quitting state is limited to this one close and taken back at once, so the next round
    // opens its window under normal conditions.
    ApplicationState::setAppTriesToQuit(true);
    window->close();
    ApplicationState::setAppTriesToQuit(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
