/*
 * Draws a separator as two adjacent vertical lines, light then dark, in the middle of its fixed
 * width.
 */
#include "ui/kit/DWToolBarSeparator.h"

#include "ui/kit/DWToolBarSpaceDrawing.h"
#include "ui/kit/DWToolbar.h"

#include <QPainter>

DWToolBarSeparator::DWToolBarSeparator()
  : DWToolBarItem(Bare{}), mPreview(DWToolBarSpaceDrawing::Preview(DWToolBarSpaceDrawing::Kind::Separator))
{}

int DWToolBarSeparator::Height() const { return bar().height(); }

int DWToolBarSeparator::Width(int mode)
{
  Q_UNUSED(mode);
  return kWidth;
}

PicturePtr DWToolBarSeparator::PreviewIcon(bool small)
{
  Q_UNUSED(small);
  return mPreview;
}

void DWToolBarSeparator::Paint(QPainter& g, int x, int y, bool pressed, int mode, bool reordering)
{
  Q_UNUSED(pressed);
  Q_UNUSED(mode);
  Q_UNUSED(reordering);
  // The height is that of the surface drawn on: at 56 pixels and y = 0 the lines run from 2 down
  // to 51.
  const int bottom = contextHeight(g) - 5;
  g.setPen(DWToolbar::LightBevelColor());
  g.drawLine(x + 4, y + 2, x + 4, bottom);
  g.setPen(DWToolbar::DarkBevelColor());
  g.drawLine(x + 5, y + 2, x + 5, bottom);
}
