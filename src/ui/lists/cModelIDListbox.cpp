/*
 * Ties the rows of a list to database records. A row can carry a table name and a number, and
 * lookups, selection memory, menus and drops go by that record id, because row numbers shift when
 * rows are inserted, removed or collapsed. Many events ask the host through idHost first, and its
 * answer decides whether the list goes on by itself. The remembered selection decides whether a
 * change is passed on. During a drag, mLastDraggedOverRow holds the marked row,
 * mLastOpenedByDragRow the folder to close again, and mDragRestTimer notices a resting pointer.
 */
#include "ui/lists/cModelIDListbox.h"

#include "db/DelegatingTimer.h"
#include "db/RowsBuilder.h"
#include "db/cRecordSet.h"
#include "db/cUnitOfWork.h"
#include "foundation/Grammatik.h"
#include "foundation/OutOfBoundsException.h"
#include "foundation/UIStuff.h"
#include "model/IF_Assigner.h"
#include "model/IF_HListable.h"
#include "model/cClassificationNode.h"
#include "model/cModel.h"
#include "platform/ListRows.h"
#include "platform/ListboxModel.h"
#include "platform/RecordRowOrder.h"
#include "platform/gui/GraphicsHelpers.h"
#include "platform/gui/MenuBars.h"
#include "platform/gui/MenuHandlers.h"
#include "platform/gui/MenuItem.h"
#include "platform/gui/MenuPresenter.h"
#include "platform/gui/NamedPictures.h"
#include "platform/gui/PointerPosition.h"
#include "platform/gui/WindowExtensions.h"
#include "settings/gui/ActionGuard.h"
#include "ui/controls/ListBoxExtensions.h"
#include "ui/lists/RecordDragText.h"
#include "ui/lists/cHierarchicalRecordSetDisplayer.h"
#include "ui/lists/cListboxRowMetaData.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTimerEvent>

#include <algorithm>

#include <numeric>
#include <stdexcept>

namespace {

// A row without a record has an invalid key, which becomes none here, so callers test one optional
// instead of a table and a number.
std::optional<cModelID> modelIdOf(const ListRows::RecordKey& key)
{
  if (!key.isValid())
    return std::nullopt;
  return cModelID(key.table, cID(key.id, false));
}

ListRows::RecordKey keyOf(const cModelID& id) { return {id.TableName(), id.getIDAsInteger()}; }

// A pointer resting on a row for more than 30 ticks opens it.
constexpr qint64 kRestTicks = 30;
// 30 ticks at 60 to the second are 500 ms; with 10 ms on top the timer fires after 510.
constexpr int kRestMilliseconds = int(kRestTicks * 1000 / 60) + 10;
// Parent chains longer than this are taken as broken rather than followed further.
constexpr int kLongestParentChain = 256;

const QString kNotIntended = QStringLiteral("Eine solche Zuteilung ist hier nicht vorgesehen.");

}  // namespace

cModelIDListbox::cModelIDListbox(QWidget* parent) : cListbox(parent)
{
  // The list marks the drop target itself (a highlighted row).
  setDropIndicatorShown(false);
  // The row under the pointer lights up when the host asks for it.
  viewport()->setMouseTracking(true);
  // Every row shows the picture of its record's kind; a row's own picture goes before it.
  for (const QString& table : GraphicsHelpers::getTableNamesWithIcons())
    if (const QIcon icon = GraphicsHelpers::getIconForTableName(table, 16); !icon.isNull())
      rowsModel().setTablePicture(table, icon);
  installMenuHandlers();
}

cModelIDListbox::~cModelIDListbox() = default;

cRecordSetDisplayer* cModelIDListbox::RecordSetDisplayer() const { return mRecordSetDisplayer; }

void cModelIDListbox::setRecordSetDisplayer(cRecordSetDisplayer* displayer) { mRecordSetDisplayer = displayer; }

// Answers mIdHost only while the base still has that same object as its host, and null otherwise,
// so each caller has to test the result.
IF_ModelIDListboxHost* cModelIDListbox::idHost() const
{
  // The base answers a silent host once a QObject host is gone.
  return mIdHost && &host() == static_cast<IF_ListboxHost*>(mIdHost) ? mIdHost : nullptr;
}

// ---- row data ----

int cModelIDListbox::rowToWrite(int row) const
{
  // Resolved before the check, so that both the check and the message of the exception concern the
  // row that is really written.
  row = lastAddedOr(row);
  if (!ListBoxExtensions::IsPopulatedRow(*this, row))
    throw OutOfBoundsException(QStringLiteral("no row %1").arg(row));
  return row;
}

std::optional<cModelID> cModelIDListbox::ModelId(int row) const
{
  // Reading is lenient where rowToWrite throws: a row that does not exist simply has no record id.
  row = selectedOr(row);
  if (!ListBoxExtensions::IsPopulatedRow(*this, row))
    return std::nullopt;
  return modelIdOf(rows().record(row));
}

void cModelIDListbox::setModelId(int row, const std::optional<cModelID>& id)
{
  if (!id)
    throw std::invalid_argument("a row's record id cannot be set to none");
  rowsModel().setRecord(rowToWrite(row), id->TableName(), id->getIDAsInteger());
}

std::optional<cID> cModelIDListbox::getID(int row) const
{
  const std::optional<cModelID> id = ModelId(row);
  return id ? std::optional<cID>(id->ID()) : std::nullopt;
}

bool cModelIDListbox::IsSummaryRow(int row) const
{
  row = selectedOr(row);
  return ListBoxExtensions::IsPopulatedRow(*this, row) && rows().isSummary(row);
}

void cModelIDListbox::setIsSummaryRow(int row, bool summary) { rowsModel().setSummary(rowToWrite(row), summary); }

bool cModelIDListbox::IsActive(int row) const
{
  row = selectedOr(row);
  return ListBoxExtensions::IsPopulatedRow(*this, row) && rows().isActive(row);
}

void cModelIDListbox::setIsActive(int row, bool active) { rowsModel().setActive(rowToWrite(row), active); }

std::shared_ptr<cListboxRowMetaData> cModelIDListbox::getRowMetaData(int row, bool create)
{
  if (!ListBoxExtensions::IsPopulatedRow(*this, row))
    return nullptr;
  const QVariant tag = RowTag(row);
  // A tag of another type and a null pointer both count as no row data. With create, the new
  // object then takes the tag's place, so a window cannot keep its own kind of tag on a row that
  // also needs row data.
  if (tag.canConvert<cListboxRowMetaDataPtr>()) {
    if (auto data = tag.value<cListboxRowMetaDataPtr>())
      return data;
  }
  if (!create)
    return nullptr;
  auto data = std::make_shared<cListboxRowMetaData>();
  // The tag and the caller share one object: what is changed through the answer stays with the
  // row.
  setRowTag(row, QVariant::fromValue(data));
  return data;
}

