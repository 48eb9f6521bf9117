#include "PlainQuery.h"
#include "db/cCompactRows.h"
#include "db/cFlatRecordSet.h"
#include "db/cHierarchicalRecordSet.h"
#include "db/cRecordSet.h"
#include "foundation/NilObjectException.h"
#include "foundation/UserInterfaceService.h"
#include "platform/ScriptedUserInterfaceService.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

std::shared_ptr<cRecordSet> select(const QString& sql, int kind = 0, std::optional<cTable> table = std::nullopt)
{
  return cRecordSet::NewInstanceForRecordSet(plainQuery(sql), std::move(table), kind);
}

class RecordSetGerman : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mSaved = QLocale();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  }
  void TearDown() override { QLocale::setDefault(mSaved); }
  QLocale mSaved;
};

}  // namespace

// Column names are matched without regard to case, the first of two equal names wins, and the
// numbering rules of the position operations hold.
TEST(RecordSet, ColumnNamesAndNumbers)
{
  auto rs = select("select 1 as id, true as hassubs, 'a' as name, 'b' as NAME, 'c' as \"Name\"");
  EXPECT_EQ(rs->columnCount(), 5);
  EXPECT_EQ(rs->FieldCount(), 5);
  EXPECT_TRUE(rs->hasField("hasSubs"));
  EXPECT_FALSE(rs->hasField("has"));
  EXPECT_TRUE(rs->hasFieldBeginningWith("HAS"));
  EXPECT_FALSE(rs->hasFieldBeginningWith("x"));

  EXPECT_EQ(rs->getColumnNumberForColumnName("ID"), 0);
  EXPECT_EQ(rs->getOneBasedColumnNumberForColumnName("id"), 1);
  EXPECT_EQ(rs->getColumnNumberForColumnName("missing"), -1);
  EXPECT_EQ(rs->getOneBasedColumnNumberForColumnName("missing"), 0);
  EXPECT_EQ(rs->findColumn("Id"), 1);
  EXPECT_EQ(rs->findColumn("missing"), -1);

  // "name", "name" (unquoted alias folded) and "Name": the first one answers.
  EXPECT_EQ(rs->findColumn("Name"), 3);
  EXPECT_EQ(rs->stringValue("NAME"), "a");
  EXPECT_EQ(rs->ColumnName(5), "Name");
  EXPECT_EQ(rs->getFieldName(2), "hassubs");
  EXPECT_EQ(rs->getColumnNameForColumnNumber(1), "id");
  EXPECT_THROW(rs->getColumnNameForColumnNumber(0), std::out_of_range);
  EXPECT_THROW(rs->getColumnNameForColumnNumber(6), std::out_of_range);
  EXPECT_THROW(rs->stringValue(6), std::out_of_range);
}

// The cursor starts on the first row and stops at the end; the row count is read once while the
// record count asks the result each time.
TEST(RecordSet, CursorAndCounts)
{
  auto rs = select("select g as id from generate_series(1,3) g");
  EXPECT_TRUE(rs->IsOnValidPostion());
  EXPECT_EQ(rs->rowCount(), 3);
  EXPECT_EQ(rs->recordCount(), 3);
  EXPECT_TRUE(rs->IsNotEmpty());
  EXPECT_FALSE(rs->IsEmpty(true));

  QList<qint64> ids;
  for (; !rs->isEOF(); rs->moveNext())
    ids << rs->getAsInteger("id");
  EXPECT_EQ(ids, (QList<qint64>{1, 2, 3}));
  rs->moveNext();  // at the end nothing moves
  EXPECT_TRUE(rs->isEOF());
  EXPECT_FALSE(rs->IsOnValidPostion());
  EXPECT_THROW(rs->getAsInteger(1), NilObjectException);

  rs->close();
  EXPECT_EQ(rs->recordCount(), 0);
  EXPECT_EQ(rs->rowCount(), 3);  // kept from the first call
  EXPECT_THROW(rs->isEOF(), NilObjectException);
  EXPECT_EQ(rs->columnCount(), 0);  // no query kept: nothing to reload
  EXPECT_FALSE(rs->Reload());
}

