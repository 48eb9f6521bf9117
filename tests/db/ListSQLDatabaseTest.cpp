/*
 * Runs the SQL that the list record sets build against a real schema and compares the rows with
 * the small world of ListFixture.h. The builders return SQL text, which DB::DB_Select executes
 * under the login of a role made for this suite; other record sets are created directly and walked
 * row by row. Results are mostly reduced to sorted model ids of the form table:id, limited to the
 * fixture's id range, so that rows left by other tests do not matter. The columns chosen for
 * display are static state shared by the list queries, which is why they are cleared around each
 * test.
 */
#include "DbConnectionSupport.h"
#include "ListFixture.h"
#include "QueryEditorQueryStub.h"
#include "db/DB.h"
#include "db/DatabaseException.h"
#include "db/cClippingsRecordSet.h"
#include "db/cCompanyUnitRecordSet.h"
#include "db/cIDList.h"
#include "db/cJobsRecordSet.h"
#include "db/cListViewRecordSet.h"
#include "db/cProjectsRecordSet.h"
#include "db/cRecordSet.h"
#include "db/cRessortsRecordSet.h"
#include "db/cSQLQuery.h"
#include "db/cVersandAktionenRecordSet.h"
#include "db/cVerteilerEintraegeRecordSet.h"

#include <gtest/gtest.h>

// The list SQL run on the schema, as an ordinary user, against the fixture of ListFixture.h.
class ListSQLDatabase : public ::testing::Test
{
protected:
  // Runs once for the suite, while a new object is made for each test, so the role name has to
  // live in a static member. The fixture's inserts go through TestDatabase, not through this role,
  // and are skipped if another suite in the same process has already made them.
  static void SetUpTestSuite()
  {
    createListFixture();
    sRole = makeUserRole(QStringLiteral("lists"));
  }
  void SetUp() override
  {
    setLogin(sRole);
    cListViewRecordSet::SetDisplayedFields({});
  }
  // One test leaves a column name behind that does not exist; without the clearing, later list
  // queries would fail on it. DB::reset ends the login, so SetUp logs in again each time.
  void TearDown() override
  {
    cListViewRecordSet::SetDisplayedFields({});
    DB::reset();
  }

  // The record ids of the fixture's rows, sorted; rows of other tests left out.
  static bool ofFixture(const QString& modelId)
  {
    // "personen:70101" gives 70101. A text without ":" or with no number behind it gives 0, which
    // lies outside the range and is left out.
    const qint64 id = modelId.section(QLatin1Char(':'), 1).toLongLong();
    return id >= 70000 && id < 72000;
  }
  // Reads from the current row to the end, so the record set is used up afterwards. Repeats are
  // kept on purpose: a row that wrongly comes twice makes the comparison fail.
  static QStringList modelIds(cRecordSet& rs, const QString& column = QStringLiteral("model_id"))
  {
    QStringList ids;
    for (; !rs.isEOF(); rs.moveNext())
      if (ofFixture(rs.stringValue(column)))
        ids << rs.stringValue(column);
    ids.sort();
    return ids;
  }
  static QStringList modelIds(const QString& sql) { return modelIds(*DB::DB_Select(sql, std::nullopt, 2)); }

  static QString sRole;
};
QString ListSQLDatabase::sRole;

namespace {

// The columns a list shows: all but the hidden ones.
QStringList shownColumns(cRecordSet& rs)
{
  // Needs the column names alone, not a current row, so it also works on a record set that has
  // been read to its end. The order of the columns is kept.
  const cArray hidden = rs.getHiddenColumns();
  QStringList shown;
  for (const QString& column : rs.columnNames())
    if (!hidden.IsValueInArray(column))
      shown << column;
  return shown;
}

// modelIds sorts its result as text, so the expected ids are sorted the same way and can be
// written in any order. The list is taken by value, which leaves the caller's untouched.
QStringList sorted(QStringList list)
{
  list.sort();
  return list;
}

}  // namespace

