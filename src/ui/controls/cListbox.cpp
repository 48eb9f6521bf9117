/*
 * Extends Listbox with a host that answers its events, an action bar reachable by keys, hidden
 * columns, badges, an entry count and column widths fitted to their content. Events run from the
 * Event_ methods through the ev methods to host(), which falls back to a silent host. Methods that
 * change the selection or the rows can raise mChangeHandlerDeactivated around their work,
 * SetExpanded likewise mExpandRowHandlerDeactivated. The entry count is refreshed by a timer after
 * the change, and drawing a badge records the border that IsXOverBadge later tests.
 */
#include "ui/controls/cListbox.h"

#include "db/DelegatingTimer.h"
#include "foundation/StringExtensions.h"
#include "model/IF_DetailWindow.h"
#include "platform/ListColumnSums.h"
#include "platform/ListboxModel.h"
#include "platform/gui/GraphicsHelpers.h"
#include "platform/gui/MenuPresenter.h"
#include "platform/gui/PointerPosition.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/IF_TextDisplayer.h"
#include "ui/controls/ListBoxExtensions.h"
#include "ui/controls/ListExport.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {
// The gradient of a selected row in a monochrome list: line across the top, top and bottom colour.
constexpr QRgb kActiveLine = 0xA3B0CB;
constexpr QRgb kActiveTop = 0xB1BED7;
constexpr QRgb kActiveBottom = 0x8598B8;
// The grey set serves a window that is not active and a disabled list alike.
constexpr QRgb kInactiveLine = 0xA8A8A8;
constexpr QRgb kInactiveTop = 0xC1C2C1;
constexpr QRgb kInactiveBottom = 0x9C9C9C;
// Badges: fill and text, and the colours on a selected row; the badge's distance from the right.
constexpr QRgb kBadgeFill = 0x97A8C6;
constexpr QRgb kBadgeSelectedText = 0xA3B0CB;
constexpr int kBadgeRightInset = 8;

// One shared default host, so that the ev methods can call host() without testing for null.
IF_ListboxHost& silentHost()
{
  static IF_ListboxHost host;
  return host;
}
}  // namespace

cListbox::cListbox(QWidget* parent) : Listbox(parent) {}

cListbox::~cListbox() = default;

// A host must pass Alive, and one marked as an object must also still have its guard. Asked anew
// at each event, because the host may go away before the list does.
IF_ListboxHost& cListbox::host() const
{
  if (!IF_ListboxHost::Alive(mHost) || (mHostIsObject && !mHostGuard))
    return silentHost();
  return *mHost;
}

void cListbox::setActionBar(ActionBar* bar)
{
  mActionBar = bar;
  // The bar draws its buttons itself; screen readers learn of them, and of their keys, here.
  const QString keys = tr("Einfg: hinzufügen, Entf: entfernen, Menütaste: Aktionen");
  setAccessibleDescription(bar ? keys : QString());
  if (bar) {
    // A name the window already gave the bar is kept; the description is always replaced. Passing
    // null clears the list's own description too.
    if (bar->accessibleName().isEmpty())
      bar->setAccessibleName(tr("Aktionsleiste"));
    bar->setAccessibleDescription(keys);
  }
}

// ---- host events ----

void cListbox::evOpen() { host().evOpen(*this); }
bool cListbox::evHandlerefreshNumOfDisplayedRows() { return host().evHandlerefreshNumOfDisplayedRows(*this); }
bool cListbox::evHasMonochromeBackground() { return host().evHasMonochromeBackground(*this); }
void cListbox::evAllRowsDeleted() { host().evAllRowsDeleted(*this); }
bool cListbox::evCellTextPaint(QPainter& g, QSize cell, int row, int column, int x, int y)
{
  return host().evCellTextPaint(*this, g, cell, row, column, x, y);
}
bool cListbox::evAcceptTextDrop() { return host().evAcceptTextDrop(*this); }
bool cListbox::evEnableDrag() { return host().evEnableDrag(*this); }
bool cListbox::evCellLostFocus(int row, int column) { return host().evCellLostFocus(*this, row, column); }
IF_TextDisplayer* cListbox::evGetNumOfEntriesDisplayer() { return host().evGetNumOfEntriesDisplayer(*this); }
bool cListbox::evOptimizeColumnWidths() { return host().evOptimizeColumnWidths(*this); }

