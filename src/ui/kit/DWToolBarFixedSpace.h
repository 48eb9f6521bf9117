#pragma once

#include "ui/kit/DWToolBarItem.h"

// Empty room of a set width, at least 8 pixels; outlined while the bar is being reordered.
// Clicking it does nothing.
class DWToolBarFixedSpace : public DWToolBarItem
{
public:
  static constexpr int kMinimumWidth = 8;

  explicit DWToolBarFixedSpace(int width);

  // "(Zwischenraum : 20 px)"
  QString Caption() const override;
  int Height() const override { return 0; }
  void setWidth(int width) override;
  int Width() const { return pWidth; }
  using DWToolBarItem::Width;

protected:
  PicturePtr PreviewIcon(bool small) override;
  bool Action() final { return true; }
  void Paint(QPainter& g, int x, int y, bool pressed, int mode, bool reordering) override;

private:
  PicturePtr mPreview;
};
