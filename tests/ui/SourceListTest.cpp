/*
 * Exercises a source list widget from building its tree to real pointer events, checking row data,
 * widget geometry, signals and single pixels. The tests share a fixture that opens a window with
 * one list whose sizes and font are fixed, so expected coordinates can be worked out by hand.
 * Painting is part of the control flow: a paint lays the rows out, and values such as rowTop,
 * extrasWidths and the arrow's points are read after it. Tests that press the pointer or ask which
 * row lies at a y therefore paint first.
 */
#include "foundation/NilObjectException.h"
#include "ui/kit/SourceList.h"
#include "ui/kit/SourceListDivider.h"
#include "ui/kit/SourceListFolder.h"
#include "ui/kit/SourceListItem.h"
#include "ui/kit/SourceListScroller.h"
#include "ui/kit/SourceListTitle.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Badge texts measure what the test says, whatever the fonts of the machine.
class MeasuredList : public SourceList
{
public:
  using SourceList::SourceList;
  // Negative means the real font measurement is used. Zero or more replaces it for any text, so
  // badges with different words come out equally wide.
  double badgeTextWidth = -1;

protected:
  double StringWidth(QPainter& g, const QString& text) const override
  {
    return badgeTextWidth >= 0 ? badgeTextWidth : SourceList::StringWidth(g, text);
  }
};

// A single flat colour keeps the expected pixel the same wherever the icon is sampled, even after
// it is scaled from 8 x 8 to its size in the row.
PicturePtr solid(QColor colour, int side = 8)
{
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(colour);
  return Picture::fromImage(image);
}

// A window holding one opened list with R 22, M 8, I 12 and a pinned font.
struct ListWindow
{
  // The settings and the optional scroller are in place before the window is shown, so the list
  // opens with them.
  explicit ListWindow(int width = 180, int height = 200, bool withScroller = false)
  {
    window.resize(400, 400);
    list = new MeasuredList(&window);
    list->setGeometry(10, 10, width, height);
    if (withScroller) {
      scroller = new SourceListScroller(list);
      scroller->setGeometry(0, 0, 15, 100);
    }
    list->setFontName(QStringLiteral("DejaVu Sans"));
    list->setTextSize(9);
    list->setRowHeight(22);
    list->setMargin(8);
    list->setIndentAmount(12);
    list->setDefaultFolderIcon(solid(Qt::red));
    list->setDefaultItemIcon(solid(Qt::red));
    window.show();
    QApplication::processEvents();
  }

  // Grabbing runs the paint code at once, so calls that ignore the image still serve to lay the
  // rows out again. Coordinates are relative to the list, not the window, and match image pixels
  // at a device pixel ratio of 1.
  QImage paint() const { return list->grab().toImage(); }

  // Owns the list as a Qt child, so the raw pointers below stay valid as long as this window does
  // and must not be deleted by a test.
  QWidget window;
  MeasuredList* list;
  SourceListScroller* scroller = nullptr;
};

// The list is passed in, but the folder does not become a row until the caller adds it to the
// list, a title or another folder.
std::shared_ptr<SourceListFolder> folder(SourceList* list, const QString& text)
{
  return std::make_shared<SourceListFolder>(list, text, nullptr, QVariant());
}

// Coordinate pairs start at index 1; element 0 is skipped. Seven numbers {n, 9, 6, 17, 11, 9, 16}
// give (9, 6), (17, 11), (9, 16). The k + 1 bound also drops a trailing number without a partner
// and copes with an empty vector.
std::vector<std::pair<qint64, qint64>> points(const Polygon& p)
{
  std::vector<std::pair<qint64, qint64>> list;
  for (size_t k = 1; k + 1 < p.Points.size(); k += 2)
    list.emplace_back(p.Points[k], p.Points[k + 1]);
  return list;
}

