#include "ui/kit/DWToolBarSpaceDrawing.h"

#include <QLine>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace DWToolBarSpaceDrawing {

namespace {
constexpr QRgb kShadowLevel = 0xCCCCCC;
constexpr QRgb kOutline = 0x777777;

// The strokes of each picture; the shadow is the same strokes one pixel right and down. A line
// holds both its end points; a line of one point is a dot.
std::vector<QLine> strokes(Kind kind)
{
  switch (kind) {
  case Kind::Separator: {
    std::vector<QLine> dots;
    for (int x = 3; x <= 13; x += 2)
      dots.emplace_back(x, 8, x, 8);
    return dots;
  }
  case Kind::FixedSpace:
    return {{3, 8, 13, 8}, {3, 5, 3, 11}, {13, 5, 13, 11}};
  case Kind::FlexibleSpace:
    return {{3, 8, 13, 8}, {3, 8, 6, 5}, {3, 8, 6, 11}, {10, 5, 13, 8}, {10, 11, 13, 8}};
  }
  return {};
}

// Sets every pixel of the strokes, both end points included; the strokes are level or at 45
// degrees, so each step moves one pixel.
void drawStrokes(QImage& mask, const std::vector<QLine>& lines, QPoint offset, QRgb level)
{
  for (const QLine& line : lines) {
    const QPoint from = line.p1() + offset;
    const QPoint step((line.dx() > 0) - (line.dx() < 0), (line.dy() > 0) - (line.dy() < 0));
    const int steps = std::max(std::abs(line.dx()), std::abs(line.dy()));
    for (int i = 0; i <= steps; ++i)
      mask.setPixel(from + step * i, level);
  }
}
}  // namespace

PicturePtr Preview(Kind kind)
{
  auto picture = std::make_shared<Picture>(16, 16);
  picture->colourToDrawInto().fill(Qt::black);
  QImage& mask = picture->maskToDrawInto();
  mask.fill(Qt::white);
  const std::vector<QLine> lines = strokes(kind);
  drawStrokes(mask, lines, QPoint(1, 1), kShadowLevel);
  drawStrokes(mask, lines, QPoint(0, 0), 0x000000);
  return picture;
}

void DrawOutline(QPainter& g, int x, int y, int width, int height)
{
  if (width <= 0 || height - 6 <= 0)
    return;
  g.setPen(QColor::fromRgb(kOutline));
  g.setBrush(Qt::NoBrush);
  g.drawRect(x, y + 3, width - 1, height - 6 - 1);
}

}  // namespace DWToolBarSpaceDrawing
