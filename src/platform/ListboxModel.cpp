/*
 * Presents the rows kept in one ListRows value, mRows, to Qt's views as a flat table. Reads come
 * in through data, flags and headerData, which look the answer up in mRows at each call and cache
 * nothing. Writes go to mRows first and are then announced with dataChanged or headerDataChanged,
 * while changes of structure happen between Qt's begin and end calls, so that views and persistent
 * indexes keep step. A tree is flat here too: depth, folder and expanded state are roles of a row,
 * not parent indexes. One cell, mForcedRow and mForcedColumn, can be made editable whatever its
 * type.
 */
#include "platform/ListboxModel.h"

#include <QMimeData>
#include <QThreadPool>

#include <algorithm>
#include <memory>
#include <utility>

namespace {
// Maps a column's alignment number to Qt's flags, always centred vertically. kAlignDefault and
// unknown numbers fall to the left, like kAlignLeft.
Qt::Alignment alignmentOf(int alignment)
{
  switch (alignment) {
  case ListRows::kAlignCenter:
    return Qt::AlignHCenter | Qt::AlignVCenter;
  case ListRows::kAlignRight:
    return Qt::AlignRight | Qt::AlignVCenter;
  default:
    return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

// Covers the two types whose text can be typed over. Checkbox and pop-up cells are not among them,
// so flags gives those no edit flag on account of their type.
bool isEditableType(int type) { return type == ListRows::kTypeEditable || type == ListRows::kTypeEditableTextArea; }
}  // namespace

ListboxModel::ListboxModel(QObject* parent) : QAbstractTableModel(parent) {}

QModelIndex ListboxModel::index(int row, int column, const QModelIndex& parent) const
{
  // The tree view asks one index per row at each layout: no virtual calls on the way.
  if (parent.isValid() || row < 0 || column < 0 || row >= mRows.rowCount() || column >= mRows.columnCount())
    return {};
  return createIndex(row, column);
}

int ListboxModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : mRows.rowCount(); }

int ListboxModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : mRows.columnCount(); }

QVariant ListboxModel::data(const QModelIndex& index, int role) const
{
  // Nothing below checks ranges again: the row and column go straight into the vectors of mRows.
  if (!isOwnCell(index))
    return {};
  const int row = index.row();
  const int column = index.column();
  switch (role) {
  case Qt::DisplayRole:
    // A secret never leaves the list as text; only its editor (masked) reads it.
    if (mRows.column(column).secret)
      return mRows.cellText(row, column).isEmpty() ? QString() : QStringLiteral("********");
    return mRows.cellText(row, column);
  case Qt::EditRole:
    return mRows.cellText(row, column);
  case Qt::CheckStateRole:
    // An empty answer, rather than Qt::Unchecked, keeps a view from drawing a check box in cells
    // of other types.
    if (mRows.effectiveCellType(row, column) != ListRows::kTypeCheckbox)
      return {};
    return int(mRows.cellCheck(row, column));
  case Qt::TextAlignmentRole:
    return int(alignmentOf(mRows.column(column).alignment));
  case Qt::ToolTipRole: {
    const QString tip = mRows.cellToolTip(row, column);
    return tip.isEmpty() ? QVariant() : QVariant(tip);
  }
  case CellTypeRole:
    return mRows.effectiveCellType(row, column);
  case BoldRole:
    return mRows.cellBold(row, column);
  case BorderTopRole:
    return mRows.cellBorderTop(row, column);
  case DepthRole:
    return mRows.depth(row);
  case FolderRole:
    return mRows.isFolder(row);
  case ExpandedRole:
    return mRows.isExpanded(row);
  case SummaryRole:
    return mRows.isSummary(row);
  case ActiveRole:
    return mRows.isActive(row);
  case RowTagRole:
    return mRows.rowTag(row);
  case CellTagRole:
    return mRows.cellTag(row, column);
  case PictureRole:
    // The picture belongs to the row, so only its first cell answers it; otherwise it would show
    // once in each column.
    return column == 0 ? mRows.rowPicture(row) : QVariant();
  default:
    return {};
  }
}

