/*
 * Builds a throw-away PostgreSQL database when the singleton is first asked for, hands out logins
 * and connections to it, and drops it with its roles at the end. The setup role makes and drops
 * the database and the roles, while an owner login loads the schema and runs the tests' own SQL.
 * Single statements mostly pass through connectTo() and execOn(), script files through psql in
 * runPsql(); both ways turn a failure into std::runtime_error. The process id in the names keeps
 * programs running side by side apart.
 */
#include "TestDatabase.h"

#include "db/DB.h"
#include "db/cInternalPGDatabase.h"

#include <libpq-fe.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <unistd.h>
#include <stdexcept>

namespace {

// A variable that is set but empty counts as missing too.
QString requireEnv(const char* name)
{
  const QString value = qEnvironmentVariable(name);
  if (value.isEmpty())
    throw std::runtime_error(std::string(name) + " is not set: run the tests through scripts/test");
  return value;
}

// Doubles embedded quotes, so a"b becomes "a""b"; the quoting also keeps upper case, which the
// server would otherwise fold.
QString quoteIdent(const QString& ident)
{
  QString s = ident;
  s.replace('"', "\"\"");
  return '"' + s + '"';
}

QString quoteLiteral(const QString& text)
{
  QString s = text;
  s.replace('\'', "''");
  return '\'' + s + '\'';
}

// The number in base 36 has only digits and lower-case letters; the suffix guarantees an
// upper-case letter, a lower-case letter and a digit.
QString randomPassword() { return QString::number(QRandomGenerator::system()->generate64(), 36) + "Aa1"; }

}  // namespace

TestDatabase& TestDatabase::instance()
{
  static TestDatabase db;
  return db;
}

TestDatabase::TestDatabase()
{
  mHost = requireEnv("RELAVO_TEST_PGHOST");
  mPort = requireEnv("RELAVO_TEST_PGPORT").toInt();
  mSetupUser = requireEnv("RELAVO_TEST_PGUSER");
  // With the name "Mail-Tests" and process id 4711, the database becomes relavo_mail_tests_4711
  // and the role prefix rt4711_.
  QString program = qEnvironmentVariable("RELAVO_TEST_NAME", "tests").toLower();
  program.replace(QRegularExpression("[^a-z0-9_]"), "_");
  const QString pid = QString::number(::getpid());
  mName = "relavo_" + program + "_" + pid;
  mRolePrefix = "rt" + pid + "_";
  // A database cannot be dropped from a connection to itself, hence "postgres". Dropping and
  // creating are separate calls because neither may run inside a transaction block, which several
  // statements in one PQexec() would form.
  execAsSetupRoleOn("postgres", "DROP DATABASE IF EXISTS " + quoteIdent(mName) + " WITH (FORCE)");
  // template0 is the template that accepts an encoding and locale differing from its own.
  execAsSetupRoleOn("postgres", "CREATE DATABASE " + quoteIdent(mName) +
                                  " TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C.UTF-8' LC_CTYPE 'C.UTF-8'");
  runPsql("00_settings.sql", mSetupUser, QString());
  mOwnerPassword = randomPassword();
  // relavo_admin must exist by now, since CREATE ROLE names it as a group; the schema then loads
  // under this login.
  mOwner = createLoginRole("owner", mOwnerPassword, {"relavo_admin"});
  runPsql("schema.sql", mOwner, mOwnerPassword);
}

TestDatabase::~TestDatabase()
{
  // The database goes first: a role that still owns objects or holds rights in it cannot be
  // dropped. Exceptions stop here because one leaving a destructor would terminate the program.
  try {
    execAsSetupRoleOn("postgres", "DROP DATABASE IF EXISTS " + quoteIdent(mName) + " WITH (FORCE)");
    for (const QString& role : mRoles)
      execAsSetupRoleOn("postgres", "DROP ROLE IF EXISTS " + quoteIdent(role));
    // Logins the server's user functions made for the tests carry the prefix too.
    execAsSetupRoleOn("postgres",
                      "DO $$DECLARE r text; BEGIN FOR r IN SELECT rolname FROM pg_roles WHERE "
                      "left(rolname, " +
                        QString::number(mRolePrefix.size()) + ") = " + quoteLiteral(mRolePrefix) +
                        " LOOP EXECUTE format('DROP ROLE %I', r); END LOOP; END$$");
  } catch (const std::exception& e) {
    fprintf(stderr, "TestDatabase clean-up: %s\n", e.what());
  }
}