TEST(SourceListRows, BuildingTheTree)
{
  ListWindow w;
  SourceList& list = *w.list;
  list.AddItem(QStringLiteral("neue kontakte"), nullptr, 1);
  list.InsertItem(0, QStringLiteral("erste zeile"), nullptr, 2);
  // A negative index counts as the front. The rows grow from "neue" to "erste, neue" and then
  // "ganz vorn, erste, neue".
  list.InsertItem(-3, QStringLiteral("ganz vorn"), nullptr, 3);
  // An index equal to the count appends, and the text then becomes title case as with AddItem,
  // unlike the two inserts before it.
  list.InsertItem(list.ListCount(), QStringLiteral("am ende"), nullptr, 4);
  auto text = [&](qint64 i) { return std::dynamic_pointer_cast<SourceListItem>(list.Item(i))->text(); };
  EXPECT_EQ(text(0), "ganz vorn") << "inserted texts stay as given";
  EXPECT_EQ(text(1), "erste zeile");
  EXPECT_EQ(text(2), "Neue Kontakte") << "added texts are title case";
  EXPECT_EQ(text(3), "Am Ende");
  EXPECT_EQ(list.Item(4), nullptr);
  EXPECT_EQ(list.Item(-1), nullptr);

  auto title = std::make_shared<SourceListTitle>(&list, QStringLiteral("kunden"), false);
  // The title pushes the earlier rows down by one, so Item(1) further down is the former first
  // row.
  list.InsertTitle(0, title);
  auto top = folder(&list, QStringLiteral("presse ARCHIV"));
  // Title case also lowers the rest of a word: ARCHIV becomes Archiv.
  EXPECT_EQ(top->text(), "Presse Archiv");
  title->AddFolder(top);
  top->AddItem(QStringLiteral("zeitung"), nullptr, QVariant());
  auto inner = folder(&list, QStringLiteral("inner"));
  top->AddFolder(inner);
  inner->AddItem(QStringLiteral("tief"), nullptr, QVariant());
  // A title keeps the text of an added item as given, whereas a folder turns "zeitung" into
  // "Zeitung".
  title->AddItem(QStringLiteral("so bleibt"), nullptr, QVariant());
  EXPECT_EQ(std::dynamic_pointer_cast<SourceListItem>(title->Child(1))->text(), "so bleibt");
  EXPECT_EQ(std::dynamic_pointer_cast<SourceListItem>(top->Child(0))->text(), "Zeitung");

  // Indent levels and visibility follow the parents.
  auto deep = std::dynamic_pointer_cast<SourceListItem>(inner->Child(0));
  EXPECT_EQ(std::dynamic_pointer_cast<SourceListItem>(list.Item(1))->indentLevel(), 0);
  EXPECT_EQ(top->indentLevel(), 1);
  EXPECT_EQ(inner->indentLevel(), 2);
  // One level per parent: title 0, top 1, inner 2, deep 3.
  EXPECT_EQ(deep->indentLevel(), 3);
  EXPECT_TRUE(top->visible()) << "under a title that is not expandable";
  EXPECT_FALSE(deep->visible());
  inner->setExpanded(true);
  EXPECT_FALSE(deep->visible()) << "every folder up the chain must be open";
  top->setExpanded(true);
  EXPECT_TRUE(deep->visible());

  auto expandable = std::make_shared<SourceListTitle>(&list, QStringLiteral("t"), true);
  EXPECT_FALSE(expandable->expanded());
  title->setExpanded(false);
  EXPECT_TRUE(title->expanded()) << "a title that is not expandable is always open";

  // Badges: found without regard to case, the first of a name goes first.
  deep->AddBadge(QStringLiteral("NEU"), Qt::red, 1);
  deep->AddBadge(QStringLiteral("neu"), Qt::blue, 2);
  // Both badges match "Neu". The one added first, with display 1, is removed, and the one with
  // display 2 stays.
  deep->RemoveBadge(QStringLiteral("Neu"));
  ASSERT_EQ(deep->Badges.size(), 1u);
  EXPECT_EQ(deep->Badges[0]->display, 2);
  EXPECT_EQ(deep->Badges[0]->NumberOfPoints(), 0);

  EXPECT_THROW(std::make_shared<SourceListTitle>(nullptr, QStringLiteral("x"), false), NilObjectException);
  EXPECT_THROW(title->AddFolder(nullptr), NilObjectException);
}

