/*
 * Turns a query result into the rows of a list. Build maps the columns, describes each row from
 * the current one on as a RowFacts, arranges these facts as a tree if the set is hierarchical, and
 * only then fills the ListRows from the shared PGresult. Two column numberings run through the
 * code, that of the result and that of the list; ColumnMap::source leads from the second to the
 * first. The summary row and the sorting come last, because until then row i of the list is
 * facts[i].
 */
#include "db/RowsBuilder.h"

#include <string>

#include "db/cRecordSet.h"
#include "platform/ListColumnSums.h"
#include "platform/RecordRowOrder.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace {

// A negative column reads as false, and so does NULL, for which PQgetvalue gives an empty string.
// Only the first character counts, so "t", "true" and "1" are all true.
bool isTrue(const PGresult* result, int row, int column)
{
  if (column < 0)
    return false;
  const char* value = PQgetvalue(result, row, column);
  return value[0] == 't' || value[0] == 'T' || value[0] == '1';
}

// Reads up to the first character that is no digit; ok tells a real 0 from no number. "-12abc"
// gives -12 with ok true, "abc" gives 0 with ok false.
qint64 leadingInteger(const char* text, bool& ok)
{
  ok = false;
  qint64 value = 0;
  bool negative = false;
  if (*text == '-') {
    negative = true;
    ++text;
  }
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + (*text - '0');
    ok = true;
  }
  return negative ? -value : value;
}

}  // namespace

// Turns a result column into its list column, -1 when the list has none for it. With the result
// columns id, name, level the source is {1, 2}: 2 gives 1 and 0 gives -1. A negative number is
// never in source, so absent columns give -1 too.
int RowsBuilder::ColumnMap::listColumnOf(int resultColumn) const
{
  const auto it = std::find(source.begin(), source.end(), resultColumn);
  return it == source.end() ? -1 : int(it - source.begin());
}

RowsBuilder::ColumnMap RowsBuilder::MapColumns(const cRecordSet& rs, const QStringList& moreHidden)
{
  ColumnMap map;
  const QStringList& names = rs.columnNames();
  // These lookups store result columns, negative when the name is absent; levelColumn,
  // parentIdsColumn, hidden and checkboxes below hold list columns.
  map.idColumn = rs.getColumnNumberForColumnName(QStringLiteral("id"));
  map.modelIdColumn = rs.getColumnNumberForColumnName(QStringLiteral("model_id"));
  map.tableColumn = rs.getColumnNumberForColumnName(QStringLiteral("table"));
  map.levelSource = rs.getColumnNumberForColumnName(QStringLiteral("level"));
  map.hasSubsSource = rs.getColumnNumberForColumnName(QStringLiteral("hasSubs"));
  map.openSubsSource = rs.getColumnNumberForColumnName(QStringLiteral("openSubs"));
  map.isActiveSource = rs.getColumnNumberForColumnName(QStringLiteral("isActive"));
  for (int column = 0; column < names.size(); ++column) {
    // The id gets no list column, so the list columns after it are one lower than their result
    // columns.
    if (column == map.idColumn)
      continue;
    map.names.append(names[column]);
    map.source.push_back(column);
  }
  QStringList hidden = rs.getHiddenColumns().Values();
  for (const QString& name : moreHidden) {
    if (!hidden.contains(name, Qt::CaseInsensitive))
      hidden.append(name);
  }
  for (const QString& name : hidden) {
    const int listColumn = map.listColumnOf(rs.getColumnNumberForColumnName(name));
    // A name that is absent from the result, or that is the id column, gives -1 and is dropped; a
    // column already noted is not added twice.
    if (listColumn >= 0 && std::find(map.hidden.begin(), map.hidden.end(), listColumn) == map.hidden.end())
      map.hidden.push_back(listColumn);
  }
  map.levelColumn = map.listColumnOf(map.levelSource);
  map.parentIdsColumn = map.listColumnOf(rs.getColumnNumberForColumnName(QStringLiteral("parent_ids")));
  for (int column = 0; column < map.names.size(); ++column) {
    if (map.names[column].compare(kCheckboxColumn, Qt::CaseInsensitive) == 0)
      map.checkboxes.push_back(column);
  }
  return map;
}

