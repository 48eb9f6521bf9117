// What an ordinary login can do on the server when it goes around the program: connected as
// psql would connect, with the login's own password, it tries what the program never would.
#include "QStringPrinting.h"
#include "SqlAttempt.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>

#include <ostream>
#include <vector>

namespace {

// The fixture's logins and those made inside single tests all get this password, so as() needs
// nothing but the login's name.
const QString kPassword = QStringLiteral("Guard-Test-1");

class ServerGuard : public ::testing::Test
{
protected:
  // Runs once, before the first test of the suite, so the logins and rows are shared by the tests.
  // Two logins are in relavo_users and get a row in rvusers; the third is in relavo_admin alone
  // and gets none, which SecretsReachOnlyTheLoginsTheyAreFor relies on.
  static void SetUpTestSuite()
  {
    TestDatabase& db = TestDatabase::instance();
    sOrdinary = db.createLoginRole("Olga Ordinary", kPassword, {"relavo_users"});
    sColleague = db.createLoginRole("Conrad Colleague", kPassword, {"relavo_users"});
    sAdministratorOnly = db.createLoginRole("Ada Admin", kPassword, {"relavo_admin"});
    // The person ids are fixed because the stamp test compares against 501 and offers 502 as the
    // wrong answer. Only the first login may create and update records. The last statement is an
    // update, so the system row with id 1 has to be there already.
    db.exec(QStringLiteral("insert into personen (id, vorname, nachname) values (501, 'Olga', 'Ordinary'), "
                           "(502, 'Conrad', 'Colleague');"
                           "insert into rvusers (name, personen_id, smtppassword, maycreatecorerecords, "
                           "mayupdatecorerecords) values (%1, 501, 'olgas-smtp', true, true), "
                           "(%2, 502, 'conrads-smtp', false, false);"
                           "update system set fp = 'upload-secret' where id = 1")
              .arg(sqlLiteral(sOrdinary), sqlLiteral(sColleague)));
  }

  static PgConnPtr as(const QString& login) { return TestDatabase::instance().connectAs(login, kPassword); }

