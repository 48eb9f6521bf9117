// Window helpers in real widgets: toolbar height, keeping a window reachable on injected screens,
// the order of the open windows.
#include "foundation/NilObjectException.h"
#include "platform/gui/ScreenAreas.h"
#include "platform/gui/WindowExtensions.h"

#include <QMainWindow>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {
// Installs a list of screens for one test.
class InjectedScreens : public ScreenAreas::Scoped
{
public:
  // The list moves into a shared FixedScreenAreas that the Scoped base receives, so an object of
  // this class has to stay alive for as long as the window helpers are called.
  explicit InjectedScreens(QList<QRect> screens) : Scoped(std::make_shared<FixedScreenAreas>(std::move(screens))) {}
};

// A window with toolbars of the given heights; a negative height is a hidden toolbar.
std::unique_ptr<QWidget> windowWithToolbars(std::initializer_list<int> heights)
{
  auto window = std::make_unique<QWidget>();
  for (int height : heights) {
    // The window is the toolbar's parent and deletes it, so the raw pointer needs no owner of its
    // own.
    auto* toolbar = new QToolBar(window.get());
    // The sign only marks hiding, so -50 gives a hidden toolbar 50 high, while 0 gives a visible
    // one that reports no height.
    toolbar->setGeometry(0, 0, 300, std::abs(height));
    // The window itself is never shown here, so an explicit hide is what tells a hidden toolbar
    // from the others.
    if (height < 0)
      toolbar->hide();
  }
  return window;
}
}  // namespace

