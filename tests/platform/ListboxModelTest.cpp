// The rows of a list box and their model, without a window: cells from a shared result and
// from the rows' own settings, every batch watched by Qt's model tester.
#include "ListboxTestSupport.h"
#include "PlainQuery.h"

#include "platform/ListboxModel.h"

#include <QPersistentModelIndex>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <numeric>

namespace {
ListRows::Result numbered(int count, const QString& prefix)
{
  return ListRows::Result(
    plainQuery(QStringLiteral("select g as nr, '%1' || g as name, case when g % 5 = 0 then null else 'x' end as note "
                              "from generate_series(1, %2) g")
                 .arg(prefix)
                 .arg(count)));
}

QStringList column(const ListboxModel& model, int column)
{
  QStringList texts;
  for (int row = 0; row < model.rowCount(); ++row)
    texts.append(model.data(model.index(row, column)).toString());
  return texts;
}
}  // namespace

// Reset, insertions of local and result rows, cell changes, a new order, removals and column
// changes: the model tester finds nothing, a persistent index follows its row through all of
// them, and the cells read back as set.
TEST(ListboxModel, EveryBatchKeepsTheModelConsistent)
{
  ListboxModel model;
  ModelTesterScope tester(&model);

  ListRows rows;
  rows.setColumnCount(3);
  const int block = rows.addResult(numbered(40, QStringLiteral("P")), {1, 0, 2});
  rows.insertResultRows(0, block, 0, 40, 0);
  model.replaceAll(std::move(rows));
  ASSERT_EQ(model.rowCount(), 40);
  EXPECT_EQ(model.data(model.index(4, 2)).toString(), QString()) << "NULL reads as the empty text";
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("P1"));

  const QPersistentModelIndex p10(model.index(9, 0));  // "P10"
  model.insertLocalRows(0, 2, 0, false);
  model.setCellText(0, 0, QStringLiteral("oben"));
  model.insertLocalRows(model.rowCount(), 1, 0, true);
  EXPECT_EQ(p10.row(), 11);
  EXPECT_TRUE(model.data(model.index(model.rowCount() - 1, 0), ListboxModel::FolderRole).toBool());

  // The children of a folder from a second result, inserted below it in one step.
  const int children = model.addResult(numbered(3, QStringLiteral("K")), {1, 0, 2});
  model.insertResultRows(12, children, 0, 3, 1);
  EXPECT_EQ(column(model, 0).mid(11, 5), (QStringList{"P10", "K1", "K2", "K3", "P11"}));
  EXPECT_EQ(model.data(model.index(13, 0), ListboxModel::DepthRole).toInt(), 1);

  // A cell set on a result row overrides its value and moves with the row.
  model.setCellText(11, 2, QStringLiteral("geändert"));
  model.setCellBold(11, 2, true);
  std::vector<int> reversed(static_cast<std::size_t>(model.rowCount()));
  std::iota(reversed.rbegin(), reversed.rend(), 0);
  model.permute(reversed);
  const int at = model.rowCount() - 1 - 11;
  EXPECT_EQ(p10.row(), at);
  EXPECT_EQ(model.data(model.index(at, 2)).toString(), QStringLiteral("geändert"));
  EXPECT_TRUE(model.data(model.index(at, 2), ListboxModel::BoldRole).toBool());

  model.removeRowsAt(0, 5);
  EXPECT_EQ(p10.row(), at - 5);
  model.removeRowsAt(p10.row(), 1);
  EXPECT_FALSE(p10.isValid());

  model.setColumnCount(5);
  EXPECT_EQ(model.data(model.index(0, 4)).toString(), QString());
  model.setColumnCount(1);
  model.replaceAll(ListRows());
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_TRUE(ModelTesterScope::failures().isEmpty()) << ModelTesterScope::failures().join('\n').toStdString();
}

// The pictures of the records' tables are the list's: new rows show them, unless they bring their
// own for a table.
TEST(ListboxModel, TablePicturesStayWhenTheRowsAreReplaced)
{
  const auto rowsOf = [](std::initializer_list<const char*> tables) {
    ListRows rows;
    rows.setColumnCount(1);
    rows.insertLocalRows(0, int(tables.size()), 0, false);
    int row = 0;
    for (const char* table : tables) {
      rows.setRecord(row, QString::fromLatin1(table), row + 1);
      ++row;
    }
    return rows;
  };
  ListboxModel model;
  model.setTablePicture(QStringLiteral("personen"), QStringLiteral("person"));
  model.setTablePicture(QStringLiteral("jobs"), QStringLiteral("job"));
  ListRows own = rowsOf({"Personen", "jobs", "contacts"});
  own.setTablePicture(QStringLiteral("jobs"), QStringLiteral("own job"));
  model.replaceAll(std::move(own));
  const auto picture = [&model](int row) {
    return model.data(model.index(row, 0), ListboxModel::PictureRole).toString();
  };
  EXPECT_EQ(picture(0), "person");
  EXPECT_EQ(picture(1), "own job");
  EXPECT_EQ(picture(2), "") << "a table without a picture";
  model.replaceAll(ListRows());
  model.replaceAll(rowsOf({"jobs"}));
  EXPECT_EQ(picture(0), "own job") << "kept from the rows before";
}

