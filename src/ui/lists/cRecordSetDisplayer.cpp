#include "ui/lists/cRecordSetDisplayer.h"

#include "db/DB.h"
#include "db/cDBThread.h"
#include "db/cRecordSet.h"
#include "db/cSQLQuery.h"
#include "foundation/NilObjectException.h"
#include "platform/ListboxModel.h"
#include "ui/controls/ListBoxExtensions.h"
#include "ui/lists/ListLoader.h"
#include "ui/lists/cListboxRow.h"
#include "ui/lists/cModelIDListbox.h"

#include <QFontMetrics>
#include <QScopeGuard>

#include <cmath>
#include <stdexcept>

namespace {

QString messageOf(std::exception_ptr failure)
{
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unbekannter Fehler");
  }
}

}  // namespace

cRecordSetDisplayer::cRecordSetDisplayer(cModelIDListbox* list, std::shared_ptr<cSQLQuery> query,
                                         std::optional<cTable> table)
  : mListbox(list), mSQLQuery(std::move(query)), mTable(std::move(table)), mLoader(new ListLoader(this))
{}

cRecordSetDisplayer::~cRecordSetDisplayer() = default;

void cRecordSetDisplayer::SetSelectFields(const QStringList& names)
{
  if (!mSQLQuery)
    throw NilObjectException(QStringLiteral("the displayer has no query"));
  mSQLQuery->SetFieldsToSelect(names);
}

cModelIDListbox* cRecordSetDisplayer::Listbox() const { return mListbox; }

QWidget* cRecordSetDisplayer::Window() const { return mListbox ? mListbox->window() : nullptr; }

bool cRecordSetDisplayer::IsLoading() const { return mLoader->isBusy(); }

void cRecordSetDisplayer::CancelLoading() { mLoader->cancel(); }

RowsBuilder::Options cRecordSetDisplayer::BuildOptions(bool overwriteHeadings) const
{
  RowsBuilder::Options options;
  options.table = mTable;
  options.hiddenColumns = mHiddenColumns;
  options.summaryHeadings = mSummaryFields;
  options.overwriteHeadings = overwriteHeadings;
  if (!mListbox)
    return options;
  if (mListbox->HasHeading()) {
    for (int column = 0; column < mListbox->ColumnCount(); ++column)
      options.presentHeadings.append(mListbox->Heading(column));
  }
  options.sortColumn = mListbox->SortedColumn();
  if (options.sortColumn >= 0) {
    options.ascending = mListbox->ColumnSortDirection(options.sortColumn) != Listbox::kSortDescending;
    options.sortAsDates = mListbox->IsDateColumn(options.sortColumn);
  }
  return options;
}

