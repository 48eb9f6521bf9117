// The main window's module pages against the server: switching pages with the channels that
// follow them, list queries that run in the background and come back to the list that asked,
// their busy indicators and failures, the clippings list following other clients, the entry
// counts, row copy, opening a double-clicked record and the divider beside the tree.
#include "AllRightsUser.h"
#include "AppTestSupport.h"
#include "PlainQuery.h"
#include "UncutText.h"

#include "app/App.h"
#include "db/IF_CurrentUser.h"
#include "db/PgHandles.h"
#include "db/cClippingsRecordSet.h"
#include "db/cModelIDSelection.h"
#include "db/cModelRegistry.h"
#include "db/cPGDatabase.h"
#include "db/cRecordSet.h"
#include "db/cUnitOfWork.h"
#include "foundation/ExceptionHelpers.h"
#include "mail/cEMailSending.h"
#include "mail/cEmailTemplate.h"
#include "model/IF_DetailWindow.h"
#include "model/cGenericModel.h"
#include "model/contacts/cContact.h"
#include "platform/gui/DesignUnit.h"
#include "platform/gui/MenuBar.h"
#include "platform/gui/MenuBars.h"
#include "platform/gui/MenuHandlers.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/ApplicationCursor.h"
#include "ui/controls/ListBoxExtensions.h"
#include "ui/controls/Splitter.h"
#include "ui/controls/cModelEditField.h"
#include "ui/lists/cHierarchicalRecordSetDisplayer.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/detail/CanvasLoaderContainer.h"
#include "ui/windows/detail/RecordWindows.h"
#include "ui/windows/detail/cc_BusyStateDisplayer.h"
#include "ui/windows/main/cRecordSetDisplayTimer.h"
#include "ui/windows/records/winContact.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTest>
#include <QThread>
#include <QToolBar>

#include <libpq-fe.h>

namespace {

constexpr int kWaitMs = 10000;

// Rows "r1".."rn" / "x1".."xn" of the records pagestest:1..n, after a pause on the server.
QString rowsSQL(int count, double sleepSeconds = 0)
{
  QString sql = QStringLiteral(
                  "select 'r' || g as \"Name\", 'x' || g as \"Wert\", 'pagestest:' || g as model_id, "
                  "g as id from generate_series(1, %1) g")
                  .arg(count);
  if (sleepSeconds > 0)
    sql += QStringLiteral(" cross join pg_sleep(%1)").arg(sleepSeconds);
  return sql + QStringLiteral(" order by g");
}

class MainWindowPages : public AppTest
{
protected:
  void SetUp() override
  {
    AppTest::SetUp();
    connectUser();
    ApplicationState::setUserLoggedIn(true);
    window = winMain::OpenNew();
    ASSERT_NE(window, nullptr);
    connection = DB::getUserConnection(true, true);
  }

  // The two page channels the user connection listens on, as the server says.
  QString pageChannels() const
  {
    PgResultPtr rs = connection->sqlSelect(
      "select coalesce(array_agg(c order by c)::text, '{}') from pg_listening_channels() c "
      "where c in ('clippings', 'contacts')");
    return QString::fromUtf8(PQgetvalue(rs.get(), 0, 0));
  }

  static bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kWaitMs); }

  bool settled(int page) const
  {
    return waitFor([&] { return !window->IsLoadingPage(page) && !window->RecordSetDisplayTimer->isActive(); });
  }

  // The list shows the test's own rows, not what the page loaded on its own before them.
  static bool shows(const QPointer<winMain>& shown, int count, const QString& first = QStringLiteral("r1"))
  {
    return waitFor([&] { return shown->LBData->ListCount() == count && shown->LBData->Cell(0, 0) == first; });
  }

  QPointer<winMain> window;
  std::shared_ptr<cPGDatabase> connection;
};

