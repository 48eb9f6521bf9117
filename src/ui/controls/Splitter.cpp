#include "ui/controls/Splitter.h"

#include "ui/controls/AnchorLayout.h"
#include "ui/controls/ApplicationCursor.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr QRgb kDotColour = 0x333333;
constexpr int kDotSpacing = 4;

// The controls that share the bar's parent, in their order, the bar and windows left out.
QList<QWidget*> siblingsOf(const QWidget* bar)
{
  QList<QWidget*> siblings;
  if (!bar->parentWidget())
    return siblings;
  for (QObject* child : bar->parentWidget()->children()) {
    auto* control = qobject_cast<QWidget*>(child);
    if (control && control != bar && !control->isWindow())
      siblings.append(control);
  }
  return siblings;
}
}  // namespace

Splitter::Splitter(QWidget* parent) : OpenedOnFirstShow<QWidget>(parent)
{
  // The contextual click is the bar's own; no menu of the window opens over it.
  setContextMenuPolicy(Qt::PreventContextMenu);
}

bool Splitter::IsVertical() const { return width() < height(); }

QPoint Splitter::windowPosition() const { return mapTo(window(), QPoint(0, 0)); }

void Splitter::moveBy(int dx, int dy) { AnchorLayout::setControlGeometry(this, geometry().translated(dx, dy)); }

void Splitter::Event_Open() { emit evSetBoundaries(); }

void Splitter::mousePressEvent(QMouseEvent* event)
{
  const QPoint at = event->position().toPoint();
  mDragging = event->button() != Qt::RightButton;
  if (mDragging) {
    mXAnchor = at.x();
    mYAnchor = at.y();
  } else {
    ToggleMinimized(false);
  }
  event->accept();
}

void Splitter::mouseReleaseEvent(QMouseEvent* event)
{
  mDragging = false;
  event->accept();
}

void Splitter::mouseMoveEvent(QMouseEvent* event)
{
  if (!mDragging)
    return;
  const QPoint at = event->position().toPoint();
  const QPoint position = windowPosition();
  if (IsVertical()) {
    int offset = at.x() - mXAnchor;
    if (position.x() + offset < mMinimum)
      offset = mMinimum - position.x();
    // Checked second, so the far bound wins when the two cross.
    const int windowWidth = window()->width();
    if (windowWidth - mMaximum < position.x() + width() + offset)
      offset = windowWidth - mMaximum - position.x() - width();
    VerticalSplit(offset);
  } else {
    int offset = at.y() - mYAnchor;
    if (position.y() + offset < mMinimum)
      offset = mMinimum - position.y();
    if (mMaximum < position.y() + height() + offset)
      offset = mMaximum - height() - position.y();
    HorizontalSplit(offset);
  }
  mMinimized = false;
}

void Splitter::VerticalSplit(int offset)
{
  if (offset == 0)
    return;
  bool handled = false;
  emit evHandleVerticalSplit(offset, handled);
  if (handled)
    return;
  const QRect bar = geometry();
  for (QWidget* control : siblingsOf(this)) {
    const QRect r = control->geometry();
    if (r.top() < bar.top() || r.top() + r.height() > bar.top() + bar.height())
      continue;
    if (r.left() < bar.left())
      AnchorLayout::setControlGeometry(control, r.adjusted(0, 0, offset, 0));
    else
      AnchorLayout::setControlGeometry(control, r.adjusted(offset, 0, 0, 0));
  }
  moveBy(offset, 0);
  emit evAfterVerticalSplit(offset);
}

void Splitter::HorizontalSplit(int offset)
{
  bool handled = false;
  emit evHandleHorSplit(offset, handled);
  if (handled)
    return;
  const QRect bar = geometry();
  for (QWidget* control : siblingsOf(this)) {
    const QRect r = control->geometry();
    if (r.left() < bar.left() || r.left() + r.width() > bar.left() + bar.width())
      continue;
    if (bar.top() < r.top()) {
      AnchorLayout::setControlGeometry(control, r.adjusted(0, offset, 0, 0));
      continue;
    }
    // A control above that is locked to the window's top keeps its height.
    const std::optional<Locks> locks = AnchorLayout::locksOf(control);
    if (!(locks && locks->top))
      AnchorLayout::setControlGeometry(control, r.adjusted(0, 0, 0, offset));
  }
  moveBy(0, offset);
}

void Splitter::ToggleMinimized(bool toFarBound)
{
  const QPoint position = windowPosition();
  const bool vertical = IsVertical();
  if (mMinimized) {
    if (vertical)
      VerticalSplit(mRestorePos - position.x());
    else
      HorizontalSplit(mRestorePos - position.y());
    mMinimized = false;
    return;
  }
  if (vertical) {
    mRestorePos = position.x();
    VerticalSplit(toFarBound ? window()->width() - mMaximum - position.x() - width() : mMinimum - position.x());
  } else {
    mRestorePos = position.y();
    // Here the maximum counts as a distance from the window's bottom edge.
    HorizontalSplit(toFarBound ? window()->height() - mMaximum - position.y() - height() : mMinimum - position.y());
  }
  mMinimized = true;
}

void Splitter::PickCursor()
{
  mOldCursor = ApplicationCursor::current();
  ApplicationCursor::set(IsVertical() ? Qt::SplitHCursor : Qt::SplitVCursor);
}

void Splitter::enterEvent(QEnterEvent* event)
{
  PickCursor();
  QWidget::enterEvent(event);
}

void Splitter::leaveEvent(QEvent* event)
{
  ApplicationCursor::set(mOldCursor);
  mOldCursor.reset();
  QWidget::leaveEvent(event);
}

void Splitter::changeEvent(QEvent* event)
{
  // The grip shows only in the active window and on an enabled bar.
  if (event->type() == QEvent::ActivationChange || event->type() == QEvent::EnabledChange)
    update();
  QWidget::changeEvent(event);
}

void Splitter::paintEvent(QPaintEvent*)
{
  if (!isActiveWindow() || !isEnabled())
    return;
  QPainter g(this);
  const int cx = static_cast<int>(width() / 2.0 - 1);
  const int cy = static_cast<int>(height() / 2.0);
  DrawHandlePoint(g, cx, cy);
  for (const int step : {-2, -1, 1, 2}) {
    if (IsVertical())
      DrawHandlePoint(g, cx, cy + step * kDotSpacing);
    else
      DrawHandlePoint(g, cx + step * kDotSpacing, cy);
  }
}

void Splitter::DrawHandlePoint(QPainter& g, int x, int y)
{
  g.fillRect(x, y, 1, 1, QColor::fromRgb(kDotColour));
  g.fillRect(x + 1, y + 1, 1, 1, Qt::white);
  // A dot that does not fit across the bar makes it one point wider, so that the grip shows
  // whole; a dot beyond its height is only cut off, since widening would not help there.
  if (x < 0 || x + 1 >= width())
    widenByOnePoint();
}

void Splitter::widenByOnePoint()
{
  // Not inside the paint that found the dot.
  QMetaObject::invokeMethod(
    this, [this] { AnchorLayout::setControlGeometry(this, geometry().adjusted(0, 0, 1, 0)); }, Qt::QueuedConnection);
}
