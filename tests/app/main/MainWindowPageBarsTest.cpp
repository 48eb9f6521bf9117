// The bars and lists of the clippings, sent-history and projects pages against the server:
// deleting a clipping or one of its media as the user answers, a new clipping, the sent history
// following its delivery records and the tracking service, its period menu, a customer of the
// projects page opening to its rows, the column dialog and the quick search.
#include "AppTestSupport.h"
#include "PlainQuery.h"
#include "TrackingTestService.h"
#include "UncutText.h"
#include "ui/windows/main/MainWindowTools.h"

#include "db/IF_CurrentUser.h"
#include "db/PgHandles.h"
#include "db/cPGDatabase.h"
#include "db/cSQLQuery.h"
#include "foundation/UIStuff.h"
#include "foundation/WebServiceSettings.h"
#include "mail/TrackingCode.h"
#include "model/IF_DetailWindow.h"
#include "model/cModel.h"
#include "platform/gui/MenuPresenter.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/cCheckBox.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/lists/cRecordSetDisplayer.h"
#include "ui/windows/detail/RecordWindows.h"
#include "ui/windows/main/MainWindowCommands.h"
#include "ui/windows/main/cRecordSetDisplayTimer.h"
#include "ui/windows/main/winDisplayOptions.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <functional>

namespace {

constexpr int kWaitMs = 10000;

// A current user whose rights the test switches; a refusal is told, as the real rights check does.
class SwitchedRights : public IF_CurrentUser
{
public:
  bool MayUpdateModel(IF_Model&, bool tell) override { return answer(true, tell); }
  bool MayCreateModel(IF_Model&, bool tell) override { return answer(true, tell); }
  bool MayDeleteModel(IF_Model&, bool tell) override { return answer(remove, tell); }
  bool remove = true;

private:
  static bool answer(bool granted, bool tell)
  {
    if (!granted && tell)
      UIStuff::gMessage(QStringLiteral("Dazu fehlen Ihnen die nötigen Rechte."));
    return granted;
  }
};

class MainWindowPageBars : public AppTest
{
protected:
  void SetUp() override
  {
    AppTest::SetUp();
    connectUser();
    ApplicationState::setUserLoggedIn(true);
    window = winMain::OpenNew();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(settled(winMain::kPageCRM));
  }

  bool settled(int page) const
  {
    return QTest::qWaitFor([&] { return !window->IsLoadingPage(page) && !window->RecordSetDisplayTimer->isActive(); },
                           kWaitMs);
  }

  bool show(const char* page)
  {
    window->HandleShowHideModulRequest(page);
    return settled(window->TB_Main->currentIndex());
  }

  // The record ids of the list's rows of one table, in row order.
  static QStringList idsOf(const cModelIDListbox& list, const QString& table)
  {
    QStringList ids;
    for (int row = 0; row < list.ListCount(); ++row) {
      const std::optional<cModelID> id = list.ModelId(row);
      if (id && id->TableName() == table)
        ids << id->getIdAsString();
    }
    return ids;
  }

  static QString cellOf(const cModelIDListbox& list, const QString& id, const QString& heading)
  {
    const int row = list.getRowForModelId(cModelID(id));
    const int column = list.getColForHeading(heading);
    return row >= 0 && column >= 0 ? list.Cell(row, column) : QStringLiteral("<none>");
  }

