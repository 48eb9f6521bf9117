/*
 * Draws a column header bar above a paired list box and turns mouse input into sorting and column
 * resizing. Pairing copies the headings and hides the list box's own; widths and sort state are
 * read from the list box at each use. A hover decides whether the pointer is on a column boundary,
 * the press records the column, and the drag or release then acts on both. Painting does nothing
 * until a list box is paired.
 */
#include "ui/kit/iTunesStyleListHeader.h"

#include "foundation/OutOfBoundsException.h"
#include "platform/gui/GraphicsHelpers.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPolygon>

#include <cmath>

namespace {

constexpr qint64 kBarRows = 19;

// Halving the int limits leaves room for Qt to add a position and a width without overflow.
int px(qint64 value)
{
  return static_cast<int>(
    std::clamp<qint64>(value, std::numeric_limits<int>::min() / 2, std::numeric_limits<int>::max() / 2));
}

// The framework's lines include both end points.
void hline(QPainter& g, qint64 x1, qint64 x2, qint64 y, const QColor& colour)
{
  // Both ends count, hence the extra pixel: from 3 to 7 is 5 pixels wide, and equal ends still
  // draw one.
  g.fillRect(px(std::min(x1, x2)), px(y), px(std::abs(x2 - x1) + 1), 1, colour);
}

void vline(QPainter& g, qint64 x, qint64 y1, qint64 y2, const QColor& colour)
{
  g.fillRect(px(x), px(std::min(y1, y2)), 1, px(std::abs(y2 - y1) + 1), colour);
}

}  // namespace

iTunesStyleListHeader::iTunesStyleListHeader(QWidget* parent)
  : BufferedCanvas(parent), titleFont(QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont))
{
  // Without tracking, Qt sends no moves while no button is down, and the resize boundary would not
  // be noticed before the press.
  setMouseTracking(true);
  titleFont.setBold(true);
}

iTunesStyleListHeader::~iTunesStyleListHeader() = default;

// ---- pairing and titles -------------------------------------------------------------------------

void iTunesStyleListHeader::PairWith(const std::shared_ptr<IListBox>& list)
{
  target = list;
  if (QWidget* box = list ? list->control() : nullptr) {
    // The box's x is usable only when both widgets share a parent; otherwise the header keeps its
    // own x. Its y and height stay unchanged in either case.
    const QPoint at = box->parentWidget() == parentWidget() ? box->pos() : QPoint(x(), box->pos().y());
    setGeometry(at.x(), y(), box->width(), height());
  }
  // Runs for a null list as well, which clears the titles of the previous pairing.
  registerHeaders();
}

void iTunesStyleListHeader::registerHeaders()
{
  mHeader.clear();
  if (!target)
    return;
  for (qint64 i = 0; i < target->ColumnCount(); ++i)
    mHeader.append(target->Heading(i));
  target->setHasHeading(false);
}

// Replaces the stored titles alone; the list box and its heading setting are left as they are.
void iTunesStyleListHeader::registerHeaders(const QStringList& titles) { mHeader = titles; }

QString iTunesStyleListHeader::Header(qint64 column) const
{
  // The titles can be fewer than the columns, so both counts are checked; a missing title reads as
  // an empty string.
  if (!target || column < 0 || column >= target->ColumnCount() || column >= mHeader.size())
    return QString();
  return mHeader.at(column);
}

void iTunesStyleListHeader::setHeader(qint64 column, const QString& text)
{
  if (!target || column < 0 || column >= target->ColumnCount())
    return;
  if (column < mHeader.size())
    mHeader[column] = text;
  else
    mHeader.append(text);
  Refresh(true);
}

// ---- geometry -----------------------------------------------------------------------------------

// A negative width in the list box counts as 0.
qint64 iTunesStyleListHeader::columnWidth(qint64 column) const
{
  return std::max<qint64>(0, target->WidthActual(column));
}

qint64 iTunesStyleListHeader::totalWidth() const
{
  qint64 sum = 0;
  for (qint64 i = 0; target && i < target->ColumnCount(); ++i)
    sum += columnWidth(i);
  return sum;
}

