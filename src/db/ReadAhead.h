#pragma once

#include <QString>

#include <functional>
#include <memory>

class cRecordSet;

// A read handed to the user connection's query thread at once, for a caller on the main thread
// that takes its rows later: the statement, and the work on its rows, run while the caller does
// other things (a window builds itself and reads its small lists), and taking them waits only
// for what is left. When the query thread is busy with requests of others, taking would wait
// for those too: the read then runs when it is taken, on the caller's own connection, with the
// same work on its rows. Either way the caller gets the rows of its statement or its failure,
// and nothing reaches the main thread's queue.
class ReadAhead
{
public:
  // On the rows, where they are fetched: the work on every row the caller is not to wait for.
  using Prepare = std::function<void(const std::shared_ptr<cRecordSet>& rows)>;

  ReadAhead(const QString& sql, Prepare prepare);
  // A read that was never taken runs out on its own; nobody waits for it.
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The rows with the work on them done; raises what the statement or the work raised. Once.
  std::shared_ptr<cRecordSet> Take();
  // Whether the query thread has it (for tests and benchmarks).
  bool RunsAhead() const { return mState != nullptr; }

private:
  struct State;
  QString mSql;
  Prepare mPrepare;
  std::shared_ptr<State> mState;
};
