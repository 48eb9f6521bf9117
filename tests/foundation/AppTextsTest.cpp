// The version value and the application texts: comparing and writing versions, and filling the
// application placeholders into texts.
#include "foundation/AppInfo.h"
#include "foundation/AppStrings.h"
#include "foundation/InstallationSettings.h"
#include "foundation/cAppVersion.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// The numbers compare as numbers, not as text: in the first row 8 is below 10, which gives -1
// although the last numbers, 9 and 0, would say the opposite.
TEST(AppVersion, ComparesFieldByFieldFromTheMajorNumberDown)
{
  const struct
  {
    const char* name;
    cAppVersion left;
    cAppVersion right;
    // Compared for equality, not just by sign, so Operator_Compare must return exactly -1, 0 or 1.
    int order;
  } cases[] = {
    {"the third number decides before the non-release number", {6, 7, 8, 9}, {6, 7, 10, 0}, -1},
    {"a higher major number wins over everything below", {7, 0, 0, 0}, {6, 9, 9, 9}, 1},
    {"the non-release number decides last", {6, 7, 8, 10}, {6, 7, 8, 9}, 1},
    {"equal", {6, 7, 8, 9}, {6, 7, 8, 9}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.left.Operator_Compare(c.right), c.order);
    // Swapping the sides must flip the result; for the equal row -0 is 0 again.
    EXPECT_EQ(c.right.Operator_Compare(c.left), -c.order);
  }
}

TEST(AppVersion, WritesItsNumbersWithOrWithoutTheNonReleaseNumber)
{
  const cAppVersion version(6, 7, 8, 9);
  EXPECT_EQ(version.ToString(false), "6.7.8");
  EXPECT_EQ(version.ToString(true), "6.7.8.9");
  // Zeros are written out, also at the end, and two-digit numbers stay whole.
  EXPECT_EQ(cAppVersion(10, 0, 12, 0).ToString(true), "10.0.12.0");
  // The running program's version is the build's.
  const cAppVersion running;
  // ToString(false) writes three numbers, so ShortVersion() supplies the first two and
  // BugVersion() the third.
  EXPECT_EQ(running.ToString(false), AppInfo::ShortVersion() + '.' + QString::number(AppInfo::BugVersion()));
}

class AppTexts : public ::testing::Test
{
protected:
  void SetUp() override
  {
    InstallationSettings::setValue(InstallationSettings::Key::CopyrightHolder, "Erika Muster");
    InstallationSettings::setValue(InstallationSettings::Key::ProductWebAddress, "https://relavo.example.org");
    InstallationSettings::setValue(InstallationSettings::Key::SupportEmailAddress, "hilfe@example.org");
  }
  // The settings are static and outlive the fixture object; without the reset the values from
  // SetUp would carry over into later tests.
  void TearDown() override { InstallationSettings::reset(); }
};

TEST_F(AppTexts, PlaceholdersAreFilledWhateverTheirCase)
{
  // The expected text is built from local time and the default locale's long format, so the row
  // holds in whatever time zone and language the test runs.
  const QDateTime built = AppInfo::BuildDate().toLocalTime();
  const QString createdOnAt =
    QLocale().toString(built.date(), QLocale::LongFormat) + ' ' + QLocale().toString(built.time(), QLocale::LongFormat);
  const struct
  {
    const char* name;
    QString text;
    QString filled;
  } cases[] = {
    {"no brace", "Relavo ohne Platzhalter", "Relavo ohne Platzhalter"},
    {"name", "{AppName}", "Relavo"},
    {"lower case", "{appname}", "Relavo"},
    {"twice", "{AppName} und {AppName}", "Relavo und Relavo"},
    {"unknown name stays", "{AppFoo} {AppName}", "{AppFoo} Relavo"},
    {"versions", "{AppVersion_Short}/{AppVersion_Long}", AppInfo::ShortVersion() + '/' + AppInfo::LongVersion()},
    {"build date", "{AppVersion_CreatedOnAt}", createdOnAt},
    {"copyright", "{AppCopyright}", QString(QChar(0x00A9)) + "Erika Muster"},
    {"address and mail", "{AppURL} {AppEmail}", "https://relavo.example.org hilfe@example.org"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole text is compared: what stands around a placeholder must survive, and an unknown
    // one keeps its braces without stopping the next from being filled.
    EXPECT_EQ(AppStrings::ReplaceAppStrings(c.text), c.filled);
  }
  EXPECT_EQ(AppStrings::kCancel(), "Abbrechen");
}

}  // namespace
