#pragma once

#include "db/IF_Database.h"
#include "db/PgHandles.h"
#include "db/StatementMutex.h"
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
#include <vector>

class QObject;
class cDBThread;
class cDisplayRecordSetTimer;
class cID;
class cPostgreSQLPreparedStatement;
class cRecordSet;

// The program's road to the shared PostgreSQL database: one libpq connection, used by several
// threads. Every libpq call on the connection runs under the one statement lock.
//
// Failures arrive as exceptions of their kind (DatabaseException.h): a statement error by the
// class of its server code, DatabaseConnectionNotAvailableException when nothing could reach the
// server, DatabaseOutcomeUnknownException when a write was sent and its outcome cannot be learnt.
// A connection already known to be lost is renewed before anything is sent. Selects are run once
// more after a lost connection and a reconnect; a write runs inside a transaction whose id is
// taken first, so that after a lost answer the server can be asked whether it committed, and it
// is never sent twice.
//
// Create it with std::make_shared, so that a DatabaseConnectionNotAvailableException can carry it.
class cPGDatabase : public IF_Database, public std::enable_shared_from_this<cPGDatabase>
{
public:
  using Notification = cInternalPGDatabase::Notification;
  // Called on the main thread when another client of the same login has taken over and this
  // client is to end. The application wires it to its abort.
  using OtherLoginHandler = std::function<void(cPGDatabase&)>;
  // Receives the notifications fetched from a connection, one batch at a time, on the main
  // thread and outside the lock. The default receiver only handles "disconnectchannel" through
  // HandleDisconnectNotification().
  using NotificationReceiver = std::function<void(cPGDatabase&, const std::vector<Notification>&)>;
  enum class TransactionOutcome { Committed, Aborted, Unknown };

  // receivesNotifications: listens on the client's channels and polls them (the user and the
  // administrator connections); a query thread's connection does neither.
  explicit cPGDatabase(std::unique_ptr<cInternalPGDatabase> connection, bool receivesNotifications = true);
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
  QString ClientId() const;
  void setClientId(const QString& id);
  // The libpq key/value pairs of the next connect.
  std::vector<std::pair<QByteArray, QByteArray>> connectionParameters() const;

  // The state of the last statement on this connection (any thread).
  bool error() const override;
  int errorCode() const override;
  QString errorMessage() const override;
  QString errorSQLState() const;
  // What a user reads of the last failure: a statement error's message, detail and hint without
  // the severity and the server's context part, whatever language libpq and the server speak.
  QString UserFriendlyErrorMessage() const override;

  // Opens and sets up the connection (application name, numeric locale, backend id, the
  // session registered as one of this client's, listening, notification poll). Raises
  // DatabaseConnectionNotAvailableException when refused or when a newer client of the login
  // has superseded this one, and DatabaseException when the set-up fails (the connection is
  // then closed again).
  void connect();
  // One new connect after a lost connection or a full server; one asked for again while it runs
  // gives up, and once it is over (failed too) the next use of the connection tries again.
  // Afterwards this client's own previous server session is ended (never another client's).
  // Refused for good once this client has been told to end.
  void Reconnect() override;
  // Forgets the backend id and closes the connection; answers false.
  bool disconnect();
  // Closes the connection; BackendID and so IsConnected() stay.
  void Close() override;
  bool IsConnected() const;
  int BackendID() const;
  void setBackendID(int id);
  // Whether the server process is one of this program's open connections.
  static bool IsOwnBackend(int id);
  // A newer client of the same login has taken over: this connection does not connect again.
  bool Superseded() const { return mSuperseded; }

  // Runs a query; one reconnect and one more run after a lost connection.
  PgResultPtr sqlSelect(const QString& sql);
  // A query with bound text parameters ($1, $2, ...; a null QString is NULL), same retry.
  PgResultPtr sqlSelect(const QString& sql, const QStringList& params);
  // A query with bound text parameters in a transaction of its own that cannot write, under a
  // statement time-out (milliseconds): for searches whose conditions a user stored. Run once more
  // after a lost connection.
  PgResultPtr sqlSelectReadOnly(const QString& sql, const QStringList& params, int timeoutMs);
  // A query whose rows are handed over in batches as they arrive (a cursor read ahead by one
  // batch): neither side waits for the whole result, and memory does not grow with the rows. The
  // connection belongs to the stream until the stream has ended or gone, so it suits a
  // connection of one reader (SessionOfItsOwn); on a shared one, a statement from the reading
  // thread while the stream runs raises std::logic_error (it would wait for itself), while other
  // threads wait. Not run again after a lost connection: rows already handed over would come
  // twice.
  class RowStream
  {
  public:
    // A stream that has not ended stops its query on the server and reads away the rest.
    ~RowStream();
    RowStream(const RowStream&) = delete;
    RowStream& operator=(const RowStream&) = delete;
    // The next rows: first a result of one row (or of none, holding the columns alone), then
    // results of many; then none. A failure raises as a select does.
    PgResultPtr Next();

