// The import window offscreen: its furniture, loading a workbook into the grid, assigning fields
// to columns by drop, double click, Return and the column menu, removing rows, and the
// configuration file read back by an independent XML reader.
#include "ModalDialogDriver.h"
#include "ProcessEventsUntil.h"
#include "TaskDeletions.h"
#include "UncutText.h"
#include "XlsxFixture.h"

#include "foundation/UserInterfaceService.h"
#include "platform/ListboxModel.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "platform/gui/GuiUserInterfaceService.h"
#include "platform/gui/MenuPresenter.h"
#include "platform/gui/PointerPosition.h"
#include "tools/import/gui/winImport.h"
#include "ui/controls/ActionBar.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/detail/TB_Import.h"

#include <QAction>
#include <QDomDocument>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class winImportTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mWindow = new winImport;
    mWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mWindow));
  }
  void TearDown() override { delete mWindow.data(); }

  QStringList messages() const
  {
    QStringList texts;
    for (const auto& m : mUi->messages())
      texts << m.message;
    return texts;
  }

  // Writes the workbook and loads it as "Importdatei" does, waiting for the worker.
  void load(const XlsxFixture& fixture, const QString& name = QStringLiteral("daten.xlsx"))
  {
    const QString path = mDir.filePath(name);
    fixture.write(path);
    mUi->answerFile(path);
    mWindow->TB_Import1_Action(QStringLiteral("TI_openImportfile"));
    ASSERT_TRUE(ProcessEventsUntil([this] { return !mWindow->IsLoading(); }));
  }

  static XlsxFixture threeRows()
  {
    XlsxFixture fixture;
    fixture.sharedStrings = {"<t>Anna</t>", "<t>Berg</t>", "<t>Bert</t>", "<t>Kurz</t>", "<t>Cem</t>", "<t>Ada</t>"};
    fixture.sheets = {
      R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1"><v>1</v></c></row>)"
      R"(<row r="3"><c r="A3" t="s"><v>2</v></c><c r="B3" t="s"><v>3</v></c><c r="C3"><v>2</v></c></row>)"
      R"(<row r="4"><c r="A4" t="s"><v>4</v></c><c r="B4" t="s"><v>5</v></c><c r="C4"><v>3</v></c></row>)"};
    return fixture;
  }

  QStringList headings() const
  {
    QStringList all;
    for (int c = 0; c < mWindow->LB_Importdata->ColumnCount(); ++c)
      all << mWindow->LB_Importdata->Heading(c);
    return all;
  }

  // A drop of the text at x of the grid's viewport, as the pointer stands there.
  void dropAt(int x, const QString& text)
  {
    QWidget* viewport = mWindow->LB_Importdata->viewport();
    const QPoint local(x, 5);
    PointerPosition::Scoped pointer{std::make_shared<FixedPointerPosition>(viewport->mapToGlobal(local))};
    QMimeData data;
    data.setText(text);
    QDragEnterEvent enter(local, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(local, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    ASSERT_TRUE(move.isAccepted());
    QDropEvent drop(QPointF(local), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
  }

  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService mScoped{mUi};
  std::shared_ptr<ScriptedMenuPresenter> mMenus = std::make_shared<ScriptedMenuPresenter>();
  MenuPresenter::Scoped mScopedMenus{mMenus};
  QTemporaryDir mDir;
  QPointer<winImport> mWindow;
};

}  // namespace

TEST_F(winImportTest, Furniture)
{
  EXPECT_EQ(mWindow->windowTitle(), "Import-Editor");
  EXPECT_EQ(mWindow->centralWidget()->size(), QSize(984, 597));
  cModelIDListbox& fields = *mWindow->LB_ImportFields;
  EXPECT_EQ(fields.Heading(0), "Importfelder");
  ASSERT_EQ(fields.ListCount(), 47);
  // The first, the last and the labels kept as users know them, misspellings included.
  EXPECT_EQ(fields.Cell(0, 0), "Vorname");
  EXPECT_EQ(fields.Cell(18, 0), "E-mail 2 (Job)");
  EXPECT_EQ(fields.Cell(35, 0), "PLZ d. Postfachs");
  EXPECT_EQ(fields.Cell(42, 0), "Ressortbezeichung (mehrere duch Komma getrennt)");
  EXPECT_EQ(fields.Cell(44, 0), "Verteiler (mehrere duch Komma getrennt)");
  EXPECT_EQ(fields.Cell(46, 0), "Titel-ID (Vovadi)");

  ASSERT_EQ(mWindow->TB_Import1->Count(), 4);
  QStringList captions;
  for (int i = 0; i < 4; ++i)
    captions << mWindow->TB_Import1->Item(i)->text();
  EXPECT_EQ(captions, (QStringList{"Importdatei", "Konfiguration", "Importieren", "Intro-Video"}));
  ASSERT_TRUE(mWindow->TB_Import1->SaveConfigMenu());
  QStringList entries;
  for (QAction* entry : mWindow->TB_Import1->SaveConfigMenu()->actions())
    entries << entry->text();
  EXPECT_EQ(entries, (QStringList{"Konfiguration sichern", "Konfiguration laden"}));

  EXPECT_EQ(mWindow->ST_NumOfRecords->text(), "0 angezeigt");
  EXPECT_EQ(mWindow->LB_Importdata->ColumnCount(), 1);
  EXPECT_EQ(mWindow->LB_Importdata->Heading(0), "");
  EXPECT_TRUE(mWindow->AB_Data->hasRemovebutton());
  EXPECT_FALSE(mWindow->AB_Data->hasAddButton());
}

TEST_F(winImportTest, NoTextCut)
{
  delete mWindow.data();
  for (const int percent : UncutText::kFontPercents) {
    const UncutText::ScopedFontSize size(percent);
    winImport window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.UpdateNumOfRowsDisplay();
    UncutText::expectUncut(&window, QStringLiteral("winImport"));
    // The field list's labels whole, and the row count clear of the bar's remove button.
    cModelIDListbox& fields = *window.LB_ImportFields;
    const QFontMetrics metrics(fields.font());
    for (int row = 0; row < fields.ListCount(); ++row)
      EXPECT_LE(metrics.horizontalAdvance(fields.Cell(row, 0)) + 2 * Listbox::kCellMargin, fields.WidthActual(0))
        << percent << "% " << fields.Cell(row, 0).toStdString();
    EXPECT_GE(window.ST_NumOfRecords->geometry().left(), window.AB_Data->geometry().left() + ActionBar::kSlotWidth);
  }
}

TEST_F(winImportTest, LoadsTheFirstSheetAndCountsItsRows)
{
  load(threeRows());
  EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
  // The chooser offers what the reader reads.
  ASSERT_EQ(mUi->fileRequests().size(), 1u);
  EXPECT_EQ(mUi->fileRequests()[0].nameFilters, QStringList{"Excel-Arbeitsmappe (*.xlsx)"});
  EXPECT_EQ(mWindow->ST_NumOfRecords->text(), "3 Zeilen geladen.");
  EXPECT_EQ(headings(), (QStringList{"A", "B", "C"}));
  EXPECT_EQ(mWindow->LB_Importdata->Cell(1, 0), "Bert");
  EXPECT_EQ(mWindow->LB_Importdata->Cell(2, 2), "3");

  // "Importieren" answered with "Abbrechen" runs neither the check nor the import.
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  mWindow->TB_Import1_Action(QStringLiteral("TI_ImportNow"));
  ASSERT_EQ(mUi->confirmations().size(), 1u);
  EXPECT_EQ(mUi->confirmations()[0].message, "Sollen die 3 Datensätze jetzt wirklich importiert werden?");
  EXPECT_EQ(mUi->confirmations()[0].actionCaption, "Importieren");
  EXPECT_EQ(mUi->confirmations()[0].alternateCaption, "Abbrechen");
  EXPECT_TRUE(mUi->progressRecords().empty());
  EXPECT_TRUE(messages().isEmpty());
}

// While the sheet is read the window waits, with the wait cursor and its toolbar off; closed
// meanwhile, it takes the reading and the cursor with it.
TEST_F(winImportTest, ClosedWhileReading)
{
  XlsxFixture fixture;
  QString rows;
  for (int r = 1; r <= 20000; ++r)
    rows += QStringLiteral(
              "<row r=\"%1\"><c r=\"A%1\"><v>%1</v></c><c r=\"B%1\" t=\"inlineStr\"><is><t>Zeile</t>"
              "</is></c></row>")
              .arg(r);
  fixture.sheets = {rows};
  const QString path = mDir.filePath(QStringLiteral("lang.xlsx"));
  fixture.write(path);
  ASSERT_TRUE(mWindow->checkFile(path));
  EXPECT_TRUE(mWindow->IsLoading());
  EXPECT_FALSE(mWindow->TB_Import1->ItemNamed(QStringLiteral("TI_ImportNow"))->isEnabled());
  EXPECT_NE(QApplication::overrideCursor(), nullptr);
  delete mWindow.data();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(winImportTest, ThreeSheetsWarnOnce)
{
  XlsxFixture fixture = threeRows();
  fixture.sheets << R"(<row r="1"><c r="A1"><v>9</v></c></row>)"
                 << R"(<row r="1"><c r="A1"><v>9</v></c></row>)";
  load(fixture);
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].startsWith("Die Datei enthält mehr als ein Sheet."));
  EXPECT_EQ(mWindow->LB_Importdata->ListCount(), 3);
}

