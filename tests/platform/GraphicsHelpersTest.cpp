// Drawing helpers on a QImage, checked pixel by pixel.
#include "platform/gui/Grafik.h"
#include "platform/gui/GraphicsHelpers.h"
#include "platform/gui/NamedPictures.h"
#include "platform/gui/StringExtensionsGui.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace GraphicsHelpers;

namespace {
const QColor kBackground(240, 240, 240);
const QColor kText(0, 0, 255);
const QColor kFill(200, 0, 0);

// The format has no transparency, so a pixel that was never drawn on reads back as exactly the
// background colour.
QImage canvas(int width, int height)
{
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(kBackground);
  return image;
}

// The columns (or rows) that hold at least one pixel for which the test holds; empty: none.
struct Ink
{
  // Stays -1 when no pixel matches, which the tests use to tell "nothing drawn" from a hit in
  // column 0.
  int first = -1;
  int last = -1;
};
// Goes through the columns from left to right and leaves each at its first hit. Hits in columns 4
// and 9 give first 4 and last 9; the gap between them is not reported.
Ink columnsWhere(const QImage& image, const std::function<bool(QColor)>& test)
{
  Ink ink;
  for (int x = 0; x < image.width(); ++x) {
    for (int y = 0; y < image.height(); ++y) {
      if (!test(image.pixelColor(x, y)))
        continue;
      if (ink.first < 0)
        ink.first = x;
      ink.last = x;
      break;
    }
  }
  return ink;
}

// The margin of 60 lets in smoothed edges of blue text but not the grey background, white or the
// red fill. Half blue over the background is about (120, 120, 247) and counts; half blue over the
// fill is about (100, 0, 127) and does not.
bool bluish(QColor c) { return c.blue() > c.red() + 60 && c.blue() > c.green() + 60; }
}  // namespace

TEST(GraphicsHelpers, GradientRowsAndTopLine)
{
  // A height of 64 keeps i / 64 exact, so every channel is a whole number.
  QImage image = canvas(30, 64);
  QPainter painter(&image);
  // A pen unlike any colour of the gradient, to show that the helper puts back the pen it found.
  const QPen before(Qt::darkGreen);
  painter.setPen(before);
  drawGradientBackgound(painter, QColor(255, 0, 0), QColor(0, 0, 128), QColor(192, 64, 0));
  EXPECT_EQ(painter.pen().color(), before.color());
  painter.end();

  for (int x : {0, 29})
    EXPECT_EQ(image.pixelColor(x, 0), QColor(255, 0, 0)) << "row 0 ends in the line colour";
  for (int row : {1, 17, 32, 63}) {
    SCOPED_TRACE(row);
    // Each channel runs linearly from (0, 0, 128) towards (192, 64, 0) over 64 rows: red grows by
    // 3 a row, green by 1, and blue falls by 2. Row 32 is therefore (96, 32, 64). The first and
    // last columns are checked to show that the full width is filled.
    const QColor expected(3 * row, row, 2 * (64 - row));
    EXPECT_EQ(image.pixelColor(0, row), expected);
    EXPECT_EQ(image.pixelColor(29, row), expected);
  }
}

TEST(GraphicsHelpers, BadgeSizeTextOffsetAndOutline)
{
  // A single character gets a badge two pixels wider than its text calls for, and its text starts
  // one pixel further in.
  const struct
  {
    const char* text;
    int extra;
    int textOffset;
  } cases[] = {{"7", 2, 6}, {"12", 0, 5}, {"128", 0, 5}};
  for (bool boldBefore : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.text) + (boldBefore ? " bold" : ""));
      QImage image = canvas(200, 30);
      QPainter painter(&image);
      QFont font = painter.font();
      font.setBold(boldBefore);
      painter.setFont(font);
      // The fraction is cut off after the padding of 14 is added. An advance of 7.6 for one
      // character gives 21.6, so 21, plus 2 makes 23; the left edge is then 200 - 8 - 23 = 169.
      const int width = int(std::trunc(QFontMetricsF(font).horizontalAdvance(c.text) + 14)) + c.extra;
      const int left = drawBadge(painter, c.text, kFill, kText, 8);
      EXPECT_EQ(painter.font().bold(), boldBefore);
      painter.end();

      EXPECT_EQ(left, 200 - 8 - width);
      const int middle = 15;
      // The outline must stand on the first and last column and the background right beside them,
      // which pins the badge's width to the pixel. The middle row is used since the sides are
      // straight there.
      EXPECT_EQ(image.pixelColor(left, middle), QColor::fromRgb(kBadgeOutline));
      EXPECT_EQ(image.pixelColor(left + width - 1, middle), QColor::fromRgb(kBadgeOutline));
      EXPECT_EQ(image.pixelColor(left - 1, middle), kBackground);
      EXPECT_EQ(image.pixelColor(left + width, middle), kBackground);
      EXPECT_EQ(image.pixelColor(left + 2, middle), kFill);
      const Ink ink = columnsWhere(image, bluish);
      // Needed before the bounds below: with no text, last would be -1 and pass the right-hand
      // check.
      ASSERT_GE(ink.first, 0) << "no text drawn";
      EXPECT_GE(ink.first, left + c.textOffset);
      EXPECT_LT(ink.last, left + width - 1);
    }
  }
}

TEST(GraphicsHelpers, BadgeLeftBorder)
{
  for (const char* text : {"3", "42", "1234"}) {
    for (bool bold : {false, true}) {
      const qint64 textWidth = StringExtensions::getWidthInPixel(text, "DejaVu Sans", 11, bold);
      // The border leaves 16 pixels beside the measured text: a text 20 wide in a width of 200
      // gives 164.
      EXPECT_EQ(getBadgeLeftBorder(200, "DejaVu Sans", 11, text, bold), 200 - textWidth - 16) << text;
    }
  }
}