TEST(RecordSet, EmptyResult)
{
  auto rs = select("select 1 as id where false");
  EXPECT_TRUE(rs->isEOF());
  EXPECT_FALSE(rs->IsOnValidPostion());
  EXPECT_TRUE(rs->IsEmpty(false));
  EXPECT_FALSE(rs->IsNotEmpty());
  try {
    rs->IsEmpty(true);
    FAIL() << "IsEmpty(true) must raise on an empty set";
  } catch (const RuntimeException& e) {
    EXPECT_EQ(e.message(), "me.rowCount=0 asserted to be true, but turned out to be false.");
  }
}

// Kind 2 chooses the tree set by a column named hasSubs in any case; a table given to the
// factory is the set's table.
TEST(RecordSet, FactoryKinds)
{
  auto tree = select("select 1 as id, false as hassubs", 2);
  EXPECT_NE(dynamic_cast<cHierarchicalRecordSet*>(tree.get()), nullptr);
  EXPECT_TRUE(tree->IsHierarchical());

  auto flat = select("select 1 as id", 2, cTable("personen"));
  EXPECT_NE(dynamic_cast<cFlatRecordSet*>(flat.get()), nullptr);
  EXPECT_FALSE(flat->IsHierarchical());

  EXPECT_NE(dynamic_cast<cHierarchicalRecordSet*>(select("select 1 as id", 1).get()), nullptr);
  EXPECT_EQ(select("select 1 as id", 3), nullptr);
}

// Every column type the schema uses, read through the typed getters, with NULL in each of them.
TEST_F(RecordSetGerman, TypedGettersOverColumnTypes)
{
  const QString values =
    "select 'Käse'::text as t, 1234567::integer as i, 9000000000::bigint as b, 1234.56::numeric(14,2) as n, "
    "2.5::float8 as d, true as bo, '2024-02-01'::date as dt, '2024-02-01 13:45:30.25'::timestamp as ts, "
    "'13:45:00'::time as tm, ARRAY[4,7]::integer[] as arr, ARRAY['a b','c,d',NULL,'\"q\"']::text[] as tarr";
  auto rs = select(values + " union all select null,null,null,null,null,null,null,null,null,null,null");

  EXPECT_EQ(rs->stringValue("t"), "Käse");
  EXPECT_EQ(rs->getAsInteger("i"), 1234567);
  EXPECT_EQ(rs->stringValue(2), "1.234.567");  // display text by number
  EXPECT_EQ(rs->stringValue("i"), "1234567");  // text unchanged by name
  EXPECT_EQ(rs->getAsInteger("b"), 9000000000LL);
  EXPECT_EQ(rs->stringValue(3), "9000000000");  // only 32-bit integers are grouped
  EXPECT_DOUBLE_EQ(rs->getAsDouble("n"), 1234.56);
  EXPECT_EQ(rs->getAsInteger("n"), 1234);
  EXPECT_EQ(rs->stringValue(4), "1234.56");  // numeric shown as the server wrote it
  EXPECT_DOUBLE_EQ(rs->getAsDouble("d"), 2.5);
  EXPECT_EQ(rs->stringValue(5), "2,5");
  EXPECT_TRUE(rs->getAsBoolean("bo"));
  EXPECT_EQ(rs->getAsInteger("bo"), 1);
  EXPECT_EQ(rs->dateValue("dt"), QDateTime(QDate(2024, 2, 1), QTime(0, 0)));
  EXPECT_EQ(rs->stringValue(7), "01.02.24");
  EXPECT_EQ(rs->dateValue("ts"), QDateTime(QDate(2024, 2, 1), QTime(13, 45, 30, 250)));
  EXPECT_EQ(rs->stringValue(9), "13:45");
  EXPECT_EQ(rs->getAsIntegerArray("arr"), (QList<qint64>{4, 7}));
  EXPECT_EQ(rs->getAsTextArray("tarr"), (QStringList{"a b", "c,d", QString(), "\"q\""}));
  EXPECT_EQ(rs->getColumnType("i"), 2);
  EXPECT_EQ(rs->getColumnType("d"), 5);
  EXPECT_EQ(rs->getColumnType("dt"), 7);
  EXPECT_EQ(rs->getColumnType("ts"), 7);
  EXPECT_EQ(rs->getColumnType("bo"), PgValue::kTypeBoolean);
  EXPECT_EQ(rs->getColumnType("t"), PgValue::kTypeText);
  EXPECT_FALSE(rs->isNull("t"));

  rs->moveNext();
  for (int column = 1; column <= rs->columnCount(); ++column) {
    SCOPED_TRACE(rs->ColumnName(column).toStdString());
    EXPECT_TRUE(rs->isNull(column));
    EXPECT_EQ(rs->stringValue(column), "");
    EXPECT_EQ(rs->getAsInteger(column), 0);
    EXPECT_EQ(rs->getAsDouble(column), 0.0);
    EXPECT_FALSE(rs->getAsBoolean(column));
    EXPECT_FALSE(rs->dateValue(column).has_value());
    EXPECT_TRUE(rs->getAsTextArray(column).isEmpty());
  }
}