  private:
    friend class cPGDatabase;
    RowStream(cPGDatabase& database, std::unique_lock<StatementMutex> lock);
    // Gives the connection back.
    void release();

    cPGDatabase& mDatabase;
    std::unique_lock<StatementMutex> mLock;
    bool mEnded = false;
  };
  std::unique_ptr<RowStream> sqlSelectStreamed(const QString& sql);
  // A new connection of the same login and client that listens to nothing, not yet connected:
  // for work that holds a connection for long (a query thread, a streamed export).
  std::shared_ptr<cPGDatabase> SessionOfItsOwn();
  // Runs one text of one or more statements as one transaction, exactly once (see the class
  // comment); an empty text returns true without contacting the server. With inThread the text
  // goes to the query thread and the call returns at once.
  bool sqlExecute(const QString& sql, bool flag = true, bool inThread = false) override;
  bool sqlExecute(cSQLScript& script, bool inThread = false) override;
  // A statement with bound text parameters, sent once on its own; a lost answer raises
  // DatabaseOutcomeUnknownException.
  bool sqlExecute(const QString& sql, const QStringList& params);
  // How a transaction whose answer was lost ended, asked of the server (its id from
  // DatabaseOutcomeUnknownException). Unknown while it is still open or when the server no
  // longer knows it; a connection that cannot be made raises.
  TransactionOutcome transactionOutcome(qint64 transactionId);

  // Runs a text inside a transaction that is always rolled back, under the lock as a whole, so no
  // statement of another thread can slip into the trial. The text runs inside a server function,
  // where transaction control is refused, so it cannot end the trial. The server's error when the
  // text would fail, nothing when it would succeed; a lost connection raises.
  struct StatementError
  {
    int code = 0;
    QString message;
    QString sqlState;
  };
  std::optional<StatementError> trialRun(const QString& sql);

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
  std::shared_ptr<cFieldInfoProvider> getFieldInfoProvider(const QString&) override { return nullptr; }
  QString getConnectionKey() const override;

  // The schema version in table system (read on the user connection, written on this one).
  int StructureVersion();
  void setStructureVersion(int version);
  // Hands a line of text to the server log (on the user connection); false when the server
  // refused it as beyond what one login may write there, which then goes to the local log.
  bool Log(const QString& text);
  // One row per live column of a table: attname, atttypid, attnotnull, attlen, atttypmod.
  PgResultPtr getFieldSchema(const QString& tableName);
  // The server version number, asked once per process.
  QString getVersion();

  // The query thread (main thread only). A list query runs off the main thread, on a connection
  // of its own of the same login, and its record set reaches the timer on the main thread; a new
  // query waits until the queries before it have run. Returns once the query is handed over;
  // done, when given, receives the outcome on the main thread, otherwise a failure is reported
  // there.
  using Completion = std::function<void(std::exception_ptr failure)>;
  void sqlSelectInThread(const QString& sql, cDisplayRecordSetTimer* timer, Completion done = {});
  // A write without result in the query thread, run as one transaction exactly once.
  void sqlExecuteInThread(const QString& sql, Completion done = {});
  // The connection's query thread, none before its first query.
  const cDBThread* QueryThread() const;
  // The query thread, made and started on first use: requests that need not wait (cDBThread).
  cDBThread& QueryWorker();
  // The query thread's connection: same login and client, made on first use, connected by the
  // thread itself.
  std::shared_ptr<cPGDatabase> QueryConnection();