qint64 iTunesStyleListHeader::ColumnLeft(qint64 n) const
{
  qint64 sum = 0;
  // Column n itself is included, so the result is its right edge: with widths 50 and 80, n = 0
  // gives 50 and n = 1 gives 130. Callers that need the left edge subtract the column's width.
  for (qint64 i = 0; target && i <= n && i < target->ColumnCount(); ++i)
    sum += columnWidth(i);
  return sum;
}

qint64 iTunesStyleListHeader::headerAtX(qint64 x) const
{
  if (!target || x < 0)
    return -1;
  qint64 sum = 0;
  for (qint64 k = 0; k < target->ColumnCount(); ++k) {
    sum += columnWidth(k);
    // A column owns its left edge but not its right: with widths 50 and 80, x = 49 is column 0 and
    // x = 50 is column 1. A column of width 0 is passed over.
    if (x < sum) {
      for (qint64 j = k; j >= 0; --j)
        if (columnWidth(j) > 0)
          return j;
      return -1;
    }
  }
  return -1;
}

// ---- mouse --------------------------------------------------------------------------------------

bool iTunesStyleListHeader::MouseDown(qint64 x, qint64 y)
{
  if (!target)
    return false;
  downonHeader = headerAtX(x);
  // mResizing was set by the last hover. A resize press is taken before the bounds test below and
  // starts the drag from x.
  if (mResizing) {
    mouseDownX = x;
    return true;
  }
  // The limits are exclusive, so x = 0 and y = 0 do not count and y runs from 1 to 18.
  if (!(0 < x && x < totalWidth() && 0 < y && y < kBarRows))
    return false;
  downonHeader = headerAtX(x);
  return true;
}

void iTunesStyleListHeader::MouseUp(qint64 x, qint64)
{
  if (target && !mResizing) {
    const qint64 c = headerAtX(x);
    // A click sorts only when it is released over the column where it was pressed.
    if (c >= 0 && c == downonHeader) {
      // Read before setSortedColumn, after which the comparison would no longer tell a repeated
      // click from a first one.
      const bool already = target->SortedColumn() == c;
      target->setSortedColumn(c);
      // A second click on the sorted column flips 1 to -1 and back; a direction of 0 stays 0.
      if (already)
        target->setColumnSortDirection(c, -target->ColumnSortDirection(c));
      target->Sort();
    }
  }
  mResizing = false;
  downonHeader = -1;
  Refresh(false);
  // Emitted last, when the press state is already reset, so a handler sees a header that is ready
  // for the next click.
  Q_EMIT evAfterMouseUp();
}

void iTunesStyleListHeader::MouseMove(qint64 x, qint64 y)
{
  if (!target || !target->ColumnsResizable())
    return;
  // The loop stops before the last column, whose right edge is no resize boundary.
  for (qint64 i = 0; i <= target->ColumnCount() - 2; ++i) {
    const qint64 r = ColumnLeft(i);
    // The boundary can be gripped on the two pixels to its right: for an edge at 50, x = 51 and x
    // = 52.
    if (r < x && x < r + 3 && y < kBarRows) {
      setCursor(Qt::SplitHCursor);
      mResizing = true;
      return;
    }
  }
  mResizing = false;
  setCursor(Qt::ArrowCursor);
}

// The cursor belongs to the header, not the whole application: it cannot be left behind when
// the pointer leaves without a move.
void iTunesStyleListHeader::MouseExit() { setCursor(Qt::ArrowCursor); }

void iTunesStyleListHeader::MouseDrag(qint64 x, qint64)
{
  // The grip lies right of the boundary, so the press normally landed in the column after the one
  // to resize. With widths 50 and 80, a press at 51 records column 1 and c becomes 0.
  const qint64 c = downonHeader - 1;
  if (target && mResizing && c == 0) {
    // The first column starts at 0, so the pointer's x is its new width.
    target->setWidthActual(0, std::max<qint64>(0, x));
    Refresh(false);
  } else if (target && mResizing && c > 0) {
    // Later columns grow by the distance moved since the last event: a width of 80 dragged from
    // 131 to 136 becomes 85.
    target->setWidthActual(c, std::max<qint64>(0, columnWidth(c) + (x - mouseDownX)));
    Refresh(false);
  }
  // Moved along on every drag, so that the next difference does not count this step again.
  mouseDownX = x;
}