// Each member of the selected lists, departments or company types comes once, whatever lists
// hold it; a head office that is on a list comes as its unit.
TEST_F(ListSQLDatabase, ListsDepartmentsAndCompanyTypes)
{
  // Anna is on 70010 and on 70011 below it, yet personen:70101 is expected once. Unit 70301 is the
  // head office of company 70201 and comes as companyunits:70301, not as companies:70201. An empty
  // id list must still give SQL that runs, with no rows.
  const struct
  {
    const char* name;
    QString sql;
    QStringList expected;
  } cases[] = {
    {"lists",
     cListViewRecordSet::getSQLForVerteilerIDs(cIDList(QStringLiteral("verteiler;70010,70011"))),
     {"companyunits:70301", "companyunits:70302", "jobs:70401", "jobs:70403", "personen:70101"}},
    {"no list", cListViewRecordSet::getSQLForVerteilerIDs(cIDList()), {}},
    {"departments",
     cListViewRecordSet::getSQLForRessortIDs(cIDList(QStringLiteral("ressorts;70020"))),
     {"companies:70202", "companyunits:70303", "jobs:70401", "personen:70102"}},
    {"company types and their sub-types",
     cListViewRecordSet::getSQLForCompanyTypeIDs(cIDList(QStringLiteral("companytypes;70050"))),
     {"companies:70201", "companies:70202", "companyunits:70302", "companyunits:70303", "companyunits:70306",
      "jobs:70401", "jobs:70402", "jobs:70403", "jobs:70404"}},
  };
  // Type 70050 also brings in company 70202 through its sub-type 70052, but not 70203, whose type
  // 70060 stands beside it. Here the head offices 70301 and 70304 are absent as units: the rows of
  // their companies stand for them.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(modelIds(c.sql), sorted(c.expected));
  }

  // The entries of the lists in list order (by name), with only the chosen columns to show.
  auto entries = cVerteilerEintraegeRecordSet::NewInstanceForVerteilerIds(cIDList(QStringLiteral("verteiler;70010")));
  // The list below is not followed: job 70401, which is on 70011 alone, does not appear among the
  // entries of 70010.
  QStringList names;
  for (; !entries->isEOF(); entries->moveNext())
    names << entries->stringValue(1);
  EXPECT_EQ(names, (QStringList{"Beispiel, Anna", "O'Neil, Moritz", "Redaktion", "Zentrale"}));
  EXPECT_EQ(shownColumns(*entries), (QStringList{"name", "firma", "city", "E-Mail"}));
  EXPECT_FALSE(entries->IsHierarchical());
}

TEST_F(ListSQLDatabase, QuickSearches)
{
  // "Mei_" finds both "Mei_er" and "Meier", while "Mei\_" finds "Mei_er" alone. A person found
  // brings their jobs along, so Emil Meier adds jobs:70404. Upper and lower case do not matter,
  // and the quote in "o'n" has to be escaped on its way into the SQL.
  const struct
  {
    const char* name;
    QString sql;
    QStringList expected;
  } cases[] = {
    // Every search takes "_" and "%" as wildcards; a backslash makes the next one a letter.
    {"surname with _",
     cListViewRecordSet::getSQLForBeginningPartOfNachname("Mei_"),
     {"jobs:70404", "personen:70103", "personen:70104"}},
    {"surname with \\_", cListViewRecordSet::getSQLForBeginningPartOfNachname("Mei\\_"), {"personen:70103"}},
    {"surname with %", cListViewRecordSet::getSQLForBeginningPartOfNachname("50%"), {"personen:70105"}},
    {"surname with \\%", cListViewRecordSet::getSQLForBeginningPartOfNachname("50\\% R"), {"personen:70105"}},
    {"first name with _",
     cListViewRecordSet::getSQLForBeginningPartOfVorname("E_i"),
     {"jobs:70404", "personen:70103", "personen:70104"}},
    {"surname with quote",
     cListViewRecordSet::getSQLForBeginningPartOfNachname("o'n"),
     {"jobs:70403", "personen:70102"}},
    {"first name", cListViewRecordSet::getSQLForBeginningPartOfVorname("MORI"), {"jobs:70403", "personen:70102"}},
    {"city with umlaut", cListViewRecordSet::getSQLForBeginningPartOfCity("Münch"), {"jobs:70401"}},
    {"company name anywhere",
     cListViewRecordSet::getSQLForPartOfFirmenName("spiel", false),
     {"companies:70201", "companyunits:70302", "companyunits:70303", "companyunits:70306", "jobs:70401", "jobs:70402",
      "jobs:70404"}},
    {"company name from the start", cListViewRecordSet::getSQLForPartOfFirmenName("spiel", true), {}},
    {"jobs by company", cListViewRecordSet::getSQLForJobsForBeginningPartOfCompanyName("Bau A"), {"jobs:70403"}},
    {"company city", cListViewRecordSet::getSQLForBeginningPartOfFirmenCity("köln"), {"companyunits:70303"}},
  };
  // "Münch" finds job 70401 through the address of its unit 70301. Job 70402 sits in the unit
  // below, which has no München address of its own, and is not found. "spiel" stands inside
  // "Beispiel GmbH", so the search anywhere finds the company with its units and jobs, and the
  // search from the start finds nothing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(modelIds(c.sql), sorted(c.expected));
  }
}

