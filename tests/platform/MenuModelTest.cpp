// The shared menu model: one bar shown by many windows, shortcuts, the enabling pass, choosing,
// and items served by handler objects.
#include "foundation/RuntimeException.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "platform/gui/AbstractMenuHandler.h"
#include "platform/gui/MenuBar.h"
#include "platform/gui/MenuBarView.h"
#include "platform/gui/MenuRouter.h"
#include "platform/gui/cNotifyingMenuItem.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>

namespace {
// The texts of a view's menu, submenus as "title>".
QStringList shown(const QMenu* menu)
{
  // Entries keep their menu order, so comparing the returned list also checks positions. A submenu
  // contributes only its title with ">" and is not descended into; its entries need a second call
  // on its own menu.
  QStringList texts;
  for (const QAction* a : menu->actions())
    texts << (a->isSeparator() ? QStringLiteral("-") : a->menu() ? a->text() + ">" : a->text());
  return texts;
}

// Finds the bar's view among the window's children, whatever kind of window it is, and takes the
// menu behind its entry at index. The result is null when the window has no view, so tests check
// it before using it. The index must name an existing entry.
QMenu* topMenu(const QWidget* window, int index)
{
  const auto* view = window->findChild<MenuBarView*>();
  return view ? view->actions().value(index)->menu() : nullptr;
}

// An item whose outcome the test sets between calls: unhandled by default, handled with handles,
// throwing with fail. The counters tell whether the enabling pass and the action really ran.
class CountingItem : public MenuItem
{
public:
  using MenuItem::MenuItem;
  void EnableMenu() override { ++passes; }
  bool Action() override
  {
    // Counted before the throw, so a failing call is counted as well.
    ++actions;
    if (fail)
      throw RuntimeException("kaputt");
    return handles;
  }
  int passes = 0;
  int actions = 0;
  bool handles = false;
  bool fail = false;
};

// A handler that records being asked and can claim, decline or take itself out.
class TestHandler : public AbstractMenuHandler
{
public:
  enum class Mode { Claim, Decline, RemoveSelf };
  // Handlers must be created with std::make_shared, because claiming calls shared_from_this().
  explicit TestHandler(Mode mode) : mode(mode) {}
  Mode mode;
  int asked = 0;
  int performed = 0;

protected:
  void EnableMenu(cNotifyingMenuItem& item) override
  {
    ++asked;
    if (mode == Mode::Claim) {
      item.SetActiveHandler(shared_from_this());
      item.SetEnabled(true);
    } else if (mode == Mode::RemoveSelf) {
      // Changes the item's handler list while the item is still walking it. The handler itself
      // survives the call because the test holds its own shared pointer.
      item.RemoveMenuHandler(this);
    }
  }
  bool Action(cNotifyingMenuItem&) override
  {
    ++performed;
    return true;
  }
};
using Mode = TestHandler::Mode;

// Takes whatever reaches it and keeps the names in order, so a test can see both that an item was
// routed and that another was not. It records Name(), not the visible text.
class RecordingRouter : public MenuRouter
{
public:
  bool Route(MenuItem& item) override
  {
    routed << item.Name();
    return true;
  }
  QStringList routed;
};
}  // namespace

