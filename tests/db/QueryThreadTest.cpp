#include "DbTestSupport.h"

#include "db/DatabaseConnectionNotAvailableException.h"
#include "db/cDBThread.h"
#include "db/cDisplayRecordSetTimer.h"
#include "db/cRecordSet.h"
#include "platform/ScriptedUserInterfaceService.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <optional>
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
  static void SetUpTestSuite()
  {
    AllowAdvisoryLocks();
    ConnectUser();
  }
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
// both results arrive, in order, and the one worker of the connection runs them all.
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
  // The call came back only after the first query had been let go; the worker stays.
  EXPECT_TRUE(released);
  EXPECT_EQ(mDb->QueryThread(), firstThread.data());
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

// A write handed to the thread runs once: when its answer is lost after the commit, the server
// says it committed and it counts as done; lost before the commit, nothing is written and the
// main thread hears so; a failing statement reaches the main thread with the server's error.
TEST_F(QueryThread, WriteRunsOnceAndItsOutcomeReachesTheMainThread)
{
  TestDatabase::instance().exec("delete from rv_log where message in ('einmal', 'nie')");
  struct Case
  {
    const char* name;
    QString sql;
    QString failure;  // the kind, empty for success
  };
  const Case cases[] = {
    {"answer lost after the commit",
     "insert into rv_log (message) values ('einmal'); commit; select pg_terminate_backend(pg_backend_pid())",
     {}},
    {"connection lost before the commit",
     "insert into rv_log (message) values ('nie'); select pg_terminate_backend(pg_backend_pid())",
     "DatabaseConnectionNotAvailableException"},
    {"statement error", "insert into keine_tabelle values (1)", "DatabaseSyntaxException"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::exception_ptr failure;
    QThread* reportedOn = nullptr;
    bool done = false;
    mDb->sqlExecuteInThread(c.sql, [&](std::exception_ptr e) {
      failure = e;
      reportedOn = QThread::currentThread();
      done = true;
    });
    ASSERT_TRUE(ProcessEventsUntil([&] { return done; }));
    EXPECT_EQ(reportedOn, QThread::currentThread());
    QString kind;
    try {
      if (failure)
        std::rethrow_exception(failure);
    } catch (const DatabaseException& e) {
      kind = e.kind();
    }
    EXPECT_EQ(kind, c.failure);
  }
  EXPECT_EQ(plainValue("select count(*) from rv_log where message='einmal'"), "1");
  EXPECT_EQ(plainValue("select count(*) from rv_log where message='nie'"), "0");

  // Without a completion a failure is shown on the main thread.
  mDb->sqlExecuteInThread("insert into keine_tabelle values (2)");
  ASSERT_TRUE(ProcessEventsUntil([&] { return !mUi->messages().empty(); }));
  EXPECT_TRUE(mUi->messages()[0].message.contains("keine_tabelle"));
}

// The thread works on a connection of its own: another server session of the same login,
// registered as one of this client's, so the one-login rule treats both as one client.
TEST_F(QueryThread, RunsOnAConnectionOfItsOwn)
{
  cDisplayRecordSetTimer timer;
  Delivery got;
  Receive(timer, got);
  mDb->sqlSelectInThread("select pg_backend_pid() as pid, session_user as login", &timer);
  ASSERT_TRUE(ProcessEventsUntil([&] { return got.count == 1; }));
  const QString threadPid = got.rs->text(1);
  EXPECT_NE(threadPid, QString::number(mDb->BackendID()));
  EXPECT_EQ(got.rs->text(2), scalar(mDb->sqlSelect("select session_user")));
  EXPECT_EQ(plainValue("select count(distinct client_id) from rv_sessions where pid in (" + threadPid + "," +
                       QString::number(mDb->BackendID()) + ")"),
            "1");
}

// The main thread does not wait for the thread's statements: while a three-second query runs in
// the thread, a record is saved on the main thread in well under a second.
TEST_F(QueryThread, MainThreadSavesWhileALongQueryRuns)
{
  cDisplayRecordSetTimer timer;
  Delivery got;
  Receive(timer, got);
  // The thread's connection is made first, so that the figure is the save alone.
  mDb->sqlSelectInThread("select 1", &timer);
  ASSERT_TRUE(ProcessEventsUntil([&] { return got.count == 1; }));

  mDb->sqlSelectInThread("select pg_sleep(3), 'fertig'", &timer);
  ASSERT_TRUE(ProcessEventsUntil([&] {
    return plainValue(
             "select count(*) from pg_stat_activity where query like 'select pg_sleep(3)%' and state='active'") == "1";
  }));
  QElapsedTimer clock;
  clock.start();
  const QString id = scalar(mDb->sqlSelect("select nextval('clippings_id_seq')"));
  EXPECT_TRUE(DB::DB_SQLExecute("insert into clippings (id, headline) values (" + id + ", 'nebenher')"));
  const qint64 saved = clock.elapsed();
  RecordProperty("save_ms", static_cast<int>(saved));
  std::printf("save while the query thread runs a 3-second query: %lld ms\n", static_cast<long long>(saved));
  EXPECT_LT(saved, 1000);
  EXPECT_EQ(got.count, 1);
  ASSERT_TRUE(ProcessEventsUntil([&] { return got.count == 2; }, 10000));
  EXPECT_EQ(got.rs->text(2), "fertig");
  EXPECT_GE(clock.elapsed(), 2000);
}

// The worker stays: every query of the connection runs on the one thread, one after the other in
// the order handed in, and a submission returns at once, also while a query runs.
TEST_F(QueryThread, OneWorkerRunsTheRequestsInTheirOrder)
{
  LockHolder lock;
  cDBThread& worker = mDb->QueryWorker();
  QStringList delivered;
  QList<QThread*> threads;
  const auto request = [&](const QString& sql, const QString& name) {
    cDBThread::Request r;
    r.sql = sql;
    r.delivered = [&, name](std::shared_ptr<cRecordSet> rows, std::exception_ptr failure) {
      delivered << name + (failure ? "!" : "") + (rows ? ":" + rows->text(1) : QString());
      threads << QThread::currentThread();
    };
    return worker.Submit(std::move(r));
  };
  QElapsedTimer clock;
  clock.start();
  const cDBThread::Ticket first = request("select 'eins' from (select pg_advisory_xact_lock(4711)) l", "a");
  const cDBThread::Ticket second = request("select 'zwei'", "b");
  const cDBThread::Ticket third = request("select 1/0", "c");
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
  EXPECT_LT(clock.elapsed(), 200);
  EXPECT_FALSE(worker.IsIdle());
  QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
  EXPECT_TRUE(delivered.isEmpty());
  lock.release();
  ASSERT_TRUE(ProcessEventsUntil([&] { return delivered.size() == 3; }));
  EXPECT_EQ(delivered, (QStringList{"a:eins", "b:zwei", "c!"}));
  EXPECT_EQ(threads, (QList<QThread*>(3, QThread::currentThread())));
  worker.WaitUntilIdle();
  EXPECT_TRUE(worker.IsIdle());
  EXPECT_EQ(mDb->QueryThread(), &worker);
}

// A read nobody wants any more is cancelled: a waiting one never runs, a running one is stopped on
// the server; neither is delivered, and the queries after them run. A write cannot be cancelled.
TEST_F(QueryThread, CancelledReadsAreNotDelivered)
{
  cDBThread& worker = mDb->QueryWorker();
  QStringList delivered;
  // Whoever waits on the worker's side hears of every request once, the cancelled ones as failed.
  std::mutex settling;
  QStringList settled;
  const auto request = [&](const QString& sql, bool read) {
    cDBThread::Request r;
    r.sql = sql;
    r.wantsRows = read;
    r.delivered = [&, sql](std::shared_ptr<cRecordSet>, std::exception_ptr failure) {
      delivered << sql + (failure ? "!" : "");
    };
    r.settled = [&, sql](const std::shared_ptr<cRecordSet>&, std::exception_ptr failure) {
      std::lock_guard lock(settling);
      settled << sql + (failure ? "!" : "");
    };
    return worker.Submit(std::move(r));
  };
  TestDatabase::instance().exec("delete from rv_log where message = 'abgebrochen?'");
  const cDBThread::Ticket slow = request("select pg_sleep(30)", true);
  ASSERT_TRUE(ProcessEventsUntil([&] {
    return plainValue(
             "select count(*) from pg_stat_activity where query = 'select pg_sleep(30)' and "
             "state = 'active'") == "1";
  }));
  const cDBThread::Ticket waiting = request("select 'nie'", true);
  const cDBThread::Ticket write = request("insert into rv_log (message) values ('abgebrochen?')", false);
  request("select 'danach'", true);
  QElapsedTimer clock;
  clock.start();
  EXPECT_TRUE(worker.Cancel(waiting));
  EXPECT_FALSE(worker.Cancel(write));
  EXPECT_TRUE(worker.Cancel(slow));
  ASSERT_TRUE(ProcessEventsUntil([&] { return delivered.size() == 2; }));
  EXPECT_LT(clock.elapsed(), 10000);
  EXPECT_EQ(delivered, (QStringList{"insert into rv_log (message) values ('abgebrochen?')", "select 'danach'"}));
  EXPECT_EQ(plainValue("select count(*) from rv_log where message = 'abgebrochen?'"), "1");
  EXPECT_FALSE(worker.Cancel(slow));
  ProcessEventsUntil([] { return false; }, 200);
  EXPECT_EQ(delivered.size(), 2);
  worker.WaitUntilIdle();
  std::lock_guard lock(settling);
  settled.sort();
  EXPECT_EQ(settled, (QStringList{"insert into rv_log (message) values ('abgebrochen?')", "select 'danach'",
                                  "select 'nie'!", "select pg_sleep(30)!"}));
}

// A cancel that reaches the server only after the cancelled read has ended must not stop the
// statement that runs next on the connection: a read cancelled just as it ends, over and over,
// never costs the one behind it its rows.
TEST_F(QueryThread, ACancelNeverHitsTheNextStatement)
{
  cDBThread& worker = mDb->QueryWorker();
  int answered = 0;
  QStringList failures;
  constexpr int kRounds = 150;
  for (int round = 0; round < kRounds; ++round) {
    cDBThread::Request quick;
    quick.sql = QStringLiteral("select %1").arg(round);
    const cDBThread::Ticket ticket = worker.Submit(std::move(quick));
    cDBThread::Request next;
    next.sql = QStringLiteral("select pg_sleep(0.002), %1 as n").arg(round);
    next.delivered = [&](std::shared_ptr<cRecordSet> rows, std::exception_ptr failure) {
      if (failure) {
        try {
          std::rethrow_exception(failure);
        } catch (const std::exception& e) {
          failures << QString::fromUtf8(e.what());
        }
      } else if (rows) {
        ++answered;
      }
    };
    worker.Submit(std::move(next));
    // Between a few microseconds and the quick read's whole run: sooner or later just as it ends.
    std::this_thread::sleep_for(std::chrono::microseconds(round * 7 % 400));
    worker.Cancel(ticket);
    worker.WaitUntilIdle();
  }
  ASSERT_TRUE(ProcessEventsUntil([&] { return answered + failures.size() == kRounds; }));
  EXPECT_EQ(answered, kRounds) << failures.join(" | ").toStdString();
}

// Both sessions of a login, its own and its query thread's, run without JIT compilation.
TEST_F(QueryThread, SessionsRunWithoutJit)
{
  EXPECT_EQ(plainValue("select current_setting('jit')"), "on");
  const std::shared_ptr<cRecordSet> own = DB::DB_Select("select current_setting('jit') as jit");
  ASSERT_TRUE(own && !own->isEOF());
  EXPECT_EQ(own->stringValue(1), "off");
  QString threadJit;
  cDBThread::Request request;
  request.sql = "select current_setting('jit') as jit";
  request.delivered = [&](std::shared_ptr<cRecordSet> rows, std::exception_ptr) {
    threadJit = rows && !rows->isEOF() ? rows->stringValue(1) : QStringLiteral("?");
  };
  mDb->QueryWorker().Submit(std::move(request));
  ASSERT_TRUE(ProcessEventsUntil([&] { return !threadJit.isEmpty(); }));
  EXPECT_EQ(threadJit, "off");
}

// A delivery for a receiver that has gone is dropped.
TEST_F(QueryThread, NoDeliveryToAGoneReceiver)
{
  cDBThread& worker = mDb->QueryWorker();
  int delivered = 0;
  auto receiver = std::make_unique<QObject>();
  LockHolder lock;
  cDBThread::Request r;
  r.sql = "select pg_advisory_xact_lock(4711)";
  r.receiver = receiver.get();
  r.delivered = [&](std::shared_ptr<cRecordSet>, std::exception_ptr) { ++delivered; };
  worker.Submit(std::move(r));
  receiver.reset();
  lock.release();
  worker.WaitUntilIdle();
  ProcessEventsUntil([] { return false; }, 200);
  EXPECT_EQ(delivered, 0);
}

// The server restarts while a list loads: the read fails with a German message, and once the
// server takes logins again the thread's next read reconnects. (A login that may not log in for
// a moment stands for the server that does not answer yet.)
TEST_F(QueryThread, ReconnectsOnceTheServerIsBackAfterALostConnection)
{
  TestDatabase& db = TestDatabase::instance();
  const QString login = db.createLoginRole("neustart", "Neu-Start-42", {"relavo_users"});
  auto connection = std::make_shared<cPGDatabase>(
    std::make_unique<cInternalPGDatabase>(db.host(), db.port(), db.databaseName(), login, "Neu-Start-42"), false);
  cDBThread worker(connection);
  worker.start();
  const auto read = [&worker](const QString& sql) {
    std::optional<std::pair<QString, std::exception_ptr>> outcome;
    worker.Submit({sql, true, nullptr, [&outcome](std::shared_ptr<cRecordSet> rows, std::exception_ptr failure) {
                     outcome.emplace(rows && !rows->isEOF() ? rows->text(1) : QString(), failure);
                   }});
    EXPECT_TRUE(ProcessEventsUntil([&] { return outcome.has_value(); }));
    return outcome.value_or(std::pair<QString, std::exception_ptr>{});
  };
  ASSERT_EQ(read("select 'vorher'").first, "vorher");

  db.execAsSetupRole("alter role " + login + " nologin");
  db.exec(QStringLiteral("select pg_terminate_backend(%1)").arg(connection->BackendID()));
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    const auto [text, failure] = read("select 'waehrenddessen'");
    ASSERT_TRUE(failure);
    try {
      std::rethrow_exception(failure);
    } catch (const DatabaseConnectionNotAvailableException& e) {
      EXPECT_TRUE(e.message().startsWith("Die Verbindung zur Datenbank ist unterbrochen."))
        << e.message().toStdString();
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
  }

  db.execAsSetupRole("alter role " + login + " login");
  EXPECT_EQ(read("select 'danach'").first, "danach");
  EXPECT_EQ(read("select 'weiter'").first, "weiter");
}
