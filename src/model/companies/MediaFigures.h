#pragma once

#include <QString>

#include <optional>

// The media figures of a company (circulation, online visits, reach, viewers and listeners) as
// users type them and as they are shown: whole numbers in the user's locale, with thousands
// separators, within the range of the integer columns that keep them.
namespace MediaFigures {

constexpr qint64 kMaximum = 2147483647;

struct Reading
{
  // The number to store; none when the text is refused.
  std::optional<qint64> value;
  // Why the text was refused, in words for the user; empty when it was read.
  QString problem;
};

// The text read in the user's locale: thousands separators between groups of three digits and
// the decimal separator are taken ("1.234.567" and "1234567" alike under German), a fraction is
// rounded, an empty text is 0. Text that is no number, a negative number and a number beyond
// kMaximum are refused.
Reading Read(const QString& text);

// The value as shown: digits grouped by three with the locale's thousands separator, "0" for 0.
QString Shown(qint64 value);

}  // namespace MediaFigures
