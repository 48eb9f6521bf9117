/*
 * Draws a scrolling tree of titles, folders, items and dividers, and turns mouse, wheel and key
 * input into selection, expansion and signals. A paint walks the tree from top to bottom with the
 * running position dRowTop and stores in the rows it meets where they landed. Hit testing, arrow
 * keys and scrolling to the selection read those stored positions, so they answer for the last
 * paint and need one to have run. Changes to rows or settings end in a refresh that lays the tree
 * out again. The list owns its top-level rows through shared pointers and remembers the selected,
 * pressed, hovered and dragged rows weakly.
 */
#include "ui/kit/SourceList.h"

#include "platform/gui/DesignUnit.h"

#include "ui/kit/SourceListDivider.h"
#include "ui/kit/SourceListFolder.h"
#include "ui/kit/SourceListItem.h"
#include "ui/kit/SourceListScroller.h"
#include "ui/kit/SourceListTitle.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QRegularExpression>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr qint64 kDefaultRowHeight = 22;
const QColor kTitleText(113, 130, 153);
const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kArrow(147, 155, 164);
const QColor kLines(165, 165, 165);

// A stored all-zero colour (alpha included) reads as the default.
QColor orDefault(const QColor& stored, const QColor& fallback)
{
  return stored.isValid() && stored.rgba() != 0 ? stored : fallback;
}

// Cuts toward zero, so 7.9 gives 7 and -7.9 gives -7. The value must fit 64 bits, because the cast
// is undefined beyond that.
qint64 trunc64(double value) { return static_cast<qint64>(std::trunc(value)); }

