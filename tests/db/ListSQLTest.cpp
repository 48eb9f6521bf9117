/*
 * Calls the builders of the list queries with fixed input and compares what they return with the
 * expected SQL, character for character, so a changed space or capital letter fails a test. The
 * person, company, clipping, sending and project lists put their column list together from a
 * static choice per class, and the tests that compare this list use the fixture that resets it.
 * The checks of stored queries and of the six-month date need no fixture, because their results do
 * not depend on the chosen columns.
 */
#include "QueryEditorQueryStub.h"
#include "db/ListSQL.h"
#include "db/cClippingsRecordSet.h"
#include "db/cIDList.h"
#include "db/cListViewRecordSet.h"
#include "db/cProjectsRecordSet.h"
#include "db/cVersandAktionenRecordSet.h"
#include "foundation/RuntimeException.h"

#include <gtest/gtest.h>

// The SQL texts of the lists as text; ListSQLDatabaseTest runs them on the server.

namespace {

// The shared column choices start empty in every test and are emptied again after it.
class ListSQL_ : public ::testing::Test
{
protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  // A choice left behind would change the expected texts of later tests: after {"Level"}, a tree
  // select would begin with Level instead of the default columns in kTree.
  static void reset()
  {
    cListViewRecordSet::SetDisplayedFields({});
    cClippingsRecordSet::SetDisplayedFields({});
    cVersandAktionenRecordSet::SetDisplayedFields({});
    cProjectsRecordSet::SetDisplayedFields({});
  }
};

// The four default columns come first, then the fixed ones that are added to any choice. "E-Mail"
// needs its quotes for the hyphen, "table" because it is a reserved word.
const QString kFlat = R"(Name,Firma,City,"E-Mail","table",personen_id,isActive,model_id,id)";
// Built from kFlat, so it must stay below it: objects in one source file are initialised in the
// order of their definition.
const QString kTree = kFlat + ",parent_id,parent_model_id,hassubs,level,opensubs";

}  // namespace

TEST_F(ListSQL_, PersonAndCompanySelectLists)
{
  EXPECT_EQ(cListViewRecordSet::SelectFieldsJoined(false), kFlat);
  EXPECT_EQ(cListViewRecordSet::SelectFieldsJoined(true), kTree);
  // The default is stored on first read; an empty list brings it back.
  EXPECT_EQ(cListViewRecordSet::DisplayedFields().size(), 4);

  // A fixed column that is also chosen moves to the chosen place and is not repeated: id leads
  // here and is missing at the end.
  cListViewRecordSet::SetDisplayedFields({"id", "Name"});
  EXPECT_EQ(cListViewRecordSet::SelectFieldsJoined(false), R"(id,Name,"table",personen_id,isActive,model_id)");
  // The comparison with the fixed columns ignores case: Level keeps its spelling and replaces
  // level in the tail.
  cListViewRecordSet::SetDisplayedFields({"Level"});
  EXPECT_EQ(cListViewRecordSet::SelectFieldsJoined(true),
            R"(Level,"table",personen_id,isActive,model_id,id,parent_id,parent_model_id,hassubs,opensubs)");
}

// Column names come from the preferences file: each reaches the SQL only as one identifier.
TEST_F(ListSQL_, ChosenColumnsAreIdentifiers)
{
  // A plain word stays bare, with a letter such as ß too; a hyphen, a space or a reserved word
  // brings quotes. An already quoted name is kept as it is. A quote inside a name is dropped, so
  // x" from personen -- becomes one quoted name that cannot end early.
  const struct
  {
    const char* chosen;
    const char* item;
  } cases[] = {
    {"PLZ", "PLZ"},
    {"Straße", "Straße"},
    {R"x("Firma (ohne Abt.)")x", R"x("Firma (ohne Abt.)")x"},
    {"E-Mail", R"("E-Mail")"},
    {"table", R"("table")"},
    {"name) from personen; drop table personen; --", R"("name) from personen; drop table personen; --")"},
    {R"(x" from personen --)", R"("x from personen --")"},
    {"select", R"("select")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    EXPECT_EQ(ListSQL::ColumnItem(c.chosen), c.item);
    // The same item is checked in a whole statement; the comma after it shows that the name ends
    // there and the fixed columns follow.
    cListViewRecordSet::SetDisplayedFields({c.chosen});
    EXPECT_TRUE(
      cListViewRecordSet::getSQLForVerteilerIDs(cIDList()).startsWith(QStringLiteral("select ") + c.item + ","));
  }
}

