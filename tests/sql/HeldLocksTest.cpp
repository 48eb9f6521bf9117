// Nobody blocks everybody: what a login without any right can lock (no table beyond reading it, no
// row), what it may call that once held a lock for others, and the trees' turns, which two
// sessions moving nodes crosswise take one after the other, whatever their isolation. Each login
// connects as psql would; a blocker lifts its own time-outs, as any login may.
#include "ProcessEventsUntil.h"
#include "ProgramLogin.h"
#include "SqlAttempt.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QFile>

#include <string>

namespace {

class HeldLocks : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    TestDatabase& db = TestDatabase::instance();
    const PgConnPtr admin = db.connect();
    sqlValue(admin.get(),
             "insert into personen (id, vorname, nachname) values (97001, 'Nina', 'Nichts'), "
             "(97002, 'Wera', 'Schreiber')");
    sLogins.create(admin.get(), {{97001, "blocker", "false,false,false,false,false,false,false,false,false,false"},
                                 {97002, "mover", "true,true,false,true,false,true,true,false,true,false"}});
    sPlain = db.createLoginRole("ohne Benutzer", "Ohne-Benutzer-1", {"relavo_users"});
    // One node below the root of each tree, and a company with a department for the unit tree.
    sqlValue(admin.get(),
             "insert into ressorts (id, name, parent_id) values (97101, 'Halt A', 1), (97102, 'Halt B', 1);"
             "insert into companytypes (id, name, parent_id) values (97101, 'Halt A', 1), (97102, 'Halt B', 1);"
             "insert into verteiler (id, bezeichnung, parent_id) values (97101, 'Halt A', 3), (97102, 'Halt B', 3);"
             "insert into companies (id, name) values (97101, 'Haltefirma');"
             "insert into projects (id, name, parent_id, companies_id) values (97101, 'Halt A', 1, 97101), "
             "  (97102, 'Halt B', 1, 97101);"
             "insert into companyunits (id, name, type, companies_id, parent_id) values "
             "  (97100, 'Zentrale', 'Hauptstandort', 97101, 1), (97101, 'Halt A', 'Abteilung', 97101, 97100), "
             "  (97102, 'Halt B', 'Abteilung', 97101, 97100)");
  }

  static PgConnPtr as(const std::string& name) { return sLogins.as(name); }

  static inline ProgramLogins sLogins;
  static inline QString sPlain;  // a user login without a users row
};

// Over every table and view of the schema, whoever adds it: a login without any right, with a
// users row or without one, takes no lock beyond what reading and adding rows take (which hold up
// no other user's reading and writing), and locks no row.
TEST_F(HeldLocks, ALoginWithoutAnyRightLocksNoTableAndNoRow)
{
  const PgConnPtr admin = TestDatabase::instance().connect();
  const QStringList relations =
    sqlValue(admin.get(),
             "select string_agg(c.oid::regclass::text, ' ' order by c.relname) from pg_class c "
             "join pg_namespace n on n.oid = c.relnamespace "
             "where n.nspname = 'public' and c.relkind in ('r', 'p', 'v', 'm')")
      .split(u' ');
  ASSERT_GT(relations.size(), 80);
  const QStringList attempts = {
    "lock table %1 in row share mode nowait",    "lock table %1 in share update exclusive mode nowait",
    "lock table %1 in share mode nowait",        "lock table %1 in share row exclusive mode nowait",
    "lock table %1 in exclusive mode nowait",    "lock table %1 in access exclusive mode nowait",
    "select 1 from %1 for key share nowait",     "select 1 from %1 for share nowait",
    "select 1 from %1 for no key update nowait", "select 1 from %1 for update nowait",
  };
  const PgConnPtr nobody = as("blocker");
  const PgConnPtr plain = TestDatabase::instance().connectAs(sPlain, "Ohne-Benutzer-1");
  for (PGconn* conn : {nobody.get(), plain.get()}) {
    for (const QString& relation : relations) {
      for (const QString& attempt : attempts) {
        const QString sql = attempt.arg(relation);
        SCOPED_TRACE(sql.toStdString() + (conn == plain.get() ? ", without a users row" : ", without a right"));
        trySql(conn, "begin");
        EXPECT_NE(trySql(conn, sql).sqlState, "");
        trySql(conn, "rollback");
      }
    }
  }
}