std::shared_ptr<cModel> cModelIDListbox::getStoredModelForModelID(const cModelID& id)
{
  for (int row = 0; row < ListCount(); ++row) {
    if (const auto data = getRowMetaData(row, false)) {
      if (std::shared_ptr<cModel> record = data->getModel(id))
        return record;
    }
  }
  return nullptr;
}

QVariant cModelIDListbox::getFieldValue(const QString& name, int row)
{
  const auto data = getRowMetaData(lastAddedOr(row), true);
  if (!data)
    throw OutOfBoundsException(QStringLiteral("no row %1").arg(row));
  // Raises std::out_of_range for a name not stored, which includes every name of a row whose data
  // was created just above.
  return data->getFieldvalue(name);
}

void cModelIDListbox::setFieldValue(const QString& name, const QVariant& value, int row)
{
  const auto data = getRowMetaData(lastAddedOr(row), true);
  if (!data)
    throw OutOfBoundsException(QStringLiteral("no row %1").arg(row));
  data->setFieldvalue(name, value);
}

void cModelIDListbox::storeModel(const std::shared_ptr<cModel>& record, int row, const QString& identifier)
{
  // A row that does not exist drops the record without an error, unlike setFieldValue, which
  // throws.
  if (const auto data = getRowMetaData(selectedOr(row), true))
    data->storeModel(record, identifier);
}

std::shared_ptr<cModel> cModelIDListbox::getModel(int row, const QString& identifier) const
{
  // With create false the call only reads the tag, which is why casting the const away changes
  // nothing in the list.
  const auto data = const_cast<cModelIDListbox*>(this)->getRowMetaData(selectedOr(row), false);
  return data ? data->getModelByCustomIdentifier(identifier) : nullptr;
}

std::shared_ptr<cModel> cModelIDListbox::getStoredModelForRowAndCustomIdentifier(int row, const QString& identifier)
{
  const auto data = getRowMetaData(selectedOr(row), true);
  if (!data)
    throw OutOfBoundsException(QStringLiteral("no row %1").arg(row));
  // Null means that the row keeps no such record; a missing row has already thrown above, where
  // getModel answers null for both.
  return data->getModelByCustomIdentifier(identifier);
}

std::shared_ptr<cModel> cModelIDListbox::getModelForTableName(int row, const QString& table) const
{
  const auto data = const_cast<cModelIDListbox*>(this)->getRowMetaData(selectedOr(row), false);
  return data ? data->getModelForTableName(table) : nullptr;
}

QString cModelIDListbox::tableNameForRow(int row) const
{
  const std::optional<cModelID> id = ModelId(row);
  return id ? id->TableName() : QString();
}

// ---- rows by record id ----

int cModelIDListbox::getRowForModelId(const std::optional<cModelID>& id, int first, int last) const
{
  if (!id || !ListBoxExtensions::IsPopulatedRow(*this, first))
    return -1;
  // -1 stands for the last row. Since first is a populated row, the search then runs downwards.
  if (last == -1)
    last = ListCount() - 1;
  const QList<int> found = rows().rowsOfRecord(id->TableName(), id->getIDAsInteger());
  if (last >= first) {
    for (const int row : found) {
      if (row >= first && row <= last)
        return row;
    }
    return -1;
  }
  // With last above first the search runs upwards: for first 9 and last 4 the found rows are
  // walked from the back, and the first one between 4 and 9 is the answer.
  for (auto it = found.crbegin(); it != found.crend(); ++it) {
    if (*it <= first && *it >= last)
      return *it;
  }
  return -1;
}

int cModelIDListbox::getRowForId(const std::optional<cID>& id) const
{
  if (!id)
    return -1;
  for (int row = 0; row < ListCount(); ++row) {
    // Only the number is compared, not the table. In a list that mixes tables the topmost row with
    // the number answers, so use getRowForModelId where the table matters.
    if (const ListRows::RecordKey key = rows().record(row); key.isValid() && key.id == id->getAsInteger())
      return row;
  }
  return -1;
}

cModelIDSelection cModelIDListbox::ModelIdSelection(bool onlySelectedRows, bool allRowsWhenNoneSelected) const
{
  cModelIDSelection selection;
  if (ListCount() == 0)
    return selection;
  std::vector<int> taken;
  // In a single-selection list both parameters are without effect: the answer is the selected row
  // or nothing.
  if (SelectionType() == kSelectionSingle) {
    if (IsOneRowSelected())
      taken.push_back(ListIndex());
  } else {
    taken = SelectedRows();
    // With onlySelectedRows false every row is taken, whatever is selected. With it true,
    // allRowsWhenNoneSelected still widens an empty selection to the whole list: in a list of 5
    // rows iota then fills in 0 to 4.
    if (!onlySelectedRows || (allRowsWhenNoneSelected && taken.empty())) {
      taken.resize(std::size_t(ListCount()));
      std::iota(taken.begin(), taken.end(), 0);
    }
  }
  for (const int row : taken) {
    // Rows without a record id are passed over, so the answer can be smaller than the number of
    // rows taken.
    if (const std::optional<cModelID> id = modelIdOf(rows().record(row)))
      selection.AddModelId(*id);
  }
  return selection;
}

std::vector<cModelID> cModelIDListbox::ModelIDs() const
{
  std::vector<cModelID> ids;
  for (int row = 0; row < ListCount(); ++row) {
    if (const std::optional<cModelID> id = modelIdOf(rows().record(row)))
      ids.push_back(*id);
  }
  return ids;
}

std::vector<ListRows::RecordKey> cModelIDListbox::selectedRecords() const
{
  std::vector<ListRows::RecordKey> records;
  // Records are collected instead of row numbers, so that rowsOfRecords can find the same
  // selection again after rows have moved.
  for (const int row : SelectedRows()) {
    if (ListRows::RecordKey key = rows().record(row); key.isValid())
      records.push_back(std::move(key));
  }
  return records;
}

std::vector<int> cModelIDListbox::rowsOfRecords(const std::vector<ListRows::RecordKey>& records) const
{
  std::vector<int> found;
  found.reserve(records.size());
  for (const ListRows::RecordKey& key : records) {
    // A record shown in several rows gives only the first of them, and one not shown gives none.
    // The answer can therefore be shorter than the input, and its positions do not match.
    const QList<int> shown = rows().rowsOfRecord(key.table, key.id);
    if (!shown.isEmpty())
      found.push_back(shown.first());
  }
  return found;
}

void cModelIDListbox::SelectRows(const cModelIDSelection& selection)
{
  std::vector<ListRows::RecordKey> records;
  for (const cModelID& id : selection.Values())
    records.push_back(keyOf(id));
  // The change handler is off during the selection, so a selection made by the program is not
  // reported as the user's. Records the list does not show are left out by rowsOfRecords.
  DeactivateChangeHandler();
  Listbox::SelectRows(rowsOfRecords(records), true);
  ActivateChangeHandler();
}

