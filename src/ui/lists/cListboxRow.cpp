/*
 * Carries one row's data from a record set or from plain values into a list. The record-set
 * constructor gathers the current row and delegates to the value constructor. createRowToDisplayIn
 * makes an empty row or folder, and displayInLBRow fills it; displayInLB runs the two in that
 * order. Since displayInLBRow also serves rows that exist already, it brings their folder and open
 * state into line instead of assuming it.
 */
#include "ui/lists/cListboxRow.h"

#include "db/cHierarchicalRecordSet.h"
#include "foundation/ExceptionHelpers.h"
#include "platform/ListRows.h"
#include "ui/controls/ListBoxExtensions.h"
#include "ui/lists/cModelIDListbox.h"

// A folder shares the caller's isOpened object; another row gets its own, set to false. A folder
// given a null pointer counts as closed.
cListboxRow::cListboxRow(QStringList cellValues, std::optional<cModelID> modelID, std::optional<cModelID> parentID,
                         bool isFolder, std::shared_ptr<cBoolean> isOpened, int indentLevel, bool isActive)
  : mCellValues(std::move(cellValues)), mModelID(std::move(modelID)), mIsFolder(isFolder), mIndentLevel(indentLevel),
    mIsOpened(isFolder ? std::move(isOpened) : std::make_shared<cBoolean>(false)), mParentID(std::move(parentID)),
    mIsActive(isActive)
{}

cListboxRow::cListboxRow(cRecordSet& rs, const std::optional<cTable>& table)
{
  // An empty set leaves the defaults: no cells, no record id, level 0, not active.
  if (rs.rowCount() == 0)
    return;
  const int idColumn = rs.findColumn(QStringLiteral("id"));
  QStringList cells;
  // Leaving out "id" moves the later columns up: id, name, city give the cells name and city at 0
  // and 1.
  for (int column = 1; column <= rs.columnCount(); ++column) {
    if (column != idColumn)
      cells.append(rs.stringValue(column));
  }
  const std::optional<cTable> ownTable = table ? table : rs.getTable();
  std::optional<cModelID> id = rs.getAsModelId(QStringLiteral("model_id"));
  if (!id && ownTable) {
    if (const std::optional<cID> plain = rs.getId())
      id = cModelID(*ownTable, *plain);
  }
  const int level = int(rs.getLevelOneBased());
  std::optional<cModelID> parent;
  if (level > 1) {
    parent = rs.getParentModelID();
    if (!parent && ownTable) {
      if (const std::optional<cID> parentId = rs.getParentId())
        parent = cModelID(*ownTable, *parentId);
    }
  }
  *this = cListboxRow(std::move(cells), std::move(id), std::move(parent), rs.HasSubs(), rs.curRowIsExpanded(), level,
                      rs.IsActive());
}

int cListboxRow::createRowToDisplayIn(cListbox& list, int mode, int row) const
{
  int at = 0;
  if (mode == kModeAppend)
    at = list.ListCount();
  else if (mode == kModeBelow)
    at = row + 1;
  // Levels count from 1 and depths from 0: level 3 becomes depth 2, and level 0 is held at 0
  // instead of -1.
  const int depth = std::clamp(mIndentLevel - 1, 0, ListRows::kMaximumDepth);
  if (mIsFolder)
    list.InsertFolder(at, QString(), depth);
  else
    list.InsertRow(at, QString(), depth);
  return list.LastIndex();
}

int cListboxRow::displayInLB(cModelIDListbox& list) const
{
  const int row = createRowToDisplayIn(list, kModeAppend, -1);
  displayInLBRow(list, row);
  return row;
}

void cListboxRow::displayInLBRow(cModelIDListbox& list, int row) const
{
  ExceptionHelpers::Assert(ListBoxExtensions::IsPopulatedRow(list, row),
                           QStringLiteral("LB.IsPopulatedRow(rowToDisplayIn)"));
  // Surplus cells are dropped, and list columns without a cell keep what they show.
  const int columns = std::min(list.ColumnCount(), int(mCellValues.size()));
  for (int column = 0; column < columns; ++column) {
    // PostgreSQL writes a true boolean as "t"; any other text clears the box.
    if (list.ColumnType(column) == ListRows::kTypeCheckbox)
      list.setCellCheck(row, column, mCellValues[column].compare(QLatin1String("t"), Qt::CaseInsensitive) == 0);
    else
      list.setCell(row, column, mCellValues[column]);
  }
  if (mIsFolder && !list.RowIsFolder(row)) {
    list.reloadRowAsFolder(row);
  } else if (!mIsFolder && list.RowIsFolder(row)) {
    list.SetExpanded(row, true, false);
    list.setRowIsFolder(row, false);
  }
  if (isOpenedFolder() && !list.Expanded(row))
    list.SetExpanded(row, true, true);
  else if (!isOpenedFolder() && list.RowIsFolder(row) && list.Expanded(row))
    list.setExpanded(row, false);
  // A record id is required here: setModelId raises std::invalid_argument for none.
  list.setModelId(row, mModelID);
  list.setIsActive(row, mIsActive);
}

void cListboxRow::constructor_OLD(cHierarchicalRecordSet& rs, const std::optional<cTable>& table)
{
  *this = cListboxRow(rs, table);
}
