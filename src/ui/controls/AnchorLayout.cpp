#include "ui/controls/AnchorLayout.h"

#include "platform/gui/DesignUnit.h"

#include <QAbstractScrollArea>
#include <QFrame>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {
// One axis: where the control starts and how long it is.
std::pair<int, int> follow(int start, int length, bool lowLocked, bool highLocked, int change)
{
  if (lowLocked && highLocked)
    return {start, std::max(0, length + change)};
  if (highLocked)
    return {start + change, length};
  if (lowLocked)
    return {start, length};
  return {start + change / 2, length};
}

// The inverse of follow: the design start and length that give this start and length.
std::pair<int, int> unfollow(int start, int length, bool lowLocked, bool highLocked, int change)
{
  if (lowLocked && highLocked)
    return {start, length - change};
  if (highLocked)
    return {start - change, length};
  if (lowLocked)
    return {start, length};
  return {start - change / 2, length};
}

// The shortest container axis in which the control keeps at least `least` of its length and stays
// inside as follow() moves and stretches it; never more than the design: what the design cuts
// already is the design's business.
int leastContainer(int start, int length, int least, bool lowLocked, bool highLocked, int designLength)
{
  int needed = 0;
  if (lowLocked && highLocked)
    needed = designLength - length + std::min(least, length);
  else if (highLocked)
    needed = designLength - start;
  else if (lowLocked)
    needed = start + length;
  else
    needed = std::max(designLength - 2 * start, 2 * (start + length) - designLength);
  return std::clamp(needed, 0, designLength);
}

// A separator line may run past the container's edge: it has nothing to cut.
bool isLine(const QWidget* control)
{
  const auto* frame = qobject_cast<const QFrame*>(control);
  return frame && (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine);
}

// A control shorter than its least height grows away from its locked edge.
QRect atLeast(QRect placed, int leastHeight, Locks locks)
{
  if (leastHeight <= placed.height())
    return placed;
  const int growth = leastHeight - placed.height();
  if (locks.bottom && !locks.top)
    placed.setTop(placed.top() - growth);
  else if (!locks.top && !locks.bottom)
    placed.setTop(placed.top() - growth / 2);
  placed.setHeight(leastHeight);
  return placed;
}
}  // namespace

Locks Locks::fromLetters(const QString& letters)
{
  const QString upper = letters.toUpper();
  return {upper.contains('L'), upper.contains('T'), upper.contains('R'), upper.contains('B')};
}

AnchorLayout::AnchorLayout(QWidget* container, QSize designSize, QPoint designOrigin)
  : QLayout(container), mDesignSize(designSize), mDesignOrigin(designOrigin)
{
  setContentsMargins(0, 0, 0, 0);
  setSpacing(0);
}

AnchorLayout::AnchorLayout(QWidget* container, const QRectF& designRect)
  : QLayout(container), mDesignSize(designRect.size()), mDesignOrigin(designRect.topLeft())
{
  setContentsMargins(0, 0, 0, 0);
  setSpacing(0);
}

AnchorLayout::~AnchorLayout()
{
  for (const Entry& entry : mEntries)
    delete entry.item;
}

qreal AnchorLayout::designUnit() const
{
  const QWidget* container = parentWidget();
  return container ? DesignUnit::of(container->font()) : 1;
}

int AnchorLayout::pixels(qreal designLength) const { return int(std::lround(designLength * designUnit())); }

QSize AnchorLayout::pixels(QSize designSize) const { return {pixels(designSize.width()), pixels(designSize.height())}; }

int AnchorLayout::edge(qreal designOrigin, qreal designPosition) const
{
  const qreal unit = designUnit();
  return int(std::lround((designOrigin + designPosition) * unit)) - int(std::lround(designOrigin * unit));
}

QRect AnchorLayout::pixels(const QRectF& designRect) const
{
  // Each edge is rounded by itself, and in window coordinates, so that controls whose edges meet
  // in the table meet on the screen under any font and in any container too; rounding a position
  // and a size apart, or inside the container, may move an edge a pixel.
  const qreal x = mDesignOrigin.x();
  const qreal y = mDesignOrigin.y();
  return QRect(
    QPoint(edge(x, designRect.left()), edge(y, designRect.top())),
    QPoint(edge(x, designRect.left() + designRect.width()) - 1, edge(y, designRect.top() + designRect.height()) - 1));
}

void AnchorLayout::setDesignSize(QSize designSize)
{
  mDesignSize = designSize;
  invalidate();
}

void AnchorLayout::addWidget(QWidget* control, const QRect& designRect, Locks locks)
{
  addChildWidget(control);
  mEntries.push_back({new QWidgetItem(control), QRectF(designRect).translated(-mDesignOrigin), locks});
  control->setGeometry(pixels(mEntries.back().design));
  invalidate();
}

void AnchorLayout::addWidget(QWidget* control, int left, int top, int width, int height, const QString& lockLetters)
{
  addWidget(control, QRect(left, top, width, height), Locks::fromLetters(lockLetters));
}

QRect AnchorLayout::place(const QRect& designRect, Locks locks, QSize designSize, QSize actualSize)
{
  const auto [x, width] =
    follow(designRect.x(), designRect.width(), locks.left, locks.right, actualSize.width() - designSize.width());
  const auto [y, height] =
    follow(designRect.y(), designRect.height(), locks.top, locks.bottom, actualSize.height() - designSize.height());
  return QRect(x, y, width, height);
}