TEST(SourceListSettings, ColoursDefaultsAndPlaceholder)
{
  SourceList list;
  EXPECT_EQ(list.BackgroundColor(), QColor(230, 237, 245));
  EXPECT_EQ(list.selectionGradientStart(), QColor(105, 147, 205));
  list.setBackgroundColor(QColor(10, 20, 30));
  EXPECT_EQ(list.BackgroundColor(), QColor(10, 20, 30));
  // All four channels are zero here, alpha included, which marks the colour as unset; opaque black
  // would not be the same value.
  list.setBackgroundColor(QColor::fromRgba(0));
  EXPECT_EQ(list.BackgroundColor(), QColor(230, 237, 245)) << "all zero reads as the default";

  list.setRowHeight(22);
  // The assertion below compares pointers, not pixels: two calls must return two separate pictures
  // even though the settings are the same.
  const PicturePtr a = list.defaultItemIcon();
  const PicturePtr b = list.defaultItemIcon();
  EXPECT_NE(a, b) << "a new placeholder every time";
  // The side is the row height less 4: 22 - 4 = 18.
  EXPECT_EQ(a->size(), QSize(18, 18));
  EXPECT_EQ(a->colour().pixelColor(0, 0), QColor(Qt::black)) << "the frame covers the picture";
  EXPECT_EQ(a->colour().pixelColor(17, 17), QColor(Qt::black));
  // 3 - 4 would give -1, so the side is held at 1.
  list.setRowHeight(3);
  EXPECT_EQ(list.defaultFolderIcon()->size(), QSize(1, 1)) << "no picture of size 0 or less";

  ListWindow opened;
  EXPECT_EQ(opened.list->rowHeight(), 22);
  QWidget window;
  // No row height is set on this list, unlike the one in the fixture, so the 22 has to come from
  // opening it.
  auto* zero = new SourceList(&window);
  window.show();
  QApplication::processEvents();
  EXPECT_EQ(zero->rowHeight(), 22) << "a list opened with row height 0 gets 22";
}

TEST(SourceListPainting, GeometryOfTheFirstBand)
{
  ListWindow w;
  auto f = folder(w.list, QStringLiteral("Ordner"));
  w.list->AddFolder(f);
  // Must be set before the paint, since the pill is sized from this width while the row is drawn.
  w.list->badgeTextWidth = 10.4;
  f->AddBadge(QStringLiteral("n"), QColor(0, 128, 0), 7);
  w.list->AddItem(QStringLiteral("Eintrag"), nullptr, QVariant());

  QImage image = w.paint();
  // Closed, the arrow points right. Its tip is at y 11, the middle of the 22 high band.
  EXPECT_EQ(points(*f->DisclosureArrow), (std::vector<std::pair<qint64, qint64>>{{9, 6}, {17, 11}, {9, 16}}));
  EXPECT_EQ(image.pixelColor(11, 11), QColor(147, 155, 164)) << "the arrow is filled";
  // An 18 x 18 icon at (22, 2) covers x 22 to 39 and y 2 to 19. The checks take two pixels inside
  // near opposite corners, then x 40 and x 21, the first columns outside.
  EXPECT_EQ(image.pixelColor(22, 2), QColor(Qt::red)) << "icon at (22, 2)";
  EXPECT_EQ(image.pixelColor(39, 19), QColor(Qt::red)) << "18 x 18";
  EXPECT_NE(image.pixelColor(40, 10), QColor(Qt::red));
  EXPECT_NE(image.pixelColor(21, 10), QColor(Qt::red));
  // Column 42 lies in the gap between the icon's last column, 39, and the start of the text at 45,
  // so it gives the plain background to compare with.
  const QColor background = image.pixelColor(42, 10);
  bool inkBefore45 = false;
  bool inkFrom45 = false;
  // Searching an area instead of one pixel keeps the check independent of the glyph's shape: some
  // ink must appear in columns 45 to 59 and none in 40 to 44.
  for (int y = 2; y < 20; ++y) {
    for (int x = 40; x < 45; ++x)
      inkBefore45 = inkBefore45 || image.pixelColor(x, y) != background;
    for (int x = 45; x < 60; ++x)
      inkFrom45 = inkFrom45 || image.pixelColor(x, y) != background;
  }
  EXPECT_FALSE(inkBefore45);
  EXPECT_TRUE(inkFrom45) << "the text starts at x 45";

  // One badge of width 10.4: a pill 24 wide at Width - 28.
  EXPECT_EQ(f->extrasWidths, 32);
  EXPECT_EQ(image.pixelColor(180 - 28 + 2, 11), QColor(0, 128, 0)) << "the pill begins at Width - 28";
  EXPECT_NE(image.pixelColor(180 - 30, 11), QColor(0, 128, 0));
  auto item = w.list->Item(1);
  EXPECT_EQ(item->extrasWidths, 4) << "no badges";
  EXPECT_EQ(item->rowTop, 22) << "the second band starts at 22";

  // Two badges: the last added ends up rightmost, 4 pixels apart.
  item->AddBadge(QStringLiteral("zahl"), QColor(200, 0, 0), 3);
  item->AddBadge(QStringLiteral("wort"), QColor(0, 0, 200), QStringLiteral("neu"));
  image = w.paint();
  // Each badge adds 28. With a width of 180 the last pill begins at 152 and the one before it at
  // 124; that one ends at 148, leaving the 4 pixel gap. Both are sampled at y 33, the middle of
  // the band from 22 to 44.
  EXPECT_EQ(item->extrasWidths, 4 + 28 + 28);
  EXPECT_EQ(image.pixelColor(180 - 28 + 2, 33), QColor(0, 0, 200));
  EXPECT_EQ(image.pixelColor(180 - 56 + 2, 33), QColor(200, 0, 0));

  f->setExpanded(true);
  // The arrow's points are recomputed while painting, so the open shape, pointing down, shows up
  // after this call.
  w.paint();
  EXPECT_EQ(points(*f->DisclosureArrow), (std::vector<std::pair<qint64, qint64>>{{9, 8}, {19, 8}, {14, 16}}));
}

