#pragma once

#include "TestDatabase.h"
#include "db/PgHandles.h"

#include <QString>

#include <stdexcept>

// Runs a query on the test database over one plain libpq connection of the test program, so
// that record sets can be tested on real results without the program's connection layer.
inline PGconn* plainConnection()
{
  static PgConnPtr conn = [] {
    TestDatabase& db = TestDatabase::instance();
    const QByteArray host = db.host().toUtf8(), port = QByteArray::number(db.port()),
                     user = db.setupUser().toUtf8(), name = db.databaseName().toUtf8();
    const char* keys[] = {"host", "port", "user", "dbname", nullptr};
    const char* values[] = {host.constData(), port.constData(), user.constData(), name.constData(), nullptr};
    PgConnPtr c(PQconnectdbParams(keys, values, 0));
    if (PQstatus(c.get()) != CONNECTION_OK)
      throw std::runtime_error(std::string("plain connection: ") + PQerrorMessage(c.get()));
    return c;
  }();
  return conn.get();
}

inline PgResultPtr plainQuery(const QString& sql)
{
  PgResultPtr result(PQexec(plainConnection(), sql.toUtf8().constData()));
  const ExecStatusType status = PQresultStatus(result.get());
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
    throw std::runtime_error("plain query: " + std::string(PQresultErrorMessage(result.get())) + " in " +
                             sql.toStdString());
  return result;
}
