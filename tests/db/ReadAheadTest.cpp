// A read started ahead runs on the query thread while the caller goes on, and taking it gives the
// statement's rows with the work on them done, or its failure; with the query thread busy the
// read runs when it is taken instead of waiting behind the others.
#include "DbTestSupport.h"
#include "ProcessEventsUntil.h"

#include "db/ReadAhead.h"
#include "db/cDBThread.h"
#include "db/cDisplayRecordSetTimer.h"
#include "db/cRecordSet.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <thread>

using namespace DbTestSupport;

namespace {

class ReadAheadTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    AllowAdvisoryLocks();
    ConnectUser();
  }
  void SetUp() override
  {
    mDb = DB::getUserConnection(true, true);
    // A read of the test before may still be settling on the query thread; a read started ahead
    // only runs there when the thread has nothing to do.
    const cDBThread* thread = mDb->QueryThread();
    ASSERT_TRUE(ProcessEventsUntil([thread] { return !thread || thread->IsIdle(); }, 10000));
  }

  // A session of the setup role holding an advisory lock that the program's statements wait for.
  static PgConnPtr holdLock()
  {
    PgConnPtr holder = TestDatabase::instance().connect();
    PgResultPtr(PQexec(holder.get(), "select pg_advisory_lock(4712)"));
    return holder;
  }
  static void release(const PgConnPtr& holder) { PgResultPtr(PQexec(holder.get(), "select pg_advisory_unlock(4712)")); }

  std::shared_ptr<cPGDatabase> mDb;
};

}  // namespace

TEST_F(ReadAheadTest, RunsOnTheQueryThreadWhileTheCallerGoesOn)
{
  const PgConnPtr lock = holdLock();
  std::atomic<QThread*> preparedOn{nullptr};
  std::atomic<int> preparedRows{-1};
  ReadAhead ahead("select pg_advisory_xact_lock(4712), g as id from generate_series(1, 3) g",
                  [&](const std::shared_ptr<cRecordSet>& rows) {
                    preparedOn = QThread::currentThread();
                    preparedRows = rows->rowCount();
                  });
  // The statement waits for the lock held here: the constructor has come back while it runs.
  ASSERT_TRUE(ahead.RunsAhead());
  EXPECT_EQ(preparedOn.load(), nullptr);
  std::thread releaser([&] {
    QThread::msleep(100);
    release(lock);
  });
  const std::shared_ptr<cRecordSet> rows = ahead.Take();
  releaser.join();
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->rowCount(), 3);
  EXPECT_EQ(preparedRows.load(), 3);
  EXPECT_NE(preparedOn.load(), QThread::currentThread());
}

TEST_F(ReadAheadTest, TakingAFailedReadRaisesItsFailure)
{
  // The statement's error, and what the work on the rows raised.
  ReadAhead badStatement("select * from no_such_table_here", nullptr);
  ASSERT_TRUE(badStatement.RunsAhead());
  EXPECT_ANY_THROW(badStatement.Take());

  ReadAhead badWork("select 1", [](const std::shared_ptr<cRecordSet>&) { throw std::runtime_error("kaputt"); });
  EXPECT_THROW(badWork.Take(), std::runtime_error);

  // The connection serves the next read as before.
  ReadAhead next("select 2 as n", nullptr);
  const std::shared_ptr<cRecordSet> rows = next.Take();
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->getAsInteger(1), 2);
}

TEST_F(ReadAheadTest, ABusyQueryThreadLeavesTheReadToTheCaller)
{
  const PgConnPtr lock = holdLock();
  cDisplayRecordSetTimer timer;
  timer.setPeriod(0);
  int delivered = 0;
  timer.setActionHandler([&delivered](DelegatingTimer&) { ++delivered; });
  mDb->sqlSelectInThread("select pg_advisory_xact_lock(4712)", &timer);

  QThread* preparedOn = nullptr;
  ReadAhead ahead("select g from generate_series(1, 4) g",
                  [&preparedOn](const std::shared_ptr<cRecordSet>&) { preparedOn = QThread::currentThread(); });
  EXPECT_FALSE(ahead.RunsAhead());
  // Taken at once, on the caller's own connection, while the other read still waits.
  const std::shared_ptr<cRecordSet> rows = ahead.Take();
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->rowCount(), 4);
  EXPECT_EQ(preparedOn, QThread::currentThread());
  EXPECT_EQ(delivered, 0);

  release(lock);
  EXPECT_TRUE(ProcessEventsUntil([&delivered] { return delivered == 1; }));
}
