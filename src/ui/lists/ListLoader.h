#pragma once

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class cDBThread;
class cRecordSet;

// Loads one list's rows through the query thread without making the main thread wait. Every
// request supersedes the ones before it, and a result that arrives all the same is dropped by its
// generation. At most one statement of the list runs and one waits: a new request takes the
// waiting one's place (a burst of change notices becomes one more query), and a request that
// cancels the running one too (a new search text) stops it on the server. A result that arrives while a
// modal loop is open (a question asked from a row handler, a context menu) waits until the last
// loop has closed, so that code holding row numbers never sees the rows renumbered under it;
// only the newest result is kept for then.
class ListLoader : public QObject
{
  Q_OBJECT

public:
  // On the worker, on the fetched rows: all the work on every row.
  using Prepare = std::function<void(const std::shared_ptr<cRecordSet>& rows)>;
  // On the main thread, for the newest request only: the rows, or the failure.
  using Done = std::function<void(std::shared_ptr<cRecordSet> rows, std::exception_ptr failure)>;

  explicit ListLoader(QObject* parent = nullptr);
  ~ListLoader() override;

  void request(cDBThread& thread, const QString& sql, Prepare prepare, Done done, bool cancelRunning = false);
  // Drops whatever is on its way.
  void cancel();
  // A request is waiting, running or waiting for a modal loop to close.
  bool isBusy() const { return mOutstanding != 0 || mPending != nullptr; }
  quint64 generation() const { return mGeneration; }

Q_SIGNALS:
  void busyChanged(bool busy);

private:
  struct Arrival;
  void arrived(quint64 ticket, quint64 generation, std::shared_ptr<cRecordSet> rows, std::exception_ptr failure);
  void cancelTickets(std::size_t keep);
  void applyPending();

  cDBThread* mThread = nullptr;
  // Tickets not yet answered, oldest first: the running one (or the next to run) and the newest.
  std::vector<quint64> mTickets;
  quint64 mGeneration = 0;
  // Generation of the request whose answer is still to come, 0 when none.
  quint64 mOutstanding = 0;
  std::shared_ptr<Arrival> mPending;
  bool mWaitingForLoops = false;
  Done mDone;
};
