// The Window menu in real windows under the offscreen platform: its fixed entries, listing and
// unlisting windows, the enabling pass, and making every bar's Window menu list the open windows.
#include "foundation/ApplicationState.h"
#include "foundation/NilObjectException.h"
#include "platform/gui/MenuBar.h"
#include "platform/gui/MenuBarExtensions.h"
#include "platform/gui/MenuBarView.h"
#include "platform/gui/MenuBars.h"
#include "platform/gui/MenuItem.h"
#include "platform/gui/Menuitemextensions.h"
#include "platform/gui/WindowExtensions.h"
#include "platform/gui/WindowList.h"
#include "platform/gui/cNotifyingMenuItem.h"
#include "platform/gui/cWindowMenuItem.h"
#include "ui/windows/main/winMain.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>

namespace {
// Owns the windows a test opens and clears up after it, because the main menu bar and the list of
// open windows are shared by the tests of this program.
class WindowMenu : public ::testing::Test
{
protected:
  void TearDown() override
  {
    // Some tests start from an empty WindowList, so no window may outlive the test that opened it.
    windows.clear();
    // The shared bar keeps its own menus for the other tests; only the Window menu goes.
    MenuBar& main = MenuBars::MainMenuBar();
    // The loop also covers a bar with several menus of this name; it ends when Child finds no
    // more.
    while (MenuItem* windowMenu = main.Child("WindowMenu"))
      main.Remove(windowMenu);
  }

  // A shown window with the title, optionally carrying a bar.
  template <class Window = QMainWindow>
  Window* open(const QString& title, MenuBar* bar = nullptr)
  {
    // The fixture keeps ownership, and the returned pointer is valid until the window's element
    // leaves the vector.
    auto window = std::make_unique<Window>();
    window->setWindowTitle(title);
    if (bar)
      MenuBar::SetMenuBar(window.get(), bar);
    window->show();
    Window* raw = window.get();
    windows.push_back(std::move(window));
    return raw;
  }

  // In order of opening; erasing an element deletes its window, which one test uses on purpose.
  std::vector<std::unique_ptr<QWidget>> windows;
};

// The texts of the window entries, after the fixed ones.
QStringList entries(const MenuItem& menu)
{
  QStringList texts;
  // Indexes 0 to 4 hold the fixed entries, so a menu without windows gives an empty list.
  for (int i = 5; i < menu.Count(); ++i)
    texts << menu.Item(i)->Text();
  return texts;
}

// The lookup goes by a name derived from the window, so it still finds the entry after the title
// has changed.
MenuItem* entryOf(const MenuItem& menu, QWidget* window) { return menu.Child(cWindowMenuItem::EntryName(window)); }
}  // namespace

TEST_F(WindowMenu, ANewMenuHasTheFiveFixedEntries)
{
  cWindowMenuItem menu;
  const struct
  {
    const char* name;
    const char* text;
    // Handlers already attached in a new menu: bringing all windows to the front has one, the
    // other entries none.
    int handlers;
  } fixed[] = {
    {"WindowZoomWindow", "Maximieren", 0}, {"WindowMinimizeWindow", "Minimieren", 0},
    {"WindowSeparator1", "-", 0},          {"WindowBringAllToFront", "Alle nach vorne bringen", 1},
    {"WindowSeparator3", "-", 0},
  };
  ASSERT_EQ(menu.Count(), 5);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(fixed[i].name);
    // The cast gives null for an item of another class; the assertion after it stops the test
    // before that pointer is used.
    auto* item = qobject_cast<cNotifyingMenuItem*>(menu.Item(i));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Name(), fixed[i].name);
    EXPECT_EQ(item->Text(), fixed[i].text);
    EXPECT_EQ(item->HandlerCount(), fixed[i].handlers);
  }
  EXPECT_TRUE(menu.Item(2)->IsSeparator());
  EXPECT_EQ(menu.WindowMinimizeWindow()->action()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
  EXPECT_EQ(menu.WindowZoomWindow(), menu.Item(0));
  EXPECT_EQ(menu.WindowBringAllToFront(), menu.Item(3));
}

TEST_F(WindowMenu, AWindowIsListedOnceAndTheLoginWindowNever)
{
  cWindowMenuItem menu;
  QMainWindow* person = open("Müller, Anna");
  // This is a plain QMainWindow like the one above, so its title alone marks it as the login
  // window.
  QMainWindow* login = open("Anmelden");
  menu.AddWindowToMenu(person);
  menu.AddWindowToMenu(person);
  menu.AddWindowToMenu(login);
  EXPECT_EQ(entries(menu), QStringList{"Müller, Anna"});
  EXPECT_NE(entryOf(menu, person), nullptr);

  menu.RemoveWindowFromMenu(login);    // not listed: nothing
  menu.RemoveWindowFromMenu(nullptr);  // none: nothing
  // Five fixed entries and one for the person: the second AddWindowToMenu and the two removals
  // changed nothing.
  EXPECT_EQ(menu.Count(), 6);
  menu.RemoveWindowFromMenu(person);
  EXPECT_EQ(menu.Count(), 5);
  EXPECT_FALSE(menu.IsListed(person));
}

