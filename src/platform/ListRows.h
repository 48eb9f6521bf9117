#pragma once

#include <libpq-fe.h>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

// The rows of one list box, numbered as the list shows them: the visible rows of a flat list
// or of a tree whose collapsed folders hold no rows. Built in any thread, then handed to the
// list's model; it needs no widget.
//
// Cells come from finished query results shared with whoever fetched them (libpq treats a
// finished result as read-only, so it may be read from any thread) or, for rows added one by
// one, from texts set on the row. A row is a small fixed record; everything set on single rows
// or cells (texts, check marks, types, bold, borders, tags, pictures) lives in a sparse hash
// keyed by the row's stable key, so that sorting and inserting move no cell data.
class ListRows
{
public:
  using Result = std::shared_ptr<const PGresult>;

  // Cell and column types as the list box numbers them.
  static constexpr int kTypeDefault = 0;
  static constexpr int kTypeNormal = 1;
  static constexpr int kTypeCheckbox = 2;
  static constexpr int kTypeEditable = 3;
  static constexpr int kTypeEditableTextArea = 4;
  static constexpr int kTypePopUp = 5;
  // Top border styles of a cell.
  static constexpr int kBorderDefault = 0;
  static constexpr int kBorderNone = 1;
  static constexpr int kBorderThinDotted = 2;
  static constexpr int kBorderThinSolid = 3;
  static constexpr int kBorderThickSolid = 4;
  static constexpr int kBorderDoubleThinSolid = 5;
  // Column alignments.
  static constexpr int kAlignDefault = 0;
  static constexpr int kAlignLeft = 1;
  static constexpr int kAlignCenter = 2;
  static constexpr int kAlignRight = 3;
  // The deepest indentation a row can have.
  static constexpr int kMaximumDepth = 255;

  struct Column
  {
    QString heading;
    // "", "*" and "n*" share the rest, "n%" is a share of the list's width, "n" pixels.
    QString widthExpression;
    int type = kTypeDefault;
    int alignment = kAlignDefault;
    bool userResizable = true;
    // -1: no upper bound.
    int maxWidth = -1;
    // Cells that are secrets (passwords): shown and edited masked, never exported.
    bool secret = false;
  };

  // A record a row stands for; table empty when the row stands for none.
  struct RecordKey
  {
    QString table;
    qint64 id = 0;
    bool isValid() const { return !table.isEmpty(); }
  };

  // Orders rows: a sort key per row, compared member by member. Rows pinned last stay under the
  // others in both directions.
  struct SortKey
  {
    bool pinnedLast = false;
    int rank = 0;
    double number = 0;
    QString text;
    qint64 tie = 0;
  };

  // Texts of rows that hold few of their columns (a sheet's rows, most of whose cells are empty):
  // row r shows texts[i] in list column columns[i] for i from starts[r] up to starts[r + 1], in
  // ascending columns, and nothing in the others. Tags, when given, one a row, are the rows' tags
  // unless a row has one set of its own.
  struct SparseTexts
  {
    std::vector<quint32> starts{0};
    std::vector<qint32> columns;
    std::vector<QString> texts;
    std::vector<int> tags;

    int rowCount() const { return int(starts.size()) - 1; }
  };

  ListRows() = default;

  int rowCount() const { return int(mRows.size()); }
  int columnCount() const { return int(mColumns.size()); }
  // Whether nothing was set on single rows or cells: the rows hold texts, results and numbers
  // only, and may be destroyed in any thread.
  bool hasNoOverrides() const { return mExtras.isEmpty(); }
  // Fewer columns drop the cells beyond; more add empty ones.
  void setColumnCount(int count);
  const Column& column(int column) const { return mColumns[std::size_t(column)]; }
  Column& column(int column) { return mColumns[std::size_t(column)]; }
  QStringList headings() const;

  bool isValidRow(int row) const { return row >= 0 && row < rowCount(); }
  bool isValidColumn(int column) const { return column >= 0 && column < columnCount(); }