void cRecordSetDisplayer::Apply(RowsBuilder::Built built, bool keepView)
{
  cModelIDListbox* list = mListbox;
  if (!list)
    return;
  // What the user sees, to come back after the rows are replaced. The rows chosen in one list
  // are no choice in another: a request acting on the selection would take them unseen.
  const auto recordAt = [list](const QModelIndex& index) {
    return index.isValid() && list->rows().isValidRow(index.row()) ? list->rows().record(index.row())
                                                                   : ListRows::RecordKey{};
  };
  const std::vector<ListRows::RecordKey> selected =
    keepView ? list->selectedRecords() : std::vector<ListRows::RecordKey>{};
  const ListRows::RecordKey currentRecord = keepView ? recordAt(list->currentIndex()) : ListRows::RecordKey{};
  const int scroll = keepView ? list->ScrollPosition() : 0;
  // The first row shown is kept by its record: rows added or gone above it do not move the view.
  const ListRows::RecordKey topRecord = keepView ? recordAt(list->indexAt(QPoint(0, 0))) : ListRows::RecordKey{};
  const int scrollX = keepView ? list->ScrollPositionX() : 0;
  const bool hadFocus = list->hasFocus();
  const int sorted = list->SortedColumn();
  const int direction = sorted >= 0 ? list->ColumnSortDirection(sorted) : Listbox::kSortAscending;

  list->DeactivateChangeHandler();
  list->setUpdatesEnabled(false);
  // Also when a step fails: the list shows again, and what can be found again is selected.
  bool restored = false;
  const auto restoreView = [&] {
    restored = true;
    list->Listbox::SelectRows(list->rowsOfRecords(selected), true);
    if (currentRecord.isValid()) {
      const QList<int> rows = list->rows().rowsOfRecord(currentRecord.table, currentRecord.id);
      if (!rows.isEmpty() && list->ColumnCount() > 0)
        list->selectionModel()->setCurrentIndex(list->rowIndex(rows.first()), QItemSelectionModel::NoUpdate);
    }
    // The scroll bar counts rows: the first row shown is set by its number, which needs no
    // layout of all rows first (scrollTo would force one).
    int topRow = scroll;
    if (topRecord.isValid()) {
      const QList<int> rows = list->rows().rowsOfRecord(topRecord.table, topRecord.id);
      if (!rows.isEmpty() && list->ColumnCount() > 0)
        topRow = rows.first();
    }
    list->setScrollPosition(topRow);
    list->setScrollPositionX(scrollX);
    if (hadFocus)
      list->setFocus();
    list->ActivateChangeHandler();
    list->setUpdatesEnabled(true);
  };
  const auto onFailure = qScopeGuard([&] {
    if (!restored)
      restoreView();
  });

  list->setRecordSetDisplayer(this);
  mLevelColumnIndex = built.columns.levelColumn;
  mParentIdsColumnIndex = built.columns.parentIdsColumn;
  if (built.query)
    mSQLQuery = std::move(built.query);
  list->setHierarchical(built.hierarchical);
  list->ReplaceRows(std::move(built.rows));
  // The rows come sorted; only the heading's mark is set again, unless the user chose another
  // order while they were on their way.
  if (sorted >= 0 && sorted < list->ColumnCount()) {
    list->setSortedColumn(sorted);
    list->setColumnSortDirection(sorted, direction);
    if (built.sortColumn != sorted || built.ascending != (direction != Listbox::kSortDescending))
      list->Sort();
  }
  list->OptimzeColumnWidths();
  list->refreshNumOfDisplayedRowsWithTimer();
  restoreView();
  list->reportSelectionIfChanged();
  Q_EMIT Displayed();
}

void cRecordSetDisplayer::Display(std::shared_ptr<cRecordSet> rs, int startRow, int mode, bool clear,
                                  bool overwriteHeadings)
{
  if (!mListbox)
    return;
  if (mode != kModeAppend && mode != kModeRefresh && mode != kModeInsertBelow)
    throw std::invalid_argument("a record list shows results appended, in place or inserted below a row");
  // A result fetched here from the stored query keeps that query as it is (with its parents set
  // apart), not the text read back.
  const bool fetchedHere = !rs;
  if (!rs) {
    if (!mSQLQuery)
      throw NilObjectException(QStringLiteral("the displayer has no query"));
    rs = DB::DB_Select(mSQLQuery->getSelectSQL(false), std::nullopt, 2);
    if (mTable)
      rs->SetTable(mTable);
  }
  if (clear || mListbox->ListCount() == 0) {
    // The rows are built before the list is touched: a failure leaves it as it was.
    RowsBuilder::Built built = RowsBuilder::Build(rs, BuildOptions(overwriteHeadings));
    if (fetchedHere)
      built.query.reset();
    else if (!built.query)
      mSQLQuery.reset();
    Apply(std::move(built));
    return;
  }
  if (mode == kModeRefresh)
    RefreshRows(*rs, startRow);
  else
    InsertBelow(*rs, mode == kModeInsertBelow ? startRow : -1, mTable);
  if (!mListbox->Hierarchical())
    mListbox->Sort();
  // Rows opened below a folder may hold longer texts than the columns were made for.
  mListbox->OptimzeColumnWidths();
  mListbox->refreshNumOfDisplayedRowsWithTimer();
  Q_EMIT Displayed();
}

void cRecordSetDisplayer::Display(DelegatingTimer&, std::shared_ptr<cRecordSet> rs, int startRow, int mode, bool clear,
                                  bool overwriteHeadings)
{
  Display(std::move(rs), startRow, mode, clear, overwriteHeadings);
}

