// What one login can take of what every session of the server shares (its lock table, its queue of
// notifications, its memory and disk), tried as psql would try it: a login without any right, one
// that may change its own records only and the shared demonstration login, in every database they
// may connect to.
#include "NotificationListener.h"
#include "ProcessEventsUntil.h"
#include "QStringPrinting.h"
#include "SqlAttempt.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>

#include <unistd.h>

#include <string>
#include <vector>

namespace {

const QString kPassword = QStringLiteral("Grenzen-Test-1");

QString readme()
{
  QFile file(QStringLiteral(RELAVO_SQL_DIR "/../README.md"));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).simplified() : QString();
}

// A bound of a server process ("Max data size", "Max address space"), in bytes, as the server's
// machine shows it.
qint64 boundOf(const QString& pid, const QString& bound)
{
  QFile limits("/proc/" + pid + "/limits");
  if (!limits.open(QIODevice::ReadOnly))
    return -1;
  const QRegularExpressionMatch m = QRegularExpression("^" + bound + " +(\\d+)", QRegularExpression::MultilineOption)
                                      .match(QString::fromLatin1(limits.readAll()));
  return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

// What a server process takes now ("VmData", "VmSize"), in bytes.
qint64 usageOf(const QString& pid, const QString& what)
{
  QFile status("/proc/" + pid + "/status");
  if (!status.open(QIODevice::ReadOnly))
    return -1;
  const QRegularExpressionMatch m =
    QRegularExpression("^" + what + ":\\s+(\\d+) kB", QRegularExpression::MultilineOption)
      .match(QString::fromLatin1(status.readAll()));
  return m.hasMatch() ? m.captured(1).toLongLong() * 1024 : -1;
}

// Lowers a bound of one server process (prlimit's --data=BYTES, --as=BYTES) as the server's
// account, which alone may change its processes' limits.
void lowerBound(const QString& pid, const QString& bound)
{
  QStringList lower{QStringLiteral("prlimit"), QStringLiteral("--pid"), pid, bound};
  if (::geteuid() == 0)
    lower = QStringList{QStringLiteral("runuser"), QStringLiteral("-u"), QFileInfo("/proc/" + pid).owner(),
                        QStringLiteral("--")} +
            lower;
  QProcess prlimit;
  prlimit.start(lower.takeFirst(), lower);
  ASSERT_TRUE(prlimit.waitForFinished(10000));
  ASSERT_EQ(prlimit.exitCode(), 0) << prlimit.readAllStandardError().toStdString();
}

// The lines of a statement's plan, as EXPLAIN shows them.
QString planOf(PGconn* conn, const QString& explain)
{
  const PgResultPtr plan(PQexec(conn, explain.toUtf8().constData()));
  if (PQresultStatus(plan.get()) != PGRES_TUPLES_OK)
    return QStringLiteral("failed: ") + QString::fromUtf8(PQresultErrorMessage(plan.get()));
  QString lines;
  for (int row = 0; row < PQntuples(plan.get()); ++row)
    lines += QString::fromUtf8(PQgetvalue(plan.get(), row, 0)) + '\n';
  return lines;
}

class LoginBounds : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    TestDatabase& db = TestDatabase::instance();
    sNobody = db.createLoginRole("Nora Nichts", kPassword, {"relavo_users"});
    sOwnOnly = db.createLoginRole("Otto Eigen", kPassword, {"relavo_users"});
    sShared = db.createLoginRole("Doris Demo", kPassword, {"relavo_users", "relavo_shared_login"});
    db.exec(
      QStringLiteral("insert into personen (id, vorname, nachname) values (98601, 'Nora', 'Nichts'), "
                     "(98602, 'Otto', 'Eigen'), (98603, 'Doris', 'Demo'), (98604, 'Lena', 'Limit'), "
                     "(98610, 'Gerd', 'Gespeichert');"
                     "insert into rvusers (name, personen_id, maycreatecorerecords, mayupdatecorerecords, "
                     "mayupdatecorerecordsownonly, maydeletecorerecords, maydeletecorerecordsownonly) values "
                     "(%1, 98601, false, false, false, false, false), (%2, 98602, true, false, true, true, true), "
                     "(%3, 98603, true, true, false, true, false)")
        .arg(sqlLiteral(sNobody), sqlLiteral(sOwnOnly), sqlLiteral(sShared)));
  }

  static PgConnPtr as(const QString& login, const QString& database = QString())
  {
    return TestDatabase::instance().connectAs(login, kPassword, database);
  }

  static std::vector<QString> logins() { return {sNobody, sOwnOnly, sShared}; }

  static inline QString sNobody;
  static inline QString sOwnOnly;
  static inline QString sShared;
};

