#pragma once

#include "foundation/InstalledService.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

// The user's calendar store, into which reminder tasks (a to-do with one alarm) are put. The
// application installs the desktop's store at start-up; tests install one of their own. While
// none is installed there is no calendar to write to.
class CalendarStore : public InstalledService<CalendarStore>
{
public:
  struct Calendar
  {
    // What saveTask is told the calendar by.
    QString id;
    QString title;
    bool isEditable = false;
  };

  struct Alarm
  {
    // "DISPLAY" or "EMAIL", the alarm actions of iCalendar.
    QString action;
    // Where an e-mail alarm goes; kept with any action.
    QString emailAddress;
    QDateTime absoluteTrigger;
  };

  struct Task
  {
    QString calendarId;
    QString title;
    QString notes;
    // 1 highest to 9 lowest; 5 medium.
    int priority = 5;
    QDate dueDate;
    bool isCompleted = false;
    std::vector<Alarm> alarms;
  };

  // What the store reports when it refuses a task; each text may be empty.
  struct Error
  {
    QString localizedDescription;
    QString localizedFailureReason;
    QString localizedRecoverySuggestion;
  };

  virtual ~CalendarStore() = default;

  // Every calendar, in the store's order.
  virtual std::vector<Calendar> calendars() = 0;
  // True when the store took the task, with storedAs naming it for showTask; false with the
  // error filled in.
  virtual bool saveTask(const Task& task, Error& error, QString& storedAs) = 0;
  // Shows a stored task in the desktop's calendar program; false when that could not be started.
  virtual bool showTask(const QString& storedAs) = 0;
};
