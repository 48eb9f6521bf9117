/*
 * Drives the column header with direct mouse calls and grabbed images over a real list box, and
 * checks what the list box ends up with and which colours the header paints. Each test builds its
 * own HeaderWindow, where the header reaches the list box through the counting adapter given to
 * PairWith. A click is MouseDown and then MouseUp. A resize begins with a MouseMove into a divider
 * zone, after which resizing() is true, and goes on with MouseDown, MouseDrag and MouseUp. All x
 * and y are relative to the header, where column 0 starts at x 0.
 */
#include "platform/gui/Listbox.h"
#include "ui/kit/ListboxColumns.h"
#include "ui/kit/iTunesStyleListHeader.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The adapter over the real list box, counting its sorts.
struct CountingColumns : ListboxColumns
{
  using ListboxColumns::ListboxColumns;
  // Counts and then forwards, so a test can check both how often a sort was asked for and the
  // order of the rows it left.
  void Sort() override
  {
    ++sorts;
    ListboxColumns::Sort();
  }
  int sorts = 0;
};

// Whatever the offscreen window's state, the header draws as in an active window.
struct ActiveHeader : iTunesStyleListHeader
{
  using iTunesStyleListHeader::iTunesStyleListHeader;
  bool active = true;

protected:
  bool Active() const override { return active; }
};

// A list box of columns 100, 50 and 80, sorted on column 1 ascending, with its header above.
struct HeaderWindow
{
  HeaderWindow()
  {
    window.resize(400, 300);
    list = new Listbox(&window);
    // Begins right under the header's rows 0 to 18 and shares its left edge and width. The columns
    // end at 100 + 50 + 80 = 230, which leaves 70 pixels for the cases outside them.
    list->setGeometry(0, 19, 300, 200);
    list->setColumnCount(3);
    list->setColumnWidths(QStringLiteral("100,50,80"));
    list->setHeading(0, QStringLiteral("Name"));
    list->setHeading(1, QStringLiteral("Ort"));
    list->setHeading(2, QStringLiteral("Telefon"));
    // Switched on so that the pairing test can see it switched off again.
    list->setHasHeading(true);
    // Neither ascending nor descending, so "c" in the first row can only come from a sort.
    for (const char* name : {"b", "a", "c"})
      list->AddRow(QStringList({QString::fromLatin1(name), QString::fromLatin1(name), QString()}));
    list->setSortedColumn(1);
    list->setColumnSortDirection(1, Listbox::kSortAscending);
    header = new ActiveHeader(&window);
    header->setGeometry(0, 0, 300, 19);
    header->titleFont = QFont(QStringLiteral("DejaVu Sans"), 8, QFont::Bold);
    columns = std::make_shared<CountingColumns>(*list);
    header->PairWith(columns);
    // The captured this stays valid because the QWidget member makes the struct impossible to copy
    // or move.
    QObject::connect(header, &iTunesStyleListHeader::evAfterMouseUp, [this] { ++afterUp; });
    window.show();
    QApplication::processEvents();
  }

  QImage image() const { return header->grab().toImage(); }

  // Owns list and header as Qt children, hence the plain pointers. As the first member it is
  // destroyed last, after the struct has let go of the adapter that was built on the list box.
  QWidget window;
  Listbox* list;
  ActiveHeader* header;
  std::shared_ptr<CountingColumns> columns;
  int afterUp = 0;
};

TEST(ListHeader, PairingTakesTheTitlesAndTheHeadingRow)
{
  HeaderWindow w;
  EXPECT_FALSE(w.list->HasHeading());
  EXPECT_EQ(w.header->Header(2), "Telefon");
  EXPECT_EQ(w.header->Header(3), QString());
  w.header->registerHeaders(QStringList({"x", "y"}));
  // With two titles stored, index 2 is the next free one and index 3 lies beyond it. This call
  // must not keep the next one from landing at 2.
  w.header->setHeader(3, QStringLiteral("ignored"));
  w.header->setHeader(2, QStringLiteral("z"));
  EXPECT_EQ(w.header->Header(2), "z") << "appended after the last stored title";
  EXPECT_EQ(w.header->Header(-1), QString());
}

