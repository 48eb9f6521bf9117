/*
 * Renders the address of the thread's IF_Observable part, which can differ from this, as text.
 */
#include "db/cNotifyingThread.h"

#include "db/cNotification.h"

QString cNotifyingThread::getHandle() const
{
  return QString::number(cNotification::getHandle(static_cast<const IF_Observable*>(this)));
}