// What a session keeps until it ends, or what lies outside every bound, no login takes in the
// program's database or in those every cluster comes with: an advisory lock (a few hundred
// thousand fill the server's one lock table, and then no other session connects), a temporary
// table, a large object.
TEST_F(LoginBounds, NoLoginTakesWhatEverySessionSharesInAnyDatabaseItReaches)
{
  const char* attempts[] = {
    "select pg_advisory_lock(1)",
    "select pg_advisory_lock_shared(1, 2)",
    "select pg_try_advisory_lock(1)",
    "select pg_advisory_xact_lock(1)",
    "select count(pg_try_advisory_xact_lock_shared(g)) from generate_series(1, 3) g",
    "create temporary table gemerkt (x integer)",
    "select 1 as x into temp table gemerkt",
    "select lo_create(0)",
  };
  for (const QString& database : {QString(), QStringLiteral("postgres"), QStringLiteral("template1")}) {
    for (const QString& login : logins()) {
      SCOPED_TRACE(
        (login + " in " + (database.isEmpty() ? QStringLiteral("the program's database") : database)).toStdString());
      const PgConnPtr conn = as(login, database);
      // Every form of them, also those the statements below do not name.
      EXPECT_EQ(sqlValue(conn.get(),
                         "select coalesce(string_agg(p.oid::regprocedure::text, ', '), '') from pg_proc p "
                         "where p.pronamespace = 'pg_catalog'::regnamespace and p.proname ~ 'advisory' "
                         "and p.proname !~ 'unlock' and has_function_privilege(p.oid, 'execute')"),
                "");
      for (const char* attempt : attempts) {
        SCOPED_TRACE(attempt);
        EXPECT_EQ(trySql(conn.get(), QString::fromLatin1(attempt)).sqlState, "42501");
      }
    }
  }
}

// A login may listen without reading and fill the server's queue of notifications, which no right
// governs; the program's changes, which all notify, then still go through and notify nobody until
// the queue has room. The bound of half the queue is lowered for the test to "nothing waiting",
// which a listener in an open transaction and a few pages of long notifications make it.
TEST_F(LoginBounds, ChangesGoThroughWhileALoginHoldsTheNotificationQueue)
{
  EXPECT_TRUE(
    readme().contains("The program's changes notify the other clients only while that queue is less "
                      "than half full: beyond, they are saved as ever"));
  const PgConnPtr owner = TestDatabase::instance().connect();
  const QString bound = sqlValue(owner.get(), "select pg_get_functiondef('f_notify_queue_has_room()'::regprocedure)");
  const auto restore = qScopeGuard([&] { sqlValue(owner.get(), bound); });
  sqlValue(owner.get(),
           "create or replace function f_notify_queue_has_room() returns boolean language sql volatile "
           "set search_path = pg_catalog, pg_temp as 'select pg_notification_queue_usage() = 0'");

  const std::string ownUsers =
    "rvusers_id_" + sqlValue(owner.get(), "select id from rvusers where personen_id = 98601").toStdString();
  NotificationListener listener(as(sNobody), {"personen", "contacts", "lookups", ownUsers});
  listener.exec("begin");
  const PgConnPtr sender = as(sNobody);
  // Each its own: the server folds equal notifications of one transaction into one.
  EXPECT_EQ(
    sqlValue(sender.get(), "select count(pg_notify('flut', g || repeat('x', 7900))) from generate_series(1, 4) g"),
    "4");
  EXPECT_EQ(trySql(sender.get(), "notify flut, 'auch ohne Funktion'").sqlState, "");
  ASSERT_EQ(sqlValue(owner.get(), "select pg_notification_queue_usage() > 0"), "t");

  // One change through each of the notifying triggers.
  const PgConnPtr writer = as(sShared);
  const struct
  {
    PGconn* conn;
    const char* sql;
  } changes[] = {
    {writer.get(), "update personen set notiz = 'trotzdem' where id = 98610"},
    {writer.get(), "insert into contacts (contacttype_id, to_table, personen_id) values (1, 'personen', 98610)"},
    {owner.get(), "update rvusers set mayupdatecorerecords = false where personen_id = 98601"},
    {owner.get(), "update sprachen set name = name where id < 0"},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.sql);
    const SqlOutcome saved = trySql(change.conn, QString::fromLatin1(change.sql));
    EXPECT_EQ(saved.sqlState, "") << saved.message.toStdString();
  }
  listener.exec("commit");
  std::string notified;
  for (const NotificationListener::Received& r : listener.drain())
    notified += r.channel + ' ';
  EXPECT_EQ(notified, "");

  // With the queue's real bound a change notifies again.
  sqlValue(owner.get(), bound);
  const QString transaction =
    sqlValue(writer.get(), "update personen set notiz = 'gemeldet' where id = 98610 returning txid_current()");
  const std::vector<NotificationListener::Received> got = listener.drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].channel, "personen");
  EXPECT_EQ(got[0].payload, transaction.toStdString());
}

