#pragma once

#include <QDate>
#include <QString>

#include <optional>

// Numbers and dates as users type them: numbers German whatever the locale, as the program writes
// them and as the import reads them (GermanNumbers); dates in the user's locale (QLocale's default).
namespace LocaleReading {

// The figure the text begins with, by GermanNumbers::ReadLeadingNumber: "1.234,50 €" gives 1234.5,
// "12 000 Stück" 12000, "3.9" 3.9. 0 where ReadNumber gives none.
double CDbl(const QString& text);
// The same figure; none for a text that begins with none, whose figure goes on in a way a number
// does not ("1٣", "9.000𝟙", "12 00"), or that is beyond what a double holds.
std::optional<double> ReadNumber(const QString& text);

// The year a two-digit year stands for, wherever a date is typed: the nearest year not more than
// 20 years ahead of today (in 2026, 46 is 2046 and 47 is 1947).
int FullYear(int twoDigits);

// The date of a text in one date format of QLocale. Numeric forms (d, dd, M, MM, yy, yyyy and
// separators) are read whole, a two-digit year by FullYear before the date is checked; other
// forms go to QLocale. An invalid date when the text does not fit.
QDate ReadDate(const QString& text, const QString& format);

// A calendar date in one of the user's forms: the short form with one or two digits for day and
// month and a two- or four-digit year (two digits mean the nearest year not more than 20 years
// ahead), the long form, or ISO (2024-03-05, nothing before or after it). Answers false and
// leaves date alone otherwise.
bool ParseDate(const QString& text, QDate& date);

}  // namespace LocaleReading