// The warning is a real message box, whose loop runs what is queued meanwhile: the reader, whose
// rows the handler takes after the warning, stays until the handler has returned.
TEST_F(winImportTest, TheReaderStaysWhileTheWarningOfItsEndIsShown)
{
  const ScopedUserInterfaceService gui{std::make_shared<GuiUserInterfaceService>()};
  const TaskDeletions deletions;
  XlsxFixture fixture = threeRows();
  fixture.sheets << R"(<row r="1"><c r="A1"><v>9</v></c></row>)";
  const QString path = mDir.filePath(QStringLiteral("zwei Blätter.xlsx"));
  fixture.write(path);
  QString shown;
  int deletedWhileShown = -1;
  ModalDialogDriver::answerNext([&](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    ASSERT_NE(box, nullptr);
    shown = box->text();
    // What the box's loop runs while the user reads it.
    QCoreApplication::sendPostedEvents();
    deletedWhileShown = deletions.count();
    box->accept();
  });
  ASSERT_TRUE(mWindow->checkFile(path));
  ASSERT_TRUE(ProcessEventsUntil([&] { return deletions.count() == 1; }));
  EXPECT_TRUE(shown.startsWith("Die Datei enthält mehr als ein Sheet.")) << shown.toStdString();
  EXPECT_EQ(deletedWhileShown, 0);
  EXPECT_FALSE(mWindow->IsLoading());
  ASSERT_EQ(mWindow->LB_Importdata->ListCount(), 3);
  EXPECT_EQ(mWindow->LB_Importdata->Cell(2, 1), "Ada");
}

