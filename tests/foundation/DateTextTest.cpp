// The day and time texts written directly are Qt's own for the same formats, at the edges of
// days, months, years and hours included.
#include "foundation/DateExtensions.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTime>

TEST(DateText, DayAndTimeTextsAreThoseOfQtsFormats)
{
  for (const QDate& date : {QDate(2024, 3, 5), QDate(1999, 12, 31), QDate(2000, 1, 1), QDate(1, 1, 1), QDate(999, 7, 9),
                            QDate(9999, 12, 31), QDate(10000, 1, 1), QDate(-44, 3, 15), QDate()}) {
    SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
    EXPECT_EQ(DateExtensions::DayText(date), date.toString(QStringLiteral("dd.MM.yyyy")));
  }
  for (const QTime& time : {QTime(0, 0), QTime(9, 5, 59), QTime(23, 59, 59, 999), QTime(12, 30), QTime()}) {
    SCOPED_TRACE(time.toString(Qt::ISODateWithMs).toStdString());
    EXPECT_EQ(DateExtensions::HourMinuteText(time), time.toString(QStringLiteral("HH:mm")));
  }
}
