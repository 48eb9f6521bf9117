// The program's list box: entry count, column sizing, sums, hidden columns, the change and
// expand switches, the pop-up cell, the keyboard route to the action bar, and the helpers of
// ListBoxExtensions with their SQL literals run on the server.
#include "ListboxTestSupport.h"
#include "PlainQuery.h"
#include "ProcessEventsUntil.h"

#include "foundation/DoubleExtensions.h"
#include "foundation/RuntimeException.h"
#include "foundation/StringExtensions.h"
#include "model/IF_DetailWindow.h"
#include "platform/ListboxModel.h"
#include "platform/gui/MenuPresenter.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/ListBoxExtensions.h"
#include "ui/controls/cListbox.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace ListBoxExtensions;

namespace {

struct CountingDisplayer : IF_TextDisplayer
{
  void DisplayText(const QString& text) override { texts.append(text); }
  QStringList texts;
};

struct Host : QObject, IF_ListboxHost
{
  bool evHandlerefreshNumOfDisplayedRows(cListbox&) override
  {
    ++countAsked;
    return handlesCount;
  }
  IF_TextDisplayer* evGetNumOfEntriesDisplayer(cListbox&) override { return displayer; }
  void evAllRowsDeleted(cListbox&) override { ++allRowsDeleted; }
  bool evOptimizeColumnWidths(cListbox&) override { return handlesWidths; }
  bool evCellTextPaint(cListbox&, QPainter&, QSize, int, int, int, int) override { return paintsText; }

  IF_TextDisplayer* displayer = nullptr;
  bool handlesCount = false;
  bool handlesWidths = false;
  bool paintsText = false;
  int countAsked = 0;
  int allRowsDeleted = 0;
};

struct DetailWindow : QWidget, IF_DetailWindow
{
  QObject* WindowObject() override { return this; }
  bool IsOpen() const override { return true; }
  bool IsClosing() const override { return closing; }
  void InitModelData(const std::shared_ptr<cModel>&) override {}
  void InitModelIDsOfModelsToNavigateIn(const QList<cModelID>&) override {}
  void ShowWindow(bool) override {}
  bool closing = false;
};

void settle(int milliseconds = 60)
{
  ProcessEventsUntil([] { return false; }, milliseconds);
}

// A list of the given width and height at the window's top left, without a frame.
cListbox* placedList(QWidget& window, int width, int height)
{
  auto* list = new cListbox(&window);
  list->setFrameShape(QFrame::NoFrame);
  list->setGeometry(0, 0, width, height);
  window.resize(width + 20, height + 20);
  return list;
}

// A text as wide as asked in the list's font, made of runs of three letters.
QString textOfWidth(const QFontMetrics& metrics, int width)
{
  for (int wide = 0; wide < 40; ++wide) {
    for (int middle = 0; middle < 20; ++middle) {
      for (int narrow = 0; narrow < 20; ++narrow) {
        const QString text = QString(wide, u'W') + QString(middle, u'x') + QString(narrow, u'l');
        if (metrics.horizontalAdvance(text) == width)
          return text;
      }
    }
  }
  return {};
}

}  // namespace

