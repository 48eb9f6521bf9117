/*
 * Presents the rows of a ListboxModel as a table view and reports what the user does through
 * virtual Event_ methods. Setters check their row and column and pass the change to the model,
 * while selection, scrolling and column widths are kept with the view and its headers. Widths are
 * stored per column as expressions, which layoutColumns turns into pixels whenever the list's
 * width or a setting changes. The per-column vectors for actual widths and sort directions must be
 * as long as the column count before a layout or a sort runs. Mouse and key handlers deal with
 * triangles, check boxes and editing first and leave the rest to QTableView.
 */
#include "platform/gui/Listbox.h"

#include "foundation/OutOfBoundsException.h"
#include "foundation/StringExtensions.h"
#include "platform/ListboxModel.h"
#include "platform/gui/ListboxDelegate.h"
#include "platform/gui/ListboxRowHeader.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QThreadPool>

#include <algorithm>
#include <memory>
#include <numeric>
#include <utility>

namespace {
// Separates the cells of a row, or the headings, wherever column -1 stands for all columns at
// once.
constexpr QChar kTab = u'\t';
// From this many rows on, what a step leaves behind is freed by a pool thread.
constexpr std::size_t kReleaseElsewhereFrom = 10000;

// One column's width expression read: pixels, a percentage of the list's width, or shares of
// the width that the others leave.
struct WidthRule
{
  // The defaults are the fallback for an expression that cannot be read: one share of the
  // remaining width.
  enum Kind { Pixels, Percent, Shares } kind = Shares;
  double value = 1;
};

// Beyond this a width means nothing on any screen; it also keeps the arithmetic in int.
constexpr double kLargestWidth = 100000;

// Reads "120" as 120 pixels, "25%" as a quarter of the list's width and "2*" as two shares. Blank
// text, "*", negative numbers and text that is no number all give one share. "150%" is cut to 100
// percent, and "0*" is a valid rule that ends in a hidden column.
WidthRule readWidthExpression(const QString& expression)
{
  const QString text = expression.trimmed();
  if (text.isEmpty() || text == QLatin1String("*"))
    return {WidthRule::Shares, 1};
  bool ok = false;
  if (text.endsWith(u'*')) {
    const double shares = text.chopped(1).trimmed().toDouble(&ok);
    return ok && shares >= 0 ? WidthRule{WidthRule::Shares, std::min(shares, kLargestWidth)} : WidthRule{};
  }
  if (text.endsWith(u'%')) {
    const double percent = text.chopped(1).trimmed().toDouble(&ok);
    return ok && percent >= 0 ? WidthRule{WidthRule::Percent, std::min(percent, 100.0)} : WidthRule{};
  }
  const double pixels = text.toDouble(&ok);
  return ok && pixels >= 0 ? WidthRule{WidthRule::Pixels, std::min(pixels, kLargestWidth)} : WidthRule{};
}

// Sorted, distinct rows as runs of adjacent rows: [first, last] pairs.
std::vector<std::pair<int, int>> runsOf(std::vector<int> rows)
{
  // std::unique drops only neighbouring duplicates, so the sort has to come first. Rows 5, 3, 4,
  // 4, 9 become 3, 4, 5, 9 and then the runs [3, 5] and [9, 9].
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  std::vector<std::pair<int, int>> runs;
  for (const int row : rows) {
    if (!runs.empty() && runs.back().second + 1 == row)
      runs.back().second = row;
    else
      runs.emplace_back(row, row);
  }
  return runs;
}
}  // namespace

Listbox::Listbox(QWidget* parent)
  : QTableView(parent), mModel(new ListboxModel(this)), mDelegate(new ListboxDelegate(*this))
{
  setVerticalHeader(new ListboxRowHeader(*mModel, this));
  // The view creates its selection model here, so the connection to selectionChanged further down
  // must come later. Setting another model would bring another selection model without that
  // connection.
  setModel(mModel);
  setItemDelegate(mDelegate);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(SingleSelection);
  setEditTriggers(EditKeyPressed | SelectedClicked);
  setVerticalScrollMode(ScrollPerItem);
  setHorizontalScrollMode(ScrollPerPixel);
  setSortingEnabled(false);
  setShowGrid(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  // Tab leaves the list, as it leaves any other control.
  setTabKeyNavigation(false);
  // Rows have no heading; all have one height, so placing them costs no pass over the rows.
  QHeaderView* rowHeader = verticalHeader();
  rowHeader->hide();
  rowHeader->setMinimumSectionSize(1);
  rowHeader->setSectionResizeMode(QHeaderView::Fixed);
  updateRowHeight();
  header()->setHighlightSections(false);
  header()->setStretchLastSection(false);
  header()->setSectionsClickable(true);
  header()->setSectionsMovable(false);
  header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  mModel->setColumnCount(1);
  // Filled by hand to match the single column, since the slot that follows a model reset is not
  // connected yet.
  mActualWidths.assign(1, 0);
  mSortDirections.assign(1, kSortAscending);

  connect(header(), &QHeaderView::sectionResized, this, &Listbox::headerSectionResized);
  connect(header(), &QHeaderView::sectionClicked, this, &Listbox::headerSectionClicked);
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { selectionHasChanged(); });
  connect(mModel, &ListboxModel::cellEditedByUser, this,
          [this](int row, int column) { Event_CellAction(row, column); });
  // A reset can bring another number of columns. Both vectors must have the new size before
  // layoutColumns writes to them by column number.
  connect(mModel, &QAbstractItemModel::modelReset, this, [this] {
    mActualWidths.resize(std::size_t(ColumnCount()), 0);
    mSortDirections.resize(std::size_t(ColumnCount()), kSortAscending);
    layoutColumns();
  });
}

Listbox::~Listbox()
{
  // The model and the selection go after this part of the list: their last signals must not
  // reach the events of a list half taken down.
  if (selectionModel())
    selectionModel()->disconnect(this);
  mModel->disconnect(this);
}

const ListRows& Listbox::rows() const { return mModel->rows(); }

// Valid rows run from 0 to ListCount() - 1, so an empty list has none, and -1 is the usual value
// for "no row".
bool Listbox::isRow(int row) const { return row >= 0 && row < ListCount(); }
bool Listbox::isColumn(int column) const { return column >= 0 && column < ColumnCount(); }

namespace {
[[noreturn]] void outOfBounds(const char* what, int value)
{
  throw OutOfBoundsException(QStringLiteral("%1 %2 is not in the list").arg(QLatin1String(what)).arg(value));
}
}  // namespace

// Throws OutOfBoundsException instead of returning a result. Accessors call it first, so an
// invalid row never gets as far as the model through them.
void Listbox::requireRow(int row) const
{
  if (!isRow(row))
    outOfBounds("row", row);
}

void Listbox::requireColumn(int column) const
{
  if (!isColumn(column))
    outOfBounds("column", column);
}

void Listbox::requireCell(int row, int column) const
{
  requireRow(row);
  requireColumn(column);
}