TEST_F(ListSQLDatabase, QueryEditorQueriesAndChosenColumns)
{
  // The parts of a query editor query are SQL texts that select ids; the builder puts them into
  // the list query. A part left empty adds no rows.
  QueryEditorQueryStub persons;
  // Users read persons through the masked view: the table's name columns are not theirs.
  persons.persons = "select id from vw_personen_masked where nachname = 'Beispiel'";
  QueryEditorQueryStub units;
  units.units = "select id from companyunits where name = 'Redaktion' and companies_id = 70201";
  QueryEditorQueryStub both = persons;
  both.units = units.units;
  // The person brings both jobs along, the ended 70402 included. The units query below returns the
  // unit itself without the job in it.
  EXPECT_EQ(modelIds(cListViewRecordSet::getSQLForQueryEditorQuery(persons)),
            (QStringList{"jobs:70401", "jobs:70402", "personen:70101"}));
  EXPECT_EQ(modelIds(cListViewRecordSet::getSQLForQueryEditorQuery(units)), (QStringList{"companyunits:70302"}));
  // With both parts the units part finds the rows below the units found: job 70402 once below its
  // person and once below its unit.
  EXPECT_EQ(modelIds(cListViewRecordSet::getSQLForQueryEditorQuery(both)),
            (QStringList{"jobs:70401", "jobs:70402", "jobs:70402", "personen:70101"}));
  EXPECT_TRUE(modelIds(cListViewRecordSet::getSQLForQueryEditorQuery(QueryEditorQueryStub())).isEmpty());

  // Every choosable column runs; a crafted column name from the preferences stays a name that
  // does not exist, and the table is untouched.
  cListViewRecordSet::SetDisplayedFields({"Name",
                                          "vorname",
                                          "nachname",
                                          "firma",
                                          "\"Firma (ohne Abt.)\"",
                                          "city",
                                          "strasse",
                                          "PLZ",
                                          "region",
                                          "land",
                                          "telefon",
                                          "fax",
                                          "E-Mail",
                                          "companies_type",
                                          "ressorts",
                                          "funktion",
                                          "\"Anrede (Adresse)\"",
                                          "\"Anrede (Brief)\"",
                                          "auflage",
                                          "sprache",
                                          "onlinevisits",
                                          "angelegt von",
                                          "\"Geburtsdatum\"",
                                          "notiz",
                                          "verlag"});
  auto rs = DB::DB_Select(cListViewRecordSet::getSQLForBeginningPartOfNachname("beisp"), std::nullopt, 2);
  // The search also returns Anna's jobs, so the loop walks on to the row of the person. The ASSERT
  // after it stops the test before fields are read from a record set that has no current row.
  while (!rs->isEOF() && rs->stringValue("model_id") != "personen:70101")
    rs->moveNext();
  ASSERT_FALSE(rs->isEOF());
  // The column was chosen with quotes around its name but is read without them.
  EXPECT_EQ(rs->stringValue("Geburtsdatum"), "1980-05-17");
  EXPECT_EQ(rs->stringValue("city"), "Berlin");
  cListViewRecordSet::SetDisplayedFields({"id from personen; delete from personen; --"});
  EXPECT_THROW(DB::DB_Select(cListViewRecordSet::getSQLForBeginningPartOfNachname("beisp")), DatabaseException);
  // Counts the five persons of the fixture, so a delete that had run in spite of the exception
  // would show.
  EXPECT_EQ(plainValue("select count(*) from personen where id between 70101 and 70105"), "5");
}

// A stored query runs with the rights of whoever opens the list, in a transaction that cannot
// write, and with a time-out on its statement.
TEST_F(ListSQLDatabase, StoredQueriesCannotWriteAndAreTimed)
{
  QueryEditorQueryStub writing;
  // The text is a plain select; the write is inside the function f_log, which its condition calls.
  // Looking at the statement alone would not reveal it, so the transaction itself has to refuse
  // the write.
  writing.persons = "select id from vw_personen_masked where f_log('aus der Liste')";
  EXPECT_THROW(DB::DB_Select(cListViewRecordSet::getSQLForQueryEditorQuery(writing), std::nullopt, 2),
               DatabaseException);
  // The exception alone would not prove that nothing was written, so the log table is read as
  // well.
  EXPECT_EQ(plainValue("select count(*) from rv_log where message = 'aus der Liste'"), "0");
  QueryEditorQueryStub clippings;
  // Clippings have a builder of their own, which must give the same protection.
  clippings.clippings = "select id from clippings where f_log('aus der Liste')";
  EXPECT_THROW(DB::DB_Select(cClippingsRecordSet::getSQLForQueryEditorQuery(&clippings), std::nullopt, 2),
               DatabaseException);

  // The settings are tested from inside the stored query: its condition holds only while the
  // time-out is one minute and the transaction is read-only. If either were missing, the list
  // would come back empty.
  QueryEditorQueryStub timed;
  timed.persons =
    "select id from vw_personen_masked where nachname = 'Beispiel' and "
    "current_setting('statement_timeout') = '1min' and current_setting('transaction_read_only') = 'on'";
  EXPECT_EQ(modelIds(cListViewRecordSet::getSQLForQueryEditorQuery(timed)),
            (QStringList{"jobs:70401", "jobs:70402", "personen:70101"}));
  // The time-out was the statement's alone.
  EXPECT_EQ(DB::DB_Select("show statement_timeout")->stringValue(1), "0");
}

