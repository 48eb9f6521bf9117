#pragma once

#include "platform/ListRows.h"

#include <QPersistentModelIndex>
#include <QTableView>

#include <functional>
#include <vector>

class ListboxDelegate;
class ListboxModel;

// The list box the program's lists are built on: numbered rows over one flat model, with the
// row, cell, column, heading, selection, tree, sorting and painting operations its lists rely
// on, under the names they use. Rows are the visible rows: expanding a folder raises ExpandRow,
// in which the program inserts the folder's children below it; collapsing removes them.
//
// Events reach subclasses through the protected Event_ functions; those that only notify pass
// on, unless a subclass takes them, as the signals of the same names without the prefix. No row
// has a widget of its own, so a list of 100 000 rows costs its rows' records and the cells on
// screen. The view is a table whose rows all have one height: the tree is drawn in column 0, and
// no pass over every row is made when rows are replaced or inserted.
class Listbox : public QTableView
{
  Q_OBJECT

public:
  static constexpr int kSelectionSingle = 0;
  static constexpr int kSelectionMultiple = 1;
  static constexpr int kSortAscending = 1;
  static constexpr int kSortDescending = -1;
  // Indentation of one tree level, and the room of a folder's disclosure triangle.
  static constexpr int kIndentation = 16;
  static constexpr int kDisclosureWidth = 16;
  static constexpr int kPictureSize = 16;
  static constexpr int kCellMargin = 4;
  static constexpr int kMinimumTreeRowHeight = 18;

  explicit Listbox(QWidget* parent = nullptr);
  ~Listbox() override;

  ListboxModel& rowsModel() const { return *mModel; }
  // The headings.
  QHeaderView* header() const { return horizontalHeader(); }
  const ListRows& rows() const;

  // ---- rows ----

  int ListCount() const;
  // The row added or inserted last; -1 when none was since the list was emptied.
  int LastIndex() const { return mLastIndex; }
  void AddRow(const QString& text);
  // The cells from column 0 on.
  void AddRow(const QStringList& cells);
  void AddFolder(const QString& text);
  // A list whose rows carry data of their own replaces it, so that every inserted row gets it.
  virtual void InsertRow(int row, const QString& text, int depth = 0);
  void InsertFolder(int row, const QString& text, int depth = 0);
  // Removes the row; an expanded folder takes its child rows with it.
  void RemoveRow(int row);
  void DeleteAllRows();
  // Batches: the result's rows (see ListRows::addResult) inserted at once, or all rows replaced,
  // with the columns the rows bring or with the list's own (rows built elsewhere, which know no
  // headings or widths).
  int AddResult(ListRows::Result result, std::vector<int> listColumns);
  void InsertResultRows(int row, int block, int firstSourceRow, int count, int depth);
  void ReplaceRows(ListRows rows);
  void ReplaceRowsKeepingColumns(ListRows rows);

  int RowDepth(int row) const;
  bool RowIsFolder(int row) const;
  void setRowIsFolder(int row, bool folder);
  bool Expanded(int row) const;
  // Expanding a folder raises ExpandRow; collapsing removes its child rows, then raises
  // CollapseRow. A row in that state already, or no folder, is left alone.
  void setExpanded(int row, bool expanded);
  QVariant RowTag(int row) const;
  void setRowTag(int row, const QVariant& tag);
  // A QIcon or QPixmap shown before the text of column 0.
  QVariant RowPicture(int row) const;
  void setRowPicture(int row, const QVariant& picture);
  bool Hierarchical() const { return mHierarchical; }
  void setHierarchical(bool on);

  // ---- cells; column -1 stands for the whole row as TAB-separated texts ----