// ---- rows ----

int Listbox::ListCount() const { return mModel->rowCount(); }

void Listbox::AddRow(const QString& text) { InsertRow(ListCount(), text, 0); }

// Appends one row at depth 0. Cells beyond the last column are dropped, and empty ones are skipped
// because the new row needs no text written for them.
void Listbox::AddRow(const QStringList& cells)
{
  const int row = ListCount();
  mModel->insertLocalRows(row, 1, 0, false);
  for (int column = 0; column < std::min(int(cells.size()), ColumnCount()); ++column) {
    if (!cells[column].isEmpty())
      mModel->setCellText(row, column, cells[column]);
  }
  mLastIndex = row;
}

void Listbox::AddFolder(const QString& text) { InsertFolder(ListCount(), text, 0); }

// The position is clamped, not checked: in a list of 3 rows, 10 appends at row 3 and -1 inserts at
// row 0. The row that really was used is found in mLastIndex afterwards.
void Listbox::InsertRow(int row, const QString& text, int depth)
{
  row = std::clamp(row, 0, ListCount());
  mModel->insertLocalRows(row, 1, depth, false);
  if (!text.isEmpty() && ColumnCount() > 0)
    mModel->setCellText(row, 0, text);
  mLastIndex = row;
}

// Works as InsertRow does, with the folder flag set from the start. The folder has no rows below
// it until someone inserts them, usually in answer to Event_ExpandRow.
void Listbox::InsertFolder(int row, const QString& text, int depth)
{
  row = std::clamp(row, 0, ListCount());
  mModel->insertLocalRows(row, 1, depth, true);
  if (!text.isEmpty() && ColumnCount() > 0)
    mModel->setCellText(row, 0, text);
  mLastIndex = row;
}

void Listbox::RemoveRow(int row)
{
  requireRow(row);
  // The rows beneath a folder go with it: with three of them, removing row 4 takes out rows 4 to
  // 7.
  mModel->removeRowsAt(row, 1 + rows().childCount(row));
}

void Listbox::DeleteAllRows() { ReplaceRowsKeepingColumns(ListRows()); }

// ReplaceRows takes the columns from the new rows as well, so the present column settings are
// copied into them first. Without the copy, widths, headings and types would be lost with every
// refill.
void Listbox::ReplaceRowsKeepingColumns(ListRows newRows)
{
  newRows.setColumnCount(ColumnCount());
  for (int column = 0; column < ColumnCount(); ++column)
    newRows.column(column) = rows().column(column);
  ReplaceRows(std::move(newRows));
}

int Listbox::AddResult(ListRows::Result result, std::vector<int> listColumns)
{
  return mModel->addResult(std::move(result), std::move(listColumns));
}

void Listbox::InsertResultRows(int row, int block, int firstSourceRow, int count, int depth)
{
  // An empty result changes nothing, not even mLastIndex.
  if (count <= 0)
    return;
  row = std::clamp(row, 0, ListCount());
  mModel->insertResultRows(row, block, firstSourceRow, count, depth);
  // Points at the last row of the inserted block: three rows inserted at row 5 give 7.
  mLastIndex = row + count - 1;
}

void Listbox::ReplaceRows(ListRows newRows)
{
  const bool hadSelection = !mSelectedKeys.empty();
  // Emptied before the model changes, so that a selection signal during the replacement which
  // finds nothing selected compares as equal and stays silent. The one Event_Change below then
  // runs with the new rows already in place.
  mSelectedKeys.clear();
  mModel->replaceAll(std::move(newRows));
  // Becomes -1 when the new list is empty.
  mLastIndex = ListCount() - 1;
  if (hadSelection)
    Event_Change();
}

int Listbox::RowDepth(int row) const
{
  requireRow(row);
  return rows().depth(row);
}

bool Listbox::RowIsFolder(int row) const
{
  requireRow(row);
  return rows().isFolder(row);
}

void Listbox::setRowIsFolder(int row, bool folder)
{
  requireRow(row);
  // A row that stops being a folder must not stay marked as expanded. Only the flag is taken back
  // here: rows beneath it stay, and Event_CollapseRow is not called.
  if (!folder && rows().isExpanded(row))
    mModel->setExpandedFlag(row, false);
  mModel->setFolder(row, folder);
}

bool Listbox::Expanded(int row) const
{
  requireRow(row);
  return rows().isExpanded(row);
}

// Expanding only sets the flag and calls Event_ExpandRow, whose handler supplies the rows.
// Collapsing deletes those rows, so the next expansion has to supply them again. Rows that are no
// folders, or are in the wanted state already, cause no event.
void Listbox::setExpanded(int row, bool expanded)
{
  requireRow(row);
  if (!rows().isFolder(row) || rows().isExpanded(row) == expanded)
    return;
  // Set before the event, so that a handler asking Expanded(row) gets the new state.
  mModel->setExpandedFlag(row, expanded);
  if (expanded) {
    Event_ExpandRow(row);
    return;
  }
  // The folder itself stays, which keeps its row number valid for the event that follows.
  mModel->removeRowsAt(row + 1, rows().childCount(row));
  Event_CollapseRow(row);
}

QVariant Listbox::RowTag(int row) const
{
  requireRow(row);
  return rows().rowTag(row);
}

void Listbox::setRowTag(int row, const QVariant& tag)
{
  requireRow(row);
  mModel->setRowTag(row, tag);
}

QVariant Listbox::RowPicture(int row) const
{
  requireRow(row);
  return rows().rowPicture(row);
}

void Listbox::setRowPicture(int row, const QVariant& picture)
{
  requireRow(row);
  mModel->setRowPicture(row, picture);
}

void Listbox::setHierarchical(bool on)
{
  mHierarchical = on;
  // A tree has a least row height of its own, so the switch can change the height of the rows.
  updateRowHeight();
  viewport()->update();
}

// ---- cells ----

QString Listbox::Cell(int row, int column) const
{
  requireRow(row);
  // Column -1 reads the whole row as text joined by tabs. A tab inside a cell is not marked in any
  // way and counts as a separator when the text is written back with setCell.
  if (column == -1) {
    QStringList cells;
    for (int c = 0; c < ColumnCount(); ++c)
      cells.append(rows().cellText(row, c));
    return cells.join(kTab);
  }
  requireColumn(column);
  return rows().cellText(row, column);
}

void Listbox::setCell(int row, int column, const QString& text)
{
  requireRow(row);
  // Writes from the first column on: "a" and "b" with a tab between them fill columns 0 and 1 and
  // leave column 2 as it was. Empty text still splits into one empty part and so clears column 0.
  if (column == -1) {
    const QStringList cells = text.split(kTab);
    for (int c = 0; c < std::min(int(cells.size()), ColumnCount()); ++c)
      mModel->setCellText(row, c, cells[c]);
    return;
  }
  requireColumn(column);
  mModel->setCellText(row, column, text);
}

