// Media figures as typed and as shown, under the German locale the program's users have.
#include "QStringPrinting.h"
#include "model/companies/MediaFigures.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <ostream>

namespace {

class MediaFiguresTest : public ::testing::Test
{
protected:
  void SetUp() override { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
  void TearDown() override { QLocale::setDefault(mSaved); }

private:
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
    QString problem;
  };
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
    {"far beyond", "1e300", std::nullopt, "Die Zahl darf nicht größer als 2.147.483.647 sein."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MediaFigures::Reading reading = MediaFigures::Read(c.text);
    EXPECT_EQ(reading.value, c.value);
    EXPECT_EQ(reading.problem, c.problem);
  }
}

TEST_F(MediaFiguresTest, ShownWithThousandsSeparatorsAndReadBackAlike)
{
  for (const qint64 value :
       {qint64(0), qint64(7), qint64(999), qint64(1000), qint64(1234567), MediaFigures::kMaximum}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(MediaFigures::Read(MediaFigures::Shown(value)).value, value);
  }
  EXPECT_EQ(MediaFigures::Shown(0), "0");
  EXPECT_EQ(MediaFigures::Shown(1234567), "1.234.567");
}
