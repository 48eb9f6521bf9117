// How a record list paints its rows, read back from grab(): stripes on even rows, the row under
// the pointer, the drop target, and the grey text of inactive rows.
#include "ListboxTestSupport.h"
#include "PointerEvents.h"
#include "ProcessEventsUntil.h"

#include "platform/gui/PointerPosition.h"
#include "ui/lists/cModelIDListbox.h"

#include <QImage>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class RecordListPaint : public ::testing::Test
{
protected:
  void SetUp() override
  {
    auto* layout = new QVBoxLayout(&mWindow);
    mList = new cModelIDListbox;
    layout->addWidget(mList);
    for (int row = 0; row < 6; ++row) {
      mList->AddRow(QStringLiteral("Zeile %1").arg(row));
      mList->setModelId(-2, cModelID(QStringLiteral("personen"), cID(row + 1, false)));
    }
    mList->setIsActive(1, false);
    mWindow.resize(300, 240);
    mWindow.show();
    QApplication::setActiveWindow(&mWindow);
    ProcessEventsUntil([] { return false; }, 20);
  }

  QRect rowRect(int row) const { return mList->visualRect(mList->rowIndex(row)); }
  // The colour at the right end of the row, where no text reaches.
  QColor background(const QImage& image, int row) const
  {
    const QRect r = rowRect(row);
    return image.pixelColor(r.right() - 4, r.center().y());
  }
  static int pixelsOf(const QImage& image, const QRect& area, QRgb colour)
  {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        count += (image.pixel(x, y) & 0xFFFFFF) == colour;
    return count;
  }

  QWidget mWindow;
  cModelIDListbox* mList = nullptr;
};

}  // namespace

TEST_F(RecordListPaint, StripesHoverDropTargetAndInactiveText)
{
  const auto pointer = std::make_shared<FixedPointerPosition>(mList->mapToGlobal(QPoint(-50, -50)));
  const PointerPosition::Scoped scopedPointer(pointer);
  mList->setSelected(4, true);

  QImage image = mList->viewport()->grab().toImage();
  EXPECT_EQ(background(image, 0), QColor(0xF4, 0xF7, 0xFB));
  EXPECT_EQ(background(image, 1), mList->palette().color(QPalette::Base)) << "odd rows keep the list's background";
  EXPECT_EQ(background(image, 2), QColor(0xF4, 0xF7, 0xFB));
  EXPECT_NE(background(image, 4), QColor(0xF4, 0xF7, 0xFB)) << "a selected row keeps the selection's look";
  EXPECT_GT(pixelsOf(image, rowRect(1), cModelIDListbox::kInactiveText), 0) << "inactive text is grey";
  EXPECT_EQ(pixelsOf(image, rowRect(3), cModelIDListbox::kInactiveText), 0);

  // Hover on: the row under the pointer, even or odd, but never the selected one.
  mList->mSupportsHoverOverHighlight = true;
  for (const int row : {2, 3, 4}) {
    pointer->moveTo(mList->viewport()->mapToGlobal(rowRect(row).center()));
    image = mList->viewport()->grab().toImage();
    if (row == 4)
      EXPECT_NE(background(image, row), QColor(0xE5, 0xEF, 0xFC));
    else
      EXPECT_EQ(background(image, row), QColor(0xE5, 0xEF, 0xFC)) << row;
  }

  // The drop target takes the highlight colour over everything else.
  mList->mLastDraggedOverRow = 2;
  pointer->moveTo(mList->viewport()->mapToGlobal(rowRect(2).center()));
  image = mList->viewport()->grab().toImage();
  EXPECT_EQ(background(image, 2), mList->palette().color(QPalette::Highlight));
}

// With hover on, moving within one row tells the host once; in a window that is not in front
// the host hears nothing.
TEST_F(RecordListPaint, PointerMovesWithinARowReachTheHostOnce)
{
  struct Host : QObject, IF_ModelIDListboxHost
  {
    void MouseMove(cModelIDListbox&, int, int) override { ++moves; }
    int moves = 0;
  } host;
  mList->setModelIDHost(&host);
  mList->mSupportsHoverOverHighlight = true;
  const QRect row = rowRect(3);
  PointerEvents::hover(mList->viewport(), row.center());
  PointerEvents::hover(mList->viewport(), row.center() + QPoint(10, 0));
  EXPECT_EQ(mList->mLastHoveredOverRow, 3);
  EXPECT_EQ(host.moves, 1);
  PointerEvents::hover(mList->viewport(), rowRect(0).center());
  EXPECT_EQ(host.moves, 2);

  QWidget other;
  other.show();
  QApplication::setActiveWindow(&other);
  ProcessEventsUntil([&] { return QApplication::activeWindow() == &other; });
  PointerEvents::hover(mList->viewport(), rowRect(2).center());
  EXPECT_EQ(host.moves, 2);
}