TEST(SourceListPainting, SelectionBarDividerAndBorder)
{
  ListWindow w;
  w.list->AddItem(QStringLiteral("a"), nullptr, QVariant());
  w.list->AddItem(QStringLiteral("b"), nullptr, QVariant());
  w.list->AddDivider();
  w.list->setDividerIndent(10);
  // The same colours whether or not the offscreen window counts as active.
  w.list->setBackgroundColorDisabled(w.list->BackgroundColor());
  w.list->setSelectionGradientStartDisabled(w.list->selectionGradientStart());
  w.list->setSelectionGradientFinishDisabled(w.list->selectionGradientFinish());
  QImage image = w.paint();
  // Two items fill 0 to 44 and the divider 44 to 66. Its rowTop is 66, unlike an item's, which is
  // the top of the band; the line itself is drawn at the middle, 55.
  EXPECT_EQ(w.list->Item(2)->rowTop, 66) << "a divider keeps the bottom of its band";
  EXPECT_EQ(image.pixelColor(50, 55), QColor(165, 165, 165));
  EXPECT_EQ(image.pixelColor(9, 55), QColor(230, 237, 245)) << "inset by the divider indent";
  // Y 100 is below the last row, so nothing but the left border can colour this pixel.
  EXPECT_EQ(image.pixelColor(0, 100), QColor(165, 165, 165)) << "the border";

  auto b = std::dynamic_pointer_cast<SourceListItem>(w.list->Item(1));
  b->setSelected(true);
  image = w.paint();
  EXPECT_EQ(w.list->selectedRow(), b);
  const QColor finish(39, 85, 160);
  // The bar of the second row runs from y 22 to 44 inclusive. X is 1 because column 0 belongs to
  // the border.
  EXPECT_EQ(image.pixelColor(1, 22), finish) << "line 0 ends in the finish colour";
  EXPECT_EQ(image.pixelColor(100, 44), finish) << "the last line";
  EXPECT_EQ(image.pixelColor(100, 33), QColor(72, 116, 182)) << "line 11";
}

