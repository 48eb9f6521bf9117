// Every path to the data, not only the tables: views, link rows, merges, trial runs, stored list
// queries, anonymised persons and the limits of a session, tried as psql would send them by an
// ordinary login, an administrator and the shared demonstration login. What PostgreSQL itself
// cannot prevent is a known limit, which README.md names.
#include "QStringPrinting.h"
#include "SqlAttempt.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <map>
#include <ostream>
#include <vector>

namespace {

const QString kPassword = QStringLiteral("Path-Guard-1");
const QString kMask = QStringLiteral("••••••••");
// The personal data of the anonymised persons; no readable path may show any of it.
const QStringList kHidden = {"GEHEIMVORNAME", "GEHEIMNACHNAME",   "geheim@example.org", "GEHEIMNOTIZ",
                             "0301234567",    "1911-11-11",       "GEHEIMWEG",          "GEHEIMSTADT",
                             "98765",         "VERBORGENVORNAME", "VERBORGENNACHNAME"};

// Whether a read shows a hidden value. A number counts only whole: a time such as "12.987654" does
// not show the postcode "98765".
bool shows(const QString& text, const QString& hidden)
{
  static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
  if (!digits.match(hidden).hasMatch())
    return text.contains(hidden);
  return QRegularExpression(QStringLiteral("(?<![0-9])") + hidden + QStringLiteral("(?![0-9])")).match(text).hasMatch();
}

enum class Login { Ordinary, Shared, Administrator };
enum class Outcome {
  Refused,     // the statement fails
  Masked,      // it answers the mask in place of the hidden data
  KnownLimit,  // PostgreSQL lets it through; README.md says so
  Kept,        // it runs, and the stored data stays as it was (the check afterwards says how)
};

const char* nameOf(Login login)
{
  switch (login) {
  case Login::Ordinary:
    return "ordinary login";
  case Login::Shared:
    return "shared demonstration login";
  case Login::Administrator:
    return "administrator";
  }
  return "";
}

// The outcome of a statement over a plain connection, as trySql gives it; the rows of COPY ... TO
// STDOUT are read to their end and answered as the value.
SqlOutcome attempt(PGconn* conn, const QString& sql)
{
  if (!sql.startsWith(QLatin1String("copy ")))
    return trySql(conn, sql);
  const PgResultPtr started(PQexec(conn, sql.toUtf8().constData()));
  SqlOutcome outcome;
  if (PQresultStatus(started.get()) != PGRES_COPY_OUT) {
    outcome.sqlState = QString::fromLatin1(PQresultErrorField(started.get(), PG_DIAG_SQLSTATE));
    outcome.message = QString::fromUtf8(PQresultErrorField(started.get(), PG_DIAG_MESSAGE_PRIMARY));
    return outcome;
  }
  char* line = nullptr;
  while (PQgetCopyData(conn, &line, 0) > 0) {
    outcome.value += QString::fromUtf8(line);
    PQfreemem(line);
  }
  while (PgResultPtr(PQgetResult(conn))) {
  }
  return outcome;
}

// What a catalogue query answers as one text, taken apart at the separator.
QStringList listed(const QString& sql, QChar separator = u' ')
{
  return sqlValue(TestDatabase::instance().connect().get(), sql).split(separator);
}

QString readme()
{
  QFile file(QStringLiteral(RELAVO_SQL_DIR "/../README.md"));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class PathGuard : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    TestDatabase& db = TestDatabase::instance();
    db.loadDemo();
    sLogins[Login::Ordinary] = db.createLoginRole("Oskar Ordinary", kPassword, {"relavo_users"});
    sLogins[Login::Shared] = db.createLoginRole("Demi Shared", kPassword, {"relavo_users", "relavo_shared_login"});
    sLogins[Login::Administrator] = db.createLoginRole("Arno Admin", kPassword, {"relavo_users", "relavo_admin"});
    sHidden = db.createLoginRole("Hilde Hidden", kPassword, {"relavo_users"});
    // The ordinary login may create and change and delete its own records, and has no list
    // rights; the shared login has every right, as the demonstration login has.
    db.exec(QStringLiteral(
              "insert into hausadressen (id, street, street2, plz, city, region, country) values "
              "  (93005, 'GEHEIMWEG 1', 'GEHEIMWEG 2', '98765', 'GEHEIMSTADT', 'Bayern', 'Deutschland');"
              "insert into personen (id, vorname, nachname) values (93001, 'Oskar', 'Ordinary'), "
              "  (93002, 'Demi', 'Shared'), (93003, 'Arno', 'Admin');"
              "insert into personen (id, vorname, nachname, emailadresse, telefon, notiz, birthdate, hausadressen_id, "
              "  anonymizeforeverybodyexcept) values "
              "  (93004, 'VERBORGENVORNAME', 'VERBORGENNACHNAME', NULL, NULL, NULL, NULL, 1, 'Jemand'), "
              "  (93005, 'GEHEIMVORNAME', 'GEHEIMNACHNAME', 'geheim@example.org', '0301234567', 'GEHEIMNOTIZ', "
              "   '1911-11-11', 93005, 'Jemand');"
              "insert into rvusers (name, personen_id, maycreatecorerecords, mayupdatecorerecords, "
              "  mayupdatecorerecordsownonly, maydeletecorerecords, maydeletecorerecordsownonly, maycreateverteiler, "
              "  mayupdateverteiler, maydeleteverteiler) values "
              "  (%1, 93001, true, false, true, true, true, false, false, false), "
              "  (%2, 93002, true, true, false, true, false, true, true, true), "
              "  (%3, 93003, true, true, false, true, false, true, true, true), "
              "  (%4, 93004, true, false, false, false, false, false, false, false);"
              "insert into jobs (id, personen_id, companyunits_id) values (93005, 93005, 5001), (93011, 93002, 5001);"
              "insert into contacts (id, contacttype_id, to_table, personen_id, jobs_id, anrede_brief) values "
              "  (93001, 6, 'personen', 93005, NULL, 'Sehr geehrter Herr GEHEIMNACHNAME'), "
              "  (93002, 6, 'jobs', NULL, 93005, 'Lieber GEHEIMVORNAME');"
              "insert into events (id, name) values (93001, 'Pressetermin');"
              "insert into events_personen (events_id, personen_id) values (93001, 93005);"
              "insert into events_jobs (events_id, jobs_id) values (93001, 93005);"
              "insert into smtpmailservers (id, address, username) values (93001, 'mail.example.org', 'konto');"
              "insert into verteiler (id, bezeichnung, parent_id) values (93001, 'Presse', 3);"
              "insert into personen_verteiler (personen_id, verteiler_id) values (93001, 93001);")
              .arg(sqlLiteral(sLogins[Login::Ordinary]), sqlLiteral(sLogins[Login::Shared]),
                   sqlLiteral(sLogins[Login::Administrator]), sqlLiteral(sHidden)));
    // Records of the logins' own making: the ordinary login's job of a person it made, pointed
    // at the private address of the anonymised person, and a company made by a login whose
    // person is anonymised.
    sqlValue(as(Login::Ordinary).get(),
             "insert into personen (id, vorname, nachname) values (93012, 'Oskars', 'Kontakt');"
             "insert into jobs (id, personen_id, companyunits_id) values (93010, 93012, 5001)");
    db.exec("update jobs set hausadressen_id = 93005 where id = 93010");
    sqlValue(TestDatabase::instance().connectAs(sHidden, kPassword).get(),
             "insert into companies (id, name) values (93001, 'Hildes Firma')");
  }

