/*
 * Holds the rows of a list as small records that point into blocks of cell content: server
 * results, full tables of texts or sparse texts. What is set on a single row or cell lies apart in
 * mExtras under the row's key, so it follows the row when rows move, and it goes before what the
 * block holds. Blocks come first, since insertResultRows needs the number the add methods answer.
 * For a sort, defaultSortKeys makes the keys, sortOrder turns them into an order, orderKeepingTree
 * fits that to the depths, and permute applies it without touching the blocks.
 */
#include "platform/ListRows.h"

#include "foundation/GermanNumbers.h"

#include <algorithm>
#include <numeric>

void ListRows::setColumnCount(int count)
{
  count = std::max(0, count);
  // Shrinking drops the extras of the cut columns and their mapping to result fields, so that a
  // column added later does not show them again. With a new count of 3, columns 0 to 2 keep
  // theirs.
  if (count < columnCount()) {
    for (RowExtras& extras : mExtras) {
      for (auto it = extras.cells.begin(); it != extras.cells.end();)
        it = it.key() >= count ? extras.cells.erase(it) : std::next(it);
    }
    for (Block& block : mBlocks) {
      if (int(block.listColumns.size()) > count)
        block.listColumns.resize(std::size_t(count));
    }
  }
  mColumns.resize(std::size_t(count));
}

QStringList ListRows::headings() const
{
  QStringList texts;
  texts.reserve(columnCount());
  for (const Column& c : mColumns)
    texts.append(c.heading);
  return texts;
}

// ---- structure ----

void ListRows::clear()
{
  mRows.clear();
  mBlocks.clear();
  mExtras.clear();
  // Columns, table names and table pictures stay, and the key counter runs on, so new rows do not
  // get the keys of cleared ones.
  recordsChanged();
}

namespace {

// Ids and years name something rather than count it: their digits stand as they are.
bool namesIdOrYear(const char* column)
{
  const QString name = QString::fromUtf8(column).toLower();
  // The separator before "id" matters: "Kunden_ID" matches, while "paid" does not.
  return name == QLatin1String("id") || name.endsWith(QLatin1String("_id")) || name.endsWith(QLatin1String(".id")) ||
         name.endsWith(QLatin1String(" id")) || name.endsWith(QLatin1String("-id")) ||
         name.endsWith(QLatin1String("jahr")) || name.endsWith(QLatin1String("year"));
}

// The server writes numbers with a point and no groups; a list shows them as German figures are
// written, as its sum row does: "84.000", "1.500,50", whatever the machine's locale. Dates and
// texts come as they are.
ListRows::NumberForm formOf(const PGresult* result, int source)
{
  // A negative source marks a list column that no field of the result fills.
  if (!result || source < 0)
    return ListRows::NumberForm::Text;
  constexpr Oid kInt8 = 20;
  constexpr Oid kInt2 = 21;
  constexpr Oid kInt4 = 23;
  constexpr Oid kFloat4 = 700;
  constexpr Oid kFloat8 = 701;
  constexpr Oid kNumeric = 1700;
  const Oid type = PQftype(result, source);
  const bool whole = type == kInt8 || type == kInt2 || type == kInt4;
  if (!whole && type != kNumeric && type != kFloat8 && type != kFloat4)
    return ListRows::NumberForm::Text;
  // A whole-number id or year is shown just as the server sent it; one of a numeric or float type
  // still goes through FromServerText, but not as a Figure.
  if (namesIdOrYear(PQfname(result, source)))
    return whole ? ListRows::NumberForm::Text : ListRows::NumberForm::Number;
  return ListRows::NumberForm::Figure;
}

QString resultText(const PGresult* result, int row, int source, ListRows::NumberForm form)
{
  // A NULL field has length 0 and so reads as an empty text.
  const QString text = QString::fromUtf8(PQgetvalue(result, row, source), PQgetlength(result, row, source));
  if (form == ListRows::NumberForm::Text || text.isEmpty())
    return text;
  return GermanNumbers::FromServerText(text, form == ListRows::NumberForm::Figure);
}

}  // namespace