// A missing column: the integer getter answers 0 only when asked to, Booleans are false, other
// getters raise.
TEST(RecordSet, MissingColumns)
{
  auto rs = select("select 1 as id");
  EXPECT_EQ(rs->getAsInteger("nope", true), 0);
  EXPECT_THROW(rs->getAsInteger("nope"), NilObjectException);
  EXPECT_FALSE(rs->getAsBoolean("nope"));
  EXPECT_FALSE(rs->getAsBoolean(9));
  EXPECT_THROW(rs->stringValue("nope"), NilObjectException);
  EXPECT_THROW(rs->getAsDouble("nope"), NilObjectException);
  EXPECT_THROW(rs->dateValue("nope"), NilObjectException);
}

// The row's id, record id and table, by the id column, the model_id column or the table column.
TEST(RecordSet, RowIdentity)
{
  auto rs = select("select 'personen:17' as model_id, null::integer as parent_id, 0 as zero");
  EXPECT_EQ(rs->getId()->getAsInteger(), 17);  // no id column: taken from model_id
  EXPECT_TRUE(rs->getAsId("parent_id")->IsNullId());
  EXPECT_TRUE(rs->getAsId("zero")->IsNullId());
  EXPECT_FALSE(rs->getAsId("missing").has_value());
  EXPECT_EQ(rs->getAsModelId("model_id")->stringValue(), "personen:17");
  EXPECT_EQ(rs->getModelIdColumn(), 1);

  auto withId = select("select 5 as id, 'personen:17' as model_id");
  EXPECT_EQ(withId->getId()->getAsInteger(), 5);  // the id column wins

  // The first record-id question fixes the column: a missing name means "build it from the
  // table and the id" for the life of the set.
  auto mixed = select(
    "select * from (values (1, 'personen', 'personen:1'), (2, 'jobs', 'jobs:2')) v(id, \"table\", "
    "model_id) order by id");
  EXPECT_EQ(mixed->getAsModelId("nope")->stringValue(), "personen:1");
  EXPECT_EQ(mixed->getModelIdColumn(), 0);
  EXPECT_EQ(mixed->getTableName(), "personen");
  mixed->moveNext();
  EXPECT_EQ(mixed->getTableName(), "jobs");  // follows the row
  EXPECT_EQ(mixed->getAsModelId("model_id")->stringValue(), "jobs:2");
  mixed->SetTable(cTable("verteiler"));
  EXPECT_EQ(mixed->getTableName(), "verteiler");
  EXPECT_EQ(cModelID::FromRecordSet(*mixed)->stringValue(), "verteiler:2");

  auto first = select("select 'personen:3' as model_id, 'jobs:4' as other");
  EXPECT_EQ(first->getAsModelId("model_id")->stringValue(), "personen:3");
  EXPECT_EQ(first->getAsModelId("other")->stringValue(), "personen:3");  // fixed by the first call

  auto noTable = select("select 1 as id");
  EXPECT_FALSE(noTable->getTable().has_value());
  EXPECT_FALSE(noTable->getAsModelId("model_id").has_value());
  EXPECT_FALSE(cModelID::FromRecordSet(*noTable).has_value());
}

