/*
 * Drives a DWToolbar with synthetic mouse events and checks the signals, item order, modes and
 * menus that result. The fixture puts three plain items on the bar and installs a scripted menu
 * presenter, so a test first states what the next menu shall answer and then clicks. The answer
 * has taken effect by the time the click returns. Signal spies count across the whole test, so
 * each expected count includes the gestures before it. Positions are in the bar's own pixels, and
 * the tests rely on the items keeping their width of 50 when they change places.
 */
#include "ScriptedPopupMenu.h"
#include "ToolbarTestSupport.h"
#include "ui/kit/DWToolBarButton.h"
#include "ui/kit/DWToolBarButtonWithMenu.h"
#include "ui/kit/DWToolBarSeparator.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {
using namespace ToolbarTest;

// Items A, B and C of 50 pixels: A from 13 to 63, B to 113, C to 163.
constexpr int kA = 38;
constexpr int kB = 88;
constexpr int kC = 138;

// A move with the left button held; Qt's test helpers send moves without the Ctrl key.
void dragTo(QWidget* control, QPoint at, Qt::KeyboardModifiers keys)
{
  // A move names no button as its cause; the held left button appears in the set of pressed
  // buttons, which is what tells a drag from a hover. The event is sent, not posted, so the bar
  // has handled it when this function returns.
  QMouseEvent event(QEvent::MouseMove, QPointF(at), QPointF(control->mapToGlobal(at)), Qt::NoButton, Qt::LeftButton,
                    keys);
  QApplication::sendEvent(control, &event);
}

void click(DWToolbar* bar, int x, int y = 20, Qt::MouseButton button = Qt::LeftButton)
{
  // Press and release happen at the same point, so a click never turns into a drag.
  QTest::mouseClick(bar, button, Qt::NoModifier, QPoint(x, y));
}

QStringList captions(const DWToolbar& bar)
{
  QStringList list;
  for (const DWToolBarItemPtr& item : bar.Items())
    list << item->Caption();
  return list;
}

struct MouseFixture : ::testing::Test
{
  // The body runs after the members are built, so both spies are already listening while the items
  // are added. Adding raises neither signal, and the tests count from zero.
  MouseFixture()
  {
    for (const char* caption : {"A", "B", "C"})
      w.bar->AddItem(plainItem(QString::fromLatin1(caption), 50));
  }

  // The order of these members matters. The presenter is installed before the window exists and,
  // as members are destroyed in reverse, is removed after the window is gone. The spies need the
  // bar and so must follow the window.
  std::shared_ptr<ScriptedPopupMenu> menus = std::make_shared<ScriptedPopupMenu>();
  PopupMenuPresenter::Scoped installed{menus};
  ToolbarWindow w{300};
  QSignalSpy actions{w.bar, &DWToolbar::Action};
  QSignalSpy reordered{w.bar, &DWToolbar::Reordered};
};

TEST_F(MouseFixture, APressAndReleaseOnOneItemIsItsAction)
{
  click(w.bar, kB);
  ASSERT_EQ(actions.count(), 1);
  EXPECT_EQ(actions[0][0].toInt(), 1);
  EXPECT_EQ(actions[0][1].value<DWToolBarItem*>(), w.bar->Item(1).get());

  struct Case
  {
    const char* name;
    QPoint press;
    QPoint release;
  };
  // None of these gestures may raise Action, so the count stays at the 1 left by the click on B.
  // The items end at 163, which makes 200 a point beside them.
  const Case nothing[] = {
    {"released over another item", {kA, 20}, {kB, 20}},
    {"released below the bar", {kA, 20}, {kA, 80}},
    {"released above the bar", {kA, 20}, {kA, -3}},
    {"beside the items", {200, 20}, {200, 20}},
  };
  for (const Case& c : nothing) {
    SCOPED_TRACE(c.name);
    QTest::mousePress(w.bar, Qt::LeftButton, Qt::NoModifier, c.press);
    QTest::mouseRelease(w.bar, Qt::LeftButton, Qt::NoModifier, c.release);
    EXPECT_EQ(actions.count(), 1);
  }

  // The left margin belongs to the first item.
  click(w.bar, 5);
  EXPECT_EQ(actions.count(), 2);

  w.bar->Item(0)->setEnabled(false);
  click(w.bar, kA);
  EXPECT_EQ(actions.count(), 2) << "a disabled item does nothing";
}

