// The main window frame and the recent-records menu all main windows share: when a main window
// may open, which ones count as open and frontmost, and the recent records kept in the menu and
// the preferences.
#include "../settings/UserTestSupport.h"
#include "AppTestSupport.h"

#include "db/IF_CurrentUser.h"
#include "db/cModelID.h"
#include "db/cModelRegistry.h"
#include "db/cNotification.h"
#include "foundation/AppInfo.h"
#include "model/IF_DetailWindow.h"
#include "model/IF_RecentItems.h"
#include "model/cGenericModel.h"
#include "model/cRecordNotFoundException.h"
#include "platform/gui/MenuBar.h"
#include "platform/gui/MenuBars.h"
#include "platform/gui/MenuItem.h"
#include "platform/gui/OpenRecentMenuItem.h"
#include "platform/gui/cWindowMenuItem.h"
#include "settings/cCurUser.h"
#include "ui/controls/ApplicationCursor.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/detail/RecordWindows.h"
#include "ui/windows/main/RecentItemsMenu.h"
#include "ui/windows/main/winMain.h"

#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QStackedWidget>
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

// The entries of the Window menu that name a window.
QStringList windowMenuEntries()
{
  QStringList texts;
  const MenuItem* menu = MenuBars::FindItem(MenuBars::MainMenuBar(), "WindowMenu");
  for (int i = 0; menu && i < menu->Count(); ++i) {
    if (menu->Item(i)->Name().startsWith("Window") && menu->Item(i)->Name() != "WindowSeparator0")
      texts << menu->Item(i)->Text();
  }
  return texts;
}

TEST_F(MainWindow, OpensOnlyForALoggedInUserAndNeverWhileQuitting)
{
  // The Window menu as the application's start adds it, for this test only.
  MenuItem* addedWindowMenu = nullptr;
  if (!MenuBars::MainMenuBar().Child("WindowMenu")) {
    auto windowMenu = std::make_unique<cWindowMenuItem>();
    windowMenu->SetName("WindowMenu");
    windowMenu->SetText("Fenster");
    addedWindowMenu = MenuBars::MainMenuBar().Append(std::move(windowMenu));
  }
  const int observers = cNotification::registeredObserverCount();
  const QStringList entriesBefore = windowMenuEntries();

  EXPECT_EQ(winMain::OpenNew(), nullptr);
  ApplicationState::setUserLoggedIn(true);
  ApplicationState::setAppTriesToQuit(true);
  EXPECT_EQ(winMain::OpenNew(), nullptr);
  // A refused window is listed nowhere.
  EXPECT_TRUE(winMain::Instances().isEmpty());
  EXPECT_EQ(cNotification::registeredObserverCount(), observers);
  EXPECT_EQ(windowMenuEntries(), entriesBefore);

  ApplicationState::setAppTriesToQuit(false);
  QPointer<winMain> window = winMain::OpenNew();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->isMaximized());
  EXPECT_EQ(window->TB_Main->currentIndex(), winMain::kPageCRM);
  EXPECT_EQ(window->LBData->SortedColumn(), 0);
  EXPECT_EQ(winMain::Instances(), QList<winMain*>{window});
  EXPECT_EQ(windowMenuEntries(), entriesBefore + QStringList{"Hauptfenster"});
  EXPECT_EQ(cNotification::registeredObserverCount(), observers + 1);
  EXPECT_EQ(window->getWeakRef(), window->getWeakRef());
  // The keyboard starts in the quick search, which offers the CRM page's fields.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == window->SearchField(); }))
    << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() + std::string(" ") +
                                        QApplication::focusWidget()->objectName().toStdString()
                                    : std::string("none"));
  EXPECT_EQ(window->SearchFieldCaptions(),
            (QStringList{"Personen - Nachname", "Personen - Vorname", "Personen - Firmenname", "Personen - Ort",
                         "Firmen - Name", "Firmen - Ort"}));
  EXPECT_EQ(window->SearchField()->placeholderText(), "Personen - Nachname");

  // Closing takes it out of the list, the Window menu and the notification registry at once.
  window->close();
  EXPECT_TRUE(winMain::Instances().isEmpty());
  EXPECT_EQ(windowMenuEntries(), entriesBefore);
  EXPECT_EQ(cNotification::registeredObserverCount(), observers);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
  if (addedWindowMenu)
    MenuBars::MainMenuBar().Remove(addedWindowMenu);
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
  // A piece without "§§" is skipped; the pieces after it still count.
  Preferences::Prefs().Set(RecentItemsMenu::kPreference,
                           QStringLiteral("Personen-Datensatz Max Muster\u00A7\u00A7personen:5$$kaputt"
                                          "$$Firmen-Datensatz X\u00A7\u00A7companies:2"));
  ApplicationState::setUserLoggedIn(true);
  winMain::OpenNew();
  EXPECT_EQ(entries(), (QStringList{"Personen-Datensatz Max Muster", "Firmen-Datensatz X"}));
  EXPECT_EQ(recentItems()->Item(1)->Tag().value<cModelID>(), cModelID("companies:2"));

  // A record opened meanwhile stays: a later main window finds the submenu filled.
  IF_RecentItems::current()->Register("Personen-Datensatz Neu", cModelID("personen:7"));
  winMain::OpenNew();
  EXPECT_EQ(entries(), (QStringList{"Personen-Datensatz Neu", "Personen-Datensatz Max Muster", "Firmen-Datensatz X"}));
}

