#pragma once

#include "TestDatabase.h"

#include "db/DB.h"
#include "db/PgHandles.h"
#include "db/cPGDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

#include <memory>
#include <stdexcept>

// Helpers of the database tests: the DB module pointed at the test database (as its setup
// role), a second client on a plain libpq connection, and waiting on the event loop.
namespace DbTestSupport {

inline std::shared_ptr<cPGDatabase> ConnectUser()
{
  TestDatabase& db = TestDatabase::instance();
  DB::setHost(db.host());
  DB::setPort(db.port());
  DB::setDatabaseName(db.databaseName());
  DB::setUserName(db.setupUser());
  DB::setPassword(QString());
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

// One value of a query run as the setup role on its own connection.
inline QString Value(const QString& sql)
{
  TestDatabase& db = TestDatabase::instance();
  const QByteArray host = db.host().toUtf8(), port = QByteArray::number(db.port()),
                   user = db.setupUser().toUtf8(), name = db.databaseName().toUtf8();
  const char* keys[] = {"host", "port", "user", "dbname", nullptr};
  const char* values[] = {host.constData(), port.constData(), user.constData(), name.constData(), nullptr};
  PgConnPtr conn(PQconnectdbParams(keys, values, 0));
  PgResultPtr res(PQexec(conn.get(), sql.toUtf8().constData()));
  if (PQresultStatus(res.get()) != PGRES_TUPLES_OK)
    throw std::runtime_error(PQresultErrorMessage(res.get()));
  return PQntuples(res.get()) > 0 ? QString::fromUtf8(PQgetvalue(res.get(), 0, 0)) : QString();
}

}  // namespace DbTestSupport
