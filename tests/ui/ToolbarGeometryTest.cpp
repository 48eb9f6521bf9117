/*
 * Checks where a toolbar places its items, which of them overflow, and how mode, item lists and
 * background affect it. Positions follow from one sum: the bar has a margin of 13 pixels on either
 * side, and the items stand between them, one after the other. An item that no longer fits cuts
 * off all those behind it, and these appear in the menu behind the chevron. Drawing is checked on
 * rendered images, where the plain test items show up red on white. Items move between the bar and
 * HiddenItems, whose first three entries are a permanent palette.
 */
#include "ToolbarTestSupport.h"
#include "foundation/OutOfBoundsException.h"
#include "foundation/RuntimeException.h"
#include "ui/kit/DWToolBarButton.h"
#include "ui/kit/DWToolBarDynamicSpace.h"
#include "ui/kit/DWToolBarFixedSpace.h"
#include "ui/kit/DWToolBarSeparator.h"

#include <QLineEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
using namespace ToolbarTest;

QStringList captions(const std::vector<DWToolBarItemPtr>& items)
{
  QStringList list;
  for (const DWToolBarItemPtr& item : items)
    list << item->Caption();
  return list;
}

// Three items of the default width fill exactly 150 pixels, so that one pixel less makes C
// overflow.
void addABC(DWToolbar& bar, int width = 50)
{
  for (const char* caption : {"A", "B", "C"})
    bar.AddItem(plainItem(QString::fromLatin1(caption), width));
}

TEST(ToolbarGeometry, ItemsThatDoNotFitGoBehindTheChevron)
{
  // Room is the width less 13 on each side: 150 holds three items of 50, 149 only two.
  ToolbarWindow w(176);
  addABC(*w.bar);
  // 176 - 2 * 13 = 150.
  EXPECT_EQ(w.bar->BarWidth(), 150);
  EXPECT_EQ(w.bar->LastVisibleItem(), 2);
  EXPECT_TRUE(w.bar->HiddenMenuStrings().isEmpty());
  // The chevron would overlap C's last pixels; right of C nothing is drawn.
  EXPECT_FALSE(differsFrom(w.image(), chevronArea(*w.bar).adjusted(6, 0, 0, 0), Qt::white))
    << "no chevron while everything fits";

  // 175 - 26 = 149, one pixel short of the three items.
  w.bar->resize(175, w.bar->height());
  EXPECT_EQ(w.bar->LastVisibleItem(), 1);
  EXPECT_EQ(w.bar->HiddenMenuStrings(), QStringList({"C"}));
  const QImage image = w.image();
  EXPECT_TRUE(differsFrom(image, chevronArea(*w.bar), Qt::white)) << "the chevron shows the overflow";
  // C would begin at 13 + 50 + 50 = 113.
  EXPECT_FALSE(differsFrom(image, QRect(113, 5, 20, 40), Qt::white)) << "C is not drawn";
  EXPECT_EQ(image.pixelColor(112, 20), QColor(Qt::red)) << "B ends at 113";

  // Hit test: an item's right edge belongs to it; the left margin to the first item.
  EXPECT_EQ(w.bar->ItemAtX(63), 0);
  EXPECT_EQ(w.bar->ItemAtX(64), 1);
  EXPECT_EQ(w.bar->ItemAtX(0), 0);
  EXPECT_EQ(w.bar->ItemAtX(113), 1);
  EXPECT_EQ(w.bar->ItemAtX(114), -1) << "C lies beyond the overflow point";
  // ItemX is the sum of the widths before the item and leaves out the margin: B has 50 here but is
  // drawn from 63.
  EXPECT_EQ(w.bar->ItemX(0), 0);
  EXPECT_EQ(w.bar->ItemX(1), 50);
  EXPECT_EQ(w.bar->ItemX(2), 100);
  // Only A and B count, 50 + 50, however large the index.
  EXPECT_EQ(w.bar->ItemX(9), 100) << "the sum stops at the overflow point";
}