TEST_F(MainWindowPages, ChoosingAPageByNameShowsItAndTurnsItsChannels)
{
  const struct
  {
    const char* name;
    int page;
    const char* channels;
  } cases[] = {
    {"Clippings", winMain::kPageClippings, "{clippings}"},
    // The projects page keeps the listening as it was.
    {"Projekte", winMain::kPageProjects, "{clippings}"},
    {"versandhistorie", winMain::kPageSentHistory, "{contacts}"},
    {"CLIPPINGS", winMain::kPageClippings, "{clippings}"},
    {"CRM", winMain::kPageCRM, "{}"},
    {"Unbekannt", winMain::kPageCRM, "{}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    window->HandleShowHideModulRequest(c.name);
    EXPECT_EQ(window->TB_Main->currentIndex(), c.page);
    EXPECT_EQ(pageChannels(), c.channels);
    EXPECT_EQ(window->ArePersonsDisplayed(), c.page == winMain::kPageCRM);
    EXPECT_EQ(window->AreClippingsDisplayed(), c.page == winMain::kPageClippings);
    EXPECT_EQ(window->AreVersandAktionenDisplayed(), c.page == winMain::kPageSentHistory);
    EXPECT_EQ(window->AreProjectsDisplayed(), c.page == winMain::kPageProjects);
    ASSERT_TRUE(settled(c.page));
  }

  // The page shown already: no loader runs and the listening stays as it is.
  window->HandleShowHideModulRequest("Projekte");
  ASSERT_TRUE(settled(winMain::kPageProjects));
  connection->ListenToContactEvents(true);
  window->HandleShowHideModulRequest("projekte");
  EXPECT_FALSE(window->IsLoadingPage(winMain::kPageProjects));
  EXPECT_EQ(pageChannels(), "{contacts}");

  // The toolbar's module switcher chooses by name too.
  for (QAction* segment : window->Toolbar()->actions()) {
    if (segment->text() == "Clippings")
      segment->trigger();
  }
  EXPECT_TRUE(window->AreClippingsDisplayed());
  EXPECT_EQ(pageChannels(), "{clippings}");
}

TEST_F(MainWindowPages, ASlowQueryShowsTheBusyIndicatorAndItsRowsArriveOnTheMainThread)
{
  window->HandleShowHideModulRequest("Projekte");
  ASSERT_TRUE(settled(winMain::kPageProjects));
  QThread* shownOn = nullptr;
  QObject::connect(window->RecordSetDisplayTimer, &cRecordSetDisplayTimer::Shown, window.data(),
                   [&] { shownOn = QThread::currentThread(); });

  // What the page shows of the database's projects, which earlier tests may have filled.
  const int before = window->LB_Projects->ListCount();
  const auto arrived = [&] { return window->LB_Projects->ListCount() == 3 && window->LB_Projects->Cell(0, 0) == "r1"; };
  window->ExecuteSQL(rowsSQL(3, 0.6));
  // Handed over, not waited for: the list still shows what it showed.
  EXPECT_TRUE(window->IsLoadingPage(winMain::kPageProjects));
  EXPECT_EQ(window->LB_Projects->ListCount(), before);
  EXPECT_TRUE(waitFor([&] { return !window->CanvasLoaderContainerProjects->isHidden(); }));
  EXPECT_EQ(window->LB_Projects->ListCount(), before);
  EXPECT_FALSE(arrived());

  ASSERT_TRUE(waitFor(arrived));
  EXPECT_EQ(shownOn, QCoreApplication::instance()->thread());
  EXPECT_TRUE(window->CanvasLoaderContainerProjects->isHidden());
  EXPECT_EQ(window->LB_Projects->Cell(0, 0), "r1");
  EXPECT_EQ(window->LB_Projects->ModelId(2), cModelID("pagestest:3"));
  EXPECT_EQ(window->RecordSetDisplayer(), window->ProjectsRecordSetDisplayer());
}

// The plate over a loading CRM list at both font sizes: the wheel at its right end inside the
// plate, the bar hidden, "Lade Daten..." whole left of the wheel; gone once the rows are there.
TEST_F(MainWindowPages, TheBusyPlateOverALoadingListShowsItsWholeTextBesideTheWheel)
{
  window->close();
  for (const int percent : UncutText::kFontPercents) {
    SCOPED_TRACE(percent);
    const UncutText::ScopedFontSize size(percent);
    QPointer<winMain> shown = winMain::OpenNew();
    ASSERT_TRUE(shown);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown->IsLoadingPage(winMain::kPageCRM); }, kWaitMs));
    shown->ExecuteSQL(rowsSQL(3, 0.8));
    cc_BusyStateDisplayer* busy = shown->cc_BusyStateDisplayerCRM;
    ASSERT_TRUE(waitFor([&] { return busy->isVisible(); }));

    const auto unit = [&](int length) { return DesignUnit::pixels(length, busy->font()); };
    const QRect plate = busy->CanvasLoaderContainer1->geometry();
    const QRect wheel = busy->ProgressWheel1->geometry();
    EXPECT_TRUE(busy->ProgressWheel1->isVisible());
    // Within a pixel of its design place: the layout rounds its edges, not its sizes.
    const QRect designed(unit(201), unit(5), unit(25), unit(25));
    for (const auto& [is, should] :
         {std::pair{wheel.left(), designed.left()}, std::pair{wheel.top(), designed.top()},
          std::pair{wheel.right(), designed.right()}, std::pair{wheel.bottom(), designed.bottom()}})
      EXPECT_LE(std::abs(is - should), 1) << is << " against " << should;
    EXPECT_TRUE(plate.contains(wheel));
    EXPECT_TRUE(busy->ProgressBar1->isHidden());
    EXPECT_EQ(busy->CanvasLoaderContainer1->DisplayString(), "Lade Daten...");

    // The text's bright pixels, read from what the canvas paints: inside the plate, left of the
    // wheel, neither cut at the top nor at the bottom.
    const QImage painted = busy->CanvasLoaderContainer1->grab().toImage();
    int left = painted.width(), right = -1, top = painted.height(), bottom = -1;
    for (int y = 0; y < painted.height(); ++y) {
      for (int x = 0; x < painted.width(); ++x) {
        if (qGray(painted.pixel(x, y)) > 120) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      }
    }
    ASSERT_GE(right, 0) << "no text painted";
    EXPECT_GE(left, unit(10) - 1);
    EXPECT_LT(right, wheel.left() - plate.left());
    EXPECT_GT(top, 0);
    EXPECT_LT(bottom, painted.height() - 1);
    // The text's own width as the font measures it fits as well.
    QFont font = busy->CanvasLoaderContainer1->font();
    font.setPixelSize(unit(20));
    EXPECT_LE(unit(10) + QFontMetrics(font).horizontalAdvance("Lade Daten..."), wheel.left() - plate.left());

    ASSERT_TRUE(shows(shown, 3));
    EXPECT_TRUE(busy->isHidden());
    shown->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(MainWindowPages, SwitchingPagesWhileAQueryRunsLeavesItsRowsInTheListThatAsked)
{
  ASSERT_TRUE(window->ArePersonsDisplayed());
  // Before any rows the CRM page has no displayer.
  EXPECT_EQ(window->RecordSetDisplayer(), nullptr);
  window->ExecuteSQL(rowsSQL(4, 0.6));
  EXPECT_TRUE(waitFor([&] { return !window->cc_BusyStateDisplayerCRM->isHidden(); }));
  window->HandleShowHideModulRequest("Versandhistorie");

  ASSERT_TRUE(shows(window, 4));
  EXPECT_TRUE(window->cc_BusyStateDisplayerCRM->isHidden());
  ASSERT_TRUE(settled(winMain::kPageSentHistory));
  EXPECT_TRUE(window->CanvasLoaderContainerSentStuff->isHidden());
  EXPECT_FALSE(window->LBSentStuff->HasModelId(cModelID("pagestest:1")));
  EXPECT_EQ(window->RecordSetDisplayer(), window->VersandaktionenRecordSetDisplayer());

  window->HandleShowHideModulRequest("CRM");
  ASSERT_NE(window->RecordSetDisplayer(), nullptr);
  EXPECT_EQ(window->RecordSetDisplayer()->Listbox(), window->LBData);
  // The page keeps one displayer: the next flat result goes through the same one.
  cRecordSetDisplayer* first = window->RecordSetDisplayer();
  window->ExecuteSQL(rowsSQL(2));
  ASSERT_TRUE(shows(window, 2));
  EXPECT_EQ(window->RecordSetDisplayer(), first);
}