bool ListboxModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
  if (!isOwnCell(index))
    return false;
  const int row = index.row();
  const int column = index.column();
  bool changed = false;
  if (role == Qt::EditRole) {
    const QString text = value.toString();
    // Compared before the write, since afterwards both texts would be equal.
    changed = text != mRows.cellText(row, column);
    mRows.setCellText(row, column, text);
  } else if (role == Qt::CheckStateRole && mRows.effectiveCellType(row, column) == ListRows::kTypeCheckbox) {
    // Reached only when the effective type is checkbox, the same condition under which data
    // answers this role. Other cells refuse the role with false.
    const auto state = Qt::CheckState(value.toInt());
    changed = state != mRows.cellCheck(row, column);
    mRows.setCellCheck(row, column, state);
  } else {
    return false;
  }
  // Views are told before cellEditedByUser goes out, so a slot on that signal finds the new value
  // both stored and announced. The setters further down emit no cellEditedByUser, which keeps
  // changes made by the program apart from the user's.
  cellChanged(row, column);
  // An editor closed on an unchanged text is no change of the user's.
  if (changed)
    Q_EMIT cellEditedByUser(row, column);
  return true;
}

Qt::ItemFlags ListboxModel::flags(const QModelIndex& index) const
{
  if (!isOwnCell(index))
    return Qt::NoItemFlags;
  // ItemNeverHasChildren holds for folders as well, because the rows under a folder are ordinary
  // rows at a greater depth.
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren | Qt::ItemIsDragEnabled;
  const int type = mRows.effectiveCellType(index.row(), index.column());
  if (type == ListRows::kTypeCheckbox)
    flags |= Qt::ItemIsUserCheckable;
  if (isEditableType(type) || (index.row() == mForcedRow && index.column() == mForcedColumn))
    flags |= Qt::ItemIsEditable;
  return flags;
}

QVariant ListboxModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (orientation != Qt::Horizontal || section < 0 || section >= mRows.columnCount())
    return {};
  if (role == Qt::DisplayRole)
    return mRows.column(section).heading;
  if (role == Qt::TextAlignmentRole)
    return int(alignmentOf(mRows.column(section).alignment));
  return {};
}

QStringList ListboxModel::mimeTypes() const { return {QStringLiteral("text/plain")}; }

