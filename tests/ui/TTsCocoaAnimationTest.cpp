/*
 * Runs fades, moves and resizes on real widgets and checks the state they leave behind. A test
 * collects targets with FadeIn, FadeOut, Move or Resize, and StartAnimation then plays them
 * together, either blocking or returning at once. After a start that returns at once, the test has
 * to keep the event loop turning, or the animation cannot advance. AnimationFinished is the common
 * yardstick: its count tells how often a run ended, its argument whether it was stopped early. The
 * times are real ones, so the checks on them leave some slack.
 */
#include "foundation/ModalLoops.h"
#include "ui/controls/TTsCocoaAnimation.h"

#include "ui/controls/AnchorLayout.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsEffect>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
using Curve = TTsCocoaAnimation::Curve;
// Stands for "leave this coordinate alone" in Move; Resize takes -1 for the same purpose.
constexpr int kKeep = TTsCocoaAnimation::kKeepPosition;

// Lets the deferred deletions run, then answers whether any animation object is left.
bool animationsLeft(const TTsCocoaAnimation& animation)
{
  // An object released with deleteLater() stays a child of its parent until this event is
  // delivered, so without the flush it would still be found below.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return !animation.findChildren<QAbstractAnimation*>().isEmpty();
}

// The signal may already have come, as it has after a blocking start. QSignalSpy::wait() answers
// only to a new emission and would then sit out the whole timeout, so the count is asked first.
bool waitForFinish(QSignalSpy& finished, int timeoutMs = 5000)
{
  return finished.count() > 0 || finished.wait(timeoutMs);
}
}  // namespace

// Closing a record window: a blocking fade-out that returns when the window is gone from view.
TEST(TTsCocoaAnimation, ABlockingFadeOutReturnsWithTheWindowHidden)
{
  QWidget window;
  window.show();
  auto animation = TTsCocoaAnimation::create();
  QSignalSpy finished(animation.get(), &TTsCocoaAnimation::AnimationFinished);
  QList<double> opacities;
  // Overwritten at each tick, so it ends up holding the count seen by the last sample.
  int openLoops = 0;
  QTimer sampler;
  QObject::connect(&sampler, &QTimer::timeout, [&] {
    opacities << window.windowOpacity();
    openLoops = ModalLoops::openCount();
  });
  // The ticks can only arrive if the blocking start runs an event loop. At 20 ms, a fade of 300 ms
  // leaves room for about 15 samples, far more than the three required below.
  sampler.start(20);

  QElapsedTimer clock;
  clock.start();
  animation->FadeOut(&window);
  animation->StartAnimation(0.3, Curve::EaseInOut, true);
  // A little less than the 300 ms asked for, as timers may fire slightly early.
  EXPECT_GE(clock.elapsed(), 280);
  // Its loop counts among the open ones, so that no list is refilled under the waiting code.
  EXPECT_EQ(openLoops, 1);
  EXPECT_EQ(ModalLoops::openCount(), 0);
  ASSERT_EQ(finished.count(), 1);
  // The first argument of the first emission: false after a run to the end, true after
  // StopAnimation.
  EXPECT_FALSE(finished[0][0].toBool());
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.windowOpacity(), 1.0);  // shown again, the window shows whole
  EXPECT_FALSE(animation->isRunning());
  EXPECT_FALSE(animationsLeft(*animation));
  ASSERT_GE(opacities.size(), 3);
  // The middle sample falls well inside the fade, away from both ends, where the opacity may still
  // or again be 1.
  EXPECT_LT(opacities[opacities.size() / 2], 1.0);

  // The object is empty again: a new run animates nothing of the old one.
  window.show();
  // With no targets collected, the run only lets its time pass. The window must stay visible, and
  // the end is still reported, which makes the count 2.
  animation->StartAnimation(0.05, Curve::Linear, true);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(finished.count(), 2);
}

// The user closes (and so deletes) the window while its fade-out runs.
TEST(TTsCocoaAnimation, TheWindowClosedDuringTheFade)
{
  for (const bool blocking : {true, false}) {
    SCOPED_TRACE(blocking ? "blocking" : "running in the event loop");
    // The QPointer turns null when the widget is destroyed, which lets the test see the deletion
    // without touching a dead object.
    QPointer<QWidget> window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    auto animation = TTsCocoaAnimation::create();
    QSignalSpy finished(animation.get(), &TTsCocoaAnimation::AnimationFinished);
    // Fires at 80 of 300 ms, in the middle of the fade. The window is also the context object, so
    // the shot is dropped if the window is gone by then.
    QTimer::singleShot(80, window, [window] { window->close(); });
    animation->FadeOut(window);
    animation->StartAnimation(0.3, Curve::EaseInOut, blocking);
    ASSERT_TRUE(waitForFinish(finished));
    EXPECT_EQ(finished.count(), 1);
    // Qt::WA_DeleteOnClose deletes through deleteLater(), so the deletion may still be waiting in
    // the queue.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(animation->isRunning());
    EXPECT_FALSE(animationsLeft(*animation));
  }
}