// Each session's own memory is bounded, whatever its login: every server process runs with the
// bound, and a statement that needs more fails while its session goes on. The bound is lowered for
// one session of the test (from outside, as the server's machine can), so that the sort stays small.
TEST_F(LoginBounds, ASessionsOwnMemoryIsBoundedAndNoParallelPlanGoesAroundIt)
{
  const PgConnPtr conn = as(sNobody);
  const QString pid = sqlValue(conn.get(), "select pg_backend_pid()");
  EXPECT_EQ(boundOf(pid, "Max data size"), qint64(1) << 30);

  lowerBound(pid, QStringLiteral("--data=104857600"));
  // Any login may raise its sorts' memory; the bound holds all the same. (Without the compiler of
  // expressions, whose want of memory ends its session instead of its statement.)
  ASSERT_EQ(trySql(conn.get(), "set work_mem = '2GB'; set jit = off").sqlState, "");
  const SqlOutcome sort = trySql(conn.get(),
                                 "select count(*) from (select md5(g::text) from generate_series(1, 2000000) g "
                                 "order by 1 offset 0) s");
  EXPECT_EQ(sort.sqlState, "53200") << sort.message.toStdString();
  EXPECT_EQ(sqlValue(conn.get(), "select 'weiter'"), "weiter");

  // No table of the program is read by a parallel plan at all.
  EXPECT_EQ(sqlValue(TestDatabase::instance().connect().get(),
                     "select coalesce(string_agg(c.oid::regclass::text, ', '), '') from pg_class c "
                     "join pg_namespace n on n.oid = c.relnamespace where n.nspname in ('public', 'tracking') "
                     "and c.relkind = 'r' and not coalesce(c.reloptions @> '{parallel_workers=0}', false)"),
            "");
  const PgConnPtr planner = as(sNobody);
  sqlValue(planner.get(),
           "set max_parallel_workers_per_gather = 8; set parallel_setup_cost = 0; set parallel_tuple_cost = 0; "
           "set min_parallel_table_scan_size = 0");
  const QString lines =
    planOf(planner.get(), "explain select count(*) from companies a join companies b on a.name = b.name");
  EXPECT_FALSE(lines.contains("Parallel")) << lines.toStdString();
}