  // ---- structure ----

  void clear();
  // Keeps the result for rows to come; listColumns maps each list column to a result column
  // (-1: the list column shows nothing from it). Answers the block's number.
  int addResult(Result result, std::vector<int> listColumns);
  // Keeps texts for rows to come, columns texts a row: row r of the block shows
  // texts[r * columns + c] in list column c, and nothing in the columns beyond. For rows whose
  // cells are made by the program, as many at once as a result gives: no cell is set one by one.
  int addTexts(std::vector<QString> texts, int columns);
  // The same for rows that hold few of their columns: a row costs its texts (28 bytes each besides
  // their characters) and 8 bytes beside the row itself, however many columns there are.
  int addSparseTexts(SparseTexts texts);
  // count rows of the block (a result's or texts') from firstSourceRow on, inserted at the row.
  void insertResultRows(int at, int block, int firstSourceRow, int count, int depth);
  // Rows with no cells of their own yet, at the row, each at the depth.
  void insertLocalRows(int at, int count, int depth, bool folder);
  void removeRows(int first, int count);
  // The row now at i is the one that was at order[i]; order is a permutation of all rows.
  void permute(const std::vector<int>& order);
  // The rows under a row: those that follow it at a greater depth.
  int childCount(int row) const;

  // ---- rows ----

  quint32 rowKey(int row) const { return mRows[std::size_t(row)].key; }
  int depth(int row) const { return mRows[std::size_t(row)].depth; }
  bool isFolder(int row) const { return flag(row, kFolder); }
  void setFolder(int row, bool on) { setFlag(row, kFolder, on); }
  bool isExpanded(int row) const { return flag(row, kExpanded); }
  void setExpanded(int row, bool on) { setFlag(row, kExpanded, on); }
  bool isSummary(int row) const { return flag(row, kSummary); }
  void setSummary(int row, bool on) { setFlag(row, kSummary, on); }
  bool isActive(int row) const { return !flag(row, kInactive); }
  void setActive(int row, bool on) { setFlag(row, kInactive, !on); }

  // The tag set on the row, else its block's tag for it, else none.
  QVariant rowTag(int row) const;
  void setRowTag(int row, const QVariant& tag);
  // The row's own picture, else the picture of its record's table, else none.
  QVariant rowPicture(int row) const;
  void setRowPicture(int row, const QVariant& picture);
  void setTablePicture(const QString& table, const QVariant& picture);
  // The pictures of the records' tables (names in lower case).
  const QHash<QString, QVariant>& tablePictures() const { return mTablePictures; }
  void setTablePictures(QHash<QString, QVariant> pictures) { mTablePictures = std::move(pictures); }

  RecordKey record(int row) const;
  void setRecord(int row, const QString& table, qint64 id);
  // The rows that show the record, ascending; a tree may show a record twice. The lookup hash
  // is built on the first call after a change of rows.
  QList<int> rowsOfRecord(const QString& table, qint64 id) const;

  // ---- cells ----

  // The cell's text: set on the cell, else the result's value (NULL as the empty text).
  QString cellText(int row, int column) const;
  void setCellText(int row, int column, const QString& text);
  // The type set on the cell, kTypeDefault when none; effectiveCellType falls back to the column's.
  int cellType(int row, int column) const;
  void setCellType(int row, int column, int type);
  int effectiveCellType(int row, int column) const;
  Qt::CheckState cellCheck(int row, int column) const;
  void setCellCheck(int row, int column, Qt::CheckState state);
  bool cellBold(int row, int column) const;
  void setCellBold(int row, int column, bool bold);
  int cellBorderTop(int row, int column) const;
  void setCellBorderTop(int row, int column, int style);
  QVariant cellTag(int row, int column) const;
  void setCellTag(int row, int column, const QVariant& tag);
  // The text shown when the pointer rests on the cell; empty for none.
  QString cellToolTip(int row, int column) const;
  void setCellToolTip(int row, int column, const QString& text);