TEST_F(WindowMenu, EntriesShowTitlesAndCheckTheFrontmostWindow)
{
  cWindowMenuItem menu;
  // The program's main window, recognised by its class.
  ApplicationState::setUserLoggedIn(true);
  // The logged-in state is set just for OpenNew and reset right after, so that it does not carry
  // over into other tests.
  const std::unique_ptr<winMain> mainWindow(winMain::OpenNew());
  ApplicationState::setUserLoggedIn(false);
  winMain* main = mainWindow.get();
  // The unique_ptr deletes this window; with deletion on close, closing it would lead to a second
  // delete.
  main->setAttribute(Qt::WA_DeleteOnClose, false);
  main->setWindowTitle("Relavo - Personen");
  QMainWindow* company = open("Beispiel GmbH");
  QMainWindow* unlisted = open("Statistik");
  menu.AddWindowToMenu(main);
  menu.AddWindowToMenu(company);
  // On being added, the main window is listed as "Hauptfenster" despite its own title; the first
  // enabling pass replaces that text with the title.
  EXPECT_EQ(entries(menu), (QStringList{"Hauptfenster", "Beispiel GmbH"}));

  // Stands for the enabling pass over the menu: EnableMenu on each item refreshes the texts and
  // check marks of the window entries, which do not follow a change until then.
  const auto pass = [&menu] {
    for (int i = 0; i < menu.Count(); ++i)
      menu.Item(i)->EnableMenu();
  };
  company->setWindowTitle("Beispiel AG");
  WindowExtensions::BringToFront(main);
  pass();
  EXPECT_EQ(entries(menu), (QStringList{"Relavo - Personen", "Beispiel AG"}));
  EXPECT_TRUE(entryOf(menu, main)->Checked());
  EXPECT_FALSE(entryOf(menu, company)->Checked());

  // With a window in front that the menu does not list, no entry may keep its check mark from the
  // pass before.
  WindowExtensions::BringToFront(unlisted);
  pass();
  EXPECT_FALSE(entryOf(menu, main)->Checked());
  EXPECT_FALSE(entryOf(menu, company)->Checked());

  // Choosing an entry brings its window to the front and is handled.
  EXPECT_TRUE(entryOf(menu, company)->Choose());
  EXPECT_TRUE(WindowExtensions::IsFrontmost(company));
  EXPECT_TRUE(menu.WindowBringAllToFront()->Choose());
}

TEST_F(WindowMenu, BringAllToFrontIsNotClaimedWithoutOpenWindows)
{
  cWindowMenuItem menu;
  // A precondition: a window left open by an earlier test would let the entry find a handler.
  ASSERT_TRUE(WindowList::instance().Windows().isEmpty());
  menu.WindowBringAllToFront()->EnableMenu();
  // No handler claims the entry while no window is open, so Choose has nothing to run and reports
  // false.
  EXPECT_EQ(menu.WindowBringAllToFront()->ActiveHandler(), nullptr);
  EXPECT_FALSE(menu.WindowBringAllToFront()->Choose());
}

TEST_F(WindowMenu, RemovingOneWindowKeepsTheOthersInOrder)
{
  cWindowMenuItem menu;
  QMainWindow* a = open("A");
  QMainWindow* b = open("B");
  QMainWindow* c = open("C");
  for (QWidget* w : {a, b, c})
    menu.AddWindowToMenu(w);
  // Names must differ from window to window, because removal and lookup find an entry by them.
  EXPECT_NE(cWindowMenuItem::EntryName(a), cWindowMenuItem::EntryName(b));
  menu.RemoveWindowFromMenu(b);
  EXPECT_EQ(entries(menu), (QStringList{"A", "C"}));

  // A window that is deleted leaves by itself.
  windows.erase(windows.begin());
  // The first element was window A, whose destruction removed its entry without a call to
  // RemoveWindowFromMenu; from here on the pointer a is dangling.
  EXPECT_EQ(entries(menu), QStringList{"C"});
}