// A login reads the catalogs and sets the planner's settings itself, so it can have a parallel
// plan made, over the catalogs or without any table. No worker ever starts for it: each would be
// a process of its own, with bounds of memory and temporary files of its own.
TEST_F(LoginBounds, NoParallelWorkerStartsWhateverALoginSets)
{
  const char* settings[] = {
    "set max_parallel_workers_per_gather = 8; set max_parallel_workers = 8; "
    "set max_parallel_maintenance_workers = 8; set parallel_setup_cost = 0; set parallel_tuple_cost = 0; "
    "set min_parallel_table_scan_size = 0; set min_parallel_index_scan_size = 0; set enable_parallel_hash = on; "
    "set enable_parallel_append = on; set work_mem = '64MB'",
    "set parallel_leader_participation = off",
    "set force_parallel_mode = regress",
  };
  const char* statements[] = {
    "select count(*) from pg_attribute a join pg_attribute b on a.attname = b.attname "
    "where a.attrelid < 16384 and b.attrelid < 16384",
    "select a.attname from pg_attribute a where a.attrelid < 16384 order by a.attname desc, a.attrelid",
    "select count(*) from (select g from generate_series(1, 200000) g union all "
    "select g from generate_series(1, 200000) g) x join (select g from generate_series(1, 2000) g union all "
    "select g from generate_series(1, 2000) g) y using (g)",
  };
  const QRegularExpression launched(QStringLiteral("Workers Launched: (\\d+)"));
  int parallelPlans = 0;
  for (const QString& database : {QString(), QStringLiteral("postgres")}) {
    SCOPED_TRACE((database.isEmpty() ? QStringLiteral("the program's database") : database).toStdString());
    const PgConnPtr conn = as(sNobody, database);
    // Only the server's configuration sets how many may start.
    EXPECT_EQ(sqlValue(conn.get(), "show max_worker_processes"), "0");
    EXPECT_EQ(trySql(conn.get(), "set max_worker_processes = 8").sqlState, "55P02");
    EXPECT_EQ(trySql(conn.get(), "alter role current_user set max_worker_processes = 8").sqlState, "55P02");
    for (const char* setting : settings) {
      ASSERT_EQ(trySql(conn.get(), QString::fromLatin1(setting)).sqlState, "") << setting;
      for (const char* statement : statements) {
        SCOPED_TRACE(std::string(setting) + " / " + statement);
        const QString plan =
          planOf(conn.get(), QStringLiteral("explain (analyze, costs off, timing off, summary off) ") + statement);
        ASSERT_FALSE(plan.startsWith("failed")) << plan.toStdString();
        if (plan.contains("Gather"))
          ++parallelPlans;
        for (QRegularExpressionMatchIterator it = launched.globalMatch(plan); it.hasNext();)
          EXPECT_EQ(it.next().captured(1), "0") << plan.toStdString();
      }
    }
  }
  // The settings took: the plans were parallel ones, which the session ran alone.
  EXPECT_GT(parallelPlans, 0);
}

// A parallel plan that its session runs alone keeps its hash tables in the server's shared memory,
// outside the session's own memory: what the process maps beyond the server's shared memory is
// bounded by the same 1 GB. Both bounds are lowered for one session of the test, as above, so
// that the hash table (some 40 MB) outgrows the one and not the other.
TEST_F(LoginBounds, TheSharedMemoryOfAParallelPlanCountsWithinItsSessionsBound)
{
  const PgConnPtr conn = as(sNobody);
  const QString pid = sqlValue(conn.get(), "select pg_backend_pid()");
  const qint64 shared =
    sqlValue(conn.get(), "select pg_size_bytes(current_setting('shared_memory_size'))").toLongLong();
  EXPECT_EQ(boundOf(pid, "Max address space"), shared + (qint64(1) << 30));

  ASSERT_EQ(trySql(conn.get(),
                   "set jit = off; set work_mem = '200MB'; set enable_mergejoin = off; "
                   "set max_parallel_workers_per_gather = 4; set parallel_setup_cost = 0; "
                   "set parallel_tuple_cost = 0; set min_parallel_table_scan_size = 0")
              .sqlState,
            "");
  // Over the catalogs' own columns, some 3 000 in every database.
  const QString join = QStringLiteral(
    "select count(*) from (select concat_ws(' ', a.attrelid, a.attname, g) as k from pg_attribute a, "
    "generate_series(1, 100) g where a.attrelid < 16384) x join (select concat_ws(' ', b.attrelid, b.attname, g) "
    "as k from pg_attribute b, generate_series(1, 100) g where b.attrelid < 16384) y using (k)");
  ASSERT_TRUE(planOf(conn.get(), "explain " + join).contains("Parallel Hash"));
  const qint64 headroom = 16 << 20;
  lowerBound(pid, QStringLiteral("--data=%1").arg(usageOf(pid, "VmData") + headroom));
  const SqlOutcome outsideItsOwn = trySql(conn.get(), join);
  EXPECT_EQ(outsideItsOwn.sqlState, "") << outsideItsOwn.message.toStdString();
  lowerBound(pid, QStringLiteral("--as=%1").arg(usageOf(pid, "VmSize") + headroom));
  const SqlOutcome withinAll = trySql(conn.get(), join);
  EXPECT_EQ(withinAll.sqlState, "53200") << withinAll.message.toStdString();
  EXPECT_EQ(sqlValue(conn.get(), "select 'weiter'"), "weiter");
}