void cModelIDListbox::DeselectAllRowsIfTableIsNot(const QString& table, bool withoutChangeHandling)
{
  const std::vector<int> selected = SelectedRows();
  if (selected.empty())
    return;
  if (withoutChangeHandling)
    DeactivateChangeHandler();
  std::vector<int> kept;
  for (const int row : selected) {
    if (rows().record(row).table.compare(table, Qt::CaseInsensitive) == 0)
      kept.push_back(row);
  }
  // When every selected row belongs to the table, nothing is selected anew.
  if (kept.size() != selected.size())
    Listbox::SelectRows(kept, true);
  if (withoutChangeHandling)
    ActivateChangeHandler();
}

// ---- record sets ----

void cModelIDListbox::DisplayRs(cRecordSet& rs, int firstRow)
{
  // Row 0 means a refill: the old rows go first. Any other number inserts among the rows already
  // there.
  if (firstRow == 0)
    DeleteAllRows(true);
  const std::shared_ptr<const PGresult> result = rs.SharedResult();
  RowsBuilder::ColumnMap map = RowsBuilder::MapColumns(rs, {});
  // Cells here are texts, lined up with the result's columns.
  map.checkboxes.clear();
  const std::vector<RowsBuilder::RowFacts> facts = RowsBuilder::Describe(rs, map, std::nullopt);
  if (result && !facts.empty()) {
    std::vector<int> listColumns(std::size_t(ColumnCount()), -1);
    // List column n shows result column n, both from 0. The id column stays at -1 and its list
    // column empty, so the columns after it are not moved: with the id at 0 and a name at 1, the
    // name stands in list column 1. cListboxRow, in contrast, closes that gap.
    for (int column = 0; column < ColumnCount() && column < PQnfields(result.get()); ++column)
      listColumns[std::size_t(column)] = column == map.idColumn ? -1 : column;
    // The clamp turns a start beyond the end into appending: 50 in a list of 10 rows inserts at
    // 10.
    InsertFacts(result, std::move(listColumns), facts, std::clamp(firstRow, 0, ListCount()));
  }
  if (getNumOfEntriesDisplayer())
    refreshNumOfDisplayedRowsWithTimer();
}

void cModelIDListbox::InsertFacts(const std::shared_ptr<const PGresult>& result, std::vector<int> listColumns,
                                  const std::vector<RowsBuilder::RowFacts>& facts, int at)
{
  if (!result || facts.empty())
    return;
  const int block = AddResult(result, std::move(listColumns));
  // A run is inserted with the source row and depth of its first fact, so its rows must share a
  // depth and follow each other in the result. Successive rows of depths 0, 1, 1, 0 take three
  // calls, for 1, 2 and 1 rows.
  RowsBuilder::ForEachRun(facts, [&](std::size_t first, int count) {
    InsertResultRows(at + int(first), block, facts[first].sourceRow, count, facts[first].depth);
  });
  ListboxModel& model = rowsModel();
  // Fact i belongs to row at + i, which holds because the runs above were inserted in order and
  // without gaps.
  for (std::size_t i = 0; i < facts.size(); ++i) {
    const RowsBuilder::RowFacts& f = facts[i];
    const int row = at + int(i);
    model.setFolder(row, f.folder);
    // Writes the flag in the model directly instead of going through SetExpanded, since the child
    // rows are part of the facts or are loaded later.
    model.setExpandedFlag(row, f.expanded);
    model.setActive(row, f.active);
    // A fact without a table leaves its row without a record id; lookups by record then pass it
    // over.
    if (!f.table.isEmpty())
      model.setRecord(row, f.table, f.id);
    for (const int column : f.checked) {
      // Boxes are only ticked here, not cleared: the rows are new. Checked columns the list does
      // not have are skipped.
      if (column < ColumnCount())
        model.setCellCheck(row, column, Qt::Checked);
    }
  }
}

void cModelIDListbox::DisplayRsInRow(cRecordSet& rs, int row, bool byHeading)
{
  if (rs.rowCount() == 0 || !rs.IsOnValidPostion())
    return;
  int idColumn = rs.findColumn(QStringLiteral("id"));
  if (idColumn < 0)
    idColumn = rs.findColumn(QStringLiteral("model_id"));
  // -2 asks for the row that already shows the set's record. When there is none, nothing is
  // written and no row is added.
  if (row == -2) {
    row = getRowForModelId(rs.getAsModelId(QStringLiteral("model_id")));
    if (row < 0)
      return;
  }
  // Missing rows are appended until the wanted one exists: row 5 in a list of 3 rows adds three.
  while (ListCount() < row + 1)
    AddRow(QString());
  for (int column = 1; column <= rs.columnCount(); ++column) {
    if (column == idColumn) {
      if (const std::optional<cModelID> id = rs.getAsModelId(QStringLiteral("model_id")))
        setModelId(row, id);
      continue;
    }
    // Record-set columns count from 1 and list columns from 0. By position, column 3 goes to list
    // column 2; by heading, a name that no list column bears gives no valid column and is skipped.
    const int listColumn = byHeading ? getColForHeading(rs.ColumnName(column)) : column - 1;
    if (listColumn >= 0 && listColumn < ColumnCount())
      setCell(row, listColumn, rs.stringValue(column));
  }
}

int cModelIDListbox::createRow(cRecordSet& rs, int row)
{
  const int depth = std::clamp(int(rs.getLevelOneBased()) - 1, 0, ListRows::kMaximumDepth);
  if (!rs.HasSubs()) {
    InsertRow(row, QString(), depth);
    return LastIndex();
  }
  InsertFolder(row, QString(), depth);
  const int folder = LastIndex();
  if (rs.OpenSubs())
    SetExpanded(folder, true, true);
  return folder;
}

int cModelIDListbox::createRow(IF_HListable& record)
{
  const qint64 level = record.getLevelOneBased();
  // Row 0 is the place of a top-level record and also of a deeper one whose parent the list does
  // not show.
  int at = 0;
  if (level > 1) {
    const cModelID parent = record.getParentModelID();
    if (const int parentRow = parent.IsNullModelID() ? -1 : getRowForModelId(parent); parentRow >= 0) {
      // The new row goes below it as a child: the parent becomes a folder that shows its children
      // without loading them.
      if (!RowIsFolder(parentRow))
        reloadRowAsFolder(parentRow);
      SetExpanded(parentRow, true, true);
      // The new row becomes the first child, above the siblings already shown.
      at = parentRow + 1;
    }
  }
  const int depth = std::clamp(int(level) - 1, 0, ListRows::kMaximumDepth);
  const QString name = record.Bezeichnung(true);
  if (record.HasSubs(record.TableName())) {
    InsertFolder(at, name, depth);
    SetExpanded(LastIndex(), true, true);
  } else {
    InsertRow(at, name, depth);
  }
  const int row = LastIndex();
  // Only a cModel has a record id to give; another IF_HListable gets a row without one.
  if (auto* model = dynamic_cast<cModel*>(&record))
    setModelId(row, model->ModelId(true));
  return row;
}