  QPointer<winMain> window;
  std::shared_ptr<SwitchedRights> rights = std::make_shared<SwitchedRights>();
  IF_CurrentUser::Scoped installedRights{rights};
  std::shared_ptr<ScriptedMenuPresenter> menus = std::make_shared<ScriptedMenuPresenter>();
  MenuPresenter::Scoped installedMenus{menus};
};

TEST_F(MainWindowPageBars, TheBarsShowTheirButtonsAndTheClippingsAddButtonOpensANewClipping)
{
  ASSERT_TRUE(show("Clippings"));
  ASSERT_TRUE(show("Versandhistorie"));
  ASSERT_TRUE(show("Projekte"));
  const struct
  {
    ActionBar* bar;
    bool add, remove, action, addEnabled;
  } bars[] = {{window->AB_Clippings, true, true, false, true},
              {window->AB_SentStuff, true, true, true, true},
              {window->AB_projects, false, false, false, true}};
  for (const auto& b : bars) {
    SCOPED_TRACE(b.bar->objectName().toStdString());
    EXPECT_EQ(b.bar->hasAddButton(), b.add);
    EXPECT_EQ(b.bar->hasRemovebutton(), b.remove);
    EXPECT_EQ(b.bar->hasActionMenu(), b.action);
    EXPECT_FALSE(b.bar->hasResizeThumb());
    EXPECT_EQ(b.bar->addButtonEnabled(), b.addEnabled);
  }
  // "+" of the sent history opens the template window without recipients.
  QStringList mailings;
  const auto previous =
    MainWindowTools::setTemplateWindowOpener([&mailings](const std::shared_ptr<cContactPartnerSelection>& recipients) {
      mailings << (recipients ? "with recipients" : "without recipients");
    });
  const QPoint plus(10, window->AB_SentStuff->height() - 10);
  QTest::mousePress(window->AB_SentStuff, Qt::LeftButton, {}, plus);
  QTest::mouseRelease(window->AB_SentStuff, Qt::LeftButton, {}, plus);
  MainWindowTools::setTemplateWindowOpener(previous);
  EXPECT_EQ(mailings, QStringList{"without recipients"});

  // "+" shows a new clipping in its window (a stand-in here, which notes what it shows).
  QStringList shown;
  struct Stand : QWidget, IF_DetailWindow
  {
    explicit Stand(QStringList& notes) : notes(notes) { setAttribute(Qt::WA_DeleteOnClose); }
    QObject* WindowObject() override { return this; }
    bool IsOpen() const override { return isVisible(); }
    bool IsClosing() const override { return false; }
    void InitModelData(const std::shared_ptr<cModel>& record) override
    {
      notes << record->TableName() + (record->IsNew() ? " new" : " stored");
    }
    void InitModelIDsOfModelsToNavigateIn(const QList<cModelID>&) override {}
    void ShowWindow(bool) override { show(); }
    QStringList& notes;
  };
  cModel::setWindowFactory([&shown](cModel&) -> IF_DetailWindow* { return new Stand(shown); });
  ASSERT_TRUE(show("Clippings"));
  window->AB_Clippings->AddButtonPressed();
  cModel::setWindowFactory(&RecordWindows::Make);
  EXPECT_EQ(shown, QStringList{"clippings new"});
  EXPECT_EQ(ui->messages().size(), 0u);
}

TEST_F(MainWindowPageBars, AClippingGoesWholeOrOneMediumAtATimeAndItsLastMediumOnlyWithIt)
{
  TestDatabase& db = TestDatabase::instance();
  const QString cleanUp =
    "delete from clippings where id in (94610, 94620); delete from companies where id in (94601, 94602, 94603)";
  db.exec(cleanUp);
  db.exec(
    "insert into companies (id, name) values (94601, 'Rheinblatt'), (94602, 'Mainpost'), (94603, 'Elbkurier'); "
    "insert into clippings (id, headline, erscheinungsdatum) values (94610, 'Hafenfest', '2024-03-02'); "
    "insert into clippings_companies (id, clippings_id, companies_id) values (94611, 94610, 94601), "
    "(94612, 94610, 94602)");
  ASSERT_TRUE(show("Clippings"));
  cModelIDListbox& list = *window->LBClippings;
  const auto select = [&](const char* id) {
    const int row = list.getRowForModelId(cModelID(id));
    if (row >= 0)
      list.SetLine(row, true);
    return row >= 0;
  };
  const QString name = "Hafenfest";

  // Another user's medium, added since the list loaded, is counted; cancelling changes nothing.
  db.exec("insert into clippings_companies (id, clippings_id, companies_id) values (94613, 94610, 94603)");
  ASSERT_TRUE(select("clippings_companies:94611"));
  ui->answerConfirm(UserInterfaceService::ConfirmAnswer::Cancel);
  window->AB_Clippings->RemoveButtonPressed();
  ASSERT_EQ(ui->confirmations().size(), 1u);
  const UserInterfaceService::Confirmation asked = ui->confirmations().back();
  EXPECT_EQ(asked.message, "Soll das Clipping " + name +
                             " samt seinen 3 Medieneinträgen komplett gelöscht werden, oder nur  der Medieneintrag "
                             "Rheinblatt?");
  EXPECT_EQ(asked.actionCaption, "Komplett löschen");
  EXPECT_EQ(asked.alternateCaption, "nur den Eintrag");
  EXPECT_TRUE(asked.showCancelButton);
  EXPECT_TRUE(asked.destroys);
  EXPECT_EQ(plainValue("select count(*) from clippings_companies where clippings_id = 94610"), "3");

  // "nur den Eintrag": that medium goes, at once from the list too.
  ui->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  window->AB_Clippings->RemoveButtonPressed();
  EXPECT_EQ(plainValue("select string_agg(id::text, ' ' order by id) from clippings_companies "
                       "where clippings_id = 94610"),
            "94612 94613");
  EXPECT_FALSE(list.HasModelId(cModelID("clippings_companies:94611")));
  db.exec("delete from clippings_companies where id = 94613");
  ASSERT_TRUE(show("CRM"));
  ASSERT_TRUE(show("Clippings"));

  // The last medium offers the whole clipping only; keeping is the default answer.
  ASSERT_TRUE(select("clippings_companies:94612"));
  ui->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  window->AB_Clippings->RemoveButtonPressed();
  const UserInterfaceService::Confirmation last = ui->confirmations().back();
  EXPECT_EQ(last.message,
            "Soll das Clipping " + name + " samt seinem einzigen Medieneintrag Mainpost komplett gelöscht werden?");
  EXPECT_EQ(last.actionCaption, "Komplett löschen");
  EXPECT_EQ(last.alternateCaption, "Abbrechen");
  EXPECT_FALSE(last.showCancelButton);
  EXPECT_EQ(plainValue("select count(*) from clippings where id = 94610"), "1");

  // A refused deletion is told once and deletes nothing.
  rights->remove = false;
  ui->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
  window->AB_Clippings->RemoveButtonPressed();
  ASSERT_EQ(ui->messages().size(), 1u);
  EXPECT_EQ(ui->messages().back().message, "Zum Löschen dieses Datensatzes fehlen Ihnen die nötigen Rechte");
  EXPECT_EQ(plainValue("select count(*) from clippings where id = 94610"), "1");
  rights->remove = true;

  // "Komplett löschen": the clipping goes, and its rows once the server has announced it.
  ui->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
  window->AB_Clippings->RemoveButtonPressed();
  EXPECT_EQ(plainValue("select count(*) from clippings where id = 94610"), "0");
  EXPECT_EQ(plainValue("select count(*) from clippings_companies where clippings_id = 94610"), "0");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !list.HasModelId(cModelID("clippings_companies:94612")); }, kWaitMs));
  EXPECT_EQ(ui->messages().size(), 1u);

  // No row selected: nothing is asked.
  list.DeselectAllRows(false);
  window->AB_Clippings->RemoveButtonPressed();
  EXPECT_EQ(ui->confirmations().size(), 5u);
  db.exec(cleanUp);
}