// A tree result from a hassubs column nests rows by level and parent; missing tree columns give
// the neutral answers.
TEST(RecordSet, TreeColumns)
{
  auto tree = select(
    "select * from (values "
    "(1, 1, true,  true,  null::integer, null::text, true),"
    "(2, 2, false, false, 1, 'companies:12', false),"
    "(3, 2, true,  false, 1, '', true)"
    ") v(id, level, hassubs, opensubs, parent_id, parent_model_id, \"isActive\") order by id",
    2);
  ASSERT_TRUE(tree->IsHierarchical());
  struct Row
  {
    qint64 level;
    bool hasSubs, open, hasParent, active;
    std::optional<qint64> parentId;
    QString parentModelId;
  };
  const Row expected[] = {{1, true, true, false, true, 0, ""},
                          {2, false, false, true, false, 1, "companies:12"},
                          {2, true, false, true, true, 1, ""}};
  for (const Row& row : expected) {
    SCOPED_TRACE(tree->currentRow());
    EXPECT_EQ(tree->getLevelOneBased(), row.level);
    EXPECT_EQ(tree->curRowHasSubs(), row.hasSubs);
    EXPECT_EQ(tree->HasSubs(), row.hasSubs);
    EXPECT_EQ(tree->OpenSubs(), row.open);
    ASSERT_TRUE(tree->curRowIsExpanded());
    EXPECT_EQ(tree->curRowIsExpanded()->mValue, row.open);
    EXPECT_EQ(tree->HasParent(), row.hasParent);
    EXPECT_EQ(tree->IsActive(), row.active);
    EXPECT_EQ(tree->getParentId()->getAsInteger(), *row.parentId);
    const auto parent = tree->getParentModelID();
    EXPECT_EQ(parent ? parent->stringValue() : QString(), row.parentModelId);
    tree->moveNext();
  }

  auto flat = select("select 1 as id, 'x' as name, 'personen:1' as model_id", 2);
  EXPECT_EQ(flat->getLevelOneBased(), 0);
  EXPECT_FALSE(flat->HasParent());
  EXPECT_FALSE(flat->curRowHasSubs());
  EXPECT_FALSE(flat->OpenSubs());
  EXPECT_EQ(flat->curRowIsExpanded(), nullptr);
  EXPECT_TRUE(flat->IsActive());
  EXPECT_FALSE(flat->getParentId().has_value());
  EXPECT_FALSE(flat->getParentModelID().has_value());
  EXPECT_EQ(flat->getHiddenColumns().Values(), (QStringList{"id", "model_id"}));
}

TEST(RecordSet, HiddenColumnsOfTrees)
{
  auto tree = select(
    "select 1 as id, 'a:1' as model_id, 1 as parent_id, 'a' as \"table\", 1 as level, "
    "'' as parent_model_id, true as hassubs, false as opensubs, 'x' as name",
    1);
  EXPECT_EQ(tree->getHiddenColumns().Values(),
            (QStringList{"id", "model_id", "parent_id", "table", "level", "parent_model_id", "hassubs", "opensubs",
                         "personen_id", "parent_ids", "personenquery", "companiesquery", "typ_id", "num_eintraege"}));
  auto small = select("select 1 as level, true as hassubs", 1);
  EXPECT_EQ(small->getHiddenColumns().Values(),
            (QStringList{"level", "hassubs", "opensubs", "table", "parent_id", "personen_id", "parent_ids",
                         "parent_model_id", "personenquery", "companiesquery", "typ_id", "num_eintraege"}));
}

TEST_F(RecordSetGerman, RowTextAndDates)
{
  auto rs = select(
    "select 1234567 as a, 'x' as b, '3.4.2024'::text as typed, 'kein Datum'::text as nodate, "
    "'2024-04-03'::text as iso");
  EXPECT_EQ(rs->rowToTabDelimitedString(""), "1.234.567\tx\t3.4.2024\tkein Datum\t2024-04-03");
  EXPECT_EQ(rs->rowToTabDelimitedString(";"), "1.234.567;x;3.4.2024;kein Datum;2024-04-03");
  EXPECT_EQ(rs->dateValue("typed")->date(), QDate(2024, 4, 3));
  EXPECT_EQ(rs->dateValue("iso")->date(), QDate(2024, 4, 3));
  EXPECT_FALSE(rs->dateValue("nodate").has_value());
}