TEST_F(MainWindowPages, AFailingQueryClosesTheBusyStateAndTellsTheServersMessage)
{
  window->ExecuteSQL(rowsSQL(2));
  ASSERT_TRUE(shows(window, 2));

  window->ExecuteSQL("select * from pages_no_such_table");
  ASSERT_TRUE(waitFor([&] { return !ui->messages().empty(); }));
  EXPECT_TRUE(ui->messages()[0].message.contains("pages_no_such_table"));
  EXPECT_TRUE(window->cc_BusyStateDisplayerCRM->isHidden());
  EXPECT_FALSE(window->IsLoadingPage(winMain::kPageCRM));
  EXPECT_EQ(window->LBData->ListCount(), 2);
}

TEST_F(MainWindowPages, ANewerQueryOfTheSameListCancelsTheRunningOneOnTheServer)
{
  window->ExecuteSQL(rowsSQL(2, 30));
  // Running on the server before it is superseded.
  ASSERT_TRUE(waitFor([&] {
    PgResultPtr rs = connection->sqlSelect(
      "select count(*) from pg_stat_activity where state = 'active' and query like '%pg_sleep(30)%' "
      "and pid <> pg_backend_pid()");
    return QString::fromUtf8(PQgetvalue(rs.get(), 0, 0)) == "1";
  }));
  window->ExecuteSQL(rowsSQL(5));
  // Without the cancel the newer rows would come after the thirty seconds.
  ASSERT_TRUE(shows(window, 5));
  EXPECT_TRUE(window->cc_BusyStateDisplayerCRM->isHidden());
  EXPECT_TRUE(ui->messages().empty());
  EXPECT_TRUE(settled(winMain::kPageCRM));
  EXPECT_EQ(window->LBData->ListCount(), 5);
}

TEST_F(MainWindowPages, ClosingTheWindowStopsItsRunningQueryOnTheServer)
{
  const auto sleeping = [&] {
    PgResultPtr rs = connection->sqlSelect(
      "select count(*) from pg_stat_activity where state = 'active' and query like '%pg_sleep(31)%' "
      "and pid <> pg_backend_pid()");
    return QString::fromUtf8(PQgetvalue(rs.get(), 0, 0));
  };
  window->ExecuteSQL(rowsSQL(2, 31));
  ASSERT_TRUE(waitFor([&] { return sleeping() == "1"; }));
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
  EXPECT_TRUE(waitFor([&] { return sleeping() == "0"; }));
  EXPECT_TRUE(ui->messages().empty());
}

TEST_F(MainWindowPages, AClippingsNotificationFromAnotherClientReloadsTheClippingsPageAndReselects)
{
  TestDatabase& db = TestDatabase::instance();
  db.exec("delete from clippings where id in (94301, 94302)");
  db.exec(
    "insert into clippings (id, headline) values (94301, 'Seitenbericht'); "
    "insert into clippings_companies (id, clippings_id) values (94301, 94301)");
  window->HandleShowHideModulRequest("Clippings");
  const cModelID first("clippings_companies:94301"), second("clippings_companies:94302");
  const int row = window->LBClippings->getRowForModelId(first);
  ASSERT_GE(row, 0);
  window->LBClippings->setListIndex(row);

  db.exec(
    "insert into clippings (id, headline) values (94302, 'Nachbericht'); "
    "insert into clippings_companies (id, clippings_id) values (94302, 94302)");
  EXPECT_TRUE(waitFor([&] { return window->LBClippings->HasModelId(second); }));
  ASSERT_GE(window->LBClippings->ListIndex(), 0);
  EXPECT_EQ(window->LBClippings->ModelId(window->LBClippings->ListIndex()), first);
  db.exec("delete from clippings where id in (94301, 94302)");
}

