// List printing: positions, scale and page breaks on a recording surface with simple text
// metrics, the two dialogs of a job, and a real PDF read back by pdftotext.
#include "platform/ListRows.h"
#include "platform/gui/Printing.h"
#include "ui/controls/ListboxPrinter.h"
#include "ui/controls/PrintSurface.h"
#include "ui/controls/cListbox.h"

#include <QPagedPaintDevice>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Text metrics that a test can work out by hand: every character is half the size wide, a line
// is the size high, the ascent four fifths of it; a text wraps into as many lines as its width
// needs. Everything drawn is recorded.
class RecordingSurface : public PrintSurface
{
public:
  struct Text
  {
    QString text;
    int x, baseline, wrap, size, page;
    bool bold;
  };
  struct Rect
  {
    int x, y, width, height, page;
  };
  struct Line
  {
    int x1, y1, x2, y2, page;
    QColor color;
  };

  RecordingSurface(int width, int height) : mWidth(width), mHeight(height) {}

  int Width() const override { return mWidth; }
  int Height() const override { return mHeight; }
  void SetFont(const QString&, int size, bool bold, bool, bool) override
  {
    mSize = size == 0 ? 10 : size;
    mBold = bold;
    sizes.push_back(size);
  }
  int Ascent() const override { return mSize * 4 / 5; }
  int LineHeight() const override { return mSize; }
  double TextWidth(const QString& text) const override { return text.size() * mSize / 2.0; }
  double TextHeight(const QString& text, int wrapWidth) const override
  {
    const double lines = std::max(1.0, std::ceil(TextWidth(text) / std::max(wrapWidth, 1)));
    return lines * mSize;
  }
  void SetColor(const QColor& color) override { mColor = color; }
  void DrawText(const QString& text, int x, int baseline, int wrapWidth) override
  {
    texts.push_back({text, x, baseline, wrapWidth, mSize, pages, mBold});
    textColors.push_back(mColor);
  }
  void FillRect(int x, int y, int width, int height) override
  {
    fills.push_back({x, y, width, height, pages});
    fillColors.push_back(mColor);
  }
  void DrawLine(int x1, int y1, int x2, int y2) override { lines.push_back({x1, y1, x2, y2, pages, mColor}); }
  void NextPage() override { ++pages; }

  // The nth drawing of the text.
  const Text* find(const QString& text, int nth = 0) const
  {
    for (const Text& t : texts)
      if (t.text == text && nth-- == 0)
        return &t;
    return nullptr;
  }

  std::vector<Text> texts;
  std::vector<QColor> textColors;
  std::vector<Rect> fills;
  std::vector<QColor> fillColors;
  std::vector<Line> lines;
  std::vector<int> sizes;
  int pages = 0;

private:
  int mWidth;
  int mHeight;
  int mSize = 10;
  bool mBold = false;
  QColor mColor;
};

class ListboxPrinterTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    QFont font = mList.font();
    font.setPixelSize(12);
    mList.setFont(font);
    mList.setHasHeading(true);
    mList.setColumnCount(3);
    mList.setHeading(-1, QStringLiteral("Name\tOrt\tVersteckt"));
    mList.setColumnWidths(QStringLiteral("100,150,0"));
    mList.setUserResizable(2, false);
  }

  void addRows(int count, const QString& prefix = QStringLiteral("Zeile"))
  {
    for (int i = 0; i < count; ++i)
      mList.AddRow(QStringList{prefix + QString::number(i), QStringLiteral("Ort"), QStringLiteral("geheim")});
  }

  ListboxPrinter printer()
  {
    ListboxPrinter p;
    p.constructor();
    return p;
  }

  cListbox mList;
};

}  // namespace

