#pragma once

#include "db/IF_Observable.h"

#include <QString>
#include <QThread>

// A background thread that can be the sender of a notification.
class cNotifyingThread : public QThread, public IF_Observable
{
public:
  using QThread::QThread;
  // The thread's handle as decimal text (the same number as a notification's sender handle).
  QString getHandle() const;
};