// A partially checked cell counts as not checked; CellState tells the three states apart.
bool Listbox::CellCheck(int row, int column) const { return CellState(row, column) == Qt::Checked; }

void Listbox::setCellCheck(int row, int column, bool checked)
{
  setCellState(row, column, checked ? Qt::Checked : Qt::Unchecked);
}

Qt::CheckState Listbox::CellState(int row, int column) const
{
  requireCell(row, column);
  return rows().cellCheck(row, column);
}

void Listbox::setCellState(int row, int column, Qt::CheckState state)
{
  requireCell(row, column);
  mModel->setCellCheck(row, column, state);
}

int Listbox::CellType(int row, int column) const
{
  requireCell(row, column);
  return rows().cellType(row, column);
}

void Listbox::setCellType(int row, int column, int type)
{
  requireCell(row, column);
  mModel->setCellType(row, column, type);
}

bool Listbox::CellBold(int row, int column) const
{
  requireCell(row, column);
  return rows().cellBold(row, column);
}

void Listbox::setCellBold(int row, int column, bool bold)
{
  requireCell(row, column);
  mModel->setCellBold(row, column, bold);
}

int Listbox::CellBorderTop(int row, int column) const
{
  requireCell(row, column);
  return rows().cellBorderTop(row, column);
}

void Listbox::setCellBorderTop(int row, int column, int style)
{
  requireCell(row, column);
  mModel->setCellBorderTop(row, column, style);
}

QVariant Listbox::CellTag(int row, int column) const
{
  requireCell(row, column);
  return rows().cellTag(row, column);
}

void Listbox::setCellTag(int row, int column, const QVariant& tag)
{
  requireCell(row, column);
  mModel->setCellTag(row, column, tag);
}

QString Listbox::CellToolTip(int row, int column) const
{
  requireCell(row, column);
  return rows().cellToolTip(row, column);
}

void Listbox::setCellToolTip(int row, int column, const QString& text)
{
  requireCell(row, column);
  mModel->setCellToolTip(row, column, text);
}

// A negative number means "all" in its direction: (3, -1) redraws row 3, (-1, 2) redraws column 2
// and (-1, -1) the whole area. Numbers past the end are ignored, where the cell accessors would
// throw.
void Listbox::InvalidateCell(int row, int column)
{
  QWidget* area = viewport();
  if (row < 0 && column < 0) {
    area->update();
    return;
  }
  if (row < 0) {
    if (isColumn(column))
      area->update(QRect(columnViewportPosition(column), 0, columnWidth(column), area->height()));
    return;
  }
  if (!isRow(row))
    return;
  // Taken from a shown column, because a cell in a hidden column has an empty rectangle and the
  // row would not be redrawn.
  const QRect cell = visualRect(rowIndex(row));
  if (column < 0)
    area->update(QRect(0, cell.top(), area->width(), cell.height()));
  else if (isColumn(column))
    area->update(visualRect(mModel->index(row, column)));
}

// ---- columns and headings ----

int Listbox::ColumnCount() const { return mModel->columnCount(); }

void Listbox::setColumnCount(int count)
{
  // The model's change makes the view lay its columns out at once (a resize of the viewport):
  // the per-column settings must hold the larger of both counts while it does.
  const std::size_t wanted = std::size_t(std::max(0, count));
  // Going from 5 columns to 3, the vectors keep 5 entries during the change and are cut to 3 after
  // it. Going from 3 to 5, they have 5 before the model does.
  const std::size_t during = std::max(wanted, std::size_t(ColumnCount()));
  mActualWidths.resize(during, 0);
  mSortDirections.resize(during, kSortAscending);
  mModel->setColumnCount(int(wanted));
  mActualWidths.resize(wanted, 0);
  mSortDirections.resize(wanted, kSortAscending);
  // The column the list was sorted by may be among those removed.
  if (mSortedColumn >= ColumnCount())
    mSortedColumn = -1;
  layoutColumns();
}

int Listbox::ColumnType(int column) const
{
  requireColumn(column);
  return rows().column(column).type;
}

void Listbox::setColumnType(int column, int type)
{
  requireColumn(column);
  mModel->setColumnType(column, type);
}

// Answers false for a column that does not exist, while the neighbouring accessors throw.
bool Listbox::IsColumnSecret(int column) const { return isColumn(column) && rows().column(column).secret; }

void Listbox::setColumnSecret(int column, bool secret)
{
  requireColumn(column);
  // Written straight into the settings, which the model cannot notice, so the repaint is asked for
  // here.
  mModel->columnSettings(column).secret = secret;
  viewport()->update();
}

int Listbox::ColumnAlignment(int column) const
{
  requireColumn(column);
  return rows().column(column).alignment;
}

void Listbox::setColumnAlignment(int column, int alignment)
{
  requireColumn(column);
  mModel->setColumnAlignment(column, alignment);
}

// Asks for the hidden flag and not for visibility, so the answer is right even before the list
// itself is shown.
bool Listbox::HasHeading() const { return !header()->isHidden(); }

void Listbox::setHasHeading(bool on) { header()->setHidden(!on); }

QString Listbox::Heading(int column) const
{
  if (column == -1)
    return rows().headings().join(kTab);
  requireColumn(column);
  return rows().column(column).heading;
}

void Listbox::setHeading(int column, const QString& text)
{
  // Column -1 sets the headings from text separated by tabs. Surplus parts are ignored, and
  // columns without a part keep their heading.
  if (column == -1) {
    const QStringList headings = text.split(kTab);
    for (int c = 0; c < std::min(int(headings.size()), ColumnCount()); ++c)
      mModel->setHeading(c, headings[c]);
    return;
  }
  requireColumn(column);
  mModel->setHeading(column, text);
}

QString Listbox::ColumnWidths() const
{
  QStringList expressions;
  for (int column = 0; column < ColumnCount(); ++column)
    expressions.append(rows().column(column).widthExpression);
  // Only empty expressions at the end are dropped: "100" followed by two empty ones gives "100",
  // but an empty one before "50" gives ",50", since the comma holds the position.
  while (!expressions.isEmpty() && expressions.constLast().isEmpty())
    expressions.removeLast();
  return expressions.join(u',');
}

// Replaces the expressions of all columns. A column without a part gets an empty expression and
// therefore one share, and parts beyond the last column are ignored.
void Listbox::setColumnWidths(const QString& expressions)
{
  const QStringList parts = expressions.isEmpty() ? QStringList() : expressions.split(u',');
  for (int column = 0; column < ColumnCount(); ++column)
    mModel->columnSettings(column).widthExpression = column < parts.size() ? parts[column].trimmed() : QString();
  layoutColumns();
}

QString Listbox::WidthExpression(int column) const
{
  requireColumn(column);
  return rows().column(column).widthExpression;
}

void Listbox::setWidthExpression(int column, const QString& expression)
{
  requireColumn(column);
  mModel->columnSettings(column).widthExpression = expression.trimmed();
  layoutColumns();
}

