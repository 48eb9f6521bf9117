#pragma once

// Whether the controls a window's layout tables place stand on one grid: two controls whose left,
// right, top or bottom edges lie 1 to 3 pixels apart were meant to line up and miss each other.
// Only controls shown together in one container are compared: each container's layout is one
// grid, while where a tab page's content starts is the style's business.
#include <QString>
#include <QStringList>
#include <QWidget>

#include "platform/gui/DesignUnit.h"
#include "ui/controls/AnchorLayout.h"

#include <cstdlib>
#include <vector>

namespace EdgeGrid {

inline constexpr int kMostMiss = 3;
inline constexpr int kSmallButton = 30;

enum class Edges { Sides, All };

// One line per pair of edges that miss each other; empty when every placed control lines up.
// Sides compares left and right edges only, All the top and bottom edges of one row too.
inline QStringList nearMisses(QWidget* window, Edges edges = Edges::All)
{
  struct Placed
  {
    QString name;
    QRect rect;
    const QWidget* container;
  };
  std::vector<Placed> placed;
  for (QWidget* control : window->findChildren<QWidget*>()) {
    if (!AnchorLayout::locksOf(control) || !control->isVisibleTo(window) || control->size().isEmpty())
      continue;
    // A small picture button or triangle stands by the control it serves, not on the grid.
    const int small = DesignUnit::pixels(kSmallButton, control->font());
    if (control->width() <= small && control->height() <= small)
      continue;
    placed.push_back({control->objectName().isEmpty() ? QString::fromLatin1(control->metaObject()->className())
                                                      : control->objectName(),
                      QRect(control->mapTo(window, QPoint(0, 0)), control->size()), control->parentWidget()});
  }
  QStringList misses;
  const auto compare = [&misses](const Placed& a, const Placed& b, const char* edge, int ea, int eb) {
    const int miss = std::abs(ea - eb);
    if (miss > 0 && miss <= kMostMiss)
      misses
        << QStringLiteral("%1 and %2: %3 edges %4 and %5").arg(a.name, b.name, QLatin1String(edge)).arg(ea).arg(eb);
  };
  // Side edges are compared between controls of one column (one above the other), top and bottom
  // edges between controls of one row. A control that lies on another (a button on the end of a
  // field) is placed against that one, not on the grid.
  const auto overlap = [](int a0, int a1, int b0, int b1) { return a0 < b1 && b0 < a1; };
  for (std::size_t i = 0; i < placed.size(); ++i)
    for (std::size_t j = i + 1; j < placed.size(); ++j) {
      const QRect& a = placed[i].rect;
      const QRect& b = placed[j].rect;
      if (a.intersects(b) || placed[i].container != placed[j].container)
        continue;
      if (overlap(a.left(), a.x() + a.width(), b.left(), b.x() + b.width())) {
        compare(placed[i], placed[j], "left", a.left(), b.left());
        compare(placed[i], placed[j], "right", a.x() + a.width(), b.x() + b.width());
      }
      if (edges == Edges::All && overlap(a.top(), a.y() + a.height(), b.top(), b.y() + b.height())) {
        compare(placed[i], placed[j], "top", a.top(), b.top());
        compare(placed[i], placed[j], "bottom", a.y() + a.height(), b.y() + b.height());
      }
    }
  return misses;
}

}  // namespace EdgeGrid