  QString Cell(int row, int column) const;
  void setCell(int row, int column, const QString& text);
  bool CellCheck(int row, int column) const;
  void setCellCheck(int row, int column, bool checked);
  Qt::CheckState CellState(int row, int column) const;
  void setCellState(int row, int column, Qt::CheckState state);
  int CellType(int row, int column) const;
  void setCellType(int row, int column, int type);
  bool CellBold(int row, int column) const;
  void setCellBold(int row, int column, bool bold);
  int CellBorderTop(int row, int column) const;
  void setCellBorderTop(int row, int column, int style);
  QVariant CellTag(int row, int column) const;
  void setCellTag(int row, int column, const QVariant& tag);
  // The text shown when the pointer rests on the cell (empty: none).
  QString CellToolTip(int row, int column) const;
  void setCellToolTip(int row, int column, const QString& text);
  // Redraws the cell; -1 stands for every row or every column.
  void InvalidateCell(int row, int column);

  // ---- columns and headings ----

  int ColumnCount() const;
  void setColumnCount(int count);
  int ColumnType(int column) const;
  void setColumnType(int column, int type);
  // A column of secrets (passwords): its cells show "********" (nothing when empty), are edited
  // masked and are never exported.
  bool IsColumnSecret(int column) const;
  void setColumnSecret(int column, bool secret);
  int ColumnAlignment(int column) const;
  void setColumnAlignment(int column, int alignment);
  bool HasHeading() const;
  void setHasHeading(bool on);
  // Heading -1 stands for all headings as one TAB-separated text.
  QString Heading(int column) const;
  void setHeading(int column, const QString& text);
  // The width expressions of all columns joined by ",": "40%,85,25,85,25,1*". A number is
  // pixels, "n%" a share of the list's width, "*" or "n*" (or nothing) shares of what is left.
  QString ColumnWidths() const;
  void setColumnWidths(const QString& expressions);
  QString WidthExpression(int column) const;
  void setWidthExpression(int column, const QString& expression);
  int WidthActual(int column) const;
  void setWidthActual(int column, int width);
  int MaxWidthActual(int column) const;
  void setMaxWidthActual(int column, int width);
  bool UserResizable(int column) const;
  void setUserResizable(int column, bool on);
  // The fixed row height; -1 (the default) measures it from the font.
  int DefaultRowHeight() const { return mDefaultRowHeight; }
  void setDefaultRowHeight(int height);
  // The height every row has.
  int RowHeight() const;

  // ---- selection ----

  // The row's index in its first shown column: the current index of keyboard navigation, which
  // a hidden column would send to the top row.
  QModelIndex rowIndex(int row) const;
  // The first selected row, -1 when none; setting it selects that row alone (-1: none).
  int ListIndex() const;
  void setListIndex(int row);
  int SelCount() const;
  bool Selected(int row) const;
  void setSelected(int row, bool selected);
  // Selects the rows (any order, duplicates allowed) in one step, adjacent rows as ranges.
  void SelectRows(const std::vector<int>& rows, bool clearFirst);
  // The selected rows, ascending, read from the selection's ranges.
  std::vector<int> SelectedRows() const;
  int SelectionType() const;
  void setSelectionType(int type);

  // ---- scrolling, positions, editing ----

  // The first row shown; the horizontal offset in pixels.
  int ScrollPosition() const;
  void setScrollPosition(int row);
  int ScrollPositionX() const;
  void setScrollPositionX(int x);
  // The row and column under a point of the list's own coordinates; -1 when there is none.
  int RowFromXY(int x, int y) const;
  int ColumnFromXY(int x, int y) const;
  // Opens an editor on the cell, whatever its type.
  void EditCell(int row, int column);
  bool IsEditing() const { return state() == EditingState; }

  // ---- sorting ----

  int SortedColumn() const { return mSortedColumn; }
  void setSortedColumn(int column);
  int ColumnSortDirection(int column) const;
  void setColumnSortDirection(int column, int direction);
  // Sorts the rows by the sorted column, stably, in one step; the selection follows its rows.
  void Sort();
  // CompareRows: decides a pair of rows for the sort with result -1, 0 or 1 (for ascending order)
  // and answers true, or answers false and leaves the pair to the sort keys. Without one the keys
  // alone sort, which is what long lists want: a key is made once per row, not per comparison.
  using RowComparison = std::function<bool(int row1, int row2, int column, int& result)>;
  void setRowComparison(RowComparison comparison) { mRowComparison = std::move(comparison); }

  // ---- layout of a cell, shared by painting and pointer handling ----

