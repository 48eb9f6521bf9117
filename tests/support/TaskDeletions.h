#pragma once

// Counts the workers (Task) deleted while it lives, of those the main thread delivered an event
// to: a window must keep a worker until the handler of its end has returned, also while a message
// of that handler runs an event loop of its own.
#include "foundation/Task.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QSet>

class TaskDeletions : public QObject
{
public:
  TaskDeletions() { QCoreApplication::instance()->installEventFilter(this); }
  ~TaskDeletions() override { QCoreApplication::instance()->removeEventFilter(this); }
  TaskDeletions(const TaskDeletions&) = delete;
  TaskDeletions& operator=(const TaskDeletions&) = delete;

  int count() const { return mDeleted; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (auto* task = qobject_cast<Task*>(watched); task && !mWatched.contains(task)) {
      mWatched.insert(task);
      connect(task, &QObject::destroyed, this, [this, task] {
        mWatched.remove(task);
        ++mDeleted;
      });
    }
    return QObject::eventFilter(watched, event);
  }

private:
  QSet<const Task*> mWatched;
  int mDeleted = 0;
};