// The entry count: "17 angezeigt" in the action bar one event-loop turn after the request, not
// during it; several requests in one turn make one update with the final count; a host that
// shows the count itself keeps the bar untouched; emptying raises evAllRowsDeleted and shows 0.
TEST(cListbox, EntryCountFollowsOneLoopTurnLaterAsOneUpdate)
{
  GermanLocale german;
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* list = new cListbox;
  auto* bar = new ActionBar;
  layout->addWidget(list);
  layout->addWidget(bar);
  Host host;
  host.displayer = bar;
  list->setHost(&host);
  window.show();
  QApplication::processEvents();

  for (int i = 0; i < 17; ++i)
    list->AddRow(QStringLiteral("Zeile %1").arg(i));
  list->refreshNumOfDisplayedRowsWithTimer();
  EXPECT_EQ(bar->displayText(), QString()) << "not while the request runs";
  ASSERT_TRUE(ProcessEventsUntil([&] { return bar->displayText() == QStringLiteral("17 angezeigt"); }, 2000));

  CountingDisplayer counting;
  host.displayer = &counting;
  list->refreshNumOfDisplayedRowsWithTimer();
  list->AddRow(QStringLiteral("x"));
  list->refreshNumOfDisplayedRowsWithTimer();
  list->RemoveRow(0, false);
  list->AddRow(QStringLiteral("y"));
  list->refreshNumOfDisplayedRowsWithTimer();
  settle();
  EXPECT_EQ(counting.texts, QStringList{QStringLiteral("18 angezeigt")});

  counting.texts.clear();
  host.handlesCount = true;
  host.displayer = bar;
  host.countAsked = 0;
  list->refreshNumOfDisplayedRowsWithTimer();
  settle();
  EXPECT_EQ(host.countAsked, 1);
  EXPECT_EQ(bar->displayText(), QStringLiteral("17 angezeigt")) << "the host showed its own count";
  host.handlesCount = false;
  host.displayer = &counting;

  list->DeleteAllRows(true);
  EXPECT_EQ(host.allRowsDeleted, 1);
  EXPECT_FALSE(list->ChangeHandlerDeactivated());
  settle();
  EXPECT_EQ(counting.texts, QStringList{QStringLiteral("0 angezeigt")});
  list->DeleteAllRows(true);  // empty already: no event, no request
  settle();
  EXPECT_EQ(host.allRowsDeleted, 1);
  EXPECT_EQ(counting.texts.size(), 1);

  list->DisplayStringArray({QStringLiteral("eins")});
  settle();
  EXPECT_EQ(counting.texts.last(), QStringLiteral("1 angezeigt"));
}

// A list in a record window that is closing counts nothing; a list without a host, and one
// whose host is gone before the timer fires, count nothing and fail in nothing.
TEST(cListbox, EntryCountSkipsClosingWindowsAndMissingHosts)
{
  DetailWindow window;
  auto* list = placedList(window, 200, 100);
  CountingDisplayer counting;
  Host host;
  host.displayer = &counting;
  list->setHost(&host);
  list->AddRow(QStringLiteral("a"));
  window.closing = true;
  list->refreshNumOfDisplayedRowsWithTimer();
  settle();
  EXPECT_TRUE(counting.texts.isEmpty());
  EXPECT_EQ(host.countAsked, 0);
  window.closing = false;
  list->refreshNumOfDisplayedRowsWithTimer();
  settle();
  EXPECT_EQ(counting.texts, QStringList{QStringLiteral("1 angezeigt")});

  auto* gone = new Host;
  gone->displayer = &counting;
  list->setHost(gone);
  list->refreshNumOfDisplayedRowsWithTimer();
  delete gone;
  settle();
  EXPECT_EQ(counting.texts.size(), 1);

  cListbox alone;
  alone.refreshNumOfDisplayedRowsWithTimer();
  settle();
}

