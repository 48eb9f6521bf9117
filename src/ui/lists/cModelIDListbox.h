#pragma once

#include "db/RowsBuilder.h"
#include "db/cModelID.h"
#include "db/cModelIDSelection.h"
#include "ui/controls/cListbox.h"
#include "ui/lists/IF_ModelIDListboxHost.h"

#include <QBasicTimer>
#include <QMimeData>
#include <QPointer>
#include <QVariant>

#include <memory>
#include <optional>

class DelegatingTimer;
class IF_HListable;
class cModel;
class cListboxRowMetaData;
class cRecordSetDisplayer;

// The list whose rows stand for records. A row's record id, summary and active flags live in the
// rows themselves (so that a refill of 100 000 rows makes no object per row); named values and
// kept records go into row data made on first use. Rows are found by record id through the rows'
// lookup, and the selection is read and set as ranges.
//
// Row -2 means the selected row for readers and the row added last for the setters and
// getFieldValue. Change reaches the host only when the selected records really changed.
class cModelIDListbox : public cListbox
{
  Q_OBJECT

public:
  explicit cModelIDListbox(QWidget* parent = nullptr);
  ~cModelIDListbox() override;

  template <class Host>
  void setModelIDHost(Host* host)
  {
    setHost(host);
    mIdHost = host;
  }

  cRecordSetDisplayer* RecordSetDisplayer() const;
  void setRecordSetDisplayer(cRecordSetDisplayer* displayer);

  // ---- row data ----

  std::optional<cModelID> ModelId(int row) const;
  // Raises std::invalid_argument for no record id, before anything changes; out_of_range for no
  // such row.
  void setModelId(int row, const std::optional<cModelID>& id);
  std::optional<cID> getID(int row) const;
  bool IsSummaryRow(int row) const;
  void setIsSummaryRow(int row, bool summary);
  bool IsActive(int row) const;
  void setIsActive(int row, bool active);
  QVariant getFieldValue(const QString& name, int row);
  void setFieldValue(const QString& name, const QVariant& value, int row);
  void storeModel(const std::shared_ptr<cModel>& record, int row, const QString& identifier);
  std::shared_ptr<cModel> getModel(int row, const QString& identifier) const;
  // As getModel, but a row without row data is given some (and keeps nothing yet), and a row
  // that does not exist raises OutOfBoundsException.
  std::shared_ptr<cModel> getStoredModelForRowAndCustomIdentifier(int row, const QString& identifier);
  std::shared_ptr<cModel> getModelForTableName(int row, const QString& table) const;
  QString tableNameForRow(int row) const;

  // ---- rows by record id ----

  // The first row from first to last (last -1: the list's last row; last < first: upwards).
  int getRowForModelId(const std::optional<cModelID>& id, int first = 0, int last = -1) const;
  bool HasModelId(const cModelID& id) const { return getRowForModelId(id) >= 0; }
  int getRowForId(const std::optional<cID>& id) const;
  cModelIDSelection ModelIdSelection(bool onlySelectedRows, bool allRowsWhenNoneSelected) const;
  std::vector<cModelID> ModelIDs() const;
  // Selects the rows of the records, all others deselected, in one step; no Change.
  void SelectRows(const cModelIDSelection& selection);
  // The rows that show the records, ascending.
  std::vector<int> rowsOfRecords(const std::vector<ListRows::RecordKey>& records) const;
  std::vector<ListRows::RecordKey> selectedRecords() const;

  // Keeps only the selected rows of the table selected.
  void DeselectAllRowsIfTableIsNot(const QString& table, bool withoutChangeHandling);

  // ---- record sets ----

  // The record set's rows from its current one on, inserted from the row on (row 0 empties the
  // list first): list column n shows result column n + 1, the "id" column no cell; folders and
  // their open state, levels, record ids and active flags from the tree columns.
  void DisplayRs(cRecordSet& rs, int firstRow);
  // Rows of a result inserted from the row on, in runs, with their folder, open and active state,
  // record ids and check marks; listColumns maps list columns to result columns.
  void InsertFacts(const std::shared_ptr<const PGresult>& result, std::vector<int> listColumns,
                   const std::vector<RowsBuilder::RowFacts>& facts, int at);
  // Writes the record set's current row into the row (-2: the row showing its record; a row past
  // the end is made first); byHeading puts each value under the heading of its column's name.
  void DisplayRsInRow(cRecordSet& rs, int row, bool byHeading);
  // Loads the selected record afresh and shows its information over the list's window, when the
  // host allows it (evModelsCanShowInfo).
  void HandleGetInfoRequest();
  // Inserts the row of the record set's current row at the row and answers it: a folder (opened
  // quietly when the set asks for it open) when it has sub-rows, else a plain row; indented by
  // its level. The caller fills its cells and record id.
  int createRow(cRecordSet& rs, int row);
  // Inserts the row of a tree record and answers it: directly under its parent's row, which is
  // opened quietly first, or at the top for a record of level 1 or whose parent no row shows; a
  // folder, opened quietly, when it has children of its own table, else a plain row; indented by
  // its level, showing its name and carrying its record id.
  int createRow(IF_HListable& record);

  // ---- selection changes ----