TEST(MenuModel, OneBarShownByTwoWindowsFollowsEveryChange)
{
  // Declared before the windows and therefore destroyed after them, so the bar outlives the views
  // that show it.
  MenuBar bar;
  MenuItem* file = bar.Append(std::make_unique<MenuItem>("&Datensatz", "FileMenu"));
  MenuItem* info = file->Append(std::make_unique<MenuItem>("Informationen", "DatensatzInformationen"));
  file->Append(std::make_unique<MenuItem>("-", "UntitledSeparator4"));

  QMainWindow first;
  QWidget second;
  // The plain widget is given a layout, owned by it, before the bar is set; a QMainWindow brings
  // its own. Both kinds of window then pass the same checks.
  new QVBoxLayout(&second);
  MenuBar::SetMenuBar(&first, &bar);
  MenuBar::SetMenuBar(&second, &bar);
  EXPECT_EQ(MenuBar::Of(&first), &bar);
  EXPECT_EQ(MenuBar::Of(&second), &bar);
  EXPECT_EQ(MenuBar::Of(nullptr), nullptr);
  QMainWindow without;
  EXPECT_EQ(MenuBar::Of(&without), nullptr);

  for (const QWidget* window : {static_cast<QWidget*>(&first), &second}) {
    ASSERT_NE(topMenu(window, 0), nullptr);
    EXPECT_EQ(topMenu(window, 0)->title(), "&Datensatz");
    EXPECT_EQ(shown(topMenu(window, 0)), (QStringList{"Informationen", "-"}));
    // The same action in both, so state is shared.
    EXPECT_EQ(topMenu(window, 0)->actions().first(), info->action());
  }

  info->SetText("Info");
  info->SetEnabled(false);
  file->SetText("Datei");
  MenuItem* recent = file->Insert(0, std::make_unique<MenuItem>("Zuletzt geöffnet", "DatensatzZuletztgeöffnet"));
  // Makes the item a submenu while it still has no entries, which is why the check below already
  // expects "Zuletzt geöffnet>".
  recent->SetIsMenu(true);
  // The insertion at 0 moved the others down: submenu 0, info 1, separator 2. Index 2 therefore
  // removes the separator.
  file->Remove(2);
  for (const QWidget* window : {static_cast<QWidget*>(&first), &second}) {
    EXPECT_EQ(topMenu(window, 0)->title(), "Datei");
    EXPECT_EQ(shown(topMenu(window, 0)), (QStringList{"Zuletzt geöffnet>", "Info"}));
    EXPECT_FALSE(topMenu(window, 0)->actions().at(1)->isEnabled());
  }

  // Entries added to the submenu later show in every window's submenu.
  recent->Append(std::make_unique<MenuItem>("Müller, Anna (Personen)"));
  for (const QWidget* window : {static_cast<QWidget*>(&first), &second})
    EXPECT_EQ(shown(topMenu(window, 0)->actions().first()->menu()), QStringList{"Müller, Anna (Personen)"});

  bar.Append(std::make_unique<MenuItem>("Hilfe", "MI_Help"));
  EXPECT_EQ(first.findChild<MenuBarView*>()->actions().size(), 2);
  // The lookup goes by name, "FileMenu", and still succeeds after the text was changed to "Datei".
  EXPECT_EQ(bar.Child("fileMENU"), file);  // names compare without regard to case
  EXPECT_EQ(bar.Child("nichts"), nullptr);
}

