#include "TestDatabase.h"

#include "db/DB.h"

#include <libpq-fe.h>

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>

#include <unistd.h>
#include <stdexcept>

namespace {

QString requireEnv(const char* name)
{
  const QString value = qEnvironmentVariable(name);
  if (value.isEmpty())
    throw std::runtime_error(std::string(name) + " is not set: run the tests through scripts/test");
  return value;
}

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
  QString program = qEnvironmentVariable("RELAVO_TEST_NAME", "tests").toLower();
  program.replace(QRegularExpression("[^a-z0-9_]"), "_");
  const QString pid = QString::number(::getpid());
  mName = "relavo_" + program + "_" + pid;
  mRolePrefix = "rt" + pid + "_";
  execOn("postgres", "DROP DATABASE IF EXISTS " + quoteIdent(mName) + " WITH (FORCE)");
  execOn("postgres", "CREATE DATABASE " + quoteIdent(mName) +
                       " TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C.UTF-8' LC_CTYPE 'C.UTF-8'");
  loadSchema();
}

TestDatabase::~TestDatabase()
{
  try {
    execOn("postgres", "DROP DATABASE IF EXISTS " + quoteIdent(mName) + " WITH (FORCE)");
    for (const QString& role : mRoles)
      execOn("postgres", "DROP ROLE IF EXISTS " + quoteIdent(role));
  } catch (const std::exception& e) {
    fprintf(stderr, "TestDatabase clean-up: %s\n", e.what());
  }
}

void TestDatabase::exec(const QString& sql) const { execOn(mName, sql); }

QString TestDatabase::createLoginRole(const QString& name, const QString& password, const QStringList& groups)
{
  const QString role = mRolePrefix + name;
  QString sql = "CREATE ROLE " + quoteIdent(role) + " LOGIN PASSWORD " + quoteLiteral(password);
  if (!groups.isEmpty()) {
    QStringList quoted;
    for (const QString& g : groups)
      quoted << quoteIdent(g);
    sql += " IN ROLE " + quoted.join(',');
  }
  execOn("postgres", sql);
  mRoles << role;
  return role;
}

PgConnPtr TestDatabase::connect() const { return connectTo(mName); }

void TestDatabase::pointDBModule(const QString& user, const QString& password) const
{
  DB::setHost(mHost);
  DB::setPort(mPort);
  DB::setDatabaseName(mName);
  DB::setUserName(user);
  DB::setPassword(password);
}

PgConnPtr TestDatabase::connectTo(const QString& database) const
{
  const QByteArray host = mHost.toUtf8(), port = QByteArray::number(mPort), user = mSetupUser.toUtf8(),
                   db = database.toUtf8();
  // Set-up statements such as DROP DATABASE IF EXISTS would otherwise print notices into the test output.
  const char* keys[] = {"host", "port", "user", "dbname", "client_encoding", "options", nullptr};
  const char* values[] = {host.constData(), port.constData(), user.constData(),
                          db.constData(),   "UTF8",           "-c client_min_messages=warning",
                          nullptr};
  PgConnPtr conn(PQconnectdbParams(keys, values, 0));
  if (PQstatus(conn.get()) != CONNECTION_OK)
    throw std::runtime_error(std::string("test database: cannot connect: ") + PQerrorMessage(conn.get()));
  return conn;
}

void TestDatabase::execOn(const QString& database, const QString& sql) const
{
  const PgConnPtr conn = connectTo(database);
  const PgResultPtr res(PQexec(conn.get(), sql.toUtf8().constData()));
  const ExecStatusType status = PQresultStatus(res.get());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
    throw std::runtime_error("test database: " + std::string(PQresultErrorMessage(res.get())) +
                             " in: " + sql.left(200).toStdString());
}

void TestDatabase::loadSchema() const
{
  QProcess psql;
  psql.setWorkingDirectory(RELAVO_SOURCE_DIR "/sql");
  psql.start("psql", {"-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", mHost, "-p", QString::number(mPort), "-U", mSetupUser,
                      "-d", mName, "-f", "schema.sql"});
  if (!psql.waitForFinished(120000) || psql.exitStatus() != QProcess::NormalExit || psql.exitCode() != 0)
    throw std::runtime_error("test database: loading sql/schema.sql failed: " +
                             psql.readAllStandardError().toStdString());
}
