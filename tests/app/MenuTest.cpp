// The shared menu bars in real windows: the getters, one bar shown by many windows, the way a
// chosen item finds its handler (focused control, front window, application, names without regard
// to case), shortcuts, the enabling pass and the application's own handlers.
#include "AppTestSupport.h"

#include "foundation/InstallationSettings.h"
#include "platform/RecordingDesktopLauncher.h"
#include "platform/gui/MenuBar.h"
#include "platform/gui/MenuBarView.h"
#include "platform/gui/MenuBars.h"
#include "platform/gui/MenuHandlers.h"
#include "platform/gui/MenuItem.h"
#include "settings/gui/winPrefs.h"
#include "ui/windows/main/winMain.h"

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>

namespace {

class Menus : public AppTest
{
protected:
  // A shown, active window carrying the bar, with a text field in it.
  QMainWindow& open(MenuBar& bar, const QString& title = "Fenster")
  {
    auto window = std::make_unique<QMainWindow>();
    window->setWindowTitle(title);
    auto* field = new QLineEdit(window.get());
    field->setObjectName("field");
    window->setCentralWidget(field);
    MenuBar::SetMenuBar(window.get(), &bar);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    windows.push_back(std::move(window));
    return *windows.back();
  }

  static MenuItem& item(MenuBar& bar, const char* name)
  {
    MenuItem* found = MenuBars::FindItem(bar, name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }

  // The menu of a window's bar that shows the item.
  static QMenu* shownMenuOf(QMainWindow& window, const MenuItem& shown)
  {
    for (QMenu* menu : window.findChildren<QMenu*>()) {
      if (menu->actions().contains(shown.action()))
        return menu;
    }
    return nullptr;
  }

  std::vector<std::unique_ptr<QMainWindow>> windows;
};

TEST_F(Menus, TheGettersReachTheMainMenuBarWhateverWindowIsInFront)
{
  open(MenuBars::MB_MVC(), "Müller, Anna");
  const struct
  {
    MenuItem* (*getter)();
    const char* name;
  } getters[] = {
    {&MenuBars::itemAbout, "itemAbout"},
    {&MenuBars::itemPreferences, "itemPreferences"},
    {&MenuBars::itemSelectAll, "itemSelectAll"},
    {&MenuBars::EditDelete, "EditDelete"},
    {&MenuBars::EditCopy, "EditCopy"},
    {&MenuBars::EditCut, "EditCut"},
    {&MenuBars::FileQuit, "FileQuit"},
    {&MenuBars::DatensatzOeffnen, "DatensatzOeffnen"},
    {&MenuBars::DatensatzInformationen, "DatensatzInformationen"},
  };
  for (const auto& g : getters) {
    SCOPED_TRACE(g.name);
    MenuItem* found = g.getter();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Name(), g.name);
    EXPECT_EQ(found, MenuBars::FindItem(MenuBars::MainMenuBar(), g.name));
  }
  EXPECT_NE(MenuBars::EditCopy(), MenuBars::FindItem(MenuBars::MB_MVC(), "EditCopy"));
  // Found two levels down, in a submenu of a menu.
  EXPECT_EQ(item(MenuBars::MainMenuBar(), "MI_QF_Firmen_Ort").Text(), "Ort");
}

TEST_F(Menus, WindowsCarryingOneBarShowItsChangesTogether)
{
  QMainWindow& person = open(MenuBars::MB_MVC(), "Müller, Anna");
  QMainWindow& company = open(MenuBars::MB_MVC(), "Beispiel GmbH");
  MenuItem& save = item(MenuBars::MB_MVC(), "SaveItem");
  const QString before = save.Text();

  save.SetText("Sichern und schließen");
  save.SetEnabled(false);

  for (QMainWindow* window : {&person, &company}) {
    QMenu* menu = shownMenuOf(*window, save);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions().first()->text(), "Sichern und schließen");
    EXPECT_FALSE(menu->actions().first()->isEnabled());
  }
  save.SetText(before);
  save.SetEnabled(true);
}

