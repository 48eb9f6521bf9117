#pragma once

#include <QPointer>
#include <QString>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

class cPGDatabase;
class cRecordSet;
struct pg_cancel;

// The query thread of a connection: one worker for the life of the connection that runs the
// statements handed to it one after the other, in the order they came, on a connection of its
// own of the same login (connected by the worker on first use), so that the main thread does not
// wait for them. Each outcome reaches the main thread in one queued call.
//
// Every request gets a ticket. A read that nobody wants any more (a list whose newer query has
// superseded it) can be cancelled by its ticket: a waiting one is dropped, a running one is
// stopped on the server; either way nothing is delivered. A write always runs to its end and
// always reports, so that its outcome is never lost.
class cDBThread : public QThread
{
  Q_OBJECT
public:
  using Ticket = quint64;
  // On the main thread: the rows of a read (none for a write or after a failure) and the failure,
  // none on success.
  using Delivery = std::function<void(std::shared_ptr<cRecordSet> rows, std::exception_ptr failure)>;

  struct Request
  {
    QString sql;
    // A read hands its rows over (a record set of kind, below); a write runs as one transaction
    // exactly once.
    bool wantsRows = true;
    // When it is gone by the time of the delivery, the delivery is dropped. None: always delivered.
    QPointer<QObject> receiver;
    Delivery delivered;
    // A read's rows on the worker, before they are delivered: the place for work on every row
    // that the main thread is not to wait for. What it raises is delivered as the failure.
    std::function<void(const std::shared_ptr<cRecordSet>& rows)> prepare;
    // On the worker, once the outcome is known (after prepare), for a caller that waits for it
    // on a thread of its own rather than through the main thread's queue. A request that is
    // dropped or cancelled settles too, with a failure.
    std::function<void(const std::shared_ptr<cRecordSet>& rows, std::exception_ptr failure)> settled;
    // The kind of a read's record set, as DB_Select takes it: by default a tree set when the
    // result has a column "hasSubs".
    int kind = 2;
  };

  explicit cDBThread(std::shared_ptr<cPGDatabase> connection);
  // Waiting reads are dropped and a running read is cancelled; waiting and running writes end
  // first.
  ~cDBThread() override;

  // Any thread; returns at once.
  Ticket Submit(Request request);
  // The request's delivery will not come. False for a write (it runs on and reports) and for a
  // ticket whose delivery has already been handed to the main thread's queue and run.
  bool Cancel(Ticket ticket);
  // Returns once no request waits or runs.
  void WaitUntilIdle();
  bool IsIdle() const;
  const std::shared_ptr<cPGDatabase>& Connection() const { return mConnection; }

protected:
  void run() override;

private:
  struct Job
  {
    Ticket ticket = 0;
    Request request;
    std::shared_ptr<std::atomic<bool>> cancelled;
    // Whether the request named a receiver: then its delivery needs it alive.
    bool watchesReceiver = false;
  };
  void Execute(Job& job);
  void Deliver(Job& job, std::shared_ptr<cRecordSet> rows, std::exception_ptr failure);
  void CancelRunningLocked();

  const std::shared_ptr<cPGDatabase> mConnection;
  mutable std::mutex mMutex;
  std::condition_variable mWork;
  std::condition_variable mIdle;
  std::deque<Job> mWaiting;
  // The running job's ticket (0 when none runs), its flag and the handle that stops it.
  Ticket mRunning = 0;
  bool mRunningIsRead = false;
  std::shared_ptr<std::atomic<bool>> mRunningCancelled;
  std::shared_ptr<pg_cancel> mRunningCancel;
  Ticket mLastTicket = 0;
  bool mStopping = false;
  // Sends cancel requests, which open a connection to the server of their own, so that the
  // caller does not wait for the network.
  QThreadPool mCancellers;
};