// Every login may write into the program's log, so what one login writes there is bounded: an
// entry, and what all its sessions write in 24 hours. A refused entry is neither stored nor
// counted, and the refusal says why.
TEST_F(LoginBounds, WhatALoginWritesToTheLogIsBoundedByEntryAndByDay)
{
  const PgConnPtr owner = TestDatabase::instance().connect();
  // The login's count starts afresh and is gone after the test, whatever else it writes.
  const QString forgetCount = "delete from rv_log_written where usename = " + sqlLiteral(sNobody);
  sqlValue(owner.get(), forgetCount);
  const auto forget = qScopeGuard([&] { sqlValue(owner.get(), forgetCount); });
  const PgConnPtr nobody = as(sNobody);
  const auto entries = [&] {
    return sqlValue(owner.get(), "select count(*) from rv_log where usename = " + sqlLiteral(sNobody)).toInt();
  };
  const int entriesBefore = entries();

  // The login's sessions count in turn: one that keeps its transaction open makes the others wait,
  // and nobody else.
  const PgConnPtr again = as(sNobody);
  sqlValue(nobody.get(), "begin; select f_log('')");
  ASSERT_EQ(PQsendQuery(again.get(), "select f_log('')"), 1);
  const QString waiting = "select count(*) from pg_stat_activity where wait_event_type = 'Lock' and pid = " +
                          QString::number(PQbackendPID(again.get()));
  ASSERT_TRUE(ProcessEventsUntil([&] { return sqlValue(owner.get(), waiting) == "1"; }, 30000));
  EXPECT_EQ(sqlValue(as(sShared).get(), "select f_log('')"), "t");
  sqlValue(nobody.get(), "commit");
  QString waited;
  while (PGresult* result = PQgetResult(again.get())) {
    if (PQresultStatus(result) == PGRES_TUPLES_OK)
      waited = QString::fromLatin1(PQgetvalue(result, 0, 0));
    PQclear(result);
  }
  EXPECT_EQ(waited, "t");

  // An entry holds 10 000 characters, whatever their bytes.
  EXPECT_EQ(sqlValue(nobody.get(), "select f_log(repeat('ä', 10000))"), "t");
  const SqlOutcome tooLong = trySql(nobody.get(), "select f_log(repeat('x', 10001))");
  EXPECT_EQ(tooLong.sqlState, "22001");
  EXPECT_TRUE(tooLong.message.contains(QStringLiteral("höchstens 10 000 Zeichen"))) << tooLong.message.toStdString();
  // Texts of a few MB, again and again, leave the log as it was.
  const QString logSize = "select pg_total_relation_size('rv_log')";
  const qint64 before = sqlValue(owner.get(), logSize).toLongLong();
  for (int call = 0; call < 8; ++call)
    EXPECT_EQ(trySql(nobody.get(), QStringLiteral("select f_log((select string_agg(md5((g * %1)::text), '') "
                                                  "from generate_series(1, 150000) g))")
                                     .arg(call + 1))
                .sqlState,
              "22001");
  EXPECT_LT(sqlValue(owner.get(), logSize).toLongLong() - before, 1 << 20);

  // 1 MB (1 000 000 bytes) of text in 24 hours, all the login's sessions together: with the
  // 20 000 bytes above, 98 entries of 10 000 more.
  EXPECT_EQ(sqlValue(nobody.get(), "select count(f_log(repeat('x', 10000))) from generate_series(1, 49)"), "49");
  EXPECT_EQ(sqlValue(again.get(), "select count(f_log(repeat('x', 10000))) from generate_series(1, 49)"), "49");
  const SqlOutcome full = trySql(nobody.get(), "select f_log('x')");
  EXPECT_EQ(full.sqlState, "53400");
  EXPECT_TRUE(full.message.contains(QStringLiteral("höchstens 1 000 Einträge und 1 MB Text in 24 Stunden")))
    << full.message.toStdString();
  EXPECT_EQ(trySql(again.get(), "select f_log('x')").sqlState, "53400");
  // Another login writes as before.
  EXPECT_EQ(sqlValue(as(sShared).get(), "select f_log('von Doris')"), "t");

  // 24 hours later the login writes again: 1 000 entries, empty ones too, and no more.
  sqlValue(owner.get(),
           "update rv_log_written set since = since - interval '24 hours' where usename = " + sqlLiteral(sNobody));
  EXPECT_EQ(sqlValue(nobody.get(), "select count(f_log('')) from generate_series(1, 1000)"), "1000");
  EXPECT_EQ(trySql(again.get(), "select f_log('')").sqlState, "53400");
  EXPECT_EQ(entries() - entriesBefore, 2 + 1 + 98 + 1000);
}