void cModelIDListbox::HandleGetInfoRequest()
{
  IF_ModelIDListboxHost* host = idHost();
  if (!host || !host->evModelsCanShowInfo(*this))
    return;
  // -2 is passed through selectedOr in ModelId, so no row number has to be known here.
  const std::optional<cModelID> id = ModelId(-2);
  if (!id)
    return;
  if (const std::shared_ptr<cModel> record = cModel::NewInstance(id, false))
    record->ShowInfo(window());
}

// ---- selection changes ----

bool cModelIDListbox::rowChanged() const
{
  const std::optional<cModelID> present = ModelId(-2);
  // One id remembered and none present, or the reverse, is a change without a comparison; when
  // both are missing, the last line answers false.
  if (mLastSelectedModelID.has_value() != present.has_value())
    return true;
  return present && *present != *mLastSelectedModelID;
}

bool cModelIDListbox::SelectionChanged() const
{
  if (!mLastSelectedModelIDSelection)
    return true;
  const cModelIDSelection present = ModelIdSelection(true, false);
  return present.Operator_Compare(&*mLastSelectedModelIDSelection) != 0;
}

void cModelIDListbox::rememberSelection()
{
  mLastSelectedModelID = ModelId(-2);
  mLastSelectedModelIDSelection = ModelIdSelection(true, false);
}

void cModelIDListbox::reportSelectionIfChanged()
{
  // SelectionChanged takes a missing memory for a change, so an empty selection at the start would
  // be reported. It is only remembered here, and the first real selection is the first one told.
  if (!mLastSelectedModelIDSelection && SelCount() == 0) {
    rememberSelection();
    return;
  }
  Event_Change();
}

void cModelIDListbox::Event_Change()
{
  // Nothing is remembered while the handler is off, so the next change is compared with the
  // selection from before.
  if (ChangeHandlerDeactivated())
    return;
  const bool changed = SelectionType() == kSelectionSingle ? rowChanged() : SelectionChanged();
  // The comparison has to come before this, and the base event after it: a handler that changes
  // the selection again is then compared with the present state and not with the older one.
  rememberSelection();
  refreshNumOfDisplayedRowsWithTimer();
  if (changed)
    cListbox::Event_Change();
}

// ---- trees ----

void cModelIDListbox::Event_ExpandRow(int row)
{
  // Done before the test of the handler, so the memory of collapsed records is also right for rows
  // that the program opens itself.
  if (const std::optional<cModelID> id = ModelId(row))
    mCollapsedRowsModelIds.RemoveModelId(*id);
  if (ExpandRowHandlerDeactivated())
    return;
  // A click on the arrow loads the children: a failing load is told here, the row stays open.
  ActionGuard::Run([this, row] {
    // A host that answers true has taken over the expansion, and neither the base event nor the
    // displayer runs.
    if (IF_ModelIDListboxHost* host = idHost(); host && host->evExpandRow(*this, row))
      return;
    cListbox::Event_ExpandRow(row);
    // The cast gives null without a displayer and for one that shows no tree, so only a
    // hierarchical displayer loads children.
    if (auto* tree = qobject_cast<cHierarchicalRecordSetDisplayer*>(mRecordSetDisplayer.data()))
      tree->ExpandRow(row);
  });
}

void cModelIDListbox::Event_CollapseRow(int row)
{
  if (const std::optional<cModelID> id = ModelId(row))
    mCollapsedRowsModelIds.AddModelId(*id);
  ActionGuard::Run([this, row] {
    // The host is told but has no say: unlike an expansion, the collapse goes on whatever it does.
    if (IF_ModelIDListboxHost* host = idHost())
      host->evCollapseRow(*this, row);
    cListbox::Event_CollapseRow(row);
  });
  // The children went with the collapse: the count line says so.
  refreshNumOfDisplayedRowsWithTimer();
}

void cModelIDListbox::handleRefreshRequest_OLD(DelegatingTimer& timer)
{
  handlerefreshNumOfDisplayedRowsWithTimer(timer);
  // Switched off after the refresh, so that one request leads to one refresh.
  timer.setMode(DelegatingTimer::Off);
}

bool cModelIDListbox::IsRowSubOfOtherRow(int row, int otherRow) const
{
  if (!mRecordSetDisplayer || !ListBoxExtensions::IsPopulatedRow(*this, row))
    return false;
  const int column = mRecordSetDisplayer->ParentIdsColumn();
  const std::optional<cModelID> other = ModelId(otherRow);
  if (column < 0 || column >= ColumnCount() || !other)
    return false;
  // The cell holds a PostgreSQL array as text: "{3,12,40}" is split into 3, 12 and 40. Whole
  // elements are compared, so that id 1 does not match 12. The ids name no table.
  QString ids = Cell(row, column);
  ids.remove('{').remove('}');
  return ids.split(',').contains(other->getIdAsString());
}

QString cModelIDListbox::getSubTableNameForParentTable(const QString& table)
{
  IF_ModelIDListboxHost* host = idHost();
  return host ? host->evGetSubTableNameForParentTable(*this, table) : QString();
}

// ---- sorting ----

bool cModelIDListbox::IsDateColumn(int column)
{
  if (column < 0 || column >= ColumnCount())
    return false;
  // The heading decides first; the host is asked only about columns whose heading does not tell.
  if (RecordRowOrder::IsDateHeading(Heading(column)))
    return true;
  IF_ModelIDListboxHost* host = idHost();
  return host && host->evOrderColumnByParsingCellAsDate(*this, column);
}

int cModelIDListbox::CompareRows(int row1, int row2, int column)
{
  // Without a sorted column the comparison is ascending. The direction is handed to compare
  // instead of turning its result round here.
  const bool ascending = SortedColumn() < 0 || ColumnSortDirection(SortedColumn()) != kSortDescending;
  return RecordRowOrder(rows(), column, IsDateColumn(column)).compare(row1, row2, ascending);
}

std::vector<ListRows::SortKey> cModelIDListbox::Event_SortKeys(int column) const
{
  // The cast is needed because IsDateColumn passes the list to the host as a non-const reference.
  const bool dates = const_cast<cModelIDListbox*>(this)->IsDateColumn(column);
  return RecordRowOrder(rows(), column, dates).keys();
}

// ---- drag and drop ----

qint64 cModelIDListbox::Ticks()
{
  static QElapsedTimer clock;
  if (!clock.isValid())
    clock.start();
  // The clock starts with the first call, so only differences between two answers mean anything.
  // Multiplying comes first because whole numbers are divided: 500 ms give 30 ticks, while 500 /
  // 1000 would already be 0.
  return clock.elapsed() * 60 / 1000;
}