void TestDatabase::grantEveryRight(const QString& role) const
{
  // One statement writes both rows, the new person's id flowing into rvusers, so a failure leaves
  // neither behind.
  exec("with p as (insert into personen (vorname, nachname) values ('Test', " + quoteLiteral(role) +
       ") returning id) insert into rvusers (name, personen_id, maycreatecorerecords, mayupdatecorerecords, "
       "maydeletecorerecords, maycreateverteiler, mayupdateverteiler, maydeleteverteiler) select " +
       quoteLiteral(role) + ", id, true, true, true, true, true, true from p");
}

void TestDatabase::loadDemo()
{
  if (mDemoLoaded)
    return;
  // The demonstration records set each sequence past the highest id of its table, and so past
  // the ids that other tests wrote themselves: the next rows drawn would take those ids when
  // such a test writes them again. The sequences are set back to where they were.
  const PgConnPtr conn = connect();
  // Builds one setval() call per sequence as text, before the demo data moves them. A sequence at
  // 7 is later set to 5100, one at 6200 stays at 6200; one never drawn from has a null last_value
  // and counts as 1.
  const PgResultPtr before(
    PQexec(conn.get(),
           "select coalesce(string_agg(format('select setval(%L, greatest(%s, 5100));', "
           "quote_ident(schemaname) || '.' || quote_ident(sequencename), coalesce(last_value, 1)), ''), '') "
           "from pg_sequences where schemaname = 'public'"));
  if (PQresultStatus(before.get()) != PGRES_TUPLES_OK)
    throw std::runtime_error(std::string("the sequences: ") + PQerrorMessage(conn.get()));
  const QString restore = QString::fromUtf8(PQgetvalue(before.get(), 0, 0));
  runPsql("demo/demo.sql", mOwner, mOwnerPassword);
  // Without sequences the text is empty, and execOn() would throw on an empty query.
  if (!restore.isEmpty())
    execOn(conn, restore);
  mDemoLoaded = true;
}

// Each call has a connection of its own, so temporary tables and SET do not last until the next
// one.
void TestDatabase::exec(const QString& sql) const { execOn(connect(), sql); }

void TestDatabase::execAsSetupRole(const QString& sql) const { execAsSetupRoleOn(mName, sql); }

QString TestDatabase::createLoginRole(const QString& name, const QString& password, const QStringList& groups)
{
  // Roles belong to the whole server, not to one database, so the prefix prevents clashes: "owner"
  // becomes rt4711_owner for process 4711.
  const QString role = mRolePrefix + name;
  QString sql = "CREATE ROLE " + quoteIdent(role) + " LOGIN PASSWORD " + quoteLiteral(password);
  if (!groups.isEmpty()) {
    QStringList quoted;
    for (const QString& g : groups)
      quoted << quoteIdent(g);
    sql += " IN ROLE " + quoted.join(',');
  }
  execAsSetupRoleOn("postgres", sql);
  // Noted only once the server has made the role, for the destructor to drop.
  mRoles << role;
  return role;
}

PgConnPtr TestDatabase::connect() const { return connectTo(mName, mOwner, mOwnerPassword, "relavo_admin"); }

PgConnPtr TestDatabase::connectAs(const QString& user, const QString& password, const QString& database) const
{
  return connectTo(database.isEmpty() ? mName : database, user, password);
}

QString TestDatabase::refusalOf(const QString& user, const QString& password, const QString& database) const
{
  // Uses the program's own connection class because connectTo() reports a failure only as
  // exception text, without an SQLSTATE.
  cInternalPGDatabase attempt(mHost, mPort, database.isEmpty() ? mName : database, user, password);
  return attempt.Connect() ? QString() : attempt.SQLState();
}

