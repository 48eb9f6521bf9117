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

}  // namespace DbTestSupport
