#include "TestDatabase.h"

#include <libpq-fe.h>

#include <gtest/gtest.h>

// The schema loads into a fresh database and holds the system row.
TEST(Schema, LoadsWithSystemRow)
{
  TestDatabase& db = TestDatabase::instance();
  EXPECT_NO_THROW(db.exec("select structure_version from system where id=1"));
  EXPECT_NO_THROW(db.exec("select f_log(E'hello')"));
  EXPECT_NO_THROW(db.exec("select * from defaults(E'rv_log') where attname='id'"));
}

// A unit of work may insert a row before the row it points to: every key is checked at commit.
TEST(Schema, EveryForeignKeyIsDeferred)
{
  const PgConnPtr conn = TestDatabase::instance().connect();
  const PgResultPtr result(
    PQexec(conn.get(),
           "select coalesce(string_agg(conrelid::regclass || '.' || conname, ', '), '') from pg_constraint "
           "where contype = 'f' and not (condeferrable and condeferred)"));
  ASSERT_EQ(PQresultStatus(result.get()), PGRES_TUPLES_OK);
  EXPECT_STREQ(PQgetvalue(result.get(), 0, 0), "");
}