TEST(SourceListScrolling, TheBarFollowsTheContent)
{
  ListWindow w(180, 200, true);
  ASSERT_EQ(w.list->Scroller(), w.scroller);
  EXPECT_EQ(w.scroller->parentWidget(), &w.window) << "the bar stands beside the list";
  EXPECT_TRUE(w.scroller->isHidden());
  w.scroller->resize(15, w.scroller->height());
  w.list->setRowHeight(10);
  for (int i = 0; i < 30; ++i)
    w.list->AddItem(QString::number(i), nullptr, QVariant());
  w.paint();
  // 30 rows of 10 are 300 high and the list shows 200, so 100 remain to scroll.
  EXPECT_EQ(w.scroller->maximum(), 100);
  // The list gives up the bar's 15 pixels: 180 - 15 = 165. The bar then stands at the list's x +
  // 164, overlapping its last column by one pixel.
  EXPECT_EQ(w.list->width(), 165);
  EXPECT_EQ(w.scroller->x(), w.list->x() + 164);
  EXPECT_FALSE(w.scroller->isHidden());
  // A second setup with the bar already shown must not take another 15 pixels, which would leave
  // 150.
  w.list->SetupScroller();
  EXPECT_EQ(w.scroller->maximum(), 100) << "outside a paint the bar keeps the content height";
  EXPECT_EQ(w.list->width(), 165) << "the width is given up once";

  w.scroller->setValue(10);
  EXPECT_EQ(w.list->scrollY(), 10);
  w.list->MouseWheel(0, 0, 0, 3);
  EXPECT_EQ(w.scroller->value(), 13);
  EXPECT_EQ(w.list->scrollY(), 13);
  // 13 - 20 would be -7; the value stops at 0.
  w.list->MouseWheel(0, 0, 0, -20);
  EXPECT_EQ(w.scroller->value(), 0);

  // Selecting a row out of view scrolls by exactly its overhang.
  w.paint();
  auto row25 = std::dynamic_pointer_cast<SourceListItem>(w.list->Item(25));
  ASSERT_EQ(row25->rowTop, 250);
  row25->setSelected(true);
  // The row ends at 260 and the view at 200, so it scrolls by 60, just enough to show the whole
  // row at the bottom.
  EXPECT_EQ(w.scroller->value(), 250 + 10 - 200);
  auto row0 = std::dynamic_pointer_cast<SourceListItem>(w.list->Item(0));
  // Read without another paint: the stored tops have already moved up with the scroll position.
  EXPECT_EQ(row0->rowTop, -60);
  row0->setSelected(true);
  EXPECT_EQ(w.scroller->value(), 0);
  EXPECT_FALSE(row25->selected());

  // Removing index 0 each time takes the next row, as the others move up. 15 rows are left, 150
  // high, which fits into 200, so the bar hides and the list gets its width back.
  for (int i = 0; i < 15; ++i)
    w.list->RemoveRow(0);
  w.paint();
  EXPECT_TRUE(w.scroller->isHidden());
  EXPECT_EQ(w.list->width(), 180);
  EXPECT_EQ(w.scroller->maximum(), 0);
}

TEST(SourceListHitTest, BandsAndCollapsedRows)
{
  ListWindow w;
  w.list->setRowHeight(20);
  w.list->AddItem(QStringLiteral("a"), nullptr, QVariant());
  w.list->AddItem(QStringLiteral("b"), nullptr, QVariant());
  w.paint();
  const SourceListRows rows = {w.list->Item(0), w.list->Item(1)};
  struct Case
  {
    qint64 y;
    SourceListRow expected;
  };
  // Both edges of a band are excluded: the first row answers for 1 to 19 and the second from 21,
  // while y 0 and y 20 belong to no row.
  for (const Case& c : {Case{0, nullptr}, Case{1, rows[0]}, Case{19, rows[0]}, Case{20, nullptr}, Case{21, rows[1]}})
    EXPECT_EQ(w.list->getRowFromY(rows, c.y), c.expected) << "y " << c.y;

  // A collapsed folder scrolled just out of view: its hidden rows are never found.
  ListWindow s;
  s.list->setRowHeight(20);
  auto f = folder(s.list, QStringLiteral("f"));
  s.list->AddFolder(f);
  f->AddItem(QStringLiteral("hidden"), nullptr, QVariant());
  s.list->AddItem(QStringLiteral("shown"), nullptr, QVariant());
  // The folder's band moves to -20 to 0 and the row "shown" takes 0 to 20.
  s.list->setScrollY(20);
  s.paint();
  // -1 marks a row that is not laid out. Taken as a real position, it would give the hidden row a
  // band from -1 to 19, on top of the visible one, which is why the search below must skip it.
  EXPECT_EQ(f->Child(0)->rowTop, -1);
  for (qint64 y = -5; y < 20; ++y) {
    const SourceListRow hit = s.list->getRowFromY({s.list->Item(0), s.list->Item(1)}, y);
    EXPECT_NE(hit, f->Child(0)) << "y " << y;
  }
  EXPECT_EQ(s.list->getRowFromY({s.list->Item(0), s.list->Item(1)}, 5), s.list->Item(1));
}

