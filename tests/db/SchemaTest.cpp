#include "TestDatabase.h"

#include <gtest/gtest.h>

// The schema loads into a fresh database and holds the system row.
TEST(Schema, LoadsWithSystemRow)
{
  TestDatabase& db = TestDatabase::instance();
  EXPECT_NO_THROW(db.exec("select structure_version from system where id=1"));
  EXPECT_NO_THROW(db.exec("select f_log(E'hello')"));
  EXPECT_NO_THROW(db.exec("select * from defaults(E'rv_log') where attname='id'"));
}
