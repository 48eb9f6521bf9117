#pragma once

#include "db/PgHandles.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <vector>

// One libpq connection with its parameters and the state of its last statement. It is not
// thread-safe: cPGDatabase owns it and calls it only under its statement lock.
class cInternalPGDatabase
{
public:
  struct Notification
  {
    QString channel;
    int senderPid = 0;
    QString payload;
  };

  // Takes host, port, database, login name and password from the DB module.
  cInternalPGDatabase();
  cInternalPGDatabase(const QString& host, int port, const QString& databaseName, const QString& userName,
                      const QString& password);
  ~cInternalPGDatabase() = default;
  cInternalPGDatabase(const cInternalPGDatabase&) = delete;
  cInternalPGDatabase& operator=(const cInternalPGDatabase&) = delete;

  QString Host;
  int Port = 5432;
  QString DatabaseName;
  QString UserName;
  QString Password;
  // 2: SSL preferred, 3: SSL required.
  int SSLMode = 2;
  QString AppName;

  std::atomic<int> mBackendId{0};

  // Opens the server connection with the parameters above; false and the error state set when
  // it is refused. The parameters go to libpq as separate keyword/value pairs, so no value can
  // add a keyword of its own.
  bool Connect();
  void Close();
  bool IsOpen() const;

  // Runs one text (one or more statements, as one simple query); the result of the last one.
  // Null with the error state set on failure.
  PgResultPtr exec(const QString& sql);
  // One statement with bound text parameters (an empty QString without data is sent as NULL).
  PgResultPtr execParams(const QString& sql, const QStringList& params);

  // Prepares a named statement; false with the error state set when the server refuses it.
  bool prepare(const QByteArray& name, const QString& sql);
  PgResultPtr execPrepared(const QByteArray& name, const std::vector<const char*>& values);

  std::vector<Notification> fetchNotifications();

  bool Error() const { return mError; }
  int ErrorCode() const { return mErrorCode; }
  const QString& ErrorMessage() const { return mErrorMessage; }
  const QString& SQLState() const { return mSQLState; }
  // The last failure lost the server connection (not a statement error).
  bool ConnectionLost() const { return mConnectionLost; }
  // The last refused connect was refused because the server or the role has no free connection.
  bool TooManyConnections() const { return mTooManyConnections; }

  PGconn* handle() const { return mConn.get(); }

  // The server version number: the second word of version().
  QString getVersion();

  // The libpq key/value pairs that Connect() passes (tests look at them).
  std::vector<std::pair<QByteArray, QByteArray>> connectionParameters() const;

private:
  PgResultPtr finish(PGresult* raw);
  void clearError();
  void setClientError(const QString& message, bool lost);

  PgConnPtr mConn;
  bool mError = false;
  int mErrorCode = 0;
  QString mErrorMessage;
  QString mSQLState;
  bool mConnectionLost = false;
  bool mTooManyConnections = false;
};
