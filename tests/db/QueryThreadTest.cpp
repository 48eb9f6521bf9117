#include "DbTestSupport.h"

#include "db/DatabaseConnectionNotAvailableException.h"
#include "db/cDBThread.h"
#include "db/cDisplayRecordSetTimer.h"
#include "db/cRecordSet.h"
#include "platform/ScriptedUserInterfaceService.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QThread>

#include <atomic>
#include <thread>

using namespace DbTestSupport;

namespace {

// The session of the setup role that holds an advisory lock, so that a query of the program
// waiting for the same lock stays running until the test lets it go.
class LockHolder
{
public:
  LockHolder() : mConn(TestDatabase::instance().connect())
  {
    PgResultPtr(PQexec(mConn.get(), "select pg_advisory_lock(4711)"));
  }
  void release() { PgResultPtr(PQexec(mConn.get(), "select pg_advisory_unlock(4711)")); }

private:
  PgConnPtr mConn;
};

struct Delivery
{
  std::shared_ptr<cRecordSet> rs;
  QThread* thread = nullptr;
  int count = 0;
};

void Receive(cDisplayRecordSetTimer& timer, Delivery& into)
{
  timer.setPeriod(0);
  timer.setActionHandler([&into](DelegatingTimer& t) {
    into.rs = static_cast<cDisplayRecordSetTimer&>(t).mRs();
    into.thread = QThread::currentThread();
    ++into.count;
  });
}

class QueryThread : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { ConnectUser(); }
  void SetUp() override { mDb = DB::getUserConnection(true, true); }

  std::shared_ptr<cPGDatabase> mDb;
  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService mScopedUi{mUi};
};

}  // namespace

// The query runs while the main thread goes on; its record set reaches the main thread once,
// through the timer. A result with a hasSubs column becomes a tree set.
TEST_F(QueryThread, ListQueryRunsOffTheMainThreadAndArrivesThroughTheTimer)
{
  LockHolder lock;
  cDisplayRecordSetTimer timer;
  Delivery got;
  Receive(timer, got);

  mDb->sqlSelectInThread("select pg_advisory_xact_lock(4711), g as id, true as hasSubs from generate_series(1,3) g",
                         &timer);
  // The query waits for the lock held here, so the call has returned while it runs.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
  EXPECT_EQ(got.count, 0);

  lock.release();
  ASSERT_TRUE(ProcessEventsUntil([&] { return got.count == 1; }));
  EXPECT_EQ(got.thread, QThread::currentThread());
  ASSERT_TRUE(got.rs);
  EXPECT_EQ(got.rs->rowCount(), 3);
  EXPECT_TRUE(got.rs->IsHierarchical());
  ProcessEventsUntil([] { return false; }, 200);
  EXPECT_EQ(got.count, 1);
}

// A second query waits for the running one: when the call returns the first has finished,
// both results arrive, in order, and a finished thread is reused.
TEST_F(QueryThread, NewQueryWaitsForTheRunningOne)
{
  LockHolder lock;
  cDisplayRecordSetTimer first, second;
  Delivery gotFirst, gotSecond;
  Receive(first, gotFirst);
  Receive(second, gotSecond);

  mDb->sqlSelectInThread("select pg_advisory_xact_lock(4711), clock_timestamp()::text", &first);
  const QPointer<QThread> firstThread(const_cast<cDBThread*>(mDb->QueryThread()));
  std::atomic<bool> released{false};
  std::thread releaser([&] {
    QThread::msleep(300);
    released = true;
    lock.release();
  });
  mDb->sqlSelectInThread("select clock_timestamp()::text", &second);
  // The call came back only after the first query had been let go, in a new thread object.
  EXPECT_TRUE(released);
  EXPECT_TRUE(firstThread.isNull());
  releaser.join();

  ASSERT_TRUE(ProcessEventsUntil([&] { return gotFirst.count == 1 && gotSecond.count == 1; }));
  EXPECT_LT(gotFirst.rs->text(2), gotSecond.rs->text(1));
  EXPECT_EQ(gotFirst.rs->rowCount(), 1);

  // Finished: the next query reuses the thread.
  Delivery gotThird;
  Receive(first, gotThird);
  const QPointer<QThread> before(const_cast<cDBThread*>(mDb->QueryThread()));
  mDb->sqlSelectInThread("select 1", &first);
  EXPECT_FALSE(before.isNull());
  EXPECT_EQ(mDb->QueryThread(), before.data());
  ASSERT_TRUE(ProcessEventsUntil([&] { return gotThird.count == 1; }));
}

// A statement without result that commits and then loses its connection is not run a second
// time, and its failure is reported on the main thread.
TEST_F(QueryThread, WriteIsNeverRepeatedAndItsFailureIsReported)
{
  TestDatabase::instance().exec("delete from rv_log where message='einmal'");
  mDb->sqlExecuteInThread(
    "begin; insert into rv_log (message) values ('einmal'); commit; "
    "select pg_terminate_backend(pg_backend_pid())");
  ASSERT_TRUE(ProcessEventsUntil([&] { return !mUi->messages().empty(); }));
  EXPECT_TRUE(mUi->messages()[0].message.contains("DatabaseConnectionNotAvailableException"));
  EXPECT_EQ(plainValue("select count(*) from rv_log where message='einmal'"), "1");
  // As the application's handler does with a lost connection.
  mDb->disconnect();

  // With a completion the outcome goes there instead, on the main thread.
  std::exception_ptr failure;
  QThread* reportedOn = nullptr;
  bool done = false;
  DB::getUserConnection(true, true)
    ->sqlExecuteInThread("insert into keine_tabelle values (1)", [&](std::exception_ptr e) {
      failure = e;
      reportedOn = QThread::currentThread();
      done = true;
    });
  ASSERT_TRUE(ProcessEventsUntil([&] { return done; }));
  EXPECT_EQ(reportedOn, QThread::currentThread());
  try {
    std::rethrow_exception(failure);
  } catch (const DatabaseConnectionNotAvailableException&) {
    FAIL() << "the statement should have reached a live connection";
  } catch (const DatabaseException& e) {
    EXPECT_TRUE(e.message().contains("keine_tabelle"));
  }
}
