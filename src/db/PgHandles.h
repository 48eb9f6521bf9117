/*
 * Frees results and connections when their unique_ptr goes away; a connection must outlive the
 * work done on it.
 */
#pragma once

#include <libpq-fe.h>

#include <memory>

// Owning handles for libpq objects.
struct PgResultDeleter
{
  void operator()(PGresult* r) const noexcept { PQclear(r); }
};
using PgResultPtr = std::unique_ptr<PGresult, PgResultDeleter>;

struct PgConnDeleter
{
  void operator()(PGconn* c) const noexcept { PQfinish(c); }
};
using PgConnPtr = std::unique_ptr<PGconn, PgConnDeleter>;