// Check marks, types and edits: a check-box cell answers CheckStateRole and is checkable, an
// editable one is editable; only a changed value counts as the user's edit.
TEST(ListboxModel, CellKindsAndUserEdits)
{
  ListboxModel model;
  ModelTesterScope tester(&model);
  model.setColumnCount(3);
  model.insertLocalRows(0, 2, 0, false);
  model.setColumnType(1, ListRows::kTypeCheckbox);
  model.setCellType(1, 2, ListRows::kTypeEditable);
  model.setColumnAlignment(2, ListRows::kAlignRight);
  int edits = 0;
  QObject::connect(&model, &ListboxModel::cellEditedByUser, [&edits](int, int) { ++edits; });

  EXPECT_TRUE(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsUserCheckable));
  EXPECT_FALSE(model.flags(model.index(0, 2)).testFlag(Qt::ItemIsEditable));
  EXPECT_TRUE(model.flags(model.index(1, 2)).testFlag(Qt::ItemIsEditable));
  EXPECT_EQ(model.data(model.index(0, 1), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
  EXPECT_FALSE(model.data(model.index(0, 0), Qt::CheckStateRole).isValid());
  EXPECT_EQ(model.data(model.index(0, 2), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));

  EXPECT_TRUE(model.setData(model.index(0, 1), int(Qt::Checked), Qt::CheckStateRole));
  EXPECT_TRUE(model.setData(model.index(1, 2), QStringLiteral("neu")));
  EXPECT_TRUE(model.setData(model.index(1, 2), QStringLiteral("neu")));
  EXPECT_FALSE(model.setData(model.index(0, 0), int(Qt::Checked), Qt::CheckStateRole)) << "no check box there";
  EXPECT_EQ(edits, 2);
  EXPECT_EQ(model.rows().cellCheck(0, 1), Qt::Checked);

  model.setForcedEditableCell(0, 0);
  EXPECT_TRUE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));
  model.setForcedEditableCell(-1, -1);
  EXPECT_FALSE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));
  EXPECT_TRUE(ModelTesterScope::failures().isEmpty()) << ModelTesterScope::failures().join('\n').toStdString();
}