TEST(GraphicsHelpers, PicturesCentredVertically)
{
  // The canvas is 20 high and the division rounds towards zero: a height of 15 gives 5 / 2 = 2,
  // and 25 gives -5 / 2 = -2, not -3. Aligned right, a picture 10 wide ends 4 pixels before the
  // edge, at x = 86.
  const struct
  {
    const char* name;
    int pictureHeight;
    bool alignRight;
    int left;
    int expectedX;
    int expectedY;
  } cases[] = {
    {"5 shorter", 15, false, 20, 20, 2},
    {"5 taller", 25, false, 20, 20, -2},
    {"right-aligned ignores left", 15, true, 20, 100 - 10 - 4, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The picture's own row 2 is green, so that its place shows even when it sticks out.
    QPixmap picture(10, c.pictureHeight);
    picture.fill(kFill);
    // The painter is a temporary and ends with this statement, so the picture is finished before
    // it is drawn.
    QPainter(&picture).fillRect(0, 2, 10, 1, Qt::green);
    QImage image = canvas(100, 20);
    QPainter painter(&image);
    drawPic(painter, picture, c.alignRight, c.left);
    painter.end();
    const int greenRow = c.expectedY + 2;
    EXPECT_EQ(image.pixelColor(c.expectedX, greenRow), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(c.expectedX + 9, greenRow), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(c.expectedX - 1, greenRow), kBackground);
    EXPECT_EQ(image.pixelColor(c.expectedX + 10, greenRow), kBackground);
  }
}

TEST(GraphicsHelpers, StringsCentredInTheirBand)
{
  const auto draw = [](const QString& text, int x, int leftInset, int rightInset, bool shadow) {
    QImage image = canvas(120, 24);
    QPainter painter(&image);
    painter.setPen(kText);
    drawStringCentered(painter, text, x, leftInset, rightInset, shadow);
    return image;
  };
  // Only pure white counts, which is the shadow's colour; the background is a light grey and does
  // not match.
  const auto white = [](QColor c) { return c == QColor(Qt::white); };

  // Centred: as much room left as right of the text, within a pixel.
  const QImage centred = draw("Test", -1, 10, 30, false);
  const Ink ink = columnsWhere(centred, bluish);
  ASSERT_GE(ink.first, 0);
  // The band covers columns 10 to 89. Moving the text by one pixel widens one gap and narrows the
  // other, so the difference changes by two; a tolerance of 3 allows for that and for the empty
  // margins of the letters.
  EXPECT_NEAR(ink.first - 10, (120 - 30) - 1 - ink.last, 3);
  EXPECT_LT(columnsWhere(centred, white).first, 0);

  // A given x is kept; the shadow lies one pixel to the left.
  const QImage placed = draw("Test", 40, 10, 30, true);
  EXPECT_GE(columnsWhere(placed, bluish).first, 40);
  EXPECT_GE(columnsWhere(placed, white).first, 39);
  EXPECT_LT(columnsWhere(placed, white).first, columnsWhere(placed, bluish).first);

  // A text wider than the band ends in an ellipsis inside the band, from its left inset on.
  const QString wide = "Eine Überschrift, die nicht in den schmalen Streifen passt";
  const QImage cut = draw(wide, -1, 10, 30, false);
  const Ink cutInk = columnsWhere(cut, bluish);
  EXPECT_GE(cutInk.first, 10);
  EXPECT_LT(cutInk.last, 120 - 30);
  const QImage uncut = draw(wide, 10, 0, 0, false);
  EXPECT_GT(columnsWhere(uncut, bluish).last, 120 - 30);  // without a band it would run on
}

TEST(GraphicsHelpers, IconsOfTables)
{
  // Checked first because without a theme every icon would be null and the comparisons below would
  // prove little.
  const QIcon person = NamedPictures::pic_Person16();
  ASSERT_FALSE(person.isNull()) << "no icon theme with the person icon installed";
  // The names mix upper and lower case, which must not matter. Clippings of companies take the
  // icon of the company unit, not of the company, and an unknown or empty name gives a null icon.
  const struct
  {
    const char* table;
    QIcon expected;
  } cases[] = {
    {"Personen", person},
    {"jobs", NamedPictures::pic_Job16()},
    {"COMPANYUNITS", NamedPictures::pic_CompanyUnit16()},
    {"clippings_companies", NamedPictures::pic_CompanyUnit16()},
    {"companies", NamedPictures::pic_Company16()},
    {"projects", NamedPictures::pic_project_16()},
    {"workunits", NamedPictures::pic_clock_16()},
    {"contacts", QIcon()},
    {"", QIcon()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    const QIcon icon = getIconForTableName(c.table, 32);
    EXPECT_EQ(icon.isNull(), c.expected.isNull());
    // QIcon has no comparison of its own, so the cache keys are compared. They match only if the
    // named picture is handed out as the same shared icon each time.
    EXPECT_EQ(icon.cacheKey(), c.expected.cacheKey());
  }
  // Shows that the keys really tell icons apart; were they all alike, the table above would pass
  // with any mapping.
  EXPECT_NE(NamedPictures::pic_Person16().cacheKey(), NamedPictures::pic_Company16().cacheKey());
  EXPECT_TRUE(NamedPictures::Named("pic_unbekannt").isNull());
  EXPECT_EQ(Grafik::getColumnViewIcon().cacheKey(), NamedPictures::pic_displayoptions().cacheKey());
  EXPECT_FALSE(Grafik::getColumnViewIcon().isNull());
}