// The width from the last layout or from the user's last drag, with 0 for a hidden column. It can
// differ from what the expression asks for.
int Listbox::WidthActual(int column) const
{
  requireColumn(column);
  return mActualWidths[std::size_t(column)];
}

// Goes through the expression, so the width outlasts the next layout. Zero or a negative width
// hides the column.
void Listbox::setWidthActual(int column, int width) { setWidthExpression(column, QString::number(std::max(0, width))); }

int Listbox::MaxWidthActual(int column) const
{
  requireColumn(column);
  return rows().column(column).maxWidth;
}

// A negative width means no limit, and 0 hides the column, as layoutColumns treats them.
void Listbox::setMaxWidthActual(int column, int width)
{
  requireColumn(column);
  mModel->columnSettings(column).maxWidth = width;
  layoutColumns();
}

bool Listbox::UserResizable(int column) const
{
  requireColumn(column);
  return rows().column(column).userResizable;
}

void Listbox::setUserResizable(int column, bool on)
{
  requireColumn(column);
  mModel->columnSettings(column).userResizable = on;
  // Applied at once, because the change affects no width and so needs no layout.
  header()->setSectionResizeMode(column, on ? QHeaderView::Interactive : QHeaderView::Fixed);
}

// Zero or less returns to the height measured from the font.
void Listbox::setDefaultRowHeight(int height)
{
  mDefaultRowHeight = height;
  updateRowHeight();
}

void Listbox::updateRowHeight()
{
  // A change of height moves every row: only when it changes.
  const int height = RowHeight();
  if (verticalHeader()->defaultSectionSize() != height)
    verticalHeader()->setDefaultSectionSize(height);
}

// Takes any number, because callers pass the row of the current index, which is -1 when there is
// none.
void Listbox::updateRowArea(int row)
{
  if (isRow(row))
    viewport()->update(QRect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row)));
}

int Listbox::RowHeight() const
{
  if (mDefaultRowHeight > 0)
    return mDefaultRowHeight;
  // A font 15 pixels high gives rows of 19, which a tree raises to its own minimum where that is
  // larger. A height set by the caller is used as it is, in a tree too.
  const int measured = fontMetrics().height() + 4;
  return mHierarchical ? std::max(measured, kMinimumTreeRowHeight) : measured;
}

// Takes the pixel and percentage columns off the list's width and divides the rest by shares. With
// 400 pixels and "100", "25%", "*", "2*", the first two take 100 each. The remaining 200 split
// into 66 and 133, and the pixel lost to rounding makes the last one 134.
void Listbox::layoutColumns()
{
  const int count = ColumnCount();
  // Changing sections below can resize the viewport and lead back here through resizeEvent, so a
  // layout that is under way is not started again.
  if (mLayingOutColumns || count == 0)
    return;
  const int available = viewport()->width();
  // The header makes no shown section narrower than its least size (a font's line and the
  // style's margins): the shares get what is left after that, or the columns overrun the list.
  const int least = header()->minimumSectionSize();
  // Zero stays zero, because it means hidden; anything else is raised to the least size. With a
  // least size of 30, a column of 10 pixels takes 30.
  const auto shown = [least](int width) { return width > 0 ? std::max(width, least) : 0; };
  std::vector<WidthRule> rules;
  rules.reserve(std::size_t(count));
  int fixed = 0;
  double shares = 0;
  // The first pass only adds up, since no share can be worked out before the total of the shares
  // and the fixed widths is known.
  for (int column = 0; column < count; ++column) {
    const WidthRule rule = readWidthExpression(rows().column(column).widthExpression);
    if (rule.kind == WidthRule::Pixels)
      fixed += shown(int(rule.value));
    else if (rule.kind == WidthRule::Percent)
      fixed += shown(int(available * rule.value / 100));
    else
      shares += rule.value;
    rules.push_back(rule);
  }
  // When the fixed columns fill the list or overrun it, nothing is left and the columns with
  // shares get width 0, which hides them.
  const int rest = std::max(0, available - fixed);
  std::vector<int> widths(std::size_t(count), 0);
  int lastShared = -1;
  int given = 0;
  for (int column = 0; column < count; ++column) {
    const WidthRule& rule = rules[std::size_t(column)];
    int width = 0;
    if (rule.kind == WidthRule::Pixels) {
      width = shown(int(rule.value));
    } else if (rule.kind == WidthRule::Percent) {
      // Must be worked out exactly as in the first pass, or the widths no longer add up to the
      // list's width.
      width = shown(int(available * rule.value / 100));
    } else if (shares > 0) {
      width = int(rest * rule.value / shares);
      given += width;
      // A column with zero shares is passed over, as the rounding remainder would otherwise make
      // it appear a few pixels wide.
      if (rule.value > 0)
        lastShared = column;
    }
    widths[std::size_t(column)] = width;
  }
  // What the shares lost to rounding goes to the last column that shares.
  if (lastShared >= 0)
    widths[std::size_t(lastShared)] += rest - given;

  // From here on the header's resize signals come from this method. headerSectionResized ignores
  // them while the flag is set; otherwise each computed width would be stored as an expression,
  // and shares and percentages would be lost after one layout.
  mLayingOutColumns = true;
  QHeaderView* head = header();
  for (int column = 0; column < count; ++column) {
    const ListRows::Column& settings = rows().column(column);
    int width = widths[std::size_t(column)];
    // The limit is applied after sharing, and what it cuts off is not handed to other columns: 200
    // pixels limited to 120 leave 80 empty.
    if (settings.maxWidth >= 0)
      width = shown(std::min(width, settings.maxWidth));
    mActualWidths[std::size_t(column)] = width;
    head->setSectionResizeMode(column, settings.userResizable ? QHeaderView::Interactive : QHeaderView::Fixed);
    head->setSectionHidden(column, width == 0);
    if (width > 0)
      head->resizeSection(column, width);
  }
  mLayingOutColumns = false;
}

// Stores a width dragged by the user as a pixel expression: a "25%" column dragged to 180 reads
// "180" from then on and no longer follows the list's width. The other columns stay as they are
// until the next layout.
void Listbox::headerSectionResized(int column, int, int newSize)
{
  if (mLayingOutColumns || !isColumn(column) || header()->isSectionHidden(column))
    return;
  // The user's width holds from now on.
  mActualWidths[std::size_t(column)] = newSize;
  mModel->columnSettings(column).widthExpression = QString::number(newSize);
}

// ---- selection ----

std::vector<int> Listbox::SelectedRows() const
{
  // The selection can hold ranges that overlap or cover the same rows in different columns. Sorted
  // by their first row, they are walked with next as the first row not yet taken, so [2, 5] and
  // [4, 7] give rows 2 to 7 once each, in ascending order.
  std::vector<std::pair<int, int>> ranges;
  for (const QItemSelectionRange& range : selectionModel()->selection())
    ranges.emplace_back(range.top(), range.bottom());
  std::sort(ranges.begin(), ranges.end());
  std::vector<int> selected;
  int next = 0;
  for (const auto& [top, bottom] : ranges) {
    for (int row = std::max(top, next); row <= bottom; ++row)
      selected.push_back(row);
    next = std::max(next, bottom + 1);
  }
  return selected;
}

