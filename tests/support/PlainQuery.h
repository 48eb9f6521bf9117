#pragma once

#include "TestDatabase.h"
#include "db/PgHandles.h"

#include <QString>

#include <stdexcept>

// Runs a query on the test database over one plain libpq connection of the test program, so
// that record sets can be tested on real results without the program's connection layer.
inline PgConnPtr& plainConnectionHolder()
{
  static PgConnPtr conn = TestDatabase::instance().connect();
  return conn;
}
inline PGconn* plainConnection() { return plainConnectionHolder().get(); }

// Runs a query on the given connection; a failure throws std::runtime_error.
inline PgResultPtr queryOn(PGconn* conn, const QString& sql)
{
  PgResultPtr result(PQexec(conn, sql.toUtf8().constData()));
  const ExecStatusType status = PQresultStatus(result.get());
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
    throw std::runtime_error("plain query: " + std::string(PQresultErrorMessage(result.get())) + " in " +
                             sql.toStdString());
  return result;
}

// After a restart of the server (DurableServer) the connection is made anew, once.
inline PgResultPtr plainQuery(const QString& sql)
{
  try {
    return queryOn(plainConnection(), sql);
  } catch (const std::runtime_error&) {
    if (PQstatus(plainConnection()) == CONNECTION_OK)
      throw;
    plainConnectionHolder() = TestDatabase::instance().connect();
    return queryOn(plainConnection(), sql);
  }
}

// The first value of the first row of a result; empty without rows.
inline QString scalar(const PgResultPtr& r)
{
  return r && PQntuples(r.get()) > 0 ? QString::fromUtf8(PQgetvalue(r.get(), 0, 0)) : QString();
}

// The first value of a query run over the plain connection; empty without rows.
inline QString plainValue(const QString& sql) { return scalar(plainQuery(sql)); }
