#pragma once

#include "db/PgHandles.h"

#include <QString>
#include <QStringList>

// A fresh database for one test program, created from sql/ on the test server that
// scripts/test starts, and dropped again when the program ends. The server is found through
// RELAVO_TEST_PGHOST, RELAVO_TEST_PGPORT and RELAVO_TEST_PGUSER (the cluster's setup role).
// Roles made through createLoginRole() carry a per-program prefix and are dropped at the end.
class TestDatabase
{
public:
  static TestDatabase& instance();

  QString host() const { return mHost; }
  int port() const { return mPort; }
  QString setupUser() const { return mSetupUser; }
  QString databaseName() const { return mName; }

  // Runs SQL as the setup role on the test database; throws std::runtime_error on failure.
  void exec(const QString& sql) const;

  // A new connection of the setup role to the test database, client encoding UTF8, for tests
  // that talk to the server without the program's connection layer. Throws std::runtime_error
  // when it cannot be made.
  PgConnPtr connect() const;

  // Points the program's DB module at this database with the given login (the setup role
  // logs in without a password); the next DB::getUserConnection() connects with it.
  void pointDBModule(const QString& user, const QString& password = QString()) const;

  // Creates a LOGIN role with the given password and group memberships. The returned name is
  // the prefixed one that must be used to log in.
  QString createLoginRole(const QString& name, const QString& password, const QStringList& groups = {});
  QString rolePrefix() const { return mRolePrefix; }

  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

private:
  TestDatabase();
  PgConnPtr connectTo(const QString& database) const;
  void execOn(const QString& database, const QString& sql) const;
  void loadSchema() const;

  QString mHost;
  int mPort = 0;
  QString mSetupUser;
  QString mName;
  QString mRolePrefix;
  QStringList mRoles;
};
