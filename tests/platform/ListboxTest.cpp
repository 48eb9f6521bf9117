// The list box stand-in: rows over a flat model, folders whose expansion the program fills,
// cell settings, selection by ranges, sorting, column widths, painting hooks and editing, in
// real widgets under the offscreen platform, with Qt's model tester watching the model.
#include "ListboxTestSupport.h"
#include "PlainQuery.h"

#include "foundation/RuntimeException.h"
#include "platform/ListboxModel.h"
#include "platform/gui/Listbox.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <random>

namespace {

// The first column's texts from the top.
QStringList firstColumn(const Listbox& list)
{
  QStringList texts;
  for (int row = 0; row < list.ListCount(); ++row)
    texts.append(list.Cell(row, 0));
  return texts;
}

// A list in a shown window; the list gets the whole window.
template <class List = Listbox>
struct ListWindow
{
  explicit ListWindow(int width = 500, int height = 300)
  {
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    list = new List;
    list->setFrameShape(QFrame::NoFrame);
    layout->addWidget(list);
    other = new QLineEdit;
    layout->addWidget(other);
    window.resize(width, height);
    window.show();
    QApplication::processEvents();
  }

  void activate()
  {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  QWidget window;
  List* list;
  QLineEdit* other;
};

// A list whose folders are filled by a callback, as the program fills them in ExpandRow.
class TreeList : public Listbox
{
public:
  std::function<void(int)> onExpand;
  QList<int> collapsed;

protected:
  void Event_ExpandRow(int row) override
  {
    if (onExpand)
      onExpand(row);
    Listbox::Event_ExpandRow(row);
  }
  void Event_CollapseRow(int row) override { collapsed.append(row); }
};

}  // namespace

// A folder at depth 1: expanding it lets the program insert two children at r + 1 and r + 2;
// collapsing removes exactly them and raises CollapseRow; the row count is back where it was.
// The same through the mouse on the triangle and through the keyboard; the model tester sees
// every step.
TEST(Listbox, FolderExpansionIsFilledByTheProgramAndCollapseRemovesTheChildren)
{
  ListWindow<TreeList> w;
  TreeList& list = *w.list;
  ModelTesterScope tester(&list.rowsModel());
  list.setHierarchical(true);
  list.AddRow(QStringLiteral("A"));
  list.InsertFolder(1, QStringLiteral("F"), 1);
  list.AddRow(QStringLiteral("B"));
  int expansions = 0;
  list.onExpand = [&](int row) {
    ++expansions;
    list.InsertRow(row + 1, QStringLiteral("F.1"), 2);
    list.InsertRow(row + 2, QStringLiteral("F.2"), 2);
  };

  list.setExpanded(1, true);
  EXPECT_EQ(firstColumn(list), (QStringList{"A", "F", "F.1", "F.2", "B"}));
  EXPECT_TRUE(list.Expanded(1));
  EXPECT_EQ(list.RowDepth(2), 2);
  EXPECT_EQ(list.RowDepth(3), 2);
  list.setExpanded(1, true);  // already open: nothing happens
  EXPECT_EQ(expansions, 1);

  list.setExpanded(1, false);
  EXPECT_EQ(firstColumn(list), (QStringList{"A", "F", "B"}));
  EXPECT_EQ(list.ListCount(), 3);
  EXPECT_EQ(list.collapsed, QList<int>{1});

  // The triangle, then the keyboard.
  const QRect cell = list.visualRect(list.rowsModel().index(1, 0));
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.disclosureRect(1, cell).center());
  EXPECT_EQ(list.ListCount(), 5);
  EXPECT_EQ(list.SelCount(), 0) << "the triangle does not select";
  list.setFocus();
  list.setListIndex(1);
  list.setCurrentIndex(list.rowsModel().index(1, 0));
  QTest::keyClick(&list, Qt::Key_Left);
  EXPECT_EQ(list.ListCount(), 3);
  QTest::keyClick(&list, Qt::Key_Right);
  EXPECT_EQ(list.ListCount(), 5);
  EXPECT_EQ(expansions, 3);

