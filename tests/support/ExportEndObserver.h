#pragma once

#include "db/IF_Observer.h"
#include "db/cNotification.h"
#include "db/cRecordSetExportTask.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

// Counts the finished background exports by the paths they wrote, and whether every
// notification arrived on the main thread.
class ExportEndObserver : public IF_Observer
{
public:
  void HandleNotification(const cNotification& notification) override
  {
    if (!dynamic_cast<const cTaskFinishedNotification*>(&notification))
      return;
    paths << notification.getSenderAs<cRecordSetExportTask::ExportedFile>()->Path();
    onMainThread = onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
  }
  QStringList paths;
  bool onMainThread = true;
};
