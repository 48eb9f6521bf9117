// The calendar leaf drawn on an image and clicked: its grid of days at the pixels the control
// draws them, paging with the day kept in the month, and clicks outside the grid.
#include "QStringPrinting.h"
#include "ui/controls/CalBlock.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>

namespace {

// A leaf that has opened on the day given and drawn itself once.
struct Leaf
{
  explicit Leaf(QDate day)
  {
    block.Open();
    block.iddate = QDateTime(day, QTime(9, 30));
    paint();
  }
  QImage paint()
  {
    QImage image(CalBlock::kWidth, CalBlock::kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter g(&image);
    block.Paint(g);
    return image;
  }
  // The days of a week row, Sunday first.
  QList<int> week(int row) const
  {
    QList<int> days;
    for (int column = 0; column < 7; ++column)
      days << block.DatesMtx[column][row];
    return days;
  }
  CalBlock block;
};

// Whether the rectangle of the image holds a pixel of the colour.
bool holds(const QImage& image, const QRect& area, QColor colour)
{
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixelColor(x, y) == colour)
        return true;
  return false;
}

}  // namespace

TEST(CalBlockTest, TheGridOfAMonth)
{
  struct Case
  {
    const char* name;
    QDate day;
    QList<int> firstRow;
    QList<int> lastFilledRow;
    int rows;  // rows holding a day
  };
  const Case cases[] = {
    {"February of a common year beginning on a Sunday",
     {2015, 2, 14},
     {1, 2, 3, 4, 5, 6, 7},
     {22, 23, 24, 25, 26, 27, 28},
     4},
    {"31 days from a Saturday", {2026, 8, 31}, {0, 0, 0, 0, 0, 0, 1}, {30, 31, 0, 0, 0, 0, 0}, 6},
    {"30 days from a Saturday", {2025, 11, 2}, {0, 0, 0, 0, 0, 0, 1}, {30, 0, 0, 0, 0, 0, 0}, 6},
    {"a leap February", {2024, 2, 29}, {0, 0, 0, 0, 1, 2, 3}, {25, 26, 27, 28, 29, 0, 0}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Leaf leaf(c.day);
    EXPECT_EQ(leaf.week(0), c.firstRow);
    EXPECT_EQ(leaf.week(c.rows - 1), c.lastFilledRow);
    for (int row = c.rows; row < 6; ++row)
      EXPECT_EQ(leaf.week(row), QList<int>(7, 0)) << row;
    EXPECT_EQ(leaf.block.monthnum, c.day.month());
    EXPECT_EQ(leaf.block.yearnum, c.day.year());
  }
  Leaf february({2015, 2, 1});
  EXPECT_EQ(february.block.DatesMtx[0][0], 1);
  EXPECT_EQ(february.block.DatesMtx[6][3], 28);
}

TEST(CalBlockTest, TheLeafIsDrawnWhereItsPartsBelong)
{
  Leaf leaf({2015, 2, 14});
  const QImage image = leaf.paint();
  EXPECT_EQ(image.pixelColor(112, 2), QColor(0xFF, 0x99, 0x33)) << "title bar";
  EXPECT_EQ(image.pixelColor(2, 60), QColor(0xFF, 0xCC, 0x99)) << "Sunday column";
  EXPECT_EQ(image.pixelColor(168, 60), QColor(0xFF, 0xCC, 0x99)) << "Saturday column";
  EXPECT_EQ(image.pixelColor(80, 45), QColor(0xEE, 0xEE, 0xCC)) << "a weekday";
  EXPECT_EQ(image.pixelColor(80, 59), QColor(0x99, 0x99, 0x99)) << "a line between the weeks";
  EXPECT_EQ(image.pixelColor(8, 10), QColor(0x00, 0x99, 0x00)) << "the left arrow";
  EXPECT_EQ(image.pixelColor(162, 10), QColor(0x00, 0x99, 0x00)) << "the right arrow";
  // The 1st (a Sunday) in the tinted left column of the first row, the 28th in the right one of
  // the fourth; nothing in the fifth row.
  EXPECT_TRUE(holds(image, {19, 22, 15, 11}, Qt::black));
  EXPECT_TRUE(holds(image, {139, 82, 30, 11}, Qt::black));
  EXPECT_FALSE(holds(image, {1, 101, 168, 17}, Qt::black));
  // Custom colours survive opening.
  CalBlock custom;
  custom.UseCustomColors = true;
  custom.topbar = Qt::blue;
  custom.Open();
  EXPECT_EQ(custom.topbar, QColor(Qt::blue));
  CalBlock plain;
  plain.topbar = Qt::blue;
  plain.Open();
  EXPECT_EQ(plain.topbar, QColor(0xFF, 0x99, 0x33));
}

TEST(CalBlockTest, ClicksPageAndPickDays)
{
  Leaf leaf({2015, 2, 14});
  QSignalSpy made(&leaf.block, &CalBlock::DateMade);
  leaf.block.MouseDown(15, 10);
  leaf.block.MouseDown(155, 10);
  EXPECT_EQ(leaf.block.iddate.date(), QDate(2015, 2, 14)) << "between the arrows";
  leaf.block.MouseDown(14, 10);
  EXPECT_EQ(leaf.block.iddate.date(), QDate(2015, 1, 14));
  leaf.paint();
  leaf.block.MouseDown(156, 10);
  EXPECT_EQ(leaf.block.iddate.date(), QDate(2015, 2, 14));
  EXPECT_EQ(made.count(), 0);

  // A day of the grid, and an empty cell.
  leaf.paint();
  leaf.block.MouseDown(100, 50);
  EXPECT_EQ(leaf.block.iddate.date(), QDate(2015, 2, 12)) << "Thursday of the second week";
  leaf.block.MouseDown(35, 30);
  EXPECT_EQ(leaf.block.iddate.date(), QDate(2015, 2, 1)) << "x 35 is still Sunday";
  leaf.block.MouseDown(36, 30);
  EXPECT_EQ(leaf.block.iddate.date(), QDate(2015, 2, 2)) << "x 36 is Monday";
  leaf.block.MouseDown(80, 110);
  EXPECT_EQ(leaf.block.iddate.date(), QDate(2015, 2, 2)) << "an empty cell changes nothing";
  EXPECT_EQ(made.count(), 4);
  // Below the grid and right of it nothing is chosen.
  leaf.block.MouseDown(80, 150);
  leaf.block.MouseDown(200, 30);
  EXPECT_EQ(made.count(), 4);

  // Paging keeps the day where the month has it: from the 31st to the last of February.
  Leaf january({2026, 1, 31});
  january.block.MouseDown(160, 5);
  EXPECT_EQ(january.block.iddate.date(), QDate(2026, 2, 28));
  Leaf december({2026, 12, 31});
  december.block.MouseDown(160, 5);
  EXPECT_EQ(december.block.iddate.date(), QDate(2027, 1, 31));
  december.block.MouseDown(3, 5);
  december.block.MouseDown(3, 5);
  EXPECT_EQ(december.block.iddate.date(), QDate(2026, 11, 30));
}
