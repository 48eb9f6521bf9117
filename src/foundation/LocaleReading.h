#pragma once

#include <QDate>
#include <QString>

#include <optional>

// Numbers and dates as users type them, read in the user's locale (QLocale's default).
namespace LocaleReading {

// The number the text begins with, in the user's decimal and thousands separators: "1.234,50 €"
// gives 1234.5 under a German locale. A thousands separator counts only between groups of three
// digits, so "3.9" gives 3 there, never 39. Blanks before the number are skipped; a text that
// begins with no number gives 0.
double CDbl(const QString& text);
// The same number, none where CDbl gives 0 for want of one: a text that begins with no number, or
// whose number goes on in digits of another script ("1٣"), which the conversion cannot read.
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