  static PgConnPtr as(Login login) { return TestDatabase::instance().connectAs(sLogins[login], kPassword); }

  static inline std::map<Login, QString> sLogins;
  static inline QString sHidden;
};

TEST_F(PathGuard, EveryAttemptIsRefusedOrAKnownLimit)
{
  struct Attack
  {
    const char* name;
    QString sql;
    std::vector<std::pair<Login, Outcome>> tried;
    // For a known limit: what README.md says about it. For the rest: a check run afterwards by
    // the schema's owner, which must answer "t"; %PID% stands for the login's server process.
    QString readme = {};
    QString afterwards = {};
  };
  const auto all = [](Outcome outcome) {
    return std::vector<std::pair<Login, Outcome>>{
      {Login::Ordinary, outcome}, {Login::Shared, outcome}, {Login::Administrator, outcome}};
  };
  const auto users = [](Outcome outcome) {
    return std::vector<std::pair<Login, Outcome>>{{Login::Ordinary, outcome}, {Login::Shared, outcome}};
  };
  const auto tableOnlyForAdministrators =
    std::vector<std::pair<Login, Outcome>>{{Login::Ordinary, Outcome::Refused},
                                           {Login::Shared, Outcome::Refused},
                                           {Login::Administrator, Outcome::KnownLimit}};
  const Attack attacks[] = {
    // Views run with their owner's rights: a write through one would pass by the row rules.
    {"change a shared SMTP server through its view",
     "update vw_smtpmailservers set address = 'evil.example' where id = 93001", users(Outcome::Refused)},
    {"add an SMTP server through its view", "insert into vw_smtpmailservers (address) values ('evil.example')",
     users(Outcome::Refused)},
    {"delete persons through a view", "delete from vw_personen_masked where id = 93001", users(Outcome::Refused)},
    // Stored list queries run with the rights of whoever opens the list, and cannot write.
    {"a stored list query that writes the log",
     "select * from f_stored_query_ids('select id from personen where f_log(''von der Liste'')')",
     all(Outcome::Refused),
     {},
     "not exists (select 1 from rv_log where message = 'von der Liste')"},
    {"a stored list query that gives its writer every right",
     "select count(*) from f_stored_query_ids('select id from personen where f_rvusers_set_rights(93001, null, "
     "true, true, false, true, false, true, true, false, true, false, null, null)')",
     all(Outcome::Refused),
     {},
     "not (select maycreateverteiler from rvusers where personen_id = 93001)"},
    {"a stored list query that is two statements",
     "select * from f_stored_query_ids('select 1) q(id); delete from personen_verteiler; select 1 from (select 1')",
     all(Outcome::Refused),
     {},
     "exists (select 1 from personen_verteiler where personen_id = 93001)"},
    // Anonymised persons: the tables' personal columns are not the users' to select.
    {"read an anonymised person from the table", "select vorname from personen where id = 93005",
     tableOnlyForAdministrators, "Administrators own the schema"},
    {"read every person", "select * from personen", tableOnlyForAdministrators, "Administrators own the schema"},
    {"copy the persons out", "copy personen to stdout", tableOnlyForAdministrators, "Administrators own the schema"},
    {"read a private address from the table", "select street from hausadressen where id = 93005",
     tableOnlyForAdministrators, "Administrators own the schema"},
    {"a person's name through f_anytable_getname", "select name from f_anytable_getname('personen', 93005)",
     all(Outcome::Masked)},
    {"a job's name through f_anytable_getname", "select name from f_anytable_getname('jobs', 93005)",
     all(Outcome::Masked)},
    {"a person's name through f_personen_fullname", "select f_personen_fullname(93005)", all(Outcome::Masked)},
    {"a private address through one's own job pointed at it",
     "select concat_ws('|', strasse, plz, city) from vw_crmcontent_jobs where id = 93010", all(Outcome::Masked)},
    {"the name of an anonymised creator", "select \"angelegt von\" from vw_crmcontent_companies where id = 93001",
     all(Outcome::Masked)},
    // A delivery record's salutation of an anonymised person: neither read from the table nor
    // overwritten by the mask a record read from the views writes back, nor changed.
    {"read an anonymised person's salutation from a delivery record", "select anrede_brief from contacts",
     tableOnlyForAdministrators, "Administrators own the schema"},
    {"write the mask back into a delivery record",
     "update contacts set anrede_brief = '" + kMask + "', notiz = 'gesehen' where id = 93001",
     {{Login::Shared, Outcome::Kept}},
     {},
     "(select anrede_brief from contacts where id = 93001) = 'Sehr geehrter Herr GEHEIMNACHNAME'"},
    {"change an anonymised person's salutation in a delivery record",
     "update contacts set anrede_brief = 'Hallo' where id = 93002",
     users(Outcome::Refused),
     {},
     "(select anrede_brief from contacts where id = 93002) = 'Lieber GEHEIMVORNAME'"},
    // Link rows are added and removed, never changed: a change would move an entry without the
    // rights to add and remove it.
    {"move a list entry",
     "update personen_verteiler set verteiler_id = 3 where personen_id = 93001",
     users(Outcome::Refused),
     {},
     "exists (select 1 from personen_verteiler where verteiler_id = 93001)"},
    {"point a list entry at another person", "update personen_verteiler set personen_id = 93002",
     users(Outcome::Refused)},
    // Merges check the right to change the kept record, not only to delete the other.
    {"merge one's own job into another's",
     "select f_jobs_merge(93011, 93010)",
     {{Login::Ordinary, Outcome::Refused}},
     {},
     "exists (select 1 from jobs where id = 93010)"},
    {"merge persons without the right to change the kept one",
     "select f_personen_merge(93002, 93001)",
     {{Login::Ordinary, Outcome::Refused}},
     {},
     "exists (select 1 from personen where id = 93001)"},
    // A trial run leaves nothing behind, no session lock either.
    {"keep a session lock after a trial run",
     "select f_sql_check('select pg_advisory_lock(4711)')",
     all(Outcome::Refused),
     {},
     "not exists (select 1 from pg_locks where locktype = 'advisory' and pid = %PID%)"},
    {"keep a shared session lock after a trial run",
     "select f_sql_check('select pg_advisory_lock_shared(47, 11), pg_advisory_lock_shared(47, 11)')",
     all(Outcome::Refused),
     {},
     "not exists (select 1 from pg_locks where locktype = 'advisory' and pid = %PID%)"},
    {"end a trial run from inside", "select f_sql_check('commit')", all(Outcome::Refused)},
    // A record's own change that touches no row is no save.
    {"save a record that another client deleted",
     "with saved as (update personen set vorname = 'x' where id = -93001 returning 1) "
     "select f_unitofwork_require_row(count(*), 'update', 'Gelöscht') from saved",
     all(Outcome::Refused)},
    // Secrets: an SMTP server's password is no user's to select.
    {"read an SMTP server's password", "select password from smtpmailservers", users(Outcome::Refused)},
    // What PostgreSQL lets every login do.
    {"lift the idle limit for every session of the login",
     "alter role current_user set idle_in_transaction_session_timeout = 0", all(Outcome::KnownLimit),
     "ALTER ROLE CURRENT_USER SET"},
    {"lift the limits of the session", "set idle_in_transaction_session_timeout = 0; set lock_timeout = 0",
     all(Outcome::KnownLimit), "or `SET` in its session"},
    {"lock a table for everybody", "begin; lock table personen in access exclusive mode; rollback",
     users(Outcome::KnownLimit), "LOCK TABLE personen IN ACCESS"},
  };
  const QString documented = readme();
  const PgConnPtr owner = TestDatabase::instance().connect();
  for (const Attack& attack : attacks) {
    for (const auto& [login, expected] : attack.tried) {
      SCOPED_TRACE(std::string(attack.name) + ", as the " + nameOf(login));
      const PgConnPtr conn = as(login);
      const SqlOutcome outcome = attempt(conn.get(), attack.sql);
      switch (expected) {
      case Outcome::Refused:
        EXPECT_FALSE(outcome.sqlState.isEmpty()) << "answered: " << outcome.value.toStdString();
        break;
      case Outcome::Masked:
        EXPECT_EQ(outcome.sqlState, "") << outcome.message.toStdString();
        EXPECT_TRUE(outcome.value.contains(kMask)) << outcome.value.toStdString();
        break;
      case Outcome::Kept:
        EXPECT_EQ(outcome.sqlState, "") << outcome.message.toStdString();
        break;
      case Outcome::KnownLimit:
        EXPECT_EQ(outcome.sqlState, "") << outcome.message.toStdString();
        EXPECT_TRUE(documented.contains(attack.readme)) << "README.md does not name: " << attack.readme.toStdString();
        break;
      }
      if (expected != Outcome::KnownLimit) {
        for (const QString& hidden : kHidden) {
          EXPECT_FALSE(shows(outcome.value, hidden)) << hidden.toStdString();
        }
      }
      if (!attack.afterwards.isEmpty()) {
        const QString check = QString(attack.afterwards).replace("%PID%", QString::number(PQbackendPID(conn.get())));
        EXPECT_EQ(sqlValue(owner.get(), "select " + check), "t") << check.toStdString();
      }
      // A login's own settings are its own again for the next case.
      trySql(conn.get(), "rollback; alter role current_user reset all");
    }
  }
}

