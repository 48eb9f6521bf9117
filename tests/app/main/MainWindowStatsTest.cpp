// The main window's "stats" command: a new statistics window for the page shown, contacts on the CRM and sent-history
// pages, clippings on the clippings page, none on the projects page.
#include "AppTestSupport.h"
#include "ShownWindows.h"
#include "TestDatabase.h"
#include "foundation/ApplicationState.h"
#include "tools/gui/winStats.h"
#include "ui/windows/main/StatisticsDisplay.h"
#include "ui/windows/main/winMain.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Fixture that logs a user in and opens a main window whose CRM page has finished loading before
// the test body runs.
class MainWindowStats : public AppTest
{
protected:
  void SetUp() override
  {
    AppTest::SetUp();
    connectUser();
    ApplicationState::setUserLoggedIn(true);
    window = winMain::OpenNew();
    ASSERT_NE(window, nullptr);
    // Waits up to ten seconds for the page to load; a failed assertion in SetUp keeps the test
    // body from running.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->IsLoadingPage(winMain::kPageCRM); }, 10000));
  }
  void TearDown() override
  {
    window = nullptr;
    AppTest::TearDown();
    // The opener is static and outlives the test, whose replacement captures a local list by
    // reference, so one that shows real windows is put back here.
    StatisticsDisplay::setOpener([](const QString& function) { (new winStats(function))->show(); });
  }
  static QList<winStats*> statisticsWindows() { return ShownWindows<winStats>(); }

  winMain* window = nullptr;
};

}  // namespace

TEST_F(MainWindowStats, TheCommandOpensANewWindowForThePageShown)
{
  window->HandleCommand(QStringLiteral("stats"), nullptr);
  window->HandleCommand(QStringLiteral("stats"), nullptr);
  ASSERT_EQ(statisticsWindows().size(), 2) << "a new window each time";
  EXPECT_EQ(statisticsWindows().front()->FunctionToObtainDataFrom(), StatisticsDisplay::kContacts);
  // The list is returned by value, so closing windows does not disturb the loop.
  for (winStats* stats : statisticsWindows())
    stats->close();

  QStringList opened;
  // From here the command only records the requested function and opens no window.
  StatisticsDisplay::setOpener([&opened](const QString& function) { opened << function; });
  for (const char* page : {"Clippings", "Versandhistorie", "Projekte", "CRM"}) {
    window->HandleShowHideModulRequest(QLatin1String(page));
    window->HandleCommand(QStringLiteral("stats"), nullptr);
  }
  // Four commands leave three entries: Projekte adds none, and CRM after it still gets its own.
  EXPECT_EQ(opened,
            (QStringList{StatisticsDisplay::kClippings, StatisticsDisplay::kContacts, StatisticsDisplay::kContacts}));
}