TEST(WindowExtensions, ToolbarHeight)
{
  // Two rules meet in this table: hidden toolbars add nothing to the height, and a visible one
  // that reports 0 counts as 71.
  const struct
  {
    const char* name;
    std::initializer_list<int> toolbars;
    int height;
  } cases[] = {
    {"no toolbar", {}, 0},
    {"only a hidden toolbar", {-30}, 0},
    {"visible, reporting 0", {0}, 71},
    {"visible", {30}, 30},
    {"hidden ones are passed over", {-50, 25}, 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto window = windowWithToolbars(c.toolbars);
    EXPECT_EQ(WindowExtensions::getToolbarHeight(window.get()), c.height);
    // Hidden toolbars still count as present: the case {-30} has height 0, yet HasToolbar is true.
    EXPECT_EQ(WindowExtensions::HasToolbar(window.get()), c.toolbars.size() > 0);
  }
}

TEST(WindowExtensions, PushingTheTopBelowTheToolbar)
{
  const QRect laptop(0, 0, 1280, 800);
  // The lowest allowed top is the screen's top plus the toolbar's 30 plus 40. On the first screen
  // that is 70, below the panel 28 + 70 = 98, and on the lower second screen 200 + 70 = 270. At x
  // = -3000 the window touches neither edge of the only screen, so that screen's 70 applies.
  const struct
  {
    const char* name;
    QList<QRect> screens;
    QPoint topLeft;
    int expectedTop;
  } cases[] = {
    {"exactly toolbar + 40 stays", {laptop}, {100, 70}, 70},
    {"one point higher moves down", {laptop}, {100, 69}, 70},
    {"far above moves down", {laptop}, {100, -200}, 70},
    {"below the desktop panel", {QRect(0, 28, 1280, 772)}, {100, 70}, 98},
    {"on a second screen placed lower", {laptop, QRect(1280, 200, 1024, 768)}, {1380, 220}, 270},
    {"on no screen: the first counts", {laptop}, {-3000, 10}, 70},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InjectedScreens screens(c.screens);
    const auto window = windowWithToolbars({30});
    // At a height of 300 the window fits below each expected top, so the limit at the screen's
    // bottom edge plays no part in these cases.
    window->setGeometry(QRect(c.topLeft, QSize(400, 300)));
    WindowExtensions::PushWindowIntoScreenAreaIfNecessary(window.get());
    EXPECT_EQ(window->geometry().top(), c.expectedTop);
    // The push is vertical only: the left edge and the height come out as they went in.
    EXPECT_EQ(window->geometry().left(), c.topLeft.x());
    EXPECT_EQ(window->height(), 300);
  }
}

// Pushed down no further than the window's bottom edge can go: a tall window on a small screen
// keeps its lower part on it.
TEST(WindowExtensions, PushingTheTopStopsWhereTheBottomMeetsTheScreensEdge)
{
  InjectedScreens screens({QRect(0, 0, 1280, 800)});
  const auto window = windowWithToolbars({30});
  // The toolbar rule asks for a top of 70, but 70 + 760 = 830 would pass the screen's end at 800.
  // The push therefore stops at 800 - 760 = 40.
  window->setGeometry(QRect(100, 10, 400, 760));
  WindowExtensions::PushWindowIntoScreenAreaIfNecessary(window.get());
  EXPECT_EQ(window->geometry().top(), 40);
  // QRect::bottom() is top + height - 1, so 40 + 760 - 1 = 799 is the last row of the screen.
  EXPECT_EQ(window->geometry().bottom(), 799);
  EXPECT_EQ(window->height(), 760);
}

TEST(WindowExtensions, AWindowTallerThanTheOnlyScreenShrinksToItsMinimum)
{
  const auto window = windowWithToolbars({});
  // This minimum is the height the window falls back to below, so it has to differ from the
  // heights set later.
  window->setMinimumHeight(250);
  {
    // The inner block ends this two-screen list before the single screen is installed.
    InjectedScreens screens({QRect(0, 0, 1280, 800), QRect(1280, 0, 1280, 1024)});
    window->setGeometry(50, 60, 600, 900);
    WindowExtensions::PushWindowIntoScreenAreaIfNecessary(window.get());
    EXPECT_EQ(window->height(), 900);  // a second screen: left alone
  }
  InjectedScreens screens({QRect(0, 0, 1280, 800)});
  window->setGeometry(50, 60, 600, 800);
  WindowExtensions::PushWindowIntoScreenAreaIfNecessary(window.get());
  EXPECT_EQ(window->height(), 800);  // as tall as the screen: left alone
  // One row more than the screen's 800 is enough: the height drops to the minimum of 250, not to
  // 800, and the width stays.
  window->setGeometry(50, 60, 600, 801);
  WindowExtensions::PushWindowIntoScreenAreaIfNecessary(window.get());
  EXPECT_EQ(window->height(), 250);
  EXPECT_EQ(window->width(), 600);
}

TEST(WindowExtensions, OpenWindowsFrontToBack)
{
  QMainWindow first, second;
  // A window that has not been shown yet counts as closed too.
  EXPECT_TRUE(WindowExtensions::hasBeenClosed(&first));
  first.show();
  second.show();
  EXPECT_FALSE(WindowExtensions::hasBeenClosed(&first));
  EXPECT_TRUE(WindowExtensions::IsFrontmost(&second));
  WindowExtensions::BringToFront(&first);
  EXPECT_TRUE(WindowExtensions::IsFrontmost(&first));
  EXPECT_FALSE(WindowExtensions::IsFrontmost(&second));
  // Both windows live on the stack, and close() merely hides them, so the first can be examined
  // and reopened afterwards.
  first.close();
  EXPECT_TRUE(WindowExtensions::hasBeenClosed(&first));
  EXPECT_TRUE(WindowExtensions::IsFrontmost(&second));
  WindowExtensions::BringToFront(&first);  // a closed window opens again
  EXPECT_FALSE(WindowExtensions::hasBeenClosed(&first));
  // BringToFront accepts null, whereas getToolbarHeight and IsFrontmost throw for it.
  EXPECT_NO_THROW(WindowExtensions::BringToFront(nullptr));

  // The result is the widget's class name, not its title, which is unset here.
  EXPECT_EQ(WindowExtensions::Bezeichnung(&first), "QMainWindow");
  EXPECT_THROW(WindowExtensions::getToolbarHeight(nullptr), NilObjectException);
  EXPECT_THROW(WindowExtensions::IsFrontmost(nullptr), NilObjectException);
}
