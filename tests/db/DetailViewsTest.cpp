#include "DbTestSupport.h"

#include "db/cRecordSet.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<cRecordSet> select(const QString& sql) { return DB::DB_Select(sql); }

}  // namespace

// The detail views carry the columns the records read, and none that would switch a record to
// a column prefix of its own by mistake.
TEST(DetailViews, CarryTheColumnBlocksRecordsRead)
{
  DbTestSupport::ConnectUser();
  const QString address =
    plainValue("insert into hausadressen (street, plz, city) values ('Weg 1', '12345', 'Ort') returning id");
  const QString person = plainValue(
    "insert into personen (vorname, nachname, url, hausadressen_id) values "
    "('Anna', 'Beispiel', 'https://a.example', " +
    address + ") returning id");
  // A new company tells every listening client; with triggers off for these inserts this test
  // leaves nothing behind that a later notification test would count.
  const QString company = "88001", head = "88002", branch = "88003";
  TestDatabase::instance().execAsSetupRole(
    "set session_replication_role = replica;"
    "insert into companies (id, name) values (" +
    company +
    ", 'Beispiel GmbH');"
    "insert into companyunits (id, name, companies_id, parent_id) values (" +
    head + ", 'Zentrale', " + company +
    ", 1),"
    " (" +
    branch + ", 'Filiale', " + company + ", " + head +
    ");"
    "reset session_replication_role");
  const QString job = plainValue("insert into jobs (personen_id, companyunits_id, funktion) values (" + person + ", " +
                                 branch + ", 'Leitung') returning id");

  const auto p = select("Select * from vw_personen_detail where id=" + person);
  ASSERT_EQ(p->rowCount(), 1);
  EXPECT_FALSE(p->hasField("personen_id"));
  EXPECT_EQ(p->stringValue("plz"), "12345");
  EXPECT_EQ(p->stringValue("hausadressen_street"), "Weg 1");
  EXPECT_EQ(p->getAsInteger("hausadressen_id"), address.toLongLong());
  EXPECT_EQ(p->stringValue("url_privat"), "https://a.example");
  EXPECT_TRUE(p->hasField("personen_create_id"));

  const auto j = select("Select * from vw_jobs_detail where id=" + job);
  ASSERT_EQ(j->rowCount(), 1);
  EXPECT_FALSE(j->hasField("jobs_id"));
  EXPECT_EQ(j->stringValue("person"), "Beispiel, Anna");
  EXPECT_EQ(j->stringValue("companies_name"), "Beispiel GmbH");
  EXPECT_EQ(j->stringValue("companyunits_name"), "Filiale");
  EXPECT_EQ(j->getAsInteger("hausadressen_id"), 1);

  for (const char* view : {"vw_companies_detail", "vw_companyunits_detail"}) {
    SCOPED_TRACE(view);
    const auto u = select(QString("Select * from %1 where companies_id=%2 order by id").arg(view, company));
    ASSERT_EQ(u->rowCount(), 2);
    EXPECT_FALSE(u->hasField("companyunits_id"));
    EXPECT_EQ(u->stringValue("name"), "Zentrale");
    EXPECT_EQ(u->getAsInteger("level"), 1);
    EXPECT_TRUE(u->getAsBoolean("hassubs"));
    EXPECT_EQ(u->stringValue("companies_name"), "Beispiel GmbH");
    EXPECT_EQ(u->getAsInteger("hausadressen_id"), 1);
    EXPECT_TRUE(u->hasField("postfachadressen_id"));
    u->moveNext();
    EXPECT_EQ(u->getAsInteger("level"), 2);
    EXPECT_FALSE(u->getAsBoolean("hassubs"));
    EXPECT_EQ(select(QString("Select count(*) from %1 where id=1").arg(view))->getAsInteger(1), 0);
  }
}

// A unit read by its id has its level: 1 directly under the company, one more per step down, and 1
// when no chain of parents leads up to the company (a broken tree, which the server refuses).
TEST(DetailViews, LevelOfUnitsReadByTheirIds)
{
  DbTestSupport::ConnectUser();
  TestDatabase::instance().execAsSetupRole(
    "set session_replication_role = replica;"
    "insert into companies (id, name) values (88101, 'Stufen AG');"
    "insert into companyunits (id, name, companies_id, parent_id) values (88102, 'Zentrale', 88101, 1), "
    "(88103, 'Standort', 88101, 88102), (88104, 'Abteilung', 88101, 88103), (88105, 'Ohne', 88101, NULL), "
    "(88106, 'Ring A', 88101, 88107), (88107, 'Ring B', 88101, 88106);"
    "reset session_replication_role");
  const auto u = select(
    "Select id, level from vw_companyunits_detail where id=any('{88102,88103,88104,88105,88106,"
    "88107}'::integer[]) order by id");
  QStringList levels;
  for (; !u->isEOF(); u->moveNext())
    levels << u->stringValue("id") + ':' + u->stringValue("level");
  EXPECT_EQ(levels, (QStringList{"88102:1", "88103:2", "88104:3", "88105:1", "88106:1", "88107:1"}));
}

// f_modelcreatemoddata answers one row for any record id: the stamps, or NULLs when the record
// is missing.
TEST(DetailViews, CreateAndModifyDataOfAnyRecord)
{
  DbTestSupport::ConnectUser();
  const QString id = plainValue("insert into personen (nachname) values ('Stempel') returning id");
  plainValue("update personen set notiz='x' where id=" + id);
  const auto stamped = select("Select * from f_modelcreatemoddata(E'personen'::regclass," + id + ")");
  ASSERT_EQ(stamped->rowCount(), 1);
  const QString writer = plainValue("select session_user");
  EXPECT_EQ(stamped->stringValue("create_user"), writer);
  EXPECT_TRUE(stamped->dateValue("created_on_at"));
  EXPECT_EQ(stamped->stringValue("mod_user"), writer);
  EXPECT_TRUE(stamped->dateValue("modified_on_at"));

  const auto missing = select("Select * from f_modelcreatemoddata(E'Companies'::regclass,0)");
  ASSERT_EQ(missing->rowCount(), 1);
  EXPECT_TRUE(missing->isNull("create_user"));
  EXPECT_FALSE(missing->dateValue("modified_on_at"));
}