TEST_F(winImportTest, AUsedRangeRightOfColumnAKeepsHeadingsOverTheirData)
{
  XlsxFixture fixture;
  fixture.sharedStrings = {"<t>Anna</t>", "<t>anna@example.org</t>"};
  fixture.sheets = {R"(<row r="2"><c r="C2" t="s"><v>0</v></c><c r="D2" t="s"><v>1</v></c></row>)"};
  load(fixture);
  EXPECT_EQ(headings(), (QStringList{"A", "B", "C", "D"}));
  EXPECT_EQ(mWindow->LB_Importdata->Cell(0, 2), "Anna");
  EXPECT_EQ(mWindow->LB_Importdata->Cell(0, 3), "anna@example.org");
  EXPECT_EQ(mWindow->LB_Importdata->Cell(0, 0), "");
}

TEST_F(winImportTest, RefusedFilesLeaveTheGrid)
{
  load(threeRows());
  mWindow->AssignColumn(0, QStringLiteral("Vorname"));
  const struct
  {
    const char* name;
    const char* content;
    const char* message;
  } cases[] = {
    {"daten.csv", "Vorname;Nachname", "Unknown file extension - needs to be .xls or xlsx!"},
    {"alt.xls", "\xD0\xCF\x11\xE0", "Couldn't load file :-(.\n"},
    {"kaputt.xlsx", "kein Archiv", "Couldn't load file :-(.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = mDir.filePath(QString::fromUtf8(c.name));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.content);
    file.close();
    const qsizetype before = messages().size();
    mUi->answerFile(path);
    mWindow->TB_Import1_Action(QStringLiteral("TI_openImportfile"));
    ASSERT_TRUE(ProcessEventsUntil([this] { return !mWindow->IsLoading(); }));
    ASSERT_EQ(messages().size(), before + 1);
    EXPECT_TRUE(messages().last().startsWith(QString::fromUtf8(c.message))) << messages().last().toStdString();
    EXPECT_EQ(mWindow->LB_Importdata->ListCount(), 3);
    EXPECT_EQ(mWindow->LB_Importdata->Heading(0), "Vorname");
  }
  // A small workbook whose one cell far right would make every row 16 384 columns wide: the user
  // is told why, and the grid stays.
  XlsxFixture farRight;
  QString sheet = QStringLiteral(R"(<row r="1"><c r="XFD1"><v>1</v></c></row>)");
  for (int r = 2; r <= 2000; ++r)
    sheet += QStringLiteral(R"(<row r="%1"><c r="A%1"><v>1</v></c></row>)").arg(r);
  farRight.sheets = {sheet};
  load(farRight, QStringLiteral("weit.xlsx"));
  EXPECT_TRUE(messages().last().startsWith(
    "Couldn't load file :-(.\nDie Datei wird nicht gelesen: Ihr Tabellenblatt reicht bis zur Spalte XFD"))
    << messages().last().toStdString();
  EXPECT_EQ(mWindow->LB_Importdata->ListCount(), 3);
  EXPECT_EQ(mWindow->LB_Importdata->Heading(0), "Vorname");

  // A cancelled dialog changes nothing either.
  mUi->answerFile(QString());
  mWindow->TB_Import1_Action(QStringLiteral("TI_openImportfile"));
  EXPECT_EQ(mWindow->LB_Importdata->ListCount(), 3);
}

TEST_F(winImportTest, ANarrowerSheetLeavesTheColumnsRightOfIt)
{
  XlsxFixture wide;
  wide.sheets = {R"(<row r="1"><c r="A1"><v>1</v></c><c r="E1"><v>5</v></c></row>)"};
  load(wide, QStringLiteral("breit.XLSX"));
  mWindow->AssignColumn(4, QStringLiteral("Notiz (privat)"));
  load(threeRows());
  EXPECT_EQ(headings(), (QStringList{"A", "B", "C", "D", "Notiz (privat)"}));
  EXPECT_EQ(mWindow->LB_Importdata->Cell(0, 4), "");

  // A field is one column's: given to another, it leaves the empty one, which the import would
  // otherwise read. What is no field may head several columns.
  mWindow->AssignColumn(1, QStringLiteral("notiz (privat)"));
  EXPECT_EQ(headings(), (QStringList{"A", "notiz (privat)", "C", "D", "4"}));
  mWindow->AssignColumn(3, QStringLiteral("A"));
  EXPECT_EQ(headings(), (QStringList{"A", "notiz (privat)", "C", "A", "4"}));
}

TEST_F(winImportTest, DropsSetTheHeadingUnderThePointer)
{
  load(threeRows());
  // A drag from the field list carries the selected label.
  cModelIDListbox& fields = *mWindow->LB_ImportFields;
  fields.setListIndex(1);
  QMimeData dragged;
  ASSERT_TRUE(mWindow->DragRow(fields, dragged, 1));
  EXPECT_EQ(dragged.text(), "Nachname");

  mWindow->LB_Importdata->setColumnWidths(QStringLiteral("100,100,100"));
  dropAt(150, dragged.text());
  dropAt(100, QStringLiteral("Vorname"));  // a boundary belongs to the column on its left
  dropAt(250, QStringLiteral("Ort (privat)"));
  dropAt(250, QStringLiteral("Notiz\t(privat)\n"));  // one line, whatever was dragged
  dropAt(320, QStringLiteral("Webseite"));           // right of the last column: nothing
  EXPECT_EQ(headings(), (QStringList{"Vorname", "Nachname", "Notiz (privat)"}));
  // Nothing at all: no failure raised in the drop's handler and told.
  EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
}

TEST_F(winImportTest, ColumnMenuClearsAndHides)
{
  load(threeRows());
  cModelIDListbox& grid = *mWindow->LB_Importdata;
  grid.setColumnWidths(QStringLiteral("100,100,100"));
  mWindow->AssignColumn(1, QStringLiteral("Vorname"));
  QWidget* viewport = grid.viewport();

  // Dismissed: nothing changes.
  mMenus->answer(QString());
  QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(150, 5));
  ASSERT_EQ(mMenus->offered().size(), 1);
  EXPECT_EQ(mMenus->offered()[0], (QStringList{"Spaltenzuteilung löschen", "Spalte Vorname löschen"}));
  EXPECT_EQ(grid.Heading(1), "Vorname");

  mMenus->answer(QStringLiteral("Spaltenzuteilung löschen"));
  QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(150, 5));
  EXPECT_EQ(grid.Heading(1), "1");

  // A cleared column offers only its deletion, which hides it and keeps its cells.
  mMenus->answer(QStringLiteral("Spalte 1 löschen"));
  QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(150, 5));
  EXPECT_EQ(mMenus->offered()[2], (QStringList{"Spalte 1 löschen"}));
  EXPECT_EQ(grid.WidthExpression(1), "0");
  EXPECT_FALSE(grid.UserResizable(1));
  EXPECT_TRUE(grid.IsColumnHidden(1));
  EXPECT_EQ(grid.Cell(0, 1), "Berg");

  // The hidden column takes no room: column C now lies at 100..200. Right of it no menu comes.
  mMenus->answer(QString());
  QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(150, 5));
  ASSERT_EQ(mMenus->offered().size(), 4);
  EXPECT_EQ(mMenus->offered()[3], (QStringList{"Spaltenzuteilung löschen", "Spalte C löschen"}));
  QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(260, 5));
  EXPECT_EQ(mMenus->offered().size(), 4);

  // The menu key opens the current column's menu.
  grid.setFocus();
  grid.setCurrentIndex(grid.model()->index(0, 2));
  mMenus->answer(QString());
  QTest::keyClick(&grid, Qt::Key_Menu);
  ASSERT_EQ(mMenus->offered().size(), 5);
  EXPECT_EQ(mMenus->offered()[4], (QStringList{"Spaltenzuteilung löschen", "Spalte C löschen"}));
}

