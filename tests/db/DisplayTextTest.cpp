#include "db/PgValue.h"

#include <gtest/gtest.h>

#include <QLocale>

// The formatter of many values gives the display text of each value, in locales whose dates and
// numbers look different (other orders and separators, other digit groups, other digits), for
// values at the edges of their types and values that are no valid value of their type.
TEST(DisplayText, TheFormatterGivesTheTextsOfTheValues)
{
  // Type oids: int2, int4, oid, int8, float4, float8, numeric, date, time, timestamp, timestamptz,
  // bool, text.
  const struct
  {
    unsigned int oid;
    std::vector<const char*> values;
  } cases[] = {
    {21, {"0", "1", "-1", "32767", "-32768", "999", "1000", "-1000"}},
    {23, {"0", "7", "-7", "1234", "12345", "-123456", "1234567", "2147483647", "-2147483648", "x", "", "12abc"}},
    {26, {"0", "4294967295", "100000"}},
    {20, {"0", "9223372036854775807", "-9223372036854775808", "1234567"}},
    {700, {"0", "1.5", "-2.25", "NaN", "Infinity"}},
    {701, {"0", "0.05", "0.25", "-0.04", "1234567.25", "1e300", "-1e-300", "NaN", "-Infinity", "12.95"}},
    {1700, {"12.345", "-0.5", "NaN"}},
    {1082,
     {"2024-02-29", "0001-01-01", "0009-02-03", "0099-12-31", "0999-10-09", "1999-11-30", "9999-12-31", "infinity",
      "-infinity", "2024-01-05 BC", "2024-13-01", "2024-1-5", "20240105", "nonsense"}},
    {1083, {"00:00:00", "13:45:10", "23:59:59.999999", "25:00:00"}},
    {1114, {"2024-03-31 01:30:00", "2024-03-31 02:30:00", "0001-01-01 00:00:00", "infinity", "2024-03-31"}},
    {1184, {"2024-10-27 01:30:00+00", "2024-03-15 13:45:10.5+05:30", "2024-03-15 13:45:10-08", "infinity"}},
    {16, {"t", "f"}},
    {25, {"", "Größe", "12:30", "2024-03-15", "1.234"}},
  };
  const QLocale before;
  for (const QLocale& locale :
       {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::UnitedStates),
        QLocale(QLocale::English, QLocale::UnitedKingdom), QLocale(QLocale::French, QLocale::France),
        QLocale(QLocale::Spanish, QLocale::Spain), QLocale(QLocale::German, QLocale::Switzerland),
        QLocale(QLocale::Hindi, QLocale::India), QLocale(QLocale::Arabic, QLocale::Egypt),
        QLocale(QLocale::Japanese, QLocale::Japan), QLocale(QLocale::Persian, QLocale::Iran), QLocale::c()}) {
    QLocale::setDefault(locale);
    const PgValue::DisplayTextFormatter formatter;
    for (const auto& c : cases)
      for (const char* value : c.values) {
        SCOPED_TRACE(locale.name().toStdString() + " " + std::to_string(c.oid) + " " + value);
        const int length = int(std::strlen(value));
        EXPECT_EQ(formatter(value, length, c.oid), PgValue::displayText(value, length, c.oid));
      }
  }
  QLocale::setDefault(before);
}