QModelIndex Listbox::rowIndex(int row) const
{
  int column = 0;
  // Stops at the last column even if that one is hidden too.
  while (column + 1 < ColumnCount() && header()->isSectionHidden(column))
    ++column;
  return mModel->index(row, column);
}

// The topmost selected row, or -1 without a selection. This is not the current row, which can
// exist while nothing is selected.
int Listbox::ListIndex() const
{
  int first = -1;
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    if (first < 0 || range.top() < first)
      first = range.top();
  }
  return first;
}

void Listbox::setListIndex(int row)
{
  // A row outside the list, such as -1, clears the selection and does not throw. The current index
  // stays where it was.
  if (!isRow(row) || ColumnCount() == 0) {
    selectionModel()->clearSelection();
    return;
  }
  // Moves the current index and the selection together, so the arrow keys go on from this row.
  selectionModel()->setCurrentIndex(rowIndex(row), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Counts without building the list of rows, which matters when very many are selected. For the
// ranges [2, 5] and [4, 7] it adds 4 rows, then only rows 6 and 7, giving 6.
int Listbox::SelCount() const
{
  const QItemSelection selection = selectionModel()->selection();
  if (selection.size() == 1)
    return selection.first().height();
  std::vector<std::pair<int, int>> ranges;
  for (const QItemSelectionRange& range : selection)
    ranges.emplace_back(range.top(), range.bottom());
  std::sort(ranges.begin(), ranges.end());
  int count = 0;
  int next = 0;
  for (const auto& [top, bottom] : ranges) {
    const int from = std::max(top, next);
    if (bottom >= from)
      count += bottom - from + 1;
    next = std::max(next, bottom + 1);
  }
  return count;
}

bool Listbox::Selected(int row) const
{
  requireRow(row);
  return selectionModel()->isRowSelected(row, {});
}

// Changes the selection but not the current index, unlike setListIndex. In a list with single
// selection, selecting a row deselects the previous one.
void Listbox::setSelected(int row, bool selected)
{
  requireRow(row);
  if (ColumnCount() == 0)
    return;
  const QModelIndex index = mModel->index(row, 0);
  if (!selected) {
    selectionModel()->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    return;
  }
  const auto command =
    SelectionType() == kSelectionSingle ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select;
  selectionModel()->select(index, command | QItemSelectionModel::Rows);
}

// Makes the whole change in one call to the selection model, with one range for each run of
// adjacent rows. In a list of 10 rows, 7, 3, 4, 4, 99 lose the 99 and become the ranges [3, 4] and
// [7, 7].
void Listbox::SelectRows(const std::vector<int>& rowsToSelect, bool clearFirst)
{
  if (ColumnCount() == 0)
    return;
  std::vector<int> valid;
  valid.reserve(rowsToSelect.size());
  for (const int row : rowsToSelect) {
    if (isRow(row))
      valid.push_back(row);
  }
  QItemSelection selection;
  const int lastColumn = ColumnCount() - 1;
  for (const auto& [first, last] : runsOf(std::move(valid)))
    selection.append(QItemSelectionRange(mModel->index(first, 0), mModel->index(last, lastColumn)));
  const auto command = clearFirst ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select;
  // Nothing valid to add leaves the selection alone, but with clearFirst the empty selection still
  // has to go through, as it deselects everything.
  if (selection.isEmpty() && !clearFirst)
    return;
  selectionModel()->select(selection, command | QItemSelectionModel::Rows);
}

int Listbox::SelectionType() const
{
  return selectionMode() == SingleSelection ? kSelectionSingle : kSelectionMultiple;
}

void Listbox::setSelectionType(int type)
{
  // Any value other than kSelectionSingle turns on extended selection, in which Shift and Ctrl
  // widen a selection.
  setSelectionMode(type == kSelectionSingle ? SingleSelection : ExtendedSelection);
}

std::vector<quint32> Listbox::selectedRowKeys() const
{
  std::vector<quint32> keys;
  for (const int row : SelectedRows())
    keys.push_back(rows().rowKey(row));
  // Sorted by key, so that the comparison in selectionHasChanged does not depend on where the rows
  // stand, for instance after a sort.
  std::sort(keys.begin(), keys.end());
  return keys;
}

void Listbox::selectionHasChanged()
{
  // Qt also reports rows that only moved (rows inserted or removed above them): no change here.
  std::vector<quint32> keys = selectedRowKeys();
  if (keys == mSelectedKeys)
    return;
  // Stored before the event: a handler that changes the selection comes back into this method and
  // must be compared with the new state.
  mSelectedKeys = std::move(keys);
  Event_Change();
}

// ---- scrolling, positions, editing ----

int Listbox::ScrollPosition() const { return mPendingScroll >= 0 ? mPendingScroll : verticalScrollBar()->value(); }

void Listbox::setScrollPosition(int row)
{
  // A refill lays its rows out when they are next painted; forcing that walk over every row here
  // would add it to the refill's wait a second time at a million rows. The scroll bar counts
  // rows, so a position its range does not hold yet is kept for the layout to come.
  mPendingScroll = -1;
  verticalScrollBar()->setValue(row);
  if (verticalScrollBar()->value() != row && row >= 0 && row < ListCount())
    mPendingScroll = row;
}

// Qt calls this when the layout gives the scroll bars their ranges, so it is the moment to try a
// waiting scroll position again.
void Listbox::updateGeometries()
{
  QTableView::updateGeometries();
  if (mPendingScroll < 0)
    return;
  // Kept until the range counts all rows (one page shown at its end).
  QScrollBar* bar = verticalScrollBar();
  bar->setValue(mPendingScroll);
  // With 100 rows and a page of 20, the complete range ends at 80, and 80 + 20 reaches the row
  // count. A wish for row 95 is then given up at 80; with a shorter range it goes on waiting.
  if (bar->value() == mPendingScroll || bar->maximum() + bar->pageStep() >= ListCount())
    mPendingScroll = -1;
}

int Listbox::ScrollPositionX() const { return horizontalScrollBar()->value(); }

void Listbox::setScrollPositionX(int x)
{
  // The bar cuts a value to its present range, so the pending layout is carried out first. Unlike
  // the vertical position, this one is not kept for later.
  executeDelayedItemsLayout();
  updateGeometries();
  horizontalScrollBar()->setValue(x);
}

int Listbox::RowFromXY(int x, int y) const
{
  // Callers give positions in the list widget, heading included, while indexAt counts from the
  // viewport. A point over the heading or a scroll bar gives -1, and so does one below the last
  // row.
  const QPoint at = viewport()->mapFrom(this, QPoint(x, y));
  if (!viewport()->rect().contains(at))
    return -1;
  const QModelIndex index = indexAt(at);
  return index.isValid() ? index.row() : -1;
}

int Listbox::ColumnFromXY(int x, int y) const
{
  const QPoint at = viewport()->mapFrom(this, QPoint(x, y));
  if (!viewport()->rect().contains(at))
    return -1;
  // Only the horizontal position counts here, so the empty area below the last row still has a
  // column.
  return columnAt(at.x());
}

// Starts editing from the program, ignoring cells outside the list. The cell is named to the model
// as forced editable before edit() asks whether it may be edited, and closeEditor withdraws that
// again.
void Listbox::EditCell(int row, int column)
{
  if (!isRow(row) || !isColumn(column))
    return;
  const QModelIndex index = mModel->index(row, column);
  mModel->setForcedEditableCell(row, column);
  scrollTo(index);
  // NoUpdate moves the current cell without touching the selection.
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  // Without an editor closeEditor will not run, so the forced cell is withdrawn here.
  if (!edit(index, AllEditTriggers, nullptr))
    mModel->setForcedEditableCell(-1, -1);
}

bool Listbox::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
  const bool handled = QTableView::edit(index, trigger, event);
  // The base class also answers true when the delegate handled the event without opening an
  // editor. Only a cell really being edited is remembered, for closeEditor to report.
  if (handled && state() == EditingState)
    mEditing = index;
  return handled;
}

void Listbox::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
  // Taken out of the member first, so that a valid mEditing later on means a new editor was opened
  // meanwhile. The persistent index follows its row when rows move and turns invalid when the row
  // is removed.
  const QPersistentModelIndex edited = std::exchange(mEditing, QPersistentModelIndex());
  // Tab and Backtab: the view would edit the next cell of the whole list and select its row, so
  // a one-column list kept the editor open and a typed port replaced the address. They go on
  // within the row, and past its last editable cell out of the list, as from any other control.
  const bool forward = hint == QAbstractItemDelegate::EditNextItem;
  const bool moves = forward || hint == QAbstractItemDelegate::EditPreviousItem;
  QTableView::closeEditor(editor, moves ? QAbstractItemDelegate::NoHint : hint);
  // A new editor may depend on its own forced cell, which must then stay.
  if (!mEditing.isValid())
    mModel->setForcedEditableCell(-1, -1);
  // The event's handler may delete this list; after that no member may be touched.
  const QPointer<Listbox> alive(this);
  if (edited.isValid())
    Event_CellLostFocus(edited.row(), edited.column());
  if (!alive || !moves || !edited.isValid())
    return;
  // Looks along the row for the next shown, editable cell: Tab in column 1 of 4 tries 2 and then
  // 3, Backtab tries 0.
  const int step = forward ? 1 : -1;
  for (int column = edited.column() + step; isColumn(column); column += step)
    if (!isColumnHidden(column) && mModel->flags(mModel->index(edited.row(), column)).testFlag(Qt::ItemIsEditable)) {
      EditCell(edited.row(), column);
      return;
    }
  focusNextPrevChild(forward);
}