// Whether a login may lock records at all follows its users row at once, in its open session: with a
// right it may (a known limit), without one, switched off or removed it may not, and it cannot make
// itself one of the writers.
TEST_F(HeldLocks, TheRightToLockFollowsTheUsersRow)
{
  const PgConnPtr admin = TestDatabase::instance().connect();
  sqlValue(admin.get(), "insert into personen (id, vorname, nachname) values (97003, 'Wanda', 'Wechsel')");
  ProgramLogins logins;
  logins.create(admin.get(), {{97003, "wechsel", "false,false,false,false,false,false,false,false,false,false"}});
  const PgConnPtr login = logins.as("wechsel");
  // The table, and a row of a person the login did not make: both, or neither.
  const auto locks = [&] {
    trySql(login.get(), "begin");
    const QString table = trySql(login.get(), "lock table personen in share mode nowait").sqlState;
    trySql(login.get(), "rollback");
    const QString row = trySql(login.get(), "select id from personen where id = 97002 for update nowait").sqlState;
    EXPECT_EQ(table.isEmpty(), row.isEmpty()) << table.toStdString() << " " << row.toStdString();
    return table.isEmpty();
  };
  EXPECT_FALSE(locks());
  EXPECT_EQ(trySql(login.get(), "select f_rvusers_role_set_writer(session_user, true)").sqlState, "42501");
  EXPECT_FALSE(locks());
  const struct
  {
    const char* change;
    bool locks;
  } steps[] = {
    {"select f_rvusers_set_rights(97003, null, false, false, true, false, false, false, false, false, false, false, "
     "null, null)",
     true},
    {"update rvusers set active = false where personen_id = 97003", false},
    {"update rvusers set active = true where personen_id = 97003", true},
    {"select f_rvusers_set_rights(97003, null, false, false, false, false, false, false, false, false, false, false, "
     "null, null)",
     false},
    {"select f_rvusers_set_rights(97003, null, false, false, false, false, false, true, false, false, false, false, "
     "null, null)",
     true},
    {"delete from rvusers where personen_id = 97003", false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.change);
    sqlValue(admin.get(), QString::fromUtf8(step.change));
    EXPECT_EQ(locks(), step.locks);
  }
}

