/*
 * Turns the text form of PostgreSQL values into numbers, booleans, dates, lists and display texts,
 * led by the type oid of the column. The readers work on a pointer and a length and do not need a
 * terminating zero. Input that cannot be read gives 0, false or an empty optional, not an
 * exception. Display goes through typeCode, which sorts the oids into a few kinds, and then
 * through the readers and a locale. DisplayTextFormatter yields the same texts for many values in
 * a row: it studies its locale once and then writes common dates and integers itself.
 */
#include "PgValue.h"

#include "foundation/LocaleReading.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace PgValue {
namespace {

// Type oids of the built-in types (pg_type.dat).
constexpr unsigned int kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701,
                       kDate = 1082, kTime = 1083, kTimestamp = 1114, kTimestampTz = 1184;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads exactly n digits at p; -1 when one of them is no digit.
int digits(const char* p, int n)
{
  // The caller must have made sure that n bytes can be read at p; there is no check of the end
  // here.
  int v = 0;
  for (int i = 0; i < n; ++i) {
    if (!isDigit(p[i]))
      return -1;
    v = v * 10 + (p[i] - '0');
  }
  return v;
}

std::optional<QDate> isoDate(const char* p, int length)
{
  // The length is tested first because the positions after it are read without a further check.
  // Text after the tenth character is left to the caller, so a timestamp yields its date part.
  if (length < 10 || p[4] != '-' || p[7] != '-')
    return std::nullopt;
  const QDate date(digits(p, 4), digits(p + 5, 2), digits(p + 8, 2));
  if (!date.isValid())
    return std::nullopt;
  return date;
}

// hh:mm[:ss[.ffffff]] at p; advances p past what it read.
std::optional<QTime> isoTime(const char*& p, const char* end)
{
  if (end - p < 5 || p[2] != ':')
    return std::nullopt;
  const int h = digits(p, 2), m = digits(p + 3, 2);
  p += 5;
  int s = 0, ms = 0;
  if (end - p >= 3 && *p == ':') {
    s = digits(p + 1, 2);
    p += 3;
    if (p < end && *p == '.') {
      ++p;
      // The scale runs 100, 10, 1, 0, so digits after the third are read but add nothing:
      // ".123456" gives 123 ms, cut and not rounded, and ".5" gives 500 ms.
      int scale = 100;
      while (p < end && isDigit(*p)) {
        ms += (*p - '0') * scale;
        scale /= 10;
        ++p;
      }
    }
  }
  // QTime refuses parts out of range, so the "24:00:00" that the server allows as a time ends here
  // without a value.
  const QTime time(h, m, s, ms);
  if (!time.isValid())
    return std::nullopt;
  return time;
}

std::optional<QDateTime> isoDateTime(const char* value, int length, bool withZone)
{
  const auto date = isoDate(value, length);
  if (!date)
    return std::nullopt;
  const char* p = value + 10;
  const char* end = value + length;
  if (p == end)
    return QDateTime(*date, QTime(0, 0));
  if (*p != ' ' && *p != 'T')
    return std::nullopt;
  ++p;
  const auto time = isoTime(p, end);
  if (!time)
    return std::nullopt;
  // A time without an offset is taken as local time already. Without withZone, whatever follows
  // the time is ignored.
  if (!withZone || p == end)
    return QDateTime(*date, *time);
  // Offset +hh, +hh:mm or +hh:mm:ss; shown in the local time of this client.
  const int sign = *p == '-' ? -1 : 1;
  ++p;
  int seconds = 0;
  if (end - p >= 2)
    seconds += digits(p, 2) * 3600;
  if (end - p >= 5 && p[2] == ':')
    seconds += digits(p + 3, 2) * 60;
  // The offset belongs to the written time: "14:30:00+05:30" gives 5 * 3600 + 30 * 60 = 19800
  // seconds, that is 09:00 UTC, which is then moved to local time. The date can change with it.
  QDateTime utcOffset(*date, *time, Qt::OffsetFromUTC, sign * seconds);
  return utcOffset.toLocalTime();
}

QString trimmedText(const char* value, int length) { return QString::fromUtf8(value, length).trimmed(); }

}  // namespace

// Types not listed, numeric among them, count as text. Integers of 64 bits and floats of 32 bits
// have kinds of their own, which matters in displayTextWith.
int typeCode(unsigned int oid)
{
  switch (oid) {
  case kInt2:
  case kInt4:
  case kOid:
    return kTypeInteger;
  case kInt8:
    return kTypeInt64;
  case kFloat4:
    return kTypeSingle;
  case kFloat8:
    return kTypeDouble;
  case kDate:
  case kTime:
  case kTimestamp:
  case kTimestampTz:
    return kTypeDate;
  case kBool:
    return kTypeBoolean;
  default:
    return kTypeText;
  }
}

