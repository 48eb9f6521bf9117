#pragma once

#include "db/RowsBuilder.h"
#include "db/cTable.h"
#include "foundation/cArray.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class DelegatingTimer;
class cDBThread;
class cModelIDListbox;
class cRecordSet;
class cSQLQuery;
class ListLoader;
class QWidget;

// Shows a query's result in a record list and keeps the user's view across every refill: the
// selected records, the current record, the scroll position, the keyboard focus and the sort
// order. The rows are built in one pass (RowsBuilder): in the query thread for a Reload through
// the list's query thread, else where Display is called; the list then takes them in one model
// reset, and the selection comes back as one selection of ranges. The host hears Change only
// when the selected records differ from those it saw last.
//
// Windows create one of the two subclasses (flat lists and trees).
class cRecordSetDisplayer : public QObject
{
  Q_OBJECT

public:
  static constexpr int kModeAppend = -1;
  static constexpr int kModeRefresh = -2;
  static constexpr int kModeInsertBelow = -3;

  ~cRecordSetDisplayer() override;

  cModelIDListbox* Listbox() const;
  const std::shared_ptr<cSQLQuery>& SQLQuery() const { return mSQLQuery; }
  void setSQLQuery(std::shared_ptr<cSQLQuery> query) { mSQLQuery = std::move(query); }
  // The column names of the stored query; none without a query (std::logic_error).
  void SetSelectFields(const QStringList& names);
  void setSummaryFields(const QStringList& headings) { mSummaryFields = headings; }
  bool DisplaysSummaryFields() const { return !mSummaryFields.isEmpty(); }
  void setHiddenColumns(const QStringList& names) { mHiddenColumns = names; }
  // List columns of "level" and "parent_ids" in the last set-up, -1 when none.
  int LevelColumn() const { return mLevelColumnIndex; }
  int ParentIdsColumn() const { return mParentIdsColumnIndex; }
  QWidget* Window() const;

  // With a query thread, Reload fetches and builds there and the main thread only applies the
  // rows; without one, everything runs here.
  void setQueryThread(cDBThread* thread) { mQueryThread = thread; }
  bool HasQueryThread() const { return mQueryThread != nullptr; }
  bool IsLoading() const;
  // Drops the rows of a Reload on their way.
  void CancelLoading();

  // Shows a result: mode -1 appends (with start row 0 after setting up the columns), -2 writes
  // each result row into the row that shows its record (one that no row shows is skipped), -3
  // inserts below the start row. A start row outside the list appends; it moves on by one for
  // each result row. A list that is empty or cleared takes the result whole, as mode -1 does. No
  // result: runs the stored query here. Failures reach the caller with the list as it was.
  void Display(std::shared_ptr<cRecordSet> rs, int startRow = 0, int mode = kModeAppend, bool clear = true,
               bool overwriteHeadings = false);
  // The same, called as a timer's action; the timer is not looked at.
  void Display(DelegatingTimer& timer, std::shared_ptr<cRecordSet> rs, int startRow = 0, int mode = kModeAppend,
               bool clear = true, bool overwriteHeadings = false);
  // Runs the stored query again and shows it in place of the rows. Through the query thread a
  // running earlier reload runs on (its rows are not shown) unless cancelRunning stops it, as a
  // new search does.
  void Reload(bool cancelRunning = false);
  // Appends the summary row to the rows the list shows now.
  void DisplaySummaryRow();

  // How the rows of the next full display are to be built, read from the list as it is now.
  RowsBuilder::Options BuildOptions(bool overwriteHeadings) const;
  // Takes rows built elsewhere in place of the list's rows, keeping the user's view (selection,
  // current row, scroll position), or, for rows of another list, starting at its top with
  // nothing selected.
  void Apply(RowsBuilder::Built built, bool keepView = true);

  int getNumberOfVisibleRows() const;
  bool DataFitsInCells() const;

Q_SIGNALS:
  // A display has been applied (also after a Reload through the query thread).
  void Displayed();
  // A Reload through the query thread started or ended: the busy indicator follows it.
  void LoadingChanged(bool loading);
  // A Reload through the query thread failed; the list stays as it was.
  void DisplayFailed(const QString& message);
  // For subclasses that show a result handed to them; the displayer itself never raises it.
  void evDisplay(std::shared_ptr<cRecordSet> rs, int startRow);

protected:
  cRecordSetDisplayer(cModelIDListbox* list, std::shared_ptr<cSQLQuery> query, std::optional<cTable> table);

  // Inserts the result's rows below the start row, one under the other; table names the records
  // of rows whose result names none.
  void InsertBelow(cRecordSet& rs, int startRow, const std::optional<cTable>& table);
  // Mode -2 of Display on a filled list.
  void RefreshRows(cRecordSet& rs, int startRow);

  QPointer<cModelIDListbox> mListbox;
  std::shared_ptr<cSQLQuery> mSQLQuery;
  std::optional<cTable> mTable;
  int mLevelColumnIndex = -2;
  int mParentIdsColumnIndex = -2;
  QStringList mHiddenColumns;
  QStringList mSummaryFields;
  cDBThread* mQueryThread = nullptr;
  ListLoader* mLoader = nullptr;

  // --- kept with the fields of their kind; nothing reads or writes them
  QList<int> mMaxDisplayWidthsAsRequiredByRecordSet;
  std::shared_ptr<cSQLQuery> mLastSQLQuery_OLD;
};