// Reads the PGresult directly and leaves the record set's position alone. Rows before the current
// one are skipped, but sourceRow keeps the result's own number: with the set at row 5,
// facts[0].sourceRow is 5.
std::vector<RowsBuilder::RowFacts> RowsBuilder::Describe(cRecordSet& rs, const ColumnMap& columns,
                                                         const std::optional<cTable>& table)
{
  std::vector<RowFacts> facts;
  const std::shared_ptr<const PGresult> result = rs.SharedResult();
  if (!result)
    return facts;
  const PGresult* r = result.get();
  const int first = std::max(0, rs.currentRow());
  const int count = PQntuples(r);
  facts.reserve(std::size_t(std::max(0, count - first)));
  // Tables named by the rows, read once per spelling.
  QString lastTableBytes;
  QString lastTable;
  const QString fixedTable = table ? table->Name() : QString();
  for (int row = first; row < count; ++row) {
    RowFacts f;
    f.sourceRow = row;
    if (columns.levelSource >= 0) {
      bool ok = false;
      const qint64 level = leadingInteger(PQgetvalue(r, row, columns.levelSource), ok);
      // Levels count from 1 and depths from 0, so level 3 gives depth 2. A level of 0, NULL or a
      // text without digits gives -1, which is raised to 0.
      f.depth = int(std::clamp<qint64>(level - 1, 0, ListRows::kMaximumDepth));
    }
    f.folder = isTrue(r, row, columns.hasSubsSource);
    f.expanded = f.folder && isTrue(r, row, columns.openSubsSource);
    // A row is inactive only when the column exists and holds a value that is not true; NULL
    // counts as active.
    f.active = columns.isActiveSource < 0 || PQgetisnull(r, row, columns.isActiveSource) ||
               isTrue(r, row, columns.isActiveSource);
    bool ok = false;
    // The model_id goes first; a row where it is NULL falls back to the id column, with the fixed
    // table before the one the row names.
    if (columns.modelIdColumn >= 0 && !PQgetisnull(r, row, columns.modelIdColumn)) {
      // "table:id"
      const char* text = PQgetvalue(r, row, columns.modelIdColumn);
      // "order:12" gives the table "order" and the id 12. Without a colon, without digits after it
      // or with nothing before it, f.table stays empty, and Build then sets no record for the row.
      if (const char* colon = std::strchr(text, ':')) {
        const QString tableName = QString::fromUtf8(text, colon - text);
        f.id = leadingInteger(colon + 1, ok);
        if (ok && !tableName.isEmpty())
          f.table = tableName == lastTableBytes ? lastTable : (lastTableBytes = lastTable = tableName);
      }
    } else if (columns.idColumn >= 0 && !PQgetisnull(r, row, columns.idColumn)) {
      f.id = leadingInteger(PQgetvalue(r, row, columns.idColumn), ok);
      QString tableName = fixedTable;
      if (tableName.isEmpty() && columns.tableColumn >= 0)
        tableName = QString::fromUtf8(PQgetvalue(r, row, columns.tableColumn));
      if (ok)
        f.table = tableName;
    }
    for (const int column : columns.checkboxes) {
      if (isTrue(r, row, columns.source[std::size_t(column)]))
        f.checked.push_back(column);
    }
    facts.push_back(std::move(f));
  }
  return facts;
}

