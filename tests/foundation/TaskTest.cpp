/*
 * Runs small pieces of work on a Task's worker thread and checks which events reach the main
 * thread, and in what order. Begin comes first, updates follow in the order they were sent, and
 * Finished, Killed or Failed closes the work. Events are delivered by the main thread's event
 * loop, so a test has to turn it, mostly through spinUntil, even after the worker itself has
 * ended. Failures are reported through the user interface service, which some tests replace by a
 * scripted one to read the messages.
 */
#include "foundation/RuntimeException.h"
#include "foundation/Task.h"
#include "platform/ScriptedUserInterfaceService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {
// Records every delivered event as a line, and the thread it arrived on.
class RecordingTask : public Task
{
public:
  explicit RecordingTask(std::function<void(RecordingTask&)> work) : mWork(std::move(work)) {}
  // The worker uses mWork, which is gone once this class is destroyed, so waiting in the base
  // class would be too late. It also stops the worker when an ASSERT leaves a test early.
  ~RecordingTask() override { KillAndWait(); }

  using Task::AskMainThread;
  using Task::CheckKill;
  using Task::Sleep;

  QStringList events;
  // Turns false with the first event on another thread and stays so.
  bool allOnMainThread = true;
  std::function<void()> onFinished;
  std::function<void(const QVariantMap&)> onUpdate;
  // Set by each of the three closing events; this is what the tests wait for.
  bool ended = false;

protected:
  // Runs on the worker thread, while the handlers below are expected on the main thread.
  void Run() override { mWork(*this); }
  void Begin() override { record("Begin"); }
  // The line is recorded before onUpdate is called, so an update whose handler throws still
  // appears in events.
  void OnUpdateUI(const QVariantMap& arguments) override
  {
    record("UpdateUI " + arguments.value("i").toString());
    if (onUpdate)
      onUpdate(arguments);
  }
  void Finished() override
  {
    record("Finished");
    ended = true;
    if (onFinished)
      onFinished();
  }
  void Killed() override
  {
    record("Killed");
    ended = true;
  }
  // The base class is called as well, so that its own treatment of the failure takes place.
  void Failed(const std::exception_ptr& failure) override
  {
    record("Failed");
    ended = true;
    Task::Failed(failure);
  }

private:
  void record(const QString& line)
  {
    events << line;
    allOnMainThread = allOnMainThread && QThread::currentThread() == qApp->thread();
  }
  std::function<void(RecordingTask&)> mWork;
};

// Turns the event loop until the condition holds or the time is up. The condition is asked once
// more at the end, so one that came true in the last turn still counts.
bool spinUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < timeoutMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}
}  // namespace

TEST(Task, RunThatReturnsAtOnceGivesBeginAndFinished)
{
  RecordingTask task([](RecordingTask&) {});
  task.Start();
  ASSERT_TRUE(spinUntil([&] { return task.ended; }));
  EXPECT_EQ(task.events, (QStringList{"Begin", "Finished"}));
  EXPECT_TRUE(task.allOnMainThread);
}

// Everything queued before the main thread gets to run arrives in one delivery, in order; an
// update queued by the Finished handler follows in that same delivery.
TEST(Task, QueuedEventsArriveInOrderInOneDelivery)
{
  RecordingTask task([](RecordingTask& t) {
    for (int i = 0; i < 10; ++i)
      t.UpdateUI({{"i", i}});
  });
  // Sent from the main thread after the work is over, and still expected behind Finished.
  task.onFinished = [&] { task.UpdateUI({{"i", "nach Ende"}}); };
  task.Start();
  // The loop does not turn while waiting, so the events pile up and the single processEvents below
  // has to deliver all 13.
  task.Wait();
  QCoreApplication::processEvents();
  QStringList expected{"Begin"};
  for (int i = 0; i < 10; ++i)
    expected << QStringLiteral("UpdateUI %1").arg(i);
  expected << "Finished"
           << "UpdateUI nach Ende";
  EXPECT_EQ(task.events, expected);
  EXPECT_TRUE(task.allOnMainThread);
}