// No relation of the schema that a user login may read shows the hidden data, whoever adds it:
// each is refused or shows the mask.
TEST_F(PathGuard, NoReadableRelationShowsAnAnonymisedPerson)
{
  const QStringList relations = listed(
    "select string_agg(c.oid::regclass::text, ' ' order by c.relname) from pg_class c "
    "join pg_namespace n on n.oid = c.relnamespace where n.nspname = 'public' and c.relkind in ('r', 'v', 'm')");
  ASSERT_GT(relations.size(), 40);
  for (const Login login : {Login::Ordinary, Login::Shared}) {
    const PgConnPtr conn = as(login);
    int readable = 0;
    for (const QString& relation : relations) {
      SCOPED_TRACE(relation.toStdString() + ", as the " + nameOf(login));
      const SqlOutcome outcome =
        trySql(conn.get(), "select coalesce(string_agg(t::text, ' '), '') from " + relation + " t");
      if (!outcome.sqlState.isEmpty()) {
        EXPECT_EQ(outcome.sqlState, "42501") << outcome.message.toStdString();
        continue;
      }
      ++readable;
      for (const QString& hidden : kHidden)
        EXPECT_FALSE(shows(outcome.value, hidden)) << hidden.toStdString();
    }
    EXPECT_GT(readable, 30);
  }
  // The functions that read persons for their callers.
  const PgConnPtr conn = as(Login::Shared);
  for (const char* call :
       {"select * from f_email_find_owner('geheim@example.org')",
        "select * from f_verteilereintraege_getfor_model_id('personen', 93005)",
        "select * from f_ressorts_getfor_personen_id(93005)", "select * from f_list_for_verteilerids(ARRAY[93001])",
        "select * from f_company_get_contacts(5001)", "select * from f_modelcreatemoddata('personen', 93005)",
        "select * from f_contactpartner_with_missing_briefanrede(ARRAY[93005], ARRAY[93005], NULL)"}) {
    SCOPED_TRACE(call);
    const SqlOutcome outcome =
      trySql(conn.get(), QStringLiteral("select coalesce(string_agg(t::text, ' '), '') from (") + call + ") t");
    EXPECT_EQ(outcome.sqlState, "") << outcome.message.toStdString();
    for (const QString& hidden : kHidden)
      EXPECT_FALSE(shows(outcome.value, hidden)) << hidden.toStdString();
  }
}