TEST(ToolbarGeometry, AnEmptyBarOrAFirstItemTooWideShowsNoItem)
{
  // The room is 200 - 26 = 174, one pixel less than the first item added below needs.
  ToolbarWindow w(200);
  EXPECT_EQ(w.bar->Count(), 0);
  EXPECT_EQ(w.bar->LastVisibleItem(), -1);
  EXPECT_EQ(w.bar->ItemAtX(20), -1);
  // With no items there is nothing to add up, so an index outside the bar gives 0 and no error.
  EXPECT_EQ(w.bar->ItemX(3), 0);
  EXPECT_FALSE(differsFrom(w.image(), chevronArea(*w.bar), Qt::white));

  w.bar->AddItem(plainItem("Breit", 175));
  w.bar->AddItem(std::make_shared<DWToolBarSeparator>());
  w.bar->AddItem(std::make_shared<DWToolBarFixedSpace>(20));
  w.bar->AddItem(std::make_shared<DWToolBarDynamicSpace>());
  w.bar->AddItem(plainItem("Zweites", 10));
  // "Zweites" would fit with its 10 pixels, but nothing is pulled forward past an item that
  // overflows.
  EXPECT_EQ(w.bar->LastVisibleItem(), -1);
  // In the overflow menu a separator becomes "-", while the fixed and the flexible space get no
  // row.
  EXPECT_EQ(w.bar->HiddenMenuStrings(), QStringList({"Breit", "-", "Zweites"}));
  const QImage image = w.image();
  EXPECT_TRUE(differsFrom(image, chevronArea(*w.bar), Qt::white));
  EXPECT_FALSE(differsFrom(image, QRect(13, 5, 100, 40), Qt::white));
}

TEST(ToolbarGeometry, AnInvisibleItemKeepsItsPlaceAndItsOverflowRow)
{
  ToolbarWindow w(176);
  addABC(*w.bar);
  // A's place from 13 to 63 stays blank, and B is still drawn from 63 on, as the red pixel at 70
  // shows.
  w.bar->Item(0)->setVisible(false);
  const QImage image = w.image();
  EXPECT_FALSE(differsFrom(image, QRect(13, 5, 50, 40), Qt::white));
  EXPECT_EQ(image.pixelColor(70, 20), QColor(Qt::red));
  // The room is now 120 - 26 = 94. A still takes its 50 although invisible, so B would end at 100
  // and overflows.
  w.bar->resize(120, w.bar->height());
  w.bar->Item(2)->setVisible(false);
  EXPECT_EQ(w.bar->HiddenMenuStrings(), QStringList({"B", "C"}));
}

