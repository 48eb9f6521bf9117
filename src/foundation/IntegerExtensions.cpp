/*
 * Writes 64-bit integers and lists of them as SQL or display text, and reads array text back into
 * a list. The list form builds each element through the single-value form, so both treat zero
 * alike. Reading strips the array decoration and takes the leading digits of each piece between
 * commas, so odd input yields a number, not an error. The grouped and size texts follow QLocale's
 * default.
 */
#include "IntegerExtensions.h"

#include <QLocale>

#include <limits>

namespace IntegerExtensions {

namespace {

// The integer a piece begins with (leading blanks skipped, fraction dropped); 0 when none.
// Values beyond 64 bits are held at the nearest limit.
qint64 leadingInteger(QStringView piece)
{
  qsizetype i = 0;
  while (i < piece.size() && piece[i].isSpace())
    ++i;
  bool negative = false;
  if (i < piece.size() && (piece[i] == u'-' || piece[i] == u'+')) {
    negative = piece[i] == u'-';
    ++i;
  }
  qint64 value = 0;
  constexpr qint64 kMax = std::numeric_limits<qint64>::max();
  for (; i < piece.size() && piece[i] >= u'0' && piece[i] <= u'9'; ++i) {
    const int digit = piece[i].unicode() - u'0';
    // Testing before the multiplication keeps value from overflowing: after 922337203685477580 a
    // digit 7 still fits, while 8 returns the limit. With a minus sign that 8 is exactly the
    // minimum.
    if (value > (kMax - digit) / 10)
      return negative ? std::numeric_limits<qint64>::min() : kMax;
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

}  // namespace

QString getAsSQLFriendlyString(qint64 value, bool zeroIsNull)
{
  if (value == 0 && zeroIsNull)
    return QStringLiteral("NULL");
  return QString::number(value);
}

QString getAsSQLfriendlyString(const QList<qint64>& values, bool zeroIsNull)
{
  if (values.isEmpty())
    return QStringLiteral("Array[NULL::integer]");
  QString out;
  out.reserve(values.size() * 8 + 20);
  out.append(QStringView(u"Array["));
  for (qsizetype i = 0; i < values.size(); ++i) {
    if (i > 0)
      out.append(QLatin1Char(','));
    out.append(getAsSQLFriendlyString(values[i], zeroIsNull));
  }
  out.append(QStringView(u"]::integer[]"));
  return out;
}

void initwithSQLFriendlyArrayString(QList<qint64>& values, const QString& text)
{
  QString rest = text;
  const int arrayAt = rest.indexOf(QStringLiteral("ARRAY"), 0, Qt::CaseInsensitive);
  if (arrayAt >= 0)
    rest.remove(arrayAt, 5);
  // Only the first of each bracket goes: "ARRAY[1,2]::integer[]" leaves "1,2::integer[]", whose
  // last piece still reads as 2 because parsing stops at the colon.
  for (const QChar bracket : {u'{', u'}', u'[', u']'}) {
    const qsizetype at = rest.indexOf(bracket);
    if (at >= 0)
      rest.remove(at, 1);
  }
  for (const QStringView piece : QStringView(rest).split(u','))
    values.append(leadingInteger(piece));
}

bool IsAnyOf(qint64 value, const QList<qint64>& values) { return values.contains(value); }

QString stringValueWithThousandsDelimiters(qint64 value)
{
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
  return locale.toString(value);
}

QString getSizeStringForInteger(qint64 bytes)
{
  constexpr double kBase = 1024.0;
  const QLocale locale;
  // The limits are decimal but the divisors binary, so 999 bytes already gives 0.98 Kb and the
  // figure stays below 1000. Negative sizes end here too.
  if (bytes <= 998)
    return QString::number(bytes) + QStringLiteral(" bytes");
  if (bytes <= 999998)
    return locale.toString(double(bytes) / kBase, 'f', 2) + QStringLiteral(" Kb");
  if (bytes <= 999999998)
    return locale.toString(double(bytes) / (kBase * kBase), 'f', 2) + QStringLiteral(" Mb");
  if (bytes <= 999999999998LL)
    return locale.toString(double(bytes) / (kBase * kBase * kBase), 'f', 2) + QStringLiteral(" Gb");
  return QStringLiteral(">>>");
}

}  // namespace IntegerExtensions