// from_chars takes neither leading blanks nor a "+".
static const char* skipBlanksAndPlus(const char* p, const char* end)
{
  while (p < end && (*p == ' ' || *p == '\t'))
    ++p;
  if (p < end && *p == '+')
    ++p;
  return p;
}

qint64 toInteger(const char* value, int length, unsigned int oid)
{
  if (oid == kBool)
    return length > 0 && value[0] == 't' ? 1 : 0;
  const char* end = value + length;
  const char* p = skipBlanksAndPlus(value, end);
  qint64 result = 0;
  const auto [next, error] = std::from_chars(p, end, result);
  if (error == std::errc::result_out_of_range || (next < end && (*next == 'e' || *next == 'E'))) {
    // Too large for 64 bits, or written with an exponent: go through the double.
    const double d = toDouble(value, length, oid);
    if (std::isnan(d))
      return 0;
    // Casting a double outside the range of qint64 is undefined behaviour, so such values are held
    // at the limits. The bound is 2 to the power of 63, the first value too large:
    // "9223372036854775808" gives the maximum.
    if (d >= 9.2233720368547758e18)
      return std::numeric_limits<qint64>::max();
    if (d <= -9.2233720368547758e18)
      return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(d);
  }
  return error == std::errc() ? result : 0;
}

double toDouble(const char* value, int length, unsigned int oid)
{
  if (oid == kBool)
    return length > 0 && value[0] == 't' ? 1.0 : 0.0;
  const char* end = value + length;
  const char* p = skipBlanksAndPlus(value, end);
  double result = 0.0;
  // from_chars takes the point as decimal sign whatever the locale, which is how the server writes
  // numbers. Text after the number is ignored.
  const auto [next, error] = std::from_chars(p, end, result);
  (void)next;
  return error == std::errc() ? result : 0.0;
}

bool toBoolean(const char* value, int length, unsigned int oid)
{
  if (length == 0)
    return false;
  if (oid == kBool)
    return value[0] == 't';
  // For other types the first letter decides, except that "o" needs the second to tell "on" from
  // "off". The rest is read as a number: "2" is true, while "0.0" and "false" are not.
  switch (value[0]) {
  case 't':
  case 'T':
  case 'y':
  case 'Y':
    return true;
  case 'o':
  case 'O':
    return length >= 2 && (value[1] == 'n' || value[1] == 'N');
  default:
    return toDouble(value, length, oid) != 0.0;
  }
}

namespace {

// A text as the user types dates: the short and long forms of the locale, and d.M.yyyy.
std::optional<QDate> typedDate(const char* value, int length)
{
  const QLocale locale;
  const QString text = trimmedText(value, length);
  // The first format that gives a valid date wins, so the order settles ambiguous texts in favour
  // of the user's locale.
  for (const QString& format : {locale.dateFormat(QLocale::ShortFormat), locale.dateFormat(QLocale::LongFormat),
                                QStringLiteral("d.M.yyyy"), QStringLiteral("d.M.yy")}) {
    // Two-digit years by the rule of every date field.
    const QDate date = LocaleReading::ReadDate(text, format);
    if (date.isValid())
      return date;
  }
  return std::nullopt;
}

}  // namespace

std::optional<QDateTime> toDateTime(const char* value, int length, unsigned int oid)
{
  switch (oid) {
  case kDate:
  case kTimestamp:
    return isoDateTime(value, length, false);
  case kTimestampTz:
    return isoDateTime(value, length, true);
  case kTime: {
    const char* p = value;
    const auto time = isoTime(p, value + length);
    if (!time)
      return std::nullopt;
    // A time of day has no date; 1 January of the year 1 fills the place, and displayTextWith
    // shows only the time.
    return QDateTime(QDate(1, 1, 1), *time);
  }
  default:
    break;
  }
  // Other types may hold dates as text. "2024-03-05T14:30:00Z" is read as ISO with offset 0, while
  // "05.03.2024" has no "-" at the fifth place and goes on to typedDate, which returns midnight.
  if (auto iso = isoDateTime(value, length, true))
    return iso;
  if (const auto date = typedDate(value, length))
    return QDateTime(*date, QTime(0, 0));
  return std::nullopt;
}

std::optional<QDate> toDate(const char* value, int length, unsigned int oid)
{
  switch (oid) {
  case kDate:
  case kTimestamp:
    return isoDate(value, length);
  // A timestamp with time zone needs the whole conversion, because its local date can differ from
  // the written one.
  case kTimestampTz:
  case kTime: {
    const auto dateTime = toDateTime(value, length, oid);
    return dateTime ? std::optional<QDate>(dateTime->date()) : std::nullopt;
  }
  default:
    break;
  }
  // isoDate has ensured at least ten characters, so value[10] is read only when it exists.
  if (const auto iso = isoDate(value, length); iso && (length == 10 || value[10] == ' ' || value[10] == 'T'))
    return iso;
  return typedDate(value, length);
}