TEST_F(ListSQLDatabase, RelationsOfOneRecord)
{
  auto ofPerson = cVerteilerEintraegeRecordSet::NewInstanceForModelID(cModelID(QStringLiteral("personen:70101")));
  // simplified() folds the white space, so line breaks in the SQL do not matter. Table name and id
  // reach the database function as two separate arguments.
  EXPECT_EQ(ofPerson->getSQLQuery()->getSelectSQL(false).simplified(),
            "Select * From f_verteilereintraege_getfor_model_id(E'personen',70101)");
  QStringList lists;
  for (; !ofPerson->isEOF(); ofPerson->moveNext())
    lists << ofPerson->stringValue("Verteiler") + " / " + ofPerson->stringValue("Firma");
  // Anna herself is on both lists, which gives two rows without a company. The third comes from
  // job 70401 on 70011 and names the job's company. A list below another is shown with its path,
  // as in "Presse/Lokal".
  EXPECT_EQ(lists, (QStringList{"Presse / ", "Presse/Lokal / ", "Presse/Lokal / Beispiel GmbH"}));
  EXPECT_TRUE(cVerteilerEintraegeRecordSet::NewInstanceForModelID(cModelID(QStringLiteral("personen:0")))->IsEmpty());
  auto ofCompany = cVerteilerEintraegeRecordSet::NewInstanceForModelID(cModelID(QStringLiteral("companies:70201")));
  // The two rows match the company's units 70301 and 70302 on list 70010; job 70401 on 70011 would
  // have made a third.
  EXPECT_EQ(ofCompany->rowCount(), 2);

  auto units = cCompanyUnitRecordSet::NewInstanceForCompanyID(cModelID(QStringLiteral("companies:70201")), false);
  EXPECT_TRUE(units->IsHierarchical());
  EXPECT_EQ(units->getTableName(), "companyunits");
  QStringList unitRows;
  for (; !units->isEOF(); units->moveNext())
    unitRows << units->stringValue("name") + "/" + units->stringValue("hausadressen_city") + "/" +
                  units->stringValue("level");
  // The rows come level by level, not branch by branch: the two units at the top, then Redaktion
  // below the head office, then Lokales below Redaktion. The last two have no city of their own,
  // and none is taken over from the unit above.
  EXPECT_EQ(unitRows, (QStringList{"Zentrale/München/1", "Außenstelle/Köln/1", "Redaktion//2", "Lokales//3"}));

  cJobsRecordSet jobs(cIDList(QStringLiteral("jobs;70401,70403")));
  EXPECT_EQ(jobs.rowCount(), 2);
  EXPECT_FALSE(jobs.IsHierarchical());
  // A list without ids gives an empty record set instead of SQL that fails.
  EXPECT_TRUE(cJobsRecordSet(cIDList(QStringLiteral("jobs;"))).IsEmpty());
  // Jobs 70401, 70402 and 70404 count: the ended one too, and the one two levels below the head
  // office.
  EXPECT_EQ(cJobsRecordSet::NewInstanceForCompanyID(cID::NewInstance(70201))->rowCount(), 3);
  EXPECT_TRUE(cJobsRecordSet::NewInstanceForCompanyID(cID::NewInstance(0))->IsEmpty());

  auto departments = cRessortsRecordSet::NewInstanceForPersonId(cID::NewInstance(70101));
  QStringList names;
  for (; !departments->isEOF(); departments->moveNext())
    names << departments->stringValue("name") + " / " + departments->stringValue("Firma");
  // Kultur comes once for Anna herself, without a company, and once through unit 70302, where she
  // has job 70402. Wirtschaft comes through job 70401. The unit's name follows the company's for
  // Redaktion but not for the head office.
  EXPECT_EQ(names, (QStringList{"Kultur / ", "Kultur / Beispiel GmbH - Redaktion", "Wirtschaft / Beispiel GmbH"}));
  EXPECT_EQ(departments->getTableName(), "ressorts");
}