TEST(ToolbarGeometry, TheModeSetsItemAndBarHeights)
{
  ToolbarWindow w;
  const DWToolBarItemPtr item = plainItem("A", 40);
  w.bar->AddItem(item);
  QSignalSpy modeChanged(w.bar, &DWToolbar::ModeChanged);
  struct Case
  {
    int mode;
    int itemHeight;
    int barHeight;
  };
  // A visible bar is one pixel higher than its items. Mode 7 gives the same heights as mode 0, and
  // -1 gives the bar no height at all.
  const Case cases[] = {{0, 55, 56}, {1, 36, 37}, {2, 30, 31}, {3, 30, 31}, {4, 20, 21}, {7, 55, 56}, {-1, -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    w.bar->setMode(c.mode);
    EXPECT_EQ(w.bar->Mode(), c.mode);
    EXPECT_EQ(item->Height(), c.itemHeight);
    EXPECT_EQ(w.bar->height(), c.barHeight);
  }
  EXPECT_EQ(modeChanged.count(), 0) << "only the user's changes are reported";
}

TEST(ToolbarGeometry, AModeChangeMovesTheWindowsOtherControlsByTheChangeOfHeight)
{
  ToolbarWindow w(300, 200);
  auto* field = new QLineEdit(&w.window);
  // Lies below the bar, which is 56 high at first, so it has to follow the bar's lower edge.
  field->setGeometry(10, 70, 100, 24);
  field->show();
  QSignalSpy resized(w.bar, &DWToolbar::Resized);
  w.bar->setMode(DWToolbar::kTextOnly);
  // The bar shrinks from 56 to 21, that is by 35. The field moves up and the window loses height
  // by the same amount, and the signal carries the signed change.
  EXPECT_EQ(field->y(), 70 - 35);
  EXPECT_EQ(w.window.height(), 200 - 35);
  ASSERT_EQ(resized.count(), 1);
  EXPECT_EQ(resized[0][0].toInt(), -35);

  // Now the bar grows back to 56 by itself: the field stays at 35, and no Resized is emitted.
  w.bar->MoveControls = false;
  w.bar->setMode(DWToolbar::kIconsAndText);
  EXPECT_EQ(field->y(), 35);
  EXPECT_EQ(w.bar->height(), 56);
  EXPECT_EQ(resized.count(), 1);
}

TEST(ToolbarGeometry, SwapItemPositionsMovesOneItemAndClampsTheTarget)
{
  struct Case
  {
    int from;
    int to;
    QStringList order;
  };
  // The item is taken out and put in at the target, with the others closing up: 2 to 0 gives C, A,
  // B, whereas an exchange of two would give C, B, A. A target outside the bar is clamped, as 99
  // becomes the last place, but a source outside it changes nothing.
  const Case cases[] = {
    {0, 99, {"B", "C", "A"}}, {2, -5, {"C", "A", "B"}}, {5, 0, {"A", "B", "C"}},
    {-1, 1, {"A", "B", "C"}}, {0, 1, {"B", "A", "C"}},  {2, 0, {"C", "A", "B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 to %2").arg(c.from).arg(c.to).toStdString());
    // A fresh bar for each case, so that no order carries over.
    ToolbarWindow w;
    addABC(*w.bar);
    w.bar->SwapItemPositions(c.from, c.to);
    EXPECT_EQ(captions(w.bar->Items()), c.order);
  }
}

TEST(ToolbarGeometry, HidingAndShowingItemsKeepsThePaletteOnOffer)
{
  ToolbarWindow w;
  EXPECT_EQ(captions(w.bar->HiddenItems),
            QStringList({"Trennlinie", "(Zwischenraum : 20 px)", "(Flexibler Zwischenraum)"}));

  // The palette's separator goes on the bar as often as asked and stays on offer.
  w.bar->ShowItem(0);
  w.bar->ShowItem(0);
  EXPECT_EQ(captions(w.bar->Items()), QStringList({"Trennlinie", "Trennlinie"}));
  // Bar and palette share the same object; no copy is made. That is also why the separator can
  // stand on the bar twice.
  EXPECT_EQ(w.bar->Items()[0], w.bar->HiddenItems[0]);
  EXPECT_EQ(w.bar->HiddenItems.size(), 3u);
  w.bar->HideItem(0);
  EXPECT_EQ(w.bar->Count(), 1);
  EXPECT_EQ(w.bar->HiddenItems.size(), 3u) << "separators never join the set-aside items";

  const DWToolBarItemPtr button = plainItem("Drucken", 40);
  w.bar->AddItem(button);
  w.bar->HideItem(button);
  EXPECT_EQ(w.bar->IndexOf(button.get()), -1);
  EXPECT_FALSE(button->Visible());
  EXPECT_EQ(w.bar->HiddenItems.back(), button);
  w.bar->ShowItem(button);
  EXPECT_TRUE(button->Visible());
  EXPECT_EQ(w.bar->Items().back(), button) << "back at the right end";
  // Shown again, the button has left the set-aside items, and only the palette remains.
  EXPECT_EQ(w.bar->HiddenItems.size(), 3u);

  w.bar->HideItem(button);
  // Index 3 is the first place behind the three palette entries, where the hidden button was
  // appended.
  w.bar->ShowItem(3);
  EXPECT_EQ(w.bar->Items().back(), button);
  EXPECT_EQ(w.bar->HiddenItems.size(), 3u);

  // An item that is not on the bar still joins the set-aside ones, invisible.
  const DWToolBarItemPtr loose = plainItem("Lose", 10);
  w.bar->HideItem(loose);
  EXPECT_EQ(w.bar->HiddenItems.back(), loose);
  EXPECT_FALSE(loose->Visible());

  // Index -1, a null item and an item the bar does not know are ignored without error. An index
  // past the end throws, and the count itself is already the first such index.
  w.bar->HideItem(-1);
  w.bar->ShowItem(-1);
  w.bar->HideItem(nullptr);
  w.bar->ShowItem(DWToolBarItemPtr());
  w.bar->ShowItem(plainItem("Fremd", 10));
  EXPECT_THROW(w.bar->HideItem(w.bar->Count()), OutOfBoundsException);
  EXPECT_THROW(w.bar->ShowItem(int(w.bar->HiddenItems.size())), OutOfBoundsException);
}

TEST(ToolbarGeometry, TheItemListTakesAnItemTwiceAndFindsItemsByCaption)
{
  ToolbarWindow w;
  const DWToolBarItemPtr a = plainItem("Adressen", 20);
  const DWToolBarItemPtr b = plainItem("Briefe", 20);
  w.bar->AddItem(a);
  w.bar->AddItem(b);
  w.bar->AddItem(a);
  EXPECT_EQ(a->Parent, w.bar);
  EXPECT_EQ(w.bar->Count(), 3);
  // From a, b, a the first a goes, which leaves b, a. Inserting at 0 then restores a, b, a.
  w.bar->RemoveItem(a);
  EXPECT_EQ(w.bar->Items()[0], b) << "the first of the two goes";
  EXPECT_EQ(w.bar->Items()[1], a);
  w.bar->InsertItem(0, a);
  EXPECT_EQ(w.bar->Items()[0], a);
  EXPECT_THROW(w.bar->InsertItem(9, a), OutOfBoundsException);

  // Upper and lower case do not matter. The flag decides whether a part of the caption is enough:
  // "ADR" finds "Adressen" with it, "Adr" finds nothing without it.
  EXPECT_EQ(w.bar->IndexOfCaption("briefe", false), 1);
  EXPECT_EQ(w.bar->IndexOfCaption("ADR", true), 0);
  EXPECT_EQ(w.bar->IndexOfCaption("Adr", false), -1);
  EXPECT_EQ(w.bar->Item("BRIEFE"), b);
  EXPECT_EQ(w.bar->getToolbarButtonForCaption("bri", true), b);
  EXPECT_EQ(w.bar->getToolbarButtonForCaption("x", true), nullptr);
  // Unlike InsertItem, reading past the end does not throw but returns null.
  EXPECT_EQ(w.bar->Item(3), nullptr);

  // Removing at an index past the end is ignored.
  w.bar->RemoveItem(7);
  w.bar->DeleteAllItems();
  EXPECT_EQ(w.bar->Count(), 0);
  // Emptying the bar leaves the palette alone and adds none of the removed items to it.
  EXPECT_EQ(w.bar->HiddenItems.size(), 3u);
  EXPECT_EQ(a->Parent, w.bar) << "a removed item keeps its bar";
}

TEST(ToolbarGeometry, AnItemThatFailsToDrawDoesNotFreezeTheBar)
{
  ToolbarWindow w;
  const DWToolBarItemPtr failing = plainItem("A", 40);
  failing->onPaint = [](QPainter&, int, int, bool, int, bool) { throw RuntimeException(QStringLiteral("kaputt")); };
  w.bar->AddItem(failing);
  QImage image(w.bar->size(), QImage::Format_RGB32);
  {
    // The inner block ends the painter while its image still exists and before the bar is painted
    // again.
    QPainter g(&image);
    EXPECT_THROW(w.bar->DrawTo(g), RuntimeException);
  }
  // Were the flag left set by the exception, the bar could go on skipping its updates.
  EXPECT_FALSE(w.bar->SkipUpdate);
  w.bar->RemoveItem(0);
  w.bar->AddItem(plainItem("B", 40));
  // The item begins at 13, so x = 20 lies inside it.
  EXPECT_EQ(w.image().pixelColor(20, 20), QColor(Qt::red)) << "the bar paints again at once";
}

TEST(ToolbarGeometry, TheBackgroundIsAColourASkinOrNothingAndTheBorderIsGrey)
{
  ToolbarWindow w(100);
  // The border is the bottom row of pixels; without it the white background shows there.
  EXPECT_EQ(w.image().pixelColor(50, w.bar->height() - 1), QColor(0x88, 0x88, 0x88));
  w.bar->HasBorder = false;
  EXPECT_EQ(w.image().pixelColor(50, w.bar->height() - 1), QColor(Qt::white));

  // A tiled skin repeats at its own size.
  QImage tile(10, 10, QImage::Format_RGB32);
  tile.fill(Qt::yellow);
  // One blue pixel marks the corner of each tile. With tiles of 10 by 10 it has to return wherever
  // both coordinates are multiples of 10, while (35, 25) hits the yellow inside of a tile.
  tile.setPixel(0, 0, qRgb(0, 0, 255));
  w.bar->HasBackColor = false;
  w.bar->Skin = Picture::fromImage(tile);
  w.bar->TileSkin = true;
  QImage image = w.image();
  for (const QPoint at : {QPoint(0, 0), QPoint(30, 20), QPoint(90, 50)})
    EXPECT_EQ(image.pixelColor(at), QColor(Qt::blue)) << at.x() << "," << at.y();
  EXPECT_EQ(image.pixelColor(35, 25), QColor(Qt::yellow));

  // Stretched: the left and right halves keep their width, the middle column fills the rest.
  QImage skin(10, 4, QImage::Format_RGB32);
  // Only the leftmost column is red. Scaling the whole skin from 10 to 100 pixels would make it 10
  // wide, so green at x = 1 shows that the left half kept its width. Red at y = 30 shows that the
  // 4 rows were stretched in height.
  skin.fill(Qt::green);
  for (int y = 0; y < 4; ++y)
    skin.setPixel(0, y, qRgb(255, 0, 0));
  w.bar->Skin = Picture::fromImage(skin);
  w.bar->TileSkin = false;
  image = w.image();
  EXPECT_EQ(image.pixelColor(0, 30), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(1, 30), QColor(Qt::green));
  EXPECT_EQ(image.pixelColor(60, 30), QColor(Qt::green));
}

TEST(ToolbarGeometry, QuickSearchControlsAreSwitchedThroughTheWindowsAnswer)
{
  ToolbarWindow w;
  auto* search = new QLineEdit(&w.window);
  w.bar->EnableQuickSearch(false);
  EXPECT_TRUE(search->isEnabled()) << "no answer, nothing switched";
  // The null entry stands for a control the window does not have; it must be skipped.
  w.bar->evGetQuickSearchControls = [search] { return QList<QWidget*>{search, nullptr}; };
  w.bar->EnableQuickSearch(false);
  EXPECT_FALSE(search->isEnabled());
  w.bar->EnableQuickSearch(true);
  EXPECT_TRUE(search->isEnabled());
}

}  // namespace