// Reads the server's array text in one pass, flattening nested arrays: "{{a,b},{c}}" gives a, b,
// c. Bytes are collected and decoded per element, so a character of several bytes is not torn
// apart.
QStringList toTextArray(const char* value, int length)
{
  QStringList elements;
  const char* p = value;
  const char* end = value + length;
  // Arrays with other lower bounds come as "[0:2]={...}".
  if (p < end && *p == '[') {
    while (p < end && *p != '=')
      ++p;
    if (p < end)
      ++p;
  }
  QByteArray current;
  bool quoted = false, wasQuoted = false, inElement = false;
  for (; p < end; ++p) {
    const char c = *p;
    if (quoted) {
      if (c == '\\' && p + 1 < end)
        current += *++p;
      else if (c == '"')
        quoted = false;
      else
        current += c;
      continue;
    }
    if (c == '{')
      continue;
    if (c == '"') {
      // Quotes make an element even when nothing is between them, so {""} gives one element and {}
      // none. They also keep "NULL" as a word, where a bare NULL becomes a null QString.
      quoted = wasQuoted = inElement = true;
      continue;
    }
    if (c == ',' || c == '}') {
      if (inElement) {
        const bool isNull = !wasQuoted && current.trimmed().compare("NULL", Qt::CaseInsensitive) == 0;
        elements << (isNull ? QString() : QString::fromUtf8(wasQuoted ? current : current.trimmed()));
      }
      current.clear();
      wasQuoted = inElement = false;
      continue;
    }
    current += c;
    inElement = true;
  }
  return elements;
}

namespace {

QString displayTextWith(const QLocale& locale, const char* value, int length, unsigned int oid)
{
  // Only three kinds are formatted. A bigint or a 32-bit float falls to the default and keeps the
  // server's text, without group separators.
  switch (typeCode(oid)) {
  case kTypeInteger: {
    const qint64 v = toInteger(value, length, oid);
    return v == 0 ? QStringLiteral("0") : locale.toString(v);
  }
  case kTypeDouble: {
    const double v = toDouble(value, length, oid);
    if (v == 0.0)
      return QStringLiteral("0");
    if (!std::isfinite(v))
      return QString::fromUtf8(value, length);
    // One decimal at most, and none when it is zero: 2.5 keeps its fraction, while 2.04 is rounded
    // to 2.0 and shown as 2.
    QString text = locale.toString(v, 'f', 1);
    const QString zeroFraction = locale.decimalPoint() + QLatin1Char('0');
    if (text.endsWith(zeroFraction))
      text.chop(zeroFraction.size());
    return text;
  }
  case kTypeDate: {
    const auto dateTime = toDateTime(value, length, oid);
    if (!dateTime)
      return QString::fromUtf8(value, length);
    // A time of day shows as a time, everything else as the date alone.
    const QStringList parts = QString::fromUtf8(value, length).split(QLatin1Char(':'));
    // The split at ":" tells the two apart: "14:30:00" starts with the number 14, but "2024-03-05
    // 14:30:00" starts with "2024-03-05 14", which is no number, so only its date is shown.
    bool hourOk = false, minuteOk = false;
    const int hour = parts.value(0).trimmed().toInt(&hourOk);
    const int minute = parts.value(1).left(2).toInt(&minuteOk);
    if ((parts.size() == 2 || parts.size() == 3) && hourOk && minuteOk && hour >= 0 && hour <= 23 && minute >= 0 &&
        minute <= 59)
      return locale.toString(dateTime->time(), QLocale::ShortFormat);
    return locale.toString(dateTime->date(), QLocale::ShortFormat);
  }
  default:
    return QString::fromUtf8(value, length);
  }
}

}  // namespace

QString displayText(const char* value, int length, unsigned int oid)
{
  return displayTextWith(QLocale(), value, length, oid);
}

bool displaysAsText(unsigned int oid)
{
  // These cases must match the ones displayTextWith formats.
  switch (typeCode(oid)) {
  case kTypeInteger:
  case kTypeDouble:
  case kTypeDate:
    return false;
  default:
    return true;
  }
}