// The clippings list ends in a summary row: the brandings, the circulation (a print medium's
// copies, an online medium's visits), the reach and the advertising equivalent summed in German
// numbers, the equivalent's cents too, and the entry count says the row is among those shown.
// test_app_c_locale runs it under a machine locale that is not German too.
TEST_F(MainWindowPages, TheClippingsListEndsInARowOfSumsInGermanNumbers)
{
  TestDatabase& db = TestDatabase::instance();
  const auto cleanUp = [&db] { db.exec("delete from clippings where id in (94311, 94312)"); };
  cleanUp();
  db.exec(
    "insert into clippings (id, headline, thema, brandingkunde, brandingkonkurrenz, medienoberkategorien_id) values "
    "(94311, 'Messebericht', 'Summentest', 3, 1, 1), (94312, 'Netzmeldung', 'Summentest', 2, 0, 2); "
    "insert into clippings_companies (id, clippings_id, auflage, onlinevisits, reichweite, anzeigenaequivalenzwert) "
    "values (94311, 94311, 120000, 7, 250000, 1500.50), (94312, 94311, 80500, NULL, 1000000, 999.99), "
    "(94313, 94312, 99, 4321, 12000, NULL)");
  const auto removed = qScopeGuard(cleanUp);
  window->HandleShowHideModulRequest("Clippings");
  ASSERT_TRUE(settled(winMain::kPageClippings));
  // The user has chosen the summed columns besides two others, as the display options set them.
  const QStringList headings{"Headline",       "Auflage",        "Reichweite",
                             "Äquivalenzwert", "Branding Kunde", "Branding Konkurrenz",
                             "Medium",         "clippings_id"};
  const QStringList usual = cClippingsRecordSet::DisplayedFields();
  const auto restore = qScopeGuard([&usual] { cClippingsRecordSet::SetDisplayedFields(usual); });
  window->Columns().SetDisplayFields(headings, headings);
  // The clippings of one theme, as the search field finds them.
  window->ExecuteSQL(cClippingsRecordSet::getSQLForBeginningPartOfThema("Summentest"));
  cModelIDListbox* list = window->LBClippings;
  ASSERT_TRUE(waitFor([&] {
    return list->HasModelId(cModelID("clippings_companies:94313")) &&
           QStringList{"Messebericht", "Netzmeldung"}.contains(list->Cell(0, 0));
  }));
  ASSERT_EQ(list->ListCount(), 4) << "three clippings and their sums";
  const int sums = list->ListCount() - 1;
  EXPECT_TRUE(list->IsSummaryRow(sums));
  EXPECT_FALSE(list->IsSummaryRow(0));
  EXPECT_EQ(list->Cell(sums, 0), "Summe:");
  const struct
  {
    const char* heading;
    const char* sum;
  } columns[] = {
    {"Branding Kunde", "8"},     {"Branding Konkurrenz", "2"},   {"Auflage", "204.821"},
    {"Reichweite", "1.262.000"}, {"Äquivalenzwert", "2.500,49"},
  };
  for (const auto& c : columns) {
    const int column = list->getColForHeading(QString::fromUtf8(c.heading));
    ASSERT_GE(column, 0) << c.heading;
    EXPECT_EQ(list->Cell(sums, column), QString::fromUtf8(c.sum)) << c.heading;
  }
  EXPECT_EQ(list->Cell(sums, list->getColForHeading("Medium")), "");
  // Each clipping's figures read as their sum does, German numbers grouped by three; the clipping's
  // id is none.
  const auto cells = [&](const char* heading) {
    const int column = list->getColForHeading(QString::fromUtf8(heading));
    QStringList texts;
    for (int row = 0; column >= 0 && row < sums; ++row)
      texts << list->Cell(row, column);
    texts.sort();
    return texts;
  };
  EXPECT_EQ(cells("Auflage"), (QStringList{"120.000", "4.321", "80.500"}));
  EXPECT_EQ(cells("Reichweite"), (QStringList{"1.000.000", "12.000", "250.000"}));
  EXPECT_EQ(cells("Äquivalenzwert"), (QStringList{"", "1.500,50", "999,99"}));
  EXPECT_EQ(cells("clippings_id"), (QStringList{"94311", "94311", "94312"}));
  window->UpdateNumOfEntriesDisplayer(list);
  EXPECT_TRUE(window->AB_Clippings->displayText().endsWith("4 angezeigt (inkl. Summe)"))
    << window->AB_Clippings->displayText().toStdString();
}

TEST_F(MainWindowPages, TheEntryCountNamesMarkedClippedAndShownRowsAndCopyFillsBothClipboards)
{
  App::ClippedModelIDs() = cModelIDSelection();
  window->HandleShowHideModulRequest("Projekte");
  ASSERT_TRUE(settled(winMain::kPageProjects));
  window->ExecuteSQL(rowsSQL(120));
  ASSERT_TRUE(waitFor([&] { return window->LB_Projects->ListCount() == 120; }));
  window->LB_Projects->Listbox::SelectRows({0, 1, 2}, true);
  window->UpdateNumOfEntriesDisplayer();
  EXPECT_EQ(window->AB_projects->displayText(), "3 markiert    0 im Clipboard    120 angezeigt");

  // Copy on the CRM list: the visible cells as text, the record ids aside.
  window->HandleShowHideModulRequest("CRM");
  ASSERT_TRUE(settled(winMain::kPageCRM));
  window->ExecuteSQL(
    "select * from (values ('a', 'b', 'pagestest:1', 1), ('c', 'd', 'pagestest:2', 2), "
    "('e', 'f', 'pagestest:3', 3)) v (\"Eins\", \"Zwei\", model_id, id)");
  ASSERT_TRUE(shows(window, 3, "a"));
  QGuiApplication::clipboard()->setText("vorher");
  window->CopyHighlightedRowsToClipboard();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "vorher");
  EXPECT_EQ(App::ClippedModelIDs().Count(), 0);

  window->LBData->Listbox::SelectRows({0, 1, 2}, true);
  window->CopyHighlightedRowsToClipboard();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "a\tb\rc\td\re\tf");
  ASSERT_EQ(App::ClippedModelIDs().Count(), 3);
  for (const char* id : {"pagestest:1", "pagestest:2", "pagestest:3"})
    EXPECT_TRUE(App::ClippedModelIDs().Contains(cModelID(id))) << id;
  EXPECT_EQ(window->AB_Data->displayText(), "3 markiert    3 im Clipboard    3 angezeigt");

  // The other lists count the shared clipboard at their next refresh.
  window->HandleShowHideModulRequest("Projekte");
  ASSERT_TRUE(settled(winMain::kPageProjects));
  const QString expected =
    QStringLiteral("0 markiert    3 im Clipboard    %1 angezeigt").arg(window->LB_Projects->ListCount());
  window->LB_Projects->refreshNumOfDisplayedRowsWithTimer();
  EXPECT_TRUE(waitFor([&] { return window->AB_projects->displayText() == expected; }))
    << window->AB_projects->displayText().toStdString();
  App::ClippedModelIDs() = cModelIDSelection();
}