void iTunesStyleListHeader::mousePressEvent(QMouseEvent* event)
{
  const QPoint at = event->position().toPoint();
  // The guard keeps mPressTaken from being written if the header is destroyed during MouseDown.
  // The event is not owned by the header and can still be answered.
  const QPointer<iTunesStyleListHeader> alive(this);
  const bool taken = MouseDown(at.x(), at.y());
  if (alive)
    mPressTaken = taken;
  event->setAccepted(taken);
}

void iTunesStyleListHeader::mouseMoveEvent(QMouseEvent* event)
{
  const QPoint at = event->position().toPoint();
  // Moves without a button update the resize state; moves with one drag only if the press was
  // taken, so mResizing holds steady during a drag.
  if (event->buttons() == Qt::NoButton)
    MouseMove(at.x(), at.y());
  else if (mPressTaken)
    MouseDrag(at.x(), at.y());
}

void iTunesStyleListHeader::mouseReleaseEvent(QMouseEvent* event)
{
  if (!mPressTaken)
    return;
  // Cleared before MouseUp, whose signal may run code that destroys the header; no member is
  // touched after that call.
  mPressTaken = false;
  const QPoint at = event->position().toPoint();
  MouseUp(at.x(), at.y());
}

void iTunesStyleListHeader::leaveEvent(QEvent* event)
{
  BufferedCanvas::leaveEvent(event);
  MouseExit();
}

// ---- drawing ------------------------------------------------------------------------------------

void iTunesStyleListHeader::CanvasOpen()
{
  downonHeader = -1;
  Q_EMIT Open();
}

void iTunesStyleListHeader::Paint(QPainter& g)
{
  // The drawing steps use target without checking it, so this test must stay ahead of them.
  if (target)
    Draw(g);
}

// Bottom up: the bar, the dividers, the sort column's highlight (its edge lines lie on the
// divider lines around it and must cover them), the titles over all, and the frame.
void iTunesStyleListHeader::Draw(QPainter& g)
{
  gDrawHeaderBar(g);
  gDrawDividers(g);
  gDrawSelected(g);
  gDrawTitles(g);
  gDrawBorder(g);
}

void iTunesStyleListHeader::gradient(QPainter& g, qint64 x, qint64 y, qint64 w, qint64 h, QColor c1, QColor c2,
                                     QColor c3)
{
  // At least 1, because the colour mix divides by it.
  const qint64 rows = std::max<qint64>(1, h);
  // Both end rows are drawn, so h = 18 fills 19 rows. Halfway, at i = 9, a red going from 196 to
  // 129 is 98 + 64.5, cut to 162.
  for (qint64 i = 0; i <= rows; ++i) {
    const auto mix = [&](int to, int from) {
      return static_cast<int>(
        std::trunc(to * static_cast<double>(i) / rows + from * static_cast<double>(rows - i) / rows));
    };
    hline(g, x, x + w, y + i, QColor(mix(c2.red(), c1.red()), mix(c2.green(), c1.green()), mix(c2.blue(), c1.blue())));
  }
  // Drawn after the blend, since it replaces the top row.
  hline(g, x, x + w, y, c3);
}

void iTunesStyleListHeader::gDrawHeaderBar(QPainter& g)
{
  GraphicsHelpers::drawGradientBackgound(g, size(), QColor(219, 219, 219), QColor(219, 219, 219),
                                         QColor(187, 187, 187));
}

