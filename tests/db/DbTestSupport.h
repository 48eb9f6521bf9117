#pragma once

#include "PlainQuery.h"
#include "TestDatabase.h"

#include "db/DB.h"
#include "db/PgHandles.h"
#include "db/cPGDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

#include <memory>

// Helpers of the database tests: the DB module pointed at the test database (as its setup
// role) and waiting on the event loop; a second client is the plain connection of PlainQuery.h.
namespace DbTestSupport {

inline std::shared_ptr<cPGDatabase> ConnectUser()
{
  TestDatabase& db = TestDatabase::instance();
  db.pointDBModule(db.setupUser());
  return DB::getUserConnection(true, true);
}

// Runs the event loop until the condition holds or the time is up; answers the condition.
template <class Condition>
bool ProcessEventsUntil(Condition condition, int milliseconds = 5000)
{
  QElapsedTimer clock;
  clock.start();
  while (!condition() && clock.elapsed() < milliseconds)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return condition();
}

}  // namespace DbTestSupport