DisplayTextFormatter::DisplayTextFormatter()
{
  // Hand-written forms only with the digits 0-9, and only where they give Qt's texts exactly.
  if (mLocale.zeroDigit() != QStringLiteral("0"))
    return;
  if (readShortDateForm()) {
    mDatesByHand = true;
    // The probes have years of one to four digits, so wrong padding shows up; one difference from
    // Qt leaves dates to Qt.
    for (const QDate& probe : {QDate(1, 1, 1), QDate(9, 2, 3), QDate(99, 12, 31), QDate(999, 10, 9), QDate(2024, 3, 5),
                               QDate(1999, 11, 30), QDate(9999, 12, 31)})
      mDatesByHand = mDatesByHand && handWrittenDate(probe) == mLocale.toString(probe, QLocale::ShortFormat);
  }
  mNegativeSign = mLocale.negativeSign();
  mGroupSeparator = mLocale.groupSeparator();
  // Some locales write 1234 without a separator and group only from five digits. Four characters
  // here mean such a locale. This and the two signs must be set before the probes below use them.
  mGroupingFrom = mLocale.toString(1234).size() == 4 ? 5 : 4;
  mIntegersByHand = true;
  for (const qint64 probe :
       {Q_INT64_C(1), Q_INT64_C(-1), Q_INT64_C(999), Q_INT64_C(-1000), Q_INT64_C(1234), Q_INT64_C(12345),
        Q_INT64_C(-123456), Q_INT64_C(1234567), Q_INT64_C(2147483647), Q_INT64_C(-2147483648)})
    mIntegersByHand = mIntegersByHand && handWrittenInteger(probe) == mLocale.toString(probe);
}

// Splits the locale's short format into pieces: "dd.MM.yy" becomes d with width 2, ".", M with
// width 2, ".", y with width 2. Field 0 marks literal text. False means that the form holds
// something handWrittenDate cannot write.
bool DisplayTextFormatter::readShortDateForm()
{
  const QString form = mLocale.dateFormat(QLocale::ShortFormat);
  for (qsizetype i = 0; i < form.size();) {
    const QChar c = form[i];
    if (c == u'd' || c == u'M' || c == u'y') {
      qsizetype run = 1;
      while (i + run < form.size() && form[i + run] == c)
        ++run;
      const bool known = c == u'y' ? (run == 2 || run == 4) : run <= 2;
      if (!known)
        return false;
      mShortDate.push_back({char(c.unicode()), int(run), QString()});
      i += run;
      continue;
    }
    // Names of days and months, quoted text and any other letter are left to Qt.
    if (c.isLetter() || c == u'\'')
      return false;
    if (mShortDate.empty() || mShortDate.back().field != 0)
      mShortDate.push_back({0, 0, QString()});
    mShortDate.back().text += c;
    ++i;
  }
  return !mShortDate.empty();
}

QString DisplayTextFormatter::handWrittenDate(const QDate& date) const
{
  QString out;
  out.reserve(12);
  const auto number = [&out](int value, int width) {
    char digits[8];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    // The width is a minimum: with width 1, day 5 gives "5" and day 15 gives "15"; with width 2,
    // the year 2005 gives 5 and then "05".
    for (qsizetype pad = width - (end - digits); pad > 0; --pad)
      out.append(u'0');
    out.append(QLatin1String(digits, end - digits));
  };
  for (const DatePiece& piece : mShortDate) {
    switch (piece.field) {
    case 'd':
      number(date.day(), piece.width);
      break;
    case 'M':
      number(date.month(), piece.width);
      break;
    case 'y':
      number(piece.width == 2 ? date.year() % 100 : date.year(), piece.width);
      break;
    default:
      out.append(piece.text);
      break;
    }
  }
  return out;
}

QString DisplayTextFormatter::handWrittenInteger(qint64 value) const
{
  char digits[24];
  // The sign is removed in unsigned arithmetic, since negating the smallest qint64 would overflow.
  const quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
  const int count = int(std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);
  QString out;
  out.reserve(count + count / 3 + 2);
  if (value < 0)
    out.append(mNegativeSign);
  for (int i = 0; i < count; ++i) {
    // A separator goes where a multiple of three digits is left: 1234567 has 7 digits, so it falls
    // before i = 1 and i = 4, giving groups of 1, 3 and 3.
    if (i > 0 && count >= mGroupingFrom && (count - i) % 3 == 0)
      out.append(mGroupSeparator);
    out.append(QLatin1Char(digits[i]));
  }
  return out;
}

QString DisplayTextFormatter::operator()(const char* value, int length, unsigned int oid) const
{
  // Only a plain ten-character date takes the short way. Others, such as "infinity", fall through
  // to displayTextWith, which returns unreadable dates as they came.
  if (oid == kDate && mDatesByHand && length == 10)
    if (const std::optional<QDate> date = isoDate(value, length))
      return handWrittenDate(*date);
  if (mIntegersByHand && typeCode(oid) == kTypeInteger) {
    const qint64 v = toInteger(value, length, oid);
    return v == 0 ? QStringLiteral("0") : handWrittenInteger(v);
  }
  return displayTextWith(mLocale, value, length, oid);
}
}  // namespace PgValue
