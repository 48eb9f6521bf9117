#pragma once

#include "db/cTable.h"
#include "platform/ListRows.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class cRecordSet;
class cSQLQuery;

// Turns a query result into the rows of a record list: every step that touches all rows (the
// columns' set-up, record ids, tree levels and flags, check marks, the summary row and its sums,
// the sort order and the record lookup) in one pass that needs no widget, so that it can run in
// the query thread and leave the main thread one model reset.
class RowsBuilder
{
public:
  // Result columns and list columns. A list shows every result column but "id", in the result's
  // order; hiding, the level and parent-ids cells and the check-box columns all go through this
  // one mapping.
  struct ColumnMap
  {
    QStringList names;            // per list column, the result column's name
    std::vector<int> source;      // per list column, the result column (0-based)
    std::vector<int> hidden;      // list columns to hide
    std::vector<int> checkboxes;  // list columns named "Auswahl"
    int levelColumn = -1;         // list column of "level", -1 when none
    int parentIdsColumn = -1;     // list column of "parent_ids", -1 when none
    // Result columns (0-based) that steer rows, -1 when missing.
    int idColumn = -1;
    int modelIdColumn = -1;
    int tableColumn = -1;
    int levelSource = -1;
    int hasSubsSource = -1;
    int openSubsSource = -1;
    int isActiveSource = -1;

    int listColumnOf(int resultColumn) const;
  };

  // One result row as a list row.
  struct RowFacts
  {
    int sourceRow = 0;
    int depth = 0;
    bool folder = false;
    bool expanded = false;
    bool active = true;
    QString table;  // empty: the row stands for no record
    qint64 id = 0;
    std::vector<int> checked;  // check-box list columns whose value is true
  };

  struct Options
  {
    // Table of the rows whose result names none (no "model_id", no "table").
    std::optional<cTable> table;
    // Further column names to hide.
    QStringList hiddenColumns;
    // Headings of the columns that a summary row sums; empty: no summary row.
    QStringList summaryHeadings;
    // The list's present headings; a non-empty one stays unless overwriteHeadings.
    QStringList presentHeadings;
    bool overwriteHeadings = false;
    // Sorted column (-1: none), its direction and whether the host reads it as dates.
    int sortColumn = -1;
    bool ascending = true;
    bool sortAsDates = false;
  };

  struct Built
  {
    ListRows rows;
    ColumnMap columns;
    bool hierarchical = false;
    std::shared_ptr<cSQLQuery> query;
    // The order the rows come in: the sorted column (-1: as the result had them) and direction.
    int sortColumn = -1;
    bool ascending = true;
  };

  static inline const QString kSummaryText = QStringLiteral("Summe:");
  static inline const QString kCheckboxColumn = QStringLiteral("Auswahl");
  static inline const QString kCheckboxWidth = QStringLiteral("70");

  static ColumnMap MapColumns(const cRecordSet& rs, const QStringList& moreHidden);
  // The rows of the result from its first row on, as list rows (no cells are copied).
  static std::vector<RowFacts> Describe(cRecordSet& rs, const ColumnMap& columns, const std::optional<cTable>& table);
  // Puts each row of a tree's result under the row its "parent_model_id" names, in the result's
  // order among its siblings: a row whose parent is not in the result stands at the top, and a
  // row with children present shows them expanded. Without those columns nothing changes.
  static void ArrangeUnderParents(cRecordSet& rs, const ColumnMap& columns, std::vector<RowFacts>& facts);
  // The whole list: columns, rows, summary row, sort order, record lookup.
  static Built Build(const std::shared_ptr<cRecordSet>& rs, const Options& options);
  // Calls f(first, count) for each run of facts that go in together: consecutive result rows at
  // one depth.
  template <class F>
  static void ForEachRun(const std::vector<RowFacts>& facts, F&& f)
  {
    for (std::size_t i = 0; i < facts.size();) {
      std::size_t end = i + 1;
      while (end < facts.size() && facts[end].depth == facts[i].depth &&
             facts[end].sourceRow == facts[end - 1].sourceRow + 1)
        ++end;
      f(i, int(end - i));
      i = end;
    }
  }
  // The summary row appended to rows (see the summary headings).
  static void AppendSummaryRow(ListRows& rows, const QStringList& headings);
};
