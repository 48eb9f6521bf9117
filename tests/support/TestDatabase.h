#pragma once

#include "db/PgHandles.h"

#include <QString>
#include <QStringList>

// A fresh database for one test program, created from sql/ on the test server that
// scripts/test starts, and dropped again when the program ends. The server is found through
// RELAVO_TEST_PGHOST, RELAVO_TEST_PGPORT and RELAVO_TEST_PGUSER (the cluster's setup role).
// As in an installation, the setup role only makes the database and the roles; the schema, and
// whatever the tests write directly, is written by a login of relavo_admin that is no superuser.
// Roles made through createLoginRole(), and every other role whose name begins with the per-program
// prefix (logins the server makes for a test), are dropped at the end.
class TestDatabase
{
public:
  static TestDatabase& instance();

  QString host() const { return mHost; }
  int port() const { return mPort; }
  QString setupUser() const { return mSetupUser; }
  QString databaseName() const { return mName; }

  // Runs SQL on the test database as relavo_admin; throws std::runtime_error on failure.
  void exec(const QString& sql) const;
  // Runs SQL on the test database as the setup role, for what only it may do (role attributes).
  void execAsSetupRole(const QString& sql) const;

  // A new connection to the test database as relavo_admin, client encoding UTF8, for tests
  // that talk to the server without the program's connection layer. Throws std::runtime_error
  // when it cannot be made.
  PgConnPtr connect() const;
  // A new connection to the test database (or to another database of the test server) with the
  // given login, as psql would make it.
  PgConnPtr connectAs(const QString& user, const QString& password, const QString& database = QString()) const;
  // The SQLSTATE with which the server refuses a connection of that login, empty when it lets the
  // login in (and the connection is closed again) or when it never answered.
  QString refusalOf(const QString& user, const QString& password, const QString& database = QString()) const;

  // Points the program's DB module at this database with the given login; the next
  // DB::getUserConnection() connects with it. A connection of another login is closed first.
  void pointDBModule(const QString& user, const QString& password) const;
  // Points it at an administrator login of its own (a member of relavo_admin and relavo_users,
  // no superuser), for tests that need wide rights through the program's connection. A login of
  // its own, because a login's newer session ends its older ones.
  void pointDBModuleAtAdministrator();
  // A plain connection of that administrator login, as the program's session is: its own role
  // (the row rules apply) and without JIT. The fair baseline of a benchmark that measures the
  // program's connection.
  PgConnPtr connectAsAdministrator();

  // Creates a LOGIN role with the given password and group memberships. The returned name is
  // the prefixed one that must be used to log in.
  QString createLoginRole(const QString& name, const QString& password, const QStringList& groups = {});
  QString rolePrefix() const { return mRolePrefix; }
  // Makes the login a user of the program with every right (a person of its own, named after
  // the login, and its users row), as the server asks of whoever writes records.
  void grantEveryRight(const QString& role) const;

  // Loads the invented records of sql/demo/ (persons, companies with units, jobs, addresses;
  // ids from 5001) once.
  void loadDemo();

  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

private:
  TestDatabase();
  PgConnPtr connectTo(const QString& database, const QString& user, const QString& password,
                      const QString& role = QString()) const;
  void execOn(const PgConnPtr& conn, const QString& sql) const;
  void execAsSetupRoleOn(const QString& database, const QString& sql) const;
  void runPsql(const QString& file, const QString& user, const QString& password) const;

  QString mHost;
  int mPort = 0;
  QString mSetupUser;
  QString mName;
  QString mRolePrefix;
  QStringList mRoles;
  QString mOwner;
  QString mOwnerPassword;
  QString mAdministrator;
  QString mAdministratorPassword;
  bool mDemoLoaded = false;
};