// ---- framework events ----

void cListbox::Event_Open()
{
  setAutoFillBackground(true);
  // The host has to be set before the list opens, since its answers about dragging and dropping
  // are taken here. evOpen comes last, so the host can override what was set above.
  setDragEnabled(evEnableDrag());
  if (evAcceptTextDrop()) {
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
  }
  // A font the window gave the list (its design or preferences font) stays.
  if (!testAttribute(Qt::WA_SetFont))
    setFont(QApplication::font());
  evOpen();
}

void cListbox::Event_GotFocus()
{
  refreshNumOfDisplayedRowsWithTimer();
  Listbox::Event_GotFocus();
}

void cListbox::Event_CellLostFocus(int row, int column)
{
  // The row may have been removed since the cell had the focus; the host hears only of rows that
  // still exist.
  if (ListBoxExtensions::IsPopulatedRow(*this, row))
    evCellLostFocus(row, column);
}

void cListbox::Event_DragExit()
{
  if (ListBoxExtensions::IsPopulatedRow(*this, mLastDraggedOverRow))
    InvalidateCell(mLastDraggedOverRow, 0);
}

void cListbox::dragLeaveEvent(QDragLeaveEvent* event)
{
  Listbox::dragLeaveEvent(event);
  Event_DragExit();
}

void cListbox::keyPressEvent(QKeyEvent* event)
{
  // During editing the keys belong to the cell's editor, where Delete removes a character and not
  // a row. A key whose button the bar lacks goes on to the base class.
  if (mActionBar && state() != EditingState) {
    const int key = event->key();
    // Insert and Delete on the numeric keypad carry the keypad modifier; without removing it they
    // would fail the test for no modifier.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_Insert && modifiers == Qt::NoModifier && mActionBar->hasAddButton()) {
      Q_EMIT mActionBar->AddButtonPressed();
      return;
    }
    if (key == Qt::Key_Delete && modifiers == Qt::NoModifier && mActionBar->hasRemovebutton()) {
      Q_EMIT mActionBar->RemoveButtonPressed();
      return;
    }
    const bool menuKey =
      (key == Qt::Key_Menu && modifiers == Qt::NoModifier) || (key == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
    if (menuKey && mActionBar->hasActionMenu()) {
      Q_EMIT mActionBar->ActionButtonAction();
      return;
    }
  }
  Listbox::keyPressEvent(event);
}

// ---- columns and headings ----

void cListbox::HideColumn(int column)
{
  if (!ListBoxExtensions::IsPopulatedCol(*this, column))
    return;
  // The width and the resize lock belong together: IsColumnHidden wants both, so a column the user
  // has drawn down to nothing, but can still widen, does not count as hidden.
  setWidthExpression(column, QStringLiteral("0"));
  setUserResizable(column, false);
  setMaxWidthActual(column, 0);
}

void cListbox::HideColumnsWithZeroBasedArray(const std::vector<int>& columns)
{
  for (const int column : columns)
    HideColumn(column);
}

void cListbox::HideColumnsWithOneBasedArray(const std::vector<int>& columns)
{
  // The numbers 1 and 3 hide columns 0 and 2.
  for (const int column : columns)
    HideColumn(column - 1);
}

bool cListbox::IsColumnHidden(int column) const { return WidthActual(column) < 1 && !UserResizable(column); }

int cListbox::getNumOfHiddenColumns() const
{
  int hidden = 0;
  for (int column = 0; column < ColumnCount(); ++column)
    hidden += IsColumnHidden(column) ? 1 : 0;
  return hidden;
}

int cListbox::getNumOfVisibleColumns() const { return ColumnCount() - getNumOfHiddenColumns(); }