TEST(TTsCocoaAnimation, TheWindowHiddenDuringTheFadeStaysHidden)
{
  QWidget window;
  window.show();
  auto animation = TTsCocoaAnimation::create();
  QSignalSpy finished(animation.get(), &TTsCocoaAnimation::AnimationFinished);
  // Without Qt::WA_DeleteOnClose, close() merely hides this window, which lives on the stack. The
  // fade goes on for another 150 ms with a hidden target and must not bring it back.
  QTimer::singleShot(50, &window, [&] { window.close(); });
  animation->FadeOut(&window);
  animation->StartAnimation(0.2, Curve::Linear, false);
  ASSERT_TRUE(waitForFinish(finished));
  EXPECT_FALSE(window.isVisible());
  // The fade had already lowered the opacity; it must be whole again for the next show().
  EXPECT_EQ(window.windowOpacity(), 1.0);
}

// The owner lets go of a running animation; it still runs to its end.
TEST(TTsCocoaAnimation, LivesUntilItsEndWhenDropped)
{
  QWidget window;
  auto* control = new QWidget(&window);
  window.show();
  auto animation = TTsCocoaAnimation::create();
  // Watches the lifetime without prolonging it.
  std::weak_ptr<TTsCocoaAnimation> weak = animation;
  bool finished = false;
  QObject::connect(animation.get(), &TTsCocoaAnimation::AnimationFinished, [&] { finished = true; });
  animation->FadeOut(control);
  animation->StartAnimation(0.1, Curve::Linear, false);
  // Gives up the test's only owning pointer. That the weak one has not expired shows that the
  // running animation is kept alive from elsewhere.
  animation.reset();
  ASSERT_FALSE(weak.expired());
  EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, 5000));
  EXPECT_FALSE(control->isVisible());
  // A graphics effect left on the control would go on affecting how it is drawn.
  EXPECT_EQ(control->graphicsEffect(), nullptr);
  // The last reference may be released only after the signal has been handled, hence a second
  // wait.
  EXPECT_TRUE(QTest::qWaitFor([&] { return weak.expired(); }, 1000));
}

TEST(TTsCocoaAnimation, TheLastFadeOfATargetCounts)
{
  QWidget window;
  auto* shown = new QWidget(&window);
  auto* hidden = new QWidget(&window);
  window.show();
  hidden->hide();
  auto animation = TTsCocoaAnimation::create();
  // Each widget gets two opposite requests before the start, and the later one wins: the visible
  // widget ends hidden, the hidden one visible.
  animation->FadeIn(shown);
  animation->FadeOut(shown);
  animation->FadeOut(hidden);
  animation->FadeIn(hidden);
  animation->StartAnimation(0.05, Curve::EaseOut, true);
  EXPECT_FALSE(shown->isVisible());
  EXPECT_TRUE(hidden->isVisible());
  EXPECT_EQ(hidden->graphicsEffect(), nullptr);
}