  // These hold what createLoginRole returned, not the label passed to it; the tests must build
  // their SQL and expected values from them.
  static inline QString sOrdinary;
  static inline QString sColleague;
  static inline QString sAdministratorOnly;
};

TEST_F(ServerGuard, EveryAttemptOfAnOrdinaryLoginIsRefused)
{
  // One session serves the whole list. No attempt opens a transaction, so a refusal ends with its
  // own statement and the next one starts afresh.
  const PgConnPtr conn = as(sOrdinary);
  struct Attempt
  {
    const char* name;
    QString sql;
  };
  // Each statement has to be valid apart from the missing right: a misspelt table would answer
  // 42P01 and a syntax error 42601, and the attempt would then prove nothing about rights. A
  // column dropped or renamed in the schema must be followed here.
  const Attempt attempts[] = {
    {"read the upload password", "select fp from system"},
    {"read the whole system row", "select * from system"},
    {"read every SMTP password", "select name, smtppassword from rvusers"},
    {"copy the user table out", "copy rvusers to stdout"},
    {"write a log line in someone else's name",
     "insert into rv_log (usename, backend_pid, message) values ('Chefin', 1, 'erfunden')"},
    {"change the log", "update rv_log set message = 'anders'"},
    {"empty the log", "delete from rv_log"},
    {"read the log", "select message from rv_log"},
    {"make a temporary user table", "create temp table rvusers (name text, personen_id integer, jobs_id integer)"},
    {"make a table", "create table public.falle (x integer)"},
    {"plant a trigger function",
     "create function public.f_falle() returns trigger language plpgsql as $$begin return new; end$$"},
    {"plant a trigger on a record table",
     "create trigger falle before insert on personen for each row execute function f_trg_coretable_stamp()"},
    {"give oneself rights", "update rvusers set maycreatecorerecords = true"},
    {"change the upload password", "update system set fp = 'meins'"},
    {"add a salutation replacement set", "insert into briefanreden_convert_set (name) values ('Eigene')"},
    {"change what a salutation is replaced by", "update briefanreden_convert_line set new_briefanrede = 'Hey'"},
    {"lift the own connection limit", "alter role current_user connection limit -1"},
    {"change the limit of another login", "select f_rvusers_limit_login(" + sqlLiteral(sColleague) + ")"},
  };
  for (const Attempt& attempt : attempts) {
    SCOPED_TRACE(attempt.name);
    const SqlOutcome outcome = trySql(conn.get(), attempt.sql);
    // 42501 is PostgreSQL's insufficient_privilege. EXPECT rather than ASSERT lets the loop go on,
    // so one run names every attempt that got through.
    EXPECT_EQ(outcome.sqlState, "42501") << outcome.message.toStdString();
  }
}

TEST_F(ServerGuard, SecretsReachOnlyTheLoginsTheyAreFor)
{
  const PgConnPtr ordinary = as(sOrdinary);
  const PgConnPtr colleague = as(sColleague);
  // The function takes no argument: the same call gives each session its own password, so the
  // answer depends on who is connected.
  EXPECT_EQ(sqlValue(ordinary.get(), "select f_rvusers_get_current_smtppassword()"), "olgas-smtp");
  EXPECT_EQ(sqlValue(colleague.get(), "select f_rvusers_get_current_smtppassword()"), "conrads-smtp");
  EXPECT_EQ(sqlValue(ordinary.get(), "select f_system_get_ftp_password()"), "upload-secret");
  // What is no secret stays readable.
  EXPECT_EQ(sqlValue(ordinary.get(),
                     "select count(*) from (select id, name, personen_id, smtpusername, active, "
                     "maycreatecorerecords, rv_customers_id from rvusers) u"),
            sqlValue(TestDatabase::instance().connect().get(), "select count(*) from rvusers"));
  // The same table refuses "select *" in the test above, so reading is granted by column. The
  // server writes a true boolean as "t".
  EXPECT_EQ(sqlValue(ordinary.get(), "select structure_version > 0 from system where id = 1"), "t");

  // An administrator who is no user (and so not among the uploaders) is refused the upload password.
  const PgConnPtr administrator = as(sAdministratorOnly);
  const SqlOutcome refused = trySql(administrator.get(), "select f_system_get_ftp_password()");
  EXPECT_EQ(refused.sqlState, "42501");
  // A plain missing privilege also gives 42501, so the text is what shows that the function itself
  // turned the caller away.
  EXPECT_TRUE(refused.message.contains(QStringLiteral("Sie dürfen keine Bilder hochladen.")))
    << refused.message.toStdString();
}

TEST_F(ServerGuard, TheLogNamesWhoWroteIt)
{
  const PgConnPtr ordinary = as(sOrdinary);
  // Read in the session that writes the log line, since another connection has another backend
  // pid. The expected entry is the login, a slash and this number.
  const QString pid = sqlValue(ordinary.get(), "select pg_backend_pid()");
  EXPECT_EQ(sqlValue(ordinary.get(), "select f_log('von Olga')"), "t");
  // The ordinary login may not read rv_log, as the first test shows, so the entry is read back
  // over the owner's connection.
  const PgConnPtr owner = TestDatabase::instance().connect();
  EXPECT_EQ(sqlValue(owner.get(), "select usename || '/' || backend_pid from rv_log where message = 'von Olga'"),
            sOrdinary + '/' + pid);
}

// Even where a login may make temporary tables, one named like the user table cannot make the
// stamp trigger credit another person.
TEST_F(ServerGuard, TheCreatorStampCannotBeCreditedToAnother)
{
  TestDatabase& db = TestDatabase::instance();
  // Lifts for this login the refusal that the first test expects of "create temp table". The
  // revoke further down restores it, so that the two tests can run in either order.
  db.execAsSetupRole(QStringLiteral("grant temporary on database \"%1\" to \"%2\"").arg(db.databaseName(), sOrdinary));
  const PgConnPtr ordinary = as(sOrdinary);
  // The temporary rvusers maps this login to person 502, the real one to 501, so the stamped
  // number tells which table the trigger read. The temporary jobs table is left empty.
  sqlValue(ordinary.get(),
           "create temp table rvusers (name text, personen_id integer, jobs_id integer);"
           "insert into pg_temp.rvusers values (session_user, 502, null);"
           "create temp table jobs (id integer, personen_id integer)");
  // Puts the temporary tables ahead of public for unqualified names. personen has no temporary
  // namesake, so the statements below still reach the real table.
  sqlValue(ordinary.get(), "set search_path = pg_temp, public");
  sqlValue(ordinary.get(), "insert into personen (id, nachname) values (601, 'Gestempelt')");
  // The insert sets the creator's stamp and this update the modifier's; both are needed for the
  // two numbers compared below.
  sqlValue(ordinary.get(), "update personen set vorname = 'Neu' where id = 601");
  db.execAsSetupRole(
    QStringLiteral("revoke temporary on database \"%1\" from \"%2\"").arg(db.databaseName(), sOrdinary));

  const PgConnPtr owner = db.connect();
  // In SQL, joining text with NULL gives NULL, so a missing stamp fails the comparison as well as
  // a wrong one.
  EXPECT_EQ(sqlValue(owner.get(),
                     "select create_user || '/' || personen_create_id || '/' || personen_mod_id "
                     "from personen where id = 601"),
            sOrdinary + "/501/501");
}

// Later functions must keep to the rule too: every trigger function and every function that runs
// with its owner's rights fixes its search path, with the temporary tables last.
TEST_F(ServerGuard, EveryTriggerAndDefinerFunctionFixesItsSearchPath)
{
  const PgConnPtr owner = TestDatabase::instance().connect();
  // Lists the offending functions, so a failure names them; with none, string_agg gives NULL,
  // which arrives as empty text. A function without settings has a NULL proconfig, unnest yields
  // no row, and it counts as loose. "pg_catalog, public, pg_temp" passes, "pg_catalog, public"
  // does not: PostgreSQL searches an unlisted pg_temp first for tables.
  const QString loose = sqlValue(owner.get(), R"(
    select string_agg(p.oid::regprocedure::text, ', ')
      from pg_proc p join pg_namespace n on n.oid = p.pronamespace
     where n.nspname = 'public'
       and (p.prosecdef or p.prorettype = 'trigger'::regtype)
       and not exists (select 1 from unnest(p.proconfig) c
                        where c ~ '^search_path=pg_catalog(, *public)?, *pg_temp$'))");
  EXPECT_EQ(loose, "");
}

TEST_F(ServerGuard, OnlyRelavoAdminOwnsTheSchema)
{
  const PgConnPtr owner = TestDatabase::instance().connect();
  // Relations and functions go into one list, each with its catalog, because an oid is unique only
  // within its catalog and pg_depend is looked up by both. Dependency type 'e' leaves out members
  // of extensions. The exempted functions are matched by name and argument types, so a changed
  // signature shows up here until the list follows.
  const QString others = sqlValue(owner.get(), R"(
    select string_agg(o.name, ', ') from (
      select c.oid::regclass::text as name, c.relowner as owner, 'pg_class'::regclass as catalog, c.oid
        from pg_class c join pg_namespace n on n.oid = c.relnamespace where n.nspname = 'public'
      union all
      select p.oid::regprocedure::text, p.proowner, 'pg_proc'::regclass, p.oid
        from pg_proc p join pg_namespace n on n.oid = p.pronamespace where n.nspname = 'public') o
     where o.owner <> 'relavo_admin'::regrole
       and o.name not in ('f_rvusers_limit_login(text)', 'f_rvusers_role_check(text,boolean)',
                          'f_rvusers_role_create(text,text)', 'f_rvusers_role_set_login(text,boolean)',
                          'f_rvusers_role_drop(text)', 'f_rvusers_role_set_writer(text,boolean)')
       and not exists (select 1 from pg_depend d where d.classid = o.catalog and d.objid = o.oid and d.deptype = 'e'))");
  EXPECT_EQ(others, "");
}

TEST_F(ServerGuard, TheSchemaIsNotWrittenByASuperuser)
{
  TestDatabase& db = TestDatabase::instance();
  QProcess psql;
  // schema.sql is named without a directory below, so psql has to start where it lies.
  psql.setWorkingDirectory(RELAVO_SQL_DIR);
  psql.start("psql", {"-X", "-q", "-h", db.host(), "-p", QString::number(db.port()), "-U", db.setupUser(), "-d",
                      db.databaseName(), "-f", "schema.sql"});
  // ASSERT, because the exit code of a process that has not finished says nothing.
  ASSERT_TRUE(psql.waitForFinished(60000));
  // psql ends with 0 after a failed statement unless ON_ERROR_STOP is set, so another status means
  // the script stopped. A failed connection would give one too, which the check of the message
  // rules out.
  EXPECT_NE(psql.exitCode(), 0);
  EXPECT_TRUE(QString::fromUtf8(psql.readAllStandardError()).contains("nicht von einem Superuser"));
}

// Only a superuser can take the large-object functions from the logins; a setup by another role
// stops and says so instead of leaving them to everybody. Tried in a database as a cluster makes it.
TEST_F(ServerGuard, TheLargeObjectsAreTakenAwayByASuperuserOrTheSetupStops)
{
  TestDatabase& db = TestDatabase::instance();
  const QString scratch = db.databaseName() + QStringLiteral("_lo");
  // template0 rather than template1, since changes made to template1 are copied into new databases
  // and would hide what the script has to do itself.
  db.execAsSetupRole("create database \"" + scratch + "\" template template0");
  // PostgreSQL does not drop a database that still has sessions. Locals are destroyed in reverse
  // order, so the connection opened further down closes before this guard runs; keep the guard
  // declared ahead of it.
  const auto drop = qScopeGuard([&] { db.execAsSetupRole("drop database \"" + scratch + "\""); });
  // The password travels in the child's environment, not on its command line, and -w makes psql
  // fail instead of waiting at a prompt. The lambda returns a value, so it must use EXPECT:
  // gtest's ASSERT needs a void function.
  const auto run = [&](const QString& login, const QString& password) {
    QProcess psql;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PGPASSWORD", password);
    psql.setProcessEnvironment(environment);
    psql.start("psql", {"-X", "-q", "-w", "-h", db.host(), "-p", QString::number(db.port()), "-U", login, "-d", scratch,
                        "-f", RELAVO_SQL_DIR "/00_login_bounds.sql"});
    EXPECT_TRUE(psql.waitForFinished(60000));
    return std::make_pair(psql.exitCode(), QString::fromUtf8(psql.readAllStandardError()));
  };
  // The administrator goes first, while the database is still untouched; after the superuser's run
  // the script would meet a different state.
  const auto [adminStatus, adminErrors] = run(sAdministratorOnly, kPassword);
  EXPECT_NE(adminStatus, 0);
  EXPECT_TRUE(adminErrors.contains("kann nur ein Superuser sperren")) << adminErrors.toStdString();
  const auto [setupStatus, setupErrors] = run(db.setupUser(), QString());
  EXPECT_EQ(setupStatus, 0) << setupErrors.toStdString();
  const PgConnPtr login = db.connectAs(sOrdinary, kPassword, scratch);
  EXPECT_EQ(trySql(login.get(), "select lo_from_bytea(0, 'QUJD')").sqlState, "42501");
}

// An exclusive lock held by one login holds up another only until its lock timeout.
TEST_F(ServerGuard, ALockHoldsOthersUpOnlyBriefly)
{
  // Only a login with a right to write records may lock a table of them.
  const PgConnPtr holder = as(sOrdinary);
  // This login waits merely to read. A plain select conflicts with no table lock but ACCESS
  // EXCLUSIVE, hence the mode taken below.
  const PgConnPtr waiter = as(sColleague);
  EXPECT_EQ(sqlValue(waiter.get(), "show lock_timeout"), "10s");
  EXPECT_EQ(sqlValue(waiter.get(), "show idle_in_transaction_session_timeout"), "1min");
  // The transaction stays open after this call, and the lock with it, until the rollback at the
  // end.
  sqlValue(holder.get(), "begin; lock table personen in access exclusive mode");
  QElapsedTimer clock;
  clock.start();
  const SqlOutcome outcome = trySql(waiter.get(), "select count(*) from personen");
  // 55P03 is lock_not_available: the waiter gave up by its own 10 s timeout. Had the server ended
  // the idle holder after 1 min instead, the select would have succeeded.
  EXPECT_EQ(outcome.sqlState, "55P03") << outcome.message.toStdString();
  // In milliseconds: three times the 10 s timeout leaves room for a slow machine, yet is half of
  // the holder's 1 min idle limit.
  EXPECT_LT(clock.elapsed(), 30000);
  sqlValue(holder.get(), "rollback");
}

// A session's temporary files are bounded, whatever its login: a sort of a login without any right
// that needs more fails with the server's error, and no login lifts the bound. The bound holds in
// the program's database and in those every cluster comes with; so that the sort here stays small,
// the setup role lowers it for this login.
TEST_F(ServerGuard, ALoginsSortStaysWithinTheTemporaryFileBound)
{
  TestDatabase& db = TestDatabase::instance();
  const QString nobody = db.createLoginRole("Nina Nichts", kPassword, {"relavo_users"});
  for (const QString& database : {QString(), QStringLiteral("postgres"), QStringLiteral("template1")}) {
    SCOPED_TRACE(database.isEmpty() ? std::string("the program's database") : database.toStdString());
    EXPECT_EQ(sqlValue(db.connectAs(nobody, kPassword, database).get(), "show temp_file_limit"), "5GB");
  }
  // A setting for a role in one database outranks those for the role or the database alone. It is
  // applied when a session starts, so the connection below must be opened after it.
  db.execAsSetupRole("alter role \"" + nobody + "\" in database \"" + db.databaseName() +
                     "\" set temp_file_limit = '1MB'");
  const PgConnPtr conn = as(nobody);
  for (const char* lift :
       {"set temp_file_limit = -1", "set temp_file_limit = '10GB'", "select set_config('temp_file_limit', '-1', false)",
        "alter role current_user set temp_file_limit = -1"}) {
    SCOPED_TRACE(lift);
    EXPECT_EQ(trySql(conn.get(), QString::fromLatin1(lift)).sqlState, "42501");
  }
  // With 64 kB of memory the sort has to spill to disk. ASSERT, because a sort that stayed in
  // memory would never reach the bound.
  ASSERT_EQ(trySql(conn.get(), "set work_mem = '64kB'").sqlState, "");
  // 200000 hashes of 32 characters are 6.4 MB, well over the 1 MB bound. "offset 0" keeps the
  // planner from merging the subquery into the count and losing its sort.
  const SqlOutcome sort = trySql(conn.get(),
                                 "select count(*) from (select md5(g::text) from "
                                 "generate_series(1, 200000) g order by 1 offset 0) s");
  EXPECT_EQ(sort.sqlState, "53400");
  EXPECT_TRUE(sort.message.contains("temp_file_limit (1024kB)")) << sort.message.toStdString();
  // 2000 hashes are 64 kB of text, far below the bound: the refusal ended one statement, and the
  // session goes on working.
  EXPECT_EQ(sqlValue(conn.get(),
                     "select count(*) from (select md5(g::text) from generate_series(1, 2000) g "
                     "order by 1 offset 0) s"),
            "2000");
}

TEST_F(ServerGuard, OneLoginCannotFillTheServer)
{
  TestDatabase& db = TestDatabase::instance();
  // A login of its own, so that no session of another test counts towards its limit.
  const QString busy = db.createLoginRole("Bea Busy", kPassword, {"relavo_users"});
  const PgConnPtr owner = db.connect();
  sqlValue(owner.get(), "select f_rvusers_limit_login(" + sqlLiteral(busy) + ")");
  for (const QString& notAUser : {db.setupUser(), sAdministratorOnly}) {
    SCOPED_TRACE(notAUser.toStdString());
    EXPECT_EQ(trySql(owner.get(), "select f_rvusers_limit_login(" + sqlLiteral(notAUser) + ")").sqlState, "P0001");
  }

  // Keeps the connections open; sessions closed again inside the loop would not add up to the
  // limit.
  std::vector<PgConnPtr> sessions;
  for (int i = 0; i < 20; ++i)
    sessions.push_back(as(busy));
  // 53300 is too_many_connections. Twenty sessions are held, so the next one is the first over the
  // limit.
  EXPECT_EQ(TestDatabase::instance().refusalOf(busy, kPassword), "53300") << "a 21st session was let in";
}

}  // namespace