QStringList cListbox::getHeadings(bool onlyVisible) const
{
  QStringList headings;
  for (int column = 0; column < ColumnCount(); ++column) {
    if (!onlyVisible || !IsColumnHidden(column))
      headings.append(Heading(column));
  }
  return headings;
}

// Ignores case, includes hidden columns and returns the first match; -1 when there is none.
int cListbox::getColForHeading(const QString& heading) const
{
  for (int column = 0; column < ColumnCount(); ++column) {
    if (Heading(column).compare(heading, Qt::CaseInsensitive) == 0)
      return column;
  }
  return -1;
}

// ---- selection and change handling ----

void cListbox::SetLine(int row, bool deselectOthers)
{
  mChangeHandlerDeactivated = true;
  // False on purpose: the flag is already raised, and with true DeselectAllRows would lower it
  // again before the new row is selected, letting the change handler run.
  if (deselectOthers)
    DeselectAllRows(false);
  // A row that does not exist selects nothing, so with deselectOthers the call just clears the
  // selection.
  if (ListBoxExtensions::IsPopulatedRow(*this, row) && !Selected(row))
    setSelected(row, true);
  mChangeHandlerDeactivated = false;
}

// The flag is a plain bool and not a counter: with true it is down afterwards, whatever it was
// before. Code that already holds it raised must pass false. The same goes for SelectAllRows,
// RemoveRow and DeleteAllRows.
void cListbox::DeselectAllRows(bool withoutChangeHandling)
{
  if (SelCount() == 0)
    return;
  if (withoutChangeHandling)
    mChangeHandlerDeactivated = true;
  // One step for all rows: the selection's ranges go at once.
  selectionModel()->clearSelection();
  if (withoutChangeHandling)
    mChangeHandlerDeactivated = false;
}

void cListbox::SelectAllRows(bool withoutChangeHandling)
{
  // A list that allows one selected row is left as it is, without selecting any.
  if (SelectionType() == kSelectionSingle || ListCount() == 0)
    return;
  if (withoutChangeHandling)
    mChangeHandlerDeactivated = true;
  selectAll();
  if (withoutChangeHandling)
    mChangeHandlerDeactivated = false;
}

bool cListbox::IsOneCellInColumnChecked(int column) const
{
  if (!ListBoxExtensions::IsPopulatedCol(*this, column))
    return false;
  for (int row = 0; row < ListCount(); ++row) {
    if (CellCheck(row, column))
      return true;
  }
  return false;
}

// ---- expansion ----

void cListbox::SetExpanded(int row, bool withoutExpandHandling, bool expanded)
{
  // A row already in the wanted state is left alone, so no expand handling runs for it.
  if (!ListBoxExtensions::IsPopulatedRow(*this, row) || Expanded(row) == expanded)
    return;
  if (withoutExpandHandling)
    mExpandRowHandlerDeactivated = true;
  setExpanded(row, expanded);
  if (withoutExpandHandling)
    mExpandRowHandlerDeactivated = false;
}

// ---- rows ----

void cListbox::RemoveRow(int row, bool withoutChangeHandling)
{
  if (withoutChangeHandling)
    mChangeHandlerDeactivated = true;
  if (ListBoxExtensions::IsPopulatedRow(*this, row)) {
    // An expanded row is collapsed first, so that it is not taken out from above its listed
    // sub-rows. withoutChangeHandling does not silence this collapse, as it raises the change flag
    // only.
    if (Hierarchical() && Expanded(row))
      setExpanded(row, false);
    Listbox::RemoveRow(row);
  }
  if (withoutChangeHandling)
    mChangeHandlerDeactivated = false;
}

void cListbox::DeleteAllRows(bool withoutChangeHandling)
{
  // An empty list returns before the host is told, so evAllRowsDeleted follows only a real
  // deletion. The host is called while the change flag is still raised.
  if (ListCount() == 0)
    return;
  if (withoutChangeHandling)
    mChangeHandlerDeactivated = true;
  Listbox::DeleteAllRows();
  evAllRowsDeleted();
  refreshNumOfDisplayedRowsWithTimer();
  if (withoutChangeHandling)
    mChangeHandlerDeactivated = false;
}

