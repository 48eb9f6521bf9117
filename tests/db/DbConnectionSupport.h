#pragma once

#include "DbTestSupport.h"
#include "PlainQuery.h"
#include "TestDatabase.h"
#include "db/DB.h"
#include "db/cInternalPGDatabase.h"
#include "db/cPGDatabase.h"

#include <QUuid>

#include <memory>

// Helpers for tests of the connection layer: login roles of the test program, wrappers on them,
// and looking at server sessions as the setup role.
inline const QString kTestPassword = QStringLiteral("geheim-123");

inline QString makeUserRole(const QString& name, const QStringList& groups = {QStringLiteral("relavo_users")})
{
  return TestDatabase::instance().createLoginRole(name, kTestPassword, groups);
}

// A connection of another client program of the login: its sessions carry a client id of their
// own, unless one is given (DB::ClientId() makes it one of this test program's client).
inline std::shared_ptr<cPGDatabase> newConnection(
  const QString& role, const QString& password = kTestPassword,
  const QString& clientId = QUuid::createUuid().toString(QUuid::WithoutBraces))
{
  TestDatabase& db = TestDatabase::instance();
  auto internal = std::make_unique<cInternalPGDatabase>(db.host(), db.port(), db.databaseName(), role, password);
  internal->ClientId = clientId;
  return std::make_shared<cPGDatabase>(std::move(internal));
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

// Ends a session from the setup role and waits, without running the event loop, until the server
// has let it go: the client's socket watch gets no chance to notice before its next statement.
inline void killBackendUnnoticed(int pid)
{
  plainQuery(QStringLiteral("select pg_terminate_backend(%1)").arg(pid));
  for (int i = 0; i < 500 && backendAlive(pid); ++i)
    QThread::msleep(10);
}

// Ends a session from the setup role and waits until the server has let it go.
inline void killBackend(int pid)
{
  plainQuery(QStringLiteral("select pg_terminate_backend(%1)").arg(pid));
  ProcessEventsUntil([pid] { return !backendAlive(pid); });
}