// A double click (or Return) on a label gives it to the first column that has no field yet, also
// on a freshly loaded sheet; a deleted column is passed over, since it is not imported.
TEST_F(winImportTest, DoubleClickOrReturnFillsTheFirstColumnWithoutAField)
{
  load(threeRows());
  cModelIDListbox& fields = *mWindow->LB_ImportFields;
  fields.setListIndex(1);  // Nachname
  mWindow->evDoubleClick(fields);
  EXPECT_EQ(headings(), (QStringList{"Nachname", "B", "C"}));

  mWindow->LB_Importdata->setColumnWidths(QStringLiteral("100,100,100"));
  mMenus->answer(QStringLiteral("Spalte B löschen"));
  QTest::mouseClick(mWindow->LB_Importdata->viewport(), Qt::RightButton, {}, QPoint(150, 5));
  ASSERT_EQ(headings(), (QStringList{"Nachname", "1", "C"}));
  fields.setFocus();
  fields.setListIndex(0);  // Vorname
  QTest::keyClick(&fields, Qt::Key_Return);
  EXPECT_EQ(headings(), (QStringList{"Nachname", "1", "Vorname"}));
  EXPECT_TRUE(mWindow->LB_Importdata->IsColumnHidden(1));
  // Every visible column has its field: nothing changes.
  fields.setListIndex(2);
  QTest::keyClick(&fields, Qt::Key_Return);
  EXPECT_EQ(headings(), (QStringList{"Nachname", "1", "Vorname"}));
}

