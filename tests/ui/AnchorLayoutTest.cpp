#include "UncutText.h"
#include "platform/gui/DesignUnit.h"
#include "ui/controls/AnchorLayout.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

TEST(AnchorLayout, LocksFromTheLettersOfTheTables)
{
  EXPECT_EQ(Locks::fromLetters("LT"), (Locks{true, true, false, false}));
  EXPECT_EQ(Locks::fromLetters("LTRB"), (Locks{true, true, true, true}));
  EXPECT_EQ(Locks::fromLetters("TB"), (Locks{false, true, false, true}));
  EXPECT_EQ(Locks::fromLetters("none"), (Locks{false, false, false, false}));
}

// A control at 10, 20 (100 x 30) in a 400 x 300 design, the container resized.
TEST(AnchorLayout, ControlsFollowTheirLockedEdges)
{
  const QRect design(10, 20, 100, 30);
  const QSize designSize(400, 300);
  const struct
  {
    const char* locks;
    QSize actual;
    QRect expected;
  } cases[] = {
    {"LT", {500, 350}, {10, 20, 100, 30}},    // fixed
    {"LTR", {500, 350}, {10, 20, 200, 30}},   // stretches to the right
    {"LTRB", {500, 350}, {10, 20, 200, 80}},  // stretches both ways
    {"RB", {500, 350}, {110, 70, 100, 30}},   // moves with the bottom-right corner
    {"LTRB", {400, 300}, {10, 20, 100, 30}},  // design size: design place
    {"LTRB", {250, 240}, {10, 20, 0, 0}},     // shrunk below the control: never negative
    {"RB", {350, 280}, {-40, 0, 100, 30}},    // moves left and up
    {"none", {500, 350}, {60, 45, 100, 30}},  // keeps its place relative to the middle
    {"T", {500, 300}, {60, 20, 100, 30}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AnchorLayout::place(design, Locks::fromLetters(c.locks), designSize, c.actual), c.expected)
      << c.locks << " " << c.actual.width() << "x" << c.actual.height();
}

// A window built from a layout table, with a panel whose children give window coordinates.
TEST(AnchorLayout, RealWindowResizes)
{
  QWidget window;
  auto* layout = new AnchorLayout(&window, QSize(400, 300));
  auto* field = new QLineEdit;
  auto* ok = new QPushButton("Ok");
  auto* panel = new QWidget;
  layout->addWidget(field, 20, 20, 360, 22, "LTR");
  layout->addWidget(ok, 300, 260, 80, 24, "RB");
  layout->addWidget(panel, 20, 60, 360, 180, "LTRB");
  auto* panelLayout = new AnchorLayout(panel, QSize(360, 180), QPoint(20, 60));
  auto* inner = new QLineEdit;
  panelLayout->addWidget(inner, 30, 210, 340, 22, "LRB");

  window.resize(400, 300);
  window.show();
  QApplication::processEvents();
  EXPECT_EQ(field->geometry(), QRect(20, 20, 360, 22));
  EXPECT_EQ(inner->geometry(), QRect(10, 150, 340, 22));

  window.resize(600, 450);
  QApplication::processEvents();
  EXPECT_EQ(field->geometry(), QRect(20, 20, 560, 22));
  EXPECT_EQ(ok->geometry(), QRect(500, 410, 80, 24));
  EXPECT_EQ(panel->geometry(), QRect(20, 60, 560, 330));
  EXPECT_EQ(inner->geometry(), QRect(10, 300, 540, 22));

  // A hidden control is placed as well and stands right once shown.
  ok->hide();
  window.resize(500, 400);
  QApplication::processEvents();
  ok->show();
  QApplication::processEvents();
  EXPECT_EQ(ok->geometry(), QRect(400, 360, 80, 24));
}

// A control moved or resized from code keeps its new place and follows its locks from there.
TEST(AnchorLayout, GeometrySetFromCodeBecomesTheDesign)
{
  QWidget window;
  auto* layout = new AnchorLayout(&window, QSize(400, 300));
  auto* list = new QWidget;
  auto* fixed = new QWidget;
  auto* outside = new QWidget(&window);
  layout->addWidget(list, 10, 10, 100, 200, "LTRB");
  layout->addWidget(fixed, 300, 260, 80, 24, "RB");
  window.resize(500, 400);
  window.show();
  QApplication::processEvents();

  AnchorLayout::setControlGeometry(list, QRect(30, 10, 150, 300));
  AnchorLayout::setControlGeometry(fixed, QRect(390, 350, 80, 30));
  AnchorLayout::setControlGeometry(outside, QRect(1, 2, 3, 4));
  window.resize(520, 410);
  QApplication::processEvents();
  EXPECT_EQ(list->geometry(), QRect(30, 10, 170, 310));
  EXPECT_EQ(fixed->geometry(), QRect(410, 360, 80, 30));
  EXPECT_EQ(outside->geometry(), QRect(1, 2, 3, 4));
  EXPECT_EQ(AnchorLayout::locksOf(fixed), Locks::fromLetters("RB"));
  EXPECT_EQ(AnchorLayout::locksOf(outside), std::nullopt);
}

// One design unit is 1 pixel of the tests' font and grows with the font; a smaller font does not
// shrink the tables.
TEST(AnchorLayout, TheDesignUnitFollowsTheFontSize)
{
  const QFont font = QApplication::font();
  EXPECT_EQ(DesignUnit::of(font), 1.0);
  const struct
  {
    qreal points;
    qreal unit;
  } cases[] = {{9 * 1.25, 1.25}, {9 * 1.5, 1.5}, {7, 1.0}};
  for (const auto& c : cases) {
    QFont sized = font;
    sized.setPointSizeF(c.points);
    EXPECT_EQ(DesignUnit::of(sized), c.unit) << c.points;
  }
  // A list's fixed column widths grow with it; shares of the width stay shares.
  QFont larger = font;
  larger.setPointSizeF(9 * 1.25);
  EXPECT_EQ(DesignUnit::columnWidths("1*,280,20%, 145", larger), "1*,350,20%,181");
  EXPECT_EQ(DesignUnit::columnWidths("1*,280,20%,145", font), "1*,280,20%,145");
}

// Controls placed at 20 pixels, lower than Qt's own at any font, get their least height: grown
// away from the edge they are locked to. At 125 % the whole table is a quarter larger.
TEST(AnchorLayout, ControlsGrowWithTheFontAndNeverBelowTheirLeastHeight)
{
  for (const int percent : {100, 125}) {
    SCOPED_TRACE(percent);
    const UncutText::ScopedFontSize size(percent);
    const auto px = [percent](int design) { return design * percent / 100; };
    QWidget window;
    auto* layout = new AnchorLayout(&window, QSize(400, 300));
    auto* top = new QPushButton("Abbrechen");
    auto* bottom = new QPushButton("Übernehmen");
    auto* middle = new QLineEdit;
    layout->addWidget(top, 20, 20, 100, 20, "LT");
    layout->addWidget(bottom, 280, 260, 100, 20, "RB");
    layout->addWidget(middle, 150, 140, 100, 20, "");
    EXPECT_EQ(layout->sizeHint(), QSize(px(400), px(300)));
    window.resize(layout->sizeHint());
    window.show();
    QApplication::processEvents();

    const int least = top->minimumSizeHint().height();
    EXPECT_GT(least, px(20));
    EXPECT_EQ(top->geometry(), QRect(px(20), px(20), px(100), least));
    EXPECT_EQ(bottom->geometry().bottom() + 1, px(280));
    EXPECT_EQ(bottom->height(), bottom->minimumSizeHint().height());
    EXPECT_EQ(middle->height(), middle->minimumSizeHint().height());
    EXPECT_NEAR(middle->geometry().center().y(), px(150), 1);
    UncutText::expectUncut(&window, QStringLiteral("AnchorLayout"));
  }
}

// A container whose place falls between design units (a tab page, put where the style says)
// places its controls on the window's grid: a control of the same design rectangle inside and
// outside it covers the same window pixels at either font size.
TEST(AnchorLayout, AContainerBetweenDesignUnitsKeepsItsControlsOnTheWindowsGrid)
{
  for (const int percent : {100, 125}) {
    SCOPED_TRACE(percent);
    const UncutText::ScopedFontSize size(percent);
    QWidget window;
    auto* root = new AnchorLayout(&window, QSize(400, 300));
    const qreal unit = root->designUnit();
    // The page lies 3 and 5 pixels inside a panel at design (20, 30), as a style's frame puts it.
    auto* page = new QWidget(&window);
    const QPoint pageAt(root->pixels(20) + 3, root->pixels(30) + 5);
    const QRectF pageDesign(20 + 3 / unit, 30 + 5 / unit, 300, 200);
    page->setGeometry(QRect(pageAt, QSize(root->pixels(300), root->pixels(200))));
    auto* inside = new AnchorLayout(page, pageDesign);
    const QRect design(41, 61, 101, 23);
    auto* outsideField = new QLineEdit;
    auto* insideField = new QLineEdit;
    root->addWidget(outsideField, design.translated(0, 200), Locks());
    inside->addWidget(insideField, design, Locks());
    window.resize(root->sizeHint());
    window.show();
    QApplication::processEvents();

    const QRect out = outsideField->geometry().translated(0, -root->pixels(200));
    const QRect in(insideField->mapTo(&window, QPoint(0, 0)), insideField->size());
    EXPECT_EQ(in.left(), out.left());
    EXPECT_EQ(in.right(), out.right());
    EXPECT_EQ(in.top(), out.top());
    EXPECT_EQ(in.bottom(), out.bottom());
    // Moving it from code and back keeps it there.
    AnchorLayout::setControlGeometry(insideField, insideField->geometry());
    inside->setGeometry(inside->geometry());
    EXPECT_EQ(QRect(insideField->mapTo(&window, QPoint(0, 0)), insideField->size()), in);
  }
}
