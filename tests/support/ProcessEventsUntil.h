#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

// Runs the event loop until the condition holds or the time is up; answers the condition. A
// short sleep between rounds keeps conditions that ask the server from flooding it.
template <class Condition>
bool ProcessEventsUntil(Condition condition, int milliseconds = 5000)
{
  QElapsedTimer clock;
  clock.start();
  while (!condition() && clock.elapsed() < milliseconds) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
  return condition();
}
