#pragma once

#include "PlainQuery.h"
#include "ProcessEventsUntil.h"
#include "TestDatabase.h"

#include "db/DB.h"
#include "db/PgHandles.h"
#include "db/cPGDatabase.h"

#include <QString>

#include <memory>

// Helpers of the database tests: the DB module pointed at the test database (as an
// administrator login) and waiting on the event loop (for every test of the folder); a second client is the plain
// connection of PlainQuery.h.
namespace DbTestSupport {

inline std::shared_ptr<cPGDatabase> ConnectUser()
{
  TestDatabase::instance().pointDBModuleAtAdministrator();
  return DB::getUserConnection(true, true);
}

// For the tests that make a statement of the program wait for a lock the test holds: advisory
// locks, which no login may take on an installation's server, for relavo_admin (the test's holder
// and the administrator login) in this test database alone.
inline void AllowAdvisoryLocks()
{
  TestDatabase::instance().execAsSetupRole(
    "grant execute on function pg_advisory_lock(bigint), pg_advisory_xact_lock(bigint) to relavo_admin");
}

}  // namespace DbTestSupport
