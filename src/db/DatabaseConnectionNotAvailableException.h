#pragma once

#include "db/ConnectFailure.h"
#include "db/DatabaseException.h"

#include <memory>

class cPGDatabase;

// The connection cannot be made or was lost for good. Its message says so in German, for the
// places that show a failure as it comes (the lists loaded in the background); the reason is the
// connection's errorMessage(), kept here as it was when the exception was raised, since the
// connection may be gone by the time a handler looks.
class DatabaseConnectionNotAvailableException : public DatabaseException
{
public:
  DatabaseConnectionNotAvailableException(std::shared_ptr<cPGDatabase> db, const QString& errorMessage,
                                          const QString& host, const QString& sqlState = QString(),
                                          ConnectFailure why = ConnectFailure::Other)
    : DatabaseException(UserMessage(errorMessage)), mDB(std::move(db)), mErrorMessage(errorMessage), mHost(host),
      mSQLState(sqlState), mWhy(why)
  {}

  static QString UserMessage(const QString& reason)
  {
    const QString text = QStringLiteral("Die Verbindung zur Datenbank ist unterbrochen.");
    return reason.trimmed().isEmpty() ? text : text + QLatin1Char('\n') + reason.trimmed();
  }

  // The connection concerned; empty when it was not owned by a shared pointer.
  const std::shared_ptr<cPGDatabase>& database() const noexcept { return mDB; }
  const QString& errorMessage() const noexcept { return mErrorMessage; }
  const QString& host() const noexcept { return mHost; }
  // The server's error code when it refused the connection; empty when it never answered.
  const QString& sqlState() const noexcept { return mSQLState; }
  // Why a connect failed; Other when the connection was lost or nothing more is known.
  ConnectFailure whyNotConnected() const noexcept { return mWhy; }
  QString kind() const override { return QStringLiteral("DatabaseConnectionNotAvailableException"); }

private:
  std::shared_ptr<cPGDatabase> mDB;
  QString mErrorMessage;
  QString mHost;
  QString mSQLState;
  ConnectFailure mWhy;
};