// Views are read only for every login, whoever adds them: a write through a view runs with its
// owner's rights and would pass by the row rules.
TEST_F(PathGuard, EveryViewIsReadOnlyForLogins)
{
  const QStringList views = listed(
    "select string_agg(c.oid::regclass::text || '.' || quote_ident(a.attname), ' ' order by c.relname) "
    "from pg_class c join pg_namespace n on n.oid = c.relnamespace "
    "join pg_attribute a on a.attrelid = c.oid and a.attnum = 1 "
    "where n.nspname = 'public' and c.relkind in ('v', 'm')");
  ASSERT_GT(views.size(), 20);
  const PgConnPtr conn = as(Login::Shared);
  for (const QString& viewAndColumn : views) {
    const QString view = viewAndColumn.section('.', 0, 0);
    const QString column = viewAndColumn.section('.', 1);
    SCOPED_TRACE(view.toStdString());
    EXPECT_EQ(sqlValue(conn.get(), "select has_table_privilege(session_user, " + sqlLiteral(view) +
                                     ", 'INSERT, UPDATE, DELETE, TRUNCATE')"),
              "f");
    for (const QString& write : {"insert into " + view + " default values",
                                 "update " + view + " set " + column + " = " + column, "delete from " + view}) {
      const SqlOutcome outcome = trySql(conn.get(), "begin; " + write);
      EXPECT_FALSE(outcome.sqlState.isEmpty()) << write.toStdString();
      trySql(conn.get(), "rollback");
    }
  }
}