bool cModelIDListbox::showsRecordOrItsSub(int row, const cModelID& record) const
{
  if (!ListBoxExtensions::IsPopulatedRow(*this, row))
    return false;
  // Up the tree as the list shows it: the rows above with a smaller depth are the parents.
  int depth = rows().depth(row) + 1;
  // The start value is one more than the row's own depth, so the row itself is tested first. With
  // depths 0, 1, 2, 2 and a start at row 3, rows 3, 1 and 0 are tested; row 2 is a sibling and
  // passed over. Depth 0 ends the climb.
  for (int r = row; r >= 0 && depth > 0; --r) {
    if (rows().depth(r) >= depth)
      continue;
    depth = rows().depth(r);
    if (const std::optional<cModelID> id = ModelId(r); id && *id == record)
      return true;
  }
  // A row may carry the ids of all its parents.
  if (mRecordSetDisplayer && Hierarchical()) {
    const int column = mRecordSetDisplayer->ParentIdsColumn();
    // The parent ids are plain numbers, so they are only comparable when the row and the record
    // are of the same table.
    if (column >= 0 && column < ColumnCount() &&
        tableNameForRow(row).compare(record.TableName(), Qt::CaseInsensitive) == 0) {
      QString ids = Cell(row, column);
      ids.remove(u'{').remove(u'}');
      return ids.split(u',').contains(record.getIdAsString());
    }
  }
  return false;
}

bool cModelIDListbox::RejectsThisDragItem(const QMimeData& data, int row)
{
  if (!ListBoxExtensions::IsPopulatedRow(*this, row))
    return true;
  // A record may not land on itself or anywhere below itself. Text that names no record passes
  // this test and is left to the host.
  if (const std::optional<cModelID> dragged = RecordDragText::Parse(data);
      dragged && showsRecordOrItsSub(row, *dragged))
    return true;
  IF_ModelIDListboxHost* host = idHost();
  // Asked last, the host can add refusals but cannot lift the ones above.
  return host && host->evRejectsThisDragItem(*this, data, row);
}

void cModelIDListbox::CollapseRowIfAppropriate()
{
  const int opened = mLastOpenedByDragRow;
  if (!ListBoxExtensions::IsPopulatedRow(*this, opened) || !rows().isFolder(opened) || !rows().isExpanded(opened) ||
      opened == mLastDraggedOverRow)
    return;
  // The folder stays open while the pointer is inside it, judged by the parent ids or by position:
  // folder 4 with 3 children covers rows 5 to 7. The second test also serves lists without a
  // parent ids column.
  if (ListBoxExtensions::IsPopulatedRow(*this, mLastDraggedOverRow) &&
      (IsRowSubOfOtherRow(mLastDraggedOverRow, opened) ||
       (mLastDraggedOverRow > opened && mLastDraggedOverRow <= opened + rows().childCount(opened))))
    return;
  // Counted before closing, because the children are gone afterwards. With 3 of them removed, a
  // mark on row 8 moves to row 5.
  const int removed = rows().childCount(opened);
  setExpanded(opened, false);
  // The marked row moves up with the rows below the closed one.
  if (mLastDraggedOverRow > opened)
    mLastDraggedOverRow -= removed;
  mLastOpenedByDragRow = -1;
}

// Answers true when the drag may not land on the row, false when it may. As a side effect it moves
// the mark and, in a tree, opens a folder the pointer has rested on.
bool cModelIDListbox::DragOver(const QMimeData& data, int row)
{
  if (IF_ModelIDListboxHost* host = idHost())
    host->evBeforeDrag(*this);
  bool rested = false;
  // A pointer outside the rows gives -1, which equals a cleared mark; the closing test then
  // refuses it without asking the host.
  if (row == mLastDraggedOverRow) {
    rested = Ticks() - mTimeDragHasEnteredRowInTicks > kRestTicks;
  } else {
    // A new row starts the rest anew, for the tick count and for the timer.
    mTimeDragHasEnteredRowInTicks = Ticks();
    mDragRestTimer.stop();
    if (RejectsThisDragItem(data, row)) {
      InvalidateCell(mLastDraggedOverRow, -1);
      // A refused row is not remembered, so the next move over it asks again and a changed answer
      // takes effect.
      mLastDraggedOverRow = -1;
      return true;
    }
    // Both rows are redrawn, the new one to get the highlight and the old one to lose it.
    InvalidateCell(row, -1);
    InvalidateCell(mLastDraggedOverRow, -1);
    mLastDraggedOverRow = row;
    if (Hierarchical())
      mDragRestTimer.start(kRestMilliseconds, this);
  }
  if (!Hierarchical())
    return !ListBoxExtensions::IsPopulatedRow(*this, mLastDraggedOverRow);
  if (rested)
    DragRested();
  // The member is read again because DragRested may have closed a folder above and moved the mark.
  return !ListBoxExtensions::IsPopulatedRow(*this, mLastDraggedOverRow);
}

void cModelIDListbox::DragRested()
{
  // Closing comes first, since it can shift the marked row; the row number is read only
  // afterwards.
  CollapseRowIfAppropriate();
  const int row = mLastDraggedOverRow;
  // A closed folder shows no sub-rows yet: being a folder is what counts.
  // The row opened last is remembered (not every row passed over), so that it closes again.
  if (ListBoxExtensions::IsPopulatedRow(*this, row) && rows().isFolder(row) && !rows().isExpanded(row)) {
    setExpanded(row, true);
    mLastOpenedByDragRow = row;
  }
}

void cModelIDListbox::timerEvent(QTimerEvent* event)
{
  // Timer events of the base class arrive here too and have to be passed on.
  if (event->timerId() != mDragRestTimer.timerId()) {
    cListbox::timerEvent(event);
    return;
  }
  // Drag events come only while the pointer moves: the rest is noticed here.
  mDragRestTimer.stop();
  // The mark may have been cleared since the timer was started.
  if (!ListBoxExtensions::IsPopulatedRow(*this, mLastDraggedOverRow))
    return;
  DragRested();
}

void cModelIDListbox::dragEnterEvent(QDragEnterEvent* event)
{
  // Every drag is followed (an ignored entry gets no moves); whether it may land depends on the
  // row under the pointer.
  dragMoveEvent(event);
  if (!event->isAccepted()) {
    event->accept();
    event->setDropAction(Qt::IgnoreAction);
  }
}

void cModelIDListbox::dragMoveEvent(QDragMoveEvent* event)
{
  const QModelIndex index = indexAt(event->position().toPoint());
  const int row = index.isValid() ? index.row() : -1;
  if (DragOver(*event->mimeData(), row)) {
    // The rectangle tells Qt that the refusal holds for the whole row, so it need not ask again
    // for each move within it.
    event->ignore(visualRect(rowIndex(row)));
    return;
  }
  event->acceptProposedAction();
}

void cModelIDListbox::dragLeaveEvent(QDragLeaveEvent* event)
{
  cListbox::dragLeaveEvent(event);
  mDragRestTimer.stop();
  // The mark is cleared before the call below, so the folder opened by the drag counts as left and
  // is closed.
  if (mLastDraggedOverRow != -1) {
    InvalidateCell(mLastDraggedOverRow, -1);
    mLastDraggedOverRow = -1;
  }
  CollapseRowIfAppropriate();
}

