#include "db/cDBThread.h"

#include "db/DB.h"
#include "db/cDisplayRecordSetTimer.h"
#include "db/cPGDatabase.h"
#include "db/cRecordSet.h"
#include "foundation/ExceptionHelpers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace {

// Runs f on the main thread, after the caller has gone on. Without an application (at the end
// of the program) there is nobody left to tell.
template <class F>
void OnMainThread(F&& f)
{
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, std::forward<F>(f), Qt::QueuedConnection);
}

}  // namespace

cDBThread::cDBThread(cDisplayRecordSetTimer* timer, bool wantsRows) : t(timer), mWantsRows(wantsRows) {}

cDBThread::~cDBThread()
{
  // The thread may hold the last reference to its connection; it cannot wait for itself.
  if (QThread::currentThread() != this)
    wait();
}

void cDBThread::Start(std::unique_ptr<cDBThread>& slot, std::shared_ptr<cPGDatabase> connection, const QString& sql,
                      cDisplayRecordSetTimer* timer, Completion done)
{
  const bool wantsRows = timer != nullptr;
  if (slot && slot->isRunning()) {
    WaitUntilFinished(*slot);
    slot.reset();
  }
  if (!slot)
    slot = std::make_unique<cDBThread>(timer, wantsRows);
  slot->t = timer;
  slot->mConnection = std::move(connection);
  slot->mWantsRows = wantsRows;
  slot->mSql = sql;
  slot->mDone = std::move(done);
  slot->start();
}

void cDBThread::WaitUntilFinished(cDBThread& thread)
{
  // In 0.5-second steps, letting the running query's thread go on between them.
  while (!thread.wait(QDeadlineTimer(500)))
    QThread::yieldCurrentThread();
}

void cDBThread::run() { Query(mSql); }

void cDBThread::Query(const QString& sql)
{
  try {
    // Record sets made here ask the DB module for the user connection: they get this one.
    const DB::ThreadConnectionScope scope(mConnection);
    if (mConnection && !mConnection->IsConnected())
      mConnection->connect();
    if (mWantsRows) {
      std::shared_ptr<cRecordSet> rs = DB::DB_Select(sql, std::nullopt, 2);
      // The timer belongs to the main thread and may be gone by the time the rows arrive:
      // only the main thread looks at it.
      OnMainThread([timer = t, rs = std::move(rs)]() mutable {
        if (timer)
          timer->HandOver(std::move(rs));
      });
    } else {
      DB::getUserConnection(true, true)->sqlExecute(sql);
    }
    Finish(nullptr);
  } catch (...) {
    Finish(std::current_exception());
  }
}

void cDBThread::Finish(std::exception_ptr failure)
{
  if (!failure && !mDone)
    return;
  OnMainThread([done = mDone, failure] {
    if (done)
      done(failure);
    else
      ExceptionHelpers::ReportException(failure);
  });
}