TEST_F(MouseFixture, ItemsThatHandleTheClickThemselvesKeepItFromTheBar)
{
  int handled = 0;
  // Returning true marks the click as handled, and the bar then does not raise its Action.
  w.bar->Item(2)->onAction = [&handled] { return ++handled > 0; };
  click(w.bar, kC);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(actions.count(), 0);

  const auto separator = std::make_shared<DWToolBarSeparator>();
  w.bar->InsertItem(0, separator);
  int focusLost = 0;
  const auto button = std::make_shared<DWToolBarButton>(QStringLiteral("Fokus"), squareIcon(16, Qt::red));
  button->onFocusLost = [&focusLost] { ++focusLost; };
  w.bar->AddItem(button);
  // The separator is 9 pixels wide and now stands first, from 13 to 22, so 15 hits it. The button
  // was added after the click on C, so the one lost focus counted below comes from this click.
  click(w.bar, 15);
  EXPECT_EQ(actions.count(), 0) << "a separator never reaches the bar's Action";
  EXPECT_EQ(focusLost, 1) << "yet every item loses the focus";
}

TEST_F(MouseFixture, CtrlDragReordersTheItemsAndReportsItOnceAtTheRelease)
{
  QTest::mousePress(w.bar, Qt::LeftButton, Qt::ControlModifier, QPoint(kA, 20));
  // The order changes during the move, before the button is released. A now stands in the second
  // place, under the pointer.
  dragTo(w.bar, QPoint(kB, 20), Qt::ControlModifier);
  EXPECT_EQ(captions(*w.bar), QStringList({"B", "A", "C"}));
  // The pointer is now over B in the first place. If this swapped the two again, the items would
  // flicker back and forth during a drag.
  dragTo(w.bar, QPoint(kA, 20), Qt::ControlModifier);
  EXPECT_EQ(captions(*w.bar), QStringList({"B", "A", "C"})) << "the place just left does not take the item back";
  EXPECT_EQ(reordered.count(), 0) << "reported at the end of the gesture";
  QTest::mouseRelease(w.bar, Qt::LeftButton, Qt::ControlModifier, QPoint(kA, 20));
  EXPECT_EQ(reordered.count(), 1);
  EXPECT_EQ(actions.count(), 0) << "a reorder activates nothing";

  // A later gesture that moves nothing reports nothing, whatever it is.
  click(w.bar, kA);
  click(w.bar, 296);  // the chevron strip
  click(w.bar, kB, 20, Qt::RightButton);
  EXPECT_EQ(reordered.count(), 1);

  // After the first gesture B stands in the first place, so this press at 38 picks up B, not A.
  QTest::mousePress(w.bar, Qt::LeftButton, Qt::ControlModifier, QPoint(kA, 20));
  dragTo(w.bar, QPoint(0, 20), Qt::ControlModifier);
  EXPECT_EQ(captions(*w.bar), QStringList({"B", "A", "C"})) << "a step at x = 0 moves nothing";
  // 250 lies beyond the last item's end at 163, so B goes behind C.
  dragTo(w.bar, QPoint(250, 20), Qt::ControlModifier);
  QTest::mouseRelease(w.bar, Qt::LeftButton, Qt::ControlModifier, QPoint(250, 20));
  EXPECT_EQ(captions(*w.bar), QStringList({"A", "C", "B"})) << "beyond the items the item goes to the end";
  EXPECT_EQ(reordered.count(), 2);
}

TEST_F(MouseFixture, ADragWithoutCtrlOrWithReorderingOffMovesNothing)
{
  QTest::mousePress(w.bar, Qt::LeftButton, Qt::NoModifier, QPoint(kA, 20));
  dragTo(w.bar, QPoint(kB, 20), Qt::NoModifier);
  QTest::mouseRelease(w.bar, Qt::LeftButton, Qt::NoModifier, QPoint(kB, 20));
  w.bar->DragReorder = false;
  // Press and release are both on A, with a move over B between them. This gesture gives the one
  // Action expected below; the first one was released over another item and gives none.
  QTest::mousePress(w.bar, Qt::LeftButton, Qt::ControlModifier, QPoint(kA, 20));
  dragTo(w.bar, QPoint(kB, 20), Qt::ControlModifier);
  QTest::mouseRelease(w.bar, Qt::LeftButton, Qt::ControlModifier, QPoint(kA, 20));
  EXPECT_EQ(captions(*w.bar), QStringList({"A", "B", "C"}));
  EXPECT_EQ(actions.count(), 1) << "with reordering off a Ctrl press is a plain press";
  EXPECT_EQ(reordered.count(), 0);
}

