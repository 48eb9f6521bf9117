// Dates and numbers read German whatever the machine's locale: ctest also runs these tests under
// LANG=C.UTF-8 (test_app_c_locale), where Qt's own default would write "18 Dec 2026" and "1,234".
#include "ModalDialogDriver.h"
#include "ProcessEventsUntil.h"
#include "QStringPrinting.h"
#include "UncutText.h"

#include "foundation/IntegerExtensions.h"
#include "foundation/UserInterfaceService.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "platform/gui/GuiUserInterfaceService.h"
#include "tools/gui/cQueryFieldPopup.h"
#include "tools/gui/winQuery.h"
#include "ui/controls/DateText.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

// Day 18 cannot be a month, so reading the text month first would fail instead of giving another
// date. 1234567 needs two delimiters, which shows that the grouping repeats.
TEST(GermanFormats, DatesAreWrittenAndReadGerman)
{
  EXPECT_EQ(DateText::Short(QDate(2026, 12, 18)), "18.12.2026");
  EXPECT_EQ(DateText::Read("18.12.2026"), QDate(2026, 12, 18));
  EXPECT_EQ(IntegerExtensions::stringValueWithThousandsDelimiters(1234567), "1.234.567");
}

TEST(GermanFormats, TheQueryEditorCountsItsHitsGerman)
{
  // Declared before the window, so the scripted service is still installed while the window is
  // destroyed.
  ScopedUserInterfaceService ui{std::make_shared<ScriptedUserInterfaceService>()};
  winQuery window{cModelIDSelection()};
  window.InitSearch(QStringLiteral("personen"), QString());
  // A fixed count keeps the result independent of the rows in the database; 1234 has just enough
  // digits to need a delimiter.
  window.setHitCounter([](const cQueryEditorQuery&) -> std::optional<qint64> { return 1234; });
  window.show();
  QComboBox* field = window.row(0).PU_Field;
  field->setCurrentIndex(field->findText(QStringLiteral("Nachname")));
  QTest::keyClicks(window.row(0).TF_Value, QStringLiteral("Mei"));
  // The label may fill only after the typing has returned, so events run until it has a text.
  EXPECT_TRUE(ProcessEventsUntil([&] { return !window.ST_NumOfHits->text().isEmpty(); }));
  EXPECT_EQ(window.ST_NumOfHits->text(), "1.234 Treffer");
}

// Qt's file dialog writes its list in the machine's locale ("19 Dec 2025"); the program's dialog
// writes dates and sizes German, and shows its names, sizes, types and dates whole and side by side.
TEST(GermanFormats, TheFileDialogListsFilesGerman)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QFile card(folder.filePath("Pressekontakte Köln.vcf"));
  ASSERT_TRUE(card.open(QIODevice::WriteOnly));
  // 1536 bytes are 1.5 times 1024, so the size column has to write a decimal comma: "1,50 KiB".
  card.write(QByteArray(1536, 'x'));
  card.close();
  // Opened again because setFileTime needs an open file, and only after the first close has
  // flushed the bytes: a later write would replace the time set here.
  ASSERT_TRUE(card.open(QIODevice::ReadWrite));
  ASSERT_TRUE(card.setFileTime(QDateTime(QDate(2025, 12, 19), QTime(10, 30)), QFileDevice::FileModificationTime));
  card.close();

  GuiUserInterfaceService service;
  UserInterfaceService::FileRequest request;
  request.mode = UserInterfaceService::FileMode::Open;
  request.title = QStringLiteral("vCard-Import");
  request.directory = folder.path();
  request.nameFilters = {QStringLiteral("vCard (*.vcf *.vcard)")};
  QStringList cells;
  // Set up before chooseFile, which does not return while the dialog is open. A failing ASSERT
  // leaves only this lambda; the check of the four cells below then keeps the test from reading
  // cells that were not filled.
  ModalDialogDriver::answerNext([&](QWidget* shown) {
    auto* dialog = qobject_cast<QFileDialog*>(shown);
    ASSERT_NE(dialog, nullptr);
    dialog->setViewMode(QFileDialog::Detail);
    auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(list, nullptr);
    // The file system model reads a folder in the background, so the card's row is waited for.
    ASSERT_TRUE(ProcessEventsUntil([&] { return list->model()->rowCount(list->rootIndex()) == 1; }, 10000));
    QApplication::processEvents();
    // Name, size, type and date, in the model's order. The type is collected but its text is not
    // compared.
    for (int column = 0; column < 4; ++column)
      cells << list->model()->index(0, column, list->rootIndex()).data().toString();
    // Every column shows beside the places, without scrolling.
    EXPECT_LE(list->header()->length(), list->viewport()->width());
    UncutText::expectUncut(dialog, QStringLiteral("QFileDialog"));
    // Ends the dialog as a cancel does, which chooseFile reports as an empty path.
    dialog->reject();
  });
  EXPECT_EQ(service.chooseFile(request), QString());
  ASSERT_EQ(cells.size(), 4);
  EXPECT_EQ(cells[0], "Pressekontakte Köln.vcf");
  EXPECT_EQ(cells[1], "1,50 KiB");
  EXPECT_EQ(cells[3], "19.12.2025 10:30");
}