int ListRows::addResult(Result result, std::vector<int> listColumns)
{
  // The forms are worked out once per column here, before the result and the column list are moved
  // into the block, so that reading a cell needs no look at the field's type or name.
  std::vector<NumberForm> forms(listColumns.size());
  for (std::size_t column = 0; column < listColumns.size(); ++column)
    forms[column] = formOf(result.get(), listColumns[column]);
  mBlocks.push_back({std::move(result), std::move(listColumns), std::move(forms), nullptr, 0, nullptr});
  return int(mBlocks.size()) - 1;
}

int ListRows::addTexts(std::vector<QString> texts, int columns)
{
  // The texts lie row after row, with the given number of columns in each; cellText computes the
  // position from that.
  mBlocks.push_back(
    {nullptr, {}, {}, std::make_shared<const std::vector<QString>>(std::move(texts)), std::max(0, columns), nullptr});
  return int(mBlocks.size()) - 1;
}

int ListRows::addSparseTexts(SparseTexts texts)
{
  mBlocks.push_back({nullptr, {}, {}, nullptr, 0, std::make_shared<const SparseTexts>(std::move(texts))});
  return int(mBlocks.size()) - 1;
}

ListRows::Row ListRows::newRow(int depth)
{
  Row row;
  // A negative depth becomes 0, and one too deep the maximum.
  row.depth = quint8(std::clamp(depth, 0, kMaximumDepth));
  return row;
}

void ListRows::insertRows(int at, int count, const Row& model)
{
  if (count <= 0)
    return;
  // A position past the end appends.
  at = std::clamp(at, 0, rowCount());
  std::vector<Row> rows(static_cast<std::size_t>(count), model);
  // Each row needs a key of its own, since extras are found by it; rows sharing the model's key
  // would share their texts and tags.
  for (Row& row : rows)
    row.key = mNextKey++;
  mRows.insert(mRows.begin() + at, rows.begin(), rows.end());
  // The index behind rowsOfRecord stores row positions, which shift here; the other methods that
  // move rows or change records make this call too.
  recordsChanged();
}

void ListRows::insertResultRows(int at, int block, int firstSourceRow, int count, int depth)
{
  if (count <= 0)
    return;
  // Clamped here as well as in insertRows, because the loop below must start at the place where
  // the rows really went.
  at = std::clamp(at, 0, rowCount());
  Row model = newRow(depth);
  model.block = block;
  insertRows(at, count, model);
  // Each row reads its own row of the result.
  for (int i = 0; i < count; ++i)
    mRows[std::size_t(at + i)].sourceRow = firstSourceRow + i;
}

void ListRows::insertLocalRows(int at, int count, int depth, bool folder)
{
  Row model = newRow(depth);
  if (folder)
    model.flags |= kFolder;
  insertRows(at, count, model);
}

void ListRows::removeRows(int first, int count)
{
  if (first < 0 || count <= 0 || first >= rowCount())
    return;
  // A count running past the end is cut: of 10 rows, first 8 and count 5 remove rows 8 and 9.
  const int last = std::min(rowCount(), first + count);
  if (!mExtras.isEmpty()) {
    // The extras have to go while the rows still stand, as their keys are read from them.
    for (int r = first; r < last; ++r)
      mExtras.remove(mRows[std::size_t(r)].key);
  }
  mRows.erase(mRows.begin() + first, mRows.begin() + last);
  recordsChanged();
}

void ListRows::permute(const std::vector<int>& order)
{
  std::vector<Row> rows;
  rows.reserve(mRows.size());
  // The order names, for each new position, the row that stands there now: {2, 0, 1} puts the
  // third row first. It must name each row exactly once, or rows would be lost or doubled together
  // with their keys.
  for (const int from : order)
    rows.push_back(mRows[std::size_t(from)]);
  mRows.swap(rows);
  recordsChanged();
}