// ---- sorting ----

void Listbox::setSortedColumn(int column)
{
  // A column that does not exist means "not sorted". The rows stay as they are until Sort is
  // called.
  mSortedColumn = isColumn(column) ? column : -1;
  updateSortIndicator();
}

int Listbox::ColumnSortDirection(int column) const
{
  requireColumn(column);
  return mSortDirections[std::size_t(column)];
}

void Listbox::setColumnSortDirection(int column, int direction)
{
  requireColumn(column);
  // Any value but kSortDescending counts as ascending, so the vector holds only the two known
  // directions.
  mSortDirections[std::size_t(column)] = direction == kSortDescending ? kSortDescending : kSortAscending;
  updateSortIndicator();
}

void Listbox::updateSortIndicator()
{
  header()->setSortIndicatorShown(mSortedColumn >= 0);
  if (mSortedColumn >= 0)
    header()->setSortIndicator(mSortedColumn, mSortDirections[std::size_t(mSortedColumn)] == kSortDescending
                                                ? Qt::DescendingOrder
                                                : Qt::AscendingOrder);
}

// Sorts by the sorted column with keys from Event_SortKeys, one for each row and indexed by row
// number. Either way of sorting yields an order of row numbers, which orderKeepingTree adapts to
// the tree before the model applies it. Fewer than two rows, or no sorted column, leave the list
// as it is.
void Listbox::Sort()
{
  const int column = mSortedColumn;
  if (!isColumn(column) || ListCount() < 2)
    return;
  const bool ascending = mSortDirections[std::size_t(column)] != kSortDescending;
  std::vector<ListRows::SortKey> keys = Event_SortKeys(column);
  // A key a row: at 100 000 rows freeing them takes a fifth of the sort, which a pool thread does
  // instead of the thread that paints.
  const auto releaseKeys = qScopeGuard([&keys] {
    if (keys.size() >= kReleaseElsewhereFrom)
      QThreadPool::globalInstance()->start(
        [held = std::make_shared<std::vector<ListRows::SortKey>>(std::move(keys))]() mutable { held.reset(); });
  });
  if (!mRowComparison) {
    // Rows already in order are not permuted, which spares the view a change.
    if (!ListRows::isInOrder(keys, ascending))
      mModel->permute(mModel->rows().orderKeepingTree(ListRows::sortOrder(keys, ascending)));
    return;
  }
  std::vector<int> order(static_cast<std::size_t>(ListCount()));
  // Starts as 0, 1, 2 and so on, so the entries remain row numbers into keys while they are
  // sorted.
  std::iota(order.begin(), order.end(), 0);
  // Rows pinned last stay last in both directions; the others go by the row comparison where it
  // answers, else by their keys. Descending order reverses the answers, so ties keep their order.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const bool pinnedA = keys[std::size_t(a)].pinnedLast;
    const bool pinnedB = keys[std::size_t(b)].pinnedLast;
    // If only b is pinned, a goes first and the answer is true; if only a is pinned, it is false.
    // The direction is not asked, which keeps pinned rows at the end.
    if (pinnedA != pinnedB)
      return pinnedB;
    int result = 0;
    if (!mRowComparison(a, b, column, result))
      result = ListRows::compareKeys(keys[std::size_t(a)], keys[std::size_t(b)]);
    // Both comparisons are strict, as std::stable_sort requires: equal rows answer false whichever
    // way they are asked.
    return ascending ? result < 0 : result > 0;
  });
  mModel->permute(mModel->rows().orderKeepingTree(order));
}

void Listbox::headerSectionClicked(int column)
{
  if (!isColumn(column))
    return;
  if (column == mSortedColumn)
    mSortDirections[std::size_t(column)] *= -1;
  setSortedColumn(column);
  Sort();
}

// ---- layout of a cell ----

bool Listbox::hasPicture(int row, int column) const { return column == 0 && rows().rowPicture(row).isValid(); }

