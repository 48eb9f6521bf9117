/*
 * Reads typed numbers and dates. Numbers go through GermanNumbers, and CDbl only adds a 0 for
 * "none" to ReadNumber. ParseDate tries the locale's forms in turn through ReadDate, then ISO, and
 * the first valid date wins. ReadDate turns a numeric format into a regular expression and leaves
 * formats with names to QLocale.
 */
#include "foundation/LocaleReading.h"

#include "foundation/GermanNumbers.h"

#include <QList>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace LocaleReading {

double CDbl(const QString& text) { return ReadNumber(text).value_or(0); }

std::optional<double> ReadNumber(const QString& text)
{
  const std::optional<GermanNumbers::Leading> figure = GermanNumbers::ReadLeadingNumber(text);
  if (!figure || !std::isfinite(figure->value))
    return std::nullopt;
  return figure->value;
}

int FullYear(int twoDigits)
{
  const int today = QDate::currentDate().year();
  // Starts in the current century and steps back once if that is too far ahead: in 2026, 99 gives
  // 2099, which is above 2046, so 1999.
  int year = today - today % 100 + twoDigits % 100;
  if (year > today + 20)
    year -= 100;
  return year;
}

QDate ReadDate(const QString& text, const QString& format)
{
  // A numeric form is read here, with the year decided before the date is checked: Qt takes
  // "yy" for 19yy and would refuse 29.2.00 since 1900 has no 29 February.
  QString pattern = QStringLiteral("^");
  // Holds one entry per capture group, in the format's order; 'y' marks a two-digit year and 'Y' a
  // four-digit one. "d.M.yy" gives d, M, y.
  QList<QChar> order;
  bool numeric = true;
  for (qsizetype i = 0; i < format.size() && numeric;) {
    const QChar c = format.at(i);
    qsizetype run = 1;
    while (i + run < format.size() && format.at(i + run) == c)
      ++run;
    if (c == u'd' || c == u'M') {
      // Three or more letters stand for day or month names, which digits cannot match, so the
      // format goes to QLocale.
      numeric = run <= 2;
      pattern += QStringLiteral("(\\d{1,2})");
      order << c;
    } else if (c == u'y') {
      numeric = run == 2 || run == 4;
      pattern += run == 2 ? QStringLiteral("(\\d{2})") : QStringLiteral("(\\d{4})");
      order << (run == 2 ? QChar(u'y') : QChar(u'Y'));
    } else if (c.isLetter() || c == u'\'') {
      numeric = false;
    } else {
      pattern += QRegularExpression::escape(format.mid(i, run));
    }
    i += run;
  }
  if (!numeric)
    return QLocale().toDate(text, format);
  const QRegularExpressionMatch match = QRegularExpression(pattern + u'$').match(text);
  if (!match.hasMatch())
    return {};
  int day = 0, month = 0, year = 0;
  for (qsizetype k = 0; k < order.size(); ++k) {
    // Group 0 is the whole match, so entry k belongs to group k + 1.
    const int value = match.captured(int(k) + 1).toInt();
    switch (order[k].unicode()) {
    case u'd':
      day = value;
      break;
    case u'M':
      month = value;
      break;
    case u'y':
      year = FullYear(value);
      break;
    default:
      year = value;
    }
  }
  // A part the format lacks is still 0, which makes the date invalid, as does a day like 31.2.
  return QDate(year, month, day);
}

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
  // Without this check "yyyy" would double to eight letters, which ReadDate does not take as
  // numeric.
  if (!longYear.contains(QLatin1String("yyyy")))
    longYear.replace(QLatin1String("yy"), QLatin1String("yyyy"));
  for (const QString& format : {shortForm, longYear, locale.dateFormat(QLocale::LongFormat)}) {
    const QDate read = ReadDate(trimmed, format);
    if (read.isValid()) {
      date = read;
      return true;
    }
  }
  // ISO whole: Qt's own reading passes over what follows a valid start and takes a sign.
  static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
  const QRegularExpressionMatch match = iso.match(trimmed);
  if (!match.hasMatch())
    return false;
  const QDate read(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
  // The pattern checks digits only: 2024-02-30 matches but is no date, and the caller's date must
  // stay unchanged.
  if (!read.isValid())
    return false;
  date = read;
  return true;
}

}  // namespace LocaleReading
