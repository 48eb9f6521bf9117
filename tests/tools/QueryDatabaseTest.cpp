/*
 * Runs searches built from editor rows on a PostgreSQL test database and compares the record ids
 * found with a small fixed set of persons, companies, jobs and clippings. The suite creates those
 * records and a login role once, and each test then opens the database module anew under that
 * role. Most tests send a search through find(), which returns only ids of the fixture's range in
 * sorted order, so expected values can be written as plain lists. Others drive the editor window,
 * store searches in list rows and load them again, or check that the search connection refuses to
 * write. The fixture is shared by all tests, so a test that adds persons or clippings of its own
 * removes them again.
 */
#include "PlainQuery.h"
#include "QueryRows.h"
#include "TestDatabase.h"
#include "db/DB.h"
#include "db/DatabaseException.h"
#include "db/cListViewRecordSet.h"
#include "db/cPGDatabase.h"
#include "db/cRecordSet.h"
#include "tools/QueryFields.h"
#include "tools/cQueryEditorQuery.h"
#include "tools/gui/cComparatorPopup.h"
#include "tools/gui/cQueryFieldPopup.h"
#include "tools/gui/winQuery.h"

#include <QLineEdit>
#include <QScopeGuard>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

using namespace QueryFields;

namespace {

// SetUpTestSuite creates the login role with this password and SetUp logs in with it, so both have
// to use the same constant.
const QString kPassword = QStringLiteral("geheim-123");

// Persons 80101.. with names a search must take as letters, companies with units and addresses,
// departments and contacts. Ids from 80000 on.
void createQueryFixture()
{
  // The ids are fixed, so a second run of the inserts in the same process, as with repeated tests,
  // would collide with the rows already there.
  static bool done = false;
  if (done)
    return;
  done = true;
  // The constraints are made immediate first because PostgreSQL refuses ALTER TABLE on a table
  // that still has deferred checks pending in the transaction. The persons are inserted while the
  // trigger is off, with the created_on_at values the date search counts on: 80101 lies after
  // 2020-02-01, 80102 before it. Persons 80102 and 80103 have jobs in unit 80301, whose address is
  // in Köln; 80101 has an address in Berlin and no job.
  TestDatabase::instance().exec(R"SQL(
INSERT INTO companytypes (id, name, parent_id) VALUES (80050, 'Zeitungen', 1);
INSERT INTO hausadressen (id, street, plz, city, region, country) VALUES
  (80011, 'Hauptstraße 1', '10115', 'Berlin', 'Berlin', 'Deutschland'),
  (80012, 'Domplatz 2', '50667', 'Köln', 'NRW', 'Deutschland');
SET CONSTRAINTS ALL IMMEDIATE;
ALTER TABLE personen DISABLE TRIGGER trg_coretable_stamp;
INSERT INTO personen (id, vorname, nachname, notiz, hausadressen_id, created_on_at, facebook_url) VALUES
  (80101, 'Sean', 'O''Brien', 'x limit (select 1) group by y', 80011, '2020-03-01 10:00', 'fb'),
  (80102, 'Mary', 'O''Brien', NULL, 1, '2020-01-15 10:00', NULL),
  (80103, 'Tom', 'OBrien', 'a' || chr(9) || 'b', 1, '2020-05-01 10:00', NULL),
  (80104, 'Eve', '''', 'x', 1, '2021-01-01 10:00', NULL),
  (80105, 'Bob', '\', 'x limit', 1, '2021-01-01 10:00', NULL),
  (80106, 'Ann', 'x limit (select 1) group by y', NULL, 1, '2021-01-01 10:00', NULL),
  (80107, 'Ben', 'a' || chr(9) || 'b', NULL, 1, '2021-01-01 10:00', NULL),
  (80108, 'Zoe', 'x limit (select 1)', NULL, 1, '2021-01-01 10:00', NULL);
ALTER TABLE personen ENABLE TRIGGER trg_coretable_stamp;
INSERT INTO companies (id, name, companytypes_id) VALUES (80201, 'Kölner Blatt', 80050);
INSERT INTO companyunits (id, name, type, companies_id, parent_id, hausadressen_id) VALUES
  (80301, 'Zentrale', 'Hauptstandort', 80201, 1, 80012), (80302, 'Redaktion', 'Abteilung', 80201, 80301, 80012);
INSERT INTO jobs (id, personen_id, companyunits_id, funktion) VALUES
  (80401, 80102, 80301, 'Redakteurin'), (80402, 80103, 80301, 'Volontär');
INSERT INTO ressorts (id, name, parent_id) VALUES (80020, 'Lokales', 1);
INSERT INTO personen_ressorts (ressorts_id, personen_id) VALUES (80020, 80101);
INSERT INTO contacts (to_table, personen_id, name, datetimesentonat) VALUES ('personen', 80101, 'Anruf', '2023-04-05 09:00');
)SQL");
}

// A value every field of the kind takes.
QString sampleValue(ValueKind kind)
{
  // The default is the text o'b\% with a quote, a backslash and a percent sign, the characters
  // that mean something in an SQL literal or a LIKE pattern. Kinds that the server would have to
  // read as a date, time or number get a well-formed value instead, or the statement would fail on
  // the value rather than on its own form.
  switch (kind) {
  case ValueKind::Date:
    return QStringLiteral("2020-02-01");
  case ValueKind::Time:
    return QStringLiteral("12:00:00");
  case ValueKind::Month:
    return QStringLiteral("7");
  case ValueKind::Category:
    return QStringLiteral("Print");
  default:
    return QStringLiteral("o'b\\%");
  }
}

// Keeps ids from 80000 to 80999, so other rows of the database do not disturb a comparison, and
// sorts them, so the order of the result does not matter. Duplicates stay in: a search that
// returned a person twice would differ from its expected list.
std::vector<qint64> fixtureIds(std::vector<qint64> ids)
{
  std::erase_if(ids, [](qint64 id) { return id < 80000 || id >= 81000; });
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace

// The searches run on the schema as an ordinary login.
class QueryDatabase : public ::testing::Test
{
protected:
  // Static and run once for the suite; the role name is kept in sRole for the SetUp of each test.
  static void SetUpTestSuite()
  {
    createQueryFixture();
    sRole =
      TestDatabase::instance().createLoginRole(QStringLiteral("query"), kPassword, {QStringLiteral("relavo_users")});
    TestDatabase::instance().grantEveryRight(sRole);
  }
  // The module is reset before it is pointed at the test role, and the connection is fetched only
  // after that, so that it is opened with this login.
  void SetUp() override
  {
    DB::reset();
    TestDatabase::instance().pointDBModule(sRole, kPassword);
    mDb = DB::getUserConnection(true, true);
  }
  // The test's own reference to the connection goes before the module is reset.
  void TearDown() override
  {
    mDb.reset();
    DB::reset();
  }

  // Puts a copy of the search into the one of the three places that fits its kind and leaves the
  // other two null, then asks for the ids of that same kind.
  std::vector<qint64> find(const cQuerySearch& search)
  {
    auto shared = std::make_shared<const cQuerySearch>(search);
    cQueryEditorQuery query(search.Kind() == Kind::Personen ? shared : nullptr,
                            search.Kind() == Kind::CompanyUnits ? shared : nullptr,
                            search.Kind() == Kind::Clippings ? shared : nullptr);
    return fixtureIds(query.FindIds(*mDb, search.Kind()));
  }

  static QString sRole;
  std::shared_ptr<cPGDatabase> mDb;
};
QString QueryDatabase::sRole;

TEST_F(QueryDatabase, NameAndDateFindExactlyTheMatchingPersons)
{
  // Both O'Brien match the name, but 80102 was created on 2020-01-15, so the date row leaves 80101
  // alone. Without the date, the lower-case value finds both, and "OBrien" of 80103 stays out for
  // want of the apostrophe.
  const cQuerySearch search(
    Kind::Personen, {row("Nachname", "beginnt mit", "O'Brien"), row("Angelegt-Datum", "nach dem", "2020-02-01")});
  EXPECT_EQ(find(search), (std::vector<qint64>{80101}));
  EXPECT_EQ(find(cQuerySearch(Kind::Personen, {row("Nachname", "ist gleich", "o'brien")})),
            (std::vector<qint64>{80101, 80102}));
}

// Every field with every comparator it offers, for each kind, bound and as literals.
TEST_F(QueryDatabase, EveryFieldAndComparatorRunsOnTheServer)
{
  int statements = 0;
  for (const Kind kind : {Kind::Personen, Kind::CompanyUnits, Kind::Clippings}) {
    for (const Field& field : FieldsFor(kind)) {
      std::vector<Comparator> comparators = ComparatorsOfKind(ComparatorKind(field, kind == Kind::Personen));
      // A field that offers no comparators still gets one pass, with an empty one, so that its
      // statement is run too.
      if (comparators.empty())
        comparators.push_back({});
      for (const Comparator& comparator : comparators) {
        SCOPED_TRACE((KindKey(kind) + ' ' + field.label + ' ' + comparator.label).toStdString());
        cQueryRow r = row(field.label, comparator.label, sampleValue(field.value));
        // A department and a company type, for the fields that search by chosen ids instead of a
        // typed value.
        r.ids = {80020, 80050};
        // The same row again, joined with "or", so that each condition also runs in a combined
        // statement.
        cQueryRow second = r;
        second.orWithPrevious = true;
        cQuerySearch search(kind, {r, second});
        search.SetSelection(cQuerySearch::SelectionMode::Within, {{"personen", {80101}}, {"companyunits", {80301}}});
        // Only the running counts here, not what is found: an SQL error would arrive as an
        // exception. The first call sends bound values, the second the statement with the values
        // written into it.
        EXPECT_NO_THROW(find(search));
        EXPECT_NO_THROW(mDb->sqlSelect(search.Statement(cQuerySearch::Values::Literal).sql));
        statements += 2;
      }
    }
  }
  // Two statements for each pair, so more than 100 pairs of field and comparator must have been
  // tried. Without this, empty field lists would let the test pass.
  EXPECT_GT(statements, 200);
}

TEST_F(QueryDatabase, FieldsFindWhatTheyName)
{
  cQueryRow department = row("Ressort", "ist eines von");
  department.ids = {80020};
  cQueryRow type = row("Firmentyp", "ist eines von");
  type.ids = {80050};
  struct Case
  {
    Kind kind;
    cQueryRow row;
    std::vector<qint64> ids;
  };
  // A person's "Ort" and "PLZ" also match through the job: 80102 and 80103 are found by "kö"
  // because unit 80301 is at Domplatz 2 in Köln, while 80101 is found by "Berl" through its own
  // address. The company type reaches persons the same way, from company 80201 through its unit to
  // the jobs.
  const Case cases[] = {
    {Kind::Personen, row("Ort", "beginnt mit", "kö"), {80102, 80103}},
    {Kind::Personen, row("Ort", "beginnt mit", "Berl"), {80101}},
    {Kind::Personen, row("PLZ", "beginnt mit", "5066"), {80102, 80103}},
    {Kind::CompanyUnits, row("Ort", "endet mit", "ln"), {80301, 80302}},
    {Kind::Personen, department, {80101}},
    {Kind::Personen, type, {80102, 80103}},
    {Kind::CompanyUnits, type, {80301, 80302}},
    {Kind::Personen, row("hat facebook-Adresse", ""), {80101}},
    {Kind::Personen, row("letzter Kontakt (Datum)", "am", "2023-04-05"), {80101}},
    {Kind::Personen, row("letzter Kontakt (Bezeichnung)", "ist gleich", "anruf"), {80101}},
    // A negated comparator finds those without any such job.
    {Kind::Personen,
     row("Funktion (Job)", "beginnt nicht mit", "Red"),
     {80101, 80103, 80104, 80105, 80106, 80107, 80108}},
    {Kind::Personen, row("Notiz", "fehlt"), {80102, 80106, 80107, 80108}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row.field.toStdString() + " " + c.row.comparator.toStdString());
    std::vector<qint64> found = find(cQuerySearch(c.kind, {c.row}));
    // Persons outside the fixture carry no "Notiz" of ours; only the fixture's are compared.
    EXPECT_EQ(found, c.ids);
  }
}

// A clippings search made in the editor, its second row added with "+": each row searches its own
// clippings field, and together they find the clipping that both describe and neither of those
// only one of them does.
TEST_F(QueryDatabase, AClippingsSearchOfTwoRowsFindsByBoth)
{
  // Only 80501 has both the customer Stadtwerke Nord and the topic Kommunalwahl; 80502 shares just
  // the customer and 80503 just the topic.
  TestDatabase::instance().exec(R"SQL(
INSERT INTO companies (id, name, istkunde) VALUES (80202, 'Stadtwerke Nord', true), (80203, 'Bäckerei Süd', true);
INSERT INTO clippings (id, headline, companies_id, thema) VALUES
  (80501, 'Wahl im Norden', 80202, 'Kommunalwahl'), (80502, 'Derby', 80202, 'Sport'),
  (80503, 'Brötchen zur Wahl', 80203, 'Kommunalwahl');
INSERT INTO clippings_companies (id, companies_id, clippings_id) VALUES (80601, 80201, 80501), (80602, 80201, 80502),
  (80603, 80201, 80503);
)SQL");
  // Runs on every way out of the test, a failed ASSERT included. The clippings go before the
  // companies they refer to.
  const auto removeClippings = qScopeGuard([] {
    plainQuery("delete from clippings where id between 80501 and 80503");
    plainQuery("delete from companies where id in (80202, 80203)");
  });
  winQuery editor{cModelIDSelection()};
  editor.InitSearch(QStringLiteral("clippings"), QString());
  editor.BB_More->click();
  cQueryFieldPopup* added = editor.row(1).PU_Field;
  added->SetLine(added->findText(QStringLiteral("Thema")));
  // Stops here if the popup did not take the field, since the next lines read the selected field
  // through its pointer.
  ASSERT_EQ(added->currentText(), "Thema");
  ASSERT_NE(added->SelectedField(), nullptr);
  EXPECT_EQ(added->SelectedField()->clippings, "f_lowerutf8(cl_Qeditor.\"Thema\") SYS_COMPWITHVALUE");
  EXPECT_EQ(editor.row(1).PU_Comparator->currentText(), "beginnt mit") << "the added row is set up for its field";
  ASSERT_EQ(editor.row(0).PU_Field->currentText(), "Kunde");
  editor.row(0).TF_Value->setText(QStringLiteral("stadtwerke"));
  editor.row(1).TF_Value->setText(QStringLiteral("kommunal"));
  ASSERT_TRUE(editor.ExecuteQuery());
  const cQueryEditorQuery query = editor.QueryEditorQuery();
  ASSERT_TRUE(query.HasClippingsQuery());
  // The ids found are those of clippings_companies, not of clippings: 80601 is the row that links
  // clipping 80501 to company 80201.
  EXPECT_EQ(fixtureIds(query.FindIds(*mDb, Kind::Clippings)), (std::vector<qint64>{80601}));
}

// "oder" rows cannot reach past the restriction; an empty selection finds nothing.
TEST_F(QueryDatabase, SearchingInTheSelectionKeepsOutsidersOut)
{
  // Tom's last name is "OBrien", so 80103 is found by the "oder" row alone.
  const std::vector<cQueryRow> rows = {row("Nachname", "beginnt mit", "o'"), row("Vorname", "ist gleich", "Tom", true)};
  EXPECT_EQ(find(cQuerySearch(Kind::Personen, rows)), (std::vector<qint64>{80101, 80102, 80103}));

  cQuerySearch within(Kind::Personen, rows);
  // Job 80401 stands for its person 80102. Of the selected persons, 80105 matches neither row and
  // drops out, and 80103 matches the "oder" row but is not in the selection, which leaves 80101
  // and 80102.
  within.SetSelection(cQuerySearch::SelectionMode::Within, {{"jobs", {80401}}, {"personen", {80101, 80105}}});
  EXPECT_EQ(find(within), (std::vector<qint64>{80101, 80102}));
  within.SetSelection(cQuerySearch::SelectionMode::Within, {});
  EXPECT_EQ(find(within), (std::vector<qint64>{}));

  // "alte Auswahl erhalten": the hits and the records of the list.
  cQuerySearch keep(Kind::Personen, {rows[0]});
  // 80105 does not match the name and is there only because the old selection is kept.
  keep.SetSelection(cQuerySearch::SelectionMode::Keep, {{"personen", {80105}}});
  EXPECT_EQ(find(keep), (std::vector<qint64>{80101, 80102, 80105}));
}

// The rows found are those whose name begins with the value as typed, whatever it holds.
TEST_F(QueryDatabase, TypedValuesFindTheirLiteralText)
{
  // Each value is the whole or the beginning of some person's last name. "x limit (select 1)", for
  // example, begins the names of 80106 and 80108 but equals only that of 80108, so the comparators
  // give different answers.
  const QString values[] = {QStringLiteral("'"),
                            QStringLiteral("\\"),
                            QStringLiteral("a\tb"),
                            QStringLiteral("x limit (select 1) group by y"),
                            QStringLiteral("x limit (select 1)"),
                            QStringLiteral("a\rb")};
  // A name with a CR, for this test alone: the other searches count the fixture's persons.
  plainQuery("insert into personen (id, vorname, nachname) values (80109, 'Cem', 'a' || chr(13) || 'b')");
  const auto removeCem = qScopeGuard([] { plainQuery("delete from personen where id = 80109"); });
  for (const QString& value : values) {
    SCOPED_TRACE(value.toStdString());
    for (const char* comparator : {"beginnt mit", "ist gleich", "enthält"}) {
      const cQuerySearch search(Kind::Personen, {row("Nachname", QString::fromUtf8(comparator), value)});
      const cQueryStatement statement = search.Statement();
      // The value has to travel as a parameter. For the single quote this means that the statement
      // may hold no quoted literal at all.
      EXPECT_FALSE(statement.sql.contains(value)) << statement.sql.toStdString();
      // The same answer from a plain text comparison.
      const char* test = QByteArray(comparator) == "beginnt mit"  ? "starts_with(lower(nachname), lower($1))"
                         : QByteArray(comparator) == "ist gleich" ? "lower(nachname) = lower($1)"
                                                                  : "strpos(lower(nachname), lower($1)) > 0";
      const QByteArray sql =
        QStringLiteral("select id from personen where id between 80000 and 80999 and %1 order by id")
          .arg(test)
          .toUtf8();
      // Kept in a variable of its own because params holds only a pointer into it, which must stay
      // valid until the query has run.
      const QByteArray v = value.toUtf8();
      const char* params[] = {v.constData()};
      PgResultPtr expected(PQexecParams(plainConnection(), sql.constData(), 1, nullptr, params, nullptr, nullptr, 0));
      ASSERT_EQ(PQresultStatus(expected.get()), PGRES_TUPLES_OK);
      std::vector<qint64> ids;
      for (int i = 0; i < PQntuples(expected.get()); ++i)
        ids.push_back(QByteArray(PQgetvalue(expected.get(), i, 0)).toLongLong());
      // Two empty results would agree and prove nothing.
      ASSERT_FALSE(ids.empty());
      EXPECT_EQ(find(search), ids) << comparator;
      // The literal form embedded in the list SQL finds the same.
      const auto rs = DB::DB_Select(search.Statement(cQuerySearch::Values::Literal).sql);
      std::vector<qint64> literal;
      for (; !rs->isEOF(); rs->moveNext())
        literal.push_back(rs->getAsInteger(1));
      // This result comes straight from the statement and not through find(), so it is narrowed to
      // the fixture's ids here.
      EXPECT_EQ(fixtureIds(literal), ids) << comparator;
    }
  }
}

// A search-based list keeps its search in structured form and loads its records from it.
TEST_F(QueryDatabase, AStoredSearchRoundTripsThroughItsListRow)
{
  auto persons =
    std::make_shared<cQuerySearch>(Kind::Personen, std::vector<cQueryRow>{row("Nachname", "beginnt mit", "O'Brien")});
  auto units =
    std::make_shared<cQuerySearch>(Kind::CompanyUnits, std::vector<cQueryRow>{row("Ort", "beginnt mit", "Köln")});
  struct Case
  {
    const char* name;
    cQueryEditorQuery query;
    QStringList records;
  };
  // The empty list of "both" marks the case that is checked by single records further down.
  const Case cases[] = {
    {"persons", cQueryEditorQuery(persons, nullptr, nullptr), {"personen:80101", "personen:80102"}},
    {"units", cQueryEditorQuery(nullptr, units, nullptr), {"companyunits:80302"}},
    {"both", cQueryEditorQuery(persons, units, nullptr), {}},
  };
  int id = 80900;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++id;
    // The id is written into the text, while the structured form is bound as $1, so quotes such as
    // the one in O'Brien need no escaping.
    ASSERT_TRUE(mDb->sqlExecute(QStringLiteral("insert into verteiler (id, bezeichnung, parent_id, verteilertyp_id, "
                                               "suchabfrage) values (%1, 'Suche', 2, 2, $1::jsonb)")
                                  .arg(id),
                                QStringList{c.query.StructuredForm()}));
    const auto rs = DB::DB_Select(QStringLiteral("select * from verteiler where id=%1").arg(id));
    ASSERT_FALSE(rs->isEOF());
    const cQueryEditorQuery loaded(*rs);
    // Compares the search rebuilt from the stored row with the one that was written.
    EXPECT_EQ(loaded, c.query);
    EXPECT_EQ(loaded.HasPersonenQuery(), c.query.HasPersonenQuery());
    EXPECT_EQ(loaded.HasCompaniesQuery(), c.query.HasCompaniesQuery());
    EXPECT_FALSE(loaded.HasClippingsQuery());

    // The list loads the records of the search.
    const auto list = DB::DB_Select(cListViewRecordSet::getSQLForQueryEditorQuery(loaded), std::nullopt, 2);
    QStringList records;
    for (; !list->isEOF(); list->moveNext()) {
      const QString modelId = list->stringValue(QStringLiteral("model_id"));
      // A model id is table and number, as in "personen:80101"; the part after the colon decides
      // whether the record belongs to the fixture.
      const qint64 recordId = modelId.section(QLatin1Char(':'), 1).toLongLong();
      if (recordId >= 80000 && recordId < 81000)
        records << modelId;
    }
    records.sort();
    records.removeDuplicates();
    // Both parts: the persons found and the jobs of the units found. Alone: the records themselves
    // (the tree lists a unit below its company; the head office stands for the company).
    if (c.records.isEmpty()) {
      // 80101 comes from the name search. Job 80401 comes from the search for Köln, as it belongs
      // to unit 80301 there.
      EXPECT_TRUE(records.contains("personen:80101"));
      EXPECT_TRUE(records.contains("jobs:80401")) << records.join(',').toStdString();
    } else {
      // Job rows are left out of the comparison for a search of one kind.
      records.removeIf([](const QString& r) { return r.startsWith(QLatin1String("jobs:")); });
      EXPECT_EQ(records, c.records);
    }
  }

  // A list of an older version holds SQL text only: it is not run.
  ASSERT_TRUE(
    mDb->sqlExecute(QStringLiteral("insert into verteiler (id, bezeichnung, parent_id, verteilertyp_id, "
                                   "personenquery) values (80999, 'Alt', 2, 2, 'select id from personen')")));
  const auto old = DB::DB_Select(QStringLiteral("select * from verteiler where id=80999"));
  const cQueryEditorQuery unconverted(*old);
  EXPECT_FALSE(unconverted.HasQuery());
  EXPECT_TRUE(unconverted.HasUnconvertedSQL());

  // The server takes only an object with a version as structured form.
  EXPECT_THROW(mDb->sqlExecute(QStringLiteral("update verteiler set suchabfrage='[1]' where id=80901")),
               DatabaseException);
}

// The searches run in a transaction that cannot write, under the time-out of stored queries.
TEST_F(QueryDatabase, SearchesCannotWrite)
{
  // With "returning" the insert yields rows like a select. The limit of 60000 ms is far off, so
  // the time-out is not what ends it.
  EXPECT_THROW(
    mDb->sqlSelectReadOnly(QStringLiteral("insert into ressorts (name, parent_id) values ($1, 1) returning id"),
                           {QStringLiteral("x")}, 60000),
    DatabaseException);
  // A sleep of one second against a limit of 50 ms.
  EXPECT_THROW(mDb->sqlSelectReadOnly(QStringLiteral("select pg_sleep(1)"), {}, 50), DatabaseException);
  // The connection goes on as before.
  EXPECT_EQ(PQntuples(mDb->sqlSelectReadOnly(QStringLiteral("select $1::int"), {QStringLiteral("7")}, 1000).get()), 1);
  EXPECT_EQ(plainValue("select count(*) from ressorts where name='x'"), "0");
}