int ListRows::childCount(int row) const
{
  if (!isValidRow(row))
    return 0;
  const int parentDepth = depth(row);
  int next = row + 1;
  // Counts rows at any deeper level, not just direct children: with depths 0, 1, 2, 1, 0 the first
  // row answers 3.
  while (next < rowCount() && depth(next) > parentDepth)
    ++next;
  return next - row - 1;
}

// ---- rows ----

void ListRows::setFlag(int row, quint8 bit, bool on)
{
  quint8& flags = mRows[std::size_t(row)].flags;
  flags = on ? quint8(flags | bit) : quint8(flags & ~bit);
}

QVariant ListRows::rowTag(int row) const
{
  // The row's own tag goes first; setting an invalid one lets the tag of its sparse block show
  // through again.
  if (const auto it = mExtras.constFind(rowKey(row)); it != mExtras.constEnd() && it->tag.isValid())
    return it->tag;
  const Row& r = mRows[std::size_t(row)];
  if (r.block == kLocalBlock)
    return {};
  const SparseTexts* sparse = mBlocks[std::size_t(r.block)].sparse.get();
  if (!sparse || sparse->tags.empty())
    return {};
  return sparse->tags[std::size_t(r.sourceRow)];
}

void ListRows::setRowTag(int row, const QVariant& tag) { mExtras[rowKey(row)].tag = tag; }

QVariant ListRows::rowPicture(int row) const
{
  const auto it = mExtras.constFind(rowKey(row));
  if (it != mExtras.constEnd() && it->picture.isValid())
    return it->picture;
  // Without a picture of its own, a row shows the one set for its record's table.
  const qint16 table = mRows[std::size_t(row)].table;
  if (table == kNoTable || mTablePictures.isEmpty())
    return {};
  return mTablePictures.value(mTables[table].toLower());
}

void ListRows::setRowPicture(int row, const QVariant& picture) { mExtras[rowKey(row)].picture = picture; }

void ListRows::setTablePicture(const QString& table, const QVariant& picture)
{
  // Stored under the lower-case name, the form in which rowPicture looks it up.
  mTablePictures.insert(table.toLower(), picture);
}

qint16 ListRows::tableIndex(const QString& table)
{
  for (qsizetype i = 0; i < mTables.size(); ++i) {
    if (mTables[i].compare(table, Qt::CaseInsensitive) == 0)
      return qint16(i);
  }
  // A new name is appended and none is taken out here, so indexes kept in rows stay valid. The
  // spelling seen first is the one record() answers from then on.
  mTables.append(table);
  return qint16(mTables.size() - 1);
}

ListRows::RecordKey ListRows::record(int row) const
{
  const Row& r = mRows[std::size_t(row)];
  if (r.table == kNoTable)
    return {};
  return {mTables[r.table], r.id};
}

void ListRows::setRecord(int row, const QString& table, qint64 id)
{
  Row& r = mRows[std::size_t(row)];
  // An empty table name takes the record away from the row and sets the id to 0.
  r.table = table.isEmpty() ? kNoTable : tableIndex(table);
  r.id = table.isEmpty() ? 0 : id;
  recordsChanged();
}

QList<int> ListRows::rowsOfRecord(const QString& table, qint64 id) const
{
  qint16 index = kNoTable;
  // Searches without tableIndex, which would add an unknown name; a table not in the list has no
  // rows.
  for (qsizetype i = 0; i < mTables.size() && index == kNoTable; ++i) {
    if (mTables[i].compare(table, Qt::CaseInsensitive) == 0)
      index = qint16(i);
  }
  if (index == kNoTable)
    return {};
  // The index is built by the first query after a change, not by the change itself, so that
  // inserting many rows costs one rebuild. The first row of a record goes into mRecordIndex,
  // further ones into mMoreRecordRows.
  if (!mRecordIndexValid) {
    mRecordIndex.clear();
    mMoreRecordRows.clear();
    mRecordIndex.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row) {
      const Row& r = mRows[std::size_t(row)];
      if (r.table == kNoTable)
        continue;
      const quint64 key = recordIndexKey(r.table, r.id);
      // One lookup a row: a new entry holds 0, the first row is stored one up.
      int& first = mRecordIndex[key];
      if (first == 0)
        first = row + 1;
      else
        mMoreRecordRows.insert(key, row);
    }
    mRecordIndexValid = true;
  }
  QList<int> rows;
  const quint64 key = recordIndexKey(index, id);
  // Compares the row itself, so that records whose keys coincide would not be mixed up.
  const auto matches = [this, index, id](int row) {
    const Row& r = mRows[std::size_t(row)];
    return r.table == index && r.id == id;
  };
  // A missing key gives 0 and so -1 here, which tells it from row 0, stored as 1.
  if (const int first = mRecordIndex.value(key) - 1; first >= 0 && matches(first))
    rows.append(first);
  for (auto it = mMoreRecordRows.constFind(key); it != mMoreRecordRows.constEnd() && it.key() == key; ++it) {
    if (matches(*it))
      rows.append(*it);
  }
  // Further rows of a key do not come out in list order, hence the sort.
  std::sort(rows.begin(), rows.end());
  return rows;
}

