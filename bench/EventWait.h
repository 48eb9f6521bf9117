#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

// Waits in the event loop until the condition holds, asleep between events. Qt's timed
// processEvents(flags, ms) drops WaitForMoreEvents and spins: a benchmark waiting with it burns
// a core and counts that as the program's CPU time.
namespace EventWait {

inline bool until(const std::function<bool()>& condition, int limitMs = -1)
{
  const QDeadlineTimer deadline = limitMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(limitMs);
  // Wakes the loop now and then, so that the limit is seen also when no event comes.
  QTimer wake;
  wake.start(50);
  while (!condition()) {
    if (deadline.hasExpired())
      return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

}  // namespace EventWait
