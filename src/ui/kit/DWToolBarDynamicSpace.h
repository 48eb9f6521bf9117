#pragma once

#include "ui/kit/DWToolBarItem.h"

// Empty room that takes a share of what the bar's other items leave free: the free room is
// divided among the flexible spaces, the remainders going to the later ones. Outlined while the
// bar is being reordered; clicking it does nothing.
class DWToolBarDynamicSpace : public DWToolBarItem
{
public:
  // An empty caption gives "(Flexibler Zwischenraum)".
  explicit DWToolBarDynamicSpace(const QString& caption = QString());

  // The height of the bar.
  int Height() const override;
  // The share of the free room in the bar's current mode (whatever mode is asked); 0 when the
  // space is not on the bar.
  int Width(int mode) override;
  // Keeps the width the bar's layout pass gave the space, for its outline.
  void storeWidth(int width) { pWidth = width; }

protected:
  PicturePtr PreviewIcon(bool small) override;
  bool Action() final { return true; }
  void Paint(QPainter& g, int x, int y, bool pressed, int mode, bool reordering) override;
};