// Stands for a record's detail window; it notes what it shows and where it may step.
class ShownWindow : public QWidget, public IF_DetailWindow
{
public:
  ShownWindow(QStringList& shown, QList<cModelID>& navigation) : mShown(shown), mNavigation(navigation)
  {
    setAttribute(Qt::WA_DeleteOnClose);
  }
  QObject* WindowObject() override { return this; }
  bool IsOpen() const override { return isVisible(); }
  bool IsClosing() const override { return false; }
  void InitModelData(const std::shared_ptr<cModel>& record) override { mShown << record->Bezeichnung(false); }
  void InitModelIDsOfModelsToNavigateIn(const QList<cModelID>& ids) override { mNavigation = ids; }
  void ShowWindow(bool) override { show(); }

private:
  QStringList& mShown;
  QList<cModelID>& mNavigation;
};

TEST_F(MainWindowPages, ADoubleClickedRowOpensItsRecordFreshWithTheListToStepThrough)
{
  cModelRegistry::Entry entry;
  entry.table = "pagestest";
  // The registry outlives the test: the count lives as long.
  static int loads = 0;
  loads = 0;
  entry.loadByID = [](const cModelID& id) -> std::shared_ptr<IF_Model> {
    ++loads;
    auto record = std::make_shared<cGenericModel>(cTable("pagestest"));
    record->setId(id.ID());
    record->setBezeichnung(QStringLiteral("Eintrag %1").arg(id.getIDAsInteger()));
    return record;
  };
  cModelRegistry::Register(entry);
  QStringList shown;
  QList<cModelID> navigation;
  RecordWindows::Register("pagestest", [&](cModel&) -> IF_DetailWindow* {
    EXPECT_EQ(ApplicationCursor::current(), Qt::WaitCursor);
    return new ShownWindow(shown, navigation);
  });

  window->ExecuteSQL(rowsSQL(3));
  ASSERT_TRUE(shows(window, 3));
  window->LBData->setListIndex(1);
  const QRect cell = window->LBData->visualRect(window->LBData->model()->index(1, 0));
  QMouseEvent doubleClick(QEvent::MouseButtonDblClick, cell.center(),
                          window->LBData->viewport()->mapToGlobal(cell.center()), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
  QCoreApplication::sendEvent(window->LBData->viewport(), &doubleClick);
  ASSERT_TRUE(waitFor([&] { return !shown.isEmpty(); }));
  EXPECT_EQ(shown, QStringList{"Eintrag 2"});
  EXPECT_EQ(navigation, (QList<cModelID>{cModelID("pagestest:1"), cModelID("pagestest:2"), cModelID("pagestest:3")}));
  EXPECT_FALSE(ApplicationCursor::current().has_value());

  // No record id: nothing is loaded.
  window->ShowSelectedModel(std::nullopt);
  EXPECT_EQ(loads, 1);
  RecordWindows::Register("pagestest", {});
}

TEST_F(MainWindowPages, TheDividerSetsTheTreeWidthAndStoresIt)
{
  const int dataRight = window->LBData->x() + window->LBData->width();
  window->SetLBVerteilerWidth(268);
  window->Splitter1_evSetBoundaries(window->Splitter1);
  EXPECT_EQ(window->Splitter1->maximum(), 132);

  window->SetLBVerteilerWidth(258);
  EXPECT_EQ(window->Splitter1->x(), 259);
  EXPECT_TRUE(window->Splitter1_evHandleVerticalSplit(window->Splitter1, 31));
  EXPECT_EQ(window->LbVerteiler->width(), 289);
  EXPECT_EQ(window->AB_Verteiler->width(), 289);
  EXPECT_EQ(window->Splitter1->x(), 290);
  EXPECT_EQ(window->LBData->x(), 289);
  EXPECT_EQ(window->LBData->x() + window->LBData->width(), dataRight);
  QString stored;
  Preferences::Prefs().get("LBVerteilerWidth", stored);
  EXPECT_EQ(stored, "289");

  // Dragged past the window's left edge: the tree is 0 wide, never less.
  EXPECT_TRUE(window->Splitter1_evHandleVerticalSplit(window->Splitter1, -1000));
  EXPECT_EQ(window->LbVerteiler->width(), 0);
  Preferences::Prefs().get("LBVerteilerWidth", stored);
  EXPECT_EQ(stored, "0");
}

TEST_F(MainWindowPages, TheDisplayTimerKeepsOneHandOverPerListAndStartsTheOpenInformationAfterTheSentHistory)
{
  std::atomic<int> openInfo = 0;
  winMain::setOpenInfoSource([&openInfo](const QString&) {
    ++openInfo;
    return std::vector<winMain::OpenInfo>{};
  });
  window->HandleShowHideModulRequest("Versandhistorie");
  ASSERT_TRUE(settled(winMain::kPageSentHistory));
  ASSERT_TRUE(QTest::qWaitFor([&] { return openInfo >= 1; }, kWaitMs));
  // Notifications of the fixture's own rows may come late on a loaded machine and load the page
  // once more: they pass before the hand-overs are counted.
  QTest::qWait(300);
  ASSERT_TRUE(settled(winMain::kPageSentHistory));
  const int before = openInfo;

  const auto rows = [](int count) { return DB::DB_Select(rowsSQL(count), std::nullopt, 2); };
  cRecordSetDisplayTimer& timer = *window->RecordSetDisplayTimer;
  timer.Init(rows(1), window->ProjectsRecordSetDisplayer(), true);
  // The open information is asked for a list with its column.
  timer.Init(DB::DB_Select("select 'b' || g as \"Betreff\", '' as \"Sender/Empfänger\", 1 as \"Anzahl Empfänger\", "
                           "'' as \"erstellt am\", '' as \"für Kunde\", '' as \"Status\", '' as \"track data\", "
                           "'pagestest:' || g as model_id, g as id from generate_series(1, 2) g",
                           std::nullopt, 2),
             window->VersandaktionenRecordSetDisplayer(), true);
  // A later hand-over for the same list takes the earlier one's place.
  timer.Init(rows(3), window->ProjectsRecordSetDisplayer(), true);
  EXPECT_TRUE(timer.HasPending(window->LB_Projects));
  timer.Event_Action();
  EXPECT_EQ(window->LB_Projects->ListCount(), 3);
  EXPECT_EQ(window->LBSentStuff->ListCount(), 2);
  EXPECT_FALSE(timer.HasPending(window->LB_Projects));
  EXPECT_TRUE(QTest::qWaitFor([&] { return openInfo == before + 1; }, kWaitMs));
  EXPECT_FALSE(window->TI_OpenInfoDisplayTimer->isActive());

  // Rows added without emptying the list start nothing more.
  timer.Init(rows(1), window->VersandaktionenRecordSetDisplayer(), false);
  timer.Event_Action();
  QTest::qWait(20);
  EXPECT_EQ(openInfo, before + 1);
}

}  // namespace