  // Listening and notifications. The channels listened on are kept and listened on again after a
  // reconnect, and their receivers are then told once that anything may have changed.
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
  QStringList ListenedChannels() const;
  // Fetches the pending notifications and hands them to the receiver. With waitForLock false
  // (the socket watch and the poll timer) a connection busy with another thread's statement is
  // left alone: that thread reads the socket itself and hands over what it found.
  void CheckForNotifications(bool waitForLock = true);
  // Acts on a "disconnectchannel" notification: when it names this connection's backend and the
  // server confirms that a newer client of the login has superseded this one, marks the
  // connection and calls the other-login handler. True when it did.
  bool HandleDisconnectNotification(const QString& payload);

  static void setOtherLoginHandler(OtherLoginHandler handler);
  static void setNotificationReceiver(NotificationReceiver receiver);

  // Runs f(PGconn*) under the statement lock, for work on the raw connection (libpq's own
  // helpers that need the connection). f must not call back into this wrapper.
  template <class F>
  auto withConnection(F&& f)
  {
    std::lock_guard lock(mStatementLock);
    return f(mConnection->handle());
  }

private:
  friend class cPostgreSQLPreparedStatement;
  template <class T>
  T parameter(T cInternalPGDatabase::*field) const
  {
    std::lock_guard lock(mStatementLock);
    return (*mConnection).*field;
  }
  template <class T>
  void setParameter(T cInternalPGDatabase::*field, const T& value)
  {
    std::lock_guard lock(mStatementLock);
    (*mConnection).*field = value;
  }
  // Prepares when needed and runs the statement under the lock; never retried.
  PgResultPtr runPrepared(cPostgreSQLPreparedStatement& statement);

  struct Failure
  {
    // What a user reads (cInternalPGDatabase::UserFriendlyErrorMessage()).
    QString message;
    QString sqlState;
    bool lost = false;
    bool raisedBySchema = false;
  };
  struct Attempt
  {
    PgResultPtr result;
    Failure failure;
    int generation = 0;
  };
  // One exchange; the caller holds the statement lock.
  Attempt attemptLocked(const QString& sql, const QStringList* params);
  Attempt attempt(const QString& sql, const QStringList* params);
  Failure failureLocked() const;
  // Renews a connection that is already known to be lost, before anything is sent.
  void reconnectIfKnownLost();
  // Reconnects after a lost connection unless another thread has done so since generation.
  void reconnectAfter(int generation);
  PgResultPtr runSelect(const QString& sql, const QStringList* params);
  bool runTransaction(const QString& sql);
  // A statement outside the transaction protocol (listening, commit, rollback, bound writes).
  bool runPlain(const QString& sql, const QStringList* params);
  TransactionOutcome outcomeAfterLoss(qint64 transactionId, int generation);
  [[noreturn]] void raiseNotAvailable(const QString& message, const QString& sqlState = QString(),
                                      ConnectFailure why = ConnectFailure::Other);
  [[noreturn]] void raise(const Failure& failure);
  void setUp();
  void becomeSuperseded();
  void endOwnPreviousSession(int pid);
  void listenOnKeptChannels();
  void announceReload();
  void drainNotificationsLocked();
  void noticeLossLocked();
  void rollbackKeepingStateLocked();
  void scheduleDelivery();
  void deliver(const std::vector<Notification>& notes);
  void startNotificationPoll();
  void retireNotificationPoll();

  std::unique_ptr<cInternalPGDatabase> mConnection;
  const bool mReceivesNotifications;
  mutable StatementMutex mStatementLock;
  std::atomic<bool> mTriedToReconnect{false};
  std::atomic<bool> mSuperseded{false};
  // Counts successful connects, so that prepared statements know when to prepare again.
  int mConnectionGeneration = 0;
  // Threads that lose the connection together reconnect once, one after the other.
  std::recursive_mutex mReconnectLock;
  std::mutex mPreparedLock;
  QHash<QString, std::shared_ptr<cPostgreSQLPreparedStatement>> mPreparedStatements;

  // Under the statement lock: the channels to listen on, and notifications that libpq read while
  // a statement waited for its answer.
  QStringList mChannels;
  std::vector<Notification> mPendingNotifications;
  std::atomic<bool> mDeliveryScheduled{false};

  // Each connect starts a new socket watch and poll timer (both children of one object on the
  // main thread); older ones see the generation change and do nothing.
  std::mutex mPollMutex;
  std::atomic<int> mPollGeneration{0};
  QObject* mPollHost = nullptr;

  mutable std::mutex mQueryConnectionMutex;
  std::shared_ptr<cPGDatabase> mQueryConnection;
  std::unique_ptr<cDBThread> myThread;
};
