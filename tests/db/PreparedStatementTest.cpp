#include "DbTestSupport.h"

#include "db/DatabaseException.h"
#include "db/cPostgreSQLPreparedStatement.h"
#include "db/cRecordSet.h"

#include <gtest/gtest.h>

using namespace DbTestSupport;

namespace {

class PreparedStatements : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    ConnectUser();
    TestDatabase::instance().exec("insert into verteiler (id, bezeichnung, parent_id) values "
                                  "(7101, 'Presse', 3), (7102, 'O''Neil; drop table verteiler', 3)");
  }
  std::shared_ptr<cPGDatabase> mDb = DB::getUserConnection(true, true);
};

}  // namespace

TEST_F(PreparedStatements, SameTextGivesTheSameStatement)
{
  const QString sql = "select bezeichnung from verteiler where id=$1";
  EXPECT_EQ(mDb->Prepare(sql), mDb->Prepare(sql));
  EXPECT_NE(mDb->Prepare(sql), mDb->Prepare(sql + " "));
}

// Binding by index and by list behave alike; values never become SQL text; the result is flat
// even with a hasSubs column.
TEST_F(PreparedStatements, BindsValuesAndAnswersFlatRecordSets)
{
  auto stmt = mDb->Prepare("select bezeichnung, true as hasSubs from verteiler where bezeichnung=$1 or id=$2");
  stmt->Bind(0, QString("O'Neil; drop table verteiler"));
  stmt->Bind(1, QVariant());
  std::shared_ptr<cRecordSet> byIndex = stmt->SQLSelect();
  stmt->Bind(QVariantList{QString("O'Neil; drop table verteiler"), QVariant()});
  std::shared_ptr<cRecordSet> byList = stmt->SQLSelect();
  ASSERT_EQ(byIndex->rowCount(), 1);
  ASSERT_EQ(byList->rowCount(), 1);
  EXPECT_EQ(byIndex->text(1), byList->text(1));
  EXPECT_FALSE(byIndex->IsHierarchical());

  stmt->Bind(QVariantList{QString(), 7101});
  std::shared_ptr<cRecordSet> byId = mDb->PrepareBindAndSelect(
      "select bezeichnung, true as hasSubs from verteiler where bezeichnung=$1 or id=$2", {QVariant(), 7101});
  ASSERT_EQ(byId->rowCount(), 1);
  EXPECT_EQ(byId->text(1), "Presse");

  auto insert = mDb->Prepare("insert into rv_log (message) values ($1)");
  insert->Bind(0, QString("vorbereitet"));
  insert->SQLExecute();
  EXPECT_EQ(Value("select count(*) from rv_log where message='vorbereitet'"), "1");
}

// A statement the server refuses raises and is not kept: once the cause is gone the same text
// prepares.
TEST_F(PreparedStatements, FailedPrepareIsNotKept)
{
  const QString sql = "select wert from vorbereitet_spaeter where id=$1";
  EXPECT_THROW(mDb->Prepare(sql), DatabaseException);
  TestDatabase::instance().exec("create table vorbereitet_spaeter (id integer, wert text);"
                                "insert into vorbereitet_spaeter values (1, 'da')");
  auto stmt = mDb->Prepare(sql);
  stmt->Bind(0, 1);
  EXPECT_EQ(stmt->SQLSelect()->text(1), "da");

  auto failing = mDb->Prepare("insert into vorbereitet_spaeter (id) values ($1)");
  failing->Bind(0, QString("keine Zahl"));
  EXPECT_THROW(failing->SQLExecute(), DatabaseException);
}