TEST_F(MainWindowPageBars, TheClippingsSortByTheirDayOfAppearance)
{
  TestDatabase& db = TestDatabase::instance();
  db.exec("delete from clippings where id between 94630 and 94633");
  db.exec(
    "insert into clippings (id, headline, erscheinungsdatum) values (94631, 'Sortiert A', '2024-01-02'), "
    "(94632, 'Sortiert B', '2023-12-15'), (94633, 'Sortiert C', '2024-11-03'); "
    "insert into clippings_companies (id, clippings_id) values (94631, 94631), (94632, 94632), (94633, 94633)");
  ASSERT_TRUE(show("Clippings"));
  cModelIDListbox& list = *window->LBClippings;
  const int column = list.getColForHeading("Erscheinungsdatum");
  ASSERT_GE(column, 0);
  list.setSortedColumn(column);
  list.setColumnSortDirection(column, Listbox::kSortAscending);
  list.Sort();
  QStringList order;
  for (const QString& id : idsOf(list, "clippings_companies"))
    if (id.startsWith("9463"))
      order << id;
  // By the day, not by the text "02.01.2024" < "03.11.2024" < "15.12.2023".
  EXPECT_EQ(order, (QStringList{"94632", "94631", "94633"}));
  db.exec("delete from clippings where id between 94630 and 94633");
}

class SentHistory : public MainWindowPageBars
{
protected:
  void SetUp() override
  {
    MainWindowPageBars::SetUp();
    TestDatabase::instance().exec(cleanUp() +
                                  "insert into emailtemplates (id, subject, senderadresse) values "
                                  "(9, 'Frühjahrsbrief', 'info@example.org'), (8, 'Altbrief', 'info@example.org'); "
                                  "insert into emailsendings (id, emailtemplate_id, sentonat) values "
                                  "(9, 9, null), (8, 8, localtimestamp - interval '2 years'); "
                                  "insert into contacts (id, name, emailsendings_id, datetimesentonat) values "
                                  "(4711, 'Frühjahrsbrief', 9, null), (4712, 'Frühjahrsbrief', 9, localtimestamp)");
  }
  void TearDown() override
  {
    TestDatabase::instance().exec(cleanUp());
    MainWindowPageBars::TearDown();
  }
  static QString cleanUp()
  {
    return "delete from contacts where id in (4711, 4712); delete from emailsendings where id in (8, 9); "
           "delete from emailtemplates where id in (8, 9); ";
  }
};