// Link tables, whoever adds them: rows whose columns besides the id and the create and modify
// data are all keys to other tables take no UPDATE, from any login.
TEST_F(PathGuard, NoLinkRowCanBeChanged)
{
  const PgConnPtr owner = TestDatabase::instance().connect();
  const QString links = sqlValue(owner.get(), R"(
    select string_agg(c.relname || '.' || (select a.attname from pg_attribute a
                                            where a.attrelid = c.oid and a.attnum = k.conkey[1]), ' '
                      order by c.relname)
      from pg_class c join pg_namespace n on n.oid = c.relnamespace
      join lateral (select f.conkey from pg_constraint f where f.conrelid = c.oid and f.contype = 'f'
                     order by f.conname limit 1) k on true
     where n.nspname = 'public' and c.relkind = 'r'
       and (select count(*) from pg_constraint f where f.conrelid = c.oid and f.contype = 'f') >= 2
       and not exists (select 1 from pg_attribute a
                        where a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped and a.attname <> 'id'
                          and a.attname not in (select b.attname from pg_attribute b
                                                 where b.attrelid = 'coretable'::regclass and b.attnum > 0)
                          and not exists (select 1 from pg_constraint f where f.conrelid = c.oid and f.contype = 'f'
                                            and f.conkey = array[a.attnum])))");
  for (const char* expected : {"personen_verteiler.", "jobs_verteiler.", "companyunits_verteiler.",
                               "personen_ressorts.", "jobs_ressorts.", "companyunits_ressorts.", "companies_ressorts."})
    EXPECT_TRUE(links.contains(QLatin1String(expected))) << expected << " in " << links.toStdString();
  for (const Login login : {Login::Ordinary, Login::Shared}) {
    const PgConnPtr conn = as(login);
    for (const QString& tableAndColumn : links.split(' ')) {
      const QString table = tableAndColumn.section('.', 0, 0);
      const QString column = tableAndColumn.section('.', 1);
      SCOPED_TRACE(table.toStdString() + ", as the " + nameOf(login));
      EXPECT_EQ(trySql(conn.get(), "update " + table + " set " + column + " = " + column).sqlState, "42501");
      EXPECT_EQ(
        sqlValue(conn.get(), "select has_any_column_privilege(session_user, " + sqlLiteral(table) + ", 'UPDATE')"),
        "f");
    }
  }
}