void cModelIDListbox::leaveEvent(QEvent* event)
{
  cListbox::leaveEvent(event);
  if (!ListBoxExtensions::IsPopulatedRow(*this, mLastDraggedOverRow))
    return;
  const QPoint at = mapFromGlobal(PointerPosition::current()->Global());
  // A leave event with the pointer still over a row and within the list's width keeps the mark.
  if (ListBoxExtensions::IsPopulatedRow(*this, getRowFromCurMousePosition()) && at.x() > 0 && at.x() < width())
    return;
  InvalidateCell(-1, 0);
  InvalidateCell(mLastDraggedOverRow, -1);
  mLastDraggedOverRow = -1;
  CollapseRowIfAppropriate();
}

void cModelIDListbox::dropEvent(QDropEvent* event)
{
  mDragRestTimer.stop();
  const QMimeData& data = *event->mimeData();
  if (IF_ModelIDListboxHost* host = idHost()) {
    // A failing drop is told here and takes nothing.
    bool handled = true;
    bool taken = false;
    // The guard takes up an exception, so handled tells how the call ended: it is false while the
    // host works and becomes true only when evDropHandled returns.
    ActionGuard::Run([&] {
      handled = false;
      taken = host->evDropHandled(*this, data, event->proposedAction());
      handled = true;
    });
    if (!handled) {
      event->ignore();
      return;
    }
    if (taken) {
      event->acceptProposedAction();
      return;
    }
  }
  // The drop counts as refused until all the tests below are passed; only then is the proposed
  // action accepted.
  event->ignore();
  const QModelIndex index = indexAt(event->position().toPoint());
  if (!index.isValid())
    return;
  const std::optional<cModelID> target = ModelId(index.row());
  // A row dropped on itself is recognised by its text alone, before that is parsed.
  if (!target || data.text().trimmed().compare(target->stringValue(), Qt::CaseInsensitive) == 0)
    return;
  // Only a record id text of a known record table goes any further.
  const std::optional<cModelID> dragged = RecordDragText::Parse(data);
  if (!dragged || *dragged == *target || showsRecordOrItsSub(index.row(), *dragged))
    return;
  event->acceptProposedAction();
  // The question is a modal loop of its own: it runs after the drag has ended, and then works on
  // the records named here, wherever their rows are by then.
  QMetaObject::invokeMethod(
    this,
    [this, target = *target, dragged = *dragged] { ActionGuard::Run([&] { AssignDroppedRecord(target, dragged); }); },
    Qt::QueuedConnection);
}

void cModelIDListbox::startDrag(Qt::DropActions supportedActions)
{
  const QModelIndexList indexes = selectionModel()->selectedRows(rowIndex(0).column());
  if (indexes.isEmpty())
    return;
  // Rows without record ids give no data of their own; the host may still fill it (the import
  // window's field labels).
  std::unique_ptr<QMimeData> data(model()->mimeData(indexes));
  if (!data)
    data = std::make_unique<QMimeData>();
  // The current row is preferred when it belongs to the selection; otherwise the list's selected
  // row stands for the drag.
  const int row = currentIndex().isValid() && Selected(currentIndex().row()) ? currentIndex().row() : ListIndex();
  const QPointer<cModelIDListbox> alive(this);
  IF_ModelIDListboxHost* host = idHost();
  // The host may fill the data or call the drag off with false; the unique_ptr then frees the
  // data.
  if (host && !host->DragRow(*this, *data, row))
    return;
  if (data->formats().isEmpty())
    return;
  // Sent while the data can still be added to, before the drag takes it over.
  Q_EMIT DragStarting(data.get());
  auto* drag = new QDrag(this);
  // QDrag becomes the owner of the data, hence the release.
  drag->setMimeData(data.release());
  // exec returns only when the drag has ended. Events run meanwhile and may destroy the list,
  // which is why alive is tested before any member is used again.
  drag->exec(supportedActions, defaultDropAction());
  if (!alive)
    return;
  // Asked for again, because the host from before the drag may be gone by now.
  if ((host = idHost()))
    host->evDragEnded(*this);
  Q_EMIT DragFinished();
}

void cModelIDListbox::clearDropTarget()
{
  mLastDraggedOverRow = -1;
  InvalidateCell(-1, -1);
}

void cModelIDListbox::AssignDroppedRecord(const cModelID& target, const cModelID& dragged)
{
  const std::shared_ptr<cModel> draggedRecord = cModel::NewInstance(dragged, false);
  const std::shared_ptr<cModel> targetRecord = cModel::NewInstance(target, false);
  auto* assigner = dynamic_cast<IF_Assigner*>(targetRecord.get());
  // A target that takes no assignments at all ends the drop silently; one that does but not for
  // this record is answered with a message below.
  if (!assigner)
    return;
  auto* draggedNode = dynamic_cast<IF_HListable*>(draggedRecord.get());
  auto* targetNode = dynamic_cast<IF_HListable*>(targetRecord.get());
  if (!draggedRecord || !draggedNode || !targetNode || !assigner->IsModelAssignable(*draggedRecord)) {
    UIStuff::gMessage(kNotIntended, QString(), QStringLiteral("Ok"));
    return;
  }
  // Below itself would make a ring that no tree shows any more.
  if (auto* node = dynamic_cast<cClassificationNode*>(targetRecord.get())) {
    // node is a bare pointer into the record held by above, so the two have to move up together.
    std::shared_ptr<cModel> above = targetRecord;
    // The climb starts at the target itself and ends at the root, at a missing parent, at a record
    // that cannot be loaded or after 256 steps. Meeting the dragged record on the way means that
    // the target lies below it.
    for (int step = 0; node && step < kLongestParentChain; ++step) {
      if (node->ModelId(false) == dragged) {
        UIStuff::gMessage(kNotIntended, QString(), QStringLiteral("Ok"));
        return;
      }
      const cID parent = node->ParentId();
      if (!parent.IsValid() || parent.getAsInteger() == cClassificationNode::kRootId)
        break;
      above = cModel::NewInstance(target.TableName(), std::optional<cID>(parent), false);
      node = dynamic_cast<cClassificationNode*>(above.get());
    }
  }
  const QString question = QStringLiteral("Soll ") + Grammatik::getNominativForGender(draggedRecord->getGender()) +
                           u' ' + draggedRecord->getSingularForm() + u' ' + draggedRecord->Bezeichnung(true) +
                           QStringLiteral(" als Untereintrag von ") + targetRecord->Bezeichnung(true) +
                           QStringLiteral(" geführt werden?");
  // The destructor clears the mark on every way out from here, whether the question is declined,
  // the commit fails or an exception passes through. Until then the target row stays highlighted
  // behind the question.
  struct ClearMark
  {
    cModelIDListbox* list;
    ~ClearMark() { list->clearDropTarget(); }
  } clearMark{this};
  if (!UIStuff::gConfirm(question, QString(), false, QStringLiteral("Als Untereintrag"), QStringLiteral("Abbrechen")))
    return;
  const std::shared_ptr<cUnitOfWork> work = cUnitOfWork::New();
  draggedNode->setParent(*targetNode);
  work->registerAsDirty(draggedRecord);
  // Nothing to save is no failure, so it ends without a message.
  if (work->IsEmpty())
    return;
  // A commit that answers false is told here; an exception goes to the guard that dropEvent put
  // around this call.
  if (!work->commit(false))
    UIStuff::gMessage(QStringLiteral("Es gab ein Problem beim Zuteilen."), QString(), QStringLiteral("Ok"));
}