  // A folder removed while open takes its children along.
  list.RemoveRow(1);
  EXPECT_EQ(firstColumn(list), (QStringList{"A", "B"}));
  EXPECT_TRUE(ModelTesterScope::failures().isEmpty()) << ModelTesterScope::failures().join('\n').toStdString();
}

// LastIndex is the row added or inserted last, also at the top; emptying the list resets it.
TEST(Listbox, LastIndexIsTheRowAddedOrInsertedLast)
{
  Listbox list;
  EXPECT_EQ(list.LastIndex(), -1);
  list.AddRow(QStringLiteral("a"));
  list.AddRow(QStringLiteral("b"));
  EXPECT_EQ(list.LastIndex(), 1);
  list.InsertRow(0, QStringLiteral("top"));
  EXPECT_EQ(list.LastIndex(), 0);
  EXPECT_EQ(list.Cell(0, 0), QStringLiteral("top"));
  list.DeleteAllRows();
  EXPECT_EQ(list.LastIndex(), -1);
  EXPECT_THROW((void)list.Cell(0, 0), RuntimeException);
}

// Cells, whole rows as TAB texts, headings, types, check marks, bold and tags are kept per
// cell; they travel with their rows when rows are inserted above.
TEST(Listbox, CellSettingsStayWithTheirRows)
{
  Listbox list;
  list.setColumnCount(3);
  list.setHeading(-1, QStringLiteral("Name\tAuswahl\tNotiz"));
  list.AddRow(QStringList{"Meier", "", "x"});
  list.setCellType(0, 1, ListRows::kTypeCheckbox);
  list.setCellCheck(0, 1, true);
  list.setCellBold(0, 0, true);
  list.setCellTag(0, 2, 42);
  list.setRowTag(0, QStringLiteral("tag"));
  list.setCellBorderTop(0, 0, ListRows::kBorderThickSolid);
  list.InsertRow(0, QStringLiteral("oben"));

  EXPECT_EQ(list.Heading(1), QStringLiteral("Auswahl"));
  EXPECT_EQ(list.Heading(-1), QStringLiteral("Name\tAuswahl\tNotiz"));
  EXPECT_EQ(list.Cell(1, -1), QStringLiteral("Meier\t\tx"));
  EXPECT_TRUE(list.CellCheck(1, 1));
  EXPECT_FALSE(list.CellCheck(0, 1));
  EXPECT_EQ(list.CellType(1, 1), ListRows::kTypeCheckbox);
  EXPECT_TRUE(list.CellBold(1, 0));
  EXPECT_EQ(list.CellTag(1, 2).toInt(), 42);
  EXPECT_EQ(list.RowTag(1).toString(), QStringLiteral("tag"));
  EXPECT_EQ(list.CellBorderTop(1, 0), ListRows::kBorderThickSolid);
  list.setCell(1, -1, QStringLiteral("Müller\t\ty"));
  EXPECT_EQ(list.Cell(1, 0), QStringLiteral("Müller"));
  EXPECT_EQ(list.Cell(1, 2), QStringLiteral("y"));
}

// A paint hook that answers "painted" suppresses the list's own text: the hooked row stays
// without ink, the same text in the next row has it.
TEST(Listbox, TextPaintHookThatAnswersPaintedSuppressesTheText)
{
  class HookedList : public Listbox
  {
  protected:
    bool Event_CellTextPaint(QPainter&, QSize, int row, int, int, int) override { return row == 0; }
  };
  ListWindow<HookedList> w;
  HookedList& list = *w.list;
  list.setFocusPolicy(Qt::NoFocus);
  list.setHasHeading(false);
  list.AddRow(QStringLiteral("WWWWWWWWWW"));
  list.AddRow(QStringLiteral("WWWWWWWWWW"));
  QApplication::processEvents();
  const QImage image = list.viewport()->grab().toImage();
  const auto inkIn = [&image](const QRect& area) {
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x)
        dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    }
    return dark;
  };
  const QRect first = list.visualRect(list.rowsModel().index(0, 0));
  const QRect second = list.visualRect(list.rowsModel().index(1, 0));
  EXPECT_EQ(inkIn(first), 0);
  EXPECT_GT(inkIn(second), 20);
}

