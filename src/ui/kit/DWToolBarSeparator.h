#pragma once

#include "ui/kit/DWToolBarItem.h"

// A vertical bevel line between items, 9 pixels wide in every mode. Clicking it does nothing.
class DWToolBarSeparator : public DWToolBarItem
{
public:
  static constexpr int kWidth = 9;

  DWToolBarSeparator();

  QString Caption() const override { return QStringLiteral("Trennlinie"); }
  // The height of the bar.
  int Height() const override;
  int Width(int mode) override;

protected:
  PicturePtr PreviewIcon(bool small) override;
  bool Action() final { return true; }
  void Paint(QPainter& g, int x, int y, bool pressed, int mode, bool reordering) override;

private:
  PicturePtr mPreview;
};