TEST_F(WindowMenu, InitialisingTwiceGivesOneWindowMenuListingEachWindowOnce)
{
  MenuBar recordBar("MB_MVC");
  recordBar.Append(std::make_unique<MenuItem>("Ablage", "FileMenu"));
  // Both windows carry the same bar, so the Window menu set up through one of them has to appear
  // in the other as well.
  QMainWindow* person = open("Müller, Anna", &recordBar);
  QMainWindow* company = open("Beispiel GmbH", &recordBar);
  open("Anmelden");
  QMainWindow* bare = open("ohne Menüleiste");

  WindowExtensions::InitWindowsItemInToolbar(bare);  // no bar: nothing happens
  WindowExtensions::InitWindowsItemInToolbar(person);
  WindowExtensions::InitWindowsItemInToolbar(person);
  // "Ablage" plus one Window menu: the second call for the same window found the existing menu and
  // added no other.
  ASSERT_EQ(recordBar.Count(), 2);
  cWindowMenuItem* windowMenu = MenuBarExtensions::getWindowMenuitem(recordBar);
  ASSERT_EQ(windowMenu, recordBar.Item(1));
  EXPECT_EQ(windowMenu->Name(), "WindowMenu");
  EXPECT_EQ(windowMenu->Text(), "Fenster");
  EXPECT_FALSE(windowMenu->WindowZoomWindow()->Visible());
  QStringList listed = entries(*windowMenu);
  // Sorted because this test does not fix the order in which the open windows are listed.
  listed.sort();
  // The window without a bar is listed like the others, while the login window stays out.
  EXPECT_EQ(listed, (QStringList{"Beispiel GmbH", "Müller, Anna", "ohne Menüleiste"}));

  // What a window's menu bar shows: the Window menu with each window once.
  const auto* view = company->findChild<MenuBarView*>();
  QMenu* shownMenu = view->actions().at(1)->menu();
  ASSERT_NE(shownMenu, nullptr);
  EXPECT_EQ(shownMenu->title(), "Fenster");
  // Five fixed entries and three windows make 8; the hidden zoom entry still counts, since it
  // remains among the menu's actions.
  EXPECT_EQ(shownMenu->actions().size(), 8);

  // Unregistering reaches the menu of a bar that this window does not carry, and the shown menu
  // follows from 8 actions to 7.
  WindowExtensions::UnregisterFromAlllWindowsMenus(bare);
  EXPECT_EQ(entries(*windowMenu).size(), 2);
  EXPECT_EQ(shownMenu->actions().size(), 7);
}

TEST_F(WindowMenu, RegisteringUsesTheMainMenuBarsWindowMenu)
{
  QMainWindow* prefs = open("Einstellungen");
  // The main bar has no Window menu at this point, which relies on TearDown having removed those
  // of earlier tests.
  EXPECT_THROW(WindowExtensions::registerToWindowMenu(prefs), NilObjectException);

  auto created = std::make_unique<cWindowMenuItem>();
  // The name is what the menu is found by, both when registering and in TearDown, so it has to be
  // set before the calls below.
  created->SetName("WindowMenu");
  created->SetText("Fenster");
  // The bar takes ownership and returns the item; the static_cast is valid because the object was
  // created as a cWindowMenuItem.
  auto* windowMenu = static_cast<cWindowMenuItem*>(MenuBars::MainMenuBar().Append(std::move(created)));
  WindowExtensions::registerToWindowMenu(prefs);
  EXPECT_TRUE(windowMenu->IsListed(prefs));

  // The main menu bar is searched even when no open window carries it.
  WindowExtensions::UnregisterFromAlllWindowsMenus(prefs);
  EXPECT_FALSE(windowMenu->IsListed(prefs));
  EXPECT_THROW(WindowExtensions::registerToWindowMenu(nullptr), NilObjectException);
}

TEST(Menuitemextensions, AppendAndFindSubItemsByText)
{
  MenuItem menu(QStringLiteral("Ablage"), QStringLiteral("FileMenu"));
  Menuitemextensions::AppendSubMenuitem(menu, QStringLiteral("Öffnen"));
  // After the text come tag, checked state, shortcut letter, enabled state and name; the call
  // above leaves these out and shows their defaults.
  Menuitemextensions::AppendSubMenuitem(menu, QStringLiteral("Drucken"), QVariant(7), true, QStringLiteral("P"), false,
                                        QStringLiteral("FilePrint"));
  ASSERT_EQ(menu.Count(), 2);
  const MenuItem* plain = menu.Item(0);
  EXPECT_TRUE(plain->Name().isEmpty());
  EXPECT_FALSE(plain->Checked());
  EXPECT_TRUE(plain->Enabled());
  EXPECT_TRUE(plain->KeyboardShortcut().isEmpty());
  const MenuItem* print = menu.Item(1);
  EXPECT_EQ(print->Name(), "FilePrint");
  EXPECT_EQ(print->Tag().toInt(), 7);
  EXPECT_TRUE(print->Checked());
  EXPECT_FALSE(print->Enabled());
  // Only the letter "P" was passed; the Ctrl modifier is added on the way to the action.
  EXPECT_EQ(print->action()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
  EXPECT_TRUE(Menuitemextensions::HasSubMenuItem(menu, QStringLiteral("Drucken")));
  // Exactly that text: neither another letter case nor a deeper item counts.
  EXPECT_FALSE(Menuitemextensions::HasSubMenuItem(menu, QStringLiteral("drucken")));
  // The new item hangs below "Öffnen", one level too deep for a search that covers direct children
  // only.
  Menuitemextensions::AppendSubMenuitem(*menu.Item(0), QStringLiteral("Zuletzt"));
  EXPECT_FALSE(Menuitemextensions::HasSubMenuItem(menu, QStringLiteral("Zuletzt")));
}
