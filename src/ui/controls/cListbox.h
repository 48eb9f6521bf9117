#pragma once

#include "platform/gui/Listbox.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/IF_ListboxHost.h"

#include <QColor>
#include <QPointer>

#include <type_traits>
#include <vector>

class DelegatingTimer;
class IF_TextDisplayer;

// The program's list box: hidden columns, selecting and expanding without setting off the
// list's own change and expand handling, rows looked up by value, row geometry, the entry count
// shown in the host's text displayer, the pop-up cell's text and arrow, badges, background
// fills, and column sums and widths. Hosts customise it through IF_ListboxHost.
//
// With an action bar attached, Insert, Delete and the menu key (or Shift+F10) raise the bar's
// add, remove and action signals for the buttons it shows, so that the bar's commands are
// reachable from the keyboard.
class cListbox : public Listbox
{
  Q_OBJECT

public:
  // The entry count's text after the number.
  static inline const QString kDisplayedSuffix = QStringLiteral(" angezeigt");
  // Sizing columns: the margin of every measured text, the room of a row picture, and the rows
  // measured (0 to 50).
  static constexpr int kColumnMargin = 10;
  static constexpr int kPictureRoom = 16;
  static constexpr int kLastMeasuredRow = 50;
  static constexpr int kScrollBarWidth = 15;
  // The pop-up cell's arrow: 8 wide and high, its right corner 4 from the cell's right edge.
  static constexpr int kPopUpArrowRoom = 12;

  explicit cListbox(QWidget* parent = nullptr);
  ~cListbox() override;

  // The host answers the list's events; a QObject host is only asked while it lives.
  template <class Host>
  void setHost(Host* host)
  {
    mHost = host;
    if constexpr (std::is_base_of_v<QObject, Host>)
      mHostGuard = host;
    else
      mHostGuard = nullptr;
    mHostIsObject = std::is_base_of_v<QObject, Host>;
  }
  void setActionBar(ActionBar* bar);
  ActionBar* actionBar() const { return mActionBar; }

  // ---- columns and headings ----

  void HideColumn(int column);
  void HideColumnsWithZeroBasedArray(const std::vector<int>& columns);
  void HideColumnsWithOneBasedArray(const std::vector<int>& columns);
  bool IsColumnHidden(int column) const;
  int getNumOfHiddenColumns() const;
  int getNumOfVisibleColumns() const;
  QStringList getHeadings(bool onlyVisible) const;
  int getColForHeading(const QString& heading) const;

  // ---- selection and change handling ----

  bool IsOneRowSelected() const { return SelCount() == 1; }
  void DeactivateChangeHandler() { mChangeHandlerDeactivated = true; }
  void ActivateChangeHandler() { mChangeHandlerDeactivated = false; }
  bool ChangeHandlerDeactivated() const { return mChangeHandlerDeactivated; }
  // Selects the row with change handling off (and on again afterwards, whatever it was).
  void SetLine(int row, bool deselectOthers);
  void DeselectAllRows(bool withoutChangeHandling);
  void SelectAllRows(bool withoutChangeHandling);
  bool IsOneCellInColumnChecked(int column) const;

  // ---- expansion ----

  void DeactivateExpandRowHandler() { mExpandRowHandlerDeactivated = true; }
  void ActivateExpandRowHandler() { mExpandRowHandlerDeactivated = false; }
  bool ExpandRowHandlerDeactivated() const { return mExpandRowHandlerDeactivated; }
  void SetExpanded(int row, bool withoutExpandHandling, bool expanded);
  void reloadRowAsFolder(int row) { setRowIsFolder(row, true); }

  // ---- rows ----

  using Listbox::RemoveRow;
  // Collapses an expanded folder first; a row outside the list is ignored.
  void RemoveRow(int row, bool withoutChangeHandling);
  // Empties a list that has rows: raises evAllRowsDeleted and requests the entry count.
  void DeleteAllRows(bool withoutChangeHandling = false);
  // -2 stands for the row added last.
  int getLevel(int row) const;
  // From the row upwards, the first row at the level; -2 stands for the selected row.
  int getRootRow(int level, int row) const;
  bool RowHasSubs(int row) const;
  int getRowNumberForValue(const QString& value, int column) const;
  std::vector<int> getRowNumbersForValue(const QString& value, int column) const;
  void DisplayStringArray(const QStringList& texts);
  // Shows (false) or hides (true) the list when that differs from the last call.
  void InVisible(bool invisible);

  // ---- geometry ----

  int getRowFromCurMousePosition() const;
  int getColFromCurMousePosition() const;
  int getRowHeight() const { return RowHeight(); }
  int getNumOfVisibleLines() const;
  bool IsVerticalScrollbarVisible() const;

