/*
 * Hands a query to the worker thread and passes its result to the caller's callback once no modal
 * loop is open. Each request and each cancel raises the generation; arrived and applyPending
 * compare against it, so an outdated answer ends there without reaching the callback.
 */
#include "ui/lists/ListLoader.h"

#include "db/cDBThread.h"
#include "db/cRecordSet.h"
#include "foundation/ModalLoops.h"

struct ListLoader::Arrival
{
  quint64 generation = 0;
  std::shared_ptr<cRecordSet> rows;
  std::exception_ptr failure;
};

ListLoader::ListLoader(QObject* parent) : QObject(parent) {}

ListLoader::~ListLoader() { cancel(); }

void ListLoader::request(cDBThread& thread, const QString& sql, Prepare prepare, Done done, bool cancelRunning)
{
  const bool wasBusy = isBusy();
  // Must run while mThread still names the old thread, which issued these tickets.
  if (mThread != &thread)
    cancelTickets(0);
  // The oldest is running or about to: it stays unless asked otherwise; its rows will be stale.
  cancelTickets(cancelRunning ? 0 : 1);
  mThread = &thread;
  mDone = std::move(done);
  const quint64 generation = ++mGeneration;
  mOutstanding = generation;
  mPending.reset();
  cDBThread::Request r;
  r.sql = sql;
  r.receiver = this;
  r.prepare = std::move(prepare);
  // Shared because the callback is built before Submit returns the number it needs.
  auto ticket = std::make_shared<quint64>(0);
  r.delivered = [this, generation, ticket](std::shared_ptr<cRecordSet> rows, std::exception_ptr failure) {
    arrived(*ticket, generation, std::move(rows), failure);
  };
  *ticket = thread.Submit(std::move(r));
  mTickets.push_back(*ticket);
  if (!wasBusy)
    Q_EMIT busyChanged(true);
}

void ListLoader::cancelTickets(std::size_t keep)
{
  while (mTickets.size() > keep) {
    if (mThread)
      mThread->Cancel(mTickets.back());
    mTickets.pop_back();
  }
}

void ListLoader::cancel()
{
  const bool wasBusy = isBusy();
  cancelTickets(0);
  // Makes an answer that escaped the cancellation fail the generation check.
  ++mGeneration;
  mOutstanding = 0;
  mPending.reset();
  if (wasBusy)
    Q_EMIT busyChanged(false);
}

void ListLoader::arrived(quint64 ticket, quint64 generation, std::shared_ptr<cRecordSet> rows,
                         std::exception_ptr failure)
{
  std::erase(mTickets, ticket);
  // Superseded on its way: nobody wants it.
  if (generation != mGeneration)
    return;
  mOutstanding = 0;
  mPending = std::make_shared<Arrival>(Arrival{generation, std::move(rows), failure});
  if (ModalLoops::noneOpen()) {
    applyPending();
    return;
  }
  // One registered wait is enough: a newer result replaces mPending, and the waiting callback
  // takes whatever is there.
  if (!mWaitingForLoops) {
    mWaitingForLoops = true;
    ModalLoops::whenNoneOpen(this, [this] {
      mWaitingForLoops = false;
      applyPending();
    });
  }
}

void ListLoader::applyPending()
{
  // Emptied first, so isBusy() is already false when the signal and the callback run.
  const std::shared_ptr<Arrival> arrival = std::exchange(mPending, nullptr);
  if (!arrival || arrival->generation != mGeneration)
    return;
  Q_EMIT busyChanged(isBusy());
  if (mDone)
    mDone(std::move(arrival->rows), arrival->failure);
}