void iTunesStyleListHeader::gDrawSelected(QPainter& g)
{
  try {
    qint64 u = target->SortedColumn();
    // A sorted column beyond the last one counts as no sorting.
    if (u > target->ColumnCount() - 1)
      u = -1;
    if (u < 0 || columnWidth(u) <= 0)
      return;
    // ColumnLeft gives the right edge, so the column's own width is taken off.
    const qint64 left = ColumnLeft(u) - columnWidth(u);
    const qint64 w = columnWidth(u);
    gradient(g, left + 1, 0, w - 1, 18, QColor(196, 207, 219), QColor(129, 147, 174), QColor(196, 207, 219));
    if (Active()) {
      // A width of 0 still paints one pixel column, because hline includes both ends; this makes
      // the vertical edge lines.
      if (u > 0)
        gradient(g, left + 1, 0, 0, 18, QColor(205, 214, 224), QColor(148, 163, 185), QColor(205, 214, 224));
      gradient(g, left + w, 0, 0, 18, QColor(143, 151, 159), QColor(94, 107, 126), QColor(143, 151, 159));
    }
    const qint64 direction = target->ColumnSortDirection(u);
    const qint64 r = left + w;
    QPolygon arrow;
    // Direction 1 points down and -1 points up; any other value leaves the polygon empty and draws
    // no arrow.
    if (direction == 1)
      arrow << QPoint(px(r - 12), 6) << QPoint(px(r - 8), 13) << QPoint(px(r - 4), 6);
    else if (direction == -1)
      arrow << QPoint(px(r - 12), 13) << QPoint(px(r - 8), 6) << QPoint(px(r - 4), 13);
    if (arrow.isEmpty())
      return;
    g.save();
    g.setPen(QColor(51, 55, 60));
    g.setBrush(QColor(51, 55, 60));
    g.drawPolygon(arrow);
    g.restore();
  } catch (const OutOfBoundsException&) {
    // The list box's columns changed underneath: the highlight waits for the next paint.
  }
}

void iTunesStyleListHeader::gDrawDividers(QPainter& g)
{
  qint64 s = 0;
  for (qint64 i = 0; i < target->ColumnCount(); ++i) {
    s += columnWidth(i);
    // A darker line on the column's right edge and a lighter one beside it.
    vline(g, s, 0, 17, QColor(165, 165, 165));
    vline(g, s + 1, 0, 17, QColor(217, 217, 217));
  }
}

void iTunesStyleListHeader::gDrawTitles(QPainter& g)
{
  try {
    qint64 p = 0;
    g.setFont(titleFont);
    const QFontMetricsF metrics(titleFont);
    for (qint64 i = 0; i < target->ColumnCount(); ++i) {
      const qint64 w = columnWidth(i);
      if (w <= 2)
        continue;
      const QString title = Header(i);
      p += w;
      const qint64 x = p - w + 5;
      if (w <= 20)
        continue;
      // The 20 pixels held back cover the left inset of 5 and the sort arrow. In a column 100 wide
      // the text spans at most 5 to 85, and the arrow begins at 88.
      const QString shown = metrics.elidedText(title, Qt::ElideRight, static_cast<double>(w - 20));
      // The light copy goes down first, one pixel lower, so that the black text covers all but its
      // lower rim.
      g.setPen(QColor(193, 191, 191));
      g.drawText(QPointF(static_cast<double>(x), 14), shown);
      g.setPen(QColor(0, 0, 0));
      g.drawText(QPointF(static_cast<double>(x), 13), shown);
    }
  } catch (const OutOfBoundsException&) {
    // As for the highlight: the columns changed underneath.
  }
}

void iTunesStyleListHeader::gDrawBorder(QPainter& g)
{
  const qint64 w = width();
  const qint64 h = height();
  const QColor frame(63, 63, 63);
  vline(g, 0, 0, h, frame);
  vline(g, w - 1, 0, h, frame);
  hline(g, 0, w, 0, frame);
  hline(g, 0, w, h - 1, frame);
  // Row 18 is the last of the 19 bar rows, so this line closes the bar even when the widget is
  // taller.
  hline(g, 1, w - 2, 18, QColor(85, 85, 85));
}
