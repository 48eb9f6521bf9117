#include "DbConnectionSupport.h"
#include "db/cPostgreSQLPreparedStatement.h"
#include "db/cRecordSet.h"

#include <gtest/gtest.h>

// One statement object per text; binding by index and by list run alike; the rows are always
// flat; a failed preparation is not kept, and a renewed connection prepares again.
TEST(PreparedStatement, CachedBoundAndRenewed)
{
  DB::reset();
  auto db = newConnection(makeUserRole("prep"));
  db->connect();
  const QString sql = "select $1::int * 2 as id, true as hassubs, $2::text as t";
  auto statement = db->Prepare(sql);
  EXPECT_EQ(db->Prepare(sql), statement);
  EXPECT_NE(db->Prepare(sql + " "), statement);

  statement->Bind(0, 21);
  statement->Bind(1, QVariant());
  auto byIndex = statement->SQLSelect();
  ASSERT_TRUE(byIndex);
  EXPECT_FALSE(byIndex->IsHierarchical());
  EXPECT_EQ(byIndex->getAsInteger(1), 42);
  EXPECT_TRUE(byIndex->isNull(3));

  auto byList = db->PrepareBindAndSelect(sql, {21, "Käse"});
  ASSERT_TRUE(byList);
  EXPECT_EQ(byList->getAsInteger(1), 42);
  EXPECT_EQ(byList->stringValue("t"), "Käse");

  auto later = db->Prepare("select count(*) from prep_later where id = $1");
  later->Bind({1});
  EXPECT_EQ(later->SQLSelect(), nullptr);
  EXPECT_TRUE(db->error());
  TestDatabase::instance().exec("create table prep_later (id integer); grant select on prep_later to relavo_users");
  auto rows = later->SQLSelect();
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->getAsInteger(1), 0);

  killBackend(db->BackendID());
  EXPECT_EQ(scalar(db->sqlSelect("select 1")), "1");
  rows = later->SQLSelect();
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->getAsInteger(1), 0);
}