int Listbox::contentLeft(int row, int column) const
{
  if (column != 0 || !mHierarchical)
    return 0;
  // Rows that are no folders leave room for the triangle as well, so texts of one depth line up.
  // Other columns, and lists that are no tree, start at 0.
  return rows().depth(row) * kIndentation + kDisclosureWidth;
}

// Covers the cell's full height, so mousePressEvent accepts a press above or below the drawn
// triangle too.
QRect Listbox::disclosureRect(int row, const QRect& cell) const
{
  return {cell.left() + rows().depth(row) * kIndentation, cell.top(), kDisclosureWidth, cell.height()};
}

QRect Listbox::pictureRect(int row, const QRect& cell) const
{
  const int left = cell.left() + contentLeft(row, 0) + kCellMargin;
  return {left, cell.top() + (cell.height() - kPictureSize) / 2, kPictureSize, kPictureSize};
}

// Places the box after indentation and picture, in the size the style gives it. The order and
// margins must match textLeft, or the text would run into the box.
QRect Listbox::checkRect(int row, int column, const QRect& cell) const
{
  const int width = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
  const int height = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this);
  int left = cell.left() + contentLeft(row, column) + kCellMargin;
  if (hasPicture(row, column))
    left += kPictureSize + kCellMargin;
  return {left, cell.top() + (cell.height() - height) / 2, width, height};
}

// Counts from the cell's left edge and adds indentation, picture and check box in the order in
// which pictureRect and checkRect place them.
int Listbox::textLeft(int row, int column) const
{
  int left = contentLeft(row, column);
  if (hasPicture(row, column))
    left += kCellMargin + kPictureSize;
  if (rows().effectiveCellType(row, column) == ListRows::kTypeCheckbox)
    left += kCellMargin + style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
  return left + kCellMargin;
}

// The cell width at which the text fits uncut, with everything in front of it and a margin on both
// sides.
int Listbox::TextRoomNeeded(int row, int column) const
{
  // A masked column shows its mask, as the delegate draws it.
  const QString text = rows().column(column).secret ? model()->index(row, column).data(Qt::DisplayRole).toString()
                                                    : StringExtensions::SingleLine(rows().cellText(row, column));
  // The list's own metrics unless the cell is bold: a font made per cell costs a lookup each time.
  if (!rows().cellBold(row, column))
    return TextRoomFor(row, column, fontMetrics().horizontalAdvance(text));
  QFont bold = font();
  bold.setBold(true);
  return TextRoomFor(row, column, QFontMetrics(bold).horizontalAdvance(text));
}

int Listbox::TextRoomFor(int row, int column, int textWidth) const
{
  return textLeft(row, column) + textWidth + kCellMargin;
}

int Listbox::firstColumnOfType(int row, int type) const
{
  for (int column = 0; column < ColumnCount(); ++column) {
    if (rows().effectiveCellType(row, column) == type)
      return column;
  }
  return -1;
}

// Answers false for a cell without a check box, including column -1 from a failed search, so
// keyPressEvent can try something else. A partially checked box becomes checked. The change goes
// through setData, the model's path for edits made in the view.
bool Listbox::toggleCheckAt(int row, int column)
{
  if (!isRow(row) || !isColumn(column) || rows().effectiveCellType(row, column) != ListRows::kTypeCheckbox)
    return false;
  const bool checked = rows().cellCheck(row, column) == Qt::Checked;
  mModel->setData(mModel->index(row, column), int(checked ? Qt::Unchecked : Qt::Checked), Qt::CheckStateRole);
  return true;
}

// ---- painting and events ----

void Listbox::paintEvent(QPaintEvent* event)
{
  // The cells are painted first, or they would cover the frame.
  QTableView::paintEvent(event);
  // The current row's focus frame spans the row, not only its current cell.
  const int row = currentIndex().row();
  if (!hasFocus() || !isRow(row) || ColumnCount() == 0)
    return;
  const QRect area(0, rowViewportPosition(row), viewport()->width(), rowHeight(row));
  if (!event->rect().intersects(area))
    return;
  QPainter painter(viewport());
  QStyleOptionFocusRect focus;
  focus.initFrom(this);
  focus.rect = area;
  focus.backgroundColor =
    palette().color(selectionModel()->isRowSelected(row, {}) ? QPalette::Highlight : QPalette::Base);
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
}

QModelIndex Listbox::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
  const QModelIndex current = currentIndex();
  switch (action) {
  case MoveHome:
  case MoveEnd: {
    // Home and End go to the first and the last row, not to the row's first and last cell.
    if (ListCount() == 0)
      return {};
    const int row = action == MoveHome ? 0 : ListCount() - 1;
    // Keeps the current column, so a later F2 still edits in the same column.
    return current.isValid() ? mModel->index(row, current.column()) : rowIndex(row);
  }
  case MoveLeft:
  case MoveRight: {
    // A list selects rows: Left and Right scroll it sideways, the current row and cell stay.
    QScrollBar* bar = horizontalScrollBar();
    bar->setValue(bar->value() + (action == MoveLeft ? -bar->singleStep() : bar->singleStep()));
    // Returning the present index tells the view that nothing moved, so the selection stays.
    return current;
  }
  default:
    return QTableView::moveCursor(action, modifiers);
  }
}

void Listbox::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
  QTableView::currentChanged(current, previous);
  // The focus frame spans the row: both rows are drawn again, not only the two cells.
  if (previous.row() != current.row())
    updateRowArea(previous.row());
  updateRowArea(current.row());
}

void Listbox::changeEvent(QEvent* event)
{
  QTableView::changeEvent(event);
  // Both changes can alter the font height that RowHeight measures.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
    updateRowHeight();
}

void Listbox::showEvent(QShowEvent* event)
{
  QTableView::showEvent(event);
  layoutColumns();
  if (mOpened)
    return;
  // Set before the event, so Event_Open comes once in the list's life even if its handler hides
  // and shows the list. The columns are laid out by then.
  mOpened = true;
  Event_Open();
}

void Listbox::focusInEvent(QFocusEvent* event)
{
  QTableView::focusInEvent(event);
  updateRowArea(currentIndex().row());
  Event_GotFocus();
}

void Listbox::focusOutEvent(QFocusEvent* event)
{
  QTableView::focusOutEvent(event);
  updateRowArea(currentIndex().row());
}

void Listbox::resizeEvent(QResizeEvent* event)
{
  QTableView::resizeEvent(event);
  layoutColumns();
}

