#pragma once

#include <QPointer>
#include <QString>
#include <QThread>

#include <exception>
#include <functional>
#include <memory>

class cDisplayRecordSetTimer;

class cPGDatabase;

// The query thread of a connection: runs one statement per run off the main thread, on a
// connection of its own of the same login (connected on first use), so that the main thread
// never waits for it. A list query hands its record set to the main thread through a
// cDisplayRecordSetTimer; a statement without result runs as one transaction exactly once. A
// failure is handed to the main thread and reported there.
class cDBThread : public QThread
{
  Q_OBJECT
public:
  // Called on the main thread when the run has ended: no exception on success.
  using Completion = std::function<void(std::exception_ptr failure)>;

  // wantsRows: a list query whose record set goes to the timer (which may be none or gone by
  // then); otherwise a statement without result.
  cDBThread(cDisplayRecordSetTimer* timer, bool wantsRows);
  ~cDBThread() override;

  // Starts sql in the connection's query thread held in slot: makes the thread on first use,
  // reuses a finished one, and waits for a running one (queries of one connection never
  // overlap and are never dropped) before making a new one. Returns once the run has started.
  // A timer makes it a list query; without one the statement is executed without result.
  static void Start(std::unique_ptr<cDBThread>& slot, std::shared_ptr<cPGDatabase> connection, const QString& sql,
                    cDisplayRecordSetTimer* timer, Completion done = {});

  // The thread body for one statement.
  void Query(const QString& sql);

protected:
  void run() override;

private:
  static void WaitUntilFinished(cDBThread& thread);
  void Finish(std::exception_ptr failure);

  QPointer<cDisplayRecordSetTimer> t;
  std::shared_ptr<cPGDatabase> mConnection;
  bool mWantsRows = false;
  QString mSql;
  Completion mDone;
};