// ---- cells ----

const ListRows::CellExtras* ListRows::cellExtras(int row, int column) const
{
  // A list without extras is answered here, without a lookup for each cell.
  if (mExtras.isEmpty())
    return nullptr;
  const auto it = mExtras.constFind(rowKey(row));
  if (it == mExtras.constEnd())
    return nullptr;
  const auto cell = it->cells.constFind(column);
  return cell == it->cells.constEnd() ? nullptr : &*cell;
}

// Creates the entries that are missing, so reading methods use cellExtras instead. The reference
// is good until the next change to the extras.
ListRows::CellExtras& ListRows::cellExtrasForWriting(int row, int column) { return mExtras[rowKey(row)].cells[column]; }

QString ListRows::cellText(int row, int column) const
{
  // hasText tells a cell set to an empty text from one never set, which goes on to the block.
  if (const CellExtras* extras = cellExtras(row, column); extras && extras->hasText)
    return extras->text;
  const Row& r = mRows[std::size_t(row)];
  if (r.block == kLocalBlock)
    return {};
  const Block& block = mBlocks[std::size_t(r.block)];
  if (block.sparse) {
    const SparseTexts& sparse = *block.sparse;
    // The cells of source row r lie from starts[r] up to starts[r + 1], with their columns
    // ascending, so starts needs one entry more than there are rows. With starts {0, 2, 3} and
    // columns {1, 4, 0}, row 0 finds column 4 at place 1 and answers texts[1]; column 2 stops at
    // the 4 and answers nothing.
    const auto first = sparse.columns.begin() + sparse.starts[std::size_t(r.sourceRow)];
    const auto last = sparse.columns.begin() + sparse.starts[std::size_t(r.sourceRow) + 1];
    const auto at = std::lower_bound(first, last, column);
    return at != last && *at == column ? sparse.texts[std::size_t(at - sparse.columns.begin())] : QString();
  }
  if (block.texts) {
    if (column < 0 || column >= block.textColumns)
      return {};
    // With 3 columns, source row 2 and column 1 read place 7; a place past the end of the texts is
    // an empty cell.
    const std::size_t at = std::size_t(r.sourceRow) * std::size_t(block.textColumns) + std::size_t(column);
    return at < block.texts->size() ? (*block.texts)[at] : QString();
  }
  if (column < 0 || std::size_t(column) >= block.listColumns.size())
    return {};
  const int source = block.listColumns[std::size_t(column)];
  if (source < 0)
    return {};
  const PGresult* result = block.result.get();
  return resultText(result, r.sourceRow, source, block.forms[std::size_t(column)]);
}

void ListRows::setCellText(int row, int column, const QString& text)
{
  CellExtras& extras = cellExtrasForWriting(row, column);
  extras.text = text;
  extras.hasText = true;
}

int ListRows::cellType(int row, int column) const
{
  const CellExtras* extras = cellExtras(row, column);
  return extras ? extras->type : kTypeDefault;
}

void ListRows::setCellType(int row, int column, int type) { cellExtrasForWriting(row, column).type = qint8(type); }

