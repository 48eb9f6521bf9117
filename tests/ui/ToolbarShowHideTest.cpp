/*
 * Drives a toolbar's show and hide slide by hand and checks where the bar, the field below it and
 * the window's height end up. The fixture gives the mover its own tick source, and stepAt sets
 * that source and runs a single step, so a test picks its moments and waits for nothing. A slide
 * counts its 16 ticks from the tick at which Hide, Show or Toggle was called, so a second slide
 * ends at the first one's end plus 16. The last two tests leave the clock out: one changes the
 * bar's height at once, the other clicks with scripted modifier keys.
 */
#include "ToolbarTestSupport.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "ui/controls/AnchorLayout.h"
#include "ui/kit/DWToolbarMover.h"

#include <QLineEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
using namespace ToolbarTest;

// A window of 400 by 300 with a bar 57 high at the top, a field below it and a clock that only
// moves when told.
struct SlideFixture : ::testing::Test
{
  SlideFixture()
  {
    w.window.resize(400, 300);
    w.bar->setGeometry(0, 0, 400, 57);
    field = new QLineEdit(&w.window);
    field->setGeometry(10, 70, 100, 24);
    // The window is already on screen, and a child added to a visible parent stays hidden until it
    // is shown itself.
    field->show();
    w.bar->Mover()->setTickCount([this] { return ticks; });
  }

  // One step of the slide at that many ticks after the start.
  void stepAt(double tick)
  {
    ticks = 1000 + tick;
    w.bar->Mover()->Action();
  }

  // Declared before the window, so it outlives the mover, whose tick source reads it through this.
  // It starts at the 1000 that stepAt adds to.
  double ticks = 1000;
  ToolbarWindow w{400, 300};
  QLineEdit* field;
  // Needs w.bar, so it has to stay below w.
  QSignalSpy resized{w.bar, &DWToolbar::Resized};
};

TEST_F(SlideFixture, HideSlidesTheBarUpByItsHeightAndTheOtherControlsWithIt)
{
  w.bar->Hide();
  EXPECT_FALSE(w.bar->IsVisible());
  EXPECT_EQ(w.bar->LastMode(), DWToolbar::kIconsAndText);
  EXPECT_TRUE(w.bar->Mover()->isRunning());
  stepAt(0);
  EXPECT_EQ(w.bar->y(), 0) << "a step in the starting tick moves nothing";
  // The slide is not even: 8 of 16 ticks take the bar 31 of its 57 pixels, where an even pace
  // would give 28 or 29.
  stepAt(7);
  EXPECT_EQ(w.bar->y(), -27);
  EXPECT_EQ(field->y(), 70 - 27);
  stepAt(8);
  EXPECT_EQ(w.bar->y(), -31);
  // Resized is sent once, when the slide has ended, and carries the whole distance.
  EXPECT_TRUE(resized.isEmpty());
  stepAt(16);
  EXPECT_FALSE(w.bar->Mover()->isRunning());
  EXPECT_EQ(w.bar->y(), -57);
  EXPECT_EQ(field->y(), 70 - 57);
  EXPECT_EQ(w.window.height(), 300 - 57);
  ASSERT_EQ(resized.count(), 1);
  EXPECT_EQ(resized[0][0].toInt(), -57);

  // Hiding a hidden bar changes nothing.
  w.bar->Hide();
  w.bar->setIsVisible(false);
  EXPECT_FALSE(w.bar->Mover()->isRunning());
  EXPECT_EQ(field->y(), 13);

  w.bar->Show();
  EXPECT_TRUE(w.bar->IsVisible());
  EXPECT_EQ(w.bar->LastMode(), -1);
  stepAt(16 + 16);
  EXPECT_EQ(w.bar->y(), 0);
  EXPECT_EQ(field->y(), 70);
  EXPECT_EQ(w.window.height(), 300);
  ASSERT_EQ(resized.count(), 2);
  EXPECT_EQ(resized[1][0].toInt(), 57);
}

