// Dates and numbers read German whatever the machine's locale: ctest also runs these tests under
// LANG=C.UTF-8 (test_app_c_locale), where Qt's own default would write "18 Dec 2026" and "1,234".
#include "ProcessEventsUntil.h"
#include "QStringPrinting.h"

#include "foundation/IntegerExtensions.h"
#include "foundation/UserInterfaceService.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "tools/gui/cQueryFieldPopup.h"
#include "tools/gui/winQuery.h"
#include "ui/controls/DateText.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

TEST(GermanFormats, DatesAreWrittenAndReadGerman)
{
  EXPECT_EQ(DateText::Short(QDate(2026, 12, 18)), "18.12.2026");
  EXPECT_EQ(DateText::Read("18.12.2026"), QDate(2026, 12, 18));
  EXPECT_EQ(IntegerExtensions::stringValueWithThousandsDelimiters(1234567), "1.234.567");
}

TEST(GermanFormats, TheQueryEditorCountsItsHitsGerman)
{
  ScopedUserInterfaceService ui{std::make_shared<ScriptedUserInterfaceService>()};
  winQuery window{cModelIDSelection()};
  window.InitSearch(QStringLiteral("personen"), QString());
  window.setHitCounter([](const cQueryEditorQuery&) -> std::optional<qint64> { return 1234; });
  window.show();
  QComboBox* field = window.row(0).PU_Field;
  field->setCurrentIndex(field->findText(QStringLiteral("Nachname")));
  QTest::keyClicks(window.row(0).TF_Value, QStringLiteral("Mei"));
  EXPECT_TRUE(ProcessEventsUntil([&] { return !window.ST_NumOfHits->text().isEmpty(); }));
  EXPECT_EQ(window.ST_NumOfHits->text(), "1.234 Treffer");
}