// Widths 100 and 150 fitted to 500: scale 2, columns at 0 and 200, text 12 becomes 24; the
// hidden column is not printed; rows stand 3 below the rule and 2 below each other, even rows on
// the light fill; column lines run from the top to the foot of the page.
TEST_F(ListboxPrinterTest, FittedToThePageWidth)
{
  addRows(2);
  mList.setCellBold(1, 0, true);
  RecordingSurface surface(500, 1000);
  ListboxPrinter p = printer();
  p.printOn(mList, true, surface);

  EXPECT_DOUBLE_EQ(p.ScaleFactor(), 2.0);
  for (const int size : surface.sizes)
    EXPECT_EQ(size, 24);
  // Headings centred in their columns: 200 wide, "Name" 4 × 12 = 48 wide.
  const auto* name = surface.find("Name");
  const auto* ort = surface.find("Ort");
  ASSERT_TRUE(name && ort);
  EXPECT_EQ(name->x, 100 - 24);
  EXPECT_EQ(ort->x, 200 + 150 - 18);
  EXPECT_EQ(name->baseline, 19);
  EXPECT_FALSE(surface.find("Versteckt"));
  EXPECT_FALSE(surface.find("geheim"));

  // The rule under the 24 high headings, then the rows.
  ASSERT_GE(surface.lines.size(), 3U);
  EXPECT_EQ(surface.lines[0].y1, 24);
  EXPECT_EQ(surface.lines[0].x2, 500);
  EXPECT_EQ(surface.lines[0].color, QColor(221, 221, 221));
  const auto* first = surface.find("Zeile0");
  const auto* second = surface.find("Zeile1");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->x, 3);
  EXPECT_EQ(first->baseline, 27 + 19);
  EXPECT_EQ(second->baseline, 27 + 24 + 2 + 19);
  EXPECT_TRUE(second->bold);
  EXPECT_EQ(surface.find("Ort", 1)->x, 203);
  // Only row 0 lies on the fill, one rectangle per cell.
  ASSERT_EQ(surface.fills.size(), 2U);
  EXPECT_EQ(surface.fills[0].y, 27);
  EXPECT_EQ(surface.fills[1].x, 200);
  EXPECT_EQ(surface.fillColors[0], QColor(245, 245, 245));
  // Column lines at the left edge of each printed column, down to the foot.
  std::vector<int> columnLines;
  for (const auto& line : surface.lines) {
    if (line.x1 != line.x2)
      continue;
    columnLines.push_back(line.x1);
    EXPECT_EQ(line.y1, 0);
    EXPECT_EQ(line.y2, 1000);
  }
  EXPECT_EQ(columnLines, (std::vector<int>{0, 200}));
  EXPECT_EQ(surface.pages, 0);
}

// Every page begins with the headings; a row that would run past the foot of the page, wrapped
// cells included, begins the next page instead; the last row ends the job without a new page.
TEST_F(ListboxPrinterTest, PagesBreakBeforeARowThatWouldNotFit)
{
  addRows(30);
  // Rows 12 high, 2 apart, from 15 on: row 12 starts at 183, and wrapped into four lines in its
  // 100 wide column (at scale 1, 6 units a character) it would end at 231.
  mList.setCell(12, 0, QStringLiteral("Ein sehr langer Name, der umbricht"));
  RecordingSurface surface(250, 200);
  ListboxPrinter p = printer();
  p.printOn(mList, true, surface);
  EXPECT_DOUBLE_EQ(p.ScaleFactor(), 1.0);

  ASSERT_GE(surface.pages, 2);
  for (int page = 0; page <= surface.pages; ++page) {
    SCOPED_TRACE(page);
    int headings = 0;
    for (const auto& t : surface.texts)
      headings += t.page == page && (t.text == "Name") ? 1 : 0;
    EXPECT_EQ(headings, 1);
  }
  // Nothing of a row reaches past the foot: every fill (as tall as its cell's text) ends above it.
  for (const auto& fill : surface.fills)
    EXPECT_LE(fill.y + fill.height, 200) << fill.page << " " << fill.y;
  const auto* wrapped = surface.find("Ein sehr langer Name, der umbricht");
  ASSERT_TRUE(wrapped);
  EXPECT_EQ(wrapped->wrap, 100);
  EXPECT_GT(wrapped->page, surface.find("Zeile11")->page) << "the wrapped row began a page of its own";
  // Every page has its column lines.
  for (int page = 0; page <= surface.pages; ++page) {
    int columnLines = 0;
    for (const auto& line : surface.lines)
      columnLines += line.page == page && line.x1 == line.x2 ? 1 : 0;
    EXPECT_EQ(columnLines, 2) << page;
  }
}

