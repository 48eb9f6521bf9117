#include "db/DelegatingTimer.h"

#include <QThread>

DelegatingTimer::DelegatingTimer(QObject* parent) : QObject(parent), mTimer(this)
{
  QObject::connect(&mTimer, &QTimer::timeout, this, &DelegatingTimer::fire);
}

void DelegatingTimer::setPeriod(int milliseconds) { mTimer.setInterval(milliseconds); }

void DelegatingTimer::setMode(Mode mode)
{
  if (QThread::currentThread() == thread()) {
    applyMode(mode);
    return;
  }
  QMetaObject::invokeMethod(
    this, [this, mode] { applyMode(mode); }, Qt::QueuedConnection);
}

void DelegatingTimer::applyMode(Mode mode)
{
  mMode = mode;
  if (mode == Off) {
    mTimer.stop();
    return;
  }
  mTimer.setSingleShot(mode == Single);
  mTimer.start();
}

void DelegatingTimer::FireNow()
{
  mTimer.stop();
  mMode = Single;
  fire();
}

void DelegatingTimer::fire()
{
  if (mMode == Single)
    mMode = Off;
  if (!mHandler) {
    Q_EMIT Action(this);
    return;
  }
  // A copy runs, so that the handler may replace itself or release the timer meanwhile.
  const Handler handler = mHandler;
  handler(*this);
}