QMimeData* ListboxModel::mimeData(const QModelIndexList& indexes) const
{
  // A selection of whole rows brings one index per column, so a row in a list of three columns
  // arrives three times. Sorting first makes the duplicates neighbours, which unique needs, and
  // puts the lines in list order whatever the order of selection.
  std::vector<int> rows;
  for (const QModelIndex& index : indexes) {
    if (index.isValid() && index.model() == this)
      rows.push_back(index.row());
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  QStringList lines;
  for (const int row : rows) {
    // Rows that stand for no record are left out. A record 12 of table orders gives the line
    // "orders:12".
    if (const ListRows::RecordKey key = mRows.record(row); key.isValid())
      lines.append(key.table + u':' + QString::number(key.id));
  }
  // With a null answer Qt's views start no drag at all. Otherwise the caller owns the returned
  // object.
  if (lines.isEmpty())
    return nullptr;
  auto* data = new QMimeData;
  data->setText(lines.join(u'\n'));
  return data;
}

// ---- batches ----

void ListboxModel::replaceAll(ListRows rows)
{
  // The pictures of the records' tables are the list's: the rows to come show them too, unless
  // they bring their own.
  if (!mRows.tablePictures().isEmpty()) {
    QHash<QString, QVariant> pictures = mRows.tablePictures();
    // Inserting the new rows' pictures second lets them win where both hashes name the same table.
    pictures.insert(rows.tablePictures());
    rows.setTablePictures(std::move(pictures));
  }
  beginResetModel();
  ListRows old = std::exchange(mRows, std::move(rows));
  // Pictures are released here, in the thread that paints them.
  old.setTablePictures({});
  // The forced cell was a position in the old rows; it is dropped before endResetModel, when views
  // begin asking for flags again.
  mForcedRow = mForcedColumn = -1;
  endResetModel();
  // Freeing a long list (its rows, its results, its record lookup) takes tens of milliseconds
  // at a million rows: a pool thread does it, not the thread that paints.
  if (old.rowCount() >= kReleaseElsewhereFrom && old.hasNoOverrides()) {
    // The list is held by a shared pointer because the pool may copy the callable, and a copy must
    // not copy the rows. Lists with overrides are left to be destroyed here, since their tags and
    // pictures may hold objects bound to this thread.
    QThreadPool::globalInstance()->start(
      [held = std::make_shared<ListRows>(std::move(old))]() mutable { held.reset(); });
  }
}

void ListboxModel::setColumnCount(int count)
{
  count = std::max(0, count);
  const int now = mRows.columnCount();
  if (count > now) {
    // Qt wants the first and last column, both inclusive: going from 3 to 5 columns announces 3 to
    // 4 as inserted, and going back announces 3 to 4 as removed.
    beginInsertColumns({}, now, count - 1);
    mRows.setColumnCount(count);
    endInsertColumns();
  } else if (count < now) {
    beginRemoveColumns({}, count, now - 1);
    mRows.setColumnCount(count);
    endRemoveColumns();
  }
}

void ListboxModel::insertLocalRows(int at, int count, int depth, bool folder)
{
  if (count <= 0)
    return;
  // A position past the end appends and a negative one inserts at the top. The range announced
  // must be the one really filled, so the clamp comes before beginInsertRows.
  at = std::clamp(at, 0, mRows.rowCount());
  beginInsertRows({}, at, at + count - 1);
  mRows.insertLocalRows(at, count, depth, folder);
  endInsertRows();
}

int ListboxModel::addResult(ListRows::Result result, std::vector<int> listColumns)
{
  // Emits nothing, because a stored block shows no rows yet. The number answered is what
  // insertResultRows takes as its block.
  return mRows.addResult(std::move(result), std::move(listColumns));
}

void ListboxModel::insertResultRows(int at, int block, int firstSourceRow, int count, int depth)
{
  if (count <= 0)
    return;
  at = std::clamp(at, 0, mRows.rowCount());
  beginInsertRows({}, at, at + count - 1);
  mRows.insertResultRows(at, block, firstSourceRow, count, depth);
  endInsertRows();
}

void ListboxModel::removeRowsAt(int first, int count)
{
  if (first < 0 || first >= mRows.rowCount() || count <= 0)
    return;
  // A count reaching past the end is cut to the rows that exist.
  count = std::min(count, mRows.rowCount() - first);
  beginRemoveRows({}, first, first + count - 1);
  mRows.removeRows(first, count);
  // A forced cell above the removed rows stays, one among them is dropped, one below moves up.
  // Removing 3 rows from row 5 on drops a forced row 6 and turns 9 into 6.
  if (mForcedRow >= first)
    mForcedRow = mForcedRow < first + count ? -1 : mForcedRow - count;
  endRemoveRows();
}

void ListboxModel::permute(const std::vector<int>& order)
{
  if (int(order.size()) != mRows.rowCount())
    return;
  Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // The inverse of order: order gives the old row for each new place, this the new place for each
  // old row. For order {2, 0, 1} it is {1, 2, 0}, so old row 0 goes to 1.
  std::vector<int> newRowOf(order.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    newRowOf[std::size_t(order[i])] = int(i);
  // Read only after layoutAboutToBeChanged, because views may create persistent indexes in answer
  // to that signal. Selection and current cell follow their rows through these.
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& index : before)
    after.append(createIndex(newRowOf[std::size_t(index.row())], index.column()));
  mRows.permute(order);
  if (mForcedRow >= 0)
    mForcedRow = newRowOf[std::size_t(mForcedRow)];
  changePersistentIndexList(before, after);
  Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// ---- single rows and cells ----

void ListboxModel::rowChanged(int row)
{
  if (mRows.columnCount() > 0)
    Q_EMIT dataChanged(index(row, 0), index(row, mRows.columnCount() - 1));
}

void ListboxModel::cellChanged(int row, int column)
{
  // index answers an invalid index for a cell outside the list, and then nothing is emitted.
  const QModelIndex cell = index(row, column);
  if (cell.isValid())
    Q_EMIT dataChanged(cell, cell);
}

void ListboxModel::setCellText(int row, int column, const QString& text)
{
  mRows.setCellText(row, column, text);
  cellChanged(row, column);
}

void ListboxModel::setCellType(int row, int column, int type)
{
  mRows.setCellType(row, column, type);
  cellChanged(row, column);
}

void ListboxModel::setCellCheck(int row, int column, Qt::CheckState state)
{
  mRows.setCellCheck(row, column, state);
  cellChanged(row, column);
}

void ListboxModel::setCellBold(int row, int column, bool bold)
{
  mRows.setCellBold(row, column, bold);
  cellChanged(row, column);
}

void ListboxModel::setCellBorderTop(int row, int column, int style)
{
  mRows.setCellBorderTop(row, column, style);
  cellChanged(row, column);
}

void ListboxModel::setCellTag(int row, int column, const QVariant& tag)
{
  mRows.setCellTag(row, column, tag);
  cellChanged(row, column);
}

void ListboxModel::setCellToolTip(int row, int column, const QString& text)
{
  mRows.setCellToolTip(row, column, text);
  cellChanged(row, column);
}

void ListboxModel::setRowTag(int row, const QVariant& tag)
{
  mRows.setRowTag(row, tag);
  rowChanged(row);
}

void ListboxModel::setRowPicture(int row, const QVariant& picture)
{
  mRows.setRowPicture(row, picture);
  rowChanged(row);
}

void ListboxModel::setTablePicture(const QString& table, const QVariant& picture)
{
  mRows.setTablePicture(table, picture);
  // The picture may concern rows anywhere in the list, so the whole first column, the only one
  // that answers PictureRole, is announced.
  if (mRows.rowCount() > 0 && mRows.columnCount() > 0)
    Q_EMIT dataChanged(index(0, 0), index(mRows.rowCount() - 1, 0));
}

void ListboxModel::setRecord(int row, const QString& table, qint64 id) { mRows.setRecord(row, table, id); }

void ListboxModel::setFolder(int row, bool on)
{
  mRows.setFolder(row, on);
  rowChanged(row);
}

void ListboxModel::setExpandedFlag(int row, bool on)
{
  // Sets the mark alone: no rows are inserted or removed here.
  mRows.setExpanded(row, on);
  rowChanged(row);
}

void ListboxModel::setSummary(int row, bool on)
{
  mRows.setSummary(row, on);
  rowChanged(row);
}

void ListboxModel::setActive(int row, bool on)
{
  mRows.setActive(row, on);
  rowChanged(row);
}

void ListboxModel::setHeading(int column, const QString& heading)
{
  mRows.column(column).heading = heading;
  Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void ListboxModel::setColumnType(int column, int type)
{
  mRows.column(column).type = type;
  // Cells without a type of their own take the column's, so the whole column is announced.
  if (mRows.rowCount() > 0)
    Q_EMIT dataChanged(index(0, column), index(mRows.rowCount() - 1, column));
}

void ListboxModel::setColumnAlignment(int column, int alignment)
{
  mRows.column(column).alignment = alignment;
  // Heading and cells share the alignment, hence a signal for each.
  Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
  if (mRows.rowCount() > 0)
    Q_EMIT dataChanged(index(0, column), index(mRows.rowCount() - 1, column));
}

void ListboxModel::setForcedEditableCell(int row, int column)
{
  const int formerRow = mForcedRow;
  const int formerColumn = mForcedColumn;
  // An invalid row, such as -1, clears the forced cell. Flags then matches no cell, as a valid
  // index never has row -1.
  mForcedRow = mRows.isValidRow(row) ? row : -1;
  mForcedColumn = mForcedRow >= 0 ? column : -1;
  // The flags of both cells changed: a view that caches them asks again.
  if (formerRow >= 0 && (formerRow != mForcedRow || formerColumn != mForcedColumn))
    cellChanged(formerRow, formerColumn);
  if (mForcedRow >= 0)
    cellChanged(mForcedRow, mForcedColumn);
}
