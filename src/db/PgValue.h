#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <cstring>
#include <optional>
#include <vector>

// Conversions of one value of a libpq result in text format, by the column's type oid. They
// read the bytes in place; only the text and date results allocate.
namespace PgValue {
// Type codes of a value, as cRecordSet::getColumnType reports them. The numbers are the
// platform's field type codes, which callers may have stored; compare with these names only.
enum ColumnType : int {
  kTypeNull = 0,
  kTypeInteger = 2,   // smallint, integer
  kTypeInt64 = 3,     // bigint
  kTypeSingle = 4,    // real
  kTypeDouble = 5,    // double precision
  kTypeDate = 7,      // date, time, timestamp
  kTypeText = 8,      // text and everything else, numeric included
  kTypeBoolean = 11,  // boolean
};

int typeCode(unsigned int oid);

// The leading integer of the text (a fraction is cut towards zero); 0 when there is none.
// Booleans read as 1 and 0.
qint64 toInteger(const char* value, int length, unsigned int oid);
// The same for a NUL-terminated value, with a fast path for plain digits.
inline qint64 toInteger(const char* value, unsigned int oid)
{
  const char* p = value;
  const bool negative = *p == '-';
  if (negative)
    ++p;
  qint64 result = 0;
  int digits = 0;
  for (; *p >= '0' && *p <= '9' && digits < 18; ++p, ++digits)
    result = result * 10 + (*p - '0');
  if (*p == '\0' && digits > 0)
    return negative ? -result : result;
  return toInteger(value, static_cast<int>(std::strlen(value)), oid);
}
// 0.0 when the text is no number; booleans read as 1.0 and 0.0.
double toDouble(const char* value, int length, unsigned int oid);
// t, true, y, yes, on and numbers other than 0 are true.
bool toBoolean(const char* value, int length, unsigned int oid);
// Dates and time stamps of the server's ISO output; a text column is read in the ISO form or
// as the user types dates (short and long forms of the locale, and d.M.yyyy). None when the
// text is no date.
std::optional<QDateTime> toDateTime(const char* value, int length, unsigned int oid);
// The calendar day of the same value, without the cost of a local date-time.
std::optional<QDate> toDate(const char* value, int length, unsigned int oid);
// The elements of an array value ({a,"b c",NULL}); nested arrays are flattened and NULL
// elements read as empty texts.
QStringList toTextArray(const char* value, int length);
// The display form: integers with digit groups, doubles with digit groups and at most one
// decimal, dates as the short date, times of day as the short time, anything else unchanged.
QString displayText(const char* value, int length, unsigned int oid);
// Whether the display form of a value of the type is its text unchanged.
bool displaysAsText(unsigned int oid);

// The display form of many values (the cells of an export): the same texts as displayText with
// the default locale of the time it was made, whose forms are read once. Dates and integers are
// written by hand where the locale's forms allow it; a locale whose forms the hand-written ones
// would not give exactly keeps Qt's.
class DisplayTextFormatter
{
public:
  DisplayTextFormatter();
  QString operator()(const char* value, int length, unsigned int oid) const;

private:
  // A piece of the short date form: a day, month or year number of a width, or text.
  struct DatePiece
  {
    char field;  // 'd', 'M', 'y' or 0 for text
    int width;
    QString text;
  };
  QString handWrittenDate(const QDate& date) const;
  QString handWrittenInteger(qint64 value) const;
  bool readShortDateForm();

  QLocale mLocale;
  std::vector<DatePiece> mShortDate;
  bool mDatesByHand = false;
  bool mIntegersByHand = false;
  QString mNegativeSign;
  QString mGroupSeparator;
  // Digits from which numbers get groups: 4, or 5 where a locale leaves 1234 ungrouped.
  int mGroupingFrom = 4;
};
}  // namespace PgValue
