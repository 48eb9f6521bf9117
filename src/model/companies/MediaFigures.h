#pragma once

#include "foundation/GermanNumbers.h"

#include <QString>

// The media figures of a company or of a clipping's medium (circulation, online visits, reach,
// viewers and listeners) as users type them and as they are shown: whole numbers with German
// thousands separators, within the range of the integer columns that keep them.
namespace MediaFigures {

constexpr qint64 kMaximum = 2147483647;

using Reading = GermanNumbers::WholeNumber;

// The text read as a German number field reads it: "." between groups of three digits, ","
// before a fraction ("1.234.567" and "1234567" alike), a fraction rounded, an empty text 0. Text
// that is no number (also a sign, an exponent or another script's digits), a negative number and
// a number beyond kMaximum are refused.
Reading Read(const QString& text);

// The value as shown: digits grouped by three with ".", "0" for 0.
QString Shown(qint64 value);

}  // namespace MediaFigures
