/*
 * Holds a fixed gap between items, painted only as an outline during a reorder.
 */
#include "ui/kit/DWToolBarFixedSpace.h"

#include "ui/kit/DWToolBarSpaceDrawing.h"
#include "ui/kit/DWToolbar.h"

#include <algorithm>

DWToolBarFixedSpace::DWToolBarFixedSpace(int width)
  : DWToolBarItem(Bare{}), mPreview(DWToolBarSpaceDrawing::Preview(DWToolBarSpaceDrawing::Kind::FixedSpace))
{
  // Setting the width here applies the minimum from the start: 3 becomes 8. The class is named
  // because virtual dispatch does not reach a subclass during construction.
  DWToolBarFixedSpace::setWidth(width);
}

QString DWToolBarFixedSpace::Caption() const { return QStringLiteral("(Zwischenraum : %1 px)").arg(pWidth); }

void DWToolBarFixedSpace::setWidth(int width) { pWidth = std::max(kMinimumWidth, width); }

PicturePtr DWToolBarFixedSpace::PreviewIcon(bool small)
{
  Q_UNUSED(small);
  return mPreview;
}

void DWToolBarFixedSpace::Paint(QPainter& g, int x, int y, bool pressed, int mode, bool reordering)
{
  Q_UNUSED(pressed);
  Q_UNUSED(mode);
  if (reordering)
    DWToolBarSpaceDrawing::DrawOutline(g, x, y, pWidth, bar().height());
}
