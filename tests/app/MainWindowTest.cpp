// The main window frame and the recent-records menu all main windows share: when a main window
// may open, which ones count as open and frontmost, and the recent records kept in the menu and
// the preferences.
#include "AppTestSupport.h"

#include "db/cModelID.h"
#include "db/cModelRegistry.h"
#include "model/IF_DetailWindow.h"
#include "model/IF_RecentItems.h"
#include "model/cGenericModel.h"
#include "model/cRecordNotFoundException.h"
#include "platform/gui/MenuBars.h"
#include "platform/gui/MenuItem.h"
#include "platform/gui/OpenRecentMenuItem.h"
#include "ui/controls/ApplicationCursor.h"
#include "ui/windows/RecentItemsMenu.h"
#include "ui/windows/winMain.h"

#include <QTest>

namespace {

class MainWindow : public AppTest
{
protected:
  void SetUp() override
  {
    AppTest::SetUp();
    clearRecentRecords();
  }
  void TearDown() override
  {
    clearRecentRecords();
    AppTest::TearDown();
  }
  static MenuItem* recentItems() { return MenuBars::FindItem(MenuBars::MainMenuBar(), RecentItemsMenu::kMenuName); }
  static void clearRecentRecords()
  {
    MenuItem* menu = recentItems();
    while (menu->Count() > 0)
      menu->Remove(0);
  }
  static QStringList entries()
  {
    QStringList texts;
    const MenuItem* menu = recentItems();
    for (int i = 0; i < menu->Count(); ++i)
      texts << menu->Item(i)->Text();
    return texts;
  }
};

TEST_F(MainWindow, OpensOnlyForALoggedInUserAndNeverWhileQuitting)
{
  EXPECT_EQ(winMain::OpenNew(), nullptr);
  ApplicationState::setUserLoggedIn(true);
  ApplicationState::setAppTriesToQuit(true);
  EXPECT_EQ(winMain::OpenNew(), nullptr);
  ApplicationState::setAppTriesToQuit(false);
  winMain* window = winMain::OpenNew();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(winMain::Instances(), QList<winMain*>{window});
}

TEST_F(MainWindow, TheFrontmostVisibleMainWindowCountsAndClosedOnesAreGone)
{
  ApplicationState::setUserLoggedIn(true);
  winMain* first = winMain::OpenNew();
  winMain* second = winMain::OpenNew();
  EXPECT_EQ(winMain::Instances(), (QList<winMain*>{first, second}));
  EXPECT_EQ(winMain::Frontmost(), second);

  first->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(first));
  EXPECT_EQ(winMain::Frontmost(), first);
  EXPECT_EQ(app().getFrontmostwinMain(), first);

  // A hidden main window in front is passed over.
  first->hide();
  EXPECT_EQ(winMain::Frontmost(), second);

  second->close();
  EXPECT_EQ(app().getNewwinMains(), QList<winMain*>{first});
  EXPECT_EQ(winMain::Frontmost(), nullptr);
  // The default main window is a new one when none is visible.
  winMain* third = winMain::Default();
  EXPECT_NE(third, first);
  EXPECT_EQ(winMain::Default(), third);
}

TEST_F(MainWindow, EveryMainWindowSharesTheRecentRecordsRestoredOnce)
{
  Preferences::Prefs().Set(RecentItemsMenu::kPreference,
                           QStringLiteral("Firmen-Datensatz Beispiel GmbH\u00A7\u00A7companies:4"
                                          "$$Personen-Datensatz Anna\u00A7\u00A7personen:9"));
  ApplicationState::setUserLoggedIn(true);
  winMain::OpenNew();
  winMain::OpenNew();

  EXPECT_EQ(entries(), (QStringList{"Firmen-Datensatz Beispiel GmbH", "Personen-Datensatz Anna"}));
}

// Stands for a record's detail window; it notes the records it shows.
class ShownWindow : public QWidget, public IF_DetailWindow
{
public:
  explicit ShownWindow(QStringList& shown) : mShown(shown) { setAttribute(Qt::WA_DeleteOnClose); }
  QObject* WindowObject() override { return this; }
  bool IsOpen() const override { return isVisible(); }
  bool IsClosing() const override { return false; }
  void InitModelData(const std::shared_ptr<cModel>& record) override { mShown << record->Bezeichnung(false); }
  void InitModelIDsOfModelsToNavigateIn(const QList<cModelID>&) override {}
  void ShowWindow(bool) override { show(); }

private:
  QStringList& mShown;
};

TEST_F(MainWindow, ChoosingARecentRecordLoadsItAfreshAndShowsIt)
{
  // A record class whose records the test makes without the database.
  cModelRegistry::Entry entry;
  entry.table = "recenttest";
  entry.loadByID = [](const cModelID& id) -> std::shared_ptr<IF_Model> {
    if (id.getIDAsInteger() == 404)
      throw cRecordNotFoundException("kein Datensatz");
    auto record = std::make_shared<cGenericModel>(cTable("recenttest"));
    record->setId(id.ID());
    record->setBezeichnung(id.getIDAsInteger() == 2 ? "verschwindet" : "frisch geladen");
    return record;
  };
  cModelRegistry::Register(entry);
  QStringList shown;
  cModel::setWindowFactory([&shown](cModel& record) -> IF_DetailWindow* {
    EXPECT_EQ(ApplicationCursor::current(), Qt::WaitCursor);
    if (record.Bezeichnung(false) == "verschwindet")
      throw cRecordNotFoundException("weg");
    return new ShownWindow(shown);
  });
  const auto choose = [](qint64 id) {
    IF_RecentItems::current()->Register(QStringLiteral("Eintrag %1").arg(id), cModelID(cTable("recenttest"), id));
    EXPECT_TRUE(recentItems()->Item(0)->Choose());
    EXPECT_FALSE(ApplicationCursor::current().has_value());
  };

  // A record kept in memory is not what opens: the entry loads the record again.
  auto kept = std::make_shared<cGenericModel>(cTable("recenttest"));
  kept->setId(cID::NewInstance(1));
  kept->setBezeichnung("im Speicher");
  kept->RegisterToCache();
  choose(1);
  EXPECT_EQ(shown, QStringList{"frisch geladen"});
  EXPECT_TRUE(ui->messages().empty());

  // Deleted meanwhile: nothing opens, nothing is said.
  choose(404);
  EXPECT_EQ(shown.size(), 1);
  EXPECT_TRUE(ui->messages().empty());

  // Gone while its window is prepared: the user is told.
  choose(2);
  ASSERT_EQ(ui->messages().size(), 1u);
  EXPECT_EQ(ui->messages()[0].message, "Der Datensatz wurde in der Zwischenzeit gelöscht.");

  // An entry without a record id does nothing and is handled.
  OpenRecentMenuItem empty("leer");
  EXPECT_TRUE(empty.Choose());
  cModel::setWindowFactory(nullptr);
}

}  // namespace
