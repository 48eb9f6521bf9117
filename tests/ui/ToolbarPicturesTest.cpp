/*
 * Checks the picture helpers behind the toolbar icons and the breaking and centring of captions. A
 * Picture keeps its colours and its mask in separate images, and a mask level of 0 is opaque while
 * 255 is transparent. The tests fill small pictures with known values, run one helper and read
 * single pixels back. Ghost leaves its source untouched, Tint changes the picture it is given, and
 * ResizeTo may return its source itself, so callers must know which of them shares a picture.
 */
#include "foundation/NilObjectException.h"
#include "ui/kit/DWPictureExt.h"
#include "ui/kit/Picture.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {
using namespace DWPictureExt;

// The mask is not touched, which leaves the picture opaque.
PicturePtr filled(int width, int height, QColor colour)
{
  auto picture = std::make_shared<Picture>(width, height);
  picture->colourToDrawInto().fill(colour);
  return picture;
}

QRgb grey(int level) { return qRgb(level, level, level); }

TEST(ToolbarPictures, AnAlphaChannelBecomesTheMaskAndComesBackWhenDrawn)
{
  QImage image(2, 1, QImage::Format_ARGB32);
  image.setPixel(0, 0, qRgba(255, 0, 0, 255));
  image.setPixel(1, 0, qRgba(0, 0, 255, 0));
  const PicturePtr picture = Picture::fromImage(image);
  // The mask is the reverse of alpha: alpha 255 becomes level 0, and alpha 0 becomes level 255.
  EXPECT_EQ(picture->maskLevel(0, 0), 0);
  EXPECT_EQ(picture->maskLevel(1, 0), 255);
  EXPECT_EQ(picture->colour().pixel(0, 0), qRgb(255, 0, 0));

  // A half-transparent mask mixes the colours half and half.
  const PicturePtr white = filled(1, 1, Qt::white);
  // Level 128 leaves an opacity of 127 / 255, so white over black comes out near 127.
  white->maskToDrawInto().fill(QColor(128, 128, 128));
  QImage target(1, 1, QImage::Format_RGB32);
  target.fill(Qt::black);
  QPainter g(&target);
  white->drawAt(g, 0, 0);
  g.end();
  EXPECT_NEAR(qRed(target.pixel(0, 0)), 127, 1);
}

TEST(ToolbarPictures, TheMaskBesideTheImageBecomesItsMask)
{
  struct Case
  {
    int width;
    int expectedWidth;
  };
  // The colour part is half the width rounded up: 20 of 40, but 11 of 21. The odd picture then has
  // 10 columns left for a mask of 11.
  for (const Case c : {Case{40, 20}, Case{21, 11}}) {
    SCOPED_TRACE(c.width);
    const PicturePtr source = filled(c.width, 10, Qt::red);
    {
      // The block ends the painter before the picture is read below.
      QPainter g(&source->colourToDrawInto());
      // The mask half is grey 200 with one white column at its start, so a mask read one column
      // off would show at once in levels 0 and 1.
      g.fillRect(c.expectedWidth, 0, c.width - c.expectedWidth, 10, QColor(grey(200)));
      g.fillRect(c.expectedWidth, 0, 1, 10, Qt::white);
    }
    const PicturePtr result = CompositePictureAndMaskImage(source);
    ASSERT_EQ(result->size(), QSize(c.expectedWidth, 10));
    EXPECT_EQ(result->colour().pixel(0, 5), qRgb(255, 0, 0));
    EXPECT_EQ(result->colour().pixel(c.expectedWidth - 1, 5), qRgb(255, 0, 0));
    EXPECT_EQ(result->maskLevel(0, 5), 255);
    EXPECT_EQ(result->maskLevel(1, 5), 200);
  }
  // The odd picture's last mask column would lie beyond it: it stays opaque.
  EXPECT_EQ(CompositePictureAndMaskImage(filled(21, 10, Qt::white))->maskLevel(10, 0), 0);
  // Null comes back as null here, as with Ghost; ResizeTo and Tint throw instead.
  EXPECT_EQ(CompositePictureAndMaskImage(nullptr), nullptr);
}

