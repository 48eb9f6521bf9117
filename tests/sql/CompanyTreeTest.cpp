// The company and job rules of the server, tried by an ordinary login as psql would send them:
// type paths, the medium test, unit trees that stay trees of one company with their head office,
// and the merges of units and of jobs.
#include "QStringPrinting.h"
#include "SqlAttempt.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// The suite sends SQL through two channels: setup rows go in through TestDatabase::exec, while the
// statements under test run on the connection of an ordinary login, opened anew for each test.
// That login is created once and is granted its rights before the first test, so a refusal comes
// from the company rules. Tests look at what the login gets back, a value or an SQLSTATE with its
// message, and then at the rows left behind. Most rows stay in the database, so each test keeps to
// its own ids, such as 7100 to 7203 for the unit tree.
const QString kPassword = QStringLiteral("Tree-Test-1");

class CompanyTree : public ::testing::Test
{
protected:
  // Runs before any fixture object exists, which is why the login name it stores has to be static.
  static void SetUpTestSuite()
  {
    sLogin = TestDatabase::instance().createLoginRole("Tina Tree", kPassword, {"relavo_users"});
    TestDatabase::instance().grantEveryRight(sLogin);
  }

  // A new connection per test means that a transaction left open or a changed session setting
  // cannot reach the next test.
  void SetUp() override { mConn = TestDatabase::instance().connectAs(sLogin, kPassword); }

  // Runs as the ordinary login; the statement must succeed.
  QString value(const QString& sql) { return sqlValue(mConn.get(), sql); }
  // Hands back the SQLSTATE and message of a refused statement, where value would count the
  // refusal as a failure.
  SqlOutcome attempt(const QString& sql) { return trySql(mConn.get(), sql); }

  // A company <id> with its head office <id>+1, a department <id>+2 below it and a
  // sub-department <id>+3 below that.
  void makeCompany(int id, const QString& name)
  {
    // The first arg call fills every %1 and the second fills %2, and the server does the
    // additions: 7100 gives the units 7101, 7102 and 7103. The name goes into the SQL literal as
    // it stands, so it must not contain a single quote. Every head office hangs below unit 1.
    TestDatabase::instance().exec(
      QStringLiteral("insert into companies (id, name) values (%1, '%2');"
                     "insert into companyunits (id, name, companies_id, parent_id, type) values "
                     "(%1 + 1, 'Zentrale', %1, 1, 'Hauptstandort'), (%1 + 2, 'Vertrieb', %1, %1 + 1, 'Abteilung'),"
                     " (%1 + 3, 'Innendienst', %1, %1 + 2, 'Abteilung')")
        .arg(id)
        .arg(name));
  }

  static inline QString sLogin;
  PgConnPtr mConn;
};

