/*
 * Checks how toolbar items measure, draw and describe themselves, both on a bar and off it. Most
 * tests build a ToolbarWindow, add items to its bar, then ask an item for its width in a mode or
 * take an image and probe single pixels. A button takes its font from the bar and a flexible space
 * its share of free room, so such an item must be added before its width means anything. Mask
 * levels run from 0 for opaque to 255 for transparent, the reverse of alpha. Probed x positions on
 * the bar start at 13, where the first item begins.
 */
#include "ToolbarTestSupport.h"
#include "foundation/NilObjectException.h"
#include "ui/kit/DWToolBarButton.h"
#include "ui/kit/DWToolBarDynamicSpace.h"
#include "ui/kit/DWToolBarFixedSpace.h"
#include "ui/kit/DWToolBarSeparator.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace {
using namespace ToolbarTest;

// Measured in the bar's own font, so the expected widths follow whatever font is in use. The
// fraction is cut off: an advance of 57.8 counts as 57.
int captionWidth(const DWToolbar& bar, const QString& text)
{
  return int(QFontMetricsF(bar.TextQFont()).horizontalAdvance(text));
}

TEST(ToolbarItems, AButtonIsAsWideAsItsModeShowsIt)
{
  ToolbarWindow w;
  const auto button = std::make_shared<DWToolBarButton>(QStringLiteral("Drucken"), squareIcon(32, Qt::red));
  w.bar->AddItem(button);
  const int tw = captionWidth(*w.bar, "Drucken");
  // The expected width for mode 0 is built from the caption, which presumes that the caption and
  // not the 32-pixel icon is the wider part.
  ASSERT_GT(tw, 32);
  struct Case
  {
    int mode;
    int width;
  };
  // For the 32-pixel icon, mode 1 gives 32 + 8 = 40 and mode 3 halves the icon, 16 + 8 = 24. Mode
  // 2 sets the halved icon beside the caption: tw + 16 + 11. Mode 9 lies outside 0 to 4 and is
  // measured like mode 4, the caption alone.
  const Case cases[] = {{0, tw + 16}, {1, 40}, {2, tw + 27}, {3, 24}, {4, tw + 8}, {9, tw + 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(button->Width(c.mode), c.width);
  }
  // The margins come on top of the 40 pixels measured before: 40 + 3 + 5 = 48.
  w.bar->Options.ItemsLeftMargin = 3;
  w.bar->Options.ItemsRightMargin = 5;
  EXPECT_EQ(button->Width(1), 48);

  // A small icon is counted halved, though it is drawn at its own size.
  const auto small = std::make_shared<DWToolBarButton>(QStringLiteral("x"), squareIcon(16, Qt::red));
  w.bar->AddItem(small);
  // Halved, the icon counts 8, and 8 + 8 + 3 + 5 makes the same 24 as the sum written here.
  EXPECT_EQ(small->Width(3), 3 + 16 + 5);
}

TEST(ToolbarItems, AMultilineCaptionIsMeasuredAt128ExceptInTextMode)
{
  ToolbarWindow w;
  const QString caption = QStringLiteral("Eine sehr lange Beschriftung für die Schaltfläche");
  const auto button = std::make_shared<DWToolBarButton>(caption, squareIcon(32, Qt::red));
  button->Multiline = true;
  w.bar->AddItem(button);
  const int tw = captionWidth(*w.bar, caption);
  ASSERT_GT(tw, 128);
  // A wrapped caption counts as 128 pixels however long it is, so these widths are 144 and 155,
  // independent of the font.
  EXPECT_EQ(button->Width(0), 128 + 16);
  EXPECT_EQ(button->Width(2), 128 + 16 + 11);
  // Text mode ignores Multiline and takes the whole caption on one line.
  EXPECT_EQ(button->Width(4), tw + 8);
}

TEST(ToolbarItems, SeparatorsAndSpacesHaveTheirCaptionsAndWidths)
{
  ToolbarWindow w;
  const auto separator = std::make_shared<DWToolBarSeparator>();
  // Three pixels are asked for, but the space raises them to 8, and its caption names the width in
  // force rather than the one requested.
  const auto narrow = std::make_shared<DWToolBarFixedSpace>(3);
  w.bar->AddItem(separator);
  w.bar->AddItem(narrow);
  EXPECT_EQ(separator->Caption(), "Trennlinie");
  EXPECT_EQ(separator->Width(0), 9);
  EXPECT_EQ(separator->Height(), w.bar->height());
  EXPECT_EQ(narrow->Width(0), 8);
  EXPECT_EQ(narrow->Caption(), "(Zwischenraum : 8 px)");
  EXPECT_EQ(narrow->Height(), 0);
  EXPECT_EQ(DWToolBarDynamicSpace().Caption(), "(Flexibler Zwischenraum)");
  EXPECT_EQ(DWToolBarDynamicSpace(QStringLiteral("Lücke")).Caption(), "Lücke");
  for (const DWToolBarItemPtr& item : w.bar->HiddenItems) {
    const PicturePtr preview = item->Icon(true);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->size(), QSize(16, 16));
    EXPECT_EQ(preview->maskLevel(0, 0), 255) << "transparent around the strokes";
    EXPECT_EQ(preview->maskLevel(3, 8), 0) << "every preview has a stroke at (3, 8)";
    // 0xCC is 204, so the shadow is (255 - 204) / 255, or 20 percent, opaque.
    EXPECT_EQ(preview->maskLevel(14, 9), 0xCC) << "and every one a shadow at (14, 9), below right";
  }
}