TEST_F(SentHistory, ADeliveryNotificationRefreshesItsSendingAndMarksTheDeliverySent)
{
  ASSERT_TRUE(show("Versandhistorie"));
  cModelIDListbox& list = *window->LBSentStuff;
  const int sending = list.getRowForModelId(cModelID("emailsendings:9"));
  ASSERT_GE(sending, 0);
  list.setExpanded(sending, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return list.HasModelId(cModelID("contacts:4711")); }, kWaitMs));
  EXPECT_EQ(cellOf(list, "emailsendings:9", "Status"), "1 von 2 versendet");
  EXPECT_EQ(cellOf(list, "contacts:4711", "Status"), "noch nicht versendet");
  list.SetLine(list.getRowForModelId(cModelID("emailsendings:9")), true);

  // Another client's send loses its answer for the mail (its run ends with the record uncertain),
  // then another hands the draft to its mail program, then sends: the delivery record announces
  // itself each time and its row says how far the mail got.
  PGconn* other = plainConnection();
  queryOn(other, "update contacts set deliveryuncertainat = '2026-03-11 09:30' where id = 4711");
  EXPECT_TRUE(
    QTest::qWaitFor([&] { return cellOf(list, "contacts:4711", "Status") == "Zustellung ungewiss"; }, kWaitMs));
  EXPECT_EQ(cellOf(list, "contacts:4711", "erstellt am"), "11.03.2026 09:30");
  EXPECT_EQ(cellOf(list, "emailsendings:9", "Status"), "1 von 2 versendet, 1 Zustellung ungewiss");
  queryOn(other, "notify contacts, '4712'");
  queryOn(other, "update contacts set handedovertoclientat = '2026-03-12 16:40' where id = 4711");
  EXPECT_TRUE(QTest::qWaitFor(
    [&] { return cellOf(list, "contacts:4711", "Status") == "an das Mailprogramm übergeben"; }, kWaitMs));
  EXPECT_EQ(cellOf(list, "contacts:4711", "erstellt am"), "12.03.2026 16:40");
  EXPECT_EQ(cellOf(list, "emailsendings:9", "Status"), "1 von 2 versendet, 1 an das Mailprogramm übergeben");
  // (A repeat of the same sender is dropped: the send comes after another record's change.)
  queryOn(other, "notify contacts, '4712'");
  queryOn(other, "update contacts set datetimesentonat = localtimestamp where id = 4711");
  EXPECT_TRUE(QTest::qWaitFor([&] { return cellOf(list, "contacts:4711", "Status") == "versendet"; }, kWaitMs));

  EXPECT_EQ(cellOf(list, "emailsendings:9", "Status"), "versendet");
  ASSERT_GE(list.ListIndex(), 0);
  EXPECT_EQ(list.ModelId(list.ListIndex()), cModelID("emailsendings:9"));

  // A payload that is no whole number reaches no statement and changes nothing: the other
  // delivery's row, refreshed by a notification sent after them, comes back while this one stays.
  const int status = list.getColForHeading("Status");
  list.setCell(list.getRowForModelId(cModelID("contacts:4711")), status, "unberührt");
  list.setCell(list.getRowForModelId(cModelID("contacts:4712")), status, "unberührt");
  queryOn(other, "notify contacts, '47x'");
  queryOn(other, "notify contacts, '4711; delete from contacts'");
  queryOn(other, "notify contacts, '4712'");
  EXPECT_TRUE(QTest::qWaitFor([&] { return cellOf(list, "contacts:4712", "Status") == "versendet"; }, kWaitMs));
  EXPECT_EQ(cellOf(list, "contacts:4711", "Status"), "unberührt");
  EXPECT_EQ(plainValue("select count(*) from contacts where id in (4711, 4712)"), "2");
  // The payload 4711 itself refreshes again (after another, since a repeat is dropped).
  queryOn(other, "notify contacts, '4711'");
  EXPECT_TRUE(QTest::qWaitFor([&] { return cellOf(list, "contacts:4711", "Status") == "versendet"; }, kWaitMs));
}

TEST_F(SentHistory, ThePeriodMenuShowsAllOrTheLastSixMonthsAndAShownPageTheLastSixMonths)
{
  ASSERT_TRUE(show("Versandhistorie"));
  cModelIDListbox& list = *window->LBSentStuff;
  const auto shown = [&] {
    QStringList ids = idsOf(list, "emailsendings");
    ids.removeIf([](const QString& id) { return id != "8" && id != "9"; });
    ids.sort();
    return ids.join(' ');
  };
  EXPECT_EQ(shown(), "9");
  const struct
  {
    const char* choice;
    const char* shown;
  } choices[] = {{"alle anzeigen", "8 9"}, {"", "8 9"}, {"nur letzte 6 Monate", "9"}, {"alle anzeigen", "8 9"}};
  for (const auto& c : choices) {
    SCOPED_TRACE(c.choice);
    menus->answer(c.choice);
    window->AB_SentStuff->ActionButtonAction();
    ASSERT_TRUE(settled(winMain::kPageSentHistory));
    EXPECT_EQ(shown(), c.shown);
  }
  EXPECT_EQ(menus->offered().back(), (QStringList{"alle anzeigen", "nur letzte 6 Monate"}));
  // Shown again, the page shows the last six months.
  ASSERT_TRUE(show("CRM"));
  ASSERT_TRUE(show("Versandhistorie"));
  EXPECT_EQ(shown(), "9");
}