TEST_F(CompanyTree, TypePathsAndTheMediumTest)
{
  // Builds the chain 51, 7001, 7002 for the paths, and puts 7003 directly below the root 1,
  // outside the branch of 51.
  TestDatabase::instance().exec(
    "insert into companytypes (id, name, parent_id) values (7001, 'Print', 51), (7002, 'Tageszeitung', 7001),"
    " (7003, 'Behörde', 1)");
  struct Case
  {
    const char* name;
    QString sql;
    QString expected;
  };
  // The last argument of the path function decides whether the root is left out: 7001 gives
  // "Medien/Print" with true, but starts with "Firmentypen" with false. The cases that expect NULL
  // turn it into a visible marker, so that an empty string would not pass for it. The medium test
  // has to answer f for a NULL type, not NULL.
  const Case cases[] = {
    {"the default type", "select f_getcompletepathbezeichnung('companytypes',51,'parent_id','/',true)", "Medien"},
    {"two levels down", "select f_getcompletepathbezeichnung('companytypes',7002,'parent_id','/',true)",
     "Medien/Print/Tageszeitung"},
    {"with the root", "select f_getcompletepathbezeichnung('companytypes',7001,'parent_id',' > ',false)",
     "Firmentypen > Medien > Print"},
    {"the id as text", "select f_getcompletepathbezeichnung('companytypes','7001','parent_id','/',true)",
     "Medien/Print"},
    {"no id", "select coalesce(f_getcompletepathbezeichnung('companytypes',NULL,'parent_id','/',true),'<NULL>')",
     "<NULL>"},
    {"an unknown id",
     "select coalesce(f_getcompletepathbezeichnung('companytypes',999999,'parent_id','/',true),'<NULL>')", "<NULL>"},
    {"medium itself", "select * from f_companytypes_is_medium(51)", "t"},
    {"below the medium", "select * from f_companytypes_is_medium(7002)", "t"},
    {"another branch", "select * from f_companytypes_is_medium(7003)", "f"},
    {"the root", "select * from f_companytypes_is_medium(1)", "f"},
    {"no type", "select * from f_companytypes_is_medium(NULL)", "f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(value(c.sql), c.expected);
  }
}

TEST_F(CompanyTree, UnitsStayATreeOfOneCompany)
{
  // Two companies are needed, because three of the refusals turn on a parent or child that belongs
  // to the other one.
  makeCompany(7100, "Baum AG");
  makeCompany(7200, "Nachbar GmbH");
  struct Case
  {
    const char* name;
    QString sql;
    QString message;
  };
  // Each statement is refused on its own and changes nothing, so every case starts from the same
  // tree. The fourth case gives 7102 a parent that fits its new company; what is wrong there is
  // the child 7103, which stays behind in 7100. The rule therefore has to look down the tree as
  // well as up.
  const Case refused[] = {
    {"below itself", "update companyunits set parent_id=7102 where id=7102",
     "Die Einheit „Vertrieb“ kann sich nicht selbst untergeordnet werden."},
    {"below its own child", "update companyunits set parent_id=7103 where id=7102",
     "Die Einheit „Vertrieb“ kann keiner ihrer eigenen Untereinheiten untergeordnet werden."},
    {"below a unit of another company", "update companyunits set parent_id=7202 where id=7102",
     "Die Einheit „Vertrieb“ kann keiner Einheit einer anderen Firma untergeordnet werden."},
    {"to another company without its children",
     "update companyunits set companies_id=7200, parent_id=7201 where id=7102",
     "Die Einheit „Vertrieb“ hat Untereinheiten in einer anderen Firma."},
    {"a new unit below another company's unit",
     "insert into companyunits (name, companies_id, parent_id, type) values ('Fremd', 7100, 7203, 'Abteilung')",
     "Die Einheit „Fremd“ kann keiner Einheit einer anderen Firma untergeordnet werden."},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    const SqlOutcome outcome = attempt(c.sql);
    // 23514 is PostgreSQL's check_violation. All the cases share it, so only the message shows
    // that the intended rule refused.
    EXPECT_EQ(outcome.sqlState, "23514");
    EXPECT_EQ(outcome.message, c.message);
  }
  // A whole subtree may change company in one transaction, row by row.
  value(
    "begin; update companyunits set companies_id=7200 where id=7103;"
    "update companyunits set companies_id=7200, parent_id=7201 where id=7102; commit");
  // Between the two updates 7103 is in company 7200 while its parent 7102 is still in 7100, a
  // state refused above when it was final. The move can only succeed if the rule is judged at
  // commit. Unit 7101 stays in the old company and is therefore not in the list.
  EXPECT_EQ(value("select string_agg(id::text, ',' order by id) from companyunits where companies_id=7200"),
            "7102,7103,7201,7202,7203");
}

TEST_F(CompanyTree, ACompanyKeepsItsHeadOffice)
{
  makeCompany(7300, "Sitz KG");
  makeCompany(7400, "Andere KG");
  // A location in the same company, so that putting the head office below it is not refused merely
  // for crossing companies.
  TestDatabase::instance().exec(
    "insert into companyunits (id, name, companies_id, parent_id, type) values (7305, 'Filiale', 7300, 1, 'Standort')");
  struct Case
  {
    const char* name;
    QString sql;
  };
  // Each statement would leave company 7300 without a head office at the top of its tree: by
  // removing 7301, moving it away, placing it under another unit or changing its type.
  const Case refused[] = {
    {"deleted", "delete from companyunits where id=7301"},
    {"moved to another company", "update companyunits set companies_id=7400 where id=7301"},
    {"put below a location", "update companyunits set parent_id=7305 where id=7301"},
    {"retyped", "update companyunits set type='Standort' where id=7301"},
    {"merged away", "select f_companyunits_merge_companyunits(7302, ARRAY[7301], true)"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    const SqlOutcome outcome = attempt(c.sql);
    EXPECT_EQ(outcome.sqlState, "23514");
    // The wording may differ with the rule that refuses, so it is enough that the message names
    // the company or the head office type.
    EXPECT_TRUE(outcome.message.contains("Sitz KG") || outcome.message.contains("Hauptstandort"))
      << outcome.message.toStdString();
  }
  EXPECT_EQ(value("select type from companyunits where id=7301"), "Hauptstandort");
  // Another unit may take over as head office within one transaction; a deleted company takes
  // its units along.
  value(
    "begin; update companyunits set type='Standort' where id=7301;"
    "update companyunits set type='Hauptstandort', parent_id=1 where id=7302; commit");
  // By now 7302 is the head office and 7301 a plain location. Deleting a head office on its own is
  // refused above, so the rule must give way when the company itself goes.
  value("delete from companies where id=7300");
  EXPECT_EQ(value("select count(*) from companyunits where companies_id=7300"), "0");
}

TEST_F(CompanyTree, MergingUnitsMovesWhatHangsOnThem)
{
  makeCompany(7500, "Ziel GmbH");
  makeCompany(7600, "Quelle GmbH");
  // List 7521 is on both the target 7502 and the merged unit 7602, which makes it the duplicate
  // case, while 7522 is only on the merged one. Job 7512 and one ressort entry hang on the
  // sub-unit 7603 and have to stay there. Units 7604 and 7605 add a second child with a child of
  // its own.
  TestDatabase::instance().exec(
    "insert into personen (id, nachname) values (7501, 'Muster');"
    "insert into jobs (id, personen_id, companyunits_id) values (7511, 7501, 7602), (7512, 7501, 7603);"
    "insert into contacts (name, to_table, companyunits_id) values ('Anruf', 'companyunits', 7602);"
    "insert into verteiler (id, bezeichnung, parent_id) values (7521, 'Presse', 3), (7522, 'Kunden', 3);"
    "insert into companyunits_verteiler (companyunits_id, verteiler_id) values (7502, 7521), (7602, 7521),"
    " (7602, 7522);"
    "insert into ressorts (id, name, parent_id) values (7531, 'Politik', 1);"
    "insert into companyunits_ressorts (companyunits_id, ressorts_id) values (7602, 7531), (7603, 7531);"
    "insert into companyunits (id, name, companies_id, parent_id, type) values"
    " (7604, 'Lager', 7600, 7602, 'Abteilung'), (7605, 'Regal', 7600, 7604, 'Abteilung')");

  // Department 7602 of the other company (with its sub-unit 7603) merges into 7502; the own id
  // in the list is ignored.
  EXPECT_EQ(value("Select * from f_companyunits_merge_companyunits(7502,ARRAY[7602,7502]::integer[],true)"), "t");
  EXPECT_EQ(value("select count(*) from companyunits where id=7602"), "0");
  // Only the job of the merged unit changes its unit. 7512 stays on 7603, which survives the merge
  // under a new parent.
  EXPECT_EQ(value("select string_agg(id || ':' || companyunits_id, ',' order by id) from jobs where personen_id=7501"),
            "7511:7502,7512:7603");
  EXPECT_EQ(value("select companyunits_id from contacts where name='Anruf'"), "7502");
  // A shared list has to appear once; a doubled entry would read "7521,7521,7522".
  EXPECT_EQ(value("select string_agg(verteiler_id::text, ',' order by verteiler_id) from companyunits_verteiler"
                  " where companyunits_id=7502"),
            "7521,7522");
  // The one entry comes from 7602. The entry of 7603 for the same ressort is not drawn up to the
  // target.
  EXPECT_EQ(value("select count(*) from companyunits_ressorts where companyunits_id=7502"), "1");
  // The children come along with their whole subtree, into the target's company.
  EXPECT_EQ(value("select string_agg(id || '<' || parent_id || '@' || companies_id, ',' order by id)"
                  " from companyunits where id in (7603, 7604, 7605)"),
            "7603<7502@7500,7604<7502@7500,7605<7604@7500");

  // 7503 lies below 7502, so the target would lose its own parent in the merge.
  const SqlOutcome below = attempt("select f_companyunits_merge_companyunits(7503, ARRAY[7502], true)");
  EXPECT_EQ(below.sqlState, "23514");
  EXPECT_EQ(below.message, "Die Einheit „Innendienst“ liegt unter einer der zusammenzulegenden Einheiten.");
  // With the target itself and unit 1 in the list nothing is merged, and the answer is f, not an
  // error.
  EXPECT_EQ(value("select f_companyunits_merge_companyunits(7502, ARRAY[7502, 1], true)"), "f");
}

TEST_F(CompanyTree, MergingJobsMovesTheirHistory)
{
  makeCompany(7700, "Jobs AG");
  // The two jobs to merge belong to different persons, so the merge is not tied to one person.
  // Both are on list 7721, again the duplicate case. Job 7713 has a user attached and serves the
  // refusal further down.
  TestDatabase::instance().exec(
    "insert into personen (id, nachname) values (7701, 'Eins'), (7702, 'Zwei');"
    "insert into jobs (id, personen_id, companyunits_id) values (7711, 7701, 7701), (7712, 7702, 7702),"
    " (7713, 7702, 7702);"
    "insert into contacts (name, to_table, jobs_id) values ('Brief', 'jobs', 7712);"
    "insert into verteiler (id, bezeichnung, parent_id) values (7721, 'Presse', 3), (7722, 'Kunden', 3);"
    "insert into jobs_verteiler (jobs_id, verteiler_id) values (7711, 7721), (7712, 7721), (7712, 7722);"
    "insert into ressorts (id, name, parent_id) values (7731, 'Kultur', 1);"
    "insert into jobs_ressorts (jobs_id, ressorts_id) values (7712, 7731);"
    "insert into clippings (headline, jobs_id) values ('Bericht', 7712);"
    "insert into rvusers (name, jobs_id) values ('jobnutzer-7713', 7713)");

  // The first argument is the job that is kept, the second the one that disappears.
  EXPECT_EQ(value("Select f_jobs_merge(7711,7712)"), "t");
  EXPECT_EQ(value("select count(*) from jobs where id=7712"), "0");
  EXPECT_EQ(value("select jobs_id from contacts where name='Brief'"), "7711");
  EXPECT_EQ(value("select string_agg(verteiler_id::text, ',' order by verteiler_id) from jobs_verteiler"
                  " where jobs_id=7711"),
            "7721,7722");
  // This row and the clipping are looked up by their content, not by job, so the result shows
  // where the same row points now.
  EXPECT_EQ(value("select jobs_id from jobs_ressorts where ressorts_id=7731"), "7711");
  EXPECT_EQ(value("select jobs_id from clippings where headline='Bericht'"), "7711");

  // A job cannot be merged into itself, and 7713 cannot be merged away while a user refers to it.
  for (const QString& sql :
       {QStringLiteral("Select f_jobs_merge(7711,7711)"), QStringLiteral("Select f_jobs_merge(7711,7713)")}) {
    SCOPED_TRACE(sql.toStdString());
    EXPECT_EQ(attempt(sql).sqlState, "23514");
  }
  EXPECT_EQ(value("select count(*) from jobs where id=7713"), "1");
  // Other tests of the program count the users.
  TestDatabase::instance().exec("delete from rvusers where jobs_id=7713");
}

// A table that names jobs or units and that the merges do not know yet stops the merge instead of
// losing its rows with the merged record.
TEST_F(CompanyTree, MergesRefuseWhatTheyWouldLose)
{
  makeCompany(7800, "Neu AG");
  TestDatabase& db = TestDatabase::instance();
  // Both references cascade, so deleting the merged record would silently delete these rows too.
  // Each row fills just one of the two columns, so that the job merge and the unit merge each meet
  // a row of their own.
  db.exec(
    "insert into personen (id, nachname) values (7801, 'Neu');"
    "insert into jobs (id, personen_id, companyunits_id) values (7811, 7801, 7801), (7812, 7801, 7802);"
    "create table jobnotes (jobs_id integer references jobs on delete cascade,"
    " companyunits_id integer references companyunits on delete cascade);"
    "grant select on jobnotes to relavo_users;"
    "insert into jobnotes values (7812, NULL), (NULL, 7803)");
  const SqlOutcome job = attempt("Select f_jobs_merge(7811,7812)");
  const SqlOutcome unit = attempt("Select f_companyunits_merge_companyunits(7802,ARRAY[7803],true)");
  // The table is dropped before the outcomes are checked, so it is gone whatever the checks find.
  db.exec("drop table jobnotes");
  // 23503 is foreign_key_violation, which sets this refusal apart from the 23514 of the tree
  // rules.
  EXPECT_EQ(job.sqlState, "23503");
  EXPECT_EQ(job.message, "Der Job wird noch von \"jobnotes\" verwendet; er wird nicht zusammengelegt.");
  EXPECT_EQ(unit.sqlState, "23503");
  EXPECT_EQ(unit.message, "Die Einheiten werden noch von \"jobnotes\" verwendet; sie werden nicht zusammengelegt.");
  EXPECT_EQ(value("select count(*) from jobs where id in (7811, 7812)"), "2");
  EXPECT_EQ(value("select count(*) from companyunits where id=7803"), "1");
}

}  // namespace