TEST(ToolbarItems, FlexibleSpacesShareTheFreeRoomTheLaterOnesTakingTheRemainder)
{
  // 13 + 100 + 13: room 100; the two items take 93, 7 pixels are left.
  ToolbarWindow w(126);
  const auto first = std::make_shared<DWToolBarDynamicSpace>();
  const auto second = std::make_shared<DWToolBarDynamicSpace>();
  w.bar->AddItem(plainItem("A", 50));
  w.bar->AddItem(first);
  w.bar->AddItem(plainItem("B", 43));
  w.bar->AddItem(second);
  // 7 / 2 is 3 for the first space, and the second takes the remaining 4. If both were rounded
  // down, one pixel of the room would stay unused.
  EXPECT_EQ(first->Width(0), 3);
  EXPECT_EQ(second->Width(0), 4);
  // ItemX counts from the start of the first item, without the 13 pixels before it: 50 + 3 = 53.
  EXPECT_EQ(w.bar->ItemX(2), 53) << "B stands behind the first space";
  EXPECT_EQ(w.bar->LastVisibleItem(), 3);

  // The room shrinks to 100 - 26 = 74, less than the 93 the plain items need. The shares must stop
  // at 0 and not turn negative.
  w.bar->resize(100, w.bar->height());
  EXPECT_EQ(first->Width(0), 0) << "no free room";
  EXPECT_EQ(second->Width(0), 0);

  // Many flexible spaces cost one layout pass each, not twice the previous one.
  for (int i = 0; i < 40; ++i)
    w.bar->AddItem(std::make_shared<DWToolBarDynamicSpace>());
  // The room is now 1126 - 26 = 1100. Less 93 it leaves 1007 for 42 spaces, which is 23 each with
  // 41 over, so the sum below also proves that no pixel of the remainder is lost.
  w.bar->resize(1126, w.bar->height());
  int total = 0;
  for (const DWToolBarItemPtr& item : w.bar->Items())
    total += item->Width(0);
  EXPECT_EQ(total, w.bar->BarWidth());

  const auto loose = std::make_shared<DWToolBarDynamicSpace>();
  EXPECT_EQ(loose->Width(0), 0) << "a space on no bar";
  // Setting Parent does not put the space among the bar's items, and a space the bar does not hold
  // gets no share.
  loose->Parent = w.bar;
  EXPECT_EQ(loose->Width(0), 0) << "a space that is not on its bar";
}