// A label dropped on a column's heading is that column's, as one dropped on its cells.
TEST_F(winImportTest, ALabelDroppedOnAHeadingAssignsItsColumn)
{
  load(threeRows());
  cModelIDListbox& grid = *mWindow->LB_Importdata;
  grid.setColumnWidths(QStringLiteral("100,100,100"));
  QWidget* header = grid.header()->viewport();
  const QPoint at(150, header->height() / 2);
  QMimeData data;
  data.setText(QStringLiteral("Ort (privat)"));
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(header, &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(header, &move);
  EXPECT_TRUE(move.isAccepted());
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(header, &drop);
  EXPECT_EQ(headings(), (QStringList{"A", "Ort (privat)", "C"}));
}

// Without a mouse: left and right choose the grid's column, the menu key clears it, Return on a
// label fills it. Deleted columns are passed over; the ends stay put.
TEST_F(winImportTest, TheKeyboardAloneAssignsColumns)
{
  load(threeRows());
  cModelIDListbox& grid = *mWindow->LB_Importdata;
  cModelIDListbox& fields = *mWindow->LB_ImportFields;
  grid.setFocus();
  grid.setCurrentIndex(grid.model()->index(0, 0));
  const auto menuOffers = [&](const QString& answer) {
    mMenus->answer(answer);
    QTest::keyClick(&grid, Qt::Key_Menu);
    return mMenus->offered().empty() ? QStringList() : mMenus->offered().back();
  };

  QTest::keyClick(&grid, Qt::Key_Left);
  EXPECT_EQ(menuOffers(QString()), (QStringList{"Spaltenzuteilung löschen", "Spalte A löschen"}));
  QTest::keyClick(&grid, Qt::Key_Right);
  EXPECT_EQ(menuOffers(QStringLiteral("Spalte B löschen")),
            (QStringList{"Spaltenzuteilung löschen", "Spalte B löschen"}));
  ASSERT_TRUE(grid.IsColumnHidden(1));
  QTest::keyClick(&grid, Qt::Key_Left);
  menuOffers(QStringLiteral("Spaltenzuteilung löschen"));
  QTest::keyClick(&grid, Qt::Key_Right);  // over the deleted B
  QTest::keyClick(&grid, Qt::Key_Right);  // C is the last
  EXPECT_EQ(menuOffers(QStringLiteral("Spaltenzuteilung löschen")),
            (QStringList{"Spaltenzuteilung löschen", "Spalte C löschen"}));
  EXPECT_EQ(headings(), (QStringList{"0", "1", "2"}));

  fields.setFocus();
  for (const int row : {1, 0}) {  // Nachname, then Vorname
    fields.setListIndex(row);
    QTest::keyClick(&fields, Qt::Key_Return);
  }
  EXPECT_EQ(headings(), (QStringList{"Nachname", "1", "Vorname"})) << "the deleted B takes no label";
}

TEST_F(winImportTest, RemoveButtonRemovesTheSelectedRows)
{
  XlsxFixture fixture;
  fixture.sheets = {R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="2"><c r="A2"><v>2</v></c></row>)"
                    R"(<row r="3"><c r="A3"><v>3</v></c></row><row r="4"><c r="A4"><v>4</v></c></row>)"};
  load(fixture);
  cModelIDListbox& grid = *mWindow->LB_Importdata;
  mWindow->ST_NumOfRecords->setText(QString());
  emit mWindow->AB_Data->RemoveButtonPressed();
  EXPECT_EQ(grid.ListCount(), 4);
  EXPECT_EQ(mWindow->ST_NumOfRecords->text(), "4 Zeilen geladen.");
  grid.setSelected(0, true);
  grid.setSelected(2, true);
  // Delete on the grid is the bar's remove button.
  grid.setFocus();
  QTest::keyClick(&grid, Qt::Key_Delete);
  ASSERT_EQ(grid.ListCount(), 2);
  EXPECT_EQ(grid.Cell(0, 0), "2");
  EXPECT_EQ(grid.Cell(1, 0), "4");
  EXPECT_EQ(mWindow->ST_NumOfRecords->text(), "2 Zeilen geladen.");
}