TEST_F(SentHistory, RemovingADeliveryRecordAsksAndTakesThatRowOnly)
{
  ASSERT_TRUE(show("Versandhistorie"));
  cModelIDListbox& list = *window->LBSentStuff;
  list.setExpanded(list.getRowForModelId(cModelID("emailsendings:9")), true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return list.HasModelId(cModelID("contacts:4712")); }, kWaitMs));
  list.SetLine(list.getRowForModelId(cModelID("contacts:4712")), true);
  ui->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  window->AB_SentStuff->RemoveButtonPressed();
  EXPECT_EQ(plainValue("select count(*) from contacts where id = 4712"), "1");
  ui->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
  window->AB_SentStuff->RemoveButtonPressed();
  EXPECT_EQ(plainValue("select count(*) from contacts where id = 4712"), "0");
  EXPECT_FALSE(list.HasModelId(cModelID("contacts:4712")));
  EXPECT_TRUE(list.HasModelId(cModelID("contacts:4711")));
  EXPECT_TRUE(list.HasModelId(cModelID("emailsendings:9")));
  EXPECT_EQ(ui->confirmations().size(), 2u);
}

TEST_F(SentHistory, TheOpenInformationIsFetchedOffTheMainThreadAndFillsTheTrackDataCells)
{
  std::atomic<bool> release = false;
  std::atomic<bool> asked = false;
  std::atomic<bool> onMainThread = true;
  winMain::setOpenInfoSource([&](const QString&) {
    onMainThread = QThread::currentThread() == qApp->thread();
    asked = true;
    while (!release)
      QThread::msleep(5);
    return std::vector<winMain::OpenInfo>{{9, "3 von 4 geöffnet"}, {123456789, "nicht in der Liste"}};
  });
  ASSERT_TRUE(show("Versandhistorie"));
  cModelIDListbox& list = *window->LBSentStuff;
  // The list is there and usable while the service, asked already, has not answered.
  EXPECT_TRUE(QTest::qWaitFor([&] { return asked.load(); }, kWaitMs));
  EXPECT_GE(list.getRowForModelId(cModelID("emailsendings:9")), 0);
  EXPECT_EQ(cellOf(list, "emailsendings:9", "track data"), "");
  release = true;
  EXPECT_TRUE(
    QTest::qWaitFor([&] { return cellOf(list, "emailsendings:9", "track data") == "3 von 4 geöffnet"; }, kWaitMs));
  EXPECT_FALSE(onMainThread);
}

// The application's own source: the opens the tracking service of this build counted for a mailing
// of the installation's customer show in its row.
TEST_F(SentHistory, TheTrackDataColumnShowsWhatTheTrackingServiceCountedThroughTheApplication)
{
  TrackingTestService& service = TrackingTestService::instance();
  service.configureProgram();
  const auto restore = qScopeGuard([] {
    TrackingTestService::clearSettings();
    WebServiceSettings::setCertificateAuthorityFile(QString());
  });
  // The installation's customer as the server names it (the application's cache stays untouched).
  const QString customer = plainValue("select name from rv_customers where id = 1");
  winMain::setCustomerNameSource([customer] { return customer; });
  cEmailTemplate::setCustomerNameSource([customer] { return customer; });
  TestDatabase::instance().exec("delete from tracking.events");
  const TrackingCode::Links links = TrackingCode::Links::ForMailing(9, true, false);
  for (int open = 0; open < 2; ++open)
    ASSERT_EQ(service.get(links.OpenPixelAddress(QString(), QString())).status, 200);
  // Another customer's mailing of the same number counts for that customer alone.
  TrackingCode::Links otherCustomer = links;
  otherCustomer.customer = QStringLiteral("Andere Organisation");
  ASSERT_EQ(service.get(otherCustomer.OpenPixelAddress(QString(), QString())).status, 200);

  ASSERT_TRUE(show("Versandhistorie"));
  cModelIDListbox& list = *window->LBSentStuff;
  EXPECT_TRUE(
    QTest::qWaitFor([&] { return cellOf(list, "emailsendings:9", "track data") == "2 Öffnungen, 0 Klicks"; }, kWaitMs))
    << cellOf(list, "emailsendings:9", "track data").toStdString();
  EXPECT_TRUE(ui->messages().empty());
}