TEST(ToolbarItems, TheIconVariantsAreMadeOnce)
{
  ToolbarWindow w;
  const auto button = std::make_shared<DWToolBarButton>(QStringLiteral("Rot"), squareIcon(32, QColor(200, 100, 50)));
  EXPECT_EQ(button->NormalIcon()->colour().pixel(5, 5), qRgb(200, 100, 50));
  const QRgb pressed = button->PressedIcon()->colour().pixel(5, 5);
  // 200 * 136 / 255 is 106; the tolerance of 1 leaves the rounding open.
  EXPECT_NEAR(qRed(pressed), 200 * 136 / 255, 1) << "darkened";
  EXPECT_EQ(button->PressedIcon()->maskLevel(5, 5), 0);
  EXPECT_EQ(button->DisabledIcon()->maskLevel(5, 5), 192) << "pale";
  EXPECT_EQ(button->SmallIcon()->size(), QSize(16, 16));
  // Shared pointers compare by address, so these two lines demand the very same picture object,
  // not an equal copy.
  EXPECT_EQ(button->Icon(true), button->SmallIcon());
  EXPECT_EQ(button->Icon(false), button->NormalIcon());

  // A mask given apart decides the transparency.
  QImage maskImage(32, 32, QImage::Format_RGB32);
  // White means transparent and black opaque, so the single black pixel set next is the one spot
  // where the icon shows.
  maskImage.fill(Qt::white);
  maskImage.setPixel(1, 1, qRgb(0, 0, 0));
  const auto masked =
    std::make_shared<DWToolBarButton>(QStringLiteral("M"), squareIcon(32, Qt::red), Picture::fromImage(maskImage));
  EXPECT_EQ(masked->NormalIcon()->maskLevel(1, 1), 0);
  EXPECT_EQ(masked->NormalIcon()->maskLevel(5, 5), 255);
}

TEST(ToolbarItems, AButtonWithoutAnIconShowsABlackSilhouetteOfThePlaceholder)
{
  const auto button = std::make_shared<DWToolBarButton>(QStringLiteral("Ohne"));
  const PicturePtr icon = button->NormalIcon();
  ASSERT_NE(icon, nullptr);
  int opaque = 0;
  int transparent = 0;
  for (int y = 0; y < icon->height(); ++y) {
    for (int x = 0; x < icon->width(); ++x) {
      // The colour is checked under transparent pixels too: the shape lives in the mask alone.
      EXPECT_EQ(icon->colour().pixel(x, y), qRgb(0, 0, 0));
      if (icon->maskLevel(x, y) < 128)
        ++opaque;
      else
        ++transparent;
    }
  }
  // Both kinds must occur, since a fully opaque mask would show a plain block and a fully
  // transparent one nothing.
  EXPECT_GT(opaque, 0);
  EXPECT_GT(transparent, 0);
  EXPECT_LE(button->SmallIcon()->width(), 16);
  EXPECT_LE(button->SmallIcon()->height(), 16);
}

TEST(ToolbarItems, IconsArePlacedByModeAndHalvedOnlyWhenLarge)
{
  ToolbarWindow w(300);
  const auto button = std::make_shared<DWToolBarButton>(QStringLiteral("Icon"), squareIcon(32, Qt::red));
  w.bar->AddItem(button);

  // Mode 1: the whole icon, 4 pixels in, centred in the height.
  w.bar->setMode(DWToolbar::kIcons);
  QImage image = w.image();
  // 37 is the bar's height in this mode, so the icon starts at 18 - 16 = 2.
  const int top = (37 - 1) / 2 - 16;
  EXPECT_EQ(image.pixelColor(13 + 4, top), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(13 + 4 + 31, top + 31), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(13 + 4 + 32, top + 10), QColor(Qt::white));

  // Mode 3: halved to 16 by 16.
  w.bar->setMode(DWToolbar::kSmallIcons);
  image = w.image();
  // With a bar height of 31 the halved icon starts at 15 - 8 = 7.
  const int smallTop = (31 - 1) / 2 - 8;
  EXPECT_EQ(image.pixelColor(13 + 4 + 15, smallTop + 8), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(13 + 4 + 17, smallTop + 8), QColor(Qt::white));

  // Mode 0: the icon 4 pixels below the top, the caption under it.
  w.bar->setMode(DWToolbar::kIconsAndText);
  image = w.image();
  EXPECT_EQ(image.pixelColor(13 + 8 + button->Width(0) / 2 - 16 - 8 + 16, 4 + 16).red(), 255);
  bool captionBelow = false;
  // The rows start below the icon, whose last row is 4 + 31 = 35. Pure red has a grey value of 87
  // and would otherwise pass as dark caption text.
  for (int y = 40; y < 55 && !captionBelow; ++y) {
    for (int x = 13; x < 13 + button->Width(0); ++x)
      captionBelow = captionBelow || qGray(image.pixel(x, y)) < 100;
  }
  EXPECT_TRUE(captionBelow);
}