int ListRows::effectiveCellType(int row, int column) const
{
  const int own = cellType(row, column);
  // A type set on the cell wins; without one the column's type counts.
  if (own != kTypeDefault || !isValidColumn(column))
    return own;
  return mColumns[std::size_t(column)].type;
}

Qt::CheckState ListRows::cellCheck(int row, int column) const
{
  const CellExtras* extras = cellExtras(row, column);
  // A negative value stands for a state never set and reads as unchecked.
  return extras && extras->check >= 0 ? Qt::CheckState(extras->check) : Qt::Unchecked;
}

void ListRows::setCellCheck(int row, int column, Qt::CheckState state)
{
  cellExtrasForWriting(row, column).check = qint8(state);
}

bool ListRows::cellBold(int row, int column) const
{
  const CellExtras* extras = cellExtras(row, column);
  return extras && extras->bold;
}

void ListRows::setCellBold(int row, int column, bool bold) { cellExtrasForWriting(row, column).bold = bold; }

int ListRows::cellBorderTop(int row, int column) const
{
  const CellExtras* extras = cellExtras(row, column);
  return extras ? extras->border : kBorderDefault;
}

void ListRows::setCellBorderTop(int row, int column, int style)
{
  cellExtrasForWriting(row, column).border = qint8(style);
}

QVariant ListRows::cellTag(int row, int column) const
{
  const CellExtras* extras = cellExtras(row, column);
  return extras ? extras->tag : QVariant();
}

void ListRows::setCellTag(int row, int column, const QVariant& tag) { cellExtrasForWriting(row, column).tag = tag; }

std::vector<QString> ListRows::columnTexts(int column) const
{
  // Gives the same texts as cellText row by row, but reads a result in its own row order however
  // the list is sorted. The first pass notes which list row shows each result row and settles the
  // other cells; the second reads the results.
  std::vector<QString> texts(mRows.size());
  // The row of the list that shows each row of a block's result, -1 for none; a result row that
  // two list rows show is read for the second one on its own.
  std::vector<std::vector<int>> shownAt(mBlocks.size());
  for (int row = 0; row < rowCount(); ++row) {
    const Row& r = mRows[std::size_t(row)];
    const CellExtras* extras = cellExtras(row, column);
    // A cell with a text of its own must not be noted for the second pass, which would put the
    // result's text over it.
    if (r.block == kLocalBlock || !mBlocks[std::size_t(r.block)].result || (extras && extras->hasText)) {
      texts[std::size_t(row)] = cellText(row, column);
      continue;
    }
    std::vector<int>& at = shownAt[std::size_t(r.block)];
    // Sized at the block's first use; a block that no row reads from stays empty and is skipped
    // below.
    if (at.empty())
      at.assign(std::size_t(PQntuples(mBlocks[std::size_t(r.block)].result.get())), -1);
    int& slot = at[std::size_t(r.sourceRow)];
    if (slot < 0)
      slot = row;
    else
      texts[std::size_t(row)] = cellText(row, column);
  }
  for (std::size_t b = 0; b < mBlocks.size(); ++b) {
    const Block& block = mBlocks[b];
    // Columns the block does not map leave their texts empty, as in cellText.
    if (shownAt[b].empty() || column < 0 || std::size_t(column) >= block.listColumns.size())
      continue;
    const int source = block.listColumns[std::size_t(column)];
    if (source < 0)
      continue;
    const PGresult* result = block.result.get();
    const NumberForm form = block.forms[std::size_t(column)];
    for (std::size_t sourceRow = 0; sourceRow < shownAt[b].size(); ++sourceRow) {
      if (const int row = shownAt[b][sourceRow]; row >= 0)
        texts[std::size_t(row)] = resultText(result, int(sourceRow), source, form);
    }
  }
  return texts;
}

QString ListRows::cellToolTip(int row, int column) const
{
  const CellExtras* extras = cellExtras(row, column);
  return extras ? extras->toolTip : QString();
}

