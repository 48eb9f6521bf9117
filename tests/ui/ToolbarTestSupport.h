#pragma once

// Shared pieces of the toolbar kit's tests: a window holding one opened toolbar with a fixed
// caption font and a plain white background, items of a set width, one-colour icons.
#include "ui/kit/DWToolBarItem.h"
#include "ui/kit/DWToolbar.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <memory>

namespace ToolbarTest {

// The bar is as high as its first mode (56), so opening moves nothing.
struct ToolbarWindow
{
  explicit ToolbarWindow(int barWidth = 400, int windowHeight = 200)
  {
    window.resize(barWidth, windowHeight);
    bar = new DWToolbar(&window);
    bar->setGeometry(0, 0, barWidth, DWToolbar::ItemHeightFor(DWToolbar::kIconsAndText) + 1);
    bar->TextFont = QStringLiteral("DejaVu Sans");
    bar->HasBackColor = true;
    window.show();
    QApplication::processEvents();
  }

  QImage image() const { return bar->grab().toImage(); }

  QWidget window;
  DWToolbar* bar;
};

// An item of that caption and width that paints its whole room in the colour.
inline DWToolBarItemPtr plainItem(const QString& caption, int width, QColor colour = Qt::red)
{
  auto item = std::make_shared<DWToolBarItem>();
  item->setCaption(caption);
  item->setWidth(width);
  item->onPaint = [item = item.get(), colour](QPainter& g, int x, int y, bool, int mode, bool) {
    if (mode >= 0)
      g.fillRect(x, y, item->Width(mode), item->Height(), colour);
  };
  return item;
}

inline PicturePtr squareIcon(int size, QColor colour)
{
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(colour);
  return Picture::fromImage(image);
}

// Whether any pixel of the area differs from the colour.
inline bool differsFrom(const QImage& image, const QRect& area, QColor colour)
{
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (image.pixelColor(x, y).rgb() != colour.rgb())
        return true;
    }
  }
  return false;
}

// The chevron's place on a bar of that size.
inline QRect chevronArea(const DWToolbar& bar)
{
  const PicturePtr& chevron = bar.Chevron();
  return QRect(bar.width() - chevron->width() - 2, bar.height() / 2 - chevron->height() / 2, chevron->width(),
               chevron->height());
}

}  // namespace ToolbarTest