// The number a text begins with ("12 neue" gives 12), 0 when it begins with none.
double leadingNumber(const QString& text)
{
  static const QRegularExpression number(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?"));
  const QRegularExpressionMatch match = number.match(text);
  return match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0;
}

// Qt takes positions and ranges as int while the list counts in 64 bits. Values beyond int stop at
// its limits instead of wrapping to the other sign.
int clampInt(qint64 value)
{
  return static_cast<int>(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The clock starts at the first call and then runs for the life of the program, so its readings
// mean something only as differences.
QElapsedTimer& runClock()
{
  static QElapsedTimer timer = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return timer;
}

// Runs at the end of a scope, however it is left.
template <class F>
struct AtExit
{
  F f;
  // The destructor does the work, so the call also happens on an early return or an exception. An
  // exception from f itself would end the program, as destructors do not let one out by default.
  ~AtExit() { f(); }
};
template <class F>
AtExit(F) -> AtExit<F>;

}  // namespace

SourceList::SourceList(QWidget* parent) : BufferedCanvas(parent)
{
  // Time is counted in sixtieths of a second: 500 ms become 30 ticks. doubleClickTime uses the
  // same unit, and the two must change together.
  ticks = [] { return runClock().elapsed() * 60 / 1000; };
}

SourceList::~SourceList() = default;

// ---- rows ---------------------------------------------------------------------------------------

QString SourceList::TitleCase(const QString& text)
{
  QString result = text.toLower();
  bool wordStart = true;
  for (QChar& c : result) {
    if (c.isSpace()) {
      wordStart = true;
      continue;
    }
    if (wordStart)
      c = c.toUpper();
    wordStart = false;
  }
  return result;
}

void SourceList::AddItem(const QString& text, const PicturePtr& icon, const QVariant& tag)
{
  auto item = std::make_shared<SourceListItem>();
  item->setContainer(this);
  item->setText(TitleCase(text));
  item->setIcon(icon);
  item->setRowTag(tag);
  items.push_back(item);
  Refresh(false);
}

// Gives null for an index outside the top-level rows. Rows nested in titles and folders are not
// counted here.
SourceListRow SourceList::Item(qint64 index) const
{
  return index >= 0 && index < ListCount() ? items[static_cast<size_t>(index)] : nullptr;
}

void SourceList::RemoveAllRows()
{
  // The rows move to a local list that keeps them alive until the end. The tree is thus already
  // empty when forgetRemoved looks for references, and no row is destroyed while its subtree is
  // being walked.
  const SourceListRows removed = std::move(items);
  items.clear();
  for (const SourceListRow& row : removed)
    forgetRemoved(row);
  Refresh(false);
}

// A negative index inserts at the front. An index past the end would give an invalid iterator, so
// callers must send those to their append path first.
void SourceList::insertRow(qint64 index, const SourceListRow& row)
{
  const qint64 at = std::max<qint64>(0, index);
  items.insert(items.begin() + at, row);
  Refresh(false);
}

void SourceList::AddTitle(const std::shared_ptr<SourceListTitle>& title)
{
  items.push_back(title);
  Refresh(false);
}

void SourceList::InsertTitle(qint64 index, const std::shared_ptr<SourceListTitle>& title)
{
  // An index past the last row appends. In an empty list ListCount() - 1 is -1, so index 0 also
  // takes this path.
  if (index > ListCount() - 1) {
    AddTitle(title);
    return;
  }
  insertRow(index, title);
}

void SourceList::InsertItem(qint64 index, const QString& text, const PicturePtr& icon, const QVariant& tag)
{
  if (index > ListCount() - 1) {
    AddItem(text, icon, tag);
    return;
  }
  auto item = std::make_shared<SourceListItem>();
  items.insert(items.begin() + std::max<qint64>(0, index), item);
  item->setContainer(this);
  item->setText(text);
  item->setIcon(icon);
  item->setRowTag(tag);
  Refresh(false);
}

void SourceList::AddDivider()
{
  items.push_back(std::make_shared<SourceListDivider>());
  Refresh(false);
}

void SourceList::AddFolder(const std::shared_ptr<SourceListFolder>& folder)
{
  items.push_back(folder);
  Refresh(false);
}

void SourceList::InsertFolder(qint64 index, const std::shared_ptr<SourceListFolder>& folder)
{
  if (index > ListCount() - 1) {
    AddFolder(folder);
    return;
  }
  insertRow(index, folder);
}

void SourceList::RemoveRow(qint64 index)
{
  if (index < 0 || index >= ListCount())
    return;
  // This copy keeps the row and its children alive after the erase, which forgetRemoved needs to
  // walk the subtree.
  const SourceListRow removed = items[static_cast<size_t>(index)];
  items.erase(items.begin() + index);
  forgetRemoved(removed);
  Refresh(false);
}

// The list's references to rows must not outlive the rows' place in the tree.
void SourceList::forgetRemoved(const SourceListRow& removed)
{
  if (!removed)
    return;
  std::vector<SourceListElement*> subtree;
  std::function<void(const SourceListRow&)> collect = [&](const SourceListRow& row) {
    if (!row)
      return;
    subtree.push_back(row.get());
    if (auto* title = dynamic_cast<SourceListTitle*>(row.get()))
      for (const SourceListRow& child : title->Rows())
        collect(child);
    if (auto* folder = dynamic_cast<SourceListFolder*>(row.get()))
      for (const SourceListRow& child : folder->Rows())
        collect(child);
  };
  collect(removed);
  for (std::weak_ptr<SourceListElement>* reference : {&mSelectedRow, &mouseDownOnRow, &mouseOverRow, &draggedRow}) {
    const SourceListRow held = reference->lock();
    if (held && std::find(subtree.begin(), subtree.end(), held.get()) != subtree.end())
      reference->reset();
  }
  // A drag cannot go on without its row, so the flag falls as soon as no dragged row is left.
  if (!draggedRow.lock())
    isDragging = false;
}

// Gives the level for a row below the given parent. A title resets the count to 1 and a folder
// adds one to its own level: a folder in a title is at 1, an item in that folder at 2. Without a
// parent the caller's level stands.
qint64 SourceList::IndentLevelUnder(const SourceListRow& parent, qint64 levelWithoutParent)
{
  if (!parent)
    return levelWithoutParent;
  if (dynamic_cast<SourceListTitle*>(parent.get()))
    return 1;
  if (auto* folder = dynamic_cast<SourceListFolder*>(parent.get()))
    return folder->indentLevel() + 1;
  return 0;
}

// A title's children depend on its own expansion alone. A folder's children need the folder open
// and also visible itself, so closing an outer folder can hide rows whose direct parent is still
// open.
bool SourceList::VisibleUnder(const SourceListRow& parent)
{
  if (!parent)
    return true;
  if (auto* title = dynamic_cast<SourceListTitle*>(parent.get()))
    return title->expanded();
  if (auto* folder = dynamic_cast<SourceListFolder*>(parent.get()))
    return folder->expanded() && folder->visible();
  return false;
}

// ---- settings -----------------------------------------------------------------------------------

PicturePtr SourceList::placeholderIcon() const
{
  // A row height of 4 or less still gets a picture of one pixel.
  const int side = static_cast<int>(std::max<qint64>(1, mRowheight - 4));
  // The picture is built anew on each call and follows the current row height: 22 gives 18 by 18
  // pixels. It is not stored as the default icon.
  auto picture = std::make_shared<Picture>(side, side);
  QPainter g(&picture->colourToDrawInto());
  g.setPen(kBlack);
  // A one-pixel outline covers one pixel more than the given width and height, hence side - 1 to
  // stay inside the picture.
  g.drawRect(0, 0, side - 1, side - 1);
  QFont font(mFont);
  // A text size of 0 or less leaves the point size the font comes with. The other text drawing
  // here keeps the same rule.
  if (mTextsize > 0)
    font.setPointSize(static_cast<int>(mTextsize));
  font.setBold(true);
  g.setFont(font);
  g.drawText(QPointF(side / 2.0 - 3, side / 2.0 + 4), QStringLiteral("?"));
  return picture;
}

PicturePtr SourceList::defaultFolderIcon() const { return mDefaultfoldericon ? mDefaultfoldericon : placeholderIcon(); }

void SourceList::setDefaultFolderIcon(const PicturePtr& icon)
{
  mDefaultfoldericon = icon;
  Refresh(false);
}

PicturePtr SourceList::defaultItemIcon() const { return mDefaultitemicon ? mDefaultitemicon : placeholderIcon(); }

void SourceList::setDefaultItemIcon(const PicturePtr& icon)
{
  mDefaultitemicon = icon;
  Refresh(false);
}

void SourceList::setFontName(const QString& name)
{
  mFont = name;
  Refresh(false);
}

void SourceList::setIndentAmount(qint64 value)
{
  mIndentamount = value;
  Refresh(false);
}

void SourceList::setMargin(qint64 value)
{
  mMargin = value;
  Refresh(false);
}

void SourceList::setRowHeight(qint64 value)
{
  mRowheight = value;
  Refresh(false);
}

void SourceList::setScrollY(qint64 value)
{
  mScrolly = value;
  // Fitting the bar during a paint may move its value: that paint is already under way, so the
  // next one is only scheduled.
  if (mInPaint)
    update();
  else
    Refresh(false);
}

void SourceList::setTextSize(qint64 value)
{
  mTextsize = value;
  Refresh(false);
}

QColor SourceList::BackgroundColorDisabled() const
{
  return orDefault(cBackgroundColorDisabled, QColor(232, 232, 232));
}
QColor SourceList::selectionGradientStart() const { return orDefault(cSelectionGradientStart, QColor(105, 147, 205)); }
QColor SourceList::selectionGradientFinish() const { return orDefault(cSelectionGradientFinish, QColor(39, 85, 160)); }
QColor SourceList::selectionGradientStartDisabled() const
{
  return orDefault(cSelectionGradientStartDisabled, QColor(181, 181, 181));
}
QColor SourceList::selectionGradientFinishDisabled() const
{
  return orDefault(cSelectionGradientFinishDisabled, QColor(138, 138, 138));
}
QColor SourceList::BackgroundColor() const { return orDefault(cBackgroundColor, QColor(230, 237, 245)); }

// ---- opening, scrolling -------------------------------------------------------------------------

void SourceList::CanvasOpen()
{
  if (auto* bar = findChild<SourceListScroller*>(QString(), Qt::FindDirectChildrenOnly)) {
    mScroller = bar;
    bar->attachTo(this);
    // The bar starts on the last pixel column of the list, over its right border, and stays one
    // pixel short of the top and bottom. The position is in the coordinates of the list's parent,
    // since x() and y() are.
    bar->setGeometry(x() + width() - 1, y() + 1, bar->width(), height() - 2);
    SetupScroller();
  }
  // Handlers of Initialise run before the default row height is chosen. A height they set is kept,
  // as the default replaces only 0. Open follows when both are settled.
  Q_EMIT Initialise();
  setFocusPolicy(Qt::StrongFocus);
  // The default rows are for the tests' font; a larger font needs higher rows.
  if (mRowheight == 0)
    setRowHeight(DesignUnit::pixels(kDefaultRowHeight, font()));
  Q_EMIT Open();
}

// The range follows the height of the last paint's rows, which the bar keeps, so a call from
// outside a paint fits it just as well.
void SourceList::SetupScroller()
{
  if (!mScroller)
    return;
  SourceListScroller& bar = *mScroller;
  // During a paint dRowTop holds the full height of the rows just drawn. Outside one it is back at
  // 0, and taking it then would make the bar believe the list is empty.
  if (mInPaint)
    bar.contentHeight = clampInt(dRowTop);
  bar.setSingleStep(clampInt(mRowheight));
  const qint64 content = bar.contentHeight;
  const qint64 visibleHeight = height();
  if (content <= visibleHeight) {
    bar.setRange(0, 0);
    bar.setValue(0);
    // Showing the bar takes its width from the list and hiding it gives the width back. The flag
    // records which state holds, so repeated calls do not shrink or widen the list again. It
    // changes before the resize, so that a nested call already finds the new state.
    if (!bar.isHidden() && windowsEventOrderBugOverride) {
      windowsEventOrderBugOverride = false;
      resize(width() + bar.width(), height());
    }
    bar.hide();
    return;
  }
  // The range is the part that does not fit: 20 rows of 22 make 440, and in a list 300 high the
  // bar runs from 0 to 140.
  bar.setRange(0, clampInt(content - visibleHeight));
  if (bar.isHidden() && !windowsEventOrderBugOverride) {
    windowsEventOrderBugOverride = true;
    resize(width() - bar.width(), height());
  }
  bar.move(x() + width() - 1, bar.y());
  bar.show();
}

// Moves the bar, which holds the value inside its range, and then asks the handler. The result is
// the handler's answer alone; without a handler it is false even when the bar has moved.
bool SourceList::MouseWheel(qint64 x, qint64 y, qint64 deltaX, qint64 deltaY)
{
  if (mScroller)
    mScroller->setValue(clampInt(mScroller->value() + deltaY));
  return onMouseWheel ? onMouseWheel(x, y, deltaX, deltaY) : false;
}

void SourceList::wheelEvent(QWheelEvent* event)
{
  // One unit is one pixel; a wheel turned toward the user scrolls down.
  const QPoint pixels = event->pixelDelta();
  // Devices without pixel deltas report eighths of a degree. A usual notch of 120 becomes 15, and
  // so 15 pixels of scrolling. The signs are turned below because Qt counts a turn away from the
  // user as positive.
  const QPoint delta = pixels.isNull() ? event->angleDelta() / 8 : pixels;
  const QPoint at = event->position().toPoint();
  event->setAccepted(MouseWheel(at.x(), at.y(), -delta.x(), -delta.y()) || mScroller);
}

// ---- mouse and keys -----------------------------------------------------------------------------

qint64 SourceList::doubleClickTime() const { return QApplication::doubleClickInterval() * 60 / 1000; }

// A double click needs the same row as the remembered press and less than the interval between
// them. Two presses where there is no row also match, as null equals null; MouseDown then emits
// nothing.
bool SourceList::DoubleClicked(const SourceListRow& row)
{
  if (row != mouseDownOnRow.lock() || ticks() - FirstClickTime >= doubleClickTime())
    return false;
  // Clearing the time keeps a third quick press from pairing with the second, once the clock has
  // run longer than the interval.
  FirstClickTime = 0;
  return true;
}

bool SourceList::MouseDown(qint64 x, qint64 y, bool contextual)
{
  // The position is stored before anything else, because DisclosureClick reads it from these
  // members and takes no arguments.
  mouseDownX = x;
  mouseDownY = y;
  if (contextual) {
    const SourceListRow row = getRowFromY(items, y);
    Q_EMIT ContextualClickOnRow(row.get());
    // False means the press is not taken: mousePressEvent passes this on, and later moves and the
    // release are ignored. A contextual click or a click on an arrow thus does not go on to select
    // the row.
    return false;
  }
  if (DisclosureClick())
    return false;
  const SourceListRow row = getRowFromY(items, mouseDownY);
  if (DoubleClicked(row)) {
    // Holding the row here keeps it alive while a handler runs, even if that handler removes it
    // from the list.
    const SourceListRow first = mouseDownOnRow.lock();
    if (auto* item = dynamic_cast<SourceListItem*>(first.get()))
      Q_EMIT ItemDoubleClicked(item);
    else if (auto* folder = dynamic_cast<SourceListFolder*>(first.get()))
      Q_EMIT FolderDoubleClicked(folder);
    return true;
  }
  FirstClickTime = ticks();
  mouseDownOnRow = row;
  return true;
}

void SourceList::MouseUp(qint64, qint64 y)
{
  if (isDragging)
    return;
  const SourceListRow pressed = mouseDownOnRow.lock();
  // Selection happens on release, and only over the row that was pressed. Moving to another row
  // before letting go cancels it. Titles can be pressed but fall through below without being
  // selected.
  if (!pressed || getRowFromY(items, y) != pressed)
    return;
  if (auto* item = dynamic_cast<SourceListItem*>(pressed.get())) {
    item->setSelected(true);
    mSelectedRow = pressed;
    Q_EMIT ItemSelected(item);
  } else if (auto* folder = dynamic_cast<SourceListFolder*>(pressed.get())) {
    folder->setSelected(true);
    mSelectedRow = pressed;
    Q_EMIT FolderSelected(folder);
  } else {
    return;
  }
  if (mScroller)
    mScroller->repaint();
}

// Rows are not dragged: the test of a drag start is kept, but no drag item is ever made.
void SourceList::MouseDrag(qint64 x, qint64 y)
{
  const bool starts = x != mouseDownX || (y != mouseDownY && !DisclosureClick() && !draggedRow.lock());
  if (starts)
    getRowIndexFromY(items, mouseDownY);
  if (isDragging) {
    mouseOverRow = getRowFromY(items, y);
    Refresh(false);
  }
}

// True means the key is used up; false lets keyPressEvent hand it to the base class. Left and
// Right count as used even when no folder is selected or the folder already has the wanted state.
bool SourceList::KeyDown(int qtKey)
{
  switch (qtKey) {
  case Qt::Key_Up:
    SelectPriorRow();
    return true;
  case Qt::Key_Down:
    SelectNextRow();
    return true;
  case Qt::Key_Left:
  case Qt::Key_Right: {
    const SourceListRow row = selectedRow();
    auto* folder = dynamic_cast<SourceListFolder*>(row.get());
    const bool expand = qtKey == Qt::Key_Right;
    if (folder && folder->expanded() != expand)
      folder->setExpanded(expand);
    return true;
  }
  default:
    return false;
  }
}

void SourceList::mousePressEvent(QMouseEvent* event)
{
  const QPoint at = event->position().toPoint();
  // A handler called from MouseDown may delete this list. The guarded pointer tells whether the
  // member can still be written; the event belongs to Qt and can be used either way.
  const QPointer<SourceList> alive(this);
  const bool taken = MouseDown(at.x(), at.y(), event->button() == Qt::RightButton);
  if (alive)
    mPressTaken = taken;
  event->setAccepted(taken);
}

// Qt reports the second press of a quick pair on its own; the list times double clicks itself.
void SourceList::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void SourceList::mouseMoveEvent(QMouseEvent* event)
{
  if (event->buttons() != Qt::NoButton && mPressTaken) {
    const QPoint at = event->position().toPoint();
    MouseDrag(at.x(), at.y());
  }
}

void SourceList::mouseReleaseEvent(QMouseEvent* event)
{
  if (!mPressTaken)
    return;
  // The press is closed before MouseUp emits its signals, so a handler that runs its own event
  // loop does not find it still open.
  mPressTaken = false;
  const QPoint at = event->position().toPoint();
  MouseUp(at.x(), at.y());
}

void SourceList::keyPressEvent(QKeyEvent* event)
{
  if (!KeyDown(event->key()))
    BufferedCanvas::keyPressEvent(event);
}

// ---- hit testing and selection ------------------------------------------------------------------

bool SourceList::inBand(const SourceListElement& row, qint64 y) const
{
  return row.laidOut && row.rowTop < y && y < row.rowTop + mRowheight;
}

// Searches depth first, testing a parent's own band before its children. Closed branches need no
// check of their own, since their rows have lost laidOut. Dividers and null entries match none of
// the casts and are skipped.
SourceListRow SourceList::getRowFromY(const SourceListRows& rows, qint64 y) const
{
  for (const SourceListRow& row : rows) {
    if (dynamic_cast<SourceListItem*>(row.get())) {
      if (inBand(*row, y))
        return row;
    } else if (auto* folder = dynamic_cast<SourceListFolder*>(row.get())) {
      if (inBand(*row, y))
        return row;
      if (SourceListRow hit = getRowFromY(folder->Rows(), y))
        return hit;
    } else if (auto* title = dynamic_cast<SourceListTitle*>(row.get())) {
      if (inBand(*row, y))
        return row;
      if (SourceListRow hit = getRowFromY(title->Rows(), y))
        return hit;
    }
  }
  return nullptr;
}

// The index counts within the array that directly holds the row, not in the whole list. A hit on
// the second item of a folder at index 3 gives 1, the same as a hit on the second top-level row.
// -1 means no hit.
qint64 SourceList::getRowIndexFromY(const SourceListRows& rows, qint64 y) const
{
  for (size_t i = 0; i < rows.size(); ++i) {
    const SourceListRow& row = rows[i];
    SourceListRows* children = nullptr;
    if (auto* folder = dynamic_cast<SourceListFolder*>(row.get()))
      children = &folder->Rows();
    else if (auto* title = dynamic_cast<SourceListTitle*>(row.get()))
      children = &title->Rows();
    else if (!dynamic_cast<SourceListItem*>(row.get()))
      continue;
    if (inBand(*row, y))
      return static_cast<qint64>(i);
    if (children) {
      const qint64 nested = getRowIndexFromY(*children, y);
      if (nested != -1)
        return nested;
    }
  }
  return -1;
}

// Works through closed branches too, so a row hidden since the last paint cannot be hit at its old
// place.
void SourceList::removeRowTopEntries(const SourceListRows& rows)
{
  for (const SourceListRow& row : rows) {
    if (!row)
      continue;
    row->rowTop = -1;
    row->laidOut = false;
    if (auto* title = dynamic_cast<SourceListTitle*>(row.get()))
      removeRowTopEntries(title->Rows());
    else if (auto* folder = dynamic_cast<SourceListFolder*>(row.get()))
      removeRowTopEntries(folder->Rows());
  }
}

// Toggles the row when the stored press lies inside its arrow, and tells whether it did. The arrow
// is the polygon left by the last paint, already shifted by the scroll position, so it compares
// directly with mouse coordinates.
bool SourceList::DisclosureClick()
{
  const SourceListRow row = getRowFromY(items, mouseDownY);
  if (auto* folder = dynamic_cast<SourceListFolder*>(row.get())) {
    if (!folder->DisclosureArrow || !folder->DisclosureArrow->IsWithin(mouseDownX, mouseDownY))
      return false;
    folder->setExpanded(!folder->expanded());
    return true;
  }
  if (auto* title = dynamic_cast<SourceListTitle*>(row.get())) {
    if (!title->DisclosureArrow || !title->DisclosureArrow->IsWithin(mouseDownX, mouseDownY))
      return false;
    title->setExpanded(!title->expanded());
    return true;
  }
  return false;
}

void SourceList::DeselectAll() { ClearSelections(items); }

void SourceList::ClearSelections(const SourceListRows& rows)
{
  // While refreshing is set, AfterSelectionChange does not repaint. The function calls itself for
  // nested rows, so only the call that found the flag clear may clear it again; otherwise the
  // first nested branch would end the quiet phase early.
  const bool outermost = !refreshing;
  refreshing = true;
  for (const SourceListRow& row : rows) {
    if (auto* title = dynamic_cast<SourceListTitle*>(row.get())) {
      ClearSelections(title->Rows());
    } else if (auto* folder = dynamic_cast<SourceListFolder*>(row.get())) {
      folder->setSelected(false);
      ClearSelections(folder->Rows());
    } else if (auto* item = dynamic_cast<SourceListItem*>(row.get())) {
      item->setSelected(false);
    }
  }
  if (outermost)
    refreshing = false;
}

// A row outside any list only stores its flag.
void SourceList::AfterSelectionChange(SourceListElement& row, SourceList* list, bool selected)
{
  if (!list)
    return;
  if (selected && list->mScroller) {
    QScrollBar& bar = *list->mScroller;
    // Scrolls just far enough to show the whole row. With a list 300 high, a row at 290 and height
    // 22, the bottom is 312 and the bar moves by 12. A row at -10 moves it back by 10.
    const qint64 bottom = row.rowTop + list->mRowheight;
    if (list->height() < bottom)
      bar.setValue(clampInt(bar.value() + bottom - list->height()));
    if (row.rowTop < 0)
      bar.setValue(clampInt(bar.value() + row.rowTop));
  }
  if (!list->refreshing)
    list->Refresh(false);
}

// Selects the folder or item at the probed height. A title, a divider or empty space there leaves
// the selection as it was, so the arrow keys do not jump over them.
void SourceList::selectAdjacent(double probeY)
{
  const SourceListRow next = getRowFromY(items, trunc64(probeY));
  if (auto* folder = dynamic_cast<SourceListFolder*>(next.get())) {
    mSelectedRow = next;
    folder->setSelected(true);
    Q_EMIT FolderSelected(folder);
  } else if (auto* item = dynamic_cast<SourceListItem*>(next.get())) {
    mSelectedRow = next;
    item->setSelected(true);
    Q_EMIT ItemSelected(item);
  }
}

void SourceList::SelectPriorRow()
{
  const SourceListRow row = selectedRow();
  if (!dynamic_cast<SourceListFolder*>(row.get()) && !dynamic_cast<SourceListItem*>(row.get()))
    return;
  // The probe aims at the middle of the neighbouring band, away from the excluded edges. For a row
  // at 44 with height 22 it is 33, inside the row at 22. Negative heights work too, because rows
  // scrolled out above are laid out as well.
  selectAdjacent(static_cast<double>(row->rowTop) - static_cast<double>(mRowheight) / 2.0);
}

void SourceList::SelectNextRow()
{
  const SourceListRow row = selectedRow();
  if (!dynamic_cast<SourceListFolder*>(row.get()) && !dynamic_cast<SourceListItem*>(row.get()))
    return;
  selectAdjacent(static_cast<double>(row->rowTop + mRowheight) + static_cast<double>(mRowheight) / 2.0);
}

// ---- painting -----------------------------------------------------------------------------------

// A zero or negative row height would divide the selection ramp by zero.
qint64 SourceList::R() const { return std::max<qint64>(1, mRowheight); }

double SourceList::StringWidth(QPainter& g, const QString& text) const
{
  return QFontMetricsF(g.font()).horizontalAdvance(text);
}

void SourceList::Paint(QPainter& g)
{
  // The running position starts from 0 at every paint, also after one that failed half-way.
  dRowTop = 0;
  mInPaint = true;
  // The running position and the flag are reset after SetupScroller has used them, and also when a
  // row throws. A flag left set would make later calls take dRowTop for a finished content height.
  const AtExit reset{[this] {
    dRowTop = 0;
    mInPaint = false;
  }};
  g.setPen(kBlack);
  gDrawBackground(g);
  gDrawRows(g, items);
  // The border comes after the rows because selection bands reach the right edge and would paint
  // over it.
  gDrawBorder(g);
  SetupScroller();
  isFirstDraw = false;
}

void SourceList::gDrawBackground(QPainter& g)
{
  g.fillRect(0, 0, width(), height(), isActiveWindow() ? BackgroundColor() : BackgroundColorDisabled());
}

void SourceList::markLaidOut(SourceListElement& row, qint64 top)
{
  row.rowTop = top;
  row.laidOut = true;
}

void SourceList::gDrawRows(QPainter& g, const SourceListRows& rows)
{
  // Clears the whole branch before drawing. Rows that this pass does not reach, such as children
  // of a closed title, thus stay without a position. Nested calls clear only their own children,
  // not rows already placed.
  removeRowTopEntries(rows);
  for (size_t i = 0; i < rows.size(); ++i) {
    // Hold the row: a handler of the paint may change the array.
    const SourceListRow row = rows[i];
    if (auto* title = dynamic_cast<SourceListTitle*>(row.get()))
      gDrawTitle(g, *title);
    else if (auto* divider = dynamic_cast<SourceListDivider*>(row.get()))
      gDrawDivider(g, *divider);
    else if (auto* folder = dynamic_cast<SourceListFolder*>(row.get()))
      gDrawFolder(g, *folder);
    else if (auto* item = dynamic_cast<SourceListItem*>(row.get()))
      gDrawItem(g, *item, false);
  }
}

void SourceList::gDrawTitle(QPainter& g, SourceListTitle& title)
{
  const qint64 r = R();
  // Stored positions are in widget coordinates, with the scroll offset taken off, while dRowTop
  // counts from the top of the content. At dRowTop 44 and scroll 10 the row is stored at 34.
  markLaidOut(title, dRowTop - mScrolly);
  const double h = QFontMetricsF(g.font()).height();
  const qint64 b = trunc64(static_cast<double>(dRowTop) + r / 2.0 + h / 2.0 - 2 - static_cast<double>(mScrolly));
  qint64 x = mMargin;
  if (title.expandable()) {
    title.DisclosureArrow = subDrawDisclosureArrow(g, mMargin + 2, title.expanded());
    x = mMargin + 14;
  }
  QFont font(mFont);
  if (mTextsize > 0)
    font.setPointSize(static_cast<int>(mTextsize));
  font.setBold(true);
  g.setFont(font);
  const QString text = title.text().toUpper();
  // The white copy one pixel lower goes first, so it shows as a light edge under the coloured
  // text.
  g.setPen(kWhite);
  drawString(g, text, static_cast<double>(x), static_cast<double>(b + 1), 0, false);
  g.setPen(kTitleText);
  drawString(g, text, static_cast<double>(x), static_cast<double>(b), 0, false);
  // The position moves on before the children are drawn, so that the first of them starts below
  // the title.
  dRowTop += r;
  if (title.expanded())
    gDrawRows(g, title.Rows());
}

void SourceList::gDrawFolder(QPainter& g, SourceListFolder& folder)
{
  const qint64 x = folder.indentLevel() * mIndentamount;
  markLaidOut(folder, dRowTop - mScrolly);
  if (folder.selected()) {
    // The band is filled first, as it would cover the arrow, icon and text.
    subDrawSelection(g);
    // Painting brings the remembered selection in line with the rows' flags. If several rows are
    // flagged, the one drawn last is remembered.
    mSelectedRow = folder.shared_from_this();
  }
  folder.DisclosureArrow = subDrawDisclosureArrow(g, x, folder.expanded());
  subDrawIcon(g, x, folder.icon());
  // The text is shortened by the badge width stored in the row. subDrawRowExtras measures that
  // width after this call, so a new measurement takes effect at the next paint.
  subDrawText(g, x, folder.text(), folder.selected(), folder.extrasWidths);
  subDrawRowExtras(g, folder, folder.selected());
  dRowTop += R();
  if (folder.expanded())
    gDrawRows(g, folder.Rows());
  else
    removeRowTopEntries(folder.Rows());
}

void SourceList::gDrawItem(QPainter& g, SourceListItem& item, bool keepRowTop)
{
  const qint64 x = item.indentLevel() * mIndentamount;
  // With keepRowTop the item is drawn at the running position while its hit band stays where it
  // was. Badges take their height from rowTop and stay there too.
  if (!keepRowTop)
    markLaidOut(item, dRowTop - mScrolly);
  if (item.selected()) {
    subDrawSelection(g);
    mSelectedRow = item.shared_from_this();
  }
  subDrawIcon(g, x, item.icon());
  subDrawText(g, x, item.text(), item.selected(), item.extrasWidths);
  subDrawRowExtras(g, item, item.selected());
  dRowTop += R();
}

void SourceList::gDrawDivider(QPainter& g, SourceListElement& divider)
{
  const qint64 r = R();
  dRowTop += r;
  // A divider keeps the bottom of its band; it is never hit.
  divider.rowTop = dRowTop - mScrolly;
  // The position has already moved past the band, so half a row is taken off to reach its middle:
  // with 66 and a height of 22 the line is at 55, less the scroll offset.
  const double y = static_cast<double>(dRowTop) - r / 2.0 - static_cast<double>(mScrolly);
  g.setPen(kLines);
  g.drawLine(QPointF(static_cast<double>(pDividerIndent), y),
             QPointF(static_cast<double>(width() - pDividerIndent), y));
}

void SourceList::subDrawSelection(QPainter& g)
{
  const bool active = isActiveWindow();
  const QColor start = active ? selectionGradientStart() : selectionGradientStartDisabled();
  const QColor finish = active ? selectionGradientFinish() : selectionGradientFinishDisabled();
  gradient(g, 1, trunc64(T()), width() - 1, R(), start, finish, finish);
}

void SourceList::gradient(QPainter& g, qint64 x1, qint64 y, qint64 x2, qint64 h, QColor start, QColor finish,
                          QColor line)
{
  for (qint64 i = 0; i <= h; ++i) {
    const double a = static_cast<double>(i) / static_cast<double>(h);
    const double b = static_cast<double>(h - i) / static_cast<double>(h);
    const auto mix = [&](int f, int s) { return static_cast<int>(std::trunc(f * a + s * b)); };
    const QColor colour(mix(finish.red(), start.red()), mix(finish.green(), start.green()),
                        mix(finish.blue(), start.blue()));
    g.fillRect(clampInt(x1), clampInt(y + i), clampInt(x2 - x1 + 1), 1, colour);
  }
  g.fillRect(clampInt(x1), clampInt(y), clampInt(x2 - x1 + 1), 1, line);
}

std::shared_ptr<Polygon> SourceList::subDrawDisclosureArrow(QPainter& g, qint64 x, bool expanded)
{
  // Centres a box ten pixels high in the band: at dRowTop 44, height 22 and no scrolling it starts
  // at 50. The open arrow points down and fills 52 to 60, the closed one points right and fills 50
  // to 60.
  const qint64 t = trunc64(static_cast<double>(dRowTop) + R() / 2.0 - 5 - static_cast<double>(mScrolly));
  const qint64 x0 = x + mMargin - 11;
  auto arrow = std::make_shared<Polygon>();
  if (expanded) {
    arrow->AddPoint(x0, t + 2);
    arrow->AddPoint(x0 + 10, t + 2);
    arrow->AddPoint(x0 + 5, t + 10);
  } else {
    arrow->AddPoint(x0, t);
    arrow->AddPoint(x0 + 8, t + 5);
    arrow->AddPoint(x0, t + 10);
  }
  QPolygon shape;
  for (size_t k = 1; k + 1 < arrow->Points.size(); k += 2)
    shape << QPoint(clampInt(arrow->Points[k]), clampInt(arrow->Points[k + 1]));
  // The brush set for the arrow must not leak into the drawing of the rows, so the painter's state
  // is put back.
  g.save();
  g.setPen(kArrow);
  g.setBrush(kArrow);
  g.drawPolygon(shape);
  g.restore();
  return arrow;
}

void SourceList::subDrawIcon(QPainter& g, qint64 x, const PicturePtr& icon)
{
  if (!icon)
    return;
  const qint64 r = R();
  // The icon is a square four pixels smaller than the row, which leaves two pixels on each side:
  // 18 in a row of 22.
  const qint64 s = r - 4;
  const qint64 left = trunc64(static_cast<double>(x + mMargin) + (r / 2.0 - (r - 4) / 2.0));
  const qint64 top = trunc64(static_cast<double>(dRowTop) + r / 2.0 - (r - 4) / 2.0 - static_cast<double>(mScrolly));
  icon->drawInto(
    g, QRectF(static_cast<double>(left), static_cast<double>(top), static_cast<double>(s), static_cast<double>(s)));
}

void SourceList::setupForText(QPainter& g)
{
  g.setPen(kBlack);
  QFont font(mFont);
  if (mTextsize > 0)
    font.setPointSize(static_cast<int>(mTextsize));
  font.setBold(false);
  g.setFont(font);
}

void SourceList::subDrawText(QPainter& g, qint64 x, const QString& text, bool selected, qint64 extrasWidth)
{
  const qint64 r = R();
  const double h = QFontMetricsF(g.font()).height();
  const qint64 b = trunc64(static_cast<double>(dRowTop) + r / 2.0 + h / 2.0 - 2 - static_cast<double>(mScrolly));
  setupForText(g);
  const qint64 left = x + mMargin + r + 3;
  // Space is kept for the icon's square on the left and for the badges on the right. With width
  // 200, x 0, margin 12, row height 22 and badge width 4, the text starts at 37 and has 147
  // pixels.
  const qint64 available = width() - left - mMargin - extrasWidth;
  // drawString takes a width of 0 or less as no limit, so a row without room has to stop here or
  // its full text would run over the badges.
  if (available <= 0)
    return;
  if (!selected) {
    drawString(g, text, static_cast<double>(left), static_cast<double>(b), static_cast<double>(available), true);
    return;
  }
  QFont font = g.font();
  font.setBold(true);
  g.setFont(font);
  // Selected text is drawn bold twice: in black one pixel lower as a shadow, then in white on top.
  drawString(g, text, static_cast<double>(left), static_cast<double>(b + 1), static_cast<double>(available), true);
  g.setPen(kWhite);
  drawString(g, text, static_cast<double>(left), static_cast<double>(b), static_cast<double>(available), true);
}

void SourceList::subDrawRowExtras(QPainter& g, SourceListElement& row, bool selected)
{
  QFont font = g.font();
  font.setBold(true);
  g.setFont(font);
  if (!dynamic_cast<SourceListFolder*>(&row) && !dynamic_cast<SourceListItem*>(&row))
    return;
  const qint64 r = R();
  const qint64 top = trunc64(static_cast<double>(row.rowTop) + (r - 14) / 2.0);
  qint64 off = 4;
  const double ascent = QFontMetricsF(g.font()).ascent();
  // Badges are placed from the right edge inward, starting with the last, so they read in their
  // stored order. For widths 24 and 30, the second starts 34 pixels from the right edge and the
  // first 62, and 66 is stored as the width taken. Without badges 4 is stored. Entries must not be
  // null.
  for (auto it = row.Badges.rbegin(); it != row.Badges.rend(); ++it) {
    const SourceListBadge& badge = **it;
    const QString s = badge.display.toString();
    // The 14 extra pixels are seven on each side of the text, equal to the corner radius. With a
    // height of 14 the ends become half circles.
    const qint64 w = trunc64(StringWidth(g, s) + 14);
    const qint64 left = width() - off - w;
    g.save();
    g.setPen(Qt::NoPen);
    g.setBrush(selected ? kWhite : badge.badgeColor);
    g.setRenderHint(QPainter::Antialiasing);
    g.drawRoundedRect(QRectF(static_cast<double>(left), static_cast<double>(top), static_cast<double>(w), 14), 7, 7);
    g.restore();
    // The stored colour itself: black while it was never set.
    g.setPen(selected ? (cSelectionGradientStart.isValid() ? cSelectionGradientStart : kBlack) : kWhite);
    // Text that does not begin with a number above zero sits one pixel higher: "12" keeps the
    // plain baseline, while "new" and "0" are raised.
    const double baseline = static_cast<double>(top) + ascent - (leadingNumber(s) > 0 ? 0 : 1);
    drawString(g, s, static_cast<double>(left + 7), baseline, 0, false);
    off += w + 4;
  }
  row.extrasWidths = off;
  font.setBold(false);
  g.setFont(font);
}

void SourceList::gDrawBorder(QPainter& g)
{
  g.setPen(kLines);
  g.setBrush(Qt::NoBrush);
  // One less in width and height keeps the right and bottom lines of the outline inside the
  // widget.
  g.drawRect(0, 0, width() - 1, height() - 1);
}

// y is the baseline, not the top. The width matters only together with condense: longer text is
// then cut at the right with an ellipsis. Nothing is wrapped onto a second line.
void SourceList::drawString(QPainter& g, const QString& text, double x, double y, double wrapWidth, bool condense)
{
  const QString shown =
    condense && wrapWidth > 0 ? QFontMetricsF(g.font()).elidedText(text, Qt::ElideRight, wrapWidth) : text;
  g.drawText(QPointF(x, y), shown);
}