TEST_F(Menus, AChoiceGoesToTheFocusedControlThenTheFrontWindowThenTheApplication)
{
  QMainWindow& window = open(MenuBars::MainMenuBar());
  auto* field = window.findChild<QLineEdit*>("field");
  field->setFocus();
  QStringList asked;
  const auto handler = [&asked](const char* owner, bool answer) {
    return [&asked, owner, answer] {
      asked << owner;
      return answer;
    };
  };
  MenuItem& print = item(MenuBars::MainMenuBar(), "BearbeitenDrucken");

  // Names compare without regard to case.
  MenuHandlers::Add(field, "bearbeitendrucken", handler("control", false));
  MenuHandlers::Add(&window, "BEARBEITENDRUCKEN", handler("window", true));
  MenuHandlers::Add(&app(), "BearbeitenDrucken", handler("application", true));
  EXPECT_TRUE(print.Choose());
  EXPECT_EQ(asked, (QStringList{"control", "window"}));

  asked.clear();
  MenuHandlers::Remove(&window, "BearbeitenDrucken");
  EXPECT_TRUE(print.Choose());
  EXPECT_EQ(asked, (QStringList{"control", "application"}));

  asked.clear();
  MenuHandlers::Remove(&app(), "BearbeitenDrucken");
  EXPECT_FALSE(print.Choose());
  EXPECT_EQ(asked, QStringList{"control"});
  MenuHandlers::Remove(field, "BearbeitenDrucken");
}

TEST_F(Menus, CtrlFInTheMainWindowReachesTheHandlerRegisteredAsDatensatzsuchen)
{
  QMainWindow& window = open(MenuBars::MainMenuBar(), "Relavo");
  int searches = 0;
  MenuHandlers::Add(&window, "Datensatzsuchen", [&] {
    ++searches;
    return true;
  });

  // Where the keyboard sends it: to the focused field, whose shortcut check enables the items
  // first (an earlier enabling pass may have left the item off).
  QTest::keyClick(window.findChild<QLineEdit*>("field"), Qt::Key_F, Qt::ControlModifier);

  EXPECT_EQ(searches, 1);
}

TEST_F(Menus, CommandsWithoutAutoEnableNeedSomebodyToEnableThem)
{
  QMainWindow& window = open(MenuBars::MainMenuBar(), "Relavo");
  MenuItem& menu = item(MenuBars::MainMenuBar(), "BearbeitenMenu");
  MenuItem& copy = item(MenuBars::MainMenuBar(), "EditCopy");
  MenuItem& print = item(MenuBars::MainMenuBar(), "BearbeitenDrucken");
  window.findChild<QLineEdit*>("field")->clearFocus();
  window.setFocus();

  // An item that nothing handles stays off; one with a handler is on.
  MenuHandlers::EnableMenuItems(menu);
  EXPECT_FALSE(print.Enabled());
  MenuHandlers::Add(&window, "BearbeitenDrucken", [] { return true; });
  MenuHandlers::EnableMenuItems(menu);
  EXPECT_FALSE(copy.Enabled());
  EXPECT_TRUE(print.Enabled());
  // Nobody copies here: the application's own handler answers "not handled".
  EXPECT_FALSE(copy.Choose());

  // A window that can copy enables the item while it is in front, and Ctrl+C reaches it.
  int copies = 0;
  MenuHandlers::AddEnabler(&window, [&copy] { copy.SetEnabled(true); });
  MenuHandlers::Add(&window, "EditCopy", [&] {
    ++copies;
    return true;
  });
  MenuHandlers::EnableMenuItems(menu);
  EXPECT_TRUE(copy.Enabled());
  copy.SetEnabled(false);  // as the last pass of another window left it
  QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(copies, 1);
}

TEST_F(Menus, TheEditCommandsReachAFocusedTextField)
{
  QMainWindow& window = open(MenuBars::MainMenuBar(), "Relavo");
  auto* field = window.findChild<QLineEdit*>("field");
  field->setText("Beispiel GmbH");
  field->setFocus();
  MenuHandlers::EnableMenuItems(item(MenuBars::MainMenuBar(), "BearbeitenMenu"));
  EXPECT_TRUE(MenuBars::EditCut()->Enabled());

  EXPECT_TRUE(MenuBars::itemSelectAll()->Choose());
  EXPECT_EQ(field->selectedText(), "Beispiel GmbH");
  EXPECT_TRUE(MenuBars::EditCut()->Choose());
  EXPECT_EQ(field->text(), "");

  // A field that cannot be changed may still be copied from, but not cut.
  field->setReadOnly(true);
  MenuHandlers::EnableMenuItems(item(MenuBars::MainMenuBar(), "BearbeitenMenu"));
  EXPECT_FALSE(MenuBars::EditCut()->Enabled());
  EXPECT_TRUE(MenuBars::EditCopy()->Enabled());
}