TEST(ListHeader, ColumnUnderX)
{
  HeaderWindow w;
  struct Case
  {
    qint64 x, column;
  };
  // Each column owns its left edge but not its right one: 0 to 99, 100 to 149 and 150 to 229.
  // Anything outside gives -1.
  for (const Case& c :
       {Case{-1, -1}, Case{0, 0}, Case{99, 0}, Case{100, 1}, Case{149, 1}, Case{150, 2}, Case{229, 2}, Case{230, -1}})
    EXPECT_EQ(w.header->headerAtX(c.x), c.column) << "x " << c.x;
  // Columns 1 and 2 now both start at 100, so the search has to pass over the empty one.
  w.list->setWidthActual(1, 0);
  EXPECT_EQ(w.header->headerAtX(100), 2) << "a column of width 0 is never the answer";
  EXPECT_EQ(w.header->headerAtX(99), 0);
}

TEST(ListHeader, ClickSortsAndReversesTheSortColumn)
{
  HeaderWindow w;
  // 120 and 130 both lie in column 1, so this is a click in spite of the movement. Column 1 is
  // already the sort column, so its direction turns from 1 to -1.
  EXPECT_TRUE(w.header->MouseDown(120, 5));
  w.header->MouseUp(130, 5);
  EXPECT_EQ(w.list->ColumnSortDirection(1), -1);
  EXPECT_EQ(w.columns->sorts, 1);
  EXPECT_EQ(w.afterUp, 1);
  EXPECT_EQ(w.list->Cell(0, 1), "c") << "the list box is sorted descending";

  // Another column becomes the sort column with the direction it had.
  w.header->MouseDown(10, 5);
  w.header->MouseUp(20, 5);
  EXPECT_EQ(w.list->SortedColumn(), 0);
  EXPECT_EQ(w.list->ColumnSortDirection(0), 1);
  EXPECT_EQ(w.columns->sorts, 2);

  // Released over another column, or outside the columns: no sort, the event all the same.
  w.header->MouseDown(10, 5);
  w.header->MouseUp(200, 5);
  w.header->MouseDown(10, 5);
  w.header->MouseUp(260, 5);
  EXPECT_EQ(w.columns->sorts, 2);
  // Two clicks that sorted and two releases elsewhere.
  EXPECT_EQ(w.afterUp, 4);

  // Refused are the first pixel column and row, y 19 just below the header, and x 230 just past
  // the last column.
  for (const auto& [x, y] : std::vector<std::pair<qint64, qint64>>{{0, 5}, {10, 0}, {10, 19}, {230, 5}})
    EXPECT_FALSE(w.header->MouseDown(x, y)) << x << ", " << y;
}

TEST(ListHeader, DividerZonesAndResizing)
{
  HeaderWindow w;
  struct Case
  {
    qint64 x, y;
    bool zone;
  };
  // A zone is the two pixels after a column's end: 101 and 102 for the end at 100, 151 and 152 for
  // the end at 150. The last column's end at 230 has none.
  for (const Case& c : {Case{100, 5, false}, Case{101, 5, true}, Case{102, 5, true}, Case{103, 5, false},
                        Case{151, 5, true}, Case{152, 18, true}, Case{151, 19, false}, Case{231, 5, false}}) {
    w.header->MouseMove(c.x, c.y);
    EXPECT_EQ(w.header->resizing(), c.zone) << "x " << c.x << " y " << c.y;
    EXPECT_EQ(w.header->cursor().shape(), c.zone ? Qt::SplitHCursor : Qt::ArrowCursor) << "x " << c.x;
  }

  // The first divider follows the pointer; a later one moves by the pointer's travel.
  w.header->MouseMove(101, 5);
  EXPECT_TRUE(w.header->MouseDown(101, 5));
  w.header->MouseDrag(120, 5);
  EXPECT_EQ(w.list->WidthActual(0), 120);
  w.header->MouseDrag(-30, 5);
  EXPECT_EQ(w.list->WidthActual(0), 0) << "never below 0";
  w.header->MouseUp(-30, 5);
  EXPECT_FALSE(w.header->resizing());
  EXPECT_EQ(w.columns->sorts, 0) << "a resize sorts nothing";

  // Puts the second divider back at 150 after the first drag left column 0 at width 0.
  w.list->setWidthActual(0, 100);
  w.header->MouseMove(151, 5);
  w.header->MouseDown(151, 5);
  // Travel of 161 - 151 = 10 on a width of 50 gives 60.
  w.header->MouseDrag(161, 5);
  EXPECT_EQ(w.list->WidthActual(1), 60);
  w.header->MouseDrag(0, 5);
  EXPECT_EQ(w.list->WidthActual(1), 0) << "clamped at 0";
  w.header->MouseUp(0, 5);

  w.list->setUserResizable(1, false);
  w.header->MouseMove(101, 5);
  EXPECT_FALSE(w.header->resizing()) << "the list box's columns are not resizable";
}

