#include "PlainQuery.h"
#include "db/NilObjectException.h"
#include "db/cFlatRecordSet.h"
#include "db/cHierarchicalRecordSet.h"
#include "db/cRecordSet.h"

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