TEST(SourceListEvents, ClicksKeysAndDisclosure)
{
  ListWindow w;
  qint64 now = 1000;
  // Replaces the list's clock, so the time between presses is set by the test and not by how fast
  // the machine runs.
  w.list->ticks = [&] { return now; };
  auto f = folder(w.list, QStringLiteral("f"));
  w.list->AddFolder(f);
  f->AddItem(QStringLiteral("inner"), nullptr, QVariant());
  w.list->AddItem(QStringLiteral("b"), nullptr, QVariant());
  // Gives the rows their bands: f at 0 to 22 and b at 22 to 44, so a press at y 30 meets b. The
  // row "inner" is still hidden.
  w.paint();
  int items = 0;
  int doubles = 0;
  QObject::connect(w.list, &SourceList::ItemSelected, [&](SourceListItem*) { ++items; });
  QObject::connect(w.list, &SourceList::ItemDoubleClicked, [&](SourceListItem*) { ++doubles; });

  // A click selects on release over the same row; a quick second press is a double click.
  EXPECT_TRUE(w.list->MouseDown(100, 30, false));
  w.list->MouseUp(100, 30);
  EXPECT_EQ(items, 1);
  auto b = std::dynamic_pointer_cast<SourceListItem>(w.list->Item(1));
  EXPECT_TRUE(b->selected());
  now += 5;
  EXPECT_TRUE(w.list->MouseDown(100, 30, false));
  EXPECT_EQ(doubles, 1);
  now += 5;
  // The press at 1005 completed the pair begun at 1000. This one at 1010 begins a new pair, and
  // the next at 2010 comes too late to complete it.
  w.list->MouseDown(100, 30, false);
  EXPECT_EQ(doubles, 1) << "a third press starts anew";
  now += 1000;
  w.list->MouseDown(100, 30, false);
  EXPECT_EQ(doubles, 1) << "too slow for a double click";

  // A press on the arrow opens the folder and takes no gesture.
  EXPECT_FALSE(w.list->MouseDown(11, 11, false));
  EXPECT_TRUE(f->expanded());
  w.paint();
  // The opened child takes the band after the folder and pushes b down, so Key_Up from b reaches
  // it first.
  EXPECT_EQ(f->Child(0)->rowTop, 22);

  // Keys move to the adjacent laid-out row; left closes the selected folder.
  EXPECT_TRUE(w.list->KeyDown(Qt::Key_Up));
  EXPECT_EQ(w.list->selectedRow(), f->Child(0));
  EXPECT_TRUE(w.list->KeyDown(Qt::Key_Up));
  EXPECT_EQ(w.list->selectedRow(), f);
  EXPECT_FALSE(b->selected()) << "single selection";
  EXPECT_TRUE(w.list->KeyDown(Qt::Key_Left));
  EXPECT_FALSE(f->expanded());
  // The key counts as handled even when the selection cannot move.
  EXPECT_TRUE(w.list->KeyDown(Qt::Key_Up));
  EXPECT_EQ(w.list->selectedRow(), f) << "no wrap at the top";
  EXPECT_FALSE(w.list->KeyDown(Qt::Key_Return));

  std::vector<SourceListElement*> contextual;
  QObject::connect(w.list, &SourceList::ContextualClickOnRow,
                   [&](SourceListElement* row) { contextual.push_back(row); });
  // Y 150 is below the last row, so the signal carries a null row; y 11 meets the folder.
  EXPECT_FALSE(w.list->MouseDown(100, 150, true));
  EXPECT_FALSE(w.list->MouseDown(100, 11, true));
  EXPECT_EQ(contextual, (std::vector<SourceListElement*>{nullptr, f.get()}));
  EXPECT_FALSE(f->expanded()) << "a contextual click on the arrow toggles nothing";
}