// A set over rows of a compact store, in any order and with repeats, reads what the set they were
// copied from read: NULL apart from the empty text, lengths of long and multi-byte values, typed
// values by the column types; and it is nothing the lists may share as a result.
TEST(RecordSet, OverCompactRowsReadsAsTheOriginal)
{
  struct Cell
  {
    bool null;
    QString text;
    int length;
    int type;
  };
  struct Row
  {
    std::vector<Cell> cells;
    qint64 id;
    bool active;
    std::optional<QDate> day;
    double amount;
  };
  const auto rowOf = [](const cRecordSet& rs) {
    Row row;
    for (int column = 1; column <= 6; ++column) {
      int length = -1;
      rs.rawValue(column, length);
      row.cells.push_back({rs.isNull(column), rs.text(column), length, rs.getColumnType(column)});
    }
    row.id = rs.getAsInteger(1);
    row.active = rs.getAsBoolean(4);
    row.day = rs.getAsDate(5);
    row.amount = rs.getAsDouble(6);
    return row;
  };

  const QString longText = QString(300, u'ä') + u'–';
  auto original = select(
    "select * from (values (1, 'Müller', null::text, true, date '2026-12-28', 3.5::numeric), "
    "(2, '', 'x', false, null, null), (3, '" +
    longText + "', '€', null, date '1977-07-07', -1.25)) as t(id, name, note, active, day, amount)");
  cCompactRows store(*original);
  std::vector<Row> expected;
  for (; original->IsOnValidPostion(); original->moveNext()) {
    store.Append(*original);
    expected.push_back(rowOf(*original));
  }
  ASSERT_EQ(store.Count(), 3);

  const std::vector<qint64> which{2, 0, 2, 1};
  cRecordSet compact(store, which, std::nullopt);
  EXPECT_EQ(compact.recordCount(), 4);
  EXPECT_EQ(compact.columnCount(), 6);
  EXPECT_EQ(compact.SharedResult(), nullptr);
  size_t read = 0;
  for (; compact.IsOnValidPostion(); compact.moveNext(), ++read) {
    ASSERT_LT(read, which.size());
    const Row want = expected[size_t(which[read])];
    const Row got = rowOf(compact);
    for (size_t column = 0; column < want.cells.size(); ++column) {
      SCOPED_TRACE(testing::Message() << "row " << read << ", column " << column + 1);
      EXPECT_EQ(got.cells[column].null, want.cells[column].null);
      EXPECT_EQ(got.cells[column].text, want.cells[column].text);
      EXPECT_EQ(got.cells[column].length, want.cells[column].length);
      EXPECT_EQ(got.cells[column].type, want.cells[column].type);
    }
    EXPECT_EQ(got.id, want.id);
    EXPECT_EQ(got.active, want.active);
    EXPECT_EQ(got.day, want.day);
    EXPECT_EQ(got.amount, want.amount);
  }
  EXPECT_EQ(read, which.size());
  EXPECT_EQ(expected[2].cells[1].text, longText);
  EXPECT_TRUE(expected[0].cells[2].null);
  EXPECT_FALSE(expected[1].cells[1].null);
}

// The set reads no binary values: either form tells the user "!" and answers the empty text.
TEST(RecordSet, ABlobIsNotReadAndTheUserIsTold)
{
  auto ui = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService installed(ui);
  auto rs = select("select '\\x41'::bytea as data");
  EXPECT_EQ(rs->getAsBlob("data"), QString());
  EXPECT_EQ(rs->getAsBlob(1), QString());
  ASSERT_EQ(ui->messages().size(), 2u);
  for (const auto& told : ui->messages()) {
    EXPECT_EQ(told.message, "!");
    EXPECT_EQ(told.buttonCaption, "Ok");
  }
}