// OptimzeColumnWidths on a list 500 wide whose columns need 100 and 150: the spare width is
// shared, less the scroll bar when it shows; hidden columns stay hidden; columns already wide
// enough, or a host that sizes them itself, leave the widths alone; a cell of two lines is
// measured as it is shown, on one line, and only rows 0 to 50 are measured.
TEST(cListbox, OptimzeColumnWidthsSharesTheSpareWidth)
{
  QWidget window;
  cListbox* list = placedList(window, 500, 300);
  Host host;
  list->setHost(&host);
  window.show();
  QApplication::processEvents();
  const QFontMetrics metrics(list->font());
  const QString needs100 = textOfWidth(metrics, 90);
  const QString needs150 = textOfWidth(metrics, 140);
  ASSERT_FALSE(needs100.isEmpty());
  ASSERT_FALSE(needs150.isEmpty());
  // An imported name with a line break: both its lines, shown on one.
  const QString twoLines = [&] {
    const QString text = textOfWidth(metrics, 90 - metrics.horizontalAdvance(u' '));
    return text.left(text.size() / 2) + u'\n' + text.mid(text.size() / 2);
  }();
  ASSERT_EQ(metrics.horizontalAdvance(StringExtensions::SingleLine(twoLines)), 90);

  struct Case
  {
    const char* name;
    int columns;
    int hiddenColumn;
    int extraRows;
    QString before;
    QString after;
    int width = 500;
    bool hostSizes = false;
  };
  const Case cases[] = {
    {"one column too narrow", 2, -1, 0, "50,*", "225,275"},
    {"with a scroll bar", 2, -1, 100, "50,*", "217,267"},
    {"a hidden column", 3, 1, 0, "50,0,*", "225,0,275"},
    {"all wide enough", 2, -1, 0, "300,200", "300,200"},
    {"spare equals the visible columns", 2, -1, 0, "50,*", "100,150", 252},
    {"the host sizes them", 2, -1, 0, "50,*", "50,*", 500, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list->resize(c.width, 300);
    list->DeleteAllRows();
    list->setColumnCount(c.columns);
    for (int column = 0; column < c.columns; ++column) {
      list->setUserResizable(column, true);
      list->setMaxWidthActual(column, -1);
    }
    const int last = c.columns - 1;
    QStringList cells(c.columns);
    cells[0] = twoLines;
    cells[last] = needs150;
    list->AddRow(cells);
    for (int i = 0; i < c.extraRows; ++i)
      list->AddRow(i == 59 ? QStringList{QString(200, u'W')} : QStringList{});
    list->setColumnWidths(c.before);
    if (c.hiddenColumn >= 0)
      list->HideColumn(c.hiddenColumn);
    host.handlesWidths = c.hostSizes;
    list->OptimzeColumnWidths();
    EXPECT_EQ(list->ColumnWidths(), c.after);
    if (c.hiddenColumn >= 0) {
      EXPECT_TRUE(list->IsColumnHidden(c.hiddenColumn));
    }
  }
}

// Sums in double, rounded once for the whole numbers; a column is money or whole numbers only
// when every filled cell is; German separators are read as such.
TEST(cListbox, ColumnSumsAndKinds)
{
  GermanLocale german;
  struct Case
  {
    const char* name;
    QStringList cells;
    double sum;
    qint64 integerSum;
    bool money;
    bool integer;
  };
  const Case cases[] = {
    {"halves add up", {"1,5", "1,5"}, 3.0, 3, false, false},
    {"a fraction among whole numbers", {"3", "2,5"}, 5.5, 6, false, false},
    {"money and a word", {"12,50 €", "offen"}, 12.5, 13, false, false},
    {"money and empty cells", {"12,50 €", "", "1.003,00 €"}, 1015.5, 1016, true, false},
    {"thousands", {"1.234", "10"}, 1244.0, 1244, false, true},
    // A figure that goes on in a digit of another script is none, as the import reads it.
    {"a digit beyond the basic plane", {"9.000\U0001D7D9", "1"}, 1.0, 1, false, false},
    {"an Arabic-Indic digit", {"12\u0663", "1"}, 1.0, 1, false, false},
    {"nothing", {"", ""}, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cListbox list;
    for (const QString& cell : c.cells)
      list.AddRow(cell);
    EXPECT_DOUBLE_EQ(list.SumOfColAsDouble(0), c.sum);
    EXPECT_EQ(list.SumOfColAsInteger(0), c.integerSum);
    EXPECT_EQ(list.ColumnsValuesLookLikeMoneyValues(0), c.money);
    EXPECT_EQ(list.ColumnsValuesLookLikeIntegerValues(0), c.integer);
  }
  cListbox empty;
  EXPECT_EQ(empty.SumOfColAsDouble(0), 0);
  EXPECT_EQ(empty.SumOfColAsDouble(5), 0);
}

// Hidden columns, headings and rows found by value or depth.
TEST(cListbox, HiddenColumnsHeadingsAndRowLookups)
{
  cListbox list;
  list.setColumnCount(4);
  list.setHeading(-1, QStringLiteral("Name\tmodel_id\tOrt\tid"));
  list.HideColumn(-1);
  list.HideColumn(4);
  EXPECT_EQ(list.getNumOfHiddenColumns(), 0);
  list.HideColumnsWithOneBasedArray({2, 4});
  EXPECT_TRUE(list.IsColumnHidden(1));
  EXPECT_TRUE(list.IsColumnHidden(3));
  EXPECT_EQ(list.getNumOfVisibleColumns(), 2);
  EXPECT_EQ(list.getHeadings(true), (QStringList{"Name", "Ort"}));
  EXPECT_EQ(list.getHeadings(false).size(), 4);
  list.setWidthActual(0, 0);  // narrow, but the user may widen it: not hidden
  EXPECT_FALSE(list.IsColumnHidden(0));
  EXPECT_EQ(list.getColForHeading(QStringLiteral("ORT")), 2);
  EXPECT_EQ(list.getColForHeading(QStringLiteral("Straße")), -1);

  EXPECT_EQ(list.getRowNumberForValue(QStringLiteral("x"), 0), -1);
  EXPECT_TRUE(list.getRowNumbersForValue(QStringLiteral("x"), 0).empty());
  list.setHierarchical(true);
  list.AddFolder(QStringLiteral("Presse"));
  list.InsertRow(1, QStringLiteral("Funk"), 1);
  list.InsertRow(2, QStringLiteral("presse"), 2);
  EXPECT_EQ(list.getRowNumberForValue(QStringLiteral("PRESSE"), 0), 0);
  EXPECT_EQ(list.getRowNumbersForValue(QStringLiteral("Presse"), 0), (std::vector<int>{0, 2}));
  EXPECT_TRUE(list.RowHasSubs(0));
  EXPECT_FALSE(list.RowHasSubs(2));
  EXPECT_EQ(list.getLevel(-2), 2);
  EXPECT_EQ(list.getRootRow(0, 2), 0);
  EXPECT_EQ(list.getRootRow(1, 2), 1);
  EXPECT_EQ(list.getRootRow(0, -2), -1) << "no row selected";
}

// The change switch is one flag that the operations clear at their end; a change raised during
// them sees it set. The expand switch likewise, and SetExpanded leaves a row in its state alone.
TEST(cListbox, ChangeAndExpandSwitches)
{
  class Recording : public cListbox
  {
  public:
    QList<bool> changeFlags;
    QList<bool> expandFlags;

  protected:
    void Event_Change() override { changeFlags.append(ChangeHandlerDeactivated()); }
    void Event_ExpandRow(int row) override
    {
      expandFlags.append(ExpandRowHandlerDeactivated());
      InsertRow(row + 1, QStringLiteral("Kind"), 1);
    }
  };
  Recording list;
  list.setSelectionType(Listbox::kSelectionMultiple);
  for (int i = 0; i < 4; ++i)
    list.AddRow(QString::number(i));

  list.SetLine(1, true);
  list.SetLine(2, false);
  list.SetLine(2, false);  // selected already
  EXPECT_EQ(list.SelectedRows(), (std::vector<int>{1, 2}));
  list.SetLine(3, true);
  EXPECT_EQ(list.SelectedRows(), std::vector<int>{3});
  EXPECT_FALSE(list.changeFlags.contains(false));
  EXPECT_FALSE(list.ChangeHandlerDeactivated());

  list.DeactivateChangeHandler();
  list.DeselectAllRows(true);
  EXPECT_FALSE(list.ChangeHandlerDeactivated()) << "one flag, cleared at the end";
  list.changeFlags.clear();
  list.SelectAllRows(false);
  EXPECT_EQ(list.changeFlags, QList<bool>{false});
  EXPECT_EQ(list.SelCount(), 4);
  list.setSelectionType(Listbox::kSelectionSingle);
  list.DeselectAllRows(true);
  list.SelectAllRows(true);
  EXPECT_EQ(list.SelCount(), 0);

  list.setHierarchical(true);
  list.InsertFolder(0, QStringLiteral("Ordner"));
  list.SetExpanded(0, true, true);
  EXPECT_EQ(list.expandFlags, QList<bool>{true});
  EXPECT_FALSE(list.ExpandRowHandlerDeactivated());
  list.DeactivateExpandRowHandler();
  list.SetExpanded(0, true, true);  // open already: the flag is not touched
  EXPECT_TRUE(list.ExpandRowHandlerDeactivated());
  list.ActivateExpandRowHandler();
  list.RemoveRow(0, true);
  EXPECT_EQ(list.ListCount(), 4) << "the folder went with its child";
  list.RemoveRow(99, true);
  EXPECT_FALSE(list.ChangeHandlerDeactivated());
}

// With an action bar, Insert, Delete and the menu key (or Shift+F10) raise the bar's signals
// for the buttons it shows, and nothing for those it does not.
TEST(cListbox, KeyboardReachesTheActionBar)
{
  QWidget window;
  auto* list = new cListbox(&window);
  auto* bar = new ActionBar(&window);
  list->setActionBar(bar);
  bar->setHasAddButton(true);
  bar->setHasRemovebutton(true);
  QSignalSpy add(bar, &ActionBar::AddButtonPressed);
  QSignalSpy remove(bar, &ActionBar::RemoveButtonPressed);
  QSignalSpy action(bar, &ActionBar::ActionButtonAction);
  list->AddRow(QStringLiteral("a"));
  QTest::keyClick(list, Qt::Key_Insert);
  QTest::keyClick(list, Qt::Key_Delete);
  QTest::keyClick(list, Qt::Key_Menu);
  EXPECT_EQ(add.count(), 1);
  EXPECT_EQ(remove.count(), 1);
  EXPECT_EQ(action.count(), 0);
  bar->setHasActionMenu(true);
  QTest::keyClick(list, Qt::Key_Menu);
  QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
  EXPECT_EQ(action.count(), 2);
  EXPECT_FALSE(list->accessibleDescription().isEmpty());
  EXPECT_EQ(bar->accessibleName(), QStringLiteral("Aktionsleiste"));
}

// A pop-up cell 100 pixels wide shows its text shortened before x = 88 and the black arrow with
// corners (88, 4), (96, 4), (92, 12); a host that paints the text itself leaves the arrow out.
// Its menu comes from the menu presenter, under the cell.
TEST(cListbox, PopUpCellTextArrowAndMenu)
{
  QWidget window;
  cListbox* list = placedList(window, 300, 100);
  Host host;
  list->setHost(&host);
  list->setHasHeading(false);
  list->setFocusPolicy(Qt::NoFocus);
  list->setColumnCount(2);
  list->setColumnWidths(QStringLiteral("100,*"));
  list->AddRow(QString(40, u'W'));
  list->setCellType(0, 0, ListRows::kTypePopUp);
  window.show();
  QApplication::processEvents();

  const auto cellImage = [list] {
    const QRect cell = list->visualRect(list->rowsModel().index(0, 0));
    return list->viewport()->grab(cell).toImage();
  };
  const auto dark = [](const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 80; };
  QImage image = cellImage();
  ASSERT_EQ(image.width(), 100);
  EXPECT_TRUE(dark(image, 92, 6));
  EXPECT_TRUE(dark(image, 90, 5));
  EXPECT_FALSE(dark(image, 92, 14));
  bool textPastArrowStart = false;
  for (int y = 13; y < image.height(); ++y) {
    for (int x = 88; x < 100; ++x)
      textPastArrowStart = textPastArrowStart || dark(image, x, y);
  }
  EXPECT_FALSE(textPastArrowStart);
  int textInk = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < 80; ++x)
      textInk += dark(image, x, y) ? 1 : 0;
  }
  EXPECT_GT(textInk, 20);

  host.paintsText = true;
  list->InvalidateCell(0, 0);
  QApplication::processEvents();
  image = cellImage();
  EXPECT_FALSE(dark(image, 92, 6));

  auto presenter = std::make_shared<ScriptedMenuPresenter>();
  MenuPresenter::Scoped scoped(presenter);
  presenter->answer(QStringLiteral("erledigt"));
  EXPECT_EQ(list->PopUpCellMenu(0, 0, {QStringLiteral("offen"), QStringLiteral("erledigt")}, QStringLiteral("offen")),
            QStringLiteral("erledigt"));
  EXPECT_EQ(presenter->offered(), QList<QStringList>{(QStringList{"offen", "erledigt"})});
  const QRect cell = list->visualRect(list->rowsModel().index(0, 0));
  EXPECT_EQ(presenter->positions().first(), list->viewport()->mapToGlobal(cell.bottomLeft()));
  EXPECT_EQ(list->PopUpCellMenu(0, 0, {QStringLiteral("offen")}), QString()) << "nothing chosen";
}