TEST_F(SlideFixture, AShowDuringAHideGoesBackToWhereTheBarStood)
{
  w.bar->Hide();
  stepAt(7);
  ASSERT_EQ(w.bar->y(), -27);
  w.bar->Show();
  stepAt(7 + 3);
  EXPECT_GT(w.bar->y(), -27);
  // The way back takes a full 16 ticks of its own, counted from the turn at tick 7. The
  // interrupted hide sends no Resized, so one signal covers both slides.
  stepAt(7 + 16);
  EXPECT_EQ(w.bar->y(), 0);
  EXPECT_EQ(field->y(), 70);
  EXPECT_EQ(w.window.height(), 300);
  ASSERT_EQ(resized.count(), 1);
  EXPECT_EQ(resized[0][0].toInt(), 0) << "the slide ends where it began";
}

TEST_F(SlideFixture, WithoutMovingControlsTheBarSlidesAlone)
{
  w.bar->MoveControls = false;
  w.bar->Toggle();
  stepAt(16);
  EXPECT_EQ(w.bar->y(), -57);
  EXPECT_EQ(field->y(), 70);
  EXPECT_EQ(w.window.height(), 300);
  w.bar->Toggle();
  stepAt(16 + 16);
  EXPECT_EQ(w.bar->y(), 0);
}

TEST_F(SlideFixture, ABarThatMayNotBeHiddenStays)
{
  w.bar->CanBeHidden = false;
  w.bar->Hide();
  w.bar->Toggle();
  w.bar->setIsVisible(false);
  EXPECT_TRUE(w.bar->IsVisible());
  EXPECT_FALSE(w.bar->Mover()->isRunning());
}

TEST(ToolbarShowHide, WithoutSmoothResizeOnlyControlsLockedToTheTopFollow)
{
  QWidget window;
  window.resize(400, 300);
  auto* layout = new AnchorLayout(&window, QSize(400, 300));
  auto* bar = new DWToolbar(&window);
  layout->addWidget(bar, 0, 0, 400, 56, QStringLiteral("LTR"));
  auto* tall = new QLineEdit(&window);
  layout->addWidget(tall, 10, 70, 100, 200, QStringLiteral("LTB"));
  auto* foot = new QLineEdit(&window);
  layout->addWidget(foot, 150, 270, 100, 20, QStringLiteral("LB"));
  window.show();
  QApplication::processEvents();

  // The layout may lift the field to its least height; wherever it stands, it stays.
  const QRect footBefore = foot->geometry();
  // The bar shrinks from 56 to 21 at once, so what follows it rises by 35. The field with T and B
  // in its anchors moves its top from 70 to 35 and grows from 200 to 235.
  bar->SmoothResize = false;
  bar->setMode(DWToolbar::kTextOnly);
  EXPECT_EQ(tall->geometry(), QRect(10, 70 - 35, 100, 200 + 35)) << "its bottom edge stays";
  EXPECT_EQ(foot->geometry(), footBefore);
  EXPECT_EQ(window.size(), QSize(400, 300));
}

TEST(ToolbarShowHide, AToolbarButtonClickTogglesOrWithCtrlTakesTheNextMode)
{
  auto keys = std::make_shared<ScriptedUserInterfaceService>();
  const ScopedUserInterfaceService installed(keys);
  ToolbarWindow w;
  QSignalSpy modeChanged(w.bar, &DWToolbar::ModeChanged);

  keys->setKeyboardModifiers(Qt::ControlModifier);
  QList<int> modes;
  for (int i = 0; i < 5; ++i) {
    w.bar->ToolbarClicked();
    modes << w.bar->Mode();
  }
  EXPECT_EQ(modes, QList<int>({2, 1, 3, 4, 0})) << "the order of the mode menu";
  EXPECT_EQ(modeChanged.count(), 5);

  keys->setKeyboardModifiers(Qt::NoModifier);
  w.bar->ToolbarClicked();
  EXPECT_FALSE(w.bar->IsVisible());
  keys->setKeyboardModifiers(Qt::ControlModifier);
  w.bar->ToolbarClicked();
  EXPECT_TRUE(w.bar->IsVisible()) << "a hidden bar is shown whatever the keys";
  EXPECT_EQ(w.bar->Mode(), 0);

  // Ctrl is still held from the step above, yet the click hides the bar and leaves the mode alone.
  w.bar->Customizable = false;
  w.bar->ToolbarClicked();
  EXPECT_FALSE(w.bar->IsVisible()) << "a bar that is not customizable only toggles";
}

}  // namespace
