// Media figures as typed and as shown, as a German number field reads them whatever the locale.
#include "QStringPrinting.h"
#include "model/companies/MediaFigures.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <ostream>

namespace {

// The default locale is set to US English, where point and comma have the opposite roles to
// German, so reading or showing that followed the default locale would fail these tests.
class MediaFiguresTest : public ::testing::Test
{
protected:
  // Read and shown the German way under any locale of the machine.
  void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
  // The default locale is process-wide, so it is put back for the tests that run afterwards.
  void TearDown() override { QLocale::setDefault(mSaved); }

private:
  // A default-constructed QLocale copies the current default. The fixture object is built before
  // SetUp runs, so this holds the locale from before the switch.
  QLocale mSaved;
};

}  // namespace

TEST_F(MediaFiguresTest, TypedTextIsReadAsAWholeNumberInRange)
{
  struct Case
  {
    const char* name;
    QString text;
    std::optional<qint64> value;
    // Empty when the text is accepted; a refused text has no value and this exact message.
    QString problem;
  };
  // The comma is the decimal separator, so "12,5" is 12.5 and rounds up to 13. The point only
  // groups three digits, so "1.5" is refused. The sign counts before rounding: "-0,4" is negative
  // although it would round to 0.
  const Case cases[] = {
    {"plain digits", "1234567", 1234567, ""},
    {"thousands separators", "1.234.567", 1234567, ""},
    {"blanks around", " 42 ", 42, ""},
    {"empty", "", 0, ""},
    {"only blanks", "   ", 0, ""},
    {"a fraction is rounded", "12,5", 13, ""},
    {"the largest", "2.147.483.647", 2147483647, ""},
    {"letters", "abc", std::nullopt, "„abc“ ist keine Zahl."},
    {"digits and letters", "12a", std::nullopt, "„12a“ ist keine Zahl."},
    {"a separator off its group", "1.5", std::nullopt, "„1.5“ ist keine Zahl."},
    {"two decimal separators", "1,2,3", std::nullopt, "„1,2,3“ ist keine Zahl."},
    {"negative", "-5", std::nullopt, "Die Zahl darf nicht negativ sein."},
    {"beyond the column", "2147483648", std::nullopt, "Die Zahl darf nicht größer als 2.147.483.647 sein."},
    {"far beyond", "99999999999999999999999", std::nullopt, "Die Zahl darf nicht größer als 2.147.483.647 sein."},
    // What no German number field takes.
    {"an exponent", "1e300", std::nullopt, "„1e300“ ist keine Zahl."},
    {"a negative fraction that rounds to 0", "-0,4", std::nullopt, "Die Zahl darf nicht negativ sein."},
    {"a sign", "+5", std::nullopt, "„+5“ ist keine Zahl."},
    {"Arabic-Indic digits", QString::fromUtf8("\u0665"), std::nullopt, QString::fromUtf8("„\u0665“ ist keine Zahl.")},
    {"full-width digits", QString::fromUtf8("\uFF15"), std::nullopt, QString::fromUtf8("„\uFF15“ ist keine Zahl.")},
    {"a blank inside", "1 000", std::nullopt, "„1 000“ ist keine Zahl."},
    {"the English form", "1,234,567", std::nullopt, "„1,234,567“ ist keine Zahl."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MediaFigures::Reading reading = MediaFigures::Read(c.text);
    // Comparing the optionals keeps 0 and no value apart: blank text must give 0, a refused one
    // nothing.
    EXPECT_EQ(reading.value, c.value);
    EXPECT_EQ(reading.problem, c.problem);
  }
}

TEST_F(MediaFiguresTest, ShownWithThousandsSeparatorsAndReadBackAlike)
{
  // 999 and 1000 lie on either side of the first separator.
  for (const qint64 value :
       {qint64(0), qint64(7), qint64(999), qint64(1000), qint64(1234567), MediaFigures::kMaximum}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(MediaFigures::Read(MediaFigures::Shown(value)).value, value);
  }
  // The round trip alone would pass without separators, since plain digits are read too, so the
  // shown text is checked as well.
  EXPECT_EQ(MediaFigures::Shown(0), "0");
  EXPECT_EQ(MediaFigures::Shown(1234567), "1.234.567");
}
