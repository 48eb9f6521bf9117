#pragma once

#include "DbTestSupport.h"
#include "PlainQuery.h"
#include "TestDatabase.h"
#include "db/DB.h"
#include "db/cInternalPGDatabase.h"
#include "db/cPGDatabase.h"

#include <memory>

// Helpers for tests of the connection layer: login roles of the test program, wrappers on them,
// and looking at server sessions as the setup role.
inline const QString kTestPassword = QStringLiteral("geheim-123");

inline QString makeUserRole(const QString& name, const QStringList& groups = {QStringLiteral("relavo_users")})
{
  return TestDatabase::instance().createLoginRole(name, kTestPassword, groups);
}

inline std::shared_ptr<cPGDatabase> newConnection(const QString& role, const QString& password = kTestPassword)
{
  TestDatabase& db = TestDatabase::instance();
  return std::make_shared<cPGDatabase>(
    std::make_unique<cInternalPGDatabase>(db.host(), db.port(), db.databaseName(), role, password));
}

// Points the DB module at the test database with this login.
inline void setLogin(const QString& role, const QString& password = kTestPassword)
{
  DB::reset();
  TestDatabase::instance().pointDBModule(role, password);
}

inline bool backendAlive(int pid)
{
  return plainValue(QStringLiteral("select count(*) from pg_stat_activity where pid=%1").arg(pid)) != "0";
}

// Ends a session from the setup role and waits until the server has let it go.
inline void killBackend(int pid)
{
  plainQuery(QStringLiteral("select pg_terminate_backend(%1)").arg(pid));
  ProcessEventsUntil([pid] { return !backendAlive(pid); });
}