namespace {

TEST_F(MainWindowPages, TheContactsOfASendingNameTheirRecipientsAsTheCallerMaySeeThem)
{
  TestDatabase& db = TestDatabase::instance();
  const QString cleanUp =
    "delete from contacts where id in (94501, 94502, 94503); "
    "delete from emailsendings where id = 94501; delete from emailtemplates where id = 94501; "
    "delete from personen where id in (94501, 94502)";
  db.exec(cleanUp);
  db.exec(
    "insert into personen (id, vorname, nachname, emailadresse, anonymizeforeverybodyexcept, anonymized_by) "
    "values (94501, 'Erika', 'Muster', 'erika@example.org', 'jemand', 'jemand'), "
    "(94502, 'Hans', 'Klar', 'hans@example.org', null, null); "
    "insert into emailtemplates (id, subject, senderadresse) values (94501, 'Einladung', 'info@example.org'); "
    "insert into emailsendings (id, emailtemplate_id) values (94501, 94501); "
    "insert into contacts (id, name, to_table, personen_id, emailsendings_id, datetimesentonat) values "
    "(94501, 'Einladung', 'personen', 94501, 94501, '2024-05-02 10:00'), "
    "(94502, 'Einladung', 'personen', 94502, 94501, null), "
    "(94503, 'Einladung', null, null, 94501, null)");
  // Opened in the sent history, the sending shows its delivery records below it.
  window->HandleShowHideModulRequest("Versandhistorie");
  ASSERT_TRUE(settled(winMain::kPageSentHistory));
  cModelIDListbox& sent = *window->LBSentStuff;
  const int sending = sent.getRowForModelId(cModelID("emailsendings:94501"));
  ASSERT_GE(sending, 0);
  sent.setCurrentIndex(sent.rowIndex(sending));
  QTest::keyClick(&sent, Qt::Key_Right);
  ASSERT_GT(sent.ListCount(), sending + 3);
  EXPECT_EQ(sent.ModelId(sending + 1), cModelID("contacts:94501"));
  EXPECT_EQ(sent.ModelId(sending + 3), cModelID("contacts:94503"));

  // A delivery row double-clicked opens its contact in the contact window. Its customer list
  // names the organisation without leaving the name in the program's cache for later tests.
  winContact::setCustomerNameSource([] { return QStringLiteral("Eigene Organisation"); });
  // Showing a record window lists the windows in a Window menu of the main menu bar, made when
  // missing; the menu bar is left as this test found it.
  const bool hadWindowMenu = MenuBars::MainMenuBar().Child("WindowMenu") != nullptr;
  const QRect cell = sent.visualRect(sent.rowIndex(sending + 2));
  sent.setListIndex(sending + 2);
  QMouseEvent doubleClick(QEvent::MouseButtonDblClick, cell.center(), sent.viewport()->mapToGlobal(cell.center()),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(sent.viewport(), &doubleClick);
  winContact* contactWindow = nullptr;
  ASSERT_TRUE(waitFor([&] {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* candidate = qobject_cast<winContact*>(widget); candidate && candidate->Contact())
        contactWindow = candidate;
    return contactWindow != nullptr;
  }));
  EXPECT_EQ(contactWindow->Contact()->Id().getAsInteger(), 94502);
  EXPECT_EQ(contactWindow->TF_Betreff->text(), "Einladung");
  contactWindow->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  winContact::setCustomerNameSource([] { return App::instance()->RVCustomer(); });
  if (MenuItem* windowMenu = MenuBars::MainMenuBar().Child("WindowMenu"); windowMenu && !hadWindowMenu)
    MenuBars::MainMenuBar().Remove(windowMenu);

  PgResultPtr rs = connection->sqlSelect(
    "select concat_ws('|', \"Betreff\", \"Sender/Empfänger\", \"erstellt am\", \"Status\", hassubs, level, "
    "parent_model_id, model_id, id) from f_contacts_for_emailsendings_id(94501)");
  QStringList rows;
  for (int row = 0; row < PQntuples(rs.get()); ++row)
    rows << QString::fromUtf8(PQgetvalue(rs.get(), row, 0));
  // An anonymised person shows the mask and no address.
  EXPECT_EQ(
    rows,
    (QStringList{"Einladung|•••••••• ••••••••|02.05.2024 10:00|versendet|f|2|emailsendings:94501|contacts:94501|94501",
                 "Einladung|Hans Klar <hans@example.org>|noch nicht versendet|f|2|emailsendings:94501|"
                 "contacts:94502|94502",
                 "Einladung|noch nicht versendet|f|2|emailsendings:94501|contacts:94503|94503"}));
  db.exec(cleanUp);
}

}  // namespace

