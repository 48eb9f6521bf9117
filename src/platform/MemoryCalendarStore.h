#pragma once

#include "foundation/CalendarStore.h"

#include <QStringList>

#include <optional>

// For tests: calendars as set, tasks kept in memory, refusals and failures to show on request.
class MemoryCalendarStore : public CalendarStore
{
public:
  std::vector<Calendar> calendars() override { return calendarList; }
  bool saveTask(const Task& task, Error& error, QString& storedAs) override;
  bool showTask(const QString& storedAs) override;

  std::vector<Calendar> calendarList;
  std::vector<Task> saved;
  QStringList shown;
  // Set to refuse the next saves with this error.
  std::optional<Error> refusal;
  bool showWorks = true;
};