void ListRows::setCellToolTip(int row, int column, const QString& text)
{
  // Clearing the tip of a cell without extras must not create an entry for it.
  if (text.isEmpty() && !cellExtras(row, column))
    return;
  cellExtrasForWriting(row, column).toolTip = text;
}

std::vector<ListRows::SortKey> ListRows::defaultSortKeys(int column) const
{
  std::vector<QString> texts = columnTexts(column);
  std::vector<SortKey> keys(mRows.size());
  // Case folding makes the order ignore letter case. Figures are compared as text here, so "10"
  // goes before "9".
  for (std::size_t row = 0; row < texts.size(); ++row)
    keys[row].text = std::move(texts[row]).toCaseFolded();
  return keys;
}

int ListRows::compareKeys(const SortKey& x, const SortKey& y)
{
  // Rank decides first, then number, text and tie; a later field counts when all before it are
  // equal.
  if (x.rank != y.rank)
    return x.rank < y.rank ? -1 : 1;
  if (x.number != y.number)
    return x.number < y.number ? -1 : 1;
  if (const int text = x.text.compare(y.text); text != 0)
    return text < 0 ? -1 : 1;
  return x.tie == y.tie ? 0 : (x.tie < y.tie ? -1 : 1);
}

namespace {

// Whether key x goes before key y in the order sortOrder makes.
bool goesBefore(const ListRows::SortKey& x, const ListRows::SortKey& y, bool ascending)
{
  // Tested before the direction is applied, so a pinned row stays below the others in descending
  // order too.
  if (x.pinnedLast != y.pinnedLast)
    return y.pinnedLast;
  const int result = ListRows::compareKeys(x, y);
  return ascending ? result < 0 : result > 0;
}

}  // namespace

bool ListRows::isInOrder(const std::vector<SortKey>& keys, bool ascending)
{
  // A stable sort leaves a row after its predecessor unless it goes before it.
  for (std::size_t i = 1; i < keys.size(); ++i) {
    // Comparing neighbours is enough, as the order carries over from pair to pair. Equal
    // neighbours count as ordered, and so does a list of no or one key.
    if (goesBefore(keys[i], keys[i - 1], ascending))
      return false;
  }
  return true;
}

namespace {

// Entries of a sort carry what they are compared by, so that a comparison reads its two entries
// and their texts' characters without looking their keys up first.
struct TextEntry
{
  // A view into the key's text: the keys must stay in place and unchanged while the entries are in
  // use.
  QStringView text;
  int row;
};

struct KeyEntry
{
  QStringView text;
  double number;
  qint64 tie;
  int rank;
  int row;
};

int compareEntries(const KeyEntry& x, const KeyEntry& y)
{
  // Must decide exactly as compareKeys does, or isInOrder and sortOrder would disagree about the
  // same keys.
  if (x.rank != y.rank)
    return x.rank < y.rank ? -1 : 1;
  if (x.number != y.number)
    return x.number < y.number ? -1 : 1;
  if (const int text = x.text.compare(y.text); text != 0)
    return text;
  return x.tie == y.tie ? 0 : (x.tie < y.tie ? -1 : 1);
}

}  // namespace