TEST_F(winImportTest, ConfigurationSavedAndLoaded)
{
  cModelIDListbox& grid = *mWindow->LB_Importdata;
  grid.setColumnCount(3);
  grid.setHeading(0, QStringLiteral("Vorname"));
  grid.setHeading(1, QStringLiteral("B"));
  grid.setHeading(2, QStringLiteral("2"));
  const QString saved = mDir.filePath(QStringLiteral("Import-Konfiguration.xml"));
  mUi->answerFile(saved);
  mWindow->TB_Import1_DropDownMenuAction(QStringLiteral("Konfiguration sichern"));
  ASSERT_EQ(mUi->fileRequests().size(), 1u);
  EXPECT_EQ(mUi->fileRequests()[0].suggestedName, "Import-Konfiguration.xml");
  // Read back by the DOM reader: root, one fieldlist, a fieldname per column.
  QFile file(saved);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QDomDocument document;
  ASSERT_TRUE(document.setContent(&file));
  const QDomElement root = document.documentElement();
  EXPECT_EQ(root.tagName(), "root");
  const QDomElement list = root.firstChildElement();
  EXPECT_EQ(list.tagName(), "fieldlist");
  QStringList names;
  for (QDomElement e = list.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
    names << e.tagName() + u'=' + e.text();
  EXPECT_EQ(names, (QStringList{"fieldname=Vorname", "fieldname=B", "fieldname=2"}));

  // Five entries (other names, same nesting) into five columns; the old spelling mended; an
  // entry without text leaves its column.
  grid.setColumnCount(5);
  const QString other = mDir.filePath(QStringLiteral("andere.xml"));
  QFile write(other);
  ASSERT_TRUE(write.open(QIODevice::WriteOnly));
  write.write("<a><b><c>Nachname</c><c>E-MAIL 2(JOB)</c><c/><c>Ort (privat)</c><c>Webseite</c><c>zu viel</c></b></a>");
  write.close();
  mUi->answerFile(other);
  mWindow->TB_Import1_DropDownMenuAction(QStringLiteral("Konfiguration laden"));
  EXPECT_EQ(headings(), (QStringList{"Nachname", "E-mail 2 (Job)", "2", "Ort (privat)", "Webseite"}));

  // Not XML, or XML with a document type: the message, and no heading changed.
  const struct
  {
    const char* name;
    const char* content;
  } refused[] = {
    {"keine.xml", "Vorname,Nachname"},
    {"dtd.xml", "<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a><b><c>&x;</c></b></a>"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.name);
    const QString path = mDir.filePath(QString::fromUtf8(r.name));
    QFile bad(path);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(r.content);
    bad.close();
    const qsizetype before = messages().size();
    mUi->answerFile(path);
    mWindow->TB_Import1_DropDownMenuAction(QStringLiteral("Konfiguration laden"));
    ASSERT_EQ(messages().size(), before + 1);
    EXPECT_EQ(messages().last(), "Die geladene Datei ist keine gültige Konfigurationsdatei");
    EXPECT_EQ(headings(), (QStringList{"Nachname", "E-mail 2 (Job)", "2", "Ort (privat)", "Webseite"}));
  }
}

namespace {
// A press on a label of the field list and a move with the button held start a drag that carries
// the label, as the user maps a column by drag and drop.
TEST_F(winImportTest, PressingALabelAndMovingStartsADragWithTheLabel)
{
  cModelIDListbox* fields = mWindow->LB_ImportFields;
  QString dragged;
  QObject::connect(fields, &cModelIDListbox::DragStarting, fields, [&](QMimeData* data) { dragged = data->text(); });
  QWidget* viewport = fields->viewport();
  const QPoint at = fields->visualRect(fields->rowsModel().index(1, 0)).center();
  // The drag's own loop ends at the release.
  QTimer::singleShot(200, viewport, [&] { QTest::mouseRelease(viewport, Qt::LeftButton, {}, at + QPoint(40, 30)); });
  QTest::mousePress(viewport, Qt::LeftButton, {}, at);
  for (int step = 1; step <= 4; ++step)
    QTest::mouseMove(viewport, at + QPoint(10 * step, 8 * step));
  QTest::qWait(400);
  EXPECT_EQ(dragged, "Nachname");
}
}  // namespace

// After "Korrigieren" the wrong rows stand marked (the heading row of the file among them, since
// its heading is no address) and the first wrong cell is open. A plain click picks the clicked row
// alone, as in every list, and the bar removes only that; removing the window's marks asks first,
// and keeps them unless the user says otherwise. The question and the messages name the rows as
// the file numbers them, also once rows above were removed.
TEST_F(winImportTest, MarkedRowsGoOnlyWhenTheUserPicksThemOrSaysSo)
{
  XlsxFixture fixture;
  fixture.sharedStrings = {"<t>Nachname</t>", "<t>E-Mail (privat)</t>",    "<t>Arndt</t>", "<t>arndt@example.org</t>",
                           "<t>Bauer</t>",    "<t>bauer@@example.org</t>", "<t>Claus</t>", "<t>claus@example</t>"};
  fixture.sheets = {R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>)"
                    R"(<row r="2"><c r="A2" t="s"><v>2</v></c><c r="B2" t="s"><v>3</v></c></row>)"
                    R"(<row r="4"><c r="A4" t="s"><v>4</v></c><c r="B4" t="s"><v>5</v></c></row>)"
                    R"(<row r="5"><c r="A5" t="s"><v>6</v></c><c r="B5" t="s"><v>7</v></c></row>)"};
  load(fixture);
  cModelIDListbox& grid = *mWindow->LB_Importdata;
  ASSERT_EQ(grid.ListCount(), 4);
  mWindow->AssignColumn(0, QStringLiteral("Nachname"));
  mWindow->AssignColumn(1, QStringLiteral("E-Mail (privat)"));
  const auto correct = [&] {
    mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
    mWindow->TB_Import1_Action(QStringLiteral("TI_ImportNow"));
    return mUi->confirmations().back().message;
  };
  const auto clickRow = [&](int row) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(row, 0)).center());
  };

  QString question = correct();
  EXPECT_TRUE(question.contains("\nZeile 1: E-Mail (privat) „E-Mail (privat)“ – ")) << question.toStdString();
  EXPECT_TRUE(question.contains("\nZeile 4: E-Mail (privat) „bauer@@example.org“ – ")) << question.toStdString();
  EXPECT_TRUE(question.contains("\nZeile 5: E-Mail (privat) „claus@example“ – ")) << question.toStdString();
  ASSERT_EQ(grid.SelectedRows(), (std::vector<int>{0, 2, 3}));
  ASSERT_TRUE(grid.IsEditing());
  clickRow(2);
  EXPECT_EQ(grid.SelectedRows(), std::vector<int>{2});
  const std::size_t asked = mUi->confirmations().size();
  emit mWindow->AB_Data->RemoveButtonPressed();
  EXPECT_EQ(mUi->confirmations().size(), asked) << "the user's own pick goes unasked";
  ASSERT_EQ(grid.ListCount(), 3);
  EXPECT_EQ(grid.Cell(0, 0), "Nachname");
  EXPECT_EQ(grid.Cell(2, 0), "Claus");

  // The marks removed as they stand: asked, Return keeps them; "Entfernen" removes them.
  correct();
  ASSERT_EQ(grid.SelectedRows(), (std::vector<int>{0, 2}));
  for (const auto answer :
       {UserInterfaceService::ConfirmAnswer::Alternate, UserInterfaceService::ConfirmAnswer::Action}) {
    mUi->answerConfirm(answer);
    emit mWindow->AB_Data->RemoveButtonPressed();
  }
  ASSERT_EQ(mUi->confirmations().size(), asked + 3);
  for (const std::size_t i : {asked + 1, asked + 2}) {
    const UserInterfaceService::Confirmation remove = mUi->confirmations()[i];
    EXPECT_EQ(remove.message, "Sollen die 2 markierten Zeilen (1, 5) aus der Tabelle entfernt werden?");
    EXPECT_TRUE(remove.destroys);
    EXPECT_EQ(remove.actionCaption, "Entfernen");
    EXPECT_EQ(remove.alternateCaption, "Behalten");
  }
  ASSERT_EQ(grid.ListCount(), 1);
  EXPECT_EQ(grid.Cell(0, 0), "Arndt");

  // The heading row gone, the rows keep the file's numbers.
  grid.setCell(0, 1, QStringLiteral("arndt@@example.org"));
  question = correct();
  EXPECT_TRUE(question.contains("\nZeile 2: E-Mail (privat) „arndt@@example.org“ – ")) << question.toStdString();
}
