#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QThread>

// The threads of this process and whether one sleeps in a wait for a futex (a condition variable,
// or a mutex another thread holds), as the kernel tells in /proc: a test knows so that a worker
// has come to a wait, where a time waited would only guess.
namespace WaitingThreads {

inline QSet<qint64> All()
{
  QSet<qint64> threads;
  for (const QString& entry : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    threads.insert(entry.toLongLong());
  return threads;
}

inline QByteArray readProc(qint64 thread, const char* file)
{
  QFile proc(QStringLiteral("/proc/self/task/%1/%2").arg(thread).arg(QLatin1String(file)));
  return proc.open(QIODevice::ReadOnly) ? proc.readAll() : QByteArray();
}

// A thread that has ended waits for nothing. Where the kernel does not name the wait, any sleep
// counts.
inline bool WaitsOnFutex(qint64 thread)
{
  const QByteArray stat = readProc(thread, "stat");
  const qsizetype name = stat.lastIndexOf(')');
  if (name < 0 || stat.mid(name + 2, 1) != "S")
    return false;
  const QByteArray channel = readProc(thread, "wchan");
  return channel.isEmpty() || channel == "0" || channel.contains("futex");
}

// Waits, without running the event loop, until the condition holds or the time is up; answers
// whether it held. Not asked again once it held: a thread that has come to a wait may wake a
// moment later (the query thread writing a send's sent times), and that it came there is what
// was waited for.
template <class Condition>
bool Until(Condition condition, int milliseconds = 30000)
{
  QElapsedTimer clock;
  clock.start();
  do {
    if (condition())
      return true;
    QThread::msleep(1);
  } while (clock.elapsed() < milliseconds);
  return condition();
}

// Waits until every thread made since before (those of All() then) sleeps on a futex, and at
// least one was made.
inline bool UntilNewThreadsWait(const QSet<qint64>& before, int milliseconds = 30000)
{
  return Until(
    [&] {
      const QSet<qint64> made = All() - before;
      bool waiting = !made.isEmpty();
      for (qint64 thread : made)
        waiting = waiting && WaitsOnFutex(thread);
      return waiting;
    },
    milliseconds);
}

}  // namespace WaitingThreads
