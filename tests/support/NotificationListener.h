#pragma once

#include "TestDatabase.h"

#include "db/PgHandles.h"

#include <sys/select.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// A plain libpq listener of the server's notifications, for tests of what changes raise: on its
// own connection (as the schema's owner unless it is given one of another login).
class NotificationListener
{
public:
  struct Received
  {
    std::string channel;
    std::string payload;
  };

  explicit NotificationListener(const std::vector<std::string>& channels)
    : NotificationListener(TestDatabase::instance().connect(), channels)
  {}
  NotificationListener(PgConnPtr conn, const std::vector<std::string>& channels) : mConn(std::move(conn))
  {
    for (const std::string& c : channels)
      exec("LISTEN " + c);
    exec("LISTEN sentinel");
  }

  // Everything that arrives before a sentinel notification sent after the change; the server
  // delivers notifications in commit order, so nothing of the change can come later.
  std::vector<Received> drain()
  {
    TestDatabase::instance().exec("NOTIFY sentinel");
    std::vector<Received> got;
    for (;;) {
      fd_set fds;
      FD_ZERO(&fds);
      const int sock = PQsocket(mConn.get());
      FD_SET(sock, &fds);
      timeval timeout{5, 0};
      if (select(sock + 1, &fds, nullptr, nullptr, &timeout) <= 0)
        throw std::runtime_error("no sentinel notification within 5 s");
      PQconsumeInput(mConn.get());
      while (PGnotify* n = PQnotifies(mConn.get())) {
        Received r{n->relname, n->extra};
        PQfreemem(n);
        if (r.channel == "sentinel")
          return got;
        got.push_back(std::move(r));
      }
    }
  }

  std::string exec(const std::string& sql)
  {
    PgResultPtr res(PQexec(mConn.get(), sql.c_str()));
    const ExecStatusType status = PQresultStatus(res.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
      throw std::runtime_error(PQresultErrorMessage(res.get()));
    return status == PGRES_TUPLES_OK && PQntuples(res.get()) > 0 ? PQgetvalue(res.get(), 0, 0) : "";
  }

private:
  PgConnPtr mConn;
};
