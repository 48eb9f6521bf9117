#pragma once

#include "foundation/CalendarStore.h"

#include <QString>

// The calendar store as a folder of iCalendar calendars: each sub-folder is one calendar (its
// name the title), each task one file of its own in it, "<uid>.ics", holding one VTODO with its
// VALARM, readable by desktop calendar programs. Folders are made for the owner only and task
// files written 0600, since reminders name the people one deals with. A folder without any
// calendar gets the calendar "Relavo" on first use.
class ICalendarFolderStore : public CalendarStore
{
public:
  explicit ICalendarFolderStore(QString root);

  // The folder in the user's data folder that the application uses.
  static QString DefaultRoot();
  static inline const QString kDefaultCalendar = QStringLiteral("Relavo");

  std::vector<Calendar> calendars() override;
  bool saveTask(const Task& task, Error& error, QString& storedAs) override;
  // Opens the task's file with the desktop's program for calendars.
  bool showTask(const QString& storedAs) override;

  // The file's text: CRLF line ends, lines folded at 75 bytes, texts escaped.
  static QByteArray ICalendarText(const Task& task, const QString& uid, const QDateTime& stamp);

private:
  QString mRoot;
};