TEST(ToolbarPictures, ResizeToFitsTheLongerSideIntoTheBoxAndNeverEnlarges)
{
  struct Case
  {
    QSize source;
    QSize expected;
  };
  // The short side is scaled by the same factor and cut down: 12 by 40 gives 12 * 16 / 40 = 4.8,
  // so 4. For 200 by 2 the result would be 0, and it is raised to 1.
  const Case cases[] = {
    {{32, 32}, {16, 16}}, {{32, 8}, {16, 4}},   {{8, 32}, {4, 16}},   {{20, 10}, {16, 8}}, {{10, 20}, {8, 16}},
    {{12, 40}, {4, 16}},  {{16, 16}, {16, 16}}, {{12, 12}, {12, 12}}, {{200, 2}, {16, 1}},  // the short side keeps one
                                                                                            // pixel
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.source.width()).arg(c.source.height()).toStdString());
    const PicturePtr source = filled(c.source.width(), c.source.height(), Qt::blue);
    const PicturePtr result = ResizeTo(source, 16, 16);
    EXPECT_EQ(result->size(), c.expected);
    const bool fits = c.source.width() <= 16 && c.source.height() <= 16;
    // Comparing the pointers shows whether the same object came back. A caller that draws into the
    // result may thus be changing the source.
    EXPECT_EQ(result == source, fits) << "a picture that fits comes back itself, any other as a new one";
  }
  EXPECT_THROW(ResizeTo(nullptr, 16, 16), NilObjectException);
}

TEST(ToolbarPictures, ResizeToScalesTheMaskWithTheColoursAndTakesLowDepthsToThirtyTwoBits)
{
  // Left half opaque, right half transparent.
  const PicturePtr source = filled(32, 32, Qt::green);
  QImage& mask = source->maskToDrawInto();
  QPainter(&mask).fillRect(16, 0, 16, 32, Qt::white);
  const PicturePtr small = ResizeTo(source, 16, 16);
  // Both probes lie well away from column 8, where the halves meet and smoothing could mix the
  // levels.
  EXPECT_EQ(small->maskLevel(2, 8), 0);
  EXPECT_EQ(small->maskLevel(13, 8), 255);
  EXPECT_EQ(small->colour().pixel(2, 8), qRgb(0, 255, 0));

  const auto eightBit = std::make_shared<Picture>(32, 32, 8);
  ASSERT_EQ(eightBit->depth(), 8);
  const PicturePtr scaled = ResizeTo(eightBit, 16, 16);
  EXPECT_EQ(scaled->depth(), 32);
  // A new 8-bit picture is white, and the conversion to 32 bits must keep it so.
  EXPECT_EQ(scaled->colour().pixel(5, 5), qRgb(255, 255, 255));
  EXPECT_EQ(scaled->maskLevel(5, 5), 0) << "a picture without a mask stays opaque";
}

TEST(ToolbarPictures, TintMovesTheColoursTowardTheTintByTheAmount)
{
  struct Case
  {
    float amount;
    int level;
  };
  // The level is the tint's own mask value, so a full tint is 0. An amount of 0.75 gives 255 *
  // 0.25 = 63.75, cut to 63, and white over black then reaches 255 - 63 = 192.
  for (const Case c : {Case{1.0f, 0}, Case{0.75f, 63}, Case{0.5f, 127}, Case{0.0f, 255}}) {
    SCOPED_TRACE(c.amount);
    EXPECT_EQ(TintLevel(c.amount), c.level);
    const PicturePtr picture = filled(4, 4, Qt::black);
    picture->maskToDrawInto().fill(QColor(grey(77)));
    Tint(picture, Qt::white, c.amount);
    // White over black by (255 − level) ÷ 255, over the whole picture.
    for (const QPoint p : {QPoint(0, 0), QPoint(1, 1), QPoint(3, 3)})
      EXPECT_NEAR(qRed(picture->colour().pixel(p)), 255 - c.level, 1);
    EXPECT_EQ(picture->maskLevel(1, 1), 77) << "the mask stays";
    // The one scratch picture holds the last tint.
    const PicturePtr scratch = ScratchPicture();
    ASSERT_TRUE(scratch);
    // The scratch picture is shared, so each Tint overwrites the level the one before it left
    // there.
    EXPECT_EQ(scratch->maskLevel(0, 0), c.level);
  }
  const PicturePtr scratch = ScratchPicture();
  // A further call must keep the existing picture, or pointers fetched earlier would no longer
  // refer to the one in use.
  MakeScratchGFX();
  EXPECT_EQ(ScratchPicture(), scratch) << "made once, then kept";
  EXPECT_EQ(scratch->size(), QSize(1, 1));
  EXPECT_EQ(scratch->depth(), 32);
  EXPECT_THROW(Tint(nullptr, Qt::white, 0.5f), NilObjectException);
}

