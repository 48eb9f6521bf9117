#pragma once

#include "db/IF_Database.h"
#include "db/PgHandles.h"
#include "db/cInternalPGDatabase.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class cDBThread;
class cDisplayRecordSetTimer;
class cID;
class cPostgreSQLPreparedStatement;
class cRecordSet;

// The program's road to the shared PostgreSQL database: one libpq connection, used by several
// threads. Every libpq call on the connection runs under the one statement lock. Selects are run
// once more after a lost connection and a reconnect; executed statements never are.
// Create it with std::make_shared, so that a DatabaseConnectionNotAvailableException can carry it.
class cPGDatabase : public IF_Database, public std::enable_shared_from_this<cPGDatabase>
{
public:
  // Called on the main thread when another client of the same login takes over and tells this
  // connection to end ("disconnectchannel" from a session of the same role, naming this
  // connection's backend). The application wires it to its abort.
  using OtherLoginHandler = std::function<void(cPGDatabase&)>;
  // Receives every notification fetched by the poll (main thread, outside the lock). The default
  // receiver only handles "disconnectchannel" through HandleDisconnectNotification().
  using NotificationReceiver =
    std::function<void(cPGDatabase&, const QString& channel, int senderPid, const QString& payload)>;

  explicit cPGDatabase(std::unique_ptr<cInternalPGDatabase> connection);
  ~cPGDatabase() override;
  cPGDatabase(const cPGDatabase&) = delete;
  cPGDatabase& operator=(const cPGDatabase&) = delete;

  // Connection parameters (passed through to the libpq connection at the next connect).
  QString Host() const override;
  void setHost(const QString& host);
  QString UserName() const;
  void setUsername(const QString& name);
  void setPassword(const QString& password);
  QString DatabaseName() const;
  void setDatabaseName(const QString& name);
  int Port() const;
  void setPort(int port);
  int SSLMode() const;
  void setSSLMode(int mode);
  // The libpq key/value pairs of the next connect.
  std::vector<std::pair<QByteArray, QByteArray>> connectionParameters() const;

  // The state of the last statement on this connection (any thread).
  bool error() const override;
  int errorCode() const override;
  QString errorMessage() const override;
  QString errorSQLState() const;
  // errorMessage() cut before the server's context part.
  QString UserFriendlyErrorMessage() const override;
  static QString UserFriendlyErrorMessage(const QString& message);

  // Opens and sets up the connection (application name, numeric locale, backend id, listening,
  // notification poll). Raises DatabaseConnectionNotAvailableException when refused and
  // DatabaseException when the set-up fails (the connection is then closed again).
  void connect();
  // One new connect after a lost connection or a full server, at most once until a connect has
  // succeeded; afterwards an older session of the same login is ended.
  void Reconnect() override;
  // Forgets the backend id and closes the connection; answers false.
  bool disconnect();
  // Closes the connection; BackendID and so IsConnected() stay.
  void Close() override;
  bool IsConnected() const;
  int BackendID() const;
  void setBackendID(int id);

  // Runs a query; one reconnect and one more run after a lost connection.
  PgResultPtr sqlSelect(const QString& sql);
  // A query with bound text parameters ($1, $2, ...; a null QString is NULL), same retry.
  PgResultPtr sqlSelect(const QString& sql, const QStringList& params);
  // Runs one text of one or more statements (one transaction). Never retried. Raises on failure;
  // an empty text returns true without contacting the server.
  bool sqlExecute(const QString& sql, bool flag = true, bool inThread = false) override;
  bool sqlExecute(cSQLScript& script, bool inThread = false) override;
  // Runs a text inside a transaction that is always rolled back, under the lock as a whole, so no
  // statement of another thread can slip into the trial. The server's error when the text would
  // fail, nothing when it would succeed; a lost connection raises.
  struct StatementError
  {
    int code = 0;
    QString message;
    QString sqlState;
  };
  std::optional<StatementError> trialRun(const QString& sql);
  // A statement with bound text parameters; never retried, raises on failure.
  bool sqlExecute(const QString& sql, const QStringList& params);

  // The prepared statement for this text, made on first use and kept for the wrapper's life.
  std::shared_ptr<cPostgreSQLPreparedStatement> Prepare(const QString& sql);
  // Prepare, bind the values in order, run; a flat record set, none when it failed.
  std::shared_ptr<cRecordSet> PrepareBindAndSelect(const QString& sql, const QVariantList& values);