// An empty list prints one page of headings and lines; without fitting, or with no width to fit,
// the scale is 1; alignments place the cell text, a text wider than its column starts at x + 3.
TEST_F(ListboxPrinterTest, EmptyListsScalesAndAlignments)
{
  {
    RecordingSurface surface(500, 300);
    ListboxPrinter p = printer();
    p.printOn(mList, false, surface);
    EXPECT_DOUBLE_EQ(p.ScaleFactor(), 1.0);
    EXPECT_TRUE(surface.find("Name"));
    EXPECT_EQ(surface.pages, 0);
    EXPECT_EQ(surface.lines.size(), 3U);
  }
  {
    cListbox zero;
    zero.setHasHeading(true);
    zero.setColumnCount(1);
    zero.setHeading(0, QStringLiteral("A"));
    zero.setColumnWidths(QStringLiteral("0"));
    zero.AddRow(QStringList{QStringLiteral("x")});
    RecordingSurface surface(500, 300);
    ListboxPrinter p = printer();
    p.printOn(zero, true, surface);
    EXPECT_DOUBLE_EQ(p.ScaleFactor(), 1.0);
  }
  mList.setColumnAlignment(0, ListRows::kAlignRight);
  mList.setColumnAlignment(1, ListRows::kAlignCenter);
  mList.AddRow(QStringList{QStringLiteral("rechts"), QStringLiteral("mitte"), QString()});
  mList.AddRow(QStringList{QStringLiteral("viel zu breit rechts"),
                           QStringLiteral("viel viel zu breit für die Mitte hier"), QString()});
  RecordingSurface surface(250, 1000);
  ListboxPrinter p = printer();
  p.printOn(mList, true, surface);
  EXPECT_EQ(surface.find("rechts")->x, 100 - 36 - 3);
  EXPECT_EQ(surface.find("mitte")->x, 100 + (150 - 30) / 2);
  EXPECT_EQ(surface.find("viel zu breit rechts")->x, 3);
  EXPECT_EQ(surface.find("viel viel zu breit für die Mitte hier")->x, 103);
}

namespace {

class ScriptedDialogs : public ListboxPrinter::Dialogs
{
public:
  std::optional<PrintTarget> PageSetup(const PrintTarget& start) override
  {
    asked << "setup";
    if (!acceptSetup)
      return std::nullopt;
    return start;
  }
  std::unique_ptr<QPagedPaintDevice> Printer(const PrintTarget& setup) override
  {
    asked << "print";
    if (pdf.isEmpty())
      return nullptr;
    return Printing::Get().CreatePrinter(setup, pdf);
  }
  QStringList asked;
  bool acceptSetup = true;
  QString pdf;
};

}  // namespace

// Cancelling the page setup never shows the print dialog; cancelling the print dialog prints
// nothing; a confirmed job is a PDF whose text pdftotext reads under the headings.
TEST_F(ListboxPrinterTest, DialogsAndAPdf)
{
  addRows(3, QStringLiteral("Müller"));
  auto dialogs = std::make_shared<ScriptedDialogs>();
  ListboxPrinter::SetDialogs(dialogs);
  QTemporaryDir dir;

  dialogs->acceptSetup = false;
  ListboxPrinter::PrintList(mList);
  EXPECT_EQ(dialogs->asked, QStringList{"setup"});

  dialogs->acceptSetup = true;
  ListboxPrinter::PrintList(mList);
  EXPECT_EQ(dialogs->asked, (QStringList{"setup", "setup", "print"}));

  dialogs->pdf = dir.filePath("liste.pdf");
  ListboxPrinter::PrintList(mList);
  ListboxPrinter::SetDialogs(nullptr);
  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), dialogs->pdf, QStringLiteral("-")});
  ASSERT_TRUE(pdftotext.waitForFinished(20000));
  const QStringList lines = QString::fromUtf8(pdftotext.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  ASSERT_GE(lines.size(), 4) << lines.join('|').toStdString();
  EXPECT_TRUE(lines[0].contains("Name") && lines[0].contains("Ort")) << lines[0].toStdString();
  for (int row = 0; row < 3; ++row) {
    EXPECT_TRUE(lines[row + 1].contains("Müller" + QString::number(row))) << lines[row + 1].toStdString();
    EXPECT_TRUE(lines[row + 1].contains("Ort"));
  }
  EXPECT_FALSE(lines.join(' ').contains("geheim"));
}