// Editing an editable cell and leaving it raises CellLostFocus once for that cell, and
// CellAction once because the text changed; EditCell opens any cell, F2 the editable one.
TEST(Listbox, LeavingAnEditedCellRaisesCellLostFocusOnce)
{
  ListWindow<> w;
  Listbox& list = *w.list;
  w.activate();
  list.setColumnCount(2);
  list.setColumnType(1, ListRows::kTypeEditable);
  list.AddRow(QStringList{"a", "alt"});
  list.AddRow(QStringList{"b", "zwei"});
  QSignalSpy lostFocus(&list, &Listbox::CellLostFocus);
  QSignalSpy action(&list, &Listbox::CellAction);

  list.setFocus();
  list.setCurrentIndex(list.rowsModel().index(0, 0));
  QTest::keyClick(&list, Qt::Key_F2);
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("neu"));
  w.other->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(lostFocus.count(), 1);
  EXPECT_EQ(lostFocus.first(), (QList<QVariant>{0, 1}));
  EXPECT_EQ(action.count(), 1);
  EXPECT_EQ(list.Cell(0, 1), QStringLiteral("neu"));

  // A cell of no editable type, opened by the program; left unchanged: no CellAction.
  list.EditCell(1, 0);
  editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  w.other->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(lostFocus.count(), 2);
  EXPECT_EQ(lostFocus.last(), (QList<QVariant>{1, 0}));
  EXPECT_EQ(action.count(), 1);
  EXPECT_FALSE(list.rowsModel().flags(list.rowsModel().index(1, 0)).testFlag(Qt::ItemIsEditable));
}

// Width expressions: pixels, percentages of the list's width and shares of the rest; "0" hides
// a column; a maximum caps it; the rest lost to rounding goes to the last share; no shown column is
// narrower than the header allows.
TEST(Listbox, ColumnWidthExpressions)
{
  struct Case
  {
    const char* name;
    int columns;
    QString expressions;
    std::vector<int> widths;
  };
  const Case cases[] = {
    // The header's least section, 26 pixels at the tests' font, for the columns of 25.
    {"mixed", 6, "40%,85,25,85,25,1*", {200, 85, 26, 85, 26, 78}},
    {"shares", 2, "*,2*", {166, 334}},
    {"missing ones share", 3, "100", {100, 200, 200}},
    {"hidden", 3, "0,*,100", {0, 400, 100}},
  };
  ListWindow<> w(500, 300);
  Listbox& list = *w.list;
  list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QApplication::processEvents();
  ASSERT_EQ(list.viewport()->width(), 500);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list.setColumnCount(c.columns);
    list.setColumnWidths(c.expressions);
    std::vector<int> widths;
    for (int column = 0; column < c.columns; ++column)
      widths.push_back(list.WidthActual(column));
    EXPECT_EQ(widths, c.widths);
  }
  EXPECT_TRUE(list.header()->isSectionHidden(0));
  list.setMaxWidthActual(1, 150);
  EXPECT_EQ(list.WidthActual(1), 150);
  EXPECT_EQ(list.ColumnWidths(), QStringLiteral("0,*,100"));
  // A wider window gives the shares more.
  list.setMaxWidthActual(1, -1);
  w.window.resize(700, 300);
  QApplication::processEvents();
  EXPECT_EQ(list.WidthActual(1), 600);
  // A fixed column narrower than the header's least section counts as wide as the header makes
  // it: the shares take the rest, and the columns end at the list's edge.
  list.header()->setMinimumSectionSize(30);
  list.setColumnCount(3);
  list.setColumnWidths("1*,10,0");
  EXPECT_EQ(list.WidthActual(0), 670);
  EXPECT_EQ(list.WidthActual(1), 30);
  EXPECT_EQ(list.header()->length(), list.viewport()->width());
}

