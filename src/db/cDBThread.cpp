#include "db/cDBThread.h"

#include "db/DB.h"
#include "db/DatabaseConnectionNotAvailableException.h"
#include "db/DatabaseException.h"
#include "db/cPGDatabase.h"
#include "db/cRecordSet.h"

#include <QCoreApplication>

#include <libpq-fe.h>

namespace {

// A read that will not run, for whoever waits for its outcome.
void settleDropped(cDBThread::Request& request)
{
  if (request.settled)
    request.settled(nullptr, std::make_exception_ptr(DatabaseConnectionNotAvailableException(
                               nullptr, QStringLiteral("Die Abfrage wurde abgebrochen, bevor sie lief."), QString())));
}

}  // namespace

cDBThread::cDBThread(std::shared_ptr<cPGDatabase> connection) : mConnection(std::move(connection))
{
  mCancellers.setMaxThreadCount(1);
}

cDBThread::~cDBThread()
{
  {
    std::lock_guard lock(mMutex);
    mStopping = true;
    std::erase_if(mWaiting, [](Job& job) {
      if (!job.request.wantsRows)
        return false;
      settleDropped(job.request);
      return true;
    });
    if (mRunning != 0 && mRunningIsRead)
      CancelRunningLocked();
  }
  mWork.notify_all();
  // The worker may hold the last reference to what owns it; it cannot wait for itself.
  if (QThread::currentThread() != this)
    wait();
  mCancellers.waitForDone();
}

cDBThread::Ticket cDBThread::Submit(Request request)
{
  Ticket ticket = 0;
  const bool watchesReceiver = !request.receiver.isNull();
  {
    std::lock_guard lock(mMutex);
    ticket = ++mLastTicket;
    mWaiting.push_back(Job{ticket, std::move(request), std::make_shared<std::atomic<bool>>(false), watchesReceiver});
  }
  mWork.notify_one();
  return ticket;
}

bool cDBThread::Cancel(Ticket ticket)
{
  std::lock_guard lock(mMutex);
  for (auto job = mWaiting.begin(); job != mWaiting.end(); ++job) {
    if (job->ticket != ticket)
      continue;
    if (!job->request.wantsRows)
      return false;
    settleDropped(job->request);
    mWaiting.erase(job);
    if (mWaiting.empty() && mRunning == 0)
      mIdle.notify_all();
    return true;
  }
  if (ticket != mRunning || !mRunningIsRead)
    return false;
  CancelRunningLocked();
  return true;
}

void cDBThread::CancelRunningLocked()
{
  mRunningCancelled->store(true);
  if (!mRunningCancel)
    return;
  mCancellers.start([cancel = mRunningCancel] {
    char error[256];
    PQcancel(cancel.get(), error, sizeof error);
  });
}

void cDBThread::WaitUntilIdle()
{
  std::unique_lock lock(mMutex);
  mIdle.wait(lock, [this] { return mWaiting.empty() && mRunning == 0; });
}

bool cDBThread::IsIdle() const
{
  std::lock_guard lock(mMutex);
  return mWaiting.empty() && mRunning == 0;
}

void cDBThread::run()
{
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mMutex);
      mWork.wait(lock, [this] { return mStopping || !mWaiting.empty(); });
      if (mWaiting.empty())
        return;
      job = std::move(mWaiting.front());
      mWaiting.pop_front();
      mRunning = job.ticket;
      mRunningIsRead = job.request.wantsRows;
      mRunningCancelled = job.cancelled;
    }
    Execute(job);
    {
      std::lock_guard lock(mMutex);
      mRunning = 0;
      mRunningCancelled.reset();
      mRunningCancel.reset();
    }
    // A cancel sent for this statement reaches the server on a connection of its own and stops
    // whatever runs on the session when it arrives: the next statement starts only once it has
    // been delivered (the server drops a cancel that finds its session idle). None can start for
    // this statement any more.
    mCancellers.waitForDone();
    {
      std::lock_guard lock(mMutex);
      if (mWaiting.empty())
        mIdle.notify_all();
    }
  }
}

void cDBThread::Execute(Job& job)
{
  std::shared_ptr<cRecordSet> rows;
  std::exception_ptr failure;
  try {
    // Record sets made here ask the DB module for the user connection: they get this one.
    const DB::ThreadConnectionScope scope(mConnection);
    if (!mConnection->IsConnected())
      mConnection->connect();
    if (job.request.wantsRows) {
      std::shared_ptr<pg_cancel> cancel(mConnection->withConnection([](PGconn* c) { return PQgetCancel(c); }),
                                        PQfreeCancel);
      bool started = false;
      {
        std::lock_guard lock(mMutex);
        mRunningCancel = cancel;
        // Cancelled while the connection was being made: the statement need not start, and is
        // settled as dropped below.
        started = !job.cancelled->load();
      }
      if (started) {
        rows = DB::DB_Select(job.request.sql, std::nullopt, job.request.kind);
        if (job.request.prepare && !job.cancelled->load())
          job.request.prepare(rows);
      }
    } else {
      mConnection->sqlExecute(job.request.sql);
    }
  } catch (const DatabaseConnectionNotAvailableException&) {
    failure = std::current_exception();
    // The connection's one reconnect has been spent on this request (the server is down or
    // restarting): the next request connects anew, as the user connection does after a loss.
    try {
      mConnection->disconnect();
    } catch (...) {
    }
  } catch (...) {
    failure = std::current_exception();
  }
  // A cancelled read says nothing; its rows go here, off the main thread.
  if (job.cancelled->load()) {
    settleDropped(job.request);
    return;
  }
  if (job.request.settled)
    job.request.settled(rows, failure);
  Deliver(job, std::move(rows), failure);
}

void cDBThread::Deliver(Job& job, std::shared_ptr<cRecordSet> rows, std::exception_ptr failure)
{
  // Without an application (at the end of the program) there is nobody left to tell.
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || !job.request.delivered)
    return;
  QMetaObject::invokeMethod(
    app,
    [delivered = std::move(job.request.delivered), receiver = std::move(job.request.receiver),
     watchesReceiver = job.watchesReceiver, cancelled = job.cancelled, rows = std::move(rows), failure]() mutable {
      if (cancelled->load() || (watchesReceiver && receiver.isNull()))
        return;
      delivered(std::move(rows), failure);
    },
    Qt::QueuedConnection);
}