  bool Commit() override;
  void Rollback() override;
  bool IsInTransaction() override { return false; }
  bool StartTransaction() override { return false; }
  bool IsProcedureAvailable(const QString&) override { return false; }
  bool LockRecord(const QString&, const QString&) override { return false; }
  bool UnlockRecord(const QString&, const QString&) override { return false; }
  QString getConnectionKey() const override;

  // The schema version in table system (read on the user connection, written on this one).
  int StructureVersion();
  void setStructureVersion(int version);
  // Hands a line of text to the server log (on the user connection).
  bool Log(const QString& text);
  // One row per live column of a table: attname, atttypid, attnotnull, attlen, atttypmod.
  PgResultPtr getFieldSchema(const QString& tableName);
  // The server version number, asked once per process.
  QString getVersion();

  // The query thread (main thread only). A list query runs off the main thread and its record
  // set reaches the timer on the main thread; a new query waits for a running one. Returns once
  // the query has started; done, when given, receives the outcome on the main thread, otherwise
  // a failure is reported there.
  using Completion = std::function<void(std::exception_ptr failure)>;
  void sqlSelectInThread(const QString& sql, cDisplayRecordSetTimer* timer, Completion done = {});
  // A statement without result in the query thread, executed (never run twice after a lost
  // connection).
  void sqlExecuteInThread(const QString& sql, Completion done = {});
  // The connection's query thread, none before its first query.
  const cDBThread* QueryThread() const { return myThread.get(); }

  // Listening and the notification poll.
  bool Listen(const QString& channel);
  void Unlisten(const QString& channel);
  void ListenToCRMEvents(bool on);
  void ListenToDisconnectChannel();
  // The clippings and sent-history pages of the main window turn their channels on and off.
  void ListenToClippingevents(bool on);
  void ListenToContactEvents(bool on);
  // The rights channel of the logged-in user ("rvusers_id_" and the user's row id), always on
  // the user connection, whichever connection is asked.
  void ListenToUserChanges(const cID& userId);
  // Fetches the pending notifications and hands each to the receiver. With waitForLock false
  // (the poll timer) a connection busy with another thread's statement is left for the next poll,
  // so the main thread never waits for a long query of the query thread.
  void CheckForNotifications(bool waitForLock = true);
  // Acts on a "disconnectchannel" notification: when it names this connection's backend and
  // comes from a session of the same login role, calls the other-login handler. True when it did.
  bool HandleDisconnectNotification(int senderPid, const QString& payload);

  static void setOtherLoginHandler(OtherLoginHandler handler);
  static void setNotificationReceiver(NotificationReceiver receiver);

  // Runs f(PGconn*) under the statement lock, for work on the raw connection (prepared
  // statements, the query thread). f must not call back into this wrapper.
  template <class F>
  auto withConnection(F&& f)
  {
    std::lock_guard lock(mStatementLock);
    return f(mConnection->handle());
  }

private:
  friend class cPostgreSQLPreparedStatement;
  // Prepares when needed and runs the statement under the lock; never retried.
  PgResultPtr runPrepared(cPostgreSQLPreparedStatement& statement);

  struct Attempt
  {
    PgResultPtr result;
    QString message;
    QString sqlState;
    bool lost = false;
    int generation = 0;
  };
  // Reconnects after a lost connection unless another thread has done so since the attempt.
  void reconnectAfter(const Attempt& lostAttempt);
  Attempt attempt(const QString& sql, const QStringList* params);
  PgResultPtr runSelect(const QString& sql, const QStringList* params);
  bool runExecute(const QString& sql, const QStringList* params);
  [[noreturn]] void raiseNotAvailable(const QString& message);
  [[noreturn]] void raiseStatementError(const QString& message, const QString& sqlState);
  void setUp();
  void startNotificationPoll();
  bool isUserConnection() const;

  std::unique_ptr<cInternalPGDatabase> mConnection;
  mutable std::mutex mStatementLock;
  std::atomic<bool> mTriedToReconnect{false};
  // Counts successful connects, so that prepared statements know when to prepare again.
  int mConnectionGeneration = 0;
  // Threads that lose the connection together reconnect once, one after the other.
  std::recursive_mutex mReconnectLock;
  std::mutex mPreparedLock;
  QHash<QString, std::shared_ptr<cPostgreSQLPreparedStatement>> mPreparedStatements;

  // Each connect starts a new poll timer; older ones see the generation change and go.
  std::atomic<int> mPollGeneration{0};

  std::unique_ptr<cDBThread> myThread;
};