void TestDatabase::pointDBModule(const QString& user, const QString& password) const
{
  // A connection of another login would go on answering for the new one.
  if (DB::UserName() != user)
    DB::reset();
  DB::setHost(mHost);
  DB::setPort(mPort);
  DB::setDatabaseName(mName);
  DB::setUserName(user);
  DB::setPassword(password);
}

void TestDatabase::pointDBModuleAtAdministrator()
{
  // Made on first need and shared with connectAsAdministrator(), whichever is called first; a
  // second CREATE ROLE of that name would fail.
  if (mAdministrator.isEmpty()) {
    mAdministratorPassword = randomPassword();
    mAdministrator = createLoginRole("administrator", mAdministratorPassword, {"relavo_admin", "relavo_users"});
  }
  pointDBModule(mAdministrator, mAdministratorPassword);
}

PgConnPtr TestDatabase::connectAsAdministrator()
{
  if (mAdministrator.isEmpty()) {
    mAdministratorPassword = randomPassword();
    mAdministrator = createLoginRole("administrator", mAdministratorPassword, {"relavo_admin", "relavo_users"});
  }
  PgConnPtr conn = connectTo(mName, mAdministrator, mAdministratorPassword);
  execOn(conn, "set jit to off");
  return conn;
}

PgConnPtr TestDatabase::connectTo(const QString& database, const QString& user, const QString& password,
                                  const QString& role) const
{
  // These arrays must stay named locals: values[] below holds bare pointers into them until the
  // connection is made.
  const QByteArray host = mHost.toUtf8(), port = QByteArray::number(mPort), userName = user.toUtf8(),
                   db = database.toUtf8(), secret = password.toUtf8();
  // Set-up statements such as DROP DATABASE IF EXISTS would otherwise print notices into the test output.
  const QByteArray options =
    "-c client_min_messages=warning" + (role.isEmpty() ? QByteArray() : " -c role=" + role.toUtf8());
  // Keys and values pair up by position, and a null pointer ends both lists.
  const char* keys[] = {"host", "port", "user", "dbname", "client_encoding", "options", "password", nullptr};
  const char* values[] = {host.constData(), port.constData(),    userName.constData(), db.constData(),
                          "UTF8",           options.constData(), secret.constData(),   nullptr};
  PgConnPtr conn(PQconnectdbParams(keys, values, 0));
  if (PQstatus(conn.get()) != CONNECTION_OK)
    throw std::runtime_error(std::string("test database: cannot connect: ") + PQerrorMessage(conn.get()));
  return conn;
}

void TestDatabase::execOn(const PgConnPtr& conn, const QString& sql) const
{
  // Text holding several statements runs as one transaction unless it controls its own, and stops
  // at the first error.
  const PgResultPtr res(PQexec(conn.get(), sql.toUtf8().constData()));
  const ExecStatusType status = PQresultStatus(res.get());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
    throw std::runtime_error("test database: " + std::string(PQresultErrorMessage(res.get())) +
                             " in: " + sql.left(200).toStdString());
}

void TestDatabase::execAsSetupRoleOn(const QString& database, const QString& sql) const
{
  execOn(connectTo(database, mSetupUser, QString()), sql);
}

void TestDatabase::runPsql(const QString& file, const QString& user, const QString& password) const
{
  QProcess psql;
  psql.setWorkingDirectory(RELAVO_SOURCE_DIR "/sql");
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // psql takes no password as an argument, so it travels in the child's environment.
  if (!password.isEmpty())
    environment.insert("PGPASSWORD", password);
  psql.setProcessEnvironment(environment);
  // -X keeps a personal psqlrc out. ON_ERROR_STOP makes psql exit with a failure code at the first
  // SQL error in the file; otherwise it would carry on and exit with 0, and the check below would
  // miss it.
  psql.start("psql", {"-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", mHost, "-p", QString::number(mPort), "-U", user, "-d",
                      mName, "-f", file});
  if (!psql.waitForFinished(120000) || psql.exitStatus() != QProcess::NormalExit || psql.exitCode() != 0)
    throw std::runtime_error("test database: loading sql/" + file.toStdString() +
                             " failed: " + psql.readAllStandardError().toStdString());
}
