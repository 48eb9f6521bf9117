#include "DbConnectionSupport.h"
#include "db/DB.h"
#include "db/DatabaseException.h"
#include "db/cIDList.h"
#include "db/cModelID.h"
#include "db/cRecordSet.h"
#include "db/cSQLQuery.h"

#include <gtest/gtest.h>

// Record sets, record ids and id lists through the program's own user connection, logged in as
// an ordinary user.
class RecordSetDatabase : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    sRole = makeUserRole(QStringLiteral("rsdb"));
    TestDatabase::instance().exec(
      "create table rs_rows (id serial primary key, name text);"
      "grant select, insert, update, delete on rs_rows to relavo_users;"
      "grant usage, select on rs_rows_id_seq to relavo_users;"
      "insert into rs_rows (name) values ('a'), ('b')");
    // A user who may write distribution lists, which the server checks.
    TestDatabase::instance().grantEveryRight(sRole);
  }
  void SetUp() override { setLogin(sRole); }
  void TearDown() override { DB::reset(); }
  static QString sRole;
};
QString RecordSetDatabase::sRole;

// A set made from SQL keeps it: after close() it runs the statement again, reading the rows as
// they are now, with its column caches and its table kept in step.
TEST_F(RecordSetDatabase, ReloadsItsQuery)
{
  auto rs = DB::DB_Select("select id, name from rs_rows order by id", cTable("rs_rows"), 2);
  ASSERT_TRUE(rs);
  ASSERT_TRUE(rs->getSQLQuery());
  EXPECT_EQ(rs->getSQLQuery()->getSelectSQL(false), "Select id, name From rs_rows Order By id");
  EXPECT_EQ(rs->rowCount(), 2);
  EXPECT_EQ(rs->getModelIdColumn(), -1);

  plainQuery("insert into rs_rows (name) values ('c')");
  rs->close();
  EXPECT_EQ(rs->columnCount(), 2);  // ran the query again
  EXPECT_EQ(rs->columnNames(), (QStringList{"id", "name"}));
  EXPECT_EQ(rs->rowCount(), 3);
  EXPECT_EQ(rs->stringValue("name"), "a");
  EXPECT_EQ(rs->getTableName(), "rs_rows");
  plainQuery("delete from rs_rows where name='c'");

  // The query object itself is attached and run on reload.
  auto query = std::make_shared<cSQLQuery>(QString("Select name from rs_rows order by id"));
  auto viaQuery = DB::DB_Select(query, "rs_rows", 0);
  EXPECT_EQ(viaQuery->getSQLQuery(), query);
  query->AppendCondition(true, "name='b'");
  EXPECT_TRUE(viaQuery->Reload());
  EXPECT_EQ(viaQuery->rowCount(), 1);
  EXPECT_EQ(viaQuery->stringValue("name"), "b");

  // A statement the server rejects raises; no set is made.
  EXPECT_THROW(DB::DB_Select("select nope from rs_rows"), DatabaseException);
}

TEST_F(RecordSetDatabase, TableReadsItsDetailView)
{
  TestDatabase::instance().exec(
    "create view vw_rs_rows_detail as select id, name, id > 1 as hassubs from rs_rows;"
    "grant select on vw_rs_rows_detail to relavo_users");
  auto rs = cTable("rs_rows").RecordSet();
  EXPECT_TRUE(rs->IsHierarchical());
  EXPECT_EQ(rs->getTableName(), "rs_rows");
  EXPECT_EQ(rs->getSQLQuery()->getSelectSQL(false), "Select * From vw_rs_rows_detail");
  EXPECT_EQ(rs->rowCount(), 2);
}