int cListbox::getLevel(int row) const
{
  // Here -2 stands for LastIndex, whereas in getRootRow it stands for ListIndex.
  if (row == -2)
    row = LastIndex();
  return RowDepth(row);
}

// Walks upwards from the row, itself included, to the nearest row of that level. With levels 0, 1,
// 2, 1 and row 3, level 0 gives row 0 and level 1 gives row 3 itself. The level must not be deeper
// than the row's own for the result to be one of its ancestors.
int cListbox::getRootRow(int level, int row) const
{
  if (row == -2)
    row = ListIndex();
  if (!ListBoxExtensions::IsPopulatedRow(*this, row))
    return -1;
  for (int r = row; r >= 0; --r) {
    if (RowDepth(r) == level)
      return r;
  }
  return -1;
}

// Judged by the next listed row alone: a deeper level there means sub-rows. The last row therefore
// has none.
bool cListbox::RowHasSubs(int row) const
{
  if (row < 0 || row + 1 >= ListCount())
    return false;
  return getLevel(row) < getLevel(row + 1);
}

int cListbox::getRowNumberForValue(const QString& value, int column) const
{
  const std::vector<int> found = getRowNumbersForValue(value, column);
  return found.empty() ? -1 : found.front();
}

// Compares the whole cell text without regard to case and returns the rows in ascending order.
std::vector<int> cListbox::getRowNumbersForValue(const QString& value, int column) const
{
  std::vector<int> found;
  if (!ListBoxExtensions::IsPopulatedCol(*this, column))
    return found;
  for (int row = 0; row < ListCount(); ++row) {
    if (Cell(row, column).compare(value, Qt::CaseInsensitive) == 0)
      found.push_back(row);
  }
  return found;
}

void cListbox::DisplayStringArray(const QStringList& texts)
{
  // The texts are appended; rows already in the list stay.
  for (const QString& text : texts)
    AddRow(text);
  if (getNumOfEntriesDisplayer())
    refreshNumOfDisplayedRowsWithTimer();
}

void cListbox::InVisible(bool invisible)
{
  // Compared with the list's own flag and not with isVisible, which is also false while a parent
  // is hidden.
  if (invisible == mIsInvisibleOrFrozen)
    return;
  setVisible(!invisible);
  mIsInvisibleOrFrozen = invisible;
}

// ---- geometry ----

int cListbox::getRowFromCurMousePosition() const
{
  const QPoint at = mapFromGlobal(PointerPosition::current()->Global());
  return RowFromXY(at.x(), at.y());
}

int cListbox::getColFromCurMousePosition() const
{
  const QPoint at = mapFromGlobal(PointerPosition::current()->Global());
  return ColumnFromXY(at.x(), at.y());
}

// Counts whole rows only. A height of 200 with a frame of 1, a heading of 22 and rows of 16 leaves
// 176, which makes 11 lines. Before the header is laid out its height is 0, so its size hint is
// used; the lower bounds prevent a negative count and a division by zero.
int cListbox::getNumOfVisibleLines() const
{
  int available = height() - 2 * frameWidth();
  if (HasHeading())
    available -= header()->height() > 0 ? header()->height() : header()->sizeHint().height();
  return std::max(0, available) / std::max(1, getRowHeight());
}

bool cListbox::IsVerticalScrollbarVisible() const
{
  // Worked out from the row count and not read from the scroll bar, whose state may lag behind. As
  // many rows as lines still fit without one.
  return verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && getNumOfVisibleLines() < ListCount();
}

// ---- drawing ----

void cListbox::DrawGradientBackgound(QPainter& g, QSize cell) const
{
  const bool active = window()->isActiveWindow() && isEnabled();
  if (active)
    GraphicsHelpers::drawGradientBackgound(g, cell, QColor::fromRgb(kActiveLine), QColor::fromRgb(kActiveTop),
                                           QColor::fromRgb(kActiveBottom));
  else
    GraphicsHelpers::drawGradientBackgound(g, cell, QColor::fromRgb(kInactiveLine), QColor::fromRgb(kInactiveTop),
                                           QColor::fromRgb(kInactiveBottom));
}

