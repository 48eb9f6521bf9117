#pragma once

#include "PlainQuery.h"
#include "TestDatabase.h"

#include "db/DB.h"
#include "db/PgHandles.h"
#include "db/cPGDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QThread>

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

// Runs the event loop until the condition holds or the time is up; answers the condition. A
// short sleep between rounds keeps conditions that ask the server from flooding it.
template <class Condition>
bool ProcessEventsUntil(Condition condition, int milliseconds = 5000)
{
  QElapsedTimer clock;
  clock.start();
  while (!condition() && clock.elapsed() < milliseconds) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
  return condition();
}