// Removing a row drops every reference the list held to it or to a row beneath it.
TEST(SourceListRows, RemovingReferencedRowsLeavesNothingBehind)
{
  ListWindow w;
  auto f = folder(w.list, QStringLiteral("f"));
  w.list->AddFolder(f);
  f->setExpanded(true);
  f->AddItem(QStringLiteral("inner"), nullptr, QVariant());
  w.list->AddItem(QStringLiteral("b"), nullptr, QVariant());
  w.paint();
  // This shared pointer keeps the row alive after its removal, so the checks below show what the
  // list has let go of, not whether the object was destroyed.
  auto inner = std::dynamic_pointer_cast<SourceListItem>(f->Child(0));
  inner->setSelected(true);
  w.paint();
  ASSERT_EQ(w.list->selectedRow(), inner);
  EXPECT_TRUE(w.list->MouseDown(100, 30, false)) << "pressed on the inner row";
  // Press and drag make the list remember the row as pressed, in addition to its being selected.
  w.list->MouseDrag(120, 40);

  // Removes the folder, not the inner row itself: the references to a child must go along with its
  // parent.
  w.list->RemoveRow(0);
  EXPECT_EQ(w.list->selectedRow(), nullptr);
  int items = 0;
  QObject::connect(w.list, &SourceList::ItemSelected, [&](SourceListItem*) { ++items; });
  w.list->MouseUp(100, 30);
  EXPECT_EQ(items, 0) << "the pressed row is gone";
  EXPECT_FALSE(w.list->KeyDown(Qt::Key_Return));
  // With no selection left, the key and the paint merely have to run without reaching for the
  // removed rows; their results are not checked.
  w.list->KeyDown(Qt::Key_Down);
  w.paint();

  auto b = std::dynamic_pointer_cast<SourceListItem>(w.list->Item(0));
  b->setSelected(true);
  w.paint();
  w.list->RemoveAllRows();
  EXPECT_EQ(w.list->selectedRow(), nullptr);
  w.list->KeyDown(Qt::Key_Up);
  w.paint();
  EXPECT_EQ(w.list->ListCount(), 0);
}

}  // namespace

namespace {

// The pointer through Qt's own events: a click selects, a second quick click is a double click.
TEST(SourceListEvents, RealPointerEvents)
{
  ListWindow w;
  w.list->AddItem(QStringLiteral("a"), nullptr, QVariant());
  w.list->AddItem(QStringLiteral("b"), nullptr, QVariant());
  w.paint();
  // The clock stands still, so no time passes between presses and the double click does not depend
  // on the machine.
  w.list->ticks = [] { return 100000; };
  int selected = 0;
  int doubled = 0;
  QObject::connect(w.list, &SourceList::ItemSelected, [&](SourceListItem*) { ++selected; });
  QObject::connect(w.list, &SourceList::ItemDoubleClicked, [&](SourceListItem*) { ++doubled; });
  QTest::mouseClick(w.list, Qt::LeftButton, {}, QPoint(100, 30));
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(w.list->selectedRow(), w.list->Item(1));
  QTest::mouseDClick(w.list, Qt::LeftButton, {}, QPoint(100, 30));
  EXPECT_EQ(doubled, 1);
  QTest::keyClick(w.list, Qt::Key_Up);
  EXPECT_EQ(w.list->selectedRow(), w.list->Item(0)) << "the list takes the keyboard";
}

}  // namespace