  bool rowChanged() const;
  bool SelectionChanged() const;
  // Takes the present selection as the one the host last saw.
  void rememberSelection();
  // Raises Change when the selected records differ from those the host last saw (after a refill
  // that restored the selection quietly); a list that never had a selection stays quiet.
  void reportSelectionIfChanged();

  // ---- trees ----

  cModelIDSelection& getCollapsedRowsModelIdSelection() { return mCollapsedRowsModelIds; }
  // The record ids of the rows the user has collapsed, read-only: the list's own set, so a reader
  // sees later collapses and expansions.
  const cModelIDSelection& CollapsedModelIDSelection() const { return mCollapsedRowsModelIds; }
  void SetCollapsedRowsModelIdSelection(const cModelIDSelection& selection) { mCollapsedRowsModelIds = selection; }
  // Hands the timer on to the entry count's own handler, then stops it.
  void handleRefreshRequest_OLD(DelegatingTimer& timer);
  bool IsRowSubOfOtherRow(int row, int otherRow) const;
  QString getSubTableNameForParentTable(const QString& table);

  // ---- record menu and context menu ----

  // Enables the record menu's open and information items and the edit menu's copy and cut items
  // for the selection, as the host allows; part of every enabling pass while the list has the
  // focus.
  void EnableMenuItems();
  // The context menu of the row's record at the global point: the standard entries the host
  // allows, the host's own, and the chosen entry carried out. False when the row is no row of
  // the list (nothing shown, the selection unchanged).
  bool ShowContextMenu(int row, QPoint global);

  // ---- drag and drop ----

  // True refuses the row as drop target: a row outside the list always, a row that shows the
  // dragged record or one below it in the tree, else as the host answers.
  bool RejectsThisDragItem(const QMimeData& data, int row);
  // Closes the row that a drag opened, once the drop target is neither it nor below it.
  void CollapseRowIfAppropriate();
  // Makes the dragged record a sub-entry of the target record after the user agreed; the list
  // calls it one loop turn after the drop, so that no question runs inside the drag.
  void AssignDroppedRecord(const cModelID& target, const cModelID& dragged);
  // The tick count (60 a second) of the drag's rest time.
  static qint64 Ticks();

  // ---- sorting ----

  bool IsDateColumn(int column);
  // The order of two rows by the column for ascending order (-1, 0, 1); the summary row answers
  // as the last row of the list's direction. The same order that sorting uses.
  int CompareRows(int row1, int row2, int column);

  // Row backgrounds in order of precedence: the drop target, a monochrome list, the host, the
  // row under the pointer, stripes on even rows; inactive rows' text is grey.
  static constexpr QRgb kMonochromeRow = 0xDADFE7;
  static constexpr QRgb kHoverRow = 0xE5EFFC;
  static constexpr QRgb kStripe = 0xF4F7FB;
  static constexpr QRgb kInactiveText = 0x999999;

Q_SIGNALS:
  // A drag of the selected rows starts, carrying the data; then it has ended, dropped or not.
  void DragStarting(QMimeData* data);
  void DragFinished();
  // For hosts that provide query rows or answer whether a row has sub-rows; the list itself
  // raises neither (the host interface answers the folder question).
  void evProvidesQueryRow();
  void evRowHasSubs(int row);

protected:
  void evOpen() override;
  bool evCellTextPaint(QPainter& g, QSize cell, int row, int column, int x, int y) override;
  bool Event_CellBackgroundPaint(QPainter& g, QSize cell, int row, int column) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void Event_DoubleClick() override;
  void mousePressEvent(QMouseEvent* event) override;
  // Return and Enter open the highlighted record as a double click does.
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void startDrag(Qt::DropActions supportedActions) override;
  void leaveEvent(QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

  void Event_Change() override;
  void Event_ExpandRow(int row) override;
  void Event_CollapseRow(int row) override;
  std::vector<ListRows::SortKey> Event_SortKeys(int column) const override;

private:
  IF_ModelIDListboxHost* idHost() const;
  int selectedOr(int row) const { return row == -2 ? ListIndex() : row; }
  int lastAddedOr(int row) const { return row == -2 ? LastIndex() : row; }
  // The row a setter writes (-2: the row added last); OutOfBoundsException when there is none.
  int rowToWrite(int row) const;
  std::shared_ptr<cListboxRowMetaData> getRowMetaData(int row, bool create);
  void installMenuHandlers();
  // DragOver: marks the row under the pointer; true refuses the drop there.
  bool DragOver(const QMimeData& data, int row);
  // The pointer has rested on the marked row of a tree: open it.
  void DragRested();
  void clearDropTarget();
  // Whether the row shows the record, or a row below one that does, or a record whose parents
  // lead to it.
  bool showsRecordOrItsSub(int row, const cModelID& record) const;

  IF_ModelIDListboxHost* mIdHost = nullptr;
  QPointer<cRecordSetDisplayer> mRecordSetDisplayer;
  cModelIDSelection mCollapsedRowsModelIds;
  std::optional<cModelID> mLastSelectedModelID;
  std::optional<cModelIDSelection> mLastSelectedModelIDSelection;
  // Runs out when the pointer has rested on the marked row (for trees, which open then).
  QBasicTimer mDragRestTimer;

  // --- kept with the row data; nothing calls it
  // The record from the first row whose row data answers the record id (kept there, else loaded
  // afresh); none when no row does.
  std::shared_ptr<cModel> getStoredModelForModelID(const cModelID& id);
};