TEST(Task, PairsBecomeAMapWhereTheLaterKeyWins)
{
  QVariantMap received;
  RecordingTask task([](RecordingTask& t) { t.UpdateUI({{"a", 1}, {"b", 2}, {"a", 3}}); });
  task.onUpdate = [&](const QVariantMap& arguments) { received = arguments; };
  task.Start();
  ASSERT_TRUE(spinUntil([&] { return task.ended; }));
  EXPECT_EQ(received, (QVariantMap{{"a", 3}, {"b", 2}}));
}

TEST(Task, KillEndsTheWorkWithKilledAndNeverFinished)
{
  RecordingTask task([](RecordingTask& t) {
    // The loop has no end of its own; only the Kill gets the worker out of it.
    for (int i = 0;; ++i) {
      t.UpdateUI({{"i", i}});
      t.Sleep(5);
    }
  });
  task.Start();
  // Four events are Begin and three updates, so the Kill meets a worker in full swing.
  ASSERT_TRUE(spinUntil([&] { return task.events.size() >= 4; }));
  task.Kill();
  ASSERT_TRUE(spinUntil([&] { return task.ended; }));
  ASSERT_GE(task.events.size(), 3);
  EXPECT_EQ(task.events.first(), "Begin");
  EXPECT_EQ(task.events.last(), "Killed");
  // Between Begin and Killed there may be any number of updates, but none may be missing or out of
  // order: position 1 holds update 0, and so on.
  for (int i = 1; i < task.events.size() - 1; ++i)
    EXPECT_EQ(task.events[i], QStringLiteral("UpdateUI %1").arg(i - 1));
  EXPECT_FALSE(task.events.contains("Finished"));
}