// The toolbar's search field finds the records of the page shown by the chosen field when Return
// is pressed; what is typed goes to the server as a pattern, never as SQL. The "Schnellsuche" menu
// chooses the field.
TEST_F(MainWindowPages, TheQuickSearchFindsByTheChosenField)
{
  TestDatabase::instance().exec(
    "delete from personen where id between 94801 and 94809;"
    "insert into personen (id, vorname, nachname) values (94801, 'Quirin', 'Quastmann'), "
    "(94802, 'Quasimodo', 'O''Quast'), (94803, 'Quentin', 'Qu%rz')");
  ASSERT_TRUE(settled(winMain::kPageCRM));
  const struct
  {
    const char* caption;  // chosen through the menu handler of the "Schnellsuche" item
    const char* item;
    QString text;
    const char* found;  // the person rows of the test, by id
  } cases[] = {
    {"Personen - Nachname", "MI_QF_Personen_Nachname", "quast", "94801"},
    {"Personen - Nachname", "MI_QF_Personen_Nachname", "o'QUAST", "94802"},
    {"Personen - Vorname", "MI_QF_Personen_Vorname", "qu", "94801 94802 94803"},
    // "%" and "_" are wildcards in every choice.
    {"Personen - Nachname", "MI_QF_Personen_Nachname", "qu%", "94801 94803"},
    {"Personen - Nachname", "MI_QF_Personen_Nachname", "'; delete from personen; --", ""},
    {"Personen - Nachname", "MI_QF_Personen_Nachname", QString(20000, QLatin1Char('q')), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.caption) + ": " + c.text.left(40).toStdString());
    ASSERT_TRUE(MenuHandlers::Has(window, c.item));
    window->InitSearchFieldMenu(QString::fromLatin1(c.caption).toLower());
    EXPECT_EQ(window->CurrentQuickSearchSetting(), c.caption);
    EXPECT_EQ(window->SearchField()->placeholderText(), c.caption);
    window->SearchField()->setText(c.text);
    QTest::keyClick(window->SearchField(), Qt::Key_Return);
    ASSERT_TRUE(settled(winMain::kPageCRM));
    QStringList found;
    for (int row = 0; row < window->LBData->ListCount(); ++row) {
      const std::optional<cModelID> id = window->LBData->ModelId(row);
      if (id && id->Operator_Convert().startsWith("personen:948"))
        found << id->getIdAsString();
    }
    found.sort();
    EXPECT_EQ(found.join(' '), c.found);
  }
  EXPECT_EQ(plainValue("select count(*) from personen where id between 94801 and 94809"), "3");

  // A field the page does not offer is told.
  window->InitSearchFieldMenu("Clippings - Kunde");
  ASSERT_EQ(ui->messages().size(), 1u);
  EXPECT_EQ(ui->messages().front().message,
            "Bitte RV-Support informieren:unknown fieldname in initSearchfieldMenu:Clippings - Kunde");

  // On the clippings page a day that does not exist is told, and nothing is loaded.
  window->HandleShowHideModulRequest("Clippings");
  ASSERT_TRUE(settled(winMain::kPageClippings));
  window->InitSearchFieldMenu("clippings - erscheinungsdatum");
  window->SearchField()->setText("31.02.2020");
  QTest::keyClick(window->SearchField(), Qt::Key_Return);
  EXPECT_FALSE(window->IsLoadingPage(winMain::kPageClippings));
  ASSERT_EQ(ui->messages().size(), 2u);
  EXPECT_EQ(ui->messages().back().message, "31.02.2020 ist kein gültiges Datum.");
}