// Sorting is stable and in one step: equal keys keep their order, descending reverses only
// what differs, a CompareRows answer decides its pairs, and the selection follows its rows.
TEST(Listbox, SortingIsStableAndFollowedByTheSelection)
{
  class OwnOrder : public Listbox
  {
  public:
    OwnOrder()
    {
      setRowComparison([this](int row1, int row2, int column, int& result) {
        if (!byLength)
          return false;
        const qsizetype a = Cell(row1, column).size(), b = Cell(row2, column).size();
        result = a < b ? -1 : (a > b ? 1 : 0);
        return true;
      });
    }
    bool byLength = false;
  };
  OwnOrder list;
  ModelTesterScope tester(&list.rowsModel());
  list.setColumnCount(2);
  list.setSelectionType(Listbox::kSelectionMultiple);
  const std::pair<const char*, const char*> entries[] = {{"b", "1"}, {"a", "2"}, {"B", "3"}, {"ccc", "4"}, {"A", "5"}};
  for (const auto& [name, order] : entries)
    list.AddRow(QStringList{name, order});
  list.SelectRows({0, 3}, true);  // "b" (1) and "ccc" (4)

  list.setSortedColumn(0);
  list.Sort();
  const auto order = [&list] {
    QStringList texts;
    for (int row = 0; row < list.ListCount(); ++row)
      texts.append(list.Cell(row, 1));
    return texts.join(QString());
  };
  EXPECT_EQ(order(), QStringLiteral("25134"));  // a/A and b/B tie without regard to case
  EXPECT_EQ(list.SelectedRows(), (std::vector<int>{2, 4}));

  list.setColumnSortDirection(0, Listbox::kSortDescending);
  list.Sort();
  EXPECT_EQ(order(), QStringLiteral("41325"));
  list.byLength = true;
  list.setColumnSortDirection(0, Listbox::kSortAscending);
  list.Sort();
  EXPECT_EQ(order(), QStringLiteral("13254"));
  EXPECT_EQ(list.Cell(list.ListIndex(), 1), QStringLiteral("1"));

  // A click on the heading sorts by that column, a second one the other way.
  list.byLength = false;
  list.header()->sectionClicked(1);
  EXPECT_EQ(order(), QStringLiteral("12345"));
  list.header()->sectionClicked(1);
  EXPECT_EQ(order(), QStringLiteral("54321"));
  EXPECT_EQ(list.SortedColumn(), 1);
  EXPECT_TRUE(ModelTesterScope::failures().isEmpty()) << ModelTesterScope::failures().join('\n').toStdString();
}

// Rows and columns under points of the list's own coordinates, the heading included.
TEST(Listbox, RowAndColumnFromAPoint)
{
  ListWindow<> w(300, 300);
  Listbox& list = *w.list;
  list.setColumnCount(2);
  list.setColumnWidths(QStringLiteral("100,*"));
  for (int i = 0; i < 3; ++i)
    list.AddRow(QString::number(i));
  QApplication::processEvents();
  const int top = list.header()->height();
  const int rowHeight = list.RowHeight();
  EXPECT_EQ(list.RowFromXY(10, top / 2), -1) << "the heading is no row";
  EXPECT_EQ(list.RowFromXY(10, top + 1), 0);
  EXPECT_EQ(list.RowFromXY(10, top + rowHeight * 2 + 1), 2);
  EXPECT_EQ(list.RowFromXY(10, top + rowHeight * 3 + 1), -1) << "below the last row";
  EXPECT_EQ(list.ColumnFromXY(99, top + 1), 0);
  EXPECT_EQ(list.ColumnFromXY(101, top + 1), 1);
}