  // The texts of a column, one per row, as cellText gives them. They are read in the order of
  // the rows' results, not of the list: after a sort the list's rows jump about their results,
  // and reading them as they stand costs a cache miss a row.
  std::vector<QString> columnTexts(int column) const;
  // The case-folded texts of a column, one per row: the default sort keys.
  std::vector<SortKey> defaultSortKeys(int column) const;
  // The stable order of rows by their keys (order[i]: the row that goes to i). Rows pinned last
  // stay last in both directions; descending order reverses the comparison, so equal keys keep
  // their order either way.
  static std::vector<int> sortOrder(const std::vector<SortKey>& keys, bool ascending);
  // Whether the rows already stand in that order: sortOrder would answer them as they are.
  static bool isInOrder(const std::vector<SortKey>& keys, bool ascending);
  // A sorted order of all rows made to keep each row under its parent (the nearest row above it
  // at a smaller depth): siblings follow each other as in the sorted order, and every row brings
  // the rows under it along.
  std::vector<int> orderKeepingTree(const std::vector<int>& sorted) const;
  // Compares two keys, apart from pinning: -1, 0 or 1.
  static int compareKeys(const SortKey& x, const SortKey& y);

private:
  static constexpr quint8 kFolder = 1;
  static constexpr quint8 kExpanded = 2;
  static constexpr quint8 kSummary = 4;
  static constexpr quint8 kInactive = 8;
  static constexpr int kLocalBlock = -1;
  static constexpr qint16 kNoTable = -1;

  // 24 bytes a row.
  struct Row
  {
    quint32 key = 0;
    qint32 sourceRow = -1;
    qint32 block = kLocalBlock;
    qint16 table = kNoTable;
    quint8 depth = 0;
    quint8 flags = 0;
    qint64 id = 0;
  };
  static_assert(sizeof(Row) == 24, "100 000 rows are to cost 2.4 MB beside their result");

  struct Block
  {
    Result result;
    std::vector<int> listColumns;
    // The list columns whose result column holds decimals, which the list shows with a comma.
    std::vector<bool> decimal;
    // A block of texts instead of a result.
    std::shared_ptr<const std::vector<QString>> texts;
    int textColumns = 0;
    std::shared_ptr<const SparseTexts> sparse;
  };

  struct CellExtras
  {
    QString text;
    QVariant tag;
    QString toolTip;
    bool hasText = false;
    bool bold = false;
    qint8 type = kTypeDefault;
    qint8 check = -1;
    qint8 border = kBorderDefault;
  };

  struct RowExtras
  {
    QVariant tag;
    QVariant picture;
    QHash<int, CellExtras> cells;
  };

  bool flag(int row, quint8 bit) const { return mRows[std::size_t(row)].flags & bit; }
  void setFlag(int row, quint8 bit, bool on);
  Row newRow(int depth);
  // count copies of the model row, each with a key of its own, inserted at the row.
  void insertRows(int at, int count, const Row& model);
  const CellExtras* cellExtras(int row, int column) const;
  CellExtras& cellExtrasForWriting(int row, int column);
  qint16 tableIndex(const QString& table);
  void recordsChanged() { mRecordIndexValid = false; }

  std::vector<Row> mRows;
  std::vector<Column> mColumns;
  std::vector<Block> mBlocks;
  QHash<quint32, RowExtras> mExtras;
  QStringList mTables;
  QHash<QString, QVariant> mTablePictures;
  quint32 mNextKey = 1;

  // Table and id folded into one number; rows found under it are checked against both.
  static quint64 recordIndexKey(qint16 table, qint64 id) { return (quint64(quint16(table)) << 48) ^ quint64(id); }
  // The first row of each record (plus one), and the further rows of records shown more than once.
  mutable QHash<quint64, int> mRecordIndex;
  mutable QMultiHash<quint64, int> mMoreRecordRows;
  mutable bool mRecordIndexValid = false;
};
