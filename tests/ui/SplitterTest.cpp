/*
 * Presses, drags and releases a splitter bar and checks where it and the controls around it end
 * up. A gesture obtains its bounds from a handler of evSetBoundaries, moves the bar step by step
 * and resizes the neighbours, unless a handler takes the split over. Pointer positions are
 * relative to the bar, which itself moves during a drag, so equal positions in two steps can mean
 * different places in the window. Further tests cover collapsing, anchored layouts, the cursor and
 * the grip dots.
 */
#include "ui/controls/Splitter.h"

#include "PointerEvents.h"
#include "ui/controls/AnchorLayout.h"
#include "ui/controls/ApplicationCursor.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {
using PointerEvents::drag;
using PointerEvents::press;
using PointerEvents::release;

// A 400 x 300 window: a list left of a vertical bar, a list right of it, and two controls that
// the bar must leave alone (one reaching below it, one on a panel of its own).
struct VerticalWindow
{
  // The bounds are captured by value because the handler runs long after the constructor's
  // parameters are gone.
  VerticalWindow(int minimum, int maximum)
  {
    window.resize(400, 300);
    left = new QWidget(&window);
    left->setGeometry(0, 20, 100, 260);
    bar = new Splitter(&window);
    bar->setGeometry(100, 20, 5, 260);
    right = new QWidget(&window);
    right->setGeometry(105, 20, 295, 260);
    // Ends at 290 while the bar ends at 280, so it is no neighbour although it lies left of the
    // bar.
    tall = new QWidget(&window);
    tall->setGeometry(0, 10, 50, 280);
    auto* panel = new QWidget(&window);
    panel->setGeometry(0, 20, 400, 260);
    // A child of the panel, not a sibling of the bar; its coordinates are relative to the panel.
    onPanel = new QWidget(panel);
    onPanel->setGeometry(0, 0, 50, 50);
    QObject::connect(bar, &Splitter::evSetBoundaries, bar, [this, minimum, maximum] {
      bar->setMinimum(minimum);
      bar->setMaximum(maximum);
    });
    window.show();
    QApplication::processEvents();
  }

  // One drag step from the bar's middle, by dx.
  void dragBy(int dx)
  {
    // A failed assertion leaves just this helper, not the test that called it, so that test goes
    // on to its own checks.
    ASSERT_TRUE(press(bar, {2, 100}));
    drag(bar, {2 + dx, 100});
    // The bar has followed the pointer, which is therefore back at x 2 within it, provided no
    // bound stopped the move.
    release(bar, {2, 100});
  }

  // Owns the widgets below as Qt children.
  QWidget window;
  QWidget* left;
  Splitter* bar;
  QWidget* right;
  QWidget* tall;
  QWidget* onPanel;
};
}  // namespace

TEST(Splitter, AVerticalBarDragsItsNeighboursWithinItsBounds)
{
  const struct
  {
    const char* name;
    int minimum, maximum;
    int dx;
    // The minimum is the smallest left edge, the maximum a distance from the window's right edge:
    // 400 - 100 - 5 for the bar's own width gives 295. In the last case 110 is first raised to 350
    // and then cut to 295.
    int barLeft;
  } cases[] = {
    {"free move", 50, 100, 20, 120},
    {"stops at the minimum", 50, 100, -80, 50},
    {"stops at the distance from the right edge", 50, 100, 300, 295},
    {"the far bound wins when both apply", 350, 100, 10, 295},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VerticalWindow w(c.minimum, c.maximum);
    w.dragBy(c.dx);
    const int moved = c.barLeft - 100;
    EXPECT_EQ(w.bar->geometry(), QRect(c.barLeft, 20, 5, 260));
    EXPECT_EQ(w.left->geometry(), QRect(0, 20, 100 + moved, 260));
    // Left edge and width change by opposite amounts, so the right edge stays at 400.
    EXPECT_EQ(w.right->geometry(), QRect(105 + moved, 20, 295 - moved, 260));
    EXPECT_EQ(w.tall->geometry(), QRect(0, 10, 50, 280));
    EXPECT_EQ(w.onPanel->geometry(), QRect(0, 0, 50, 50));
  }
}

TEST(Splitter, EveryDragStepMovesByThePointersMovement)
{
  VerticalWindow w(0, 0);
  QSignalSpy after(w.bar, &Splitter::evAfterVerticalSplit);
  // In window coordinates the pointer goes from 102 to 112 and 117, then stays at 117. The bar
  // follows from 100 to 110 and 115, so local x 7 in the second step means 5 further, not 5 back.
  ASSERT_TRUE(press(w.bar, {2, 100}));
  drag(w.bar, {12, 100});  // +10: the bar moves under the pointer
  drag(w.bar, {7, 100});   // the pointer 5 further right
  drag(w.bar, {2, 100});   // pointer still: no step at all
  release(w.bar, {2, 100});
  EXPECT_EQ(w.bar->x(), 115);
  ASSERT_EQ(after.count(), 2);
  EXPECT_EQ(after[1][0].toInt(), 5);
}