void cRecordSetDisplayer::InsertBelow(cRecordSet& rs, int startRow, const std::optional<cTable>& table)
{
  cModelIDListbox* list = mListbox;
  const RowsBuilder::ColumnMap map = RowsBuilder::MapColumns(rs, mHiddenColumns);
  const std::vector<RowsBuilder::RowFacts> facts = RowsBuilder::Describe(rs, map, table);
  const std::shared_ptr<const PGresult> result = rs.SharedResult();
  if (facts.empty() || !result)
    return;
  std::vector<int> listColumns(std::size_t(list->ColumnCount()), -1);
  for (std::size_t column = 0; column < listColumns.size() && column < map.source.size(); ++column)
    listColumns[column] = map.source[column];
  for (const int column : map.checkboxes) {
    if (column < int(listColumns.size()))
      listColumns[std::size_t(column)] = -1;
  }
  list->InsertFacts(result, std::move(listColumns), facts,
                    ListBoxExtensions::IsPopulatedRow(*list, startRow) ? startRow + 1 : list->ListCount());
}

void cRecordSetDisplayer::RefreshRows(cRecordSet& rs, int startRow)
{
  cModelIDListbox* list = mListbox;
  list->setRecordSetDisplayer(this);
  for (; rs.IsOnValidPostion(); rs.moveNext()) {
    const cListboxRow row(rs, mTable);
    // A result row that names no record stands for none of the rows, nor for a new one.
    if (row.modelID()) {
      if (!ListBoxExtensions::IsPopulatedRow(*list, startRow))
        row.displayInLB(*list);
      else if (const int shown = list->getRowForModelId(row.modelID()); shown >= 0)
        row.displayInLBRow(*list, shown);
    }
    if (startRow >= 0)
      ++startRow;
  }
}

void cRecordSetDisplayer::Reload(bool cancelRunning)
{
  if (!mSQLQuery || !mListbox)
    return;
  const QString sql = mSQLQuery->getSelectSQL(false);
  if (!mQueryThread) {
    Display(DB::DB_Select(sql, std::nullopt, 2), 0, kModeAppend, true, false);
    return;
  }
  auto built = std::make_shared<RowsBuilder::Built>();
  const RowsBuilder::Options options = BuildOptions(false);
  mLoader->request(
    *mQueryThread, sql,
    [built, options](const std::shared_ptr<cRecordSet>& rs) {
      *built = RowsBuilder::Build(rs, options);
      // A reload keeps the query it ran.
      built->query.reset();
    },
    [this, built](std::shared_ptr<cRecordSet>, std::exception_ptr failure) {
      if (failure) {
        Q_EMIT DisplayFailed(messageOf(failure));
        return;
      }
      Apply(std::move(*built));
    },
    cancelRunning);
}

void cRecordSetDisplayer::DisplaySummaryRow()
{
  if (!mListbox)
    return;
  ListRows rows = mListbox->rows();
  RowsBuilder::AppendSummaryRow(rows, mSummaryFields);
  const int row = rows.rowCount() - 1;
  mListbox->AddRow(QString());
  ListboxModel& model = mListbox->rowsModel();
  for (int column = 0; column < rows.columnCount(); ++column) {
    model.setColumnAlignment(column, rows.column(column).alignment);
    model.setCellText(row, column, rows.cellText(row, column));
    model.setCellBold(row, column, rows.cellBold(row, column));
    model.setCellBorderTop(row, column, rows.cellBorderTop(row, column));
  }
  model.setSummary(row, true);
}

int cRecordSetDisplayer::getNumberOfVisibleRows() const
{
  if (!mListbox)
    return 0;
  return std::min(mListbox->ListCount(), int(std::ceil(mListbox->height() / 18.0)));
}

bool cRecordSetDisplayer::DataFitsInCells() const
{
  if (!mListbox)
    return true;
  const QFontMetrics metrics(mListbox->font());
  for (int row = 0; row < getNumberOfVisibleRows(); ++row) {
    for (int column = 0; column < mListbox->ColumnCount(); ++column) {
      if (mListbox->WidthActual(column) < metrics.horizontalAdvance(mListbox->Cell(row, column)))
        return false;
    }
  }
  return true;
}
