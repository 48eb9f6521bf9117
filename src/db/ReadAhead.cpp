/*
 * Hands the statement to the user connection's query thread when the connection is up and that
 * thread is not busy, and otherwise leaves it for Take to run. The request's callback and Take
 * share one State: the callback stores rows and failure under the mutex and wakes Take, which
 * blocks until done is set. A null mState marks that nothing was submitted.
 */
#include "db/ReadAhead.h"

#include "db/DB.h"
#include "db/cDBThread.h"
#include "db/cPGDatabase.h"
#include "db/cRecordSet.h"

#include <condition_variable>
#include <exception>
#include <mutex>

struct ReadAhead::State
{
  std::mutex mutex;
  std::condition_variable settled;
  bool done = false;
  std::shared_ptr<cRecordSet> rows;
  std::exception_ptr failure;
};

ReadAhead::ReadAhead(const QString& sql, Prepare prepare) : mSql(sql), mPrepare(std::move(prepare))
{
  const std::shared_ptr<cPGDatabase> connection = DB::getUserConnection(false, false);
  if (!connection || !connection->IsConnected())
    return;
  // Only a thread with nothing to do: behind a long list of another window it would come later
  // than read here.
  const cDBThread* running = connection->QueryThread();
  if (running && !running->IsIdle())
    return;
  auto state = std::make_shared<State>();
  cDBThread::Request request;
  request.sql = mSql;
  request.prepare = mPrepare;
  // The callback holds its own reference to the state, so it can still settle after the ReadAhead
  // is gone.
  request.settled = [state](const std::shared_ptr<cRecordSet>& rows, std::exception_ptr failure) {
    std::lock_guard lock(state->mutex);
    state->rows = rows;
    state->failure = failure;
    state->done = true;
    state->settled.notify_all();
  };
  connection->QueryWorker().Submit(std::move(request));
  mState = std::move(state);
}

ReadAhead::~ReadAhead() = default;

std::shared_ptr<cRecordSet> ReadAhead::Take()
{
  if (!mState) {
    std::shared_ptr<cRecordSet> rows = DB::DB_Select(mSql, std::nullopt, 2);
    if (mPrepare && rows)
      mPrepare(rows);
    return rows;
  }
  const std::shared_ptr<State> state = std::exchange(mState, nullptr);
  std::unique_lock lock(state->mutex);
  state->settled.wait(lock, [&state] { return state->done; });
  if (state->failure)
    std::rethrow_exception(state->failure);
  return state->rows;
}
