#pragma once

#include "db/ConnectFailure.h"
#include "db/PgHandles.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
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

  // Takes host, port, database, login name, password and the client id from the DB module.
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
  // A DatabaseSsl::Mode (foundation/DatabaseSsl.h): 2 SSL preferred, 3 SSL and channel binding
  // required, 4 the server verified against SSLRootCertificate.
  int SSLMode = 2;
  QString SSLRootCertificate;
  QString AppName;
  // The id this program run registers its server sessions with (see DB::ClientId()).
  QString ClientId;

  std::atomic<int> mBackendId{0};

  // A new connection object with the same parameters (not connected).
  std::unique_ptr<cInternalPGDatabase> cloneParameters() const;

  // Opens the server connection with the parameters above; false and the error state set when
  // it is refused. The parameters go to libpq as separate keyword/value pairs, so no value can
  // add a keyword of its own, and a host, database or login name that is empty is refused:
  // libpq would fill it from the environment. No environment variable of libpq takes part.
  bool Connect();
  void Close();
  bool IsOpen() const;

  // Runs one text (one or more statements, as one simple query); the result of the last one.
  // Null with the error state set on failure.
  PgResultPtr exec(const QString& sql);
  // Runs a statement of the connection's own housekeeping (the rollback after a failed one):
  // the error state keeps telling the failure the caller saw. True when it succeeded.
  bool execKeepingState(const QString& sql);
  // One statement with bound text parameters (a null QString is sent as NULL). As in the literal
  // forms, NUL characters are dropped and unpaired surrogates become U+FFFD: the server can store
  // neither, and libpq would cut the value at a NUL.
  PgResultPtr execParams(const QString& sql, const QStringList& params);
  // Opens a query whose rows are to come in batches: a cursor over the query (one statement),
  // in a transaction of its own unless one is open. The first batch holds one row, the later
  // ones many; each is asked for as soon as the one before has arrived, so the server makes it
  // while the client reads. False with the error state set when the query was refused.
  bool sendStreamed(const QString& sql);
  // The next batch of that query, with the columns also when it has no rows; none with end set
  // after the last. A batch shorter than asked is the last: the cursor is closed (and its own
  // transaction ended) before it is handed over. None with the error state set on failure, the
  // cursor then given up.
  PgResultPtr nextStreamed(bool& end);
  // Whether a streamed query still has rows to come.
  bool isStreaming() const { return mStreamAsked > 0; }
  // Stops a streamed query that still runs: its batch on the way is cancelled and the cursor
  // given up (its own transaction rolled back). The error state stays as it was.
  void abandonStreamed();

  // Prepares a named statement; false with the error state set when the server refuses it.
  bool prepare(const QByteArray& name, const QString& sql);
  PgResultPtr execPrepared(const QByteArray& name, const std::vector<const char*>& values);

  // Reads what has arrived on the socket and takes the notifications among it.
  std::vector<Notification> fetchNotifications();
  // Takes the notifications that libpq has already read (while waiting for a statement's answer).
  std::vector<Notification> takeNotifications();
  // The server's transaction state after the last exchange; PQTRANS_UNKNOWN without a connection.
  PGTransactionStatusType transactionStatus() const;

  bool Error() const { return mError; }
  int ErrorCode() const { return mErrorCode; }
  // libpq's whole text of the last failure, labels and context included (for a log).
  const QString& ErrorMessage() const { return mErrorMessage; }
  const QString& SQLState() const { return mSQLState; }
  // What a user reads of it: a statement error's message, detail and hint (ServerError), or
  // libpq's text of a failure of its own.
  const QString& UserFriendlyErrorMessage() const { return mUserFriendlyErrorMessage; }
  // The last statement error was raised by a function of the schema in words of its own.
  bool ErrorRaisedBySchema() const { return mErrorRaisedBySchema; }
  // The last statement error without its context part, and the context lines (innermost first).
  const QString& ErrorMessageWithoutContext() const { return mErrorMessageWithoutContext; }
  const QString& ErrorContext() const { return mErrorContext; }
  // The last failure lost the server connection (not a statement error).
  bool ConnectionLost() const { return mConnectionLost; }
  // Why the last connect failed; Other after one that worked.
  ConnectFailure WhyNotConnected() const { return mWhyNotConnected; }
  // The last refused connect was refused because the server or the role has no free connection.
  bool TooManyConnections() const { return mWhyNotConnected == ConnectFailure::ServerFull; }

  PGconn* handle() const { return mConn.get(); }

  // The server version number: the second word of version().
  QString getVersion();

  // The libpq key/value pairs that Connect() passes (tests look at them).
  std::vector<std::pair<QByteArray, QByteArray>> connectionParameters() const;

private:
  PgResultPtr finish(PGresult* raw);
  void clearError();
  void setClientError(const QString& message, bool lost);

  // Sends the FETCH of the next batch of a streamed query.
  bool sendFetch(int rows);
  // Closes the cursor of a streamed query: CLOSE, or the end of the transaction it opened
  // (committed after its last row, rolled back when given up).
  bool endStreamed(bool commit);

  PgConnPtr mConn;
  // The rows the FETCH on the way asks for; 0 while no streamed query runs.
  int mStreamAsked = 0;
  bool mStreamOwnsTransaction = false;
  bool mError = false;
  int mErrorCode = 0;
  QString mErrorMessage;
  QString mSQLState;
  QString mUserFriendlyErrorMessage;
  bool mErrorRaisedBySchema = false;
  QString mErrorMessageWithoutContext;
  QString mErrorContext;
  bool mConnectionLost = false;
  ConnectFailure mWhyNotConnected = ConnectFailure::Other;
};
