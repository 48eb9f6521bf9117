/*
 * Writes dates as SQL literals and as display text. The SQL forms take their date part from
 * isoDate, which throws on years it cannot write. A missing date becomes NULL in
 * getSQLFriendlyDate but throws in getAsSQLFriendlyString, so the array form checks each element
 * first.
 */
#include "DateExtensions.h"

#include "RuntimeException.h"

namespace DateExtensions {

namespace {

QString isoDate(const QDate& date)
{
  // Within these years yyyy gives exactly four digits and no sign.
  if (date.year() < 1 || date.year() > 9999)
    throw RuntimeException(
      QStringLiteral("Das Datum mit dem Jahr %1 kann nicht in der Datenbank gespeichert werden.").arg(date.year()));
  return date.toString(QStringLiteral("yyyy-MM-dd"));
}

[[noreturn]] void missingDate() { throw RuntimeException(QStringLiteral("Es fehlt ein Datum.")); }

}  // namespace

QString getSQLFriendlyDate(const QDate& date)
{
  if (!date.isValid())
    return QStringLiteral("NULL");
  return QLatin1Char('\'') + isoDate(date) + QLatin1Char('\'');
}

QString getAsSQLFriendlyString(const QDateTime& dateTime, bool dateOnly)
{
  if (!dateTime.isValid())
    missingDate();
  // Converted before the date is taken, since the day may change: 23:30 UTC on 5 March is 6 March
  // at UTC+1.
  const QDateTime local = dateTime.toLocalTime();
  if (dateOnly)
    return getSQLFriendlyDate(local.date()) + QStringLiteral("::date");
  return QLatin1Char('\'') + isoDate(local.date()) + QLatin1Char(' ') +
         local.time().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char('\'');
}

QString getAsSQLFriendlyString(const QDate& date, bool dateOnly)
{
  if (!date.isValid())
    missingDate();
  if (dateOnly)
    return getSQLFriendlyDate(date) + QStringLiteral("::date");
  return QLatin1Char('\'') + isoDate(date) + QStringLiteral(" 00:00:00'");
}

QString getAsSQLfriendlyArrayString(const QList<QDate>& dates)
{
  if (dates.isEmpty())
    return QStringLiteral("NULL::date[]");
  QString out = QStringLiteral("Array[");
  for (qsizetype i = 0; i < dates.size(); ++i) {
    if (i > 0)
      out.append(QLatin1Char(','));
    // A missing date keeps its place in the array as a typed NULL instead of throwing.
    out.append(dates[i].isValid() ? getAsSQLFriendlyString(dates[i], true) : QStringLiteral("NULL::date"));
  }
  out.append(QStringLiteral("]::date[]"));
  return out;
}

namespace {

// Moves the caller's pointer past the two digits written. The value must lie in 0..99; a larger
// one would give a character that is no digit.
void putTwoDigits(QChar*& out, int value)
{
  *out++ = QChar(u'0' + value / 10);
  *out++ = QChar(u'0' + value % 10);
}

}  // namespace

QString DayText(const QDate& date)
{
  // Other years Qt writes with a sign or more digits: its own form for them.
  if (!date.isValid() || date.year() < 1 || date.year() > 9999)
    return date.toString(QStringLiteral("dd.MM.yyyy"));
  // The characters start uninitialised, so the writes below must fill exactly ten: 2 + 1 + 2 + 1 +
  // 4.
  QString text(10, Qt::Uninitialized);
  QChar* out = text.data();
  putTwoDigits(out, date.day());
  *out++ = u'.';
  putTwoDigits(out, date.month());
  *out++ = u'.';
  // 2024 is written as 20 and 24, the year 7 as 00 and 07.
  putTwoDigits(out, date.year() / 100);
  putTwoDigits(out, date.year() % 100);
  return text;
}

QString HourMinuteText(const QTime& time)
{
  if (!time.isValid())
    return QString();
  QString text(5, Qt::Uninitialized);
  QChar* out = text.data();
  putTwoDigits(out, time.hour());
  *out++ = u':';
  putTwoDigits(out, time.minute());
  return text;
}

}  // namespace DateExtensions