TEST(TTsCocoaAnimation, MovesAndResizesOnlyWhatIsGiven)
{
  // Each case starts from the geometry (40, 50, 100, 30). A value not given must survive:
  // Resize(c, -1, 50) keeps the width of 100 and yields (40, 50, 100, 50).
  const struct
  {
    const char* name;
    std::function<void(TTsCocoaAnimation&, QWidget*)> collect;
    QRect expected;
  } cases[] = {
    {"move horizontally", [](TTsCocoaAnimation& a, QWidget* c) { a.Move(c, 10, kKeep); }, {10, 50, 100, 30}},
    {"resize the height, keeping the top",
     [](TTsCocoaAnimation& a, QWidget* c) { a.Resize(c, -1, 50); },
     {40, 50, 100, 50}},
    {"move then resize: one frame with both",
     [](TTsCocoaAnimation& a, QWidget* c) {
       a.Move(c, 5, 6);
       a.Resize(c, 70, -1);
     },
     {5, 6, 70, 30}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    window.resize(300, 200);
    auto* control = new QWidget(&window);
    control->setGeometry(40, 50, 100, 30);
    window.show();
    auto animation = TTsCocoaAnimation::create();
    c.collect(*animation, control);
    animation->StartAnimation(0.05, Curve::EaseInOut, true);
    EXPECT_EQ(control->geometry(), c.expected);
  }
}

TEST(TTsCocoaAnimation, AStartWhileRunningIsIgnoredAndItsTargetsForgotten)
{
  QWidget window;
  auto* first = new QWidget(&window);
  auto* second = new QWidget(&window);
  first->setGeometry(0, 0, 10, 10);
  second->setGeometry(0, 0, 10, 10);
  window.show();
  auto animation = TTsCocoaAnimation::create();
  QSignalSpy finished(animation.get(), &TTsCocoaAnimation::AnimationFinished);
  animation->Move(first, 50, 50);
  animation->StartAnimation(0.15, Curve::Linear, false);
  // Collected while the first run is under way. The start that follows is refused and also drops
  // this target, so it cannot slip into a later run.
  animation->Move(second, 80, 80);
  animation->StartAnimation(0.05, Curve::Linear, false);
  ASSERT_TRUE(waitForFinish(finished));
  // Longer than the 50 ms of the refused run, so that a second finish would have shown up by now.
  QTest::qWait(100);
  EXPECT_EQ(finished.count(), 1);
  EXPECT_EQ(first->pos(), QPoint(50, 50));
  EXPECT_EQ(second->pos(), QPoint(0, 0));
  // Proves that the target was dropped and not merely postponed: the next accepted run leaves it
  // at (0, 0).
  animation->StartAnimation(0.05, Curve::Linear, true);
  EXPECT_EQ(second->pos(), QPoint(0, 0));
}

// Stopped half way, a moved control keeps where it stands, also through its window's layout.
TEST(TTsCocoaAnimation, StoppingKeepsTheControlsWhereTheyStand)
{
  QWidget window;
  auto* layout = new AnchorLayout(&window, QSize(400, 300));
  auto* control = new QWidget;
  layout->addWidget(control, 0, 0, 100, 100, "LT");
  window.resize(400, 300);
  window.show();
  // Lets the layout place the control first, so that the move starts from a settled position.
  QApplication::processEvents();
  auto animation = TTsCocoaAnimation::create();
  QSignalSpy finished(animation.get(), &TTsCocoaAnimation::AnimationFinished);
  animation->Move(control, 300, 0);
  animation->StartAnimation(0.4, Curve::Linear, false);
  // About 150 of 400 ms puts the linear move near x = 112. The checks only ask for a place between
  // 0 and 300, as the wait may take longer.
  QTest::qWait(150);
  animation->StopAnimation();
  ASSERT_EQ(finished.count(), 1);
  EXPECT_TRUE(finished[0][0].toBool());
  const int stoppedAt = control->x();
  EXPECT_GT(stoppedAt, 0);
  EXPECT_LT(stoppedAt, 300);
  // A new size makes the layout place its controls again; it must use the stopped position, not
  // the original x = 0.
  window.resize(420, 320);
  QApplication::processEvents();
  QTest::qWait(50);
  EXPECT_EQ(control->x(), stoppedAt);
  EXPECT_FALSE(animationsLeft(*animation));
  // Stopping when nothing runs is harmless and emits no second signal.
  animation->StopAnimation();
  EXPECT_EQ(finished.count(), 1);
}

// The window grows by 40; its faded control, locked to the bottom, stays at its distance from the
// top instead of following the bottom edge.
TEST(TTsCocoaAnimation, AResizedWindowKeepsItsFadedControlsInPlace)
{
  QWidget window;
  auto* layout = new AnchorLayout(&window, QSize(300, 200));
  auto* control = new QWidget;
  // The bottom edge of the control lies at 180 in a window 200 high. Following its lock during the
  // growth to 240 would take it from y = 150 to 190.
  layout->addWidget(control, 20, 150, 100, 30, "LB");
  window.resize(300, 200);
  window.show();
  QApplication::processEvents();
  auto animation = TTsCocoaAnimation::create();
  animation->Resize(&window, 300, 240);
  animation->FadeIn(control);
  animation->StartAnimation(0.1, Curve::EaseInOut, true);
  QApplication::processEvents();
  EXPECT_EQ(window.height(), 240);
  EXPECT_EQ(control->y(), 150);
  window.resize(300, 250);
  QApplication::processEvents();
  // 10 more pixels of height move it from 150 to 160, so the lock now counts from the height of
  // 240.
  EXPECT_EQ(control->y(), 160);  // from then on it follows its lock again
}

TEST(TTsCocoaAnimation, ProgressMarksAndARunWithoutTargets)
{
  auto animation = TTsCocoaAnimation::create();
  QList<float> marks;
  QObject::connect(animation.get(), &TTsCocoaAnimation::AnimationReachedProgressMark,
                   [&](float mark) { marks << mark; });
  QSignalSpy finished(animation.get(), &TTsCocoaAnimation::AnimationFinished);
  QElapsedTimer clock;
  clock.start();
  // The marks are given in descending order and must be reported in ascending order. Both 0.25 and
  // 0.5 are exact as float, so the lists can be compared for equality.
  animation->StartAnimation(0.2, Curve::Linear, false, {0.5, 0.25});
  EXPECT_EQ(finished.count(), 0);
  ASSERT_TRUE(waitForFinish(finished));
  EXPECT_GE(clock.elapsed(), 190);
  EXPECT_EQ(marks, (QList<float>{0.25f, 0.5f}));
  EXPECT_FALSE(finished[0][0].toBool());
}
