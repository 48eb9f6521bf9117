#pragma once

#include "db/PgHandles.h"

#include <QString>

#include <stdexcept>

#include <sys/select.h>

// Plain libpq steps that benchmarks set up with and measure their baselines by.
namespace BenchLibpq {

// Runs a statement that must succeed; a failure throws with the server's message.
inline void exec(PGconn* conn, const char* sql)
{
  PgResultPtr res(PQexec(conn, sql));
  if (PQresultStatus(res.get()) != PGRES_COMMAND_OK && PQresultStatus(res.get()) != PGRES_TUPLES_OK)
    throw std::runtime_error(PQresultErrorMessage(res.get()));
}

inline void exec(PGconn* conn, const QString& sql) { exec(conn, sql.toUtf8().constData()); }

// Waits on the socket until a notification has arrived (at most 5 s).
inline void awaitNotification(PGconn* conn)
{
  for (;;) {
    PQconsumeInput(conn);
    if (PGnotify* n = PQnotifies(conn)) {
      PQfreemem(n);
      return;
    }
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(PQsocket(conn), &fds);
    timeval timeout{5, 0};
    if (select(PQsocket(conn) + 1, &fds, nullptr, nullptr, &timeout) <= 0)
      throw std::runtime_error("no notification within 5 s");
  }
}

}  // namespace BenchLibpq