  QRect disclosureRect(int row, const QRect& cell) const;
  QRect pictureRect(int row, const QRect& cell) const;
  QRect checkRect(int row, int column, const QRect& cell) const;
  // Where the cell's text starts, from the cell's left edge.
  int textLeft(int row, int column) const;
  // The width the cell needs to show the first line of its text whole, as it is drawn: from the
  // cell's left edge to the text, the text in the cell's font, and the room after it.
  int TextRoomNeeded(int row, int column) const;
  // The same for a text of that width in the cell's font, for code that has measured it already.
  virtual int TextRoomFor(int row, int column, int textWidth) const;

Q_SIGNALS:
  void Open();
  void Change();
  void ExpandRow(int row);
  void CollapseRow(int row);
  void DoubleClick();
  void CellAction(int row, int column);
  void CellClick(int row, int column, int x, int y);
  void CellLostFocus(int row, int column);
  void GotFocus();

protected:
  // Raised once, when the list is first shown.
  virtual void Event_Open();
  // The selection changed.
  virtual void Event_Change();
  // The folder was marked expanded; insert its children at row + 1 on.
  virtual void Event_ExpandRow(int row);
  // The folder's children are gone.
  virtual void Event_CollapseRow(int row);
  virtual void Event_DoubleClick();
  // The user changed the cell: edited its text or toggled its check box.
  virtual void Event_CellAction(int row, int column);
  // A press on the cell at x, y of the cell, or Space on a row whose pop-up cell it is; true
  // takes the press (the selection stays as it is).
  virtual bool Event_CellClick(int row, int column, int x, int y);
  // The editor of the cell closed.
  virtual void Event_CellLostFocus(int row, int column);
  virtual void Event_GotFocus();
  // One key per row for the column; by default the case-folded cell texts.
  virtual std::vector<ListRows::SortKey> Event_SortKeys(int column) const;
  // Paint hooks; the painter's origin is the cell's top left and it is clipped to the cell.
  // True: painted, the list's own drawing of that part is skipped.
  virtual bool Event_CellBackgroundPaint(QPainter& g, QSize cell, int row, int column);
  // x is where the text starts, y its baseline; pen and font are the text's.
  virtual bool Event_CellTextPaint(QPainter& g, QSize cell, int row, int column, int x, int y);

  // Where the cell's content starts after the tree's indentation and triangle.
  int contentLeft(int row, int column) const;

  void paintEvent(QPaintEvent* event) override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void changeEvent(QEvent* event) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  void showEvent(QShowEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void updateGeometries() override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
  friend class ListboxDelegate;

  bool isRow(int row) const;
  bool isColumn(int column) const;
  // Raise OutOfBoundsException for a row or column the list does not have.
  void requireRow(int row) const;
  void requireColumn(int column) const;
  void requireCell(int row, int column) const;
  void selectionHasChanged();
  std::vector<quint32> selectedRowKeys() const;
  void layoutColumns();
  // The rows' height follows the font unless the list fixes it.
  void updateRowHeight();
  void updateRowArea(int row);
  void headerSectionResized(int column, int oldSize, int newSize);
  void headerSectionClicked(int column);
  void updateSortIndicator();
  bool toggleCheckAt(int row, int column);
  int firstColumnOfType(int row, int type) const;
  bool hasPicture(int row, int column) const;

  ListboxModel* mModel;
  ListboxDelegate* mDelegate;
  int mLastIndex = -1;
  // A scroll position (a row) set before the rows it needs were laid out; -1: none.
  int mPendingScroll = -1;
  bool mHierarchical = false;
  bool mOpened = false;
  int mDefaultRowHeight = -1;
  int mSortedColumn = -1;
  std::vector<int> mSortDirections;
  std::vector<int> mActualWidths;
  bool mLayingOutColumns = false;
  QPersistentModelIndex mEditing;
  // Where the last plain press (no Shift or Control) of the left button was.
  QPersistentModelIndex mPlainPressAt;
  RowComparison mRowComparison;
  // The selected rows by their keys, as of the last Change.
  std::vector<quint32> mSelectedKeys;
};