void cListbox::DrawCellBackGroundInColor(QPainter& g, QSize cell, const QColor& colour) const
{
  g.fillRect(QRect(QPoint(0, 0), cell), colour);
}

void cListbox::DrawBadge(const QString& text, int row, int, QPainter& g, QSize cell)
{
  const QFont font = g.font();
  const int left =
    GraphicsHelpers::getBadgeLeftBorder(cell.width(), font.family(), font.pointSizeF(), text, font.bold());
  // The left border is kept per row for IsXOverBadge, and the vector grows as further rows are
  // drawn. A negative row is drawn without being recorded.
  if (row >= 0) {
    if (std::size_t(row) >= mBadgesLeftBorders.size())
      mBadgesLeftBorders.resize(std::size_t(row) + 1, 0);
    mBadgesLeftBorders[std::size_t(row)] = left;
  }
  const bool selected = row >= 0 && row < ListCount() && Selected(row);
  GraphicsHelpers::drawBadge(g, cell, text, selected ? QColor(Qt::white) : QColor::fromRgb(kBadgeFill),
                             selected ? QColor::fromRgb(kBadgeSelectedText) : QColor(Qt::white), kBadgeRightInset);
}

// Works from what DrawBadge recorded, so a row beyond the recorded ones answers false. x counts
// from the cell's left edge. Only the left border is tested: with a border of 80, an x of 81 and
// everything to its right is over the badge, 80 is not.
bool cListbox::IsXOverBadge(int row, int x) const
{
  if (mBadgeColumnNumber == -1 || !ListBoxExtensions::IsPopulatedRow(*this, row) ||
      !ListBoxExtensions::IsPopulatedCol(*this, mBadgeColumnNumber) || Cell(row, mBadgeColumnNumber).isEmpty() ||
      std::size_t(row) >= mBadgesLeftBorders.size())
    return false;
  return mBadgesLeftBorders[std::size_t(row)] < x;
}

