#pragma once

#include "db/DatabaseException.h"

#include <memory>

class cPGDatabase;

// The connection cannot be made or was lost for good. It carries no message of its own: the
// reason is the connection's errorMessage(), kept here as it was when the exception was raised,
// since the connection may be gone by the time a handler looks.
class DatabaseConnectionNotAvailableException : public DatabaseException
{
public:
  DatabaseConnectionNotAvailableException(std::shared_ptr<cPGDatabase> db, const QString& errorMessage,
                                          const QString& host, const QString& sqlState = QString())
    : DatabaseException(QString()), mDB(std::move(db)), mErrorMessage(errorMessage), mHost(host), mSQLState(sqlState)
  {}

  // The connection concerned; empty when it was not owned by a shared pointer.
  const std::shared_ptr<cPGDatabase>& database() const noexcept { return mDB; }
  const QString& errorMessage() const noexcept { return mErrorMessage; }
  const QString& host() const noexcept { return mHost; }
  // The server's error code when it refused the connection; empty when it never answered.
  const QString& sqlState() const noexcept { return mSQLState; }
  QString kind() const override { return QStringLiteral("DatabaseConnectionNotAvailableException"); }

private:
  std::shared_ptr<cPGDatabase> mDB;
  QString mErrorMessage;
  QString mHost;
  QString mSQLState;
};