TEST_F(Menus, TheApplicationsOwnCommands)
{
  app().AddMenuHandlers();
  const auto choose = [](const char* name) {
    MenuItem probe(QString(), QString::fromLatin1(name));
    return MenuHandlers::Route(probe);
  };
  EXPECT_FALSE(choose("EditCopy"));
  EXPECT_TRUE(choose("DatensatzAboutRelavo"));
  EXPECT_TRUE(choose("DatensatzEMailImport"));
  EXPECT_TRUE(choose("ItemManual"));
  EXPECT_TRUE(choose("itemCheckForUpdates"));
  const auto messages = ui->messages();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].message, "Unter Mac ist dieses feature noch in der Vorbereitung.");
  EXPECT_EQ(messages[1].message, "Für diese Installation ist kein Online-Handbuch eingetragen.");
  EXPECT_EQ(messages[2].message,
            "Für diese Installation ist keine Update-Seite eingetragen. Nach Updates kann nicht "
            "gesucht werden.");

  // Without a logged-in user no main window opens; with one, a new one does.
  EXPECT_TRUE(choose("WindowNewwinMain"));
  EXPECT_TRUE(winMain::Instances().isEmpty());
  ApplicationState::setUserLoggedIn(true);
  EXPECT_TRUE(choose("WindowNewwinMain"));
  ASSERT_EQ(winMain::Instances().size(), 1);

  QWidget* front = winMain::Instances().first();
  front->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(front));
  EXPECT_TRUE(choose("WindowMinimizeWindow"));
  EXPECT_TRUE(front->isMinimized());
}

// "Online Manual" in the help menu opens the installation's `ManualAddress` in the browser, an
// address without a scheme as a web address.
TEST_F(Menus, TheOnlineManualItemOpensTheInstallationsManualAddress)
{
  app().AddMenuHandlers();
  MenuItem& manual = item(MenuBars::MainMenuBar(), "ItemManual");
  EXPECT_EQ(manual.Text(), "Online Manual");
  const auto browser = std::make_shared<RecordingDesktopLauncher>();
  const ScopedDesktopLauncher desktop(browser);
  const auto restore = qScopeGuard([] {
    InstallationSettings::setValue(InstallationSettings::Key::ManualAddress, QString());
    InstallationSettings::setValue(InstallationSettings::Key::ProductWebAddress, QString());
  });
  // Another address of the installation, which the item must not take instead.
  InstallationSettings::setValue(InstallationSettings::Key::ProductWebAddress,
                                 QStringLiteral("https://produkt.example.org/"));
  const struct
  {
    const char* setting;
    const char* opened;
  } cases[] = {
    {"https://handbuch.example.org/relavo/", "https://handbuch.example.org/relavo/"},
    {"handbuch.example.org/hilfe", "http://handbuch.example.org/hilfe"},
  };
  for (const auto& c : cases) {
    browser->calls.clear();
    InstallationSettings::setValue(InstallationSettings::Key::ManualAddress, QString::fromUtf8(c.setting));
    EXPECT_TRUE(manual.Choose()) << c.setting;
    const QList<QPair<RecordingDesktopLauncher::Action, QString>> opened{
      {RecordingDesktopLauncher::Action::OpenUrl, QString::fromUtf8(c.opened)}};
    EXPECT_EQ(browser->calls, opened) << c.setting;
  }
  EXPECT_TRUE(ui->messages().empty());
}

// "Einstellungen ..." opens the one preferences window, and the item shows a check mark while it
// is in front.
TEST_F(Menus, ThePreferencesItemOpensThePreferences)
{
  connectUser();
  app().AddMenuHandlers();
  MenuItem* preferences = MenuBars::itemPreferences();
  ASSERT_NE(preferences, nullptr);

  EXPECT_TRUE(preferences->Choose());

  QPointer<winPrefs> window = winPrefs::Shared(false);
  ASSERT_TRUE(window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  EXPECT_TRUE(preferences->action()->isChecked());
  window->OKCancelControl1_CancelAction();
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }));
}

}  // namespace
