#include "ui/windows/main/MainTreePainting.h"

#include "platform/gui/DesignUnit.h"
#include "platform/gui/GraphicsHelpers.h"

#include <QApplication>

#include <QFontMetrics>
#include <QPainter>

namespace MainTreePainting {

void PaintBackground(QPainter& g, QSize cell, bool pinned, const QIcon& pin)
{
  g.fillRect(QRect(QPoint(0, 0), cell), QColor::fromRgb(kBackground));
  if (pinned && !pin.isNull())
    pin.paint(&g, QRect(2, 0, 16, 16));
}

int PaintText(QPainter& g, QSize cell, const RowLook& row)
{
  g.save();
  // The list's own font may be the small one; the rows were drawn for the application's.
  const QFont system = QApplication::font();
  QFont font = g.font();
  font.setPixelSize(DesignUnit::pixels(kTextSize, system));
  font.setBold(row.top);
  g.setFont(font);
  g.setRenderHint(QPainter::Antialiasing, true);
  if (row.selected) {
    g.setBrush(Qt::NoBrush);
    g.setPen(QColor::fromRgb(kSelectedOutline));
    g.drawRoundedRect(QRectF(0.5, 0.5, cell.width() - 4, cell.height() - 1), 3, 3);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor::fromRgb(kSelectedFill));
    g.drawRoundedRect(QRectF(1, 1, cell.width() - 5, cell.height() - 2), 3, 3);
  }
  if (!row.hasRecord) {
    g.restore();
    return cell.width();
  }
  int textLeft = 0;
  if (!row.icon.isNull()) {
    const QSize size = row.iconSize;
    row.icon.paint(&g, QRect(QPoint(4, (cell.height() - size.height()) / 2), size));
    textLeft = size.width() + 8;
  }
  int right = cell.width();
  if (!row.top && !row.searchBased && !row.badge.isEmpty()) {
    const int badgeLeft = GraphicsHelpers::drawBadge(g, cell, row.badge, QColor::fromRgb(kBadgeFill),
                                                     QColor::fromRgb(kBadgeText), kBadgeRightMargin);
    right = badgeLeft - 2;
  }
  g.setPen(QColor::fromRgb(kText));
  const QFontMetrics metrics(g.font());
  const QString shown = metrics.elidedText(row.text, Qt::ElideRight, std::max(0, right - textLeft));
  // The base line as the row's height places it: 8 design units above the bottom edge.
  g.drawText(textLeft, cell.height() - DesignUnit::pixels(8, system), shown);
  g.restore();
  return right;
}

}  // namespace MainTreePainting
