#include "EdgeGrid.h"
#include "UncutText.h"
#include "ui/controls/AnchorLayout.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// A label left of a field, the label's top moved by the given pixels from where its text stands
// on the field's baseline.
int labelMisses(int labelTop, int labelHeight)
{
  QWidget window;
  auto* layout = new AnchorLayout(&window, QSize(300, 100));
  auto* label = new QLabel(QStringLiteral("Ort"));
  label->setObjectName(QStringLiteral("label"));
  auto* field = new QLineEdit;
  field->setObjectName(QStringLiteral("field"));
  layout->addWidget(label, 10, labelTop, 60, labelHeight, "LT");
  layout->addWidget(field, 80, 20, 150, 22, "LT");
  window.resize(layout->sizeHint());
  window.show();
  QApplication::processEvents();
  return int(EdgeGrid::baselineMisses(&window).size());
}

}  // namespace

// The check finds a label whose text sits a pixel or two off its field's text, and none where
// label and field are the same height in one row.
TEST(EdgeGrid, ALabelLeftOfAFieldIsCheckedAgainstTheFieldsText)
{
  EXPECT_EQ(labelMisses(20, 22), 0);
  EXPECT_EQ(labelMisses(22, 22), 1);
  EXPECT_EQ(labelMisses(18, 22), 1);
  EXPECT_EQ(labelMisses(60, 22), 0) << "another row";
}

// In one row, controls line up on their tops or their bottoms; in one column on their sides.
TEST(EdgeGrid, RowsLineUpOnOneEdgeAndColumnsOnBoth)
{
  const struct
  {
    QRect first;
    QRect second;
    int misses;
  } cases[] = {
    {{10, 10, 100, 22}, {120, 10, 100, 22}, 0},  // one row
    {{10, 10, 100, 22}, {120, 11, 100, 22}, 2},  // a pixel low: top and bottom
    {{10, 10, 100, 22}, {120, 12, 100, 20}, 0},  // lower, on the same bottom
    {{10, 10, 100, 22}, {10, 40, 100, 22}, 0},   // one column
    {{10, 10, 100, 22}, {12, 40, 100, 22}, 2},   // two pixels right: left and right
    {{10, 10, 100, 22}, {10, 40, 98, 22}, 1},    // narrower by two: the right edge
    {{10, 10, 100, 22}, {16, 40, 100, 22}, 0},   // meant to stand apart
  };
  for (const auto& c : cases) {
    QWidget window;
    auto* layout = new AnchorLayout(&window, QSize(300, 100));
    // Plain widgets, which have no least height of their own to move an edge.
    auto* first = new QWidget;
    auto* second = new QWidget;
    layout->addWidget(first, c.first, Locks());
    layout->addWidget(second, c.second, Locks());
    window.resize(layout->sizeHint());
    window.show();
    QApplication::processEvents();
    const QStringList misses = EdgeGrid::nearMisses(&window);
    EXPECT_EQ(misses.size(), c.misses) << c.second.x() << "," << c.second.y() << ": "
                                       << misses.join(QStringLiteral("; ")).toStdString();
  }
}