TEST(Splitter, AWindowThatLaysOutItselfGetsTheOffsetAlone)
{
  VerticalWindow w(0, 0);
  QList<int> offsets;
  QObject::connect(w.bar, &Splitter::evHandleVerticalSplit, [&](int offset, bool& handled) {
    offsets << offset;
    // Setting the flag tells the bar that the split is done: it moves nothing and does not emit
    // evAfterVerticalSplit.
    handled = true;
  });
  QSignalSpy after(w.bar, &Splitter::evAfterVerticalSplit);
  w.dragBy(30);
  EXPECT_EQ(offsets, QList<int>{30});
  EXPECT_EQ(after.count(), 0);
  EXPECT_EQ(w.bar->x(), 100);
  EXPECT_EQ(w.left->width(), 100);
}

// A square bar is horizontal. Below it a control moves and shrinks; above it a control grows,
// unless it is locked to the window's top.
TEST(Splitter, AHorizontalBarMovesUpAndDown)
{
  QWidget window;
  window.resize(300, 300);
  auto* layout = new AnchorLayout(&window, QSize(300, 300));
  auto* lockedAbove = new QWidget;
  auto* freeAbove = new QWidget(&window);
  auto* bar = new Splitter;
  auto* below = new QWidget;
  layout->addWidget(lockedAbove, 0, 0, 100, 100, "LT");
  freeAbove->setGeometry(100, 0, 100, 100);
  // Equal sides count as horizontal. The bar reaches from 100 to 400, beyond the window's 300, and
  // the maximum of 420 set below is met by its bottom edge.
  layout->addWidget(bar, 0, 100, 300, 300, "LB");  // square
  layout->addWidget(below, 0, 150, 300, 100, "LB");
  QObject::connect(bar, &Splitter::evSetBoundaries, bar, [bar] {
    bar->setMinimum(40);
    bar->setMaximum(420);
  });
  QList<int> offsets;
  // Leaves the flag alone, so the bar still performs the move after reporting the offset.
  QObject::connect(bar, &Splitter::evHandleHorSplit, [&](int offset, bool&) { offsets << offset; });
  window.show();
  QApplication::processEvents();
  ASSERT_FALSE(bar->IsVertical());

  ASSERT_TRUE(press(bar, {10, 10}));
  drag(bar, {10, 30});  // +20: down to the lowest bottom edge, 420
  drag(bar, {10, 40});  // no room left below: a step of 0
  release(bar, {10, 40});
  // A pointer that moved against the bound still reports a step of 0, unlike a pointer that did
  // not move at all.
  EXPECT_EQ(offsets, (QList<int>{20, 0}));
  EXPECT_EQ(bar->geometry(), QRect(0, 120, 300, 300));
  // The top moves down 20 and the height shrinks by 20, so the bottom edge stays at 250.
  EXPECT_EQ(below->geometry(), QRect(0, 170, 300, 80));
  EXPECT_EQ(lockedAbove->geometry(), QRect(0, 0, 100, 100));
  EXPECT_EQ(freeAbove->geometry(), QRect(100, 0, 100, 120));

  ASSERT_TRUE(press(bar, {10, 10}));
  // A move of -210 from 120 would end at -90; the minimum holds the bar at 40.
  drag(bar, {10, -200});
  release(bar, {10, -200});
  EXPECT_EQ(bar->y(), 40);
}

TEST(Splitter, ContextualClicksCollapseAndRestore)
{
  VerticalWindow w(20, 0);
  ASSERT_TRUE(press(w.bar, {2, 100}, Qt::RightButton));
  release(w.bar, {2, 100}, Qt::RightButton);
  EXPECT_EQ(w.bar->x(), 20);
  EXPECT_TRUE(w.bar->isMinimized());
  PointerEvents::click(w.bar, {2, 100}, Qt::RightButton);
  EXPECT_EQ(w.bar->x(), 100);
  EXPECT_EQ(w.left->width(), 100);
  EXPECT_FALSE(w.bar->isMinimized());

  // collapsed, dragged out, collapsed again from the new place, restored there
  PointerEvents::click(w.bar, {2, 100}, Qt::RightButton);
  // From the collapsed place 20 the drag leads to 80. It ends the minimized state, so the next
  // collapse remembers 80 and no longer 100.
  w.dragBy(60);
  EXPECT_EQ(w.bar->x(), 80);
  EXPECT_FALSE(w.bar->isMinimized());
  PointerEvents::click(w.bar, {2, 100}, Qt::RightButton);
  EXPECT_EQ(w.bar->x(), 20);
  PointerEvents::click(w.bar, {2, 100}, Qt::RightButton);
  EXPECT_EQ(w.bar->x(), 80);

  // towards the far bound: the maximum as the distance from the right edge
  w.bar->setMaximum(50);
  // Collapses to the other side: 400 - 50 - 5 = 345. This relies on the maximum of 50 just set,
  // not on the 0 given by the fixture's handler.
  w.bar->ToggleMinimized(true);
  EXPECT_EQ(w.bar->x(), 345);
}