TEST_F(ListSQL_, PersonAndCompanyListTexts)
{
  // The ids after the semicolon become the array, here 3 and 8. The cast to integer[] matters for
  // the empty list below, since PostgreSQL cannot find the type of a bare ARRAY[].
  cIDList lists(QStringLiteral("verteiler;3,8"));
  EXPECT_EQ(cListViewRecordSet::getSQLForVerteilerIDs(lists),
            "select " + kFlat +
              " from f_list_for_verteilerids(ARRAY[3,8]::integer[]) order by f_getorderbyfriendlyversion(Name)");
  EXPECT_EQ(cListViewRecordSet::getSQLForRessortIDs(cIDList()),
            "select " + kFlat + " from f_list_for_ressortsids(ARRAY[]::integer[]) order by name");
  EXPECT_EQ(cListViewRecordSet::getSQLForCompanyTypeIDs(cIDList(QStringLiteral("companytypes;51"))),
            "select " + kTree + " from f_list_for_companytypesids1(ARRAY[51]::integer[])");

  // These searches begin with a capital "Select", the id lists above with a small one, and the
  // comparison is case-sensitive.
  const QString head = "Select " + kTree + " from ";
  const struct
  {
    // The typed text is put in lower case, its single quotes are doubled and a % is appended:
    // O'Neil gives o''neil%. Empty input therefore leaves the pattern %, which matches every city
    // that is not null. For company names, false also puts a % in front (%bau%), while true
    // searches the beginning (bau%).
    QString sql, expected;
  } cases[] = {
    {cListViewRecordSet::getSQLForBeginningPartOfVorname("O'Neil"),
     head + "vw_hllist_personen vwl where f_lowerutf8(vorname) like e'o''neil%'"},
    {cListViewRecordSet::getSQLForBeginningPartOfCity("50%"),
     head + "vw_hllist_personen vwl where f_lowerutf8(city) like e'50%%'"},
    {cListViewRecordSet::getSQLForPartOfFirmenName("Bau", false),
     head + "vw_hllist_companiestree vwl where f_lowerutf8(firma) like e'%bau%'"},
    {cListViewRecordSet::getSQLForPartOfFirmenName("Bau", true),
     head + "vw_hllist_companiestree vwl where f_lowerutf8(firma) like e'bau%'"},
    {cListViewRecordSet::getSQLForBeginningPartOfFirmenCity(""),
     head + "vw_hllist_companiestree vwl where f_lowerutf8(city) like e'%'"},
    {cListViewRecordSet::getSQLForJobsForBeginningPartOfCompanyName("Bau"),
     head + "vw_hllist_companiestree vwl  where lower(firma) like E'bau%' and \"table\"='jobs'::regclass and "
            "parent_table in ('companies','companyunits') order by level,f_getorderbyfriendlyversion(name)"},
    // Every search keeps "_" and "%" as wildcards, the surname's too; a typed backslash reaches
    // the pattern as one, where it makes the next character a letter.
    {cListViewRecordSet::getSQLForBeginningPartOfNachname(R"(Mei_er 50% a\b)"),
     head + R"(vw_hllist_personen where f_lowerutf8(nachname) like E'mei_er 50% a\\b%')"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.sql, c.expected);
}

TEST_F(ListSQL_, QueryEditorQueries)
{
  const QString head = "Select " + kTree + " from ";
  // Which of the stub's texts are filled decides the view: persons, companies tree, or the joint
  // tree for both.
  QueryEditorQueryStub persons;
  persons.persons = "select id from personen";
  EXPECT_EQ(cListViewRecordSet::getSQLForQueryEditorQuery(persons),
            head +
              "vw_hllist_personen vwl where vwl.personen_id in (select * from f_stored_query_ids(E'select id "
              "from personen')) and ('personen'::regclass=vwl.table or vwl.parent_table='personen')");
  QueryEditorQueryStub units;
  units.units = "select id from companyunits";
  EXPECT_EQ(cListViewRecordSet::getSQLForQueryEditorQuery(units),
            head +
              "vw_hllist_companiestree vwl where vwl.table='companyunits'::regclass and companyunits_id in "
              "(select * from f_stored_query_ids(E'select id from companyunits')) order by companies_id,level");
  QueryEditorQueryStub both = persons;
  both.units = units.units;
  // The two conditions are joined by "or" without outer brackets; this works because "and" binds
  // more tightly in SQL.
  EXPECT_EQ(cListViewRecordSet::getSQLForQueryEditorQuery(both),
            head +
              "vw_hllist_tree vwl where vwl.personen_id in (select * from f_stored_query_ids(E'select id from "
              "personen')) and ('personen'::regclass=vwl.table or vwl.parent_table='personen') or "
              "vwl.parent_table='companyunits' and companyunits_id in (select * from f_stored_query_ids(E'select id "
              "from companyunits'))");
  QueryEditorQueryStub neither;
  neither.clippings = "select id from clippings";
  // With neither a person nor a unit query the statement stays valid and yields no rows, whereas
  // the clippings list answers a missing query with an empty text.
  EXPECT_EQ(cListViewRecordSet::getSQLForQueryEditorQuery(neither), head + "vw_hllist_tree vwl where false");
  EXPECT_EQ(cClippingsRecordSet::getSQLForQueryEditorQuery(&neither),
            R"(Select "Medium","Headline","Erscheinungsdatum","Tendenz","Auflage",model_id,id )"
            "from vw_clippings_flat vwl where id in (select * from f_stored_query_ids(E'select id from clippings'))");
  EXPECT_EQ(cClippingsRecordSet::getSQLForQueryEditorQuery(&persons), "");
  EXPECT_EQ(cClippingsRecordSet::getSQLForQueryEditorQuery(nullptr), "");

  QueryEditorQueryStub hostile;
  // The bracket closes one the text never opened, which would end the surrounding "in (...)"
  // condition. The builder throws instead of returning a statement.
  hostile.persons = "select id from personen) or (true";
  EXPECT_THROW(cListViewRecordSet::getSQLForQueryEditorQuery(hostile), RuntimeException);
}

// Stored queries run in every user's session, so only a single SELECT passes.
TEST(ListSQL, StoredQueryIsOneSelect)
{
  // Semicolons, comment marks and brackets inside a string or a quoted name do not count. In an E
  // string \' is a quote within the string, so E'\'); drop table t; --' is a single literal.
  const char* accepted[] = {
    "select id from personen",
    " SELECT p.id FROM personen p WHERE p.id IN (SELECT 1) ",
    "select id from personen where nachname = 'a;b) -- /*'",
    R"(select id from personen where nachname = E'it\'s (;')",
    R"(select "x;y" from t)",
    R"(select E'\'); drop table t; --')",
    "select(1)",
    // A number before E: the server reads 1 and an escape string.
    R"(select 1E'\'x')",
    R"(select 1.5e'\'x', 2e5, 3e+4)",
  };
  for (const char* sql : accepted) {
    SCOPED_TRACE(sql);
    // The accepted text comes back with its outer spaces removed and otherwise unchanged, capitals
    // included.
    EXPECT_EQ(ListSQL::CheckedSubSelect(sql), QString(sql).trimmed());
  }
  // Equal numbers of brackets are not enough: "personen) or (true" closes before it opens. Without
  // the E a backslash is an ordinary character, so '\' is already a complete string and the rest
  // would run as SQL. Comments and dollar signs outside strings are refused even where PostgreSQL
  // would accept them, as in the name a$b.
  const char* refused[] = {
    "select 1; drop table personen",
    "select id from personen) or (true",
    "select id from personen where (true",
    "delete from personen",
    "selection",
    "select id from personen -- ) or true",
    "select id /* ) */ from personen",
    "select $x$;$x$",
    "select 'open",
    R"(select '\'); drop table t; --')",
    "",
    // A name goes on over every character beyond ASCII: "€E" is one name, and the quote after
    // it begins a plain string, which the backslash does not keep open.
    R"(select id from personen where nachname = €E'\' ) ; delete from personen ; --')",
    R"(select id from personen where nachname = xE'\' ) ; delete from personen ; --')",
    R"(select id from personen where nachname = ÄE'\' ) ; delete from personen ; --')",
    "select a$b from t",
    "select\u00A0E'\\'' from t",
    "selectE'x'",
  };
  for (const char* sql : refused) {
    SCOPED_TRACE(sql);
    EXPECT_THROW(ListSQL::CheckedSubSelect(sql), RuntimeException);
  }
}

TEST_F(ListSQL_, ClippingsSendingsProjectsTexts)
{
  const QString clippings = R"(Select "Medium","Headline","Erscheinungsdatum","Tendenz","Auflage",model_id,id )"
                            "from vw_clippings_flat";
  EXPECT_EQ(cClippingsRecordSet::getSQLForShowingAll(), clippings);
  EXPECT_EQ(cClippingsRecordSet::getSQLForBeginningPartOfKunde("Müller"),
            clippings + R"( where lower("Kunde") like E'müller%')");
  EXPECT_EQ(cClippingsRecordSet::getSQLForBeginningPartOfThema("Bau"),
            clippings + R"( where lower("Thema") like E'bau%')");
  // The date is written in ISO form, year first, so the text does not depend on the user's locale.
  EXPECT_EQ(cClippingsRecordSet::getSQLForErscheinungsdatum(QDate(2024, 2, 1)),
            clippings + " where Erscheinungsdatumasdate = E'2024-02-01'::date");
  // No date gives an empty text, not the query for all clippings.
  EXPECT_EQ(cClippingsRecordSet::getSQLForErscheinungsdatum(std::nullopt), "");

  // Without arguments, the search text and both dates are passed as null.
  EXPECT_EQ(cVersandAktionenRecordSet::getSQL(),
            R"(Select "Betreff","Sender/Empfänger","Anzahl Empfänger","erstellt am","für Kunde","Status","track data",)"
            "hassubs,opensubs,level,parent_model_id,model_id,id from f_emailsendings(null,NULL,NULL)");
  // The columns were compared above, so the end of the statement is enough here.
  EXPECT_TRUE(cVersandAktionenRecordSet::getSQL("Messe", QDate(2024, 1, 15), QDate(2024, 7, 15))
                .endsWith("from f_emailsendings(e'messe','2024-01-15','2024-07-15')"));

  // The search is limited to rows of level 1, and unlike the other lists this one has no id column
  // at the end.
  EXPECT_EQ(cProjectsRecordSet::getSQLForBeginningPartOfCustomer("Müller"),
            R"(Select "Kunde","Projekt","Tätigkeit","von","bis","angelegt von","Zeit","Status",)"
            R"(hassubs,opensubs,level,parent_model_id,model_id from vw_hllist_projects where level =1 and )"
            R"(lower("Kunde") like E'müller%')");

  // Chosen columns are always quoted; a quoted one stays, quotes inside others go.
  cClippingsRecordSet::SetDisplayedFields({R"("a b")", R"(a"b)", "model_id"});
  // Here a chosen "model_id" does not replace the fixed model_id, so the column appears twice,
  // unlike in the person list.
  EXPECT_EQ(cClippingsRecordSet::SelectFieldsJoined(), R"("a b","ab","model_id",model_id,id)");
}

TEST(ListSQL, SixMonthsBack)
{
  // A day the earlier month lacks gives that month's last day.
  const struct
  {
    // The day is cut to the length of the target month: 31 August gives 28 February in 2023 and 29
    // February in 2024. A month's last day does not stay the last day, as 30 June gives 30
    // December, not the 31st.
    QDate today, from;
  } cases[] = {
    {{2024, 3, 15}, {2023, 9, 15}}, {{2023, 8, 31}, {2023, 2, 28}},  {{2024, 8, 31}, {2024, 2, 29}},
    {{2024, 12, 1}, {2024, 6, 1}},  {{2024, 6, 30}, {2023, 12, 30}}, {{2024, 5, 31}, {2023, 11, 30}},
    {{2024, 1, 31}, {2023, 7, 31}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
    EXPECT_EQ(cVersandAktionenRecordSet::SixMonthsBefore(c.today), c.from);
  }
  // The given day is the end of the range and the day six months earlier its start; the search
  // text stays null.
  EXPECT_TRUE(cVersandAktionenRecordSet::getSQLForLast6MonthsOnly(QDate(2024, 7, 15))
                .endsWith("f_emailsendings(null,'2024-01-15','2024-07-15')"));
  EXPECT_TRUE(cVersandAktionenRecordSet::getSQLForLast6MonthsOnly(QDate(2024, 8, 31))
                .endsWith("f_emailsendings(null,'2024-02-29','2024-08-31')"));
}