QColor cListbox::ListboxSelectedColor(bool active)
{
  return QApplication::palette().color(active ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
}

bool cListbox::Event_CellTextPaint(QPainter& g, QSize cell, int row, int column, int x, int y)
{
  if (!ListBoxExtensions::IsPopulatedRow(*this, row))
    return false;
  // The host comes first; when it has painted the text itself, nothing more is drawn here.
  if (evCellTextPaint(g, cell, row, column, x, y))
    return true;
  if (rows().effectiveCellType(row, column) != ListRows::kTypePopUp)
    return false;
  const int w = cell.width();
  const QString text =
    g.fontMetrics().elidedText(Cell(row, column), Qt::ElideRight, std::max(0, w - x - kPopUpArrowRoom));
  g.drawText(x, y, text);
  // A triangle pointing down, 8 wide and 8 high. In a cell 100 wide its corners are (88, 4), (96,
  // 4) and (92, 12). The elided text above keeps clear of it through kPopUpArrowRoom.
  const QPoint arrow[] = {{w - 12, 4}, {w - 4, 4}, {w - 8, 12}};
  // Save and restore keep the missing pen and the black brush from reaching whatever is painted
  // next with this painter.
  g.save();
  g.setRenderHint(QPainter::Antialiasing, false);
  g.setPen(Qt::NoPen);
  g.setBrush(Qt::black);
  g.drawPolygon(arrow, 3);
  g.restore();
  return false;
}

QString cListbox::PopUpCellMenu(int row, int column, const QStringList& items, const QString& current)
{
  // An empty result stands for a cell that does not exist as well as for a menu closed without a
  // choice.
  if (!ListBoxExtensions::IsPopulatedRow(*this, row) || !ListBoxExtensions::IsPopulatedCol(*this, column))
    return {};
  QMenu menu(this);
  for (const QString& item : items) {
    QAction* action = menu.addAction(item);
    action->setCheckable(true);
    // The tick goes by text, so an item listed twice is ticked twice, and a current value missing
    // from the items ticks none.
    action->setChecked(item == current);
  }
  const QRect cell = visualRect(rowsModel().index(row, column));
  QPointer<cListbox> alive(this);
  QAction* chosen = MenuPresenter::current()->PopUp(menu, viewport()->mapToGlobal(cell.bottomLeft()));
  if (!alive || !chosen)
    return {};
  return chosen->text();
}

// ---- entry count ----

void cListbox::refreshNumOfDisplayedRowsWithTimer()
{
  // One timer serves every request: setting it again while it is pending replaces the pending
  // request, so only the newest one fires.
  if (!mDelegatingTimer)
    mDelegatingTimer = new DelegatingTimer(this);
  mDelegatingTimer->setMode(DelegatingTimer::Off);
  mDelegatingTimer->setPeriod(1);
  mDelegatingTimer->setAction(this, &cListbox::handlerefreshNumOfDisplayedRowsWithTimer);
  mDelegatingTimer->setMode(DelegatingTimer::Single);
}

void cListbox::handlerefreshNumOfDisplayedRowsWithTimer(DelegatingTimer& timer)
{
  try {
    // The top-level window need not be a detail window, hence the cast; a closing one gets no
    // count. After that the host may do the refresh itself by returning true, and the displayer is
    // used only when it did not.
    if (const auto* detail = dynamic_cast<const IF_DetailWindow*>(window()); detail && detail->IsClosing())
      return;
    if (evHandlerefreshNumOfDisplayedRows())
      return;
    IF_TextDisplayer* displayer = getNumOfEntriesDisplayer();
    if (!displayer)
      return;
    displayer->DisplayText(QString::number(ListCount()) + kDisplayedSuffix);
    timer.setMode(DelegatingTimer::Off);
  } catch (...) {
    // The count is a courtesy: whatever fails here leaves the old text and reports nothing.
  }
}

// ---- column sums and widths ----

double cListbox::SumOfColAsDouble(int column) const { return ListColumnSums::SumAsDouble(rows(), column); }

qint64 cListbox::SumOfColAsInteger(int column) const { return ListColumnSums::SumAsInteger(rows(), column); }

bool cListbox::ColumnsValuesLookLikeMoneyValues(int column) const
{
  return ListColumnSums::LooksLikeMoney(rows(), column);
}

bool cListbox::ColumnsValuesLookLikeIntegerValues(int column) const
{
  return ListColumnSums::LooksLikeInteger(rows(), column);
}

// Leaves the vertical scroll bar in; OptimzeColumnWidths takes it off separately.
int cListbox::contentWidth() const { return width() - 2 * frameWidth(); }

// Gives one width per column, in column order. Hidden columns keep 0 and are taken off
// visibleColumns, so the indices still match the list's columns.
std::vector<int> cListbox::neededColumnWidths(int& visibleColumns) const
{
  const QFontMetrics metrics(font());
  QFont boldFont = font();
  boldFont.setBold(true);
  const QFontMetrics boldMetrics(boldFont);
  visibleColumns = ColumnCount();
  std::vector<int> needed(std::size_t(ColumnCount()), 0);
  // Only the rows up to kLastMeasuredRow are measured, which bounds the work in long lists; a
  // wider text further down has no influence. In an empty list this is -1, the row loop is skipped
  // and the heading decides alone.
  const int lastRow = std::min(kLastMeasuredRow, ListCount() - 1);
  for (int column = 0; column < ColumnCount(); ++column) {
    if (IsColumnHidden(column)) {
      --visibleColumns;
      continue;
    }
    int need = metrics.horizontalAdvance(Heading(column)) + kColumnMargin;
    // The heading's own margins and sort mark, as the header draws them.
    if (HasHeading())
      need = std::max(need, header()->sectionSizeHint(column));
    // A column of check boxes is sized by its heading alone, since its cells are not measured.
    if (ColumnType(column) != ListRows::kTypeCheckbox) {
      for (int row = 0; row <= lastRow; ++row) {
        const QString text = StringExtensions::SingleLine(Cell(row, column));
        const int textWidth = (CellBold(row, column) ? boldMetrics : metrics).horizontalAdvance(text);
        int width = textWidth;
        if (column == 0) {
          // The first column also carries the indentation of the row and its picture.
          width += contentLeft(row, 0);
          if (RowPicture(row).isValid())
            width += kPictureSize + kPictureRoom;
        }
        // Never narrower than the cell's own layout: check box, picture, pop-up arrow. The text is
        // measured once; a masked column shows its mask instead.
        const int room =
          rows().column(column).secret ? TextRoomNeeded(row, column) : TextRoomFor(row, column, textWidth);
        need = std::max({need, width + kColumnMargin, room});
      }
    }
    needed[std::size_t(column)] = need;
  }
  return needed;
}

std::vector<int> cListbox::NeededColumnWidths() const
{
  int visibleColumns = 0;
  return neededColumnWidths(visibleColumns);
}

int cListbox::TextRoomFor(int row, int column, int textWidth) const
{
  const int room = Listbox::TextRoomFor(row, column, textWidth);
  // In a pop-up cell the arrow's room takes the place of the ordinary margin, matching the space
  // Event_CellTextPaint leaves free.
  return rows().effectiveCellType(row, column) == ListRows::kTypePopUp ? room - kCellMargin + kPopUpArrowRoom : room;
}

void cListbox::OptimzeColumnWidths()
{
  // The host may set the widths itself by returning true. Otherwise the needed widths are
  // measured, the spare width is found and, if some column is too narrow, all widths are set anew.
  if (evOptimizeColumnWidths())
    return;
  for (int column = 0; column < ColumnCount(); ++column) {
    if (!IsColumnHidden(column) && ColumnType(column) == ListRows::kTypeCheckbox)
      setUserResizable(column, false);
  }
  int visibleColumns = 0;
  std::vector<int> widths = neededColumnWidths(visibleColumns);
  int spare = contentWidth() - std::accumulate(widths.begin(), widths.end(), 0);
  // A wider scroll bar than the usual 15 pixels counts with its real width, so that the columns
  // never make a horizontal one.
  if (IsVerticalScrollbarVisible())
    spare -= std::max(kScrollBarWidth, style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
  // When each column already has the width it needs, nothing is touched and widths drawn by the
  // user survive. Hidden columns need 0 and so never fail the test.
  bool wideEnough = true;
  for (int column = 0; column < ColumnCount(); ++column)
    wideEnough = wideEnough && WidthActual(column) >= widths[std::size_t(column)];
  if (wideEnough)
    return;
  // The spare width is shared equally in whole pixels: 47 over 4 visible columns gives each 11 and
  // leaves 3 unused. A negative spare adds nothing, and the columns keep their needed widths even
  // if the list is too narrow for them. With no visible column the division is never reached.
  if (spare > visibleColumns) {
    for (int column = 0; column < ColumnCount(); ++column) {
      if (!IsColumnHidden(column))
        widths[std::size_t(column)] += spare / visibleColumns;
    }
  }
  // Hidden columns pass on their 0 here, so they stay hidden and the positions in the expression
  // remain right.
  QStringList expressions;
  for (const int width : widths)
    expressions.append(QString::number(width));
  setColumnWidths(expressions.join(u','));
}

// ---- export ----

bool cListbox::saveToFile(const QString& path, bool selectedRowsOnly) const
{
  return ListExport::saveToFile(*this, path, selectedRowsOnly);
}

bool cListbox::Export(const QString& path, bool selectedRowsOnly, bool allRows) const
{
  // allRows wins: with both flags true, every row is exported.
  return saveToFile(path, selectedRowsOnly && !allRows);
}

bool cListbox::exportToExcel(const QString& path, bool selectedRowsOnly) const
{
  return ListExport::exportToExcel(*this, path, selectedRowsOnly);
}

QList<QStringList> cListbox::saveTo2DArrayInSystemEncoding(bool selectedRowsOnly) const
{
  return ListExport::saveTo2DArray(*this, selectedRowsOnly);
}