void AnchorLayout::addItem(QLayoutItem* item)
{
  // An item added without a design rectangle stays where it is now, locked to the top left.
  const QRect current = item->widget() ? item->widget()->geometry() : item->geometry();
  const qreal unit = designUnit();
  mEntries.push_back({item, QRectF(QPointF(current.topLeft()) / unit, QSizeF(current.size()) / unit), Locks()});
  invalidate();
}

int AnchorLayout::count() const { return static_cast<int>(mEntries.size()); }

QLayoutItem* AnchorLayout::itemAt(int index) const
{
  if (index < 0 || index >= count())
    return nullptr;
  return mEntries[static_cast<std::size_t>(index)].item;
}

QLayoutItem* AnchorLayout::takeAt(int index)
{
  if (index < 0 || index >= count())
    return nullptr;
  QLayoutItem* item = mEntries[static_cast<std::size_t>(index)].item;
  mEntries.erase(mEntries.begin() + index);
  invalidate();
  return item;
}

QSize AnchorLayout::sizeHint() const { return pixels(QRectF(QPointF(0, 0), mDesignSize)).size(); }

QSize AnchorLayout::minimumSize() const
{
  // Smaller than this, a stretched control would go below its minimum size (its text cut, a
  // list without a row) or a control would leave the container.
  const QSize design = sizeHint();
  QSize least(0, 0);
  for (const Entry& entry : mEntries) {
    const QWidget* control = entry.item->widget();
    if (!control || control->isHidden() || isLine(control))
      continue;
    const QRect placed = pixels(entry.design);
    const QSize hint = control->minimumSizeHint().expandedTo(control->minimumSize());
    least.setWidth(std::max(least.width(), leastContainer(placed.x(), placed.width(), hint.width(), entry.locks.left,
                                                          entry.locks.right, design.width())));
    least.setHeight(std::max(least.height(), leastContainer(placed.y(), placed.height(), hint.height(), entry.locks.top,
                                                            entry.locks.bottom, design.height())));
  }
  return least;
}

void AnchorLayout::setGeometry(const QRect& rect)
{
  QLayout::setGeometry(rect);
  const QSize designSize = sizeHint();
  for (const Entry& entry : mEntries) {
    const QRect placed = place(pixels(entry.design), entry.locks, designSize, rect.size()).translated(rect.topLeft());
    // Hidden controls are placed too, so that they stand right when they are shown. A control
    // that scrolls its content keeps its height: its text is never cut, only scrolled.
    if (QWidget* control = entry.item->widget())
      control->setGeometry(atLeast(
        placed, qobject_cast<QAbstractScrollArea*>(control) ? 0 : control->minimumSizeHint().height(), entry.locks));
    else
      entry.item->setGeometry(placed);
  }
}

AnchorLayout* AnchorLayout::placing(const QWidget* control)
{
  const QWidget* container = control ? control->parentWidget() : nullptr;
  auto* layout = container ? qobject_cast<AnchorLayout*>(container->layout()) : nullptr;
  return layout && layout->entryOf(control) ? layout : nullptr;
}

AnchorLayout::Entry* AnchorLayout::entryOf(const QWidget* control)
{
  for (Entry& entry : mEntries)
    if (entry.item->widget() == control)
      return &entry;
  return nullptr;
}

void AnchorLayout::setControlGeometry(QWidget* control, const QRect& rect)
{
  if (AnchorLayout* layout = placing(control)) {
    Entry* entry = layout->entryOf(control);
    // Before the first layout pass the container still has its design size, unless the control
    // already stands where the container's present size puts it (a tab page laid out for its
    // panel before the layout reports a geometry of its own).
    const QSize designSize = layout->sizeHint();
    QRect area = layout->geometry();
    if (!area.isValid()) {
      const QSize present = control->parentWidget()->size();
      const QRect placed = place(layout->pixels(entry->design), entry->locks, designSize, present);
      const bool laidOut = present != designSize && control->geometry().topLeft() == placed.topLeft();
      area = QRect(QPoint(0, 0), laidOut ? present : designSize);
    }
    const QSize change = area.size() - designSize;
    const QRect local = rect.translated(-area.topLeft());
    const auto [x, width] = unfollow(local.x(), local.width(), entry->locks.left, entry->locks.right, change.width());
    const auto [y, height] =
      unfollow(local.y(), local.height(), entry->locks.top, entry->locks.bottom, change.height());
    // Back to design units on the window's grid, as pixels() rounds them.
    const qreal unit = layout->designUnit();
    const QPointF origin = layout->mDesignOrigin;
    const QPointF grid(std::lround(origin.x() * unit), std::lround(origin.y() * unit));
    const QPointF topLeft = (QPointF(x, y) + grid) / unit - origin;
    const QPointF bottomRight = (QPointF(x + width, y + height) + grid) / unit - origin;
    entry->design = QRectF(topLeft, bottomRight);
  }
  control->setGeometry(rect);
}

void AnchorLayout::setDesignRect(QWidget* control, const QRect& designRect)
{
  AnchorLayout* layout = placing(control);
  if (!layout)
    return;
  layout->entryOf(control)->design = QRectF(designRect).translated(-layout->mDesignOrigin);
  if (layout->geometry().isValid())
    layout->setGeometry(layout->geometry());
  else
    control->setGeometry(layout->pixels(layout->entryOf(control)->design));
}

std::optional<Locks> AnchorLayout::locksOf(const QWidget* control)
{
  if (AnchorLayout* layout = placing(control))
    return layout->entryOf(control)->locks;
  return std::nullopt;
}
