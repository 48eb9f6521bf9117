#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// SQL forms of dates and dates with time. Years outside 1..9999 raise RuntimeException.
namespace DateExtensions {

// '2024-03-05', or NULL for a missing (null or invalid) date.
QString getSQLFriendlyDate(const QDate& date);

// With dateOnly '2024-03-05'::date, else '2024-03-05 14:07:09' in local time without a cast.
// A missing date raises RuntimeException.
QString getAsSQLFriendlyString(const QDateTime& dateTime, bool dateOnly);
QString getAsSQLFriendlyString(const QDate& date, bool dateOnly = true);

// Array['2024-03-05'::date,NULL::date]::date[]; an empty list gives NULL::date[].
QString getAsSQLfriendlyArrayString(const QList<QDate>& dates);

// What date.toString("dd.MM.yyyy") and time.toString("HH:mm") give, written directly: a long
// list writes them once a row, and Qt reads the format anew at every call.
QString DayText(const QDate& date);
QString HourMinuteText(const QTime& time);

}  // namespace DateExtensions