// 100 000 rows of a real result: rows are its rows, converted only when asked; selecting 1 000
// scattered rows is one selection of ranges; the counts and the first row come from the ranges;
// a record id finds its rows through the hash.
TEST(Listbox, ResultRowsAndSelectionByRanges)
{
  ListRows::Result result(plainQuery(
    QStringLiteral("select g as nr, 'Name ' || g as name, null::text as leer from generate_series(1, 100000) g")));
  Listbox list;
  list.setSelectionType(Listbox::kSelectionMultiple);
  ListRows rows;
  rows.setColumnCount(3);
  const int block = rows.addResult(result, {1, 0, 2});
  rows.insertResultRows(0, block, 0, 100000, 0);
  for (int row = 0; row < rows.rowCount(); row += 7)
    rows.setRecord(row, QStringLiteral("personen"), row + 1);
  list.ReplaceRows(std::move(rows));
  ASSERT_EQ(list.ListCount(), 100000);
  EXPECT_EQ(list.Cell(99999, 0), QStringLiteral("Name 100000"));
  EXPECT_EQ(list.Cell(0, 1), QStringLiteral("1"));
  EXPECT_EQ(list.Cell(5, 2), QString());

  std::vector<int> wanted;
  for (int i = 0; i < 1000; ++i)
    wanted.push_back((i * 7919) % 100000);
  wanted.push_back(wanted.front());  // twice is once
  list.SelectRows(wanted, true);
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  EXPECT_EQ(list.SelCount(), int(wanted.size()));
  EXPECT_EQ(list.SelectedRows(), wanted);
  EXPECT_EQ(list.ListIndex(), wanted.front());
  EXPECT_TRUE(list.Selected(wanted.back()));

  EXPECT_EQ(list.rows().rowsOfRecord(QStringLiteral("PERSONEN"), 701), QList<int>{700});
  EXPECT_TRUE(list.rows().rowsOfRecord(QStringLiteral("personen"), 2).isEmpty());
  list.InsertRow(0, QStringLiteral("neu"));
  EXPECT_EQ(list.rows().rowsOfRecord(QStringLiteral("personen"), 701), QList<int>{701});
}

// The row header counts the rows only and follows them through inserts and removals anywhere,
// refills and emptying: every row is placed at its height and found under the pointer, and the
// list's selection follows its rows.
TEST(Listbox, RowsArePlacedAndFoundWhereverRowsComeAndGo)
{
  ListWindow<> w(400, 200);
  Listbox& list = *w.list;
  list.setSelectionType(Listbox::kSelectionMultiple);
  const auto fill = [&list](const QString& stem, int count) {
    ListRows rows;
    rows.setColumnCount(1);
    rows.insertLocalRows(0, count, 0, false);
    for (int row = 0; row < count; ++row)
      rows.setCellText(row, 0, stem + QString::number(row));
    list.ReplaceRows(std::move(rows));
  };
  const auto placed = [&list](const char* step) {
    SCOPED_TRACE(step);
    QApplication::processEvents();
    EXPECT_EQ(list.verticalHeader()->count(), list.ListCount());
    if (list.ListCount() == 0)
      return;
    const int last = list.ListCount() - 1;
    list.scrollTo(list.rowsModel().index(last, 0));
    QApplication::processEvents();
    const QRect first = list.visualRect(list.rowsModel().index(0, 0));
    const QRect end = list.visualRect(list.rowsModel().index(last, 0));
    EXPECT_EQ(end.top() - first.top(), last * list.RowHeight());
    EXPECT_EQ(list.indexAt(end.center()).row(), last);
    EXPECT_EQ(list.RowFromXY(end.center().x(), end.center().y() + list.viewport()->y()), last);
  };

  fill(QStringLiteral("Zeile "), 60);
  placed("filled");
  list.setSelected(30, true);
  for (int i = 0; i < 3; ++i)
    list.InsertRow(10, QStringLiteral("neu"));
  placed("inserted in the middle");
  EXPECT_TRUE(list.Selected(33));
  EXPECT_EQ(list.Cell(33, 0), QStringLiteral("Zeile 30"));
  for (int i = 0; i < 5; ++i)
    list.RemoveRow(20);
  placed("removed in the middle");
  EXPECT_TRUE(list.Selected(28));
  EXPECT_EQ(list.SelCount(), 1);
  while (list.ListCount() > 25)
    list.RemoveRow(list.ListCount() - 1);
  placed("removed at the end");
  fill(QStringLiteral("Neu "), 80);
  placed("refilled with more");
  fill(QStringLiteral("Wenig "), 4);
  placed("refilled with fewer");
  list.DeleteAllRows();
  placed("emptied");
  list.AddRow(QStringLiteral("wieder"));
  placed("one row again");
}