// Puts each row below its parent, depth first and with siblings in result order, and replaces the
// depths read from the level column. Rows A, B (under A), C, D (under A) become A, B, D, C with
// depths 0, 1, 1, 0. When no row finds a parent, order and depths stay as Describe left them.
void RowsBuilder::ArrangeUnderParents(cRecordSet& rs, const ColumnMap& columns, std::vector<RowFacts>& facts)
{
  const int parentColumn = rs.getColumnNumberForColumnName(QStringLiteral("parent_model_id"));
  const std::shared_ptr<const PGresult> result = rs.SharedResult();
  if (parentColumn < 0 || (columns.modelIdColumn < 0 && columns.idColumn < 0) || !result || facts.size() < 2)
    return;
  const PGresult* r = result.get();
  const auto text = [r](int row, int column) {
    return PQgetisnull(r, row, column) ? std::string_view() : std::string_view(PQgetvalue(r, row, column));
  };
  // Without a "model_id" column a row's record id is its table and its "id".
  std::vector<std::string> madeIds;
  if (columns.modelIdColumn < 0) {
    madeIds.reserve(facts.size());
    for (const RowFacts& f : facts)
      madeIds.push_back(f.table.isEmpty() ? std::string()
                                          : (f.table + QLatin1Char(':') + QString::number(f.id)).toStdString());
  }
  // The first row of each record is the parent its children go under.
  std::unordered_map<std::string_view, int> rowOf;
  // The keys are views into the result or into madeIds. Both outlive the map, but madeIds must not
  // change from here on, or the views would dangle.
  rowOf.reserve(facts.size());
  for (int i = 0; i < int(facts.size()); ++i) {
    const std::string_view id = columns.modelIdColumn >= 0
                                  ? text(facts[std::size_t(i)].sourceRow, columns.modelIdColumn)
                                  : std::string_view(madeIds[std::size_t(i)]);
    if (!id.empty())
      rowOf.emplace(id, i);
  }
  std::vector<int> parent(facts.size(), -1);
  bool any = false;
  for (int i = 0; i < int(facts.size()); ++i) {
    const std::string_view named = text(facts[std::size_t(i)].sourceRow, parentColumn);
    if (named.empty())
      continue;
    // A parent that is not among these rows, or that is the row itself, leaves -1, which makes the
    // row a root.
    if (const auto it = rowOf.find(named); it != rowOf.end() && it->second != i) {
      parent[std::size_t(i)] = it->second;
      any = true;
    }
  }
  if (!any)
    return;
  std::vector<std::vector<int>> children(facts.size());
  std::vector<int> roots;
  for (int i = 0; i < int(facts.size()); ++i) {
    if (parent[std::size_t(i)] < 0)
      roots.push_back(i);
    else
      children[std::size_t(parent[std::size_t(i)])].push_back(i);
  }
  std::vector<RowFacts> arranged;
  arranged.reserve(facts.size());
  std::vector<bool> placed(facts.size(), false);
  // Walks one subtree with a stack of its own, so deep trees need no recursion. The placed check
  // ends loops: with X under Y and Y under X, X lands at depth 0, Y at depth 1, and the X pushed
  // again is passed over.
  const auto place = [&](int top) {
    std::vector<std::pair<int, int>> stack{{top, 0}};
    while (!stack.empty()) {
      const auto [row, depth] = stack.back();
      stack.pop_back();
      if (placed[std::size_t(row)])
        continue;
      placed[std::size_t(row)] = true;
      RowFacts f = facts[std::size_t(row)];
      f.depth = std::min(depth, ListRows::kMaximumDepth);
      // Rows with children become open folders whatever their own columns said; rows without keep
      // what Describe read.
      if (!children[std::size_t(row)].empty()) {
        f.folder = true;
        f.expanded = true;
      }
      arranged.push_back(std::move(f));
      const std::vector<int>& below = children[std::size_t(row)];
      // Pushed in reverse, because the last one pushed is taken first.
      for (auto it = below.rbegin(); it != below.rend(); ++it)
        stack.emplace_back(*it, depth + 1);
    }
  };
  for (const int root : roots)
    place(root);
  // Rows caught in a loop of parents stand at the top, once each.
  for (int i = 0; i < int(facts.size()); ++i) {
    if (!placed[std::size_t(i)])
      place(i);
  }
  facts.swap(arranged);
}

void RowsBuilder::AppendSummaryRow(ListRows& rows, const QStringList& headings)
{
  // The sums are taken before the summary row is inserted, so that it is not among the rows they
  // are made from.
  std::vector<std::pair<int, QString>> sums;
  for (const QString& heading : headings) {
    int column = -1;
    for (int c = 0; c < rows.columnCount() && column < 0; ++c) {
      if (rows.column(c).heading.compare(heading, Qt::CaseInsensitive) == 0)
        column = c;
    }
    if (column >= 0)
      sums.emplace_back(column, ListColumnSums::SummaryText(rows, column));
  }
  const int row = rows.rowCount();
  rows.insertLocalRows(row, 1, 0, false);
  if (rows.columnCount() > 0) {
    rows.setCellText(row, 0, kSummaryText);
    rows.setCellBold(row, 0, true);
  }
  // Alignment belongs to the whole column, not to the new cell. This reset must run before the
  // loop over the sums, which would otherwise lose its right alignment.
  for (int column = 0; column < rows.columnCount(); ++column) {
    rows.column(column).alignment = ListRows::kAlignDefault;
    rows.setCellBorderTop(row, column, ListRows::kBorderThickSolid);
  }
  // If the first column is itself summed, its sum takes the place of the summary text set above.
  for (const auto& [column, text] : sums) {
    rows.column(column).alignment = ListRows::kAlignRight;
    rows.setCellBold(row, column, true);
    rows.setCellText(row, column, text);
  }
  rows.setSummary(row, true);
}

