#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

// Conversions of one value of a libpq result in text format, by the column's type oid. They
// read the bytes in place; only the text and date results allocate.
namespace PgValue
{
// Type codes of a value, as the record set reports them.
constexpr int kTypeNull = 0;
constexpr int kTypeInteger = 2;   // smallint, integer
constexpr int kTypeInt64 = 3;     // bigint
constexpr int kTypeSingle = 4;    // real
constexpr int kTypeDouble = 5;    // double precision
constexpr int kTypeDate = 7;      // date, time, timestamp
constexpr int kTypeText = 8;      // text and everything else, numeric included
constexpr int kTypeBoolean = 11;  // boolean

int typeCode(unsigned int oid);

// The leading integer of the text (a fraction is cut towards zero); 0 when there is none.
// Booleans read as 1 and 0.
qint64 toInteger(const char* value, int length, unsigned int oid);
// 0.0 when the text is no number; booleans read as 1.0 and 0.0.
double toDouble(const char* value, int length, unsigned int oid);
// t, true, y, yes, on and numbers other than 0 are true.
bool toBoolean(const char* value, int length, unsigned int oid);
// Dates and time stamps of the server's ISO output; a text column is read in the ISO form or
// as the user types dates (short and long forms of the locale, and d.M.yyyy). None when the
// text is no date.
std::optional<QDateTime> toDateTime(const char* value, int length, unsigned int oid, const QLocale& locale);
// The elements of an array value ({a,"b c",NULL}); nested arrays are flattened and NULL
// elements read as empty texts.
QStringList toTextArray(const char* value, int length);
// The display form: integers with digit groups, doubles with digit groups and at most one
// decimal, dates as the short date, times of day as the short time, anything else unchanged.
QString displayText(const char* value, int length, unsigned int oid, const QLocale& locale);
}
