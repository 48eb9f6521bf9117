#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Numbers as a German number field takes them, whatever the machine's locale: the digits 0 to 9,
// "." only between groups of three digits, "," before the fraction. No sign, no exponent, no blanks
// inside and no digits of another script: "1.234.567", "1234567", "12,5".
namespace GermanNumbers {

struct WholeNumber
{
  // The number to store; none when the text is refused.
  std::optional<qint64> value;
  // Why the text was refused, as a German sentence; empty when it was read.
  QString problem;
};

struct Amount
{
  std::optional<double> value;
  QString problem;
};

// A whole number from 0 to maximum, blanks around it ignored; a fraction is rounded and the empty
// text is 0. A negative number, one beyond maximum and text that is no number are refused.
WholeNumber ReadWholeNumber(const QString& text, qint64 maximum);

// A number as figures come from elsewhere (a sheet, a list, a summed column), blanks around it
// ignored: the form above with a sign ("+", "-" or "−"), beside "." a blank, a no-break, a thin or
// a narrow no-break space between the groups of three ("12 000"), the same one throughout, and a
// point before a fraction that cannot be a group of three ("12.7", "3.14159"), as English figures
// have it. None for any other text: one that goes on after its number ("12 000 Stück", "9.000" and
// a digit of another script) is no number, never its first digits. A figure beyond what a double
// holds (310 nines) is a number all the same, infinite.
std::optional<double> ReadNumber(const QString& text);

// The figure a text begins with, by the rule of ReadNumber, blanks before it skipped, and where it
// ends: "1.234,50 €" is 1234.5 up to its blank. None when the text begins with no figure, or when
// its figure goes on in a way the rule does not read: in a digit of any script ("1٣", "9.000𝟙") or
// in a separator before a digit ("12 00", "1.234.5"), or in an exponent ("1,5e-05").
struct Leading
{
  double value = 0;
  qsizetype end = 0;
};
std::optional<Leading> ReadLeadingNumber(QStringView text);

// An amount of money from 0 to maximum, rounded to the cent, with or without a trailing "€"; the
// empty text is 0. The same refusals.
Amount ReadAmount(const QString& text, double maximum);

// The value grouped by three with "." ("1.234.567"), "0" for 0.
QString Grouped(qint64 value);

// A number as the database server writes it ("-1234567.50", "84000") in the German form: "," before
// the fraction and, when grouped, "." between the whole digits' groups of three ("-1.234.567,50").
// A float with an exponent is written out in full, so that every reader of figures takes it for
// what it is: "1.5e-05" is "0,000015", "1e+20" "100.000.000.000.000.000.000". Text of any other
// form ("NaN", "Infinity") only has its point made a comma.
QString FromServerText(QStringView text, bool grouped);

// The words the server writes for a float or decimal that is no finite number, which FromServerText
// leaves as they are: "NaN", "Infinity" and "-Infinity" give their value, any other text none.
std::optional<double> ReadNonFinite(QStringView text);

}  // namespace GermanNumbers
