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