// What a login without any right holds in a session or transaction it keeps open holds up no
// other user: the change after it goes through within a short statement time-out.
TEST_F(HeldLocks, WhatALoginWithoutAnyRightHoldsStopsNobody)
{
  const PgConnPtr admin = TestDatabase::instance().connect();
  const struct
  {
    const char* name;
    const char* before;  // run by the schema's owner first, if any
    const char* hold;    // the blocker's statement, in a transaction unless it holds for its session
    bool inTransaction;
    const char* change;  // the other user's, which must go through
  } cases[] = {
    {"the lock the department tree once took", nullptr, "select pg_advisory_lock('ressorts'::regclass::oid::bigint)",
     false, "begin; update ressorts set parent_id = 1 where id = 97101; commit"},
    {"the lock the company-type tree once took", nullptr,
     "select pg_advisory_lock('companytypes'::regclass::oid::bigint)", false,
     "begin; update companytypes set parent_id = 1 where id = 97101; commit"},
    {"the lock the project tree once took", nullptr, "select pg_advisory_lock('projects'::regclass::oid::bigint)",
     false, "begin; update projects set parent_id = 1 where id = 97101; commit"},
    {"the lock the list tree once took", nullptr, "select pg_advisory_lock('verteiler'::regclass::oid::bigint)", false,
     "begin; update verteiler set parent_id = 3 where id = 97101; commit"},
    {"the turn of a tree", nullptr, "select * from turns for update", true,
     "begin; update ressorts set parent_id = 1 where id = 97101; commit"},
    {"a table of records", nullptr, "lock table personen in access exclusive mode", true,
     "update personen set notiz = 'weiter' where id = 97002"},
    {"the empty address every new person points to", nullptr, "select id from hausadressen where id = 1 for update",
     true, "begin; insert into personen (vorname, nachname, hausadressen_id) values ('Neu', 'Halt', 1); commit"},
    {"the open entries of the trees", nullptr, "lock table ressorts_expanded in access exclusive mode", true,
     "select count(*) from vw_hllist_verteiler_companytypes_ressorts_recursive"},
    {"the signatures", nullptr, "lock table signatures in exclusive mode", true,
     "select f_signatures_set('default', '<p>Gruß</p>')"},
    {"the registration of a session, with an ended one to forget",
     "insert into rv_clients (client_id, usename, registered_at) values "
     "  ('00000000-0000-0000-0000-000000095001', 'weg', now() - interval '40 days');"
     "insert into rv_sessions (pid, backend_start, client_id, usename) values "
     "  (0, '2000-01-01', '00000000-0000-0000-0000-000000095001', 'weg')",
     "select f_session_register('00000000-0000-0000-0000-000000095002')", true,
     "select f_session_register('00000000-0000-0000-0000-000000095003')"},
    {"the keeping of a list's removed entries, with one of last week",
     "insert into verteiler_removed_entries (token, removed_by, removed_at, entry_table, verteiler_id, member_id) "
     "values (gen_random_uuid(), 'weg', localtimestamp - interval '8 days', 'personen_verteiler', 97101, 97001)",
     "select f_verteiler_keep_removed(gen_random_uuid(), 97101, '{}', '{}', '{}')", true,
     "select f_verteiler_keep_removed(gen_random_uuid(), 97101, '{}', '{}', '{}')"},
    {"the taking in of unsubscriptions", nullptr, "select f_unsubscribers_take_in('{}'::citext[], '{}'::integer[])",
     true, "select f_unsubscribers_take_in('{}'::citext[], '{}'::integer[])"},
    {"the count of a list's entries, when it is off", "update verteiler set num_eintraege = 99 where id = 97101",
     "select f_verteiler_recount(array[97101])", true, "update verteiler set notiz = 'weiter' where id = 97101"},
  };
  const PgConnPtr writer = as("mover");
  ASSERT_EQ(trySql(writer.get(), "set statement_timeout = '5s'").sqlState, "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.before)
      sqlValue(admin.get(), QString::fromUtf8(c.before));
    const PgConnPtr nobody = as("blocker");
    trySql(nobody.get(), "set idle_in_transaction_session_timeout = 0; set lock_timeout = 0");
    if (c.inTransaction)
      trySql(nobody.get(), "begin");
    trySql(nobody.get(), QString::fromUtf8(c.hold));
    const SqlOutcome changed = trySql(writer.get(), QString::fromUtf8(c.change));
    EXPECT_EQ(changed.sqlState, "") << changed.message.toStdString();
    if (!changed.sqlState.isEmpty())
      trySql(writer.get(), "rollback");
  }
}

// What PostgreSQL lets a login hold whatever its rights, as README.md names it: a new reference to a
// department, checked at once, keeps it from being deleted; a transaction that read a table makes a
// schema update of it wait, and the others' statements wait behind the update until it gives up.
TEST_F(HeldLocks, WhatPostgreSQLLetsAnyLoginHoldIsAKnownLimit)
{
  QFile readme(QStringLiteral(RELAVO_SQL_DIR "/../README.md"));
  ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
  const QString documented = QString::fromUtf8(readme.readAll()).simplified();
  EXPECT_TRUE(documented.contains("keeps that entry from being deleted until its transaction ends"));
  EXPECT_TRUE(documented.contains("A schema update waits for every open transaction that read a table it changes"));

  const PgConnPtr admin = TestDatabase::instance().connect();
  sqlValue(admin.get(), "insert into ressorts (id, name, parent_id) values (97103, 'Halt offen', 1)");
  const PgConnPtr mover = as("mover");
  ASSERT_EQ(trySql(mover.get(), "set statement_timeout = '2s'").sqlState, "");
  const PgConnPtr blocker = as("blocker");
  sqlValue(blocker.get(),
           "set idle_in_transaction_session_timeout = 0; begin; set constraints all immediate; "
           "insert into ressorts_expanded values (97103, f_rvusers_get_current_id())");
  EXPECT_EQ(trySql(mover.get(), "delete from ressorts where id = 97103").sqlState, "57014");
  sqlValue(blocker.get(), "rollback");
  EXPECT_EQ(trySql(mover.get(), "delete from ressorts where id = 97103").affected, "1");

  sqlValue(blocker.get(), "begin; select count(*) from personen");
  sqlValue(admin.get(), "set lock_timeout = '5s'");
  ASSERT_EQ(PQsendQuery(admin.get(), "alter table personen add column probe integer"), 1);
  const PgConnPtr watch = TestDatabase::instance().connect();
  const QString adminPid = QString::number(PQbackendPID(admin.get()));
  ASSERT_TRUE(ProcessEventsUntil(
    [&] {
      return sqlValue(watch.get(), "select count(*) from pg_stat_activity where wait_event_type = 'Lock' and pid = " +
                                     adminPid) == "1";
    },
    30000));
  EXPECT_EQ(trySql(mover.get(), "select count(*) from vw_personen_masked").sqlState, "57014");
  QString state;
  while (PGresult* result = PQgetResult(admin.get())) {
    if (PQresultStatus(result) == PGRES_FATAL_ERROR)
      state = QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
    PQclear(result);
  }
  EXPECT_EQ(state, "55P03");
  EXPECT_EQ(trySql(mover.get(), "select count(*) from vw_personen_masked").sqlState, "");
  sqlValue(blocker.get(), "rollback");
}