TEST_F(MainWindow, TheTitleNamesVersionCustomerAndUser)
{
  EXPECT_EQ(winMain::TitleText("6.7", "Beispiel GmbH", "Max", "Muster"), "Relavo 6.7 - Beispiel GmbH - Max Muster");
  // An empty piece keeps its separators: two blanks stand between the hyphens.
  EXPECT_EQ(winMain::TitleText("6.7", "", "Max", "Muster"), "Relavo 6.7 -  - Max Muster");

  // The window asks the application for the customer; the design title stands until it opens.
  winMain::setCustomerNameSource([] { return QStringLiteral("Beispiel GmbH"); });
  ApplicationState::setUserLoggedIn(true);
  winMain* window = winMain::OpenNew();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), winMain::TitleText(AppInfo::ShortVersion(), "Beispiel GmbH", "", ""));
}

// A logged-in user of the program is named by first and last name in every window's title.
TEST_F(MainWindow, TheTitleNamesTheLoggedInUser)
{
  connectUser();
  const ProgramUser user = makeProgramUser(QStringLiteral("titel"), cPermissionValues(), 0, QStringLiteral("Tilda"));
  connectAs(user);
  const std::shared_ptr<IF_CurrentUser> previous = IF_CurrentUser::install(std::make_shared<cCurUser>(user.role));
  const auto restore = qScopeGuard([&] { IF_CurrentUser::install(previous); });
  winMain::setCustomerNameSource([] { return QStringLiteral("Beispiel GmbH"); });
  ApplicationState::setUserLoggedIn(true);
  winMain* window = winMain::OpenNew();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "Relavo " + AppInfo::ShortVersion() + " - Beispiel GmbH - Tilda Test");
}

TEST_F(MainWindow, ListFontsComeFromThePreferences)
{
  const QFont base = QApplication::font();
  const struct
  {
    const char* name;
    QStringList prefs;  // key, value, key, value ...
    QString dataFamily;
    int dataSize;
    int treeSize;
  } cases[] = {
    // The small font is two points smaller, but never below eight points: the tests' 9-point
    // font gives an 8-point tree.
    {"none stored", {}, base.family(), base.pointSize(), 8},
    {"data size 13 only", {"LBDataTextSize", "13"}, base.family(), 13, 8},
    {"sizes with a fraction and a word", {"LBDataTextSize", "14.7", "LBVTTextSize", "groß"}, base.family(), 14, 8},
    {"named fonts",
     {"LBDataTextFont", "DejaVu Serif", "LBVTTextFont", "system", "LBVTTextSize", "11"},
     "DejaVu Serif",
     base.pointSize(),
     11},
  };
  ApplicationState::setUserLoggedIn(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Preferences::reset();
    for (int i = 0; i + 1 < c.prefs.size(); i += 2)
      Preferences::Prefs().Set(c.prefs[i], c.prefs[i + 1]);
    winMain* window = winMain::OpenNew();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->LBData->font().family(), c.dataFamily);
    EXPECT_EQ(window->LBData->font().pointSize(), c.dataSize);
    EXPECT_EQ(window->LbVerteiler->font().pointSize(), c.treeSize);
    // The other pages keep their design font, the small one, readable.
    for (const QWidget* list : {static_cast<QWidget*>(window->LBClippings), static_cast<QWidget*>(window->LBSentStuff),
                                static_cast<QWidget*>(window->LB_Projects)})
      EXPECT_EQ(list->font().pointSize(), 8);
    window->close();
  }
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
  // Through the records' window factory that the application installed.
  RecordWindows::Register("RecentTest", [&shown](cModel& record) -> IF_DetailWindow* {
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
  RecordWindows::Register("recenttest", {});
}

}  // namespace
