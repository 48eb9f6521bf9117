/*
 * Shows a space whose width comes from the bar, and which paints nothing but its outline during a
 * reorder.
 */
#include "ui/kit/DWToolBarDynamicSpace.h"

#include "ui/kit/DWToolBarSpaceDrawing.h"
#include "ui/kit/DWToolbar.h"

DWToolBarDynamicSpace::DWToolBarDynamicSpace(const QString& caption) : DWToolBarItem(Bare{})
{
  pCaption = caption.isEmpty() ? QStringLiteral("(Flexibler Zwischenraum)") : caption;
  picon = DWToolBarSpaceDrawing::Preview(DWToolBarSpaceDrawing::Kind::FlexibleSpace);
}

int DWToolBarDynamicSpace::Height() const { return bar().height(); }

int DWToolBarDynamicSpace::Width(int mode)
{
  Q_UNUSED(mode);
  // This runs the bar's whole layout. It ends because the layout works out the flexible shares
  // itself and does not call Width on these spaces.
  pWidth = Parent ? Parent->FlexibleWidthOf(this) : 0;
  return pWidth;
}

PicturePtr DWToolBarDynamicSpace::PreviewIcon(bool small)
{
  Q_UNUSED(small);
  return picon;
}

void DWToolBarDynamicSpace::Paint(QPainter& g, int x, int y, bool pressed, int mode, bool reordering)
{
  Q_UNUSED(pressed);
  Q_UNUSED(mode);
  if (reordering)
    DWToolBarSpaceDrawing::DrawOutline(g, x, y, pWidth, bar().height());
}