// A customer on the projects page opens to its projects and a project to its work units, by key
// and by the arrow, each row once under its parent. Ids of its own, which no other suite deletes.
TEST_F(MainWindowPages, ACustomerOnTheProjectsPageOpensToItsProjectsAndAProjectToItsWorkUnits)
{
  TestDatabase::instance().exec(
    "delete from projects where companies_id = 96730; delete from companies where id = 96730;"
    "insert into companies (id, name, istkunde) values (96730, 'Omega Bau AG', true);"
    "insert into projects (id, name, parent_id, companies_id, status) values "
    "(96731, 'Omega Halle', 1, 96730, 'läuft'), (96732, 'Omega Dach', 1, 96730, 'läuft');"
    "insert into workunits (projects_id, description, start_ts, end_ts, num_minutes) values "
    "(96731, 'Statik geprüft', '2026-03-02 09:00', '2026-03-02 10:30', 90), "
    "(96731, 'Pläne gezeichnet', '2026-03-03 09:00', '2026-03-03 09:45', 45)");
  window->HandleShowHideModulRequest("Projekte");
  ASSERT_TRUE(settled(winMain::kPageProjects));
  cModelIDListbox* list = window->LB_Projects;
  const int customer = list->getRowForModelId(cModelID("companies:96730"));
  ASSERT_GE(customer, 0);
  ASSERT_TRUE(list->RowIsFolder(customer));
  ASSERT_FALSE(list->Expanded(customer));

  const auto childrenOf = [&](int row) {
    QStringList ids;
    for (int r = row + 1; r < list->ListCount() && list->RowDepth(r) > list->RowDepth(row); ++r) {
      if (list->RowDepth(r) == list->RowDepth(row) + 1)
        ids << list->ModelId(r)->Operator_Convert();
    }
    ids.sort();
    return ids;
  };

  list->setCurrentIndex(list->rowIndex(customer));
  QTest::keyClick(list, Qt::Key_Right);
  ASSERT_TRUE(waitFor([&] { return !childrenOf(customer).isEmpty(); }));
  EXPECT_EQ(childrenOf(customer), (QStringList{"projects:96731", "projects:96732"}));

  const int project = list->getRowForModelId(cModelID("projects:96731"));
  ASSERT_GT(project, customer);
  ASSERT_TRUE(list->RowIsFolder(project));
  list->setExpanded(project, true);
  ASSERT_TRUE(waitFor([&] { return childrenOf(project).size() == 2; }));
  for (int r = project + 1; r <= project + 2; ++r)
    EXPECT_EQ(list->ModelId(r)->TableName(), "workunits");
  // Times are written German, as on every other page, and the date columns still sort by date.
  const auto cell = [&](int row, const char* heading) {
    return list->Cell(row, list->getColForHeading(QString::fromUtf8(heading)));
  };
  const int unit = list->getRowForModelId(
    cModelID("workunits:" +
             plainValue("select id from workunits where description = 'Pläne gezeichnet' and projects_id = 96731")));
  ASSERT_GT(unit, project);
  EXPECT_EQ(cell(unit, "von"), "03.03.2026 09:00");
  EXPECT_EQ(cell(unit, "bis"), "03.03.2026 09:45");
  EXPECT_EQ(cell(customer, "von"), "02.03.2026 09:00");
  EXPECT_EQ(cell(project, "bis"), "03.03.2026 09:45");
  EXPECT_TRUE(list->IsDateColumn(list->getColForHeading("von")));
  // The project without work units shows no arrow to open.
  EXPECT_FALSE(list->RowIsFolder(list->getRowForModelId(cModelID("projects:96732"))));
  QTest::qWait(100);
  EXPECT_EQ(childrenOf(customer).size(), 2);
}

namespace {

using AllRights = AllRightsUser;

}  // namespace

// A mailing saved in this client shows its new subject in the sent history at once, its opened
// deliveries staying below it; a new mailing appears in the list.
TEST_F(MainWindowPages, TheSentHistoryFollowsMailingsSavedInThisClient)
{
  struct RestoredUser
  {
    std::shared_ptr<IF_CurrentUser> previous;
    ~RestoredUser() { IF_CurrentUser::install(previous); }
  } restored{IF_CurrentUser::install(std::make_shared<AllRights>())};
  TestDatabase& db = TestDatabase::instance();
  const QString cleanUp =
    "delete from contacts where emailsendings_id in (select id from emailsendings where emailtemplate_id in "
    "(select id from emailtemplates where subject like 'Verlauf %')); "
    "delete from emailsendings where emailtemplate_id in (select id from emailtemplates where subject like "
    "'Verlauf %'); delete from emailtemplates where subject like 'Verlauf %'";
  db.exec(cleanUp);
  db.exec(
    "insert into emailtemplates (id, subject, senderadresse) values (94601, 'Verlauf alt', 'info@example.org'); "
    "insert into emailsendings (id, emailtemplate_id) values (94601, 94601); "
    "insert into contacts (id, name, to_table, personen_id, emailsendings_id) values "
    "(94601, 'Verlauf alt', null, null, 94601)");
  window->HandleShowHideModulRequest("Versandhistorie");
  ASSERT_TRUE(settled(winMain::kPageSentHistory));
  cModelIDListbox& sent = *window->LBSentStuff;
  const int subject = ListBoxExtensions::getColumnIndexFromHeader(sent, "Betreff");
  ASSERT_GE(subject, 0);
  const cModelID mailingId("emailsendings:94601");
  int row = sent.getRowForModelId(mailingId);
  ASSERT_GE(row, 0);
  sent.setCurrentIndex(sent.rowIndex(row));
  QTest::keyClick(&sent, Qt::Key_Right);
  ASSERT_EQ(sent.ModelId(row + 1), cModelID("contacts:94601"));
  const int rows = sent.ListCount();

  const auto mailing = cEMailSending::NewInstance(cID(94601, false));
  const auto emailTemplate = std::dynamic_pointer_cast<cEmailTemplate>(mailing->EmailTemplate());
  ASSERT_TRUE(emailTemplate);
  emailTemplate->setSubject("Verlauf neu");
  const auto unit = cUnitOfWork::New();
  unit->registerAsDirty(emailTemplate);
  QStringList logged;
  const auto previous = ExceptionHelpers::SetLogSink([&logged](const QString& line) { logged << line; });
  ASSERT_TRUE(unit->commit(false));
  ExceptionHelpers::SetLogSink(previous);
  EXPECT_EQ(logged, QStringList());
  row = sent.getRowForModelId(mailingId);
  ASSERT_GE(row, 0);
  EXPECT_EQ(sent.Cell(row, subject), "Verlauf neu");
  EXPECT_EQ(sent.ListCount(), rows);
  EXPECT_EQ(sent.ModelId(row + 1), cModelID("contacts:94601")) << "the opened deliveries stay";

  const auto added = cEmailTemplate::New();
  added->setSubject("Verlauf dazu");
  const auto sending = cEMailSending::New(added);
  const auto adding = cUnitOfWork::New();
  adding->RegisterAsNew(added);
  adding->RegisterAsNew(sending);
  ASSERT_TRUE(adding->commit(false));
  ASSERT_TRUE(settled(winMain::kPageSentHistory));
  row = sent.getRowForModelId(sending->ModelId(true));
  ASSERT_GE(row, 0);
  EXPECT_EQ(sent.Cell(row, subject), "Verlauf dazu");
  db.exec(cleanUp);
}