// Two sessions move two nodes of a tree below each other at once: the first to commit holds the
// tree's turn, the second waits for it and then fails, as a cycle (read committed) or as a
// transaction that cannot serialise (repeatable read and serializable, whose snapshot would not
// show the first move). Either way the tree stays a tree.
TEST_F(HeldLocks, CrossingMovesOfTwoSessionsLeaveEachTreeATree)
{
  const struct
  {
    const char* table;
    const char* root;
  } trees[] = {
    {"ressorts", "1"}, {"companytypes", "1"}, {"projects", "1"}, {"verteiler", "3"}, {"companyunits", "97100"}};
  const struct
  {
    const char* isolation;
    const char* refusal;
  } levels[] = {{"read committed", "23514"}, {"repeatable read", "40001"}, {"serializable", "40001"}};
  const PgConnPtr watch = TestDatabase::instance().connect();
  for (const auto& tree : trees) {
    for (const auto& level : levels) {
      SCOPED_TRACE(std::string(tree.table) + ", the second in " + level.isolation);
      const QString table = QString::fromLatin1(tree.table);
      const QString move = "update " + table + " set parent_id = %1 where id = %2";
      const PgConnPtr first = as("mover");
      const PgConnPtr second = as("mover");
      sqlValue(
        second.get(),
        QStringLiteral("begin isolation level %1; select count(*) from %2").arg(QLatin1String(level.isolation), table));
      // The first checks its move now, and so holds the turn until it commits.
      sqlValue(first.get(), "begin; " + move.arg(97102).arg(97101) + "; set constraints all immediate");
      sqlValue(second.get(), move.arg(97101).arg(97102));
      ASSERT_EQ(PQsendQuery(second.get(), "commit"), 1);
      const QString secondPid = QString::number(PQbackendPID(second.get()));
      EXPECT_TRUE(ProcessEventsUntil(
        [&] {
          return sqlValue(watch.get(),
                          "select count(*) from pg_stat_activity where wait_event_type = 'Lock' and "
                          "pid = " +
                            secondPid) == "1";
        },
        30000))
        << "the second session did not wait for the first";
      sqlValue(first.get(), "commit");
      QString state;
      while (PGresult* result = PQgetResult(second.get())) {
        if (PQresultStatus(result) == PGRES_FATAL_ERROR)
          state = QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
        PQclear(result);
      }
      EXPECT_EQ(state, QString::fromLatin1(level.refusal));
      EXPECT_EQ(sqlValue(watch.get(), "select string_agg(id || '>' || parent_id, ' ' order by id) from " + table +
                                        " where id in (97101, 97102)"),
                QStringLiteral("97101>97102 97102>%1").arg(QLatin1String(tree.root)));
      sqlValue(watch.get(), move.arg(QLatin1String(tree.root)).arg(97101));
    }
  }
}

}  // namespace