// PostgreSQL bounds a session, not a login: the README says what one login may hold at once, in the
// numbers the server has.
TEST_F(LoginBounds, TheReadmeSaysWhatOneLoginMayHoldAtOnce)
{
  const PgConnPtr owner = TestDatabase::instance().connect();
  const QString login = TestDatabase::instance().rolePrefix() + "Lena Limit";
  sqlValue(owner.get(), "select meldung from f_rvusers_create(98604, null, " + sqlLiteral(login) + ")");
  EXPECT_EQ(sqlValue(owner.get(), "select rolconnlimit from pg_roles where rolname = " + sqlLiteral(login)), "20");
  const PgConnPtr conn = as(sNobody);
  EXPECT_EQ(sqlValue(conn.get(), "show temp_file_limit"), "5GB");
  const QString pid = sqlValue(conn.get(), "select pg_backend_pid()");
  EXPECT_EQ(boundOf(pid, "Max data size"), qint64(1) << 30);
  EXPECT_EQ(boundOf(pid, "Max address space"),
            sqlValue(conn.get(), "select pg_size_bytes(current_setting('shared_memory_size'))").toLongLong() +
              (qint64(1) << 30));

  // The figures of the log are those of the test above, the tracking login's those of
  // tests/scripts/setup-role.sh.
  const QString documented = readme();
  for (const char* row : {
         "| Sessions | | 20 (a user login's connection limit); 5 for the tracking service's login |",
         "| Memory | 1 GB: all that its process maps beyond the server's shared memory, its own memory and the "
         "shared memory of a parallel plan included | 20 × 1 GB = 20 GB |",
         "| Temporary files | 5 GB | 20 × 5 GB = 100 GB |",
         "| The program's log (`f_log`) | 10 000 characters an entry | 1 000 entries and 1 MB of text in 24 hours |",
         "| The server's notification queue | | all of it (8 GB for all its databases, on its disk); the "
         "program's changes notify only while it is less than half full |",
       })
    EXPECT_TRUE(documented.contains(QString::fromUtf8(row))) << row;
}

// What stays, as the README names it: a login that nests savepoints and writes in each (one without
// any right through the log) holds a lock for each level until its transaction ends, which the idle
// time-out ends.
TEST_F(LoginBounds, NestedSavepointsHoldALockEachUntilTheTransactionEnds)
{
  EXPECT_TRUE(
    readme().contains("A login that nests savepoints and writes a row in each (also one without any "
                      "right, through the program's log, `f_log`) holds a lock for each level until its "
                      "transaction ends."));
  const PgConnPtr conn = as(sNobody);
  EXPECT_EQ(sqlValue(conn.get(), "show idle_in_transaction_session_timeout"), "1min");
  const QString held = "select count(*) from pg_locks where locktype = 'transactionid' and pid = pg_backend_pid()";
  sqlValue(conn.get(), "begin");
  for (int level = 0; level < 3; ++level)
    sqlValue(conn.get(), "savepoint s; select f_log('')");
  EXPECT_EQ(sqlValue(conn.get(), held), "4");
  sqlValue(conn.get(), "rollback");
  EXPECT_EQ(sqlValue(conn.get(), held), "0");
}

}  // namespace