  // ---- drawing ----

  void DrawGradientBackgound(QPainter& g, QSize cell) const;
  void DrawCellBackGroundInColor(QPainter& g, QSize cell, const QColor& colour) const;
  bool HasMonochromeBackground() { return evHasMonochromeBackground(); }
  void DrawBadge(const QString& text, int row, int column, QPainter& g, QSize cell);
  bool IsXOverBadge(int row, int x) const;
  void redrawBadgeAsPressedButton() {}
  static QColor ListboxSelectedColor(bool active);
  static QColor LightBlueColor() { return QColor::fromRgb(0xECF0FC); }
  // Pops the items up as a menu under the cell (for pop-up cells) and answers the chosen text,
  // empty when none was chosen.
  QString PopUpCellMenu(int row, int column, const QStringList& items, const QString& current = QString());

  // ---- export (see ListExport) ----

  // Writes the shown rows (only the selected ones when asked) as text, or as CSV for a file
  // named "….csv". False when there is no file or it could not be written (the user is told).
  bool saveToFile(const QString& path, bool selectedRowsOnly) const;
  // saveToFile with selected rows only when the first flag is set and the second is not.
  bool Export(const QString& path, bool selectedRowsOnly, bool allRows) const;
  // The workbook of all rows (or the selected ones); on success the file is shown and a desktop
  // notice says so.
  bool exportToExcel(const QString& path, bool selectedRowsOnly = false) const;
  QList<QStringList> saveTo2DArrayInSystemEncoding(bool selectedRowsOnly) const;

  // ---- entry count ----

  IF_TextDisplayer* getNumOfEntriesDisplayer() { return evGetNumOfEntriesDisplayer(); }
  // Shows the row count one event-loop turn later; requests until then make one update.
  void refreshNumOfDisplayedRowsWithTimer();
  void handlerefreshNumOfDisplayedRowsWithTimer(DelegatingTimer& timer);

  // ---- column sums and widths ----

  double SumOfColAsDouble(int column) const;
  qint64 SumOfColAsInteger(int column) const;
  bool ColumnsValuesLookLikeMoneyValues(int column) const;
  bool ColumnsValuesLookLikeIntegerValues(int column) const;
  void OptimzeColumnWidths();
  // Each column's width that shows its heading and the texts of its first rows whole (0 for a
  // hidden column).
  std::vector<int> NeededColumnWidths() const;
  // A pop-up cell keeps the room of its arrow after the text.
  int TextRoomFor(int row, int column, int textWidth) const override;

  // Column of the badges (-1: none) and the drop-target, hover and drag state of the lists.
  int mBadgeColumnNumber = -1;
  bool mSupportsHoverOverHighlight = false;
  int mLastDraggedOverRow = -1;
  int mLastHoveredOverRow = -1;
  int mLastOpenedByDragRow = -1;
  qint64 mTimeDragHasEnteredRowInTicks = 0;

protected:
  // The events of IF_ListboxHost, asked of the host; a subclass that handles one overrides it.
  virtual void evOpen();
  virtual bool evHandlerefreshNumOfDisplayedRows();
  virtual bool evHasMonochromeBackground();
  virtual void evAllRowsDeleted();
  virtual bool evCellTextPaint(QPainter& g, QSize cell, int row, int column, int x, int y);
  virtual bool evAcceptTextDrop();
  virtual bool evEnableDrag();
  virtual bool evCellLostFocus(int row, int column);
  virtual IF_TextDisplayer* evGetNumOfEntriesDisplayer();
  virtual bool evOptimizeColumnWidths();

  void Event_Open() override;
  void Event_GotFocus() override;
  void Event_CellLostFocus(int row, int column) override;
  bool Event_CellTextPaint(QPainter& g, QSize cell, int row, int column, int x, int y) override;
  virtual void Event_DragExit();

  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

  IF_ListboxHost& host() const;

private:
  // The columns as the sizing would make them, and whether any is narrower than that.
  std::vector<int> neededColumnWidths(int& visibleColumns) const;
  int contentWidth() const;

  IF_ListboxHost* mHost = nullptr;
  QPointer<QObject> mHostGuard;
  bool mHostIsObject = false;
  QPointer<ActionBar> mActionBar;
  DelegatingTimer* mDelegatingTimer = nullptr;
  std::vector<int> mBadgesLeftBorders;
  bool mChangeHandlerDeactivated = false;
  bool mExpandRowHandlerDeactivated = false;
  bool mIsInvisibleOrFrozen = false;

public:
  // --- kept with the exports; nothing calls it
  // Writes nothing (exportToExcel writes the workbook).
  void saveToExcel_WIN(bool) const {}
};
