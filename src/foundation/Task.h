#pragma once

#include "foundation/TaskEvent.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

// A worker thread whose subclass does its work in Run and reports to the main thread through
// events: Begin, OnUpdateUI, then Finished or Killed (or Failed), delivered on the main thread
// in the order they were queued. Create it on the main thread, start it once, and keep it alive
// until its Finished, Killed or Failed handler has run (deleteLater there is fine).
//
// Kill is cooperative: it asks the worker to end, and the worker ends at its next check point
// (CheckKill, Sleep, or an UpdateUI call on the worker thread), which unwinds Run.
class Task : public QObject
{
  Q_OBJECT

public:
  Task();
  // Kills and waits for the worker. A subclass whose Run uses its own members calls KillAndWait
  // in its destructor, before those members go.
  ~Task() override;

  void Start();
  void Kill();
  void KillAndWait();
  // Waits until the worker has ended (queued events are delivered later, on the main thread).
  void Wait();
  bool IsRunning() const { return mRunning; }
  bool KillRequested() const { return mKillRequested; }

  // Queues an UpdateUI event with these arguments; callable from the worker and the main thread.
  void UpdateUI(const QVariantMap& arguments);
  // The same with the pairs made into a map in the order given; a later key replaces an earlier.
  void UpdateUI(std::initializer_list<std::pair<QString, QVariant>> pairs);
  // On the main thread: the answer to the question the worker waits on in AskMainThread.
  void Answer(const QVariant& answer);

protected:
  // The work, on the worker thread. It must not touch widgets.
  virtual void Run() = 0;

  // Main-thread handlers; those a subclass does not implement drop their events.
  virtual void Begin() {}
  virtual void OnUpdateUI(const QVariantMap& arguments) { Q_UNUSED(arguments); }
  virtual void Finished() {}
  virtual void Killed() {}
  // Run raised: by default the failure is reported to the user (a cancellation silently).
  virtual void Failed(const std::exception_ptr& failure);

  // Check points for Kill inside Run: they unwind Run once Kill has been called.
  void CheckKill() const;
  void Sleep(int milliseconds);
  // On the worker: hands the arguments to OnUpdateUI as UpdateUI does and waits until the main
  // thread answers them (Answer), which is what it returns; a Kill ends the wait as at every
  // check point. The handler must answer, whatever it does.
  QVariant AskMainThread(const QVariantMap& arguments);

private:
  struct KillSignal
  {};
  // How long one turn of the main thread's loop hands events over at most.
  static constexpr qint64 kDispatchMilliseconds = 20;

  void Event_Run();
  void InternalPushEvent(TaskEvent event);
  void InternalDispatchEvents();
  void deliver(const TaskEvent& event);
  bool onWorkerThread() const;

  std::mutex mLock;
  std::deque<TaskEvent> mEvents;
  bool mDeliveryArmed = false;

  std::mutex mSleepMutex;
  std::condition_variable mSleepWake;
  std::optional<QVariant> mAnswer;
  std::atomic<bool> mKillRequested = false;
  std::atomic<bool> mRunning = false;
  std::thread mThread;
};