// The texts of a column read in the results' order are the cell texts, whatever the list's order:
// rows of two results, a row of its own, a text set on a result row's cell, one result row shown
// twice, a list column that shows nothing of its result and one beyond the result's columns.
TEST(ListRows, ColumnTextsAreTheCellTextsWhateverTheOrder)
{
  const ListRows::Result persons(
    plainQuery(QStringLiteral("select 'Name ' || g, 'Ort ' || (g % 3) from generate_series(1, 40) g")));
  const ListRows::Result more(plainQuery(QStringLiteral("select 'Mehr ' || g from generate_series(1, 5) g")));
  ListRows rows;
  rows.setColumnCount(4);
  const int first = rows.addResult(persons, {0, 1, -1});
  const int second = rows.addResult(more, {0, 0});
  rows.insertResultRows(0, first, 0, 40, 0);
  rows.insertResultRows(12, second, 0, 5, 1);
  rows.insertLocalRows(3, 1, 0, false);
  rows.setCellText(3, 0, QStringLiteral("eigen"));
  rows.setCellText(20, 1, QStringLiteral("gesetzt"));
  rows.insertResultRows(7, first, 25, 1, 0);
  std::vector<int> order(std::size_t(rows.rowCount()));
  std::iota(order.begin(), order.end(), 0);
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  rows.permute(order);
  for (int column = 0; column < rows.columnCount(); ++column) {
    SCOPED_TRACE(column);
    const std::vector<QString> texts = rows.columnTexts(column);
    ASSERT_EQ(int(texts.size()), rows.rowCount());
    for (int row = 0; row < rows.rowCount(); ++row)
      EXPECT_EQ(texts[std::size_t(row)], rows.cellText(row, column)) << row;
  }
}

// The keyboard: Space toggles the row's check box (a CellAction), Left and Right close and open
// folders, Left on a child goes to its folder.
TEST(Listbox, KeyboardTogglesChecksAndFolders)
{
  ListWindow<TreeList> w;
  TreeList& list = *w.list;
  w.activate();
  list.setHierarchical(true);
  list.setColumnCount(2);
  list.setColumnType(1, ListRows::kTypeCheckbox);
  list.AddFolder(QStringLiteral("Ordner"));
  list.onExpand = [&list](int row) { list.InsertRow(row + 1, QStringLiteral("Kind"), 1); };
  QSignalSpy action(&list, &Listbox::CellAction);
  list.setFocus();
  list.setCurrentIndex(list.rowsModel().index(0, 0));
  QTest::keyClick(&list, Qt::Key_Space);
  EXPECT_TRUE(list.CellCheck(0, 1));
  EXPECT_EQ(action.count(), 1);
  QTest::keyClick(&list, Qt::Key_Right);
  ASSERT_EQ(list.ListCount(), 2);
  QTest::keyClick(&list, Qt::Key_Down);
  EXPECT_EQ(list.ListIndex(), 1);
  QTest::keyClick(&list, Qt::Key_Left);
  EXPECT_EQ(list.ListIndex(), 0);
  QTest::keyClick(&list, Qt::Key_Left);
  EXPECT_EQ(list.ListCount(), 1);
}

// Keys move by rows, as in a list: Home and End go to the first and the last row, Left and Right
// scroll sideways and keep the current cell, a typed letter on an editable cell opens no editor,
// and Tab leaves the list.
TEST(Listbox, KeysMoveByRowsAndTabLeavesTheList)
{
  ListWindow<> w(300, 300);
  Listbox& list = *w.list;
  w.activate();
  list.setColumnCount(3);
  list.setColumnWidths(QStringLiteral("200,200,200"));
  list.setColumnType(1, ListRows::kTypeEditable);
  for (int row = 0; row < 50; ++row)
    list.AddRow(QStringList{QStringLiteral("Zeile %1").arg(row), QStringLiteral("x"), QStringLiteral("y")});
  QApplication::processEvents();
  list.setFocus();
  list.setCurrentIndex(list.rowsModel().index(5, 1));
  const auto current = [&list] { return std::pair(list.currentIndex().row(), list.currentIndex().column()); };

  QTest::keyClick(&list, Qt::Key_End);
  EXPECT_EQ(current(), std::pair(49, 1));
  EXPECT_EQ(list.ListIndex(), 49);
  EXPECT_EQ(list.SelCount(), 1);
  QTest::keyClick(&list, Qt::Key_Home);
  EXPECT_EQ(current(), std::pair(0, 1));
  EXPECT_EQ(list.ListIndex(), 0);

  ASSERT_GT(list.horizontalScrollBar()->maximum(), list.ScrollPositionX());
  const int x = list.ScrollPositionX();
  QTest::keyClick(&list, Qt::Key_Right);
  EXPECT_EQ(current(), std::pair(0, 1));
  EXPECT_GT(list.ScrollPositionX(), x);
  QTest::keyClick(&list, Qt::Key_Left);
  EXPECT_EQ(current(), std::pair(0, 1));
  EXPECT_EQ(list.ScrollPositionX(), x);

  QTest::keyClick(&list, Qt::Key_Z);
  EXPECT_FALSE(list.IsEditing());
  QTest::keyClick(&list, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), w.other);
  EXPECT_EQ(list.ListIndex(), 0);
}

