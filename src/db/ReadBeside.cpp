/*
 * Submits the statements one by one to the query thread and gathers their outcomes in one shared
 * Arrivals. Each request that settles fills its own slot under the mutex and counts down; the one
 * that reaches zero queues a single call to the main thread, where done gets the rows and the
 * first failure.
 */
#include "db/ReadBeside.h"

#include "db/DB.h"
#include "db/cDBThread.h"
#include "db/cPGDatabase.h"

#include <QCoreApplication>
#include <QPointer>

#include <mutex>

namespace ReadBeside {

namespace {

// What the statements have brought so far; the last one to settle delivers.
struct Arrivals
{
  std::mutex mutex;
  Rows rows;
  std::exception_ptr failure;
  qsizetype left = 0;
  // Needed beside the QPointer, whose null alone cannot tell a caller without a receiver from one
  // whose receiver has died.
  bool watchesReceiver = false;
  QPointer<QObject> receiver;
  Done done;
};

void deliver(const std::shared_ptr<Arrivals>& arrivals)
{
  QCoreApplication* app = QCoreApplication::instance();
  if (!app)
    return;
  QMetaObject::invokeMethod(
    app,
    [arrivals] {
      if (arrivals->watchesReceiver && arrivals->receiver.isNull())
        return;
      arrivals->done(std::move(arrivals->rows), arrivals->failure);
    },
    Qt::QueuedConnection);
}

}  // namespace

void Select(const QStringList& statements, QObject* receiver, Done done)
{
  if (statements.isEmpty()) {
    done({}, nullptr);
    return;
  }
  auto arrivals = std::make_shared<Arrivals>();
  arrivals->rows.resize(std::size_t(statements.size()));
  // The full count stands before the first Submit, so a request that settles early cannot reach
  // zero while others are still to come.
  arrivals->left = statements.size();
  arrivals->watchesReceiver = receiver != nullptr;
  arrivals->receiver = receiver;
  arrivals->done = std::move(done);
  cDBThread& worker = DB::getUserConnection(true, true)->QueryWorker();
  for (qsizetype i = 0; i < statements.size(); ++i) {
    cDBThread::Request request;
    request.sql = statements[i];
    // Flat, as DB_Select reads by default.
    request.kind = 0;
    // Settled on the worker, also when the statement is dropped: the caller always hears.
    request.settled = [arrivals, i](const std::shared_ptr<cRecordSet>& rows, std::exception_ptr failure) {
      bool last = false;
      {
        std::lock_guard lock(arrivals->mutex);
        arrivals->rows[std::size_t(i)] = rows;
        if (failure && !arrivals->failure)
          arrivals->failure = failure;
        last = --arrivals->left == 0;
      }
      if (last)
        deliver(arrivals);
    };
    worker.Submit(std::move(request));
  }
}

}  // namespace ReadBeside