// Row height, whole rows that fit and the scroll bar they imply.
TEST(cListbox, RowGeometry)
{
  QWidget window;
  cListbox* list = placedList(window, 200, 220);
  list->setHierarchical(true);
  QFont small = list->font();
  small.setPixelSize(6);
  list->setFont(small);
  EXPECT_EQ(list->getRowHeight(), Listbox::kMinimumTreeRowHeight);
  list->setDefaultRowHeight(18);
  list->setHasHeading(false);
  EXPECT_EQ(list->getNumOfVisibleLines(), 12);
  for (int i = 0; i < 12; ++i)
    list->AddRow(QString::number(i));
  EXPECT_FALSE(list->IsVerticalScrollbarVisible());
  list->AddRow(QStringLiteral("one more"));
  EXPECT_TRUE(list->IsVerticalScrollbarVisible());
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  EXPECT_FALSE(list->IsVerticalScrollbarVisible());
}

// ---- ListBoxExtensions ----

// The column under x: the right edge of a column belongs to it; right of the last column the
// column count. From window coordinates: less the list's left, plus its horizontal scroll.
TEST(ListBoxExtensions, ColumnUnderAPosition)
{
  QWidget window;
  window.resize(300, 200);
  auto* list = new Listbox(&window);
  list->setFrameShape(QFrame::NoFrame);
  list->setGeometry(20, 10, 150, 150);
  list->setColumnCount(3);
  list->setColumnWidths(QStringLiteral("100,50,80"));
  list->AddRow(QStringLiteral("a"));
  window.show();
  QApplication::processEvents();
  const std::pair<int, int> positions[] = {{-5, 0}, {0, 0}, {100, 0}, {101, 1}, {150, 1}, {230, 2}, {231, 3}};
  for (const auto& [x, column] : positions) {
    SCOPED_TRACE(x);
    EXPECT_EQ(getColumnFromX(*list, x), column);
  }
  list->setScrollPositionX(30);
  ASSERT_EQ(list->ScrollPositionX(), 30);
  EXPECT_EQ(getColFromXYRelToWindow(*list, 95, 0), 1);  // content x 105
  EXPECT_EQ(getColFromXYRelToWindow(*list, 60, 99), 0);
}

