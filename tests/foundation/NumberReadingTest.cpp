// One rule for what is a number, wherever one is read: the import's cells (a whole text) and the
// figures of lists and statistics (the figure a text begins with), whatever the machine's locale.
#include "foundation/GermanNumbers.h"
#include "foundation/LocaleReading.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

TEST(NumberReading, TheImportAndTheListsReadOneRule)
{
  // An English default locale, which would read "1.234" as one point two three four.
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const struct
  {
    const char* text;
    std::optional<double> figure;
  } cases[] = {
    {"12.000", 12000},
    {"12 000", 12000},
    {"1\u202F234\u202F567", 1234567},
    {"-1.234,5", -1234.5},
    {"\u22123", -3},
    {"+4 500", 4500},
    {"12.7", 12.7},
    {"3.14159", 3.14159},
    {"1.000,5", 1000.5},
    {"0", 0},
    // Digits of another script, inside the plane most scripts live in and beyond it.
    {"1\u0663", std::nullopt},
    {"9.000\U0001D7D9", std::nullopt},
    {"\U0001D7D9", std::nullopt},
    // A separator before digits it does not part as groups.
    {"12 00", std::nullopt},
    {"1.234 567", std::nullopt},
    {"1.234.5", std::nullopt},
    {"12.34.5", std::nullopt},
    // Groups follow one to three digits, and a point before three digits parts a group.
    {"1234.567", std::nullopt},
    {"1,5,3", std::nullopt},
    // An exponent is no part of the rule, and its mantissa is not the number.
    {"1.5e-05", std::nullopt},
    {"1,5E+3", std::nullopt},
    // A number needs its whole digits.
    {",5", std::nullopt},
    {"- 3", std::nullopt},
    {"abc", std::nullopt},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(GermanNumbers::ReadNumber(text), c.figure);
    EXPECT_EQ(LocaleReading::ReadNumber(text), c.figure);
    // A list's cell may go on after its figure, a unit, say; the figure is the same.
    EXPECT_EQ(LocaleReading::ReadNumber(QStringLiteral("  ") + text + QStringLiteral(" €")), c.figure);
  }
  // Only the whole text is a cell's number; a list's figure may stand before a word.
  EXPECT_EQ(GermanNumbers::ReadNumber(QStringLiteral("12 000 Stück")), std::nullopt);
  EXPECT_EQ(LocaleReading::ReadNumber(QStringLiteral("12 000 Stück")), 12000);
  EXPECT_EQ(GermanNumbers::ReadNumber(QStringLiteral("5,")), std::nullopt);
  EXPECT_EQ(LocaleReading::CDbl(QStringLiteral("5, dann 6")), 5);
  // A figure beyond a double is a number the import calls too large; a list takes it for none.
  const QString nines(310, u'9');
  EXPECT_EQ(GermanNumbers::ReadNumber(nines), std::numeric_limits<double>::infinity());
  EXPECT_EQ(LocaleReading::ReadNumber(nines), std::nullopt);
  QLocale::setDefault(before);
}

// A number as the server writes it is shown as a German figure, grouped or not, whatever the
// machine's locale, and read back as the same number; text of another form keeps its digits.
TEST(NumberReading, TheServersNumbersAreShownGermanAndReadBackAlike)
{
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const struct
  {
    const char* server;
    const char* grouped;
    const char* plain;
  } cases[] = {
    {"0", "0", "0"},
    {"999", "999", "999"},
    {"84000", "84.000", "84000"},
    {"1262000", "1.262.000", "1262000"},
    {"-1234567", "-1.234.567", "-1234567"},
    {"1500.50", "1.500,50", "1500,50"},
    {"-0.25", "-0,25", "-0,25"},
    {"9223372036854775807", "9.223.372.036.854.775.807", "9223372036854775807"},
    // Floats with an exponent, written out.
    {"1.5e-05", "0,000015", "0,000015"},
    {"-2.5e-07", "-0,00000025", "-0,00000025"},
    {"1e+20", "100.000.000.000.000.000.000", "100000000000000000000"},
    {"1.2345e+16", "12.345.000.000.000.000", "12345000000000000"},
    {"9.87654321e+02", "987,654321", "987,654321"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.server);
    const QString server = QString::fromLatin1(c.server);
    EXPECT_EQ(GermanNumbers::FromServerText(server, true), c.grouped);
    EXPECT_EQ(GermanNumbers::FromServerText(server, false), c.plain);
    EXPECT_EQ(LocaleReading::ReadNumber(QString::fromLatin1(c.grouped)), server.toDouble());
    EXPECT_EQ(LocaleReading::ReadNumber(QString::fromLatin1(c.plain)), server.toDouble());
  }
  for (const char* other : {"NaN", "Infinity", "-Infinity", "1.", ".5", "1.5e", "1.5e+1234", "e+05", "1.e+05"})
    EXPECT_EQ(GermanNumbers::FromServerText(QString::fromLatin1(other), true),
              QString::fromLatin1(other).replace('.', ','))
      << other;
  // The words of a value that is no finite number read back as that value, and only they.
  EXPECT_TRUE(std::isnan(GermanNumbers::ReadNonFinite(u"NaN").value_or(0)));
  EXPECT_EQ(GermanNumbers::ReadNonFinite(u"Infinity"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(GermanNumbers::ReadNonFinite(u"-Infinity"), -std::numeric_limits<double>::infinity());
  for (const char* other : {"nan", "inf", "Infinity ", "1", ""})
    EXPECT_EQ(GermanNumbers::ReadNonFinite(QString::fromLatin1(other)), std::nullopt) << other;
  QLocale::setDefault(before);
}
