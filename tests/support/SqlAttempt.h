#pragma once

#include "db/PgHandles.h"

#include <QString>

#include <stdexcept>

// A statement tried on a plain connection, as psql would send it: its outcome instead of an
// exception, for tests of what the server allows and refuses.
struct SqlOutcome
{
  QString sqlState;  // empty on success
  QString message;   // the server's primary message
  QString value;     // first value of the first row
  QString affected;  // rows the statement touched or returned
};

inline SqlOutcome trySql(PGconn* conn, const QString& sql)
{
  const PgResultPtr result(PQexec(conn, sql.toUtf8().constData()));
  const ExecStatusType status = PQresultStatus(result.get());
  SqlOutcome outcome;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    outcome.sqlState = QString::fromLatin1(PQresultErrorField(result.get(), PG_DIAG_SQLSTATE));
    outcome.message = QString::fromUtf8(PQresultErrorField(result.get(), PG_DIAG_MESSAGE_PRIMARY));
    return outcome;
  }
  if (PQntuples(result.get()) > 0 && PQnfields(result.get()) > 0)
    outcome.value = QString::fromUtf8(PQgetvalue(result.get(), 0, 0));
  outcome.affected = QString::fromLatin1(PQcmdTuples(result.get()));
  return outcome;
}

// What a table of cases compares with its expected outcome: the SQLSTATE where a refusal is
// expected (five characters), else the rows touched, or the server's message on a refusal.
inline QString comparableOutcome(const SqlOutcome& outcome, const QString& expected)
{
  if (expected.size() == 5)
    return outcome.sqlState;
  return outcome.sqlState.isEmpty() ? outcome.affected : outcome.message;
}

// The first value of a statement that must succeed; a refusal throws std::runtime_error.
inline QString sqlValue(PGconn* conn, const QString& sql)
{
  const SqlOutcome outcome = trySql(conn, sql);
  if (!outcome.sqlState.isEmpty())
    throw std::runtime_error((sql + ": " + outcome.message).toStdString());
  return outcome.value;
}

// A text as a plain SQL literal (standard-conforming strings).
inline QString sqlLiteral(const QString& text)
{
  QString quoted = text;
  quoted.replace('\'', "''");
  return '\'' + quoted + '\'';
}