TEST_F(ListSQLDatabase, ClippingsSendingsAndProjects)
{
  auto clippings = cClippingsRecordSet::NewInstance();
  // A row stands for a clipping in one medium, not for the clipping: 70501 has two media and gives
  // 70601 and 70602, 70502 has one and gives 70603.
  EXPECT_EQ(modelIds(*clippings),
            (QStringList{"clippings_companies:70601", "clippings_companies:70602", "clippings_companies:70603"}));
  EXPECT_EQ(shownColumns(*clippings), (QStringList{"Medium", "Headline", "Erscheinungsdatum", "Tendenz", "Auflage"}));
  EXPECT_TRUE(cClippingsRecordSet::NewInstanceEmpty()->IsEmpty());
  // Without rows the record set still knows its columns, including one that the list above does
  // not show.
  EXPECT_TRUE(cClippingsRecordSet::NewInstanceEmpty()->hasField("Äquivalenzwert"));

  // "bau ag" finds 70603 alone because the customer is the company of the clipping itself. In
  // 70601 the same company is the medium, which does not count. The six months are reckoned back
  // from the day given: from 2023-06-01 they take in the mailing of 2023-01-10. An empty search
  // text leaves the period as the sole condition.
  const struct
  {
    const char* name;
    QString sql;
    QStringList expected;
  } cases[] = {
    {"topic",
     cClippingsRecordSet::getSQLForBeginningPartOfThema("BAUW"),
     {"clippings_companies:70601", "clippings_companies:70602"}},
    {"customer", cClippingsRecordSet::getSQLForBeginningPartOfKunde("bau ag"), {"clippings_companies:70603"}},
    {"day", cClippingsRecordSet::getSQLForErscheinungsdatum(QDate(2024, 3, 15)), {"clippings_companies:70603"}},
    {"mailings by subject", cVersandAktionenRecordSet::getSQL("MESSE 7070"), {"emailsendings:70801"}},
    {"mailings by sender, as text", cVersandAktionenRecordSet::getSQL("info@"), {"emailsendings:70802"}},
    {"mailings in a period",
     cVersandAktionenRecordSet::getSQL("", QDate(2024, 1, 1), QDate(2024, 6, 30)),
     {"emailsendings:70801"}},
    {"mailings of six months",
     cVersandAktionenRecordSet::getSQLForLast6MonthsOnly(QDate(2023, 6, 1)),
     {"emailsendings:70802"}},
    {"projects of a customer", cProjectsRecordSet::getSQLForBeginningPartOfCustomer("beispiel"), {"companies:70201"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(modelIds(c.sql), sorted(c.expected));
  }

  auto mailing = DB::DB_Select(cVersandAktionenRecordSet::getSQL("Messe 70701"), std::nullopt, 2);
  ASSERT_EQ(mailing->rowCount(), 1);
  EXPECT_TRUE(mailing->IsHierarchical());
  // Of the mailing's two delivery records one has a sending time and the other has NULL, hence 1
  // of 2.
  EXPECT_EQ(mailing->stringValue("Status"), "1 von 2 versendet");
  EXPECT_EQ(mailing->stringValue("für Kunde"), "Beispiel GmbH");
  EXPECT_EQ(mailing->stringValue("Anzahl Empfänger"), "2");

  // Below a customer its projects, below a project its work units, with the times summed.
  auto projects = DB::DB_Select(
    "select \"Zeit\", \"Projekt\", model_id from vw_hllist_projects where "
    "companies_id = 70201 order by level, model_id",
    std::nullopt, 0);
  QStringList rows;
  // Columns are read by position from 1, so 3 is the model id, 2 the project and 1 the time. The
  // company has no project, which leaves two spaces in its row.
  for (; !projects->isEOF(); projects->moveNext())
    rows << projects->stringValue(3) + " " + projects->stringValue(2) + " " + projects->stringValue(1);
  // 90 and 45 minutes make 135, shown as 2:15 for project 70902 and for the company. Project 70901
  // shows 0:00: it has no work units of its own, and those of the project below it are not added.
  EXPECT_EQ(
    rows, (QStringList{"companies:70201  2:15", "projects:70901 Relaunch 0:00", "projects:70902 Relaunch/Phase 1 2:15",
                       "workunits:71001 Relaunch/Phase 1 1:30", "workunits:71002 Relaunch/Phase 1 0:45"}));
}
