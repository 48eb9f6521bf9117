#include "DbTestSupport.h"
#include "db/DelegatingTimer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

#include <memory>
#include <thread>

// Single fires once on the timer's thread and turns itself off, also when a worker thread
// started it; Multiple keeps firing until turned off.
TEST(DelegatingTimer, ModesAndStartFromAWorker)
{
  DelegatingTimer timer;
  timer.setPeriod(5);
  int fired = 0;
  QThread* firedOn = nullptr;
  timer.setActionHandler([&](DelegatingTimer&) {
    ++fired;
    firedOn = QThread::currentThread();
  });

  std::thread worker([&] { timer.setMode(DelegatingTimer::Single); });
  worker.join();
  ASSERT_TRUE(ProcessEventsUntil([&] { return fired == 1; }, 2000));
  EXPECT_EQ(firedOn, QThread::currentThread());
  EXPECT_EQ(timer.mode(), DelegatingTimer::Off);
  ProcessEventsUntil([] { return false; }, 2000);  // let two seconds pass: no second firing
  EXPECT_EQ(fired, 1);

  timer.setMode(DelegatingTimer::Multiple);
  ASSERT_TRUE(ProcessEventsUntil([&] { return fired >= 4; }, 2000));
  timer.setMode(DelegatingTimer::Off);
  const int stoppedAt = fired;
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(fired, stoppedAt);
}

// Without a handler the timer raises its Action signal.
TEST(DelegatingTimer, RaisesActionWithoutHandler)
{
  DelegatingTimer timer;
  timer.setPeriod(1);
  DelegatingTimer* sender = nullptr;
  QObject::connect(&timer, &DelegatingTimer::Action, [&](DelegatingTimer* t) { sender = t; });
  timer.setMode(DelegatingTimer::Single);
  EXPECT_TRUE(ProcessEventsUntil([&] { return sender == &timer; }, 2000));
}

// A one-shot timer calls its handler once; a handler replaced between two firings of a repeating
// timer is the one called next; a handler that replaces itself while it runs finishes its call;
// a handler that turns its sender off stops a repeating timer.
TEST(DelegatingTimer, HandlersCanBeReplacedAndStopTheirTimer)
{
  DelegatingTimer timer;
  timer.setPeriod(1);
  QStringList calls;
  timer.setActionHandler([&](DelegatingTimer&) { calls.append(QStringLiteral("first")); });
  timer.setMode(DelegatingTimer::Single);
  ASSERT_TRUE(ProcessEventsUntil([&] { return calls.size() == 1; }, 2000));
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(calls, QStringList{QStringLiteral("first")});

  calls.clear();
  timer.setActionHandler([&](DelegatingTimer& sender) {
    const QString text = QStringLiteral("replacing");
    sender.setActionHandler([&](DelegatingTimer& again) {
      calls.append(QStringLiteral("second"));
      again.setMode(DelegatingTimer::Off);
    });
    // The running handler was copied before the call: its captures are still there.
    calls.append(text);
  });
  timer.setMode(DelegatingTimer::Multiple);
  ASSERT_TRUE(ProcessEventsUntil([&] { return calls.size() == 2; }, 2000));
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(calls, (QStringList{QStringLiteral("replacing"), QStringLiteral("second")}));
  EXPECT_EQ(timer.mode(), DelegatingTimer::Off);
}

namespace {
struct TimerOwner : QObject
{
  void tick(DelegatingTimer&) { ++ticks; }
  int ticks = 0;
};

struct PlainOwner
{
  void tick(DelegatingTimer&) { ++ticks; }
  int ticks = 0;
};
}  // namespace

// A handler bound to its owner's method does not keep the owner alive: a deleted QObject owner
// and a released shared owner are gone, and the timer that outlives them fires without effect.
TEST(DelegatingTimer, DoesNotKeepItsOwnerAlive)
{
  DelegatingTimer timer;
  timer.setPeriod(1);

  auto* owner = new TimerOwner;
  timer.setAction(owner, &TimerOwner::tick);
  timer.setMode(DelegatingTimer::Single);
  ASSERT_TRUE(ProcessEventsUntil([&] { return owner->ticks == 1; }, 2000));
  delete owner;
  timer.setMode(DelegatingTimer::Single);
  ASSERT_TRUE(ProcessEventsUntil([&] { return timer.mode() == DelegatingTimer::Off; }, 2000));

  auto shared = std::make_shared<PlainOwner>();
  const std::weak_ptr<PlainOwner> watch = shared;
  timer.setAction(watch, &PlainOwner::tick);
  timer.setMode(DelegatingTimer::Single);
  ASSERT_TRUE(ProcessEventsUntil([&] { return shared->ticks == 1; }, 2000));
  shared.reset();
  EXPECT_TRUE(watch.expired());
  timer.setMode(DelegatingTimer::Single);
  EXPECT_TRUE(ProcessEventsUntil([&] { return timer.mode() == DelegatingTimer::Off; }, 2000));
}
