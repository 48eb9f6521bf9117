#include "foundation/Task.h"

#include "foundation/ExceptionHelpers.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QPointer>

#include <chrono>

namespace {
// The task whose worker runs on this thread.
thread_local const Task* tWorkerOf = nullptr;
}  // namespace

Task::Task() = default;

Task::~Task() { KillAndWait(); }

void Task::Start()
{
  if (mThread.joinable())
    ExceptionHelpers::RaiseException(QStringLiteral("Task started twice"));
  mRunning = true;
  mThread = std::thread([this] { Event_Run(); });
}

void Task::Kill()
{
  {
    std::lock_guard lock(mSleepMutex);
    mKillRequested = true;
  }
  mSleepWake.notify_all();
}

void Task::KillAndWait()
{
  Kill();
  Wait();
}

void Task::Wait()
{
  if (mThread.joinable() && std::this_thread::get_id() != mThread.get_id())
    mThread.join();
}

void Task::UpdateUI(const QVariantMap& arguments)
{
  // Nothing the worker reports after Kill reaches the main thread.
  if (onWorkerThread())
    CheckKill();
  TaskEvent event(TaskEvent::Types::UpdateUI);
  event.Arguments = arguments;
  InternalPushEvent(std::move(event));
}

void Task::UpdateUI(std::initializer_list<std::pair<QString, QVariant>> pairs)
{
  QVariantMap arguments;
  for (const auto& [key, value] : pairs)
    arguments.insert(key, value);
  UpdateUI(arguments);
}

void Task::Failed(const std::exception_ptr& failure) { ExceptionHelpers::ReportException(failure); }

void Task::CheckKill() const
{
  if (mKillRequested)
    throw KillSignal();
}

void Task::Sleep(int milliseconds)
{
  std::unique_lock lock(mSleepMutex);
  mSleepWake.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return mKillRequested.load(); });
  lock.unlock();
  CheckKill();
}

QVariant Task::AskMainThread(const QVariantMap& arguments)
{
  {
    std::lock_guard lock(mSleepMutex);
    mAnswer.reset();
  }
  UpdateUI(arguments);
  std::unique_lock lock(mSleepMutex);
  mSleepWake.wait(lock, [this] { return mKillRequested.load() || mAnswer.has_value(); });
  const QVariant answer = mAnswer.value_or(QVariant());
  lock.unlock();
  CheckKill();
  return answer;
}

void Task::Answer(const QVariant& answer)
{
  {
    std::lock_guard lock(mSleepMutex);
    mAnswer = answer;
  }
  mSleepWake.notify_all();
}

void Task::Event_Run()
{
  tWorkerOf = this;
  InternalPushEvent(TaskEvent(TaskEvent::Types::Begin));
  try {
    Run();
    InternalPushEvent(TaskEvent(TaskEvent::Types::Finished));
  } catch (const KillSignal&) {
    InternalPushEvent(TaskEvent(TaskEvent::Types::Killed));
  } catch (...) {
    // Never let the failure end the process on the worker: the main thread reports it.
    TaskEvent event(TaskEvent::Types::Failed);
    event.Failure = std::current_exception();
    InternalPushEvent(std::move(event));
  }
  mRunning = false;
}

void Task::InternalPushEvent(TaskEvent event)
{
  std::lock_guard lock(mLock);
  mEvents.push_back(std::move(event));
  if (mDeliveryArmed)
    return;
  mDeliveryArmed = true;
  QMetaObject::invokeMethod(
    this, [this] { InternalDispatchEvents(); }, Qt::QueuedConnection);
}

void Task::InternalDispatchEvents()
{
  // A worker faster than the handling of its events would otherwise keep the main thread here
  // for as long as it runs: after a short while the rest waits for the next turn of the loop.
  QElapsedTimer turn;
  turn.start();
  for (;;) {
    std::unique_lock lock(mLock);
    if (mEvents.empty()) {
      mDeliveryArmed = false;
      return;
    }
    if (turn.elapsed() >= kDispatchMilliseconds) {
      lock.unlock();
      QMetaObject::invokeMethod(
        this, [this] { InternalDispatchEvents(); }, Qt::QueuedConnection);
      return;
    }
    const TaskEvent event = std::move(mEvents.front());
    mEvents.pop_front();
    lock.unlock();
    // A handler's question or message runs an event loop, in which the task's owner may go (its
    // window closed by a quit): then nothing more is delivered.
    const QPointer<Task> alive(this);
    try {
      deliver(event);
      if (!alive)
        return;
    } catch (...) {
      // A failing handler loses only its own event: the rest is delivered on the next turn of
      // the event loop, so a pending Finished is never stranded.
      ExceptionHelpers::ReportException(std::current_exception());
      if (!alive)
        return;
      QMetaObject::invokeMethod(
        this, [this] { InternalDispatchEvents(); }, Qt::QueuedConnection);
      return;
    }
  }
}

void Task::deliver(const TaskEvent& event)
{
  switch (event.Type) {
  case TaskEvent::Types::Begin:
    Begin();
    break;
  case TaskEvent::Types::Finished:
    Finished();
    break;
  case TaskEvent::Types::UpdateUI:
    OnUpdateUI(event.Arguments);
    break;
  case TaskEvent::Types::Killed:
    Killed();
    break;
  case TaskEvent::Types::Failed:
    Failed(event.Failure);
    break;
  }
}

bool Task::onWorkerThread() const { return tWorkerOf == this; }