// Handles folder keys, Space and F2 for the current row. Keys with a modifier, keys during editing
// and keys that find nothing to do here go on to QTableView.
void Listbox::keyPressEvent(QKeyEvent* event)
{
  const int row = currentIndex().row();
  if (state() != EditingState && isRow(row) && event->modifiers() == Qt::NoModifier) {
    switch (event->key()) {
    case Qt::Key_Right:
      if (mHierarchical && rows().isFolder(row) && !rows().isExpanded(row)) {
        setExpanded(row, true);
        return;
      }
      break;
    case Qt::Key_Left:
      if (mHierarchical && rows().isFolder(row) && rows().isExpanded(row)) {
        setExpanded(row, false);
        return;
      }
      // Left on a row inside a folder goes to the nearest row above with a smaller depth. With
      // depths 0, 1, 2, 2 and row 3 current, row 2 is passed over and row 1 is selected.
      if (mHierarchical && rows().depth(row) > 0) {
        int parent = row - 1;
        while (parent >= 0 && rows().depth(parent) >= rows().depth(row))
          --parent;
        if (parent >= 0) {
          setListIndex(parent);
          scrollTo(mModel->index(parent, 0));
        }
        return;
      }
      break;
    case Qt::Key_Space: {
      const int current = currentIndex().column();
      // The current cell's own check box comes first, then the first one in the row. Only a row
      // without any check box lets Space open its pop-up cell.
      const int column = rows().effectiveCellType(row, current) == ListRows::kTypeCheckbox
                           ? current
                           : firstColumnOfType(row, ListRows::kTypeCheckbox);
      if (toggleCheckAt(row, column))
        return;
      if (const int popUp = firstColumnOfType(row, ListRows::kTypePopUp); popUp >= 0) {
        const QRect cell = visualRect(mModel->index(row, popUp));
        // The keyboard has no position, so the middle of the cell stands in for it, measured from
        // the cell's corner as for a mouse click.
        Event_CellClick(row, popUp, cell.width() / 2, cell.height() / 2);
        return;
      }
      break;
    }
    case Qt::Key_F2: {
      const int current = currentIndex().column();
      const auto editable = [this, row](int column) {
        return mModel->flags(mModel->index(row, column)).testFlag(Qt::ItemIsEditable);
      };
      // The current cell is preferred; otherwise the first editable cell of the row is edited.
      int column = editable(current) ? current : -1;
      for (int c = 0; column < 0 && c < ColumnCount(); ++c) {
        if (editable(c))
          column = c;
      }
      if (column >= 0) {
        edit(mModel->index(row, column), EditKeyPressed, event);
        return;
      }
      break;
    }
    default:
      break;
    }
  }
  QTableView::keyPressEvent(event);
}

void Listbox::mousePressEvent(QMouseEvent* event)
{
  mPlainPressAt = QPersistentModelIndex();
  const QModelIndex index = indexAt(event->position().toPoint());
  if (event->button() == Qt::LeftButton && mHierarchical && index.isValid() && index.column() == 0 &&
      rows().isFolder(index.row()) &&
      disclosureRect(index.row(), visualRect(index)).contains(event->position().toPoint())) {
    // A press on the triangle ends here, so opening or closing a folder does not select its row.
    setExpanded(index.row(), !rows().isExpanded(index.row()));
    event->accept();
    return;
  }
  if (event->button() == Qt::LeftButton && index.isValid()) {
    const QPoint inCell = event->position().toPoint() - visualRect(index).topLeft();
    // A handler that answers true takes the press over: the row is neither selected nor put into
    // editing.
    if (Event_CellClick(index.row(), index.column(), inCell.x(), inCell.y())) {
      event->accept();
      return;
    }
  }
  const bool plain = event->button() == Qt::LeftButton &&
                     !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier));
  // Remembered for mouseReleaseEvent. Check box cells are left out, so that ticking a box does not
  // reduce a selection of several rows through that method.
  if (plain && index.isValid() && rows().effectiveCellType(index.row(), index.column()) != ListRows::kTypeCheckbox)
    mPlainPressAt = index;
  QTableView::mousePressEvent(event);
}

void Listbox::mouseReleaseEvent(QMouseEvent* event)
{
  // Taken out once, so a release without a press of its own finds nothing. A release over another
  // cell, as after a drag, leaves the selection alone.
  const QPersistentModelIndex pressed = std::exchange(mPlainPressAt, QPersistentModelIndex());
  QTableView::mouseReleaseEvent(event);
  // A plain click selects the clicked row alone. Qt's view leaves a selection of several rows as
  // it was when the click on one of them starts editing its cell.
  if (pressed.isValid() && selectionMode() == ExtendedSelection && indexAt(event->position().toPoint()) == pressed &&
      SelectedRows() != std::vector<int>{pressed.row()})
    selectionModel()->select(pressed, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void Listbox::mouseDoubleClickEvent(QMouseEvent* event)
{
  const QPoint at = event->position().toPoint();
  const QModelIndex index = indexAt(at);
  // A double click beside the rows or with another button is no Event_DoubleClick.
  if (!index.isValid() || event->button() != Qt::LeftButton) {
    QTableView::mouseDoubleClickEvent(event);
    return;
  }
  const QRect cell = visualRect(index);
  // The second press of a double click on a triangle or a check box acts as a press there.
  if (index.column() == 0 && mHierarchical && rows().isFolder(index.row()) &&
      disclosureRect(index.row(), cell).contains(at)) {
    setExpanded(index.row(), !rows().isExpanded(index.row()));
    return;
  }
  if (rows().effectiveCellType(index.row(), index.column()) == ListRows::kTypeCheckbox &&
      checkRect(index.row(), index.column(), cell).contains(at)) {
    QTableView::mouseDoubleClickEvent(event);
    return;
  }
  QTableView::mouseDoubleClickEvent(event);
  Event_DoubleClick();
}

// ---- events: by default passed on as signals ----

void Listbox::Event_Open() { Q_EMIT Open(); }
// Overriding an Event_ method without calling this one keeps its signal from being emitted.
void Listbox::Event_Change() { Q_EMIT Change(); }
void Listbox::Event_ExpandRow(int row) { Q_EMIT ExpandRow(row); }
void Listbox::Event_CollapseRow(int row) { Q_EMIT CollapseRow(row); }
void Listbox::Event_DoubleClick() { Q_EMIT DoubleClick(); }
void Listbox::Event_CellAction(int row, int column) { Q_EMIT CellAction(row, column); }
void Listbox::Event_CellLostFocus(int row, int column) { Q_EMIT CellLostFocus(row, column); }
bool Listbox::Event_CellClick(int row, int column, int x, int y)
{
  Q_EMIT CellClick(row, column, x, y);
  // False lets mousePressEvent go on with selecting and editing. Receivers of the signal cannot
  // stop that; only an override can, by answering true.
  return false;
}
void Listbox::Event_GotFocus() { Q_EMIT GotFocus(); }
// An override must return a key for each row, in row order, because Sort looks keys up by row
// number.
std::vector<ListRows::SortKey> Listbox::Event_SortKeys(int column) const { return rows().defaultSortKeys(column); }
bool Listbox::Event_CellBackgroundPaint(QPainter&, QSize, int, int) { return false; }
bool Listbox::Event_CellTextPaint(QPainter&, QSize, int, int, int, int) { return false; }