// Every setter that changes what a cell answers tells the view which cells changed, so that a
// shown row is painted (or its flags asked) again.
TEST(ListboxModel, EverySetterTellsTheViewWhichCellsChanged)
{
  ListboxModel model;
  ModelTesterScope tester(&model);
  model.setColumnCount(3);
  model.insertLocalRows(0, 3, 0, false);
  struct Change
  {
    int top, left, bottom, right;
  };
  std::vector<Change> changes;
  QObject::connect(&model, &QAbstractItemModel::dataChanged, [&changes](const QModelIndex& a, const QModelIndex& b) {
    changes.push_back({a.row(), a.column(), b.row(), b.column()});
  });
  const struct
  {
    const char* name;
    std::function<void()> set;
    std::vector<std::array<int, 4>> expected;
  } cases[] = {
    {"cell tag", [&] { model.setCellTag(1, 2, 7); }, {{1, 2, 1, 2}}},
    {"row tag", [&] { model.setRowTag(2, QStringLiteral("x")); }, {{2, 0, 2, 2}}},
    {"summary row", [&] { model.setSummary(0, true); }, {{0, 0, 0, 2}}},
    {"forced editable cell", [&] { model.setForcedEditableCell(1, 1); }, {{1, 1, 1, 1}}},
    {"another forced cell", [&] { model.setForcedEditableCell(2, 0); }, {{1, 1, 1, 1}, {2, 0, 2, 0}}},
    {"no forced cell", [&] { model.setForcedEditableCell(-1, -1); }, {{2, 0, 2, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    changes.clear();
    c.set();
    std::vector<std::array<int, 4>> seen;
    for (const Change& change : changes)
      seen.push_back({change.top, change.left, change.bottom, change.right});
    EXPECT_EQ(seen, c.expected);
  }
  EXPECT_EQ(model.data(model.index(1, 2), ListboxModel::CellTagRole).toInt(), 7);
  EXPECT_TRUE(ModelTesterScope::failures().isEmpty()) << ModelTesterScope::failures().join('\n').toStdString();
}

// Rows without a model: children of a row, record ids (any letter case of the table) and their
// rows after moves, table pictures, and the flags of a row.
TEST(ListRows, RowsRecordsAndFlags)
{
  ListRows rows;
  rows.setColumnCount(1);
  rows.insertLocalRows(0, 1, 0, true);   // 0 folder
  rows.insertLocalRows(1, 2, 1, false);  // 1, 2 its children
  rows.insertLocalRows(3, 1, 0, false);  // 3
  EXPECT_EQ(rows.childCount(0), 2);
  EXPECT_EQ(rows.childCount(1), 0);
  EXPECT_EQ(rows.childCount(3), 0);

  rows.setRecord(1, QStringLiteral("personen"), 7);
  rows.setRecord(3, QStringLiteral("Personen"), 7);
  rows.setRecord(2, QStringLiteral("jobs"), 7);
  EXPECT_EQ(rows.rowsOfRecord(QStringLiteral("PERSONEN"), 7), (QList<int>{1, 3}));
  rows.permute({3, 2, 1, 0});
  EXPECT_EQ(rows.rowsOfRecord(QStringLiteral("personen"), 7), (QList<int>{0, 2}));
  EXPECT_EQ(rows.record(1).table, QStringLiteral("jobs"));
  EXPECT_FALSE(rows.record(3).isValid());

  rows.setTablePicture(QStringLiteral("JOBS"), QStringLiteral("job-icon"));
  EXPECT_EQ(rows.rowPicture(1).toString(), QStringLiteral("job-icon"));
  rows.setRowPicture(1, QStringLiteral("own"));
  EXPECT_EQ(rows.rowPicture(1).toString(), QStringLiteral("own"));
  EXPECT_FALSE(rows.rowPicture(0).isValid());

  EXPECT_TRUE(rows.isActive(0));
  rows.setActive(0, false);
  rows.setSummary(0, true);
  EXPECT_FALSE(rows.isActive(0));
  EXPECT_TRUE(rows.isSummary(0));
  rows.setCellText(0, 0, QStringLiteral("x"));
  rows.removeRows(0, 1);
  rows.insertLocalRows(0, 1, 0, false);
  EXPECT_EQ(rows.cellText(0, 0), QString()) << "a new row inherits nothing of a removed one";
}

// Rows that hold few of their columns keep only their texts: each cell found in its row's texts
// through removals and a new order, the block's tags the rows' own unless a row has one set, a
// text set on a cell above the block's.
TEST(ListRows, SparseTexts)
{
  ListRows::SparseTexts texts;
  const std::vector<std::vector<std::pair<int, const char*>>> cells = {
    {{0, "a"}, {3, "d"}, {5, "f"}}, {}, {{4, "e"}}, {{1, "b"}, {2, "c"}}};
  for (const auto& row : cells) {
    for (const auto& [column, text] : row) {
      texts.columns.push_back(column);
      texts.texts.push_back(QString::fromUtf8(text));
    }
    texts.starts.push_back(quint32(texts.texts.size()));
    texts.tags.push_back(10 + texts.rowCount() - 1);
  }
  ListRows rows;
  rows.setColumnCount(6);
  rows.insertResultRows(0, rows.addSparseTexts(std::move(texts)), 0, 4, 0);
  const auto row = [&rows](int r) {
    QString shown;
    for (int column = 0; column < rows.columnCount(); ++column)
      shown += rows.cellText(r, column).isEmpty() ? QStringLiteral(".") : rows.cellText(r, column);
    return shown;
  };
  EXPECT_EQ((QStringList{row(0), row(1), row(2), row(3)}), (QStringList{"a..d.f", "......", "....e.", ".bc..."}));
  EXPECT_TRUE(rows.hasNoOverrides());
  EXPECT_EQ(rows.rowTag(2), QVariant(12));

  rows.permute({3, 2, 1, 0});
  rows.removeRows(1, 1);
  EXPECT_EQ((QStringList{row(0), row(1), row(2)}), (QStringList{".bc...", "......", "a..d.f"}));
  EXPECT_EQ(rows.columnTexts(3), (std::vector<QString>{"", "", "d"}));
  rows.setCellText(2, 3, QStringLiteral("D"));
  rows.setRowTag(0, 99);
  EXPECT_EQ(row(2), QStringLiteral("a..D.f"));
  EXPECT_EQ(rows.rowTag(0), QVariant(99));
  EXPECT_EQ(rows.rowTag(2), QVariant(10));
}