// Splits made inside a window laid out by anchors survive the next layout pass.
TEST(Splitter, SplitsStayThroughTheWindowsLayout)
{
  QWidget window;
  window.resize(400, 300);
  auto* layout = new AnchorLayout(&window, QSize(400, 300));
  auto* left = new QWidget;
  auto* bar = new Splitter;
  auto* right = new QWidget;
  layout->addWidget(left, 0, 0, 100, 300, "LTB");
  layout->addWidget(bar, 100, 0, 5, 300, "LTB");
  layout->addWidget(right, 105, 0, 295, 300, "LTRB");
  window.show();
  QApplication::processEvents();
  // The split must also update what the layout remembers. Otherwise the resize below would put the
  // bar back at 100 instead of leaving it at 140.
  bar->VerticalSplit(40);
  window.resize(500, 350);
  QApplication::processEvents();
  EXPECT_EQ(left->geometry(), QRect(0, 0, 140, 350));
  EXPECT_EQ(bar->geometry(), QRect(140, 0, 5, 350));
  // After the split it is 255 wide; anchored on both sides, it also takes the window's 100 extra
  // pixels.
  EXPECT_EQ(right->geometry(), QRect(145, 0, 355, 350));
}

TEST(Splitter, TheCursorFollowsTheBarAndIsRestoredOnLeaving)
{
  const struct
  {
    const char* name;
    QSize size;
    std::optional<Qt::CursorShape> before;
    Qt::CursorShape over;
  } cases[] = {
    {"vertical, no cursor before", {5, 100}, std::nullopt, Qt::SplitHCursor},
    {"square, a wait cursor before", {20, 20}, Qt::WaitCursor, Qt::SplitVCursor},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    auto* bar = new Splitter(&window);
    bar->resize(c.size);
    window.show();
    ApplicationCursor::set(c.before);
    PointerEvents::enter(bar, {1, 1});
    EXPECT_EQ(ApplicationCursor::current(), c.over);
    PointerEvents::leave(bar);
    EXPECT_EQ(ApplicationCursor::current(), c.before);
    // The cursor is shared by the whole application, so it is cleared before the next case or
    // test.
    ApplicationCursor::set(std::nullopt);
  }
}

TEST(Splitter, GripDotsShowOnlyInTheActiveWindowOnAnEnabledBar)
{
  QWidget window;
  window.resize(200, 200);
  window.setAutoFillBackground(true);
  // Gray differs from both the dark dots and their white highlights, so the background cannot be
  // mistaken for either.
  window.setPalette(QPalette(Qt::gray));
  auto* vertical = new Splitter(&window);
  vertical->setGeometry(10, 10, 5, 100);
  auto* horizontal = new Splitter(&window);
  horizontal->setGeometry(50, 150, 100, 6);
  window.show();
  window.activateWindow();
  // The dots depend on the window being active, and activation arrives asynchronously, so it has
  // to be awaited before grabbing.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  const auto dots = [](Splitter* bar) {
    const QImage image = bar->grab().toImage();
    QList<QPoint> dark;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) == qRgb(0x33, 0x33, 0x33)) {
          dark << QPoint(x, y);
          // Each dark dot needs a white pixel diagonally below it to the right.
          EXPECT_EQ(image.pixel(x + 1, y + 1), qRgb(255, 255, 255));
        }
    return dark;
  };
  // cx = 5 / 2 - 1 = 1 (truncated), cy = 50
  EXPECT_EQ(dots(vertical), (QList<QPoint>{{1, 42}, {1, 46}, {1, 50}, {1, 54}, {1, 58}}));
  // The centre is 100 / 2 - 1 = 49 across and 6 / 2 = 3 down, with the other dots 4 and 8 pixels
  // to either side.
  EXPECT_EQ(dots(horizontal), (QList<QPoint>{{41, 3}, {45, 3}, {49, 3}, {53, 3}, {57, 3}}));

  vertical->setEnabled(false);
  EXPECT_TRUE(dots(vertical).isEmpty());
  vertical->setEnabled(true);
  // Activating a second window makes the first inactive while its bar stays enabled, which
  // separates this condition from the one above.
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  EXPECT_TRUE(dots(vertical).isEmpty());
}

TEST(Splitter, ABarTooNarrowForItsGripIsWidened)
{
  QWidget window;
  auto* bar = new Splitter(&window);
  bar->setGeometry(10, 10, 1, 100);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  bar->grab();
  // The width is read after both a paint and a round of events, so a resize that takes effect in
  // either is seen.
  QApplication::processEvents();
  EXPECT_GE(bar->width(), 2);
  EXPECT_TRUE(bar->IsVertical());
}
