// The count of open nested loops, and work that waits until none is open.
#include "ProcessEventsUntil.h"
#include "foundation/ModalLoops.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

// Runs a counted nested loop; during runs inside it, after runs once it has closed, in the code
// that opened it.
void nestedLoop(const std::function<void()>& during, const std::function<void()>& after = {})
{
  QEventLoop loop;
  QTimer::singleShot(0, &loop, [&] {
    during();
    loop.quit();
  });
  {
    const ModalLoops::Scope counted;
    loop.exec();
  }
  if (after)
    after();
}

}  // namespace

TEST(ModalLoops, ScopesCountAndOtherThreadsCountNothing)
{
  EXPECT_TRUE(ModalLoops::noneOpen());
  {
    const ModalLoops::Scope outer;
    const ModalLoops::Scope inner;
    EXPECT_EQ(ModalLoops::openCount(), 2);
    std::thread([] { const ModalLoops::Scope elsewhere; }).join();
    EXPECT_EQ(ModalLoops::openCount(), 2);
  }
  EXPECT_EQ(ModalLoops::openCount(), 0);
}

TEST(ModalLoops, WorkWithoutAnOpenLoopRunsAtOnce)
{
  QObject context;
  bool ran = false;
  ModalLoops::whenNoneOpen(&context, [&] { ran = true; });
  EXPECT_TRUE(ran);
}

// Work that arrives while a question is open (a list's refill) runs only after the code that asked
// has finished with the answer, never between the answer and that code.
TEST(ModalLoops, WorkWaitsForTheCodeAfterTheLastLoop)
{
  QObject context;
  QStringList order;
  nestedLoop(
    [&] {
      ModalLoops::whenNoneOpen(&context, [&] { order << "refill"; });
      // A second question inside the first: closing it leaves one open.
      nestedLoop([&] { order << "inner question"; }, [&] { order << "after inner"; });
      QCoreApplication::processEvents();
      order << "first answered";
    },
    [&] { order << "after first"; });
  EXPECT_EQ(order, (QStringList{"inner question", "after inner", "first answered", "after first"}));
  EXPECT_TRUE(ProcessEventsUntil([&] { return order.size() == 5; }));
  EXPECT_EQ(order.last(), "refill");

  // The code after the loop opens the next question at once: the work waits for that one too.
  order.clear();
  nestedLoop([&] { ModalLoops::whenNoneOpen(&context, [&] { order << "refill"; }); },
             [&] { nestedLoop([&] { order << "next question"; }); });
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(order, (QStringList{"next question", "refill"}));
}

TEST(ModalLoops, WorkOfADeletedReceiverIsDropped)
{
  auto context = std::make_unique<QObject>();
  bool ran = false;
  nestedLoop([&] {
    ModalLoops::whenNoneOpen(context.get(), [&] { ran = true; });
    context.reset();
  });
  QCoreApplication::processEvents();
  EXPECT_FALSE(ran);
}