TEST(ToolbarItems, ADisabledButtonLooksTheSamePressedOrNot)
{
  ToolbarWindow w;
  const auto button = std::make_shared<DWToolBarButton>(QStringLiteral("Aus"), squareIcon(32, Qt::blue));
  w.bar->AddItem(button);
  button->setEnabled(false);
  // Calls Draw directly on a white image, so two states can be compared pixel by pixel without the
  // rest of the bar.
  const auto draw = [&](bool pressed) {
    QImage image(100, 56, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter g(&image);
    button->Draw(g, 0, 0, pressed, DWToolbar::kIconsAndText, false);
    return image;
  };
  const QImage released = draw(false);
  EXPECT_EQ(draw(true), released);
  // Released still holds the drawing of the disabled button, which the last comparison needs after
  // this call.
  button->setEnabled(true);
  EXPECT_NE(draw(true), draw(false));
  EXPECT_NE(draw(false), released) << "the disabled icon is paler";
}

TEST(ToolbarItems, TheTextModeDrawsTheCaptionInTheBarsTextColour)
{
  ToolbarWindow w;
  w.bar->TextColor = QColor(0, 0, 255);
  w.bar->AddItem(std::make_shared<DWToolBarButton>(QStringLiteral("Blau"), squareIcon(32, Qt::red)));
  w.bar->setMode(DWToolbar::kTextOnly);
  const QImage image = w.image();
  bool blue = false;
  bool red = false;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      // White has high blue and high red, so the limits on the other channels keep the background
      // from counting as either colour.
      blue = blue || (pixel.blue() > 200 && pixel.red() < 100);
      red = red || (pixel.red() > 200 && pixel.blue() < 100 && pixel.green() < 100);
    }
  }
  EXPECT_TRUE(blue);
  EXPECT_FALSE(red) << "no icon in text mode";
}

TEST(ToolbarItems, EnabledAndVisibleReportOnlyRealChanges)
{
  ToolbarWindow w;
  const DWToolBarItemPtr item = plainItem("A", 10);
  std::vector<bool> changes;
  item->onVisibilityChanged = [&changes](bool visible) { changes.push_back(visible); };
  // A new item is already visible and enabled, so neither call is a change and the callback must
  // stay silent.
  item->setVisible(true);
  item->setEnabled(true);
  EXPECT_TRUE(changes.empty());
  item->setVisible(false);
  EXPECT_EQ(changes, std::vector<bool>({false}));
  // Without a bar there is nothing to redraw, and no error.
  item->setEnabled(false);
  EXPECT_FALSE(item->Enabled());

  const auto button = std::make_shared<DWToolBarButton>(QStringLiteral("Los"));
  // A flexible space without a bar answers 0, whereas a button throws.
  EXPECT_THROW(button->Width(0), NilObjectException) << "a button measures itself in its bar's font";
}

TEST(ToolbarItems, AnItemDrawsItselfAsItsDragImage)
{
  ToolbarWindow w;
  const DWToolBarItemPtr item = plainItem("A", 30, Qt::green);
  w.bar->AddItem(item);
  const PicturePtr image = item->DragImage();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->size(), QSize(30, 55));
  EXPECT_EQ(image->colour().pixel(10, 10), qRgb(0, 255, 0));
  const auto space = std::make_shared<DWToolBarFixedSpace>(20);
  w.bar->AddItem(space);
  // Code that asks for a drag image must therefore be ready for null.
  EXPECT_EQ(space->DragImage(), nullptr) << "a fixed space has no height";
}

}  // namespace
