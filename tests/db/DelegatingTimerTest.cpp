#include "DbTestSupport.h"
#include "db/DelegatingTimer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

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