// Valid rows and columns, selected rows, headings, sub-rows and removing rows.
TEST(ListBoxExtensions, RowsSelectionHeadingsAndRemovals)
{
  Listbox list;
  EXPECT_FALSE(IsPopulatedRow(list, 0));
  list.AddRow(QStringLiteral("a"));
  list.AddRow(QStringLiteral("b"));
  list.AddRow(QStringLiteral(" "));
  EXPECT_FALSE(IsPopulatedRow(list)) << "no row selected";
  EXPECT_FALSE(IsPopulatedRow(list, 3));
  EXPECT_TRUE(IsPopulatedRow(list, 2));
  EXPECT_FALSE(IsPopulatedCol(list, 1));
  EXPECT_TRUE(getSelectedRows(list, false).empty());
  EXPECT_EQ(getSelectedRows(list, true), (std::vector<int>{0, 1, 2}));
  list.setListIndex(1);
  EXPECT_TRUE(IsPopulatedRow(list));
  EXPECT_EQ(getSelectedRows(list, true), std::vector<int>{1});

  list.setColumnCount(3);
  list.setHeading(-1, QStringLiteral("Name\tname\tOrt"));
  EXPECT_EQ(getColumnIndexFromHeader(list, QStringLiteral("NAME")), 0);
  EXPECT_EQ(getColumnIndexFromHeader(list, QStringLiteral("PLZ")), -1);

  addSubRow(list);  // a flat list gets none
  EXPECT_EQ(list.ListCount(), 3);
  list.AddRow(QString());
  removeEmptyRows(list);
  EXPECT_EQ(list.ListCount(), 3) << "a blank is no empty cell";

  list.setSelectionType(Listbox::kSelectionMultiple);
  list.SelectRows({0, 2}, true);
  EXPECT_EQ(getSelectedRows(list, false), (std::vector<int>{0, 2}));
  removeHighlightedRows(list);
  EXPECT_EQ(list.ListCount(), 1);
  EXPECT_EQ(list.Cell(0, 0), QStringLiteral("b"));
}