// Every row is as high as the list says: measured from the font (and again when the font
// changes), at least the tree's minimum in a hierarchical list, or the fixed height set.
TEST(Listbox, RowsTakeTheHeightOfTheList)
{
  ListWindow<> w;
  Listbox& list = *w.list;
  for (int row = 0; row < 20; ++row)
    list.AddRow(QStringLiteral("Zeile %1").arg(row));
  const auto rowsAreAsHighAs = [&list](int height) {
    QApplication::processEvents();
    EXPECT_EQ(list.visualRect(list.rowIndex(0)).height(), height);
    EXPECT_EQ(list.visualRect(list.rowIndex(5)).top(), 5 * height);
    EXPECT_EQ(list.rowAt(5 * height + height / 2), 5);
  };
  rowsAreAsHighAs(list.RowHeight());

  QFont large = list.font();
  large.setPointSizeF(large.pointSizeF() * 2);
  const int before = list.RowHeight();
  list.setFont(large);
  ASSERT_GT(list.RowHeight(), before);
  rowsAreAsHighAs(list.RowHeight());

  QFont small = list.font();
  small.setPixelSize(6);
  list.setFont(small);
  list.setHierarchical(true);
  ASSERT_EQ(list.RowHeight(), Listbox::kMinimumTreeRowHeight);
  rowsAreAsHighAs(Listbox::kMinimumTreeRowHeight);
  list.setDefaultRowHeight(31);
  rowsAreAsHighAs(31);
  list.setDefaultRowHeight(-1);
  rowsAreAsHighAs(Listbox::kMinimumTreeRowHeight);
}

// The pointer: a press on a cell raises CellClick, and a list that takes it keeps its selection;
// a double click on a row raises DoubleClick, one on a folder's triangle opens and closes it
// instead. Change comes when other rows are selected, not when selected rows only move;
// emptying a list with a selection is a change.
TEST(Listbox, PointerPressesAndDoubleClicks)
{
  class ClaimingList : public TreeList
  {
  protected:
    bool Event_CellClick(int row, int column, int x, int y) override
    {
      Listbox::Event_CellClick(row, column, x, y);
      return column == 1;
    }
  };
  ListWindow<ClaimingList> w;
  ClaimingList& list = *w.list;
  list.setHierarchical(true);
  list.setColumnCount(2);
  list.setColumnWidths(QStringLiteral("150,*"));
  list.AddFolder(QStringLiteral("Ordner"));
  list.AddRow(QStringLiteral("Zeile"));
  list.onExpand = [&list](int row) { list.InsertRow(row + 1, QStringLiteral("Kind"), 1); };
  QApplication::processEvents();
  QSignalSpy clicks(&list, &Listbox::CellClick);
  QSignalSpy doubleClicks(&list, &Listbox::DoubleClick);
  QSignalSpy changes(&list, &Listbox::Change);

  const QRect row1 = list.visualRect(list.rowsModel().index(1, 1));
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row1.center());
  ASSERT_EQ(clicks.count(), 1);
  EXPECT_EQ(clicks.first().mid(0, 2), (QList<QVariant>{1, 1}));
  EXPECT_EQ(list.ListIndex(), -1) << "the list took the press";
  const QRect name = list.visualRect(list.rowsModel().index(1, 0));
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, name.center());
  EXPECT_EQ(list.ListIndex(), 1);
  EXPECT_EQ(changes.count(), 1);

  // A double click as the window system sends it: a click, then the double-click press.
  const auto doubleClick = [&list](QPoint at) {
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
  };
  doubleClick(name.center());
  EXPECT_EQ(doubleClicks.count(), 1);
  const QRect folder = list.visualRect(list.rowsModel().index(0, 0));
  doubleClick(list.disclosureRect(0, folder).center());
  EXPECT_EQ(doubleClicks.count(), 1);
  EXPECT_EQ(list.ListCount(), 2) << "opened by the press, closed by the double click's second press";
  EXPECT_EQ(changes.count(), 1) << "rows moving under the selection change nothing that is selected";

  list.DeleteAllRows();
  EXPECT_EQ(changes.count(), 2);
  list.DeleteAllRows();
  EXPECT_EQ(changes.count(), 2);
}