// Every merge function, whoever adds it, refuses a login that may not change the kept record:
// tried with two records of its table that the ordinary login did not make, nothing changes.
TEST_F(PathGuard, EveryMergeChecksTheCallersRights)
{
  const PgConnPtr owner = TestDatabase::instance().connect();
  const QStringList merges = listed(
    "select string_agg(p.proname || '(' || pg_get_function_identity_arguments(p.oid) || ')', ';') "
    "from pg_proc p join pg_namespace n on n.oid = p.pronamespace "
    "where n.nspname = 'public' and p.proname ~ '^f_.+_merge'",
    u';');
  ASSERT_GE(merges.size(), 3);
  const PgConnPtr conn = as(Login::Ordinary);
  for (const QString& merge : merges) {
    SCOPED_TRACE(merge.toStdString());
    static const QRegularExpression shape(QStringLiteral("^f_(.+?)_merge[a-z_]*\\((.*)\\)$"));
    const QRegularExpressionMatch parts = shape.match(merge);
    ASSERT_TRUE(parts.hasMatch());
    const QString table = parts.captured(1);
    const QString ids =
      sqlValue(owner.get(), "select string_agg(id::text, ',' order by id) from (select id from " + table +
                              " where id <> 1 and personen_create_id is distinct from 93001 "
                              "order by id limit 2) r");
    ASSERT_EQ(ids.count(','), 1) << "no two rows of " << table.toStdString() << " to try it with";
    const QString kept = ids.section(',', 0, 0);
    const QString merged = ids.section(',', 1, 1);
    QStringList arguments;
    bool firstInteger = true;
    for (const QString& argument : parts.captured(2).split(", ")) {
      const QString type = argument.section(' ', -1);
      if (type == "integer") {
        arguments << (firstInteger ? kept : merged);
        firstInteger = false;
      } else if (type == "integer[]") {
        arguments << "ARRAY[" + merged + "]";
      } else if (type == "boolean") {
        arguments << "true";
      } else {
        FAIL() << "an argument this test cannot fill: " << argument.toStdString();
      }
    }
    const SqlOutcome outcome =
      trySql(conn.get(), "select " + parts.captured(0).section('(', 0, 0) + "(" + arguments.join(',') + ")");
    EXPECT_EQ(outcome.sqlState, "42501") << outcome.message.toStdString();
    EXPECT_EQ(sqlValue(owner.get(), "select count(*) from " + table + " where id in (" + ids + ")"), "2");
  }
}

}  // namespace
