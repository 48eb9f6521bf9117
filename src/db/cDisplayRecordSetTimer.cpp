/*
 * Passes a record set between threads under a mutex; a second hand-over before the timer fires
 * replaces the first.
 */
#include "db/cDisplayRecordSetTimer.h"

#include "db/cRecordSet.h"

#include <QThread>

cDisplayRecordSetTimer::cDisplayRecordSetTimer(QObject* parent) : DelegatingTimer(parent) {}

void cDisplayRecordSetTimer::HandOver(std::shared_ptr<cRecordSet> recordSet)
{
  {
    std::lock_guard lock(mMutex);
    mRecordSet = std::move(recordSet);
  }
  // The lock is released by now, so a handler run by FireNow can call mRs, which takes the same
  // non-recursive mutex.
  if (Period() == 0 && QThread::currentThread() == thread())
    FireNow();
  else
    setMode(Single);
}

std::shared_ptr<cRecordSet> cDisplayRecordSetTimer::mRs() const
{
  std::lock_guard lock(mMutex);
  return mRecordSet;
}
