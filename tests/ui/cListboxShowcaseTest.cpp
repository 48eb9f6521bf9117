// A list as a window shows it: folders whose children the host inserts, check boxes, bold cells,
// a pop-up cell, a summary row under a heavy line, and the action bar with the entry count,
// worked from the keyboard; at 100 % and 125 % of the font size, sized by OptimzeColumnWidths, no
// heading or cell text is cut. With RELAVO_SCREENSHOT_DIR set, the window is saved there as
// listbox-100.png and listbox-125.png; run under Xvfb (QT_QPA_PLATFORM=xcb) to look at it.
#include "ListboxTestSupport.h"
#include "ProcessEventsUntil.h"

#include "foundation/DoubleExtensions.h"
#include "platform/ListboxModel.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/cListbox.h"

#include <QDir>
#include <QHeaderView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Column numbers, in the order of the tab-separated headings set in the window's constructor. A
// new column has to be added there, in the column count and in the widths too.
constexpr int kName = 0;
constexpr int kChosen = 1;
constexpr int kStatus = 2;
constexpr int kAmount = 3;

// The amount is kept as German text, as the cell shows it. It may be empty, and then it adds
// nothing to the sum.
struct Entry
{
  QString name;
  bool chosen;
  QString status;
  QString amount;
};

// The window is also the list's host: it inserts a folder's children when the list asks for them,
// and names the bar as the place where the number of entries is shown. The last row has to stay
// the summary row, since adding, removing and summing all find it by its position.
class DistributionWindow : public QWidget, public IF_ListboxHost
{
public:
  DistributionWindow()
  {
    setWindowTitle(QStringLiteral("Verteiler"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(0);
    list = new cListbox;
    bar = new ActionBar;
    bar->setFixedHeight(ActionBar::kHeight);
    // The layout makes the list and the bar children of the window, which deletes them.
    layout->addWidget(list);
    layout->addWidget(bar);
    list->setHost(this);
    list->setActionBar(bar);
    QObject::connect(bar, &ActionBar::Open, bar, [this] {
      bar->setHasAddButton(true);
      bar->setHasRemovebutton(true);
      bar->setHasActionMenu(true);
    });
    QObject::connect(list, &Listbox::ExpandRow, list, [this](int row) { fill(row); });
    QObject::connect(bar, &ActionBar::AddButtonPressed, list, [this] {
      const int at = list->ListCount() - 1;  // above the summary row
      list->InsertRow(at, QStringLiteral("Neuer Eintrag"));
      // Selecting the new row makes it the one that a following remove takes.
      list->setListIndex(at);
      summarise();
    });
    QObject::connect(bar, &ActionBar::RemoveButtonPressed, list, [this] {
      // The index is negative when no row is selected. The summary row is spared, because without
      // it summarise would turn the row above into the total.
      const int row = list->ListIndex();
      if (row >= 0 && !list->rows().isSummary(row))
        list->RemoveRow(row, false);
      summarise();
    });

    list->setHierarchical(true);
    list->setSelectionType(Listbox::kSelectionMultiple);
    list->setColumnCount(4);
    list->setHeading(-1, QStringLiteral("Name\tAuswahl\tStatus\tBetrag"));
    list->setColumnType(kChosen, ListRows::kTypeCheckbox);
    list->setColumnType(kStatus, ListRows::kTypePopUp);
    list->setColumnAlignment(kAmount, ListRows::kAlignRight);
    // Start values only. Opening a folder runs OptimzeColumnWidths, so the fit of the texts is
    // worth checking only after that.
    list->setColumnWidths(QStringLiteral("100,40,40,40"));
    folder(0, QStringLiteral("Presse"));
    folder(1, QStringLiteral("Funk und Fernsehen"));
    add(2, {QStringLiteral("Einzelkontakt"), false, QStringLiteral("offen"), QStringLiteral("75,25 €")}, 0);
    list->AddRow(QStringLiteral("Summe:"));
    plain(list->ListCount() - 1);
    // Has to come after the "Summe:" row is added, since it treats whatever row is last as the
    // total.
    summarise();
    resize(560, 330);
  }

  IF_TextDisplayer* evGetNumOfEntriesDisplayer(cListbox&) override { return bar; }

  cListbox* list;
  ActionBar* bar;

private:
  // Folders and the summary row have no check box and no status.
  void plain(int row)
  {
    // The columns are set to check boxes and pop-ups as a whole; a type set on the cell overrides
    // that for this row.
    list->setCellType(row, kChosen, ListRows::kTypeNormal);
    list->setCellType(row, kStatus, ListRows::kTypeNormal);
  }

  void folder(int row, const QString& name)
  {
    list->InsertFolder(row, name, 0);
    list->setCellBold(row, kName, true);
    plain(row);
  }

  void add(int row, const Entry& entry, int depth)
  {
    list->InsertRow(row, entry.name, depth);
    list->setCellCheck(row, kChosen, entry.chosen);
    list->setCell(row, kStatus, entry.status);
    list->setCell(row, kAmount, entry.amount);
  }

  void fill(int row)
  {
    // The folder is told by its name and not by its row, because opening one folder moves the
    // other down. Any name but "Presse" gets the second set of children.
    const bool press = list->Cell(row, kName) == QLatin1String("Presse");
    const QList<Entry> children =
      press
        ? QList<Entry>{{QStringLiteral("Tagesblatt"), true, QStringLiteral("offen"), QStringLiteral("1.250,00 €")},
                       {QStringLiteral("Wochenschau"), false, QStringLiteral("erledigt"), QStringLiteral("980,50 €")}}
        : QList<Entry>{{QStringLiteral("Radio Nord"), true, QStringLiteral("offen"), QStringLiteral("400,00 €")},
                       {QStringLiteral("TV Süd"), false, QStringLiteral("offen"), QString()}};
    // Each child goes directly below the one before it: a folder in row 3 gets its two in rows 4
    // and 5.
    for (int i = 0; i < children.size(); ++i)
      add(row + 1 + i, children[i], 1);
    summarise();
    list->OptimzeColumnWidths();
  }

  // The last row sums the amounts, in bold under a heavy line.
  void summarise()
  {
    const int last = list->ListCount() - 1;
    list->rowsModel().setSummary(last, true);
    // Cleared before the column is added up, so that the old total cannot enter the new one. With
    // the first folder open, 1.250,00 + 980,50 + 75,25 makes 2.305,75; the 75,25 shown before must
    // not come on top.
    list->setCell(last, kAmount, QString());
    list->setCell(last, kAmount, DoubleExtensions::getAsMoneyString(list->SumOfColAsDouble(kAmount)));
    for (int column = 0; column < list->ColumnCount(); ++column) {
      // The line runs across all columns, while only the caption and the amount are bold. Setting
      // bold in both directions clears it where it does not belong.
      list->setCellBorderTop(last, column, ListRows::kBorderThickSolid);
      list->setCellBold(last, column, column == kName || column == kAmount);
    }
    // The bar's count follows after a delay, so a test has to wait for it.
    list->refreshNumOfDisplayedRowsWithTimer();
  }
};

// The headings and the first-line texts of every cell fit their columns.
QStringList cutTexts(const cListbox& list)
{
  QStringList cut;
  // A bold cell is measured in bold, as it is drawn; the plain font would give too small a width.
  QFont bold = list.font();
  bold.setBold(true);
  for (int column = 0; column < list.ColumnCount(); ++column) {
    if (list.header()->sectionSizeHint(column) > list.WidthActual(column))
      cut.append(list.Heading(column));
    for (int row = 0; row < list.ListCount(); ++row) {
      const QFontMetrics metrics(list.CellBold(row, column) ? bold : list.font());
      // A pop-up cell needs room for its arrow, other cells only the margin. The effective type is
      // asked for, so folder and summary rows, set back to normal, are not charged for an arrow.
      const int trailing = list.rows().effectiveCellType(row, column) == ListRows::kTypePopUp
                             ? cListbox::kPopUpArrowRoom
                             : Listbox::kCellMargin;
      // The left edge of the text comes from the list, so whatever stands before the text in a
      // cell is counted in.
      if (list.textLeft(row, column) + metrics.horizontalAdvance(list.Cell(row, column)) + trailing >
          list.WidthActual(column))
        cut.append(list.Cell(row, column));
    }
  }
  return cut;
}

void saveScreenshot(QWidget& window, const QString& name)
{
  // An unset variable reads as empty, and then no picture is written. If one is wanted, failing to
  // save it fails the test.
  if (const QString folder = qEnvironmentVariable("RELAVO_SCREENSHOT_DIR"); !folder.isEmpty()) {
    EXPECT_TRUE(window.grab().save(QDir(folder).filePath(name)));
  }
}

}  // namespace

TEST(cListbox, AListWorkedFromTheKeyboard)
{
  // Stands before the window and so outlives it: the amounts are read and written with a decimal
  // comma the whole time.
  GermanLocale german;
  DistributionWindow window;
  cListbox& list = *window.list;
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // Two children join the four starting rows, so the second folder moves from row 1 to row 3.
  list.setExpanded(0, true);
  EXPECT_EQ(list.Cell(1, kName), QStringLiteral("Tagesblatt"));
  EXPECT_EQ(list.Cell(list.ListCount() - 1, kAmount), QStringLiteral("2.305,75 €"));

  list.setFocus();
  list.setCurrentIndex(list.rowsModel().index(0, 0));
  QTest::keyClick(&list, Qt::Key_Down);
  EXPECT_EQ(list.ListIndex(), 1);
  // Tagesblatt starts out checked, so a single press of the space bar clears it.
  QTest::keyClick(&list, Qt::Key_Space);
  EXPECT_FALSE(list.CellCheck(1, kChosen));
  QTest::keyClick(&list, Qt::Key_Down);
  QTest::keyClick(&list, Qt::Key_Down);
  ASSERT_EQ(list.Cell(list.ListIndex(), kName), QStringLiteral("Funk und Fernsehen"));
  // Opens the second folder in row 3. Its children take rows 4 and 5, which makes eight rows, and
  // raise the total by 400,00 to 2.705,75, as the other child has no amount.
  QTest::keyClick(&list, Qt::Key_Right);
  EXPECT_EQ(list.Cell(4, kName), QStringLiteral("Radio Nord"));
  EXPECT_EQ(list.ListCount(), 8);

  // The key works like the bar's add button: the new row goes in at 7, pushes the summary row to 8
  // and is selected. Delete then removes that same row, and the total is unchanged.
  QTest::keyClick(&list, Qt::Key_Insert);
  EXPECT_EQ(list.ListCount(), 9);
  EXPECT_EQ(list.Cell(list.ListIndex(), kName), QStringLiteral("Neuer Eintrag"));
  QTest::keyClick(&list, Qt::Key_Delete);
  EXPECT_EQ(list.ListCount(), 8);
  EXPECT_EQ(list.Cell(list.ListCount() - 1, kAmount), QStringLiteral("2.705,75 €"));
  // The count is refreshed by a timer, so it is waited for, at most 2000 ms.
  ASSERT_TRUE(ProcessEventsUntil([&] { return window.bar->displayText() == QStringLiteral("8 angezeigt"); }, 2000));
  list.setListIndex(4);
  QApplication::processEvents();
  EXPECT_TRUE(cutTexts(list).isEmpty()) << cutTexts(list).join(QStringLiteral(", ")).toStdString();
  saveScreenshot(window, QStringLiteral("listbox-100.png"));
}

// The same list at 125 % of the font size: rows grow with the font, columns with their texts.
TEST(cListbox, AListAtALargerFontCutsNoText)
{
  GermanLocale german;
  const QFont before = QApplication::font();
  QFont larger = before;
  larger.setPointSizeF(before.pointSizeF() * 1.25);
  // Set before the window is built, so the list and the bar start out with the larger font.
  QApplication::setFont(larger);
  {
    // The inner block destroys the window before the old font is put back, so it is not laid out a
    // second time.
    DistributionWindow window;
    cListbox& list = *window.list;
    window.show();
    QApplication::processEvents();
    list.setExpanded(0, true);
    // Looked up by its name, because the first folder's children have already moved it down.
    list.setExpanded(list.getRowNumberForValue(QStringLiteral("Funk und Fernsehen"), kName), true);
    QApplication::processEvents();
    EXPECT_GE(list.RowHeight(), QFontMetrics(larger).height());
    EXPECT_TRUE(cutTexts(list).isEmpty()) << cutTexts(list).join(QStringLiteral(", ")).toStdString();
    saveScreenshot(window, QStringLiteral("listbox-125.png"));
  }
  // The font belongs to the whole application; left larger, it would change the sizes in tests
  // that run later in this process.
  QApplication::setFont(before);
}