// ---- events and menu commands ----

void cModelIDListbox::evOpen()
{
  mCollapsedRowsModelIds = cModelIDSelection();
  cListbox::evOpen();
}

void cModelIDListbox::Event_DoubleClick()
{
  // Opening reads the record: a refused or lost connection is told here, not in Qt's delivery.
  const QPointer<cModelIDListbox> alive(this);
  ActionGuard::Run([this] {
    if (IF_ModelIDListboxHost* host = idHost())
      host->evDoubleClick(*this);
  });
  // The host may have closed the window and with it the list; the base event must not run on a
  // destroyed object.
  if (alive)
    cListbox::Event_DoubleClick();
}

void cModelIDListbox::installMenuHandlers()
{
  // Makes a menu handler from a host method. The host is looked up when the command is chosen, not
  // when the handlers are installed, so a later change of host is followed. Without a host the
  // handler answers false.
  const auto withHost = [this](bool (IF_ModelIDListboxHost::*event)(cModelIDListbox&)) {
    return [this, event] {
      IF_ModelIDListboxHost* host = idHost();
      return host && (host->*event)(*this);
    };
  };
  MenuHandlers::Add(this, QStringLiteral("DatensatzOeffnen"), [this] {
    if (IF_ModelIDListboxHost* host = idHost())
      host->evDoubleClick(*this);
    return true;
  });
  MenuHandlers::Add(this, QStringLiteral("DatensatzInformationen"), [this] {
    HandleGetInfoRequest();
    return true;
  });
  MenuHandlers::Add(this, QStringLiteral("EditCopy"), withHost(&IF_ModelIDListboxHost::evEditCopy));
  MenuHandlers::Add(this, QStringLiteral("EditCut"), withHost(&IF_ModelIDListboxHost::evEditCut));
  MenuHandlers::Add(this, QStringLiteral("EditPaste"), withHost(&IF_ModelIDListboxHost::evEditPaste));
  MenuHandlers::Add(this, QStringLiteral("EditDelete"), withHost(&IF_ModelIDListboxHost::evEditDelete));
  MenuHandlers::Add(this, QStringLiteral("itemSelectAll"), [this] {
    SelectAllRows(true);
    refreshNumOfDisplayedRowsWithTimer();
    return true;
  });
  MenuHandlers::AddEnabler(this, [this] { EnableMenuItems(); });
}

void cModelIDListbox::EnableMenuItems()
{
  IF_ModelIDListboxHost* host = idHost();
  // Information and opening concern one record, so exactly one row must be selected and the host
  // must agree.
  if (MenuItem* info = MenuBars::DatensatzInformationen())
    info->SetEnabled(host && host->evModelsCanShowInfo(*this) && SelCount() == 1);
  if (MenuItem* open = MenuBars::DatensatzOeffnen())
    open->SetEnabled(host && host->evModelsCanBeOpened(*this) && SelCount() == 1);
  // Copying needs just a selection, while cutting also needs the host's consent.
  const bool anySelected = SelCount() > 0;
  if (MenuItem* copy = MenuBars::EditCopy())
    copy->SetEnabled(anySelected);
  if (MenuItem* cut = MenuBars::EditCut())
    cut->SetEnabled(anySelected && host && host->evModelsCanBeCut(*this));
}

// ---- context menu ----

namespace {
// ShowContextMenu builds its entries from these texts and also recognises the chosen entry by
// them. They must differ from each other, and no other entry should end in the text for opening or
// renaming.
const QString kOpen = QStringLiteral("Öffnen...");
const QString kDelete = QStringLiteral("Löschen...");
const QString kRename = QStringLiteral("Umbenennen...");
const QString kExport = QStringLiteral("Exportieren...");
const QString kInfo = QStringLiteral("Informationen anzeigen...");
}  // namespace

void cModelIDListbox::mousePressEvent(QMouseEvent* event)
{
  // The host gets coordinates of the list itself, while event->position() further down is relative
  // to the viewport, as indexAt expects.
  const QPoint inList = mapFromGlobal(event->globalPosition().toPoint());
  if (IF_ModelIDListboxHost* host = idHost(); host && host->evHandlesMouseDown(*this, inList.x(), inList.y())) {
    event->accept();
    return;
  }
  if (event->button() != Qt::RightButton) {
    cListbox::mousePressEvent(event);
    return;
  }
  // A right click never goes on to the view: below the rows it leaves the selection alone.
  event->accept();
  const QModelIndex index = indexAt(event->position().toPoint());
  if (index.isValid())
    ActionGuard::Run([&] { ShowContextMenu(index.row(), event->globalPosition().toPoint()); });
}

void cModelIDListbox::keyPressEvent(QKeyEvent* event)
{
  const bool returnKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // In a dialog the key stays with its default button.
  if (returnKey && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && state() != EditingState &&
      SelCount() > 0 && !qobject_cast<QDialog*>(window())) {
    event->accept();
    Event_DoubleClick();
    return;
  }
  cListbox::keyPressEvent(event);
}

void cModelIDListbox::contextMenuEvent(QContextMenuEvent* event)
{
  // The mouse's menu came with its press; the keyboard's menu key opens the current row's.
  event->accept();
  if (event->reason() != QContextMenuEvent::Keyboard)
    return;
  // Without a current row, the selected one gets the menu.
  const int row = currentIndex().isValid() ? currentIndex().row() : ListIndex();
  if (!ListBoxExtensions::IsPopulatedRow(*this, row))
    return;
  const QRect cell = visualRect(rowIndex(row));
  ActionGuard::Run([&] { ShowContextMenu(row, viewport()->mapToGlobal(cell.bottomLeft())); });
}