TEST_F(MainWindowPageBars, ACustomerOnTheProjectsPageOpensToItsProjectsThroughOneStatementCollapsed)
{
  TestDatabase& db = TestDatabase::instance();
  db.exec(
    "delete from projects where companies_id = 94640; delete from companies where id = 94640;"
    "insert into companies (id, name, istkunde) values (94640, 'Kappa Werft', true);"
    "insert into projects (id, name, parent_id, companies_id, status) values (94641, 'Kappa Dock', 1, 94640, 'läuft');"
    "insert into workunits (projects_id, description, start_ts, end_ts, num_minutes) values "
    "(94641, 'Vermessen', '2026-03-02 09:00', '2026-03-02 10:00', 60)");
  ASSERT_TRUE(show("Projekte"));
  cModelIDListbox& list = *window->LB_Projects;
  const int customer = list.getRowForModelId(cModelID("companies:94640"));
  ASSERT_GE(customer, 0);
  const std::shared_ptr<cPGDatabase> connection = DB::getUserConnection(true, true);
  PgResultPtr pid = connection->sqlSelect("select pg_backend_pid()");
  const QString backend = QString::fromUtf8(PQgetvalue(pid.get(), 0, 0));
  list.setExpanded(customer, true);
  const int project = list.getRowForModelId(cModelID("projects:94641"));
  ASSERT_EQ(project, customer + 1);
  EXPECT_TRUE(list.RowIsFolder(project));
  EXPECT_FALSE(list.Expanded(project));
  EXPECT_EQ(cellOf(list, "projects:94641", "Projekt"), "Kappa Dock");
  EXPECT_EQ(plainValue("select query from pg_stat_activity where pid = " + backend),
            "select \"Kunde\",\"Projekt\",\"Tätigkeit\",\"von\",\"bis\",\"angelegt von\",\"Zeit\",\"Status\",hassubs, "
            "false as opensubs, level,model_id,parent_model_Id,parent_id,companies_id,projects_id from "
            "vw_hllist_projects where parent_model_id=E'companies:94640'");
  db.exec("delete from projects where companies_id = 94640; delete from companies where id = 94640;");
}

// The column dialog, as the dispatcher's "displayoptions" opens it: the columns the user put on
// the left are stored as headings and select names and shown.
TEST_F(MainWindowPageBars, TheColumnDialogStoresAndShowsTheColumnsChosen)
{
  // Acts on the dialog once its modal run has begun.
  std::function<void(std::function<void(winDisplayOptions&)>)> whenOpen;
  whenOpen = [&whenOpen](std::function<void(winDisplayOptions&)> act) {
    QTimer::singleShot(10, [act, &whenOpen] {
      if (auto* dialog = qobject_cast<winDisplayOptions*>(QApplication::activeModalWidget()))
        act(*dialog);
      else
        whenOpen(act);
    });
  };
  const auto rows = [](const cModelIDListbox& list) {
    QStringList texts;
    for (int row = 0; row < list.ListCount(); ++row)
      texts << list.Cell(row, 0);
    return texts.join('|');
  };
  NamedStrings& prefs = Preferences::Prefs();
  QString offeredLeft, offeredRight;
  whenOpen([&](winDisplayOptions& dialog) {
    offeredLeft = rows(*dialog.LB_ShownColumns);
    offeredRight = rows(*dialog.LB_AvailableColumns);
    EXPECT_TRUE(dialog.cb_SaveToPrefs->isChecked());
    // The design's size, a little higher where this style's buttons need it.
    EXPECT_EQ(dialog.width(), 449);
    EXPECT_GE(dialog.height(), 481);
    EXPECT_LE(dialog.height(), 490);
    for (const char* name : {"Firma", "E-Mail", "PLZ", "Ressorts"})
      EXPECT_TRUE(dialog.DropOnAvailable(name));
    // Above the row under the pointer, or at the end; a text of neither list changes nothing.
    EXPECT_TRUE(dialog.DropOnShown("firma (ohne abt.)", 1));
    EXPECT_TRUE(dialog.DropOnShown("Geburtsdatum", -1));
    EXPECT_FALSE(dialog.DropOnShown("Kennwort", 0));
    // Moved within the left list: "Ort" above "Firma (ohne Abt.)".
    EXPECT_TRUE(dialog.DropOnShown("Ort", 1));
    dialog.PB_Ok->click();
  });
  window->HandleCommand("displayoptions", nullptr);
  EXPECT_EQ(offeredLeft, "Name|Firma|Ort|E-Mail|PLZ|Ressorts");
  EXPECT_TRUE(offeredRight.startsWith("Vorname|Nachname|Firma (ohne Abt.)|Straße|"));
  EXPECT_FALSE(offeredRight.contains("|Ort|"));
  EXPECT_EQ(prefs.Value("DisplayedListViewUserFriendlyFields"), "Name§Ort§Firma (ohne Abt.)§Geburtsdatum");
  EXPECT_EQ(prefs.Value("DisplayedListViewSQLFriendlyFields"), "Name§city§\"Firma (ohne Abt.)\"§\"Geburtsdatum\"");
  ASSERT_TRUE(settled(winMain::kPageCRM));
  EXPECT_EQ(window->LBData->getHeadings(true).join('|'), "Name|Ort|Firma (ohne Abt.)|Geburtsdatum");

  // Cancel and "Schließen" leave list and preferences as they are.
  for (const char* leave : {"cancel", "close"}) {
    SCOPED_TRACE(leave);
    whenOpen([leave](winDisplayOptions& dialog) {
      dialog.DropOnAvailable("Name");
      if (QString(leave) == "cancel")
        dialog.PB_Cancel->click();
      else {
        // A window's shortcut reaches only the active window, which a loaded machine makes late.
        QApplication::setActiveWindow(&dialog);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClick(&dialog, Qt::Key_W, Qt::ControlModifier);
        if (dialog.isVisible()) {
          ADD_FAILURE() << "Strg+W left the dialog open";
          dialog.reject();
        }
      }
    });
    window->HandleCommand("displayoptions", nullptr);
    EXPECT_EQ(prefs.Value("DisplayedListViewUserFriendlyFields"), "Name§Ort§Firma (ohne Abt.)§Geburtsdatum");
    EXPECT_EQ(window->LBData->getHeadings(true).join('|'), "Name|Ort|Firma (ohne Abt.)|Geburtsdatum");
  }

  // The sent history has no column choice.
  ASSERT_TRUE(show("Versandhistorie"));
  window->HandleCommand("displayoptions", nullptr);
  ASSERT_EQ(ui->messages().size(), 1u);
  EXPECT_EQ(ui->messages().back().message, "Diese Funktionalität steht hier nicht zur Verfügung.");
}