// A new record id draws a fresh id of its table from the database; the text of an existing
// record id stays as it was when it draws.
TEST_F(RecordSetDatabase, DrawsNewIds)
{
  const cModelID first = cModelID::NewForTable(cTable("rs_rows"));
  const cModelID second = cModelID::NewForTable(cTable("RS_Rows"));
  EXPECT_TRUE(first.HasValidID());
  EXPECT_EQ(second.getIDAsInteger(), first.getIDAsInteger() + 1);
  EXPECT_EQ(first.stringValue(), "rs_rows:" + QString::number(first.getIDAsInteger()));
  EXPECT_EQ(first.getAsSQLFriendlyString(), QString::number(first.getIDAsInteger()));

  cModelID provisional(cTable("rs_rows"), cID(987654, true));
  provisional.prefetch();
  EXPECT_EQ(provisional.stringValue(), "rs_rows:987654");
  EXPECT_EQ(provisional.getIDAsInteger(), second.getIDAsInteger() + 1);
  EXPECT_EQ(provisional.getIdAsString(), QString::number(provisional.getIDAsInteger()));

  // No id column, or no such table: an error, never a NULL id.
  TestDatabase::instance().exec("create table rs_noid (name text); grant select on rs_noid to relavo_users");
  EXPECT_THROW(cModelID::NewForTable(cTable("rs_noid")), RuntimeException);
  EXPECT_THROW(cModelID::NewForTable(cTable("gibt_es_nicht")), DatabaseException);
  EXPECT_THROW(cModelID::NewForTable(cTable("x') where false; --")), DatabaseException);
}

// The stamp trigger writes the creator and the modifier, whatever the statement says.
TEST_F(RecordSetDatabase, StampsCreateAndModifyData)
{
  const cModelID id = cModelID::NewForTable(cTable("verteiler"));
  DB::DB_SQLExecute("Insert into verteiler (id,bezeichnung,create_user,mod_user) Values (" +
                    id.getAsSQLFriendlyString() + ",E'Presse',E'jemand',E'jemand')");
  auto rs = DB::DB_Select("select * from verteiler where id=" + id.getAsSQLFriendlyString());
  EXPECT_EQ(rs->stringValue("create_user"), sRole);
  EXPECT_TRUE(rs->dateValue("created_on_at").has_value());
  EXPECT_TRUE(rs->isNull("mod_user"));
  DB::DB_SQLExecute("Update verteiler set bezeichnung=E'Presse 2',create_user=E'jemand' where id=" +
                    id.getAsSQLFriendlyString());
  rs = DB::DB_Select("select * from verteiler where id=" + id.getAsSQLFriendlyString());
  EXPECT_EQ(rs->stringValue("create_user"), sRole);
  EXPECT_EQ(rs->stringValue("mod_user"), sRole);
  EXPECT_TRUE(rs->dateValue("modified_on_at").has_value());
}

TEST_F(RecordSetDatabase, DistributionListsOfARecord)
{
  TestDatabase::instance().exec(
    "insert into personen (id, nachname) values (77501, 'Beispiel');"
    "insert into companies (id, name) values (77601, 'Beispiel GmbH');"
    "insert into companyunits (id, name, companies_id) values (77701, 'Zentrale', 77601);"
    "insert into verteiler (id, bezeichnung, parent_id) values (77801, 'A', 3), (77802, 'B', 3), (77803, 'C', 3);"
    "insert into personen_verteiler (personen_id, verteiler_id) values (77501, 77803), (77501, 77801);"
    "insert into companyunits_verteiler (companyunits_id, verteiler_id) values (77701, 77802)");
  const cModelID person(QString("personen:77501"));
  const auto lists = cIDList::NewInstanceOfVerteilerIDsForModelID(&person);
  ASSERT_TRUE(lists);
  EXPECT_EQ(lists->CreateInitString(), "verteiler;77801,77803");
  const cModelID company(QString("Companies:77601"));
  EXPECT_EQ(cIDList::NewInstanceOfVerteilerIDsForModelID(&company)->stringValue(), "77802");
  const cModelID none(QString("personen:NULL"));
  EXPECT_TRUE(cIDList::NewInstanceOfVerteilerIDsForModelID(&none)->IsEmpty());
  const cModelID crafted(QString("personen',1) union select 1 --:77501"));
  EXPECT_TRUE(cIDList::NewInstanceOfVerteilerIDsForModelID(&crafted)->IsEmpty());
  EXPECT_FALSE(cIDList::NewInstanceOfVerteilerIDsForModelID(nullptr).has_value());
}