std::vector<int> ListRows::sortOrder(const std::vector<SortKey>& keys, bool ascending)
{
  std::vector<int> order;
  order.reserve(keys.size());
  const auto textOnly = [](const SortKey& key) {
    return !key.pinnedLast && key.rank == 0 && key.number == 0 && key.tie == 0;
  };
  // A stable sort: equal keys keep their order in both directions, as descending order only
  // swaps the two sides of each comparison.
  if (std::all_of(keys.begin(), keys.end(), textOnly)) {
    // The common case, kept to one comparison of texts per pair.
    std::vector<TextEntry> entries;
    entries.reserve(keys.size());
    for (std::size_t row = 0; row < keys.size(); ++row)
      entries.push_back({keys[row].text, int(row)});
    std::stable_sort(entries.begin(), entries.end(), [ascending](const TextEntry& x, const TextEntry& y) {
      // The sides are swapped rather than the result negated: negated, two equal texts would each
      // go before the other, which std::stable_sort does not allow.
      return ascending ? x.text.compare(y.text) < 0 : y.text.compare(x.text) < 0;
    });
    for (const TextEntry& entry : entries)
      order.push_back(entry.row);
    return order;
  }
  // Rows pinned last go under the others in both directions, sorted among themselves.
  std::vector<KeyEntry> entries, pinned;
  entries.reserve(keys.size());
  for (std::size_t row = 0; row < keys.size(); ++row) {
    const SortKey& key = keys[row];
    (key.pinnedLast ? pinned : entries).push_back({key.text, key.number, key.tie, key.rank, int(row)});
  }
  // The pinned part is appended second, which is what puts its rows at the end.
  for (std::vector<KeyEntry>* part : {&entries, &pinned}) {
    std::stable_sort(part->begin(), part->end(), [ascending](const KeyEntry& x, const KeyEntry& y) {
      return ascending ? compareEntries(x, y) < 0 : compareEntries(y, x) < 0;
    });
    for (const KeyEntry& entry : *part)
      order.push_back(entry.row);
  }
  return order;
}

std::vector<int> ListRows::orderKeepingTree(const std::vector<int>& sorted) const
{
  const int count = rowCount();
  // A list without depth needs no tree, and an order of another length cannot be fitted to the
  // rows; both come back as given.
  if (int(sorted.size()) != count ||
      std::all_of(mRows.begin(), mRows.end(), [](const Row& row) { return row.depth == 0; }))
    return sorted;
  // The parent of each row (-1: none), by the depths as the rows stand now.
  std::vector<int> parent(static_cast<std::size_t>(count), -1);
  std::vector<int> above;
  for (int row = 0; row < count; ++row) {
    // The stack holds the chain of rows above the current one; rows at the same depth or deeper
    // cannot be its parent and leave it. Depths 0, 1, 1, 2, 0 give the parents -1, 0, 0, 2, -1.
    while (!above.empty() && mRows[std::size_t(above.back())].depth >= mRows[std::size_t(row)].depth)
      above.pop_back();
    parent[std::size_t(row)] = above.empty() ? -1 : above.back();
    above.push_back(row);
  }
  // The children of each row (slot 0: the top level) in sorted order, packed into one array.
  std::vector<int> start(std::size_t(count) + 2, 0);
  for (int row = 0; row < count; ++row)
    ++start[std::size_t(parent[std::size_t(row)] + 2)];
  // Children of parent p were counted two places up, at p + 2, so after summing, slot p + 1 runs
  // from start[p + 1] to start[p + 2]. The five rows above give 0, 2, 4, 4, 5, 5, 5: places 0 and
  // 1 for the top level, 2 and 3 for row 0, 4 for row 2.
  std::partial_sum(start.begin(), start.end(), start.begin());
  std::vector<int> children(static_cast<std::size_t>(count));
  // A copy marks the next free place of each slot, since start itself is still needed to walk the
  // tree.
  std::vector<int> fill(start.begin(), start.end() - 1);
  for (const int row : sorted)
    children[std::size_t(fill[std::size_t(parent[std::size_t(row)] + 1)]++)] = row;
  // Depth first, each row before the rows under it.
  std::vector<int> order;
  order.reserve(std::size_t(count));
  // Each stack entry is the unread range of one slot. For the same rows sorted as 4, 2, 1, 3, 0,
  // children is 4, 0, 2, 1, 3 and the walk gives 4, 0, 2, 3, 1: siblings as sorted, row 3 still
  // under row 2.
  std::vector<std::pair<int, int>> stack{{start[0], start[1]}};
  while (!stack.empty()) {
    auto& [next, end] = stack.back();
    if (next == end) {
      stack.pop_back();
      continue;
    }
    // Moved on before the push below, which may relocate the stack and leave next and end
    // dangling.
    const int row = children[std::size_t(next++)];
    order.push_back(row);
    const std::size_t slot = std::size_t(row) + 1;
    if (start[slot] != start[slot + 1])
      stack.emplace_back(start[slot], start[slot + 1]);
  }
  return order;
}
