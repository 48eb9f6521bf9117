#include "db/cJSONDatabaseField.h"

#include "foundation/LocaleReading.h"

#include "foundation/RuntimeException.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

// The number at the start of the text ("12.9abc" → 12.9), read with a point; none without one.
std::optional<double> leadingNumber(const QString& text)
{
  static const QRegularExpression number(QStringLiteral("^\\s*([-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?)"));
  const QRegularExpressionMatch m = number.match(text);
  if (!m.hasMatch())
    return std::nullopt;
  return m.captured(1).toDouble();
}

// A whole number as a 64-bit integer; one beyond that range stands at its end instead of
// overflowing the conversion.
std::int64_t saturatedInteger(double whole)
{
  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (std::isnan(whole))
    return 0;
  if (whole >= kTwoTo63)
    return std::numeric_limits<std::int64_t>::max();
  if (whole < -kTwoTo63)
    return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(whole);
}

}  // namespace

bool cJSONDatabaseField::BooleanValue() const
{
  return mValue.compare(QLatin1String("t"), Qt::CaseInsensitive) == 0 ||
         mValue.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

std::optional<QDateTime> cJSONDatabaseField::DateValue() const
{
  const QLocale locale;
  for (const QLocale::FormatType format : {QLocale::ShortFormat, QLocale::LongFormat}) {
    QDateTime dateTime = locale.toDateTime(mValue, format);
    if (!dateTime.isValid())
      dateTime = QDateTime(locale.toDate(mValue, format), QTime(0, 0));
    if (!dateTime.isValid())
      continue;
    // Qt reads a two-digit year as 19xx; it stands for what it does in every date field.
    if (!locale.dateFormat(format).contains(QLatin1String("yyyy")))
      dateTime = dateTime.addYears(LocaleReading::FullYear(dateTime.date().year() % 100) - dateTime.date().year());
    return dateTime;
  }
  if (mValue.isEmpty() || !mValue.contains(u'-'))
    return std::nullopt;
  const QString text = mValue.trimmed();
  const QDateTime result = mValue.contains(u':')
                             ? QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                             : QDateTime(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
  if (!result.isValid())
    throw RuntimeException(QStringLiteral("\"") + mValue + QStringLiteral("\" is no SQL date."));
  return result;
}

double cJSONDatabaseField::DoubleValue() const { return QLocale().toDouble(mValue.trimmed()); }

std::int64_t cJSONDatabaseField::IntegerValue() const
{
  const std::optional<double> n = leadingNumber(mValue);
  return n ? saturatedInteger(std::trunc(*n)) : 0;
}

std::int64_t cJSONDatabaseField::CurrencyValue() const
{
  const std::optional<double> n = leadingNumber(mValue);
  return n ? saturatedInteger(std::round(*n * 10000.0)) : 0;
}