TEST(ToolbarPictures, GhostPalesTheMaskAndKeepsTheColours)
{
  const PicturePtr source = filled(3, 1, QColor(10, 20, 30));
  QImage& mask = source->maskToDrawInto();
  mask.setPixel(0, 0, grey(0));
  mask.setPixel(1, 0, grey(255));
  mask.setPixel(2, 0, grey(128));
  const PicturePtr ghost = Ghost(source);
  ASSERT_NE(ghost, source);
  EXPECT_EQ(ghost->maskLevel(0, 0), 192) << "an opaque pixel ends about a quarter opaque";
  EXPECT_EQ(ghost->maskLevel(1, 0), 255) << "a transparent pixel stays transparent";
  // The rest of the way to transparent is shortened by 192 / 255: 127 * 192 / 255 is 95, and 128 +
  // 95 gives 223. The same rule takes 0 to 192 and leaves 255 where it is.
  EXPECT_NEAR(ghost->maskLevel(2, 0), 128 + 127 * 192 / 255, 1);
  EXPECT_EQ(ghost->colour().pixel(0, 0), qRgb(10, 20, 30));
  EXPECT_EQ(source->maskLevel(0, 0), 0) << "the source is not touched";
  EXPECT_EQ(Ghost(nullptr), nullptr);
}

TEST(ToolbarPictures, CenteredLinesBreakOnlyWhenTheJoinedWidthExceedsTheWidth)
{
  // Ten pixels a character; the blank between the joined words is not measured.
  const auto measure = [](const QString& text) { return 10.0 * text.size(); };
  struct Case
  {
    const char* name;
    QString text;
    int width;
    QStringList lines;
  };
  // For "aa bb" the words measure 20 + 20 = 40, which fits 40 but not 39, although the blank is
  // kept in the line's text. The line feed in the last case does not break the line, even though
  // its 30 pixels exceed the width of 10.
  const Case cases[] = {
    {"joined width equal to the width stays on one line", "aa bb", 40, {"aa bb"}},
    {"one pixel less breaks", "aa bb", 39, {"aa", "bb"}},
    {"three lines", "aaa bbb ccc", 50, {"aaa", "bbb", "ccc"}},
    {"two blanks on one line are both kept", "a  b", 50, {"a  b"}},
    {"a word wider than the width stands alone", "a breitewort b", 30, {"a", "breitewort", "b"}},
    {"only blanks separate words", "a\nb", 10, {"a\nb"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList lines;
    for (const CenteredLine& line : CenteredLines(c.text, 0, 10, c.width, 13.6, measure))
      lines << line.text;
    EXPECT_EQ(lines, c.lines);
  }
  const std::vector<CenteredLine> three = CenteredLines("aaa bbb ccc", 100, 10, 50, 13.6, measure);
  ASSERT_EQ(three.size(), 3u);
  EXPECT_EQ(three[0].baseline, 10);
  EXPECT_EQ(three[1].baseline, 23);
  // The baseline is cut to whole pixels at each step and the next step starts from the cut value:
  // 10 + 13.6 gives 23, then 23 + 13.6 gives 36. Adding 27.2 to 10 at once would give 37.
  EXPECT_EQ(three[2].baseline, 36);
  // Half the width less half the line's 30 pixels: 100 + 25 - 15 = 110.
  EXPECT_DOUBLE_EQ(three[0].left, 100 + 25 - 15);
  // The overhanging word is centred too, reaching left of x.
  EXPECT_DOUBLE_EQ(CenteredLines("breitewort", 100, 10, 30, 13.6, measure)[0].left, 100 + 15 - 50);
  EXPECT_TRUE(CenteredLines(QString(), 0, 10, 50, 13.6, measure).empty());
}

TEST(ToolbarPictures, DrawCenteredStringDrawsTheLinesCentredAndNothingForAnEmptyText)
{
  QImage image(120, 60, QImage::Format_RGB32);
  image.fill(Qt::white);
  // The copy is taken before painting and keeps the blank image for the comparison after the empty
  // text.
  const QImage before = image;
  QPainter g(&image);
  g.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
  g.setPen(Qt::black);
  DrawCenteredString(g, QString(), 10, 20, 100);
  EXPECT_EQ(image, before);
  DrawCenteredString(g, QStringLiteral("Mitte"), 10, 20, 100);
  g.end();
  // Stays at -1 if no dark pixel is found, which the assertion after the loops catches.
  int first = -1;
  int last = -1;
  for (int x = 0; x < image.width(); ++x) {
    for (int y = 0; y < image.height(); ++y) {
      if (qGray(image.pixel(x, y)) < 128) {
        if (first < 0)
          first = x;
        last = x;
        // One dark pixel is enough to count the column, so the scan moves on to the next.
        break;
      }
    }
  }
  ASSERT_GE(first, 0);
  // The centre is 10 + 100 / 2 = 60. The tolerance of 2 allows for the blank space around the
  // outer letters.
  EXPECT_NEAR((first + last) / 2.0, 60, 2) << "centred on x + width / 2";
}

}  // namespace