bool cModelIDListbox::ShowContextMenu(int row, QPoint global)
{
  if (!ListBoxExtensions::IsPopulatedRow(*this, row))
    return false;
  const std::optional<cModelID> id = ModelId(row);
  const std::shared_ptr<cModel> record = id ? cModel::NewInstance(id, false) : nullptr;
  // A row without a record gets no menu, yet the click counts as dealt with.
  if (!record)
    return true;
  // The row is selected before the host is asked, since its answers may depend on the selection.
  setSelected(row, true);
  // NoUpdate moves the current row without touching the selection just made.
  selectionModel()->setCurrentIndex(rowIndex(row), QItemSelectionModel::NoUpdate);

  IF_ModelIDListboxHost* host = idHost();
  const auto allows = [&](bool (IF_ModelIDListboxHost::*event)(cModelIDListbox&)) {
    return host && (host->*event)(*this);
  };
  QMenu menu(this);
  if (allows(&IF_ModelIDListboxHost::evModelsCanBeOpened))
    menu.addAction(NamedPictures::pic_open_16(), kOpen);
  if (allows(&IF_ModelIDListboxHost::evModelsCanBeDeleted))
    menu.addAction(NamedPictures::pic_trashCan16(), kDelete);
  if (allows(&IF_ModelIDListboxHost::evModelsCanBeRenamed))
    menu.addAction(NamedPictures::pic_rename_16(), kRename);
  if (allows(&IF_ModelIDListboxHost::evModelsCanBeExported)) {
    QMenu* exports = menu.addMenu(NamedPictures::pic_Export_16(), kExport);
    exports->addAction(NamedPictures::pic_text16(), QStringLiteral("Text-Datei"));
    exports->addAction(NamedPictures::pic_text16(), QStringLiteral("CSV-Datei"));
    exports->addAction(NamedPictures::pic_Excel16(), QStringLiteral("Excel-Datei"));
    if (allows(&IF_ModelIDListboxHost::evOffersPersonExports)) {
      exports->addAction(NamedPictures::pic_vcard16(), QStringLiteral("vCard-Datei"));
      exports->addAction(NamedPictures::pic_AddressBook16(), QStringLiteral("Kontakte"));
    }
  }
  if (allows(&IF_ModelIDListboxHost::evModelsCanShowInfo))
    menu.addAction(NamedPictures::pic_info16(), kInfo);
  if (host)
    host->evAppendAdditionalMenuItems(*this, menu, record);

  const QPointer<cModelIDListbox> alive(this);
  // The menu runs an event loop in which the list can be destroyed; nothing of it may be used
  // before alive is tested. Closing the menu without a choice counts as dealt with.
  QAction* chosen = MenuPresenter::current()->PopUp(menu, global);
  if (!chosen || !alive)
    return true;
  const QString text = chosen->text();
  // Comparing the end also accepts a longer entry, with words in front of the text.
  if (text.endsWith(kOpen, Qt::CaseInsensitive)) {
    record->Show();
  } else if (text.compare(kInfo, Qt::CaseInsensitive) == 0) {
    record->ShowInfo(window());
  } else if (text.endsWith(kRename, Qt::CaseInsensitive)) {
    // The menu ran a loop of its own: the row is found again by its record.
    const int shown = getRowForModelId(id);
    if (shown >= 0) {
      setCellType(shown, 0, ListRows::kTypeEditable);
      EditCell(shown, 0);
    }
  } else if (text.compare(kDelete, Qt::CaseInsensitive) == 0) {
    record->Delete(true);
  } else if (host) {
    // Entries that match none of the texts above, such as the exports, are left to the host, and
    // its answer becomes the result.
    return host->evDealWithSelectedContextMenuItem(*this, *chosen, record);
  } else {
    return false;
  }
  return true;
}

// ---- painting and hover ----

bool cModelIDListbox::Event_CellBackgroundPaint(QPainter& g, QSize cell, int row, int column)
{
  IF_ModelIDListboxHost* host = idHost();
  // The drop mark goes before every other background, even that of a selected row, unless the host
  // says that it draws the mark itself.
  if (row == mLastDraggedOverRow && !(host && host->evHandlesDragOverRowHighlight(*this))) {
    DrawCellBackGroundInColor(g, cell, palette().color(QPalette::Highlight));
    return true;
  }
  const bool selected = selectionModel()->isRowSelected(row, {});
  if (HasMonochromeBackground()) {
    if (selected)
      DrawGradientBackgound(g, cell);
    else
      DrawCellBackGroundInColor(g, cell, QColor::fromRgb(kMonochromeRow));
    // Here the host paints over a finished background and its answer is ignored. In the striped
    // look below, its true replaces the list's own background.
    if (host)
      host->evCellBackgroundPaint(*this, g, cell, row, column);
    return true;
  }
  if (host && host->evCellBackgroundPaint(*this, g, cell, row, column))
    return true;
  // Hover gives way to a drag and to a selection, so that no two highlights compete for a row.
  if (mSupportsHoverOverHighlight && !showDropIndicator() && !selected && row == getRowFromCurMousePosition()) {
    DrawCellBackGroundInColor(g, cell, QColor::fromRgb(kHoverRow));
    return true;
  }
  // Rows 0, 2, 4 and so on get the stripe. Odd rows and selected ones answer false, which leaves
  // the background to the caller.
  if (row % 2 == 0 && !selected) {
    DrawCellBackGroundInColor(g, cell, QColor::fromRgb(kStripe));
    return true;
  }
  return false;
}

bool cModelIDListbox::evCellTextPaint(QPainter& g, QSize cell, int row, int column, int x, int y)
{
  if (cListbox::evCellTextPaint(g, cell, row, column, x, y))
    return true;
  // Active rows keep the list's own text drawing; only inactive ones are drawn here in their own
  // colour.
  if (IsActive(row))
    return false;
  // From where the list's own text would start, so that indentation and pictures stay clear.
  g.setPen(QColor::fromRgb(kInactiveText));
  QString text = Cell(row, column);
  // Only the first line is drawn: "a\nb" is cut to "a".
  if (const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]"))); end >= 0)
    text.truncate(end);
  // The room left is the cell's width without the start offset and the margin; it is held at 0
  // where the indentation takes up the whole cell.
  g.drawText(x, y, g.fontMetrics().elidedText(text, Qt::ElideRight, std::max(0, cell.width() - x - kCellMargin)));
  return true;
}

void cModelIDListbox::mouseMoveEvent(QMouseEvent* event)
{
  cListbox::mouseMoveEvent(event);
  // A window behind others shows no hover, and its host hears of no moves.
  if (!WindowExtensions::IsFrontmost(window()))
    return;
  const QPoint inList = mapFromGlobal(event->globalPosition().toPoint());
  if (mSupportsHoverOverHighlight && !showDropIndicator()) {
    const QModelIndex index = indexAt(event->position().toPoint());
    const int row = index.isValid() ? index.row() : -1;
    // With hover highlighting on, a move within the same row ends here, so the host is told only
    // when the row changes.
    if (row == mLastHoveredOverRow)
      return;
    // The row left and the row entered are both redrawn, since the background is chosen while
    // painting.
    InvalidateCell(mLastHoveredOverRow, -1);
    InvalidateCell(row, -1);
    mLastHoveredOverRow = row;
  }
  if (IF_ModelIDListboxHost* host = idHost())
    host->MouseMove(*this, inList.x(), inList.y());
}