// A list of 100 rows refilled with 20 000 and scrolled to row 15 000 before they were laid out:
// the position is answered at once and holds once the rows are painted. Replaced long rows
// (freed elsewhere) leave the new ones readable; a position beyond the rows ends at the last page.
TEST(Listbox, ScrollPositionSetBeforeTheLayoutHoldsWhenPainted)
{
  ListWindow<> shown;
  Listbox& list = *shown.list;
  const auto fill = [&list](const char* prefix, int count) {
    ListRows::Result result(plainQuery(
      QStringLiteral("select '%1 ' || g as name from generate_series(1, %2) g").arg(QLatin1String(prefix)).arg(count)));
    ListRows rows;
    rows.setColumnCount(1);
    rows.insertResultRows(0, rows.addResult(result, {0}), 0, count, 0);
    list.ReplaceRows(std::move(rows));
  };
  fill("Alt", 100);
  QApplication::processEvents();
  fill("Neu", 20000);
  list.setScrollPosition(15000);
  EXPECT_EQ(list.ScrollPosition(), 15000);
  QApplication::processEvents();
  list.viewport()->repaint();
  EXPECT_EQ(list.ScrollPosition(), 15000);
  const QModelIndex top = list.indexAt(QPoint(1, 1));
  ASSERT_TRUE(top.isValid());
  EXPECT_EQ(top.row(), 15000);
  EXPECT_EQ(list.Cell(top.row(), 0), QStringLiteral("Neu 15001"));

  fill("Ende", 20000);
  EXPECT_EQ(list.Cell(19999, 0), QStringLiteral("Ende 20000"));
  list.setScrollPosition(50000);
  QApplication::processEvents();
  EXPECT_GT(list.ScrollPosition(), 19000);
  EXPECT_LT(list.ScrollPosition(), 20000);
}

// Whether keys are in order answers exactly whether sorting would leave them as they are, for
// ties, empty ranks, pinned rows and both directions.
TEST(ListRows, KeysInOrderAreThoseSortingLeavesAlone)
{
  std::mt19937 random(55);
  for (int sample = 0; sample < 400; ++sample) {
    std::vector<ListRows::SortKey> keys(std::size_t(1 + random() % 6));
    for (ListRows::SortKey& key : keys) {
      key.pinnedLast = random() % 9 == 0;
      key.rank = int(random() % 3);
      key.text = QString(QChar(u'a' + char16_t(random() % 3)));
      key.tie = qint64(random() % 3);
    }
    for (const bool ascending : {true, false}) {
      const std::vector<int> order = ListRows::sortOrder(keys, ascending);
      std::vector<int> identity(keys.size());
      std::iota(identity.begin(), identity.end(), 0);
      EXPECT_EQ(ListRows::isInOrder(keys, ascending), order == identity) << sample;
      std::vector<ListRows::SortKey> sorted;
      for (const int from : order)
        sorted.push_back(keys[std::size_t(from)]);
      EXPECT_TRUE(ListRows::isInOrder(sorted, ascending)) << sample;
    }
  }
}