TEST_F(MouseFixture, TheRightClickMenuSetsTheModeAsTheUsersChoice)
{
  QSignalSpy modeChanged(w.bar, &DWToolbar::ModeChanged);
  // The choice must be set before the click, because the menu is answered while the click is being
  // handled.
  menus->choose(QStringLiteral("Symbole"));
  click(w.bar, kB, 20, Qt::RightButton);
  ASSERT_EQ(menus->menus.size(), 1u);
  EXPECT_EQ(menus->menus[0].texts(), QStringList({"Symbole und Text", "Kleine Symbole und Text", "Symbole",
                                                  "Kleine Symbole", "Nur Text", "-", "Anpassen..."}));
  EXPECT_EQ(menus->menus[0].rows[0].tag.toString(), "BASE");
  EXPECT_EQ(w.bar->Mode(), DWToolbar::kIcons);
  EXPECT_EQ(w.bar->height(), 37);
  ASSERT_EQ(modeChanged.count(), 1);
  EXPECT_EQ(modeChanged[0][0].toInt(), 1);
  EXPECT_EQ(actions.count(), 0) << "a right click presses no item";

  menus->choose(QStringLiteral("Kleine Symbole und Text"));
  // 200 is beside the items: the mode menu opens there as well as over an item.
  click(w.bar, 200, 20, Qt::RightButton);
  EXPECT_EQ(w.bar->Mode(), DWToolbar::kSmallIconsAndText);

  // Not customizable: no menu, and a later change by the program is not taken for the user's.
  w.bar->Customizable = false;
  click(w.bar, kA, 20, Qt::RightButton);
  click(w.bar, 200);
  EXPECT_EQ(menus->menus.size(), 2u);
  // The mode changes, but ModeChanged stays at the 2 raised by the two menu choices: a mode set by
  // the program is not signalled.
  w.bar->setMode(DWToolbar::kTextOnly);
  EXPECT_EQ(w.bar->Mode(), DWToolbar::kTextOnly);
  EXPECT_EQ(modeChanged.count(), 2);
}

TEST_F(MouseFixture, TheChevronMenuListsTheItemsThatDoNotFit)
{
  // The room is 140 - 26 = 114, enough for A and B with 100 but not for C. The chevron strip takes
  // the last 13 pixels, from 127, so the clicks at 130 hit it.
  w.bar->resize(140, w.bar->height());
  const auto semicolon = plainItem(QStringLiteral("Export; CSV"), 50);
  w.bar->AddItem(std::make_shared<DWToolBarSeparator>());
  w.bar->AddItem(semicolon);
  w.bar->AddItem(plainItem(QStringLiteral("B"), 50));

  menus->choose(QStringLiteral("B"));
  click(w.bar, 130);
  ASSERT_EQ(menus->menus.size(), 1u);
  EXPECT_EQ(menus->menus[0].texts(), QStringList({"C", "-", "Export; CSV", "B"}));
  EXPECT_TRUE(menus->menus[0].rows[1].separator);
  EXPECT_EQ(menus->menus[0].rows[0].tag.toString(), "HILM");
  ASSERT_EQ(actions.count(), 1);
  // The choice is matched to an item by its caption, searching from the start of the bar. The
  // visible B at index 1 therefore wins over the hidden one at index 5.
  EXPECT_EQ(actions[0][0].toInt(), 1) << "the first item of that caption";

  menus->choose(QStringLiteral("Export; CSV"));
  click(w.bar, 130);
  ASSERT_EQ(actions.count(), 2);
  EXPECT_EQ(actions[1][0].toInt(), 4) << "a caption with a semicolon is one row and finds its item";

  semicolon->setEnabled(false);
  menus->choose(QStringLiteral("Export; CSV"));
  click(w.bar, 130);
  EXPECT_EQ(menus->menus[2].texts().size(), 4) << "a disabled item is listed";
  EXPECT_EQ(actions.count(), 2) << "and choosing it does nothing";
}