RowsBuilder::Built RowsBuilder::Build(const std::shared_ptr<cRecordSet>& rs, const Options& options)
{
  Built built;
  built.columns = MapColumns(*rs, options.hiddenColumns);
  const ColumnMap& map = built.columns;
  ListRows& rows = built.rows;
  rows.setColumnCount(int(map.names.size()));
  for (int column = 0; column < rows.columnCount(); ++column) {
    ListRows::Column& settings = rows.column(column);
    const QString present = column < options.presentHeadings.size() ? options.presentHeadings[column] : QString();
    // A heading already present wins unless it is empty or is to be overwritten.
    settings.heading = options.overwriteHeadings || present.isEmpty() ? map.names[column] : present;
  }
  for (const int column : map.checkboxes) {
    ListRows::Column& settings = rows.column(column);
    settings.type = ListRows::kTypeCheckbox;
    settings.widthExpression = kCheckboxWidth;
    settings.userResizable = false;
  }
  // Hidden columns stay in the list with no width, so column numbers keep matching map.source.
  for (const int column : map.hidden) {
    ListRows::Column& settings = rows.column(column);
    settings.widthExpression = QStringLiteral("0");
    settings.userResizable = false;
    settings.maxWidth = 0;
  }

  std::vector<RowFacts> facts = Describe(*rs, map, options.table);
  built.hierarchical = rs->IsHierarchical() && !facts.empty();
  if (built.hierarchical)
    ArrangeUnderParents(*rs, map, facts);
  built.query = rs->getSQLQuery();
  if (const std::shared_ptr<const PGresult> result = rs->SharedResult()) {
    // Check-box columns show their marks, not the text "t".
    std::vector<int> listColumns = map.source;
    // No result column is numbered -1, so these list columns take no text from the block.
    for (const int column : map.checkboxes)
      listColumns[std::size_t(column)] = -1;
    const int block = rows.addResult(result, std::move(listColumns));
    ForEachRun(facts, [&](std::size_t first, int count) {
      // A run goes in with the source row and depth of its first fact alone, so its rows must be
      // consecutive in the result and equally deep.
      rows.insertResultRows(rows.rowCount(), block, facts[first].sourceRow, count, facts[first].depth);
    });
    // Relies on the list holding just the facts' rows in their order; after the summary row or a
    // permute the index would no longer fit.
    for (int row = 0; row < int(facts.size()); ++row) {
      const RowFacts& f = facts[std::size_t(row)];
      if (f.folder)
        rows.setFolder(row, true);
      if (f.expanded)
        rows.setExpanded(row, true);
      if (!f.active)
        rows.setActive(row, false);
      if (!f.table.isEmpty())
        rows.setRecord(row, f.table, f.id);
      for (const int column : f.checked)
        rows.setCellCheck(row, column, Qt::Checked);
    }
  }
  if (!options.summaryHeadings.isEmpty())
    AppendSummaryRow(rows, options.summaryHeadings);
  if (rows.isValidColumn(options.sortColumn) && rows.rowCount() > 1) {
    const bool dates = options.sortAsDates || RecordRowOrder::IsDateHeading(rows.column(options.sortColumn).heading);
    // Rows the statement delivered in this order (the CRM list's do) are left as they are.
    const std::vector<ListRows::SortKey> keys = RecordRowOrder(rows, options.sortColumn, dates).keys();
    if (!ListRows::isInOrder(keys, options.ascending))
      rows.permute(rows.orderKeepingTree(ListRows::sortOrder(keys, options.ascending)));
    // Reported also when the rows were already in order and nothing moved.
    built.sortColumn = options.sortColumn;
    built.ascending = options.ascending;
  }
  // The record lookup is built here too, so that the main thread finds it ready.
  for (int row = 0; row < rows.rowCount(); ++row) {
    if (const ListRows::RecordKey key = rows.record(row); key.isValid()) {
      rows.rowsOfRecord(key.table, key.id);
      break;
    }
  }
  return built;
}
