/*
 * Loads a tree row's children on demand and puts them directly below it. ExpandRow restricts a
 * clone of the stored query to the row's record and either selects at once or submits the SQL to
 * the query thread; both ways end in insertChildren. mChildrenOnTheirWay goes up before a submit
 * and comes down when a delivery fails or its rows are taken.
 */
#include "ui/lists/cHierarchicalRecordSetDisplayer.h"

#include "db/DB.h"
#include "db/cDBThread.h"
#include "db/cRecordSet.h"
#include "db/cSQLQuery.h"
#include "foundation/LocaleReading.h"
#include "foundation/ModalLoops.h"
#include "foundation/NilObjectException.h"
#include "ui/controls/ListBoxExtensions.h"
#include "ui/lists/cModelIDListbox.h"

cHierarchicalRecordSetDisplayer::cHierarchicalRecordSetDisplayer(cModelIDListbox* list,
                                                                 std::shared_ptr<cSQLQuery> query,
                                                                 std::optional<cTable> table)
  : cRecordSetDisplayer(list, std::move(query), std::move(table))
{}

void cHierarchicalRecordSetDisplayer::ExpandRow(int row)
{
  cModelIDListbox* list = mListbox;
  if (!list || !ListBoxExtensions::IsPopulatedRow(*list, row))
    return;
  if (!mSQLQuery)
    throw NilObjectException(QStringLiteral("the displayer has no query"));
  const std::optional<cModelID> parent = list->ModelId(row);
  if (!parent)
    throw NilObjectException(QStringLiteral("the expanded row has no record id"));
  // The parent restriction goes on a clone, so the stored query can serve the next expansion.
  const std::shared_ptr<cSQLQuery> children = mSQLQuery->Clone();
  children->SetParentModelID(*parent);
  const QString subTable = list->getSubTableNameForParentTable(parent->TableName());
  ++mChildQueries;
  if (!mQueryThread) {
    const std::shared_ptr<cRecordSet> rs = DB::DB_Select(children, subTable, 1);
    insertChildren(*parent, *rs, subTable);
    return;
  }
  cDBThread::Request request;
  request.sql = children->getSelectSQL(false);
  request.receiver = this;
  // The parent's record id is captured, not its row number, which shifts when rows above come or
  // go before the delivery.
  request.delivered = [this, parent = *parent, subTable](std::shared_ptr<cRecordSet> rs, std::exception_ptr failure) {
    if (failure || !rs) {
      --mChildrenOnTheirWay;
      return;
    }
    // Rows are not renumbered while a question holds row numbers.
    ModalLoops::whenNoneOpen(this, [this, parent, rs, subTable] {
      --mChildrenOnTheirWay;
      insertChildren(parent, *rs, subTable);
    });
  };
  // Raised before Submit, so even an immediate delivery finds itself counted.
  ++mChildrenOnTheirWay;
  mQueryThread->Submit(std::move(request));
}

void cHierarchicalRecordSetDisplayer::insertChildren(const cModelID& parent, cRecordSet& rs, const QString& subTable)
{
  cModelIDListbox* list = mListbox;
  if (!list)
    return;
  // The row that shows the parent now; its children only once.
  const int row = list->getRowForModelId(parent);
  // Negative when the record has left the list; a row closed in the meantime gets no children
  // either.
  if (row < 0 || !list->Expanded(row))
    return;
  // A deeper next row is a child already there, so a second delivery for the same parent would
  // double the children.
  if (row + 1 < list->ListCount() && list->RowDepth(row + 1) > list->RowDepth(row))
    return;
  InsertBelow(rs, row, subTable.isEmpty() ? mTable : std::optional<cTable>(cTable(subTable)));
  // Rows opened below a folder may hold longer texts than the columns were made for.
  list->OptimzeColumnWidths();
  list->refreshNumOfDisplayedRowsWithTimer();
  Q_EMIT Displayed();
}

int cHierarchicalRecordSetDisplayer::getLevelForRow(int row) const
{
  if (!mListbox || mLevelColumnIndex < 0 || !ListBoxExtensions::IsPopulatedRow(*mListbox, row))
    return 0;
  return int(LocaleReading::CDbl(mListbox->Cell(row, mLevelColumnIndex)));
}