TEST_F(MouseFixture, AButtonWithAMenuKeepsTheChoiceAndThenRaisesTheBarsAction)
{
  w.bar->DeleteAllItems();
  const auto button = std::make_shared<DWToolBarButtonWithMenu>(QStringLiteral("Ansicht"), squareIcon(16, Qt::red));
  // The leading plus sign marks the row as checked and is not part of the text shown or chosen.
  button->AddRow(QStringLiteral("+Liste"));
  button->AddSeparator();
  button->AddRow(QStringLiteral("Spalten"));
  int opened = 0;
  // The lambda is stored in the button itself, so it holds a plain pointer; a shared one would
  // keep the button alive for ever. The row is added at the first opening alone and must already
  // appear in that same menu.
  button->onMenuOpen = [&opened, button = button.get()] {
    if (++opened == 1)
      button->AddRow(QStringLiteral("Neu; sofort"));
  };
  w.bar->AddItem(button);
  QString choiceAtAction;
  QObject::connect(w.bar, &DWToolbar::Action, w.bar,
                   [&choiceAtAction, button](int, DWToolBarItem*) { choiceAtAction = button->Choice; });

  menus->choose(QStringLiteral("Liste"));
  click(w.bar, 20);
  ASSERT_EQ(menus->menus.size(), 1u);
  const ScriptedPopupMenu::Shown& shown = menus->menus[0];
  EXPECT_EQ(shown.texts(), QStringList({"Liste", "-", "Spalten", "Neu; sofort"}));
  EXPECT_TRUE(shown.rows[0].checked);
  EXPECT_EQ(shown.rows[0].tag.toString(), "ITEM");
  ASSERT_TRUE(shown.position);
  EXPECT_EQ(shown.position->y(), w.bar->mapToGlobal(QPoint(0, w.bar->height())).y()) << "below the bar";
  EXPECT_EQ(button->Choice, "Liste");
  EXPECT_EQ(button->Caption(), "Ansicht : Liste");
  EXPECT_EQ(actions.count(), 1);
  EXPECT_EQ(choiceAtAction, "Liste") << "the choice is settled before the bar's Action";

  // Dismissing clears the earlier choice, and with it the caption loses its second part.
  menus->dismiss();
  click(w.bar, 20);
  EXPECT_EQ(actions.count(), 2) << "a dismissed menu still makes a click";
  EXPECT_TRUE(button->Choice.isEmpty());
  EXPECT_EQ(button->Caption(), "Ansicht");
}

TEST_F(MouseFixture, HoverReportsLeavingTheOldItemBeforeEnteringTheNew)
{
  QStringList events;
  QObject::connect(w.bar, &DWToolbar::MouseEnterItem, w.bar,
                   [&events](int index, DWToolBarItem*) { events << QStringLiteral("enter %1").arg(index); });
  QObject::connect(w.bar, &DWToolbar::MouseExitItem, w.bar,
                   [&events](int index, DWToolBarItem*) { events << QStringLiteral("exit %1").arg(index); });
  QObject::connect(w.bar, &DWToolbar::MouseMoveItem, w.bar, [&events](int index, DWToolBarItem*, int x, int) {
    events << QStringLiteral("move %1 at %2").arg(index).arg(x);
  });
  QObject::connect(w.bar, &DWToolbar::MouseExit, w.bar, [&events] { events << QStringLiteral("exit bar"); });
  const auto hover = [&](int x) {
    QMouseEvent event(QEvent::MouseMove, QPointF(x, 20), QPointF(w.bar->mapToGlobal(QPoint(x, 20))), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w.bar, &event);
  };
  hover(5);
  hover(20);
  hover(70);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(w.bar, &leave);
  // Positions are relative to the item: 20 - 13 = 7 in the first and 70 - 63 = 7 in the second.
  // The move at 5 leaves no event at all.
  EXPECT_EQ(events, QStringList({"enter 0", "move 0 at 7", "exit 0", "enter 1", "move 1 at 7", "exit 1", "exit bar"}))
    << "the left margin is no item while hovering";
}

TEST_F(MouseFixture, AMenuThatClosesTheWindowEndsTheGestureQuietly)
{
  // Allocated with new because the menu callback deletes it, and the bar with it as its child.
  auto* window = new QWidget;
  window->resize(300, 100);
  auto* bar = new DWToolbar(window);
  bar->setGeometry(0, 0, 300, 56);
  bar->AddItem(plainItem(QStringLiteral("A"), 50));
  window->show();
  menus->whileOpen([window] { delete window; });
  // The window is deleted inside this call, while the bar is still handling the press. The bar
  // must not touch its members after the menu returns, and the test sends no release and uses
  // neither pointer again.
  QTest::mousePress(bar, Qt::RightButton, Qt::NoModifier, QPoint(150, 20));
  EXPECT_EQ(menus->menus.size(), 1u);
}

}  // namespace