// A sub-row in a tree is named after its row and opened for editing at once.
TEST(ListBoxExtensions, SubRowIsNamedAndEdited)
{
  QWidget window;
  auto* list = new Listbox(&window);
  list->resize(300, 200);
  list->setHierarchical(true);
  list->AddFolder(QStringLiteral("Presse"));
  list->AddRow(QStringLiteral("Funk"));
  window.show();
  QApplication::processEvents();
  list->setListIndex(0);
  addSubRow(*list);
  ASSERT_EQ(list->ListCount(), 3);
  EXPECT_EQ(list->Cell(1, 0), QStringLiteral("Presse-Sub"));
  EXPECT_EQ(list->RowDepth(1), 1);
  EXPECT_TRUE(list->IsEditing());
}

// One column as SQL array literals, written exactly and read back by the server: quotes and
// backslashes escaped, empty cells NULL, German thousands separators honoured, dates in the
// user's forms; a column the list lacks gives NULLs, a list without rows the empty forms.
TEST(ListBoxExtensions, ColumnValuesAsSqlArraysRunOnTheServer)
{
  GermanLocale german;
  const auto listOf = [](const QStringList& cells) {
    auto list = std::make_unique<Listbox>();
    for (const QString& cell : cells)
      list->AddRow(cell);
    return list;
  };

  const auto texts = listOf({"O'Brien", "", "a\\b"});
  const QString textLiteral = getColValuesAsSQLFriendlyTextArray(*texts, 0);
  EXPECT_EQ(textLiteral, QStringLiteral("Array[E'O''Brien',NULL,E'a\\\\b']::text[]"));
  const PgResultPtr read =
    plainQuery(QStringLiteral("select a[1], a[2] is null, a[3] from (select %1 as a) s").arg(textLiteral));
  EXPECT_EQ(QString::fromUtf8(PQgetvalue(read.get(), 0, 0)), QStringLiteral("O'Brien"));
  EXPECT_EQ(QString::fromUtf8(PQgetvalue(read.get(), 0, 1)), QStringLiteral("t"));
  EXPECT_EQ(QString::fromUtf8(PQgetvalue(read.get(), 0, 2)), QStringLiteral("a\\b"));

  const auto numbers = listOf({"12", "", "0", "3.9", "abc", "1.234", "-7,8"});
  const QString integerLiteral = getColValuesAsSQLFriendlyIntegerArrayString(*numbers, 0);
  EXPECT_EQ(integerLiteral, QStringLiteral("Array[12,NULL,NULL,3,NULL,1234,-7]::integer[]"));
  EXPECT_EQ(plainValue(QStringLiteral("select array_to_string(%1, ',', 'NULL')").arg(integerLiteral)),
            QStringLiteral("12,NULL,NULL,3,NULL,1234,-7"));

  const auto dates = listOf({"05.03.2024", "", "kein Datum", "2024-12-31", "5.3.24", "31.02.2024"});
  const QString dateLiteral = getColValuesAsSQLFriendlyDateArrayString(*dates, 0);
  EXPECT_EQ(dateLiteral, QStringLiteral("Array['2024-03-05'::date,NULL::date,NULL::date,'2024-12-31'::date,"
                                        "'2024-03-05'::date,NULL::date]::date[]"));
  EXPECT_EQ(plainValue(QStringLiteral("select array_to_string(array(select to_char(d, 'YYYY-MM-DD') from "
                                      "unnest(%1) d), ',', 'NULL')")
                         .arg(dateLiteral)),
            QStringLiteral("2024-03-05,NULL,NULL,2024-12-31,2024-03-05,NULL"));

  const auto two = listOf({"x", "y"});
  EXPECT_EQ(getColValuesAsSQLFriendlyTextArray(*two, 3), QStringLiteral("Array[NULL,NULL]::text[]"));
  EXPECT_EQ(getColValuesAsSQLFriendlyIntegerArrayString(*two, 3), QStringLiteral("Array[NULL,NULL]::integer[]"));
  EXPECT_EQ(getColValuesAsSQLFriendlyDateArrayString(*two, 3), QStringLiteral("Array[NULL::date,NULL::date]::date[]"));

  const auto none = listOf({});
  for (const QString& literal :
       {getColValuesAsSQLFriendlyTextArray(*none, 0), getColValuesAsSQLFriendlyIntegerArrayString(*none, 0),
        getColValuesAsSQLFriendlyDateArrayString(*none, 0)}) {
    SCOPED_TRACE(literal.toStdString());
    EXPECT_NO_THROW(plainQuery(QStringLiteral("select %1").arg(literal)));
  }
  EXPECT_EQ(getColValuesAsSQLFriendlyIntegerArrayString(*none, 0), QStringLiteral("Array[NULL::integer]"));

  const auto huge = listOf({"1", "99.999.999.999"});
  EXPECT_THROW(getColValuesAsSQLFriendlyIntegerArrayString(*huge, 0), RuntimeException);
}