TEST(ListHeader, DrawPaintsTheLayers)
{
  HeaderWindow w;
  w.list->setColumnSortDirection(1, Listbox::kSortAscending);
  QImage image = w.image();
  EXPECT_EQ(image.pixelColor(0, 5), QColor(63, 63, 63)) << "border";
  EXPECT_EQ(image.pixelColor(50, 0), QColor(63, 63, 63)) << "border over the top line";
  EXPECT_EQ(image.pixelColor(50, 18), QColor(85, 85, 85)) << "inner bottom line";
  EXPECT_EQ(image.pixelColor(100, 5), QColor(165, 165, 165)) << "divider after column 0";
  EXPECT_EQ(image.pixelColor(230, 5), QColor(165, 165, 165)) << "divider after the last column";
  EXPECT_EQ(image.pixelColor(231, 5), QColor(217, 217, 217));
  // Right of all columns, so neither a title nor the highlight can colour the pixel.
  const QColor bar = image.pixelColor(260, 9);
  EXPECT_EQ(bar.red(), bar.blue()) << "the bar is grey";
  EXPECT_LT(bar.red(), 219);
  EXPECT_GT(bar.red(), 187);

  // The sort column: its gradient, its edges and an arrow pointing down.
  EXPECT_EQ(image.pixelColor(120, 1), QColor(192, 203, 216)) << "row 1 of the highlight";
  EXPECT_EQ(image.pixelColor(101, 10), QColor(173, 185, 202)) << "left edge line";
  EXPECT_EQ(image.pixelColor(150, 10), QColor(115, 126, 140)) << "right edge line";
  EXPECT_EQ(image.pixelColor(142, 8), QColor(51, 55, 60)) << "the arrow";
  // Three pixels left of the arrow's middle, only the wide end reaches. Row 7 is therefore dark
  // for ascending and row 12 for descending.
  EXPECT_EQ(image.pixelColor(139, 7), QColor(51, 55, 60)) << "pointing down, wide at the top";
  w.list->setColumnSortDirection(1, Listbox::kSortDescending);
  image = w.image();
  EXPECT_NE(image.pixelColor(139, 7), QColor(51, 55, 60)) << "pointing up, narrow at the top";
  EXPECT_EQ(image.pixelColor(139, 12), QColor(51, 55, 60));

  // Titles in black over the bar.
  bool ink = false;
  // One purely black pixel is enough, since smoothed glyph edges come out lighter.
  for (int x = 5; x < 80; ++x)
    for (int y = 3; y < 15; ++y)
      ink = ink || image.pixelColor(x, y) == QColor(0, 0, 0);
  EXPECT_TRUE(ink) << "the title of column 0";

  w.header->active = false;
  image = w.image();
  EXPECT_NE(image.pixelColor(150, 10), QColor(115, 126, 140)) << "no edge lines while inactive";

  // Declared after w and so destroyed first, which takes it out of the window's children before
  // the window deletes them.
  iTunesStyleListHeader unpaired(&w.window);
  unpaired.setGeometry(0, 250, 100, 19);
  unpaired.show();
  const QImage nothing = unpaired.grab().toImage();
  EXPECT_NE(nothing.pixelColor(0, 5), QColor(63, 63, 63)) << "an unpaired header paints nothing";
}

}  // namespace
