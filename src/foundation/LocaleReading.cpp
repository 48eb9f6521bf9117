#include "foundation/LocaleReading.h"

#include <QLocale>

namespace LocaleReading {

double CDbl(const QString& text)
{
  const QLocale locale;
  const QString decimal = locale.decimalPoint();
  const QString group = locale.groupSeparator();
  qsizetype i = 0;
  while (i < text.size() && text[i].isSpace())
    ++i;
  QString number;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
    number.append(text[i++]);
  const auto digitsAt = [&text](qsizetype at) {
    qsizetype n = 0;
    while (at + n < text.size() && text[at + n].isDigit())
      ++n;
    return n;
  };
  qsizetype run = digitsAt(i);
  number.append(QStringView(text).mid(i, run));
  i += run;
  bool integerDigits = run > 0;
  // Groups of exactly three digits after a separator continue the integer part.
  while (integerDigits && !group.isEmpty() && QStringView(text).mid(i).startsWith(group)) {
    const qsizetype next = i + group.size();
    if (digitsAt(next) != 3)
      break;
    number.append(QStringView(text).mid(next, 3));
    i = next + 3;
  }
  bool fraction = false;
  if (QStringView(text).mid(i).startsWith(decimal)) {
    const qsizetype digits = digitsAt(i + decimal.size());
    if (digits > 0) {
      number.append(u'.').append(QStringView(text).mid(i + decimal.size(), digits));
      fraction = true;
    }
  }
  if (!integerDigits && !fraction)
    return 0;
  bool ok = false;
  const double value = number.toDouble(&ok);
  return ok ? value : 0;
}

namespace {
// Two-digit years stand for the nearest year not more than 20 years ahead of today.
QDate withFullYear(const QDate& read, const QString& format)
{
  if (!read.isValid() || format.contains(QLatin1String("yyyy")))
    return read;
  const int today = QDate::currentDate().year();
  const int twoDigits = read.year() % 100;
  int year = today - today % 100 + twoDigits;
  if (year > today + 20)
    year -= 100;
  return QDate(year, read.month(), read.day());
}
}  // namespace

bool ParseDate(const QString& text, QDate& date)
{
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty())
    return false;
  const QLocale locale;
  QString shortForm = locale.dateFormat(QLocale::ShortFormat);
  // One or two digits for day and month, as users type them.
  shortForm.replace(QLatin1String("dd"), QLatin1String("d")).replace(QLatin1String("MM"), QLatin1String("M"));
  QString longYear = shortForm;
  if (!longYear.contains(QLatin1String("yyyy")))
    longYear.replace(QLatin1String("yy"), QLatin1String("yyyy"));
  // The two-digit form first: a four-digit year form would read "24" as the year 24.
  for (const QString& format : {shortForm, longYear, locale.dateFormat(QLocale::LongFormat)}) {
    const QDate read = withFullYear(locale.toDate(trimmed, format), format);
    if (read.isValid()) {
      date = read;
      return true;
    }
  }
  const QDate iso = QDate::fromString(trimmed, Qt::ISODate);
  if (!iso.isValid())
    return false;
  date = iso;
  return true;
}

}  // namespace LocaleReading