TEST(MenuModel, ShortcutsAsTheMenusWriteThem)
{
  // "Cmd" becomes Ctrl, "+" and "-" both join keys, and letter case does not matter. A lone key
  // gets Ctrl too, so "M" gives Ctrl+M, while an empty text gives an empty sequence.
  const struct
  {
    const char* written;
    const char* bound;
  } cases[] = {
    {"Cmd+F", "Ctrl+F"},
    {"Cmd+Shift+N", "Ctrl+Shift+N"},
    {"Cmd-BACKSPACE", "Ctrl+Backspace"},
    {"Cmd+Del", "Ctrl+Del"},
    {"Cmd+z", "Ctrl+Z"},
    {"M", "Ctrl+M"},
    {"Cmd+,", "Ctrl+,"},
    {"Cmd+1", "Ctrl+1"},
    {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    EXPECT_EQ(MenuItem::KeySequenceFor(c.written), QKeySequence::fromString(c.bound, QKeySequence::PortableText));
  }
  MenuItem item("Suchen ...");
  item.SetKeyboardShortcut("Cmd+F");
  // The item returns the shortcut as written; only its action carries the converted key sequence.
  EXPECT_EQ(item.KeyboardShortcut(), "Cmd+F");
  EXPECT_EQ(item.action()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
}

TEST(MenuModel, OpeningAMenuRunsTheEnablingPassOfItsItems)
{
  MenuBar bar;
  MenuItem* edit = bar.Append(std::make_unique<MenuItem>("&Bearbeiten"));
  // The menu takes ownership and returns a base pointer. The downcast is valid because the object
  // was created as a CountingItem.
  auto* copy = static_cast<CountingItem*>(edit->Append(std::make_unique<CountingItem>("&Kopieren")));
  QMainWindow window;
  MenuBar::SetMenuBar(&window, &bar);
  // Emitting the signal directly runs what opening the menu would run, without showing a window.
  Q_EMIT topMenu(&window, 0)->aboutToShow();
  EXPECT_EQ(copy->passes, 1);
}

TEST(MenuModel, AChoiceGoesToTheItemThenToTheRouter)
{
  CountingItem item("Drucken", "BearbeitenDrucken");
  auto router = std::make_shared<RecordingRouter>();
  // Held in an optional so that the installation can be ended in the middle of the test.
  std::optional<MenuRouter::Scoped> installedRouter(router);
  const QStringList& routed = router->routed;

  // The item's action returns false here, so the choice passes on to the router.
  item.action()->trigger();
  EXPECT_EQ(item.passes, 1);  // a shortcut chooses without opening the menu
  EXPECT_EQ(item.actions, 1);
  EXPECT_EQ(routed, QStringList{"BearbeitenDrucken"});

  item.handles = true;
  EXPECT_TRUE(item.Choose());
  EXPECT_EQ(routed.size(), 1);  // handled by the item, the router is not asked

  // A failing action is shown and does not unwind through Qt's event dispatch.
  auto ui = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService installed(ui);
  // Takes precedence over handles, which is still true from the step before.
  item.fail = true;
  item.action()->trigger();
  ASSERT_EQ(ui->messages().size(), 1u);
  EXPECT_TRUE(ui->messages().front().message.contains("kaputt"));

  installedRouter.reset();
  MenuItem plain("Nichts");
  EXPECT_FALSE(plain.Choose());  // no router: nothing handles it
}

TEST(NotifyingMenuItem, WithoutHandlersNothingIsClaimedOrHandled)
{
  cNotifyingMenuItem item("Zoomen");
  item.EnableMenu();
  EXPECT_EQ(item.ActiveHandler(), nullptr);
  EXPECT_FALSE(item.Action());
}

TEST(NotifyingMenuItem, HandlersAreKeptOncePerObject)
{
  cNotifyingMenuItem item("Fenster 1");
  auto handler = std::make_shared<TestHandler>(Mode::Claim);
  auto twin = std::make_shared<TestHandler>(Mode::Claim);  // equal in value, another object
  item.AddMenuHandler(handler);
  item.AddMenuHandler(handler);
  EXPECT_EQ(item.HandlerCount(), 1);
  EXPECT_EQ(item.IndexOf(handler.get()), 0);
  EXPECT_EQ(item.IndexOf(twin.get()), -1);
  // Removing a handler that was never added changes nothing, even though an alike one is in the
  // list.
  item.RemoveMenuHandler(twin.get());
  EXPECT_EQ(item.HandlerCount(), 1);
  item.RemoveMenuHandler(handler.get());
  EXPECT_EQ(item.HandlerCount(), 0);
}

TEST(NotifyingMenuItem, EveryHandlerIsAskedAndTheLastClaimWins)
{
  cNotifyingMenuItem item("Fenster 1");
  auto first = std::make_shared<TestHandler>(Mode::Claim);
  auto declining = std::make_shared<TestHandler>(Mode::Decline);
  auto later = std::make_shared<TestHandler>(Mode::Claim);
  // Handlers are asked in the order they were added, so this order decides which claim is the
  // last.
  for (const auto& h : {first, declining, later})
    item.AddMenuHandler(h);
  item.EnableMenu();
  EXPECT_EQ(first->asked + declining->asked + later->asked, 3);
  // The first handler claims, the second leaves that claim alone, and the third replaces it. The
  // action then goes to the third only.
  EXPECT_EQ(item.ActiveHandler(), later);
  EXPECT_TRUE(item.Action());
  EXPECT_EQ(later->performed, 1);
  EXPECT_EQ(first->performed, 0);

  // A declining handler after a claim leaves the claim standing.
  item.RemoveMenuHandler(later.get());
  item.EnableMenu();
  EXPECT_EQ(item.ActiveHandler(), first);
}

TEST(NotifyingMenuItem, AHandlerLeavingDuringThePassEndsItQuietly)
{
  cNotifyingMenuItem item("Fenster 1");
  auto leaving = std::make_shared<TestHandler>(Mode::RemoveSelf);
  auto claiming = std::make_shared<TestHandler>(Mode::Claim);
  auto last = std::make_shared<TestHandler>(Mode::Claim);
  item.AddMenuHandler(leaving);
  item.AddMenuHandler(claiming);
  item.AddMenuHandler(last);
  // Positions move up when the first leaves; the pass stops where the list ends.
  EXPECT_NO_THROW(item.EnableMenu());
  // At position 0 the leaving handler goes, so claiming moves to 0 and last to 1. The pass
  // continues at 1, asks last, and finds nothing at 2; claiming is skipped in this pass.
  EXPECT_EQ(item.HandlerCount(), 2);
  EXPECT_EQ(last->asked, 1);
  EXPECT_EQ(claiming->asked, 0);
}

TEST(NotifyingMenuItem, AChoiceReachesTheActiveHandlerAfterItWasRemoved)
{
  cNotifyingMenuItem item("Fenster 1");
  auto handler = std::make_shared<TestHandler>(Mode::Claim);
  item.AddMenuHandler(handler);
  item.EnableMenu();
  // Removal takes the handler off the list but keeps the claim from the last pass, so the choice
  // still reaches it.
  item.RemoveMenuHandler(handler.get());
  EXPECT_TRUE(item.Action());
  EXPECT_EQ(handler->performed, 1);
  // A new pass drops the old claim, and with an empty list nobody makes a new one.
  item.EnableMenu();
  EXPECT_FALSE(item.Action());
}