// The column dialog as the dispatcher opens it, at both font sizes: its explanation, its check
// box and the lists' headings and rows are whole.
TEST_F(MainWindowPageBars, TheColumnDialogShowsItsTextsWhole)
{
  for (const int percent : UncutText::kFontPercents) {
    const UncutText::ScopedFontSize size(percent);
    bool checked = false;
    std::function<void()> whenOpen = [&] {
      auto* dialog = qobject_cast<winDisplayOptions*>(QApplication::activeModalWidget());
      if (!dialog) {
        QTimer::singleShot(10, whenOpen);
        return;
      }
      UncutText::expectUncut(dialog, QStringLiteral("winDisplayOptions"));
      checked = true;
      dialog->PB_Cancel->click();
    };
    QTimer::singleShot(10, whenOpen);
    window->HandleCommand("displayoptions", nullptr);
    EXPECT_TRUE(checked) << percent;
  }
}

// The quick search of each choice, as the server answers it.
TEST_F(MainWindowPageBars, TheQuickSearchFindsByEachChoiceOnTheServer)
{
  TestDatabase& db = TestDatabase::instance();
  const QString cleanUp =
    "delete from personen where id between 94650 and 94659; delete from companies where id in (94660, 94661)";
  db.exec(cleanUp);
  db.exec(
    "insert into hausadressen (id, street, plz, city, country) values (94650, 'Weg 1', '12345', 'Neubau', "
    "'Deutschland') on conflict (id) do nothing; "
    "insert into personen (id, vorname, nachname) values (94651, 'Müge', 'Quelle'), (94652, 'Mümtaz', 'Quast'), "
    "(94653, 'Müller', 'Quietsch'), (94654, 'Jürgen', 'Meyerhof'), (94655, 'Mu_a', 'Quorum'); "
    "insert into companies (id, name) values (94660, 'Holzbau Nord'), (94661, 'Ziegelei Süd'); "
    "insert into companyunits (id, name, type, companies_id, parent_id, hausadressen_id) values "
    "(94662, 'Zentrale', 'Hauptstandort', 94660, 1, 1), (94663, 'Zentrale', 'Hauptstandort', 94661, 1, 94650)");
  const QString fields =
    "Select Name,Firma,city,\"E-Mail\",PLZ,Ressorts,\"table\",personen_id,isActive,model_id,id,"
    "parent_id,parent_model_id,hassubs,level,opensubs from ";
  const struct
  {
    const char* choice;
    QString text;
    QString statement;
    const char* found;  // the test's records found, by record id
  } cases[] = {
    {"Personen - Vorname", "Mü_", fields + "vw_hllist_personen vwl where f_lowerutf8(vorname) like e'mü_%'",
     "personen:94651 personen:94652 personen:94653"},
    {"Personen - Vorname", "mu\\_", fields + "vw_hllist_personen vwl where f_lowerutf8(vorname) like e'mu\\\\_%'",
     "personen:94655"},
    {"Firmen - Name", "bau", fields + "vw_hllist_companiestree vwl where f_lowerutf8(firma) like e'%bau%'",
     "companies:94660"},
    {"Firmen - Ort", "bau", fields + "vw_hllist_companiestree vwl where f_lowerutf8(city) like e'bau%'", ""},
    {"Firmen - Ort", "neub", fields + "vw_hllist_companiestree vwl where f_lowerutf8(city) like e'neub%'",
     "companies:94661"},
  };
  // The statement of the rows shown (its keeper writes the clause words capitalised).
  const auto statementShown = [&] {
    QString sql = window->RecordSetDisplayer()->SQLQuery()->getSelectSQL(false);
    return sql.replace(" From ", " from ").replace(" Where ", " where ");
  };
  const auto found = [&] {
    QStringList ids;
    for (int row = 0; row < window->LBData->ListCount(); ++row) {
      const std::optional<cModelID> id = window->LBData->ModelId(row);
      if (id && (id->getIdAsString().startsWith("9465") || id->getIdAsString().startsWith("9466")) &&
          (id->TableName() == "personen" || id->TableName() == "companies" || id->TableName() == "companyunits"))
        ids << id->stringValue();
    }
    ids.removeDuplicates();
    ids.sort();
    return ids.join(' ');
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.choice) + " " + c.text.toStdString());
    // Lists chosen in the tree give way to the search, and their list does not come back.
    window->LbVerteiler->SelectAllRows(false);
    ASSERT_TRUE(settled(winMain::kPageCRM));
    window->InitSearchFieldMenu(c.choice);
    window->HandleQuickSearchRequest(c.text);
    EXPECT_EQ(window->LbVerteiler->SelCount(), 0);
    ASSERT_TRUE(settled(winMain::kPageCRM));
    ASSERT_NE(window->RecordSetDisplayer(), nullptr);
    EXPECT_EQ(statementShown(), c.statement);
    EXPECT_EQ(found(), c.found);
  }

  // The search field: Tab ends the edit and searches with what was typed.
  window->InitSearchFieldMenu("Personen - Nachname");
  window->SearchField()->clear();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  window->SearchField()->setFocus();
  QTest::keyClicks(window->SearchField(), "Mey");
  QTest::keyClick(window->SearchField(), Qt::Key_Tab);
  ASSERT_TRUE(settled(winMain::kPageCRM));
  EXPECT_EQ(statementShown(), fields + "vw_hllist_personen where f_lowerutf8(nachname) like E'mey%'");
  EXPECT_EQ(found(), "personen:94654");

  // The field menu: one entry per choice with Ctrl and its position, tags from 2.
  QMenu* menu = window->findChild<QToolButton*>("SearchFieldChoice")->menu();
  ASSERT_EQ(menu->actions().size(), 6);
  EXPECT_EQ(menu->actions().at(2)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_3));
  EXPECT_EQ(menu->actions().at(2)->data().toInt(), 4);
  menu->actions().at(2)->trigger();
  EXPECT_EQ(window->CurrentQuickSearchSetting(), "Personen - Firmenname");

  // A day that does not exist is told and nothing is loaded.
  ASSERT_TRUE(show("Clippings"));
  window->InitSearchFieldMenu("Clippings - Erscheinungsdatum");
  window->HandleQuickSearchRequest("32.13.2024");
  EXPECT_FALSE(window->IsLoadingPage(winMain::kPageClippings));
  ASSERT_EQ(ui->messages().size(), 1u);
  EXPECT_EQ(ui->messages().back().message, "32.13.2024 ist kein gültiges Datum.");
  EXPECT_EQ(menu->actions().size(), 4);

  // Off on the sent-history page, with the clippings' choices kept.
  ASSERT_TRUE(show("Versandhistorie"));
  EXPECT_FALSE(window->SearchField()->isEnabled());
  EXPECT_EQ(menu->actions().size(), 4);
  EXPECT_EQ(window->CurrentQuickSearchSetting(), "Clippings - Erscheinungsdatum");
  ASSERT_TRUE(show("CRM"));
  EXPECT_TRUE(window->SearchField()->isEnabled());
  EXPECT_EQ(window->CurrentQuickSearchSetting(), "Personen - Nachname");
  db.exec(cleanUp);
}

}  // namespace