TEST(Task, KillWakesALongSleepAtOnce)
{
  RecordingTask task([](RecordingTask& t) { t.Sleep(60'000); });
  task.Start();
  ASSERT_TRUE(spinUntil([&] { return !task.events.isEmpty(); }));
  QElapsedTimer clock;
  clock.start();
  task.KillAndWait();
  EXPECT_LT(clock.elapsed(), 2000);
  // KillAndWait only ends the worker; Killed still has to be delivered by the loop.
  ASSERT_TRUE(spinUntil([&] { return task.ended; }));
  EXPECT_EQ(task.events, (QStringList{"Begin", "Killed"}));
}

// A worker that asks the main thread goes on with its answer; one still waiting for an answer is
// woken by a Kill, as a task that ends with the program is.
TEST(Task, AQuestionToTheMainThreadWaitsForItsAnswerOrAKill)
{
  QVariant got;
  RecordingTask answered([&](RecordingTask& t) { got = t.AskMainThread({{"i", "Frage"}}); });
  // The answer is given from inside the update handler, on the main thread, while the worker waits
  // for it: "Frage" comes back as "Frage?".
  answered.onUpdate = [&](const QVariantMap& arguments) { answered.Answer(arguments.value("i").toString() + "?"); };
  answered.Start();
  ASSERT_TRUE(spinUntil([&] { return answered.ended; }));
  EXPECT_EQ(answered.events, (QStringList{"Begin", "UpdateUI Frage", "Finished"}));
  EXPECT_EQ(got, "Frage?");

  RecordingTask unanswered([](RecordingTask& t) { t.AskMainThread({{"i", "Frage"}}); });
  unanswered.Start();
  // Begin and the question have arrived and nobody answers, so only the Kill can release the
  // worker.
  ASSERT_TRUE(spinUntil([&] { return unanswered.events.size() == 2; }));
  QElapsedTimer clock;
  clock.start();
  unanswered.KillAndWait();
  EXPECT_LT(clock.elapsed(), 2000);
  ASSERT_TRUE(spinUntil([&] { return unanswered.ended; }));
  EXPECT_EQ(unanswered.events, (QStringList{"Begin", "UpdateUI Frage", "Killed"}));
}

TEST(Task, AnExceptionInRunIsReportedOnTheMainThread)
{
  auto ui = std::make_shared<ScriptedUserInterfaceService>();
  // Declared before the task, so the scripted service is still installed while the task is being
  // destroyed.
  ScopedUserInterfaceService installed(ui);
  RecordingTask task([](RecordingTask& t) {
    t.UpdateUI({{"i", 0}});
    throw RuntimeException("Server antwortet nicht");
  });
  task.Start();
  ASSERT_TRUE(spinUntil([&] { return task.ended; }));
  EXPECT_EQ(task.events, (QStringList{"Begin", "UpdateUI 0", "Failed"}));
  EXPECT_TRUE(task.allOnMainThread);
  ASSERT_EQ(ui->messages().size(), 1u);
  // The report names the exception type and adds the full stop that the thrown text lacks.
  EXPECT_EQ(ui->messages()[0].message, "Exception: RuntimeException.\n\nServer antwortet nicht.");
}

// A failing handler loses its own event, is reported, and the events behind it still arrive.
TEST(Task, AFailingHandlerDoesNotStrandTheRest)
{
  auto ui = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService installed(ui);
  RecordingTask task([](RecordingTask& t) {
    t.UpdateUI({{"i", 0}});
    t.UpdateUI({{"i", 1}});
  });
  // Only the first update fails. The second and Finished must still arrive, with exactly one
  // message shown.
  task.onUpdate = [](const QVariantMap& arguments) {
    if (arguments.value("i") == 0)
      throw RuntimeException("Anzeige kaputt");
  };
  task.Start();
  task.Wait();
  ASSERT_TRUE(spinUntil([&] { return task.ended; }));
  EXPECT_EQ(task.events, (QStringList{"Begin", "UpdateUI 0", "UpdateUI 1", "Finished"}));
  ASSERT_EQ(ui->messages().size(), 1u);
  EXPECT_EQ(ui->messages()[0].message, "Exception: RuntimeException.\n\nAnzeige kaputt.");
}

TEST(Task, ACancellationInRunIsSilent)
{
  auto ui = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService installed(ui);
  // A cancellation ends in Failed like any other exception, but no message is shown for it.
  RecordingTask task([](RecordingTask&) { throw cUserCancelledException(); });
  task.Start();
  ASSERT_TRUE(spinUntil([&] { return task.ended; }));
  EXPECT_EQ(task.events, (QStringList{"Begin", "Failed"}));
  EXPECT_TRUE(ui->messages().empty());
}

// A worker that reports faster than its events are handled does not hold the main thread: the
// loop gets a turn every little while, and the events still come in their order.
TEST(Task, EventsFasterThanTheirHandlingLeaveTheMainThreadTurns)
{
  RecordingTask task([](RecordingTask& self) {
    for (int i = 0; i < 100; ++i)
      self.UpdateUI({{"i", i}});
  });
  task.onUpdate = [](const QVariantMap&) { QThread::msleep(4); };
  QElapsedTimer sinceTick;
  qint64 longest = 0;
  int ticks = 0;
  QTimer heartbeat;
  // The timer fires only when the main thread returns to its loop, so the longest gap between two
  // beats is the longest time the task held it.
  QObject::connect(&heartbeat, &QTimer::timeout, [&] {
    ++ticks;
    longest = std::max(longest, sinceTick.restart());
  });
  heartbeat.start(1);
  sinceTick.start();
  // Wait for a first beat, so that measuring starts with a running timer.
  ASSERT_TRUE(spinUntil([&] { return ticks > 0; }));
  task.Start();
  ASSERT_TRUE(spinUntil([&] { return task.ended; }, 20000));
  // One more beat after the last event, so that a wait until the end is measured too.
  const int before = ticks;
  ASSERT_TRUE(spinUntil([&] { return ticks > before; }));
  EXPECT_LT(longest, 150) << "all 100 events at 4 ms each in one go hold it for 400 ms";
  // Begin, 100 updates and Finished make 102, which is why update i is found at position i + 1.
  ASSERT_EQ(task.events.size(), 102);
  for (int i = 0; i < 100; ++i)
    EXPECT_EQ(task.events[i + 1], "UpdateUI " + QString::number(i));
}
