/*
 * Saved tasks and show requests are appended in order.
 */
#include "platform/MemoryCalendarStore.h"

bool MemoryCalendarStore::saveTask(const Task& task, Error& error, QString& storedAs)
{
  if (refusal) {
    error = *refusal;
    return false;
  }
  saved.push_back(task);
  // Taken after the push, so numbering starts at "task-1".
  storedAs = QStringLiteral("task-%1").arg(saved.size());
  return true;
}

bool MemoryCalendarStore::showTask(const QString& storedAs)
{
  shown << storedAs;
  return showWorks;
}
