/*
 * Checks how condition rows become SQL with bound or literal values, how an editor query is stored
 * as JSON text and read back, and how typed dates and times are read. The tests build cQuerySearch
 * objects from rows made by row(), may add a selection with SetSelection, and compare the answer
 * of Statement() with exact strings. Bad input is expected as a cQueryInputError when the
 * statement is built or the stored form is parsed, not when the search is constructed. The SQL is
 * compared as text and not run here.
 */
#include "QueryRows.h"
#include "tools/QueryFields.h"
#include "tools/cQueryEditorQuery.h"
#include "tools/cQuerySearch.h"

#include "foundation/LocaleReading.h"

#include <QJsonDocument>
#include <QScopeGuard>

#include <gtest/gtest.h>

using namespace QueryFields;

namespace {

// Returns the message of the cQueryInputError that Statement() throws, or an empty string if it
// throws nothing. Other exception types pass through and fail the test. The search is constructed
// by the caller, outside the try, so an error from the constructor would not become a message
// either.
QString errorOf(const cQuerySearch& search)
{
  try {
    search.Statement();
  } catch (const cQueryInputError& e) {
    return e.message();
  }
  return QString();
}

}  // namespace

// The rows in the statement's order and joins, the values apart from the text.
TEST(QueryStatement, NameAndDateGiveTheTextShapeWithBoundValues)
{
  // Neither row sets orJoin, so the second is joined with "and"; the first row's own join does not
  // show in the text.
  const cQuerySearch search(
    Kind::Personen, {row(QStringLiteral("Nachname"), QStringLiteral("beginnt mit"), "O'Brien"),
                     row(QStringLiteral("Angelegt-Datum"), QStringLiteral("nach dem"), QStringLiteral("2020-02-01"))});
  const cQueryStatement bound = search.Statement();
  // The comparison is character by character, including the missing blank before "and" and after
  // ">", so a mere change of spacing fails here.
  EXPECT_EQ(bound.sql,
            "Select p_Qeditor.id from vw_personen_masked p_Qeditor where "
            "(f_lowerutf8(p_Qeditor.nachname) iLIKE $1)and (p_Qeditor.created_on_at::date >$2::date)");
  // The values stand in placeholder order: $1 is the name, $2 the date. "beginnt mit" puts its %
  // into the value and not into the SQL, and the quote in O'Brien stays single because a bound
  // value is not part of the text.
  EXPECT_EQ(bound.params, (QStringList{"O'Brien%", "2020-02-01"}));

  const cQueryStatement literal = search.Statement(cQuerySearch::Values::Literal);
  // The same search with its values written in: the quote is doubled inside the E'...' literal,
  // the casts stay where they were, and with no placeholder left the parameter list must be empty.
  EXPECT_EQ(literal.sql,
            "Select p_Qeditor.id from vw_personen_masked p_Qeditor where "
            "(f_lowerutf8(p_Qeditor.nachname) iLIKE E'O''Brien%')and "
            "(p_Qeditor.created_on_at::date >E'2020-02-01'::date)");
  EXPECT_TRUE(literal.params.isEmpty());
}

TEST(QueryStatement, JoinsAndSelectionRestrictions)
{
  // Three rows a, b, c joined as "a and b or c". SQL binds "and" tighter than "or", so this reads
  // (a and b) or c, which makes the missing or present outer parentheses matter below.
  const auto threeRows = [] {
    return std::vector<cQueryRow>{row("Vorname", "ist gleich", "a"), row("Vorname", "ist gleich", "b", false),
                                  row("Vorname", "ist gleich", "c", true)};
  };
  // Without a selection the rows get no parentheses around the whole group; compare the " where
  // ((" expected once a selection is set.
  EXPECT_EQ(cQuerySearch(Kind::Personen, threeRows()).Statement().sql,
            "Select p_Qeditor.id from vw_personen_masked p_Qeditor where (f_lowerutf8(p_Qeditor.vorname) iLIKE $1)"
            "and (f_lowerutf8(p_Qeditor.vorname) iLIKE $2)or (f_lowerutf8(p_Qeditor.vorname) iLIKE $3)");

  struct Case
  {
    const char* name;
    Kind kind;
    cQuerySearch::SelectionMode mode;
    // Selected ids by table name. The key's letter case does not matter: "Personen" and "personen"
    // give the same condition. Nor does the map's order: QMap sorts "Personen" before "jobs", yet
    // the expected text names jobs first.
    QMap<QString, QList<qint64>> ids;
    // What must follow the closing parenthesis of the row group, up to the end of the statement.
    const char* tail;
  };
  // Within adds its restriction with AND, Keep with OR. When the selection has no id the kind can
  // use, as with a person's id in a search for units, the list becomes (-1): an empty "in ()" is a
  // syntax error in PostgreSQL, while -1 matches nothing as long as ids are positive.
  const Case cases[] = {
    {"jobs and a person",
     Kind::Personen,
     cQuerySearch::SelectionMode::Within,
     {{"jobs", {7, 9}}, {"Personen", {12}}},
     " AND (p_Qeditor.id in (Select personen_id from jobs where id in (7,9)) or p_Qeditor.id in (Select id from "
     "personen where id in (12)))"},
    {"a person only",
     Kind::Personen,
     cQuerySearch::SelectionMode::Within,
     {{"personen", {12}}},
     " AND (p_Qeditor.id in (Select id from personen where id in (12)))"},
    {"nothing selected", Kind::Personen, cQuerySearch::SelectionMode::Within, {}, " AND (p_Qeditor.id in (-1))"},
    {"units",
     Kind::CompanyUnits,
     cQuerySearch::SelectionMode::Within,
     {{"companyunits", {3, 4}}},
     " AND (cu_Qeditor.id in (3,4))"},
    {"no unit",
     Kind::CompanyUnits,
     cQuerySearch::SelectionMode::Within,
     {{"personen", {12}}},
     " AND (cu_Qeditor.id in (-1))"},
    {"kept beside the hits",
     Kind::Personen,
     cQuerySearch::SelectionMode::Keep,
     {{"personen", {12}}},
     " OR (p_Qeditor.id in (Select id from personen where id in (12)))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cQuerySearch search(c.kind, threeRows());
    search.SetSelection(c.mode, c.ids);
    const QString sql = search.Statement().sql;
    // The rows stand in parentheses of their own, so an "oder" cannot reach past the restriction.
    EXPECT_TRUE(sql.contains(QStringLiteral(" where (("))) << sql.toStdString();
    // The leading ")" closes the outer pair, giving ((a)and (b)or (c)) AND (...). Without that
    // pair SQL would read (a and b) or (c AND ...), and hits of a and b would escape the
    // restriction.
    EXPECT_TRUE(sql.endsWith(QStringLiteral(")") + QLatin1String(c.tail))) << sql.toStdString();
  }
}

TEST(QueryStatement, ComparatorsMendedFromTheTemplates)
{
  struct Case
  {
    Kind kind;
    cQueryRow row;
    // The row's condition without the parentheses that Statement() puts around it; the comparison
    // below adds them.
    const char* condition;
  };
  // A single row can use its value several times: the e-mail condition repeats $1 in three places
  // for one parameter, as PostgreSQL allows. A field that has no meaning for the kind but is in
  // its table, such as "Nachname" for units, gives id=-1, a valid condition without hits, and not
  // an error.
  const Case cases[] = {
    // Negated comparators negate the whole condition.
    {Kind::Personen, row("E-Mailadresse", "enthält nicht", "x"),
     "NOT (p_Qeditor.id in (Select p.id from vw_personen_masked p left join vw_jobs_masked j on j.personen_id=p.id "
     "where "
     "p.emailadresse iLIKE $1 OR j.emailadresse_manuell iLIKE $1 OR j.emailadresse iLIKE $1))"},
    {Kind::Personen, row("Fax", "fehlt"),
     "NOT (p_Qeditor.id in (Select p.id from vw_personen_masked p where p.fax IS NOT NULL union Select j.personen_id "
     "from jobs j where fax IS NOT NULL))"},
    // "fehlt" on a changed-on date is valid SQL.
    {Kind::CompanyUnits, row("Geändert-Datum", "fehlt"), "NOT (cu_Qeditor.modified_on_at::date IS NOT NULL)"},
    {Kind::Clippings, row("Geändert-Zeit", "ist vorhanden"), "cl_Qeditor.modified_on_at::time IS NOT NULL"},
    {Kind::Personen, row("Geändert-Zeit", "vor", "12:30:00"), "p_Qeditor.modified_on_at::time <$1::time"},
    {Kind::Personen, row("hat Geburtstag", "im Monat", "7"), "date_part('month', p_Qeditor.birthdate) = $1::integer"},
    // The persons' place functions take the plain text.
    {Kind::Personen, row("Ort", "beginnt mit", "Kö"),
     "p_Qeditor.id in (Select * from f_personen_getIds_for_beginningOrt($1))"},
    {Kind::CompanyUnits, row("Ort", "enthält", "Kö"),
     "cu_Qeditor.id in (Select cu.id from companyunits cu join vw_hausadressen_detail ha on ha.id=cu.HausAdressen_id "
     "and f_lowerutf8(ha.city) iLIKE $1)"},
    {Kind::CompanyUnits, row("Nachname", "beginnt mit", "x"), "cu_Qeditor.id=-1"},
    {Kind::Personen, row("hat Xing-Adresse", ""),
     "p_Qeditor.id in (Select p.id from vw_personen_masked p where Xing_url is not null)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row.field.toStdString() + " " + c.row.comparator.toStdString());
    const QString sql = cQuerySearch(c.kind, {c.row}).Statement().sql;
    // section() with start 1 returns all that follows the first " where ", with later ones kept,
    // so the subselects that contain a "where" of their own are compared whole.
    EXPECT_EQ(sql.section(QStringLiteral(" where "), 1), QStringLiteral("(") + c.condition + QStringLiteral(")"));
  }
}

TEST(QueryStatement, RowsThatCannotRunAreRefusedWithTheirReason)
{
  // Both rows go into the table below by value while their ids are empty. Filling departments.ids
  // after the loop therefore does not change the cases.
  cQueryRow departments = row("Ressort", "ist eines von");
  cQueryRow types = row("Firmentyp", "ist eines von");
  struct Case
  {
    Kind kind;
    cQueryRow row;
    const char* message;
  };
  // The message quotes the refused value, so an empty date gives a text that starts with the
  // colon. "31.02.2020" has the form of a date but names no day, and months run from 1 to 12. Rows
  // are counted from 1 in the messages, hence "Zeile 1" for the first.
  const Case cases[] = {
    {Kind::Personen, row("Angelegt-Datum", "am", "31.02.2020"), "31.02.2020: Ungültige Datumsangabe"},
    {Kind::Personen, row("Angelegt-Datum", "am", ""), ": Ungültige Datumsangabe"},
    {Kind::Personen, row("Angelegt-Zeit", "um", "25:00"), "25:00: Ungültige Zeitangabe"},
    // A stored search is read whole: a valid start followed by more is no date or time.
    {Kind::Personen, row("Angelegt-Datum", "am", "2024-02-29'; select 1; --"),
     "2024-02-29'; select 1; --: Ungültige Datumsangabe"},
    {Kind::Personen, row("Angelegt-Datum", "am", "2024-02-29T10:00"), "2024-02-29T10:00: Ungültige Datumsangabe"},
    {Kind::Personen, row("Angelegt-Zeit", "um", "12:00:00.5 x"), "12:00:00.5 x: Ungültige Zeitangabe"},
    {Kind::Personen, row("hat Geburtstag", "im Monat", "13"), "13: Ungültiger Monat"},
    {Kind::Personen, departments, "Bitte wählen Sie in Zeile 1 mindestens ein Ressort aus."},
    {Kind::CompanyUnits, types, "Bitte wählen Sie in Zeile 1 mindestens einen Firmentyp aus."},
    {Kind::Personen, row("Ort", "enthält", "x"), "Der Vergleich »enthält« passt nicht zum Feld »Ort«."},
    {Kind::Personen, row("Kunde", "beginnt mit", "x"), "Das Suchfeld »Kunde« gibt es hier nicht."},
    {Kind::Clippings, row("Nachname", "beginnt mit", "x"), "Das Suchfeld »Nachname« gibt es hier nicht."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // A row that is accepted fails here too, because errorOf then returns an empty string.
    EXPECT_EQ(errorOf(cQuerySearch(c.kind, {c.row})), QString::fromUtf8(c.message));
  }
  // A search without rows is refused as well, so no statement without a condition is built.
  EXPECT_EQ(errorOf(cQuerySearch(Kind::Personen, {})), "Die Suche hat keine Bedingung.");

  // Picks are the row's own: two rows of one field with different departments.
  departments.ids = {5, 6};
  // Neither row has names set and both are accepted: the ids decide whether something was picked.
  cQueryRow other = row("Ressort", "ist eines von", QString(), true);
  other.ids = {9};
  const cQueryStatement statement = cQuerySearch(Kind::CompanyUnits, {departments, other}).Statement();
  // Each row binds its picks as one PostgreSQL array text, so three ids in two rows need two
  // parameters, and the number of picks does not change the SQL.
  EXPECT_EQ(statement.params, (QStringList{"{5,6}", "{9}"}));
}

// Whatever the user types stays a value: the statement text is the same for every value.
TEST(QueryStatement, TypedValuesNeverChangeTheStatementText)
{
  // Texts that would do harm if pasted into the SQL or the pattern: quote, backslash, control
  // character, SQL keywords and wildcards. "Q_VALUE SYS_COMPWITHVALUE Q_IDS" holds the marker
  // words of the templates, which must not be replaced again once they arrive as a value.
  const QString values[] = {QStringLiteral("'"),
                            QStringLiteral("\\"),
                            QStringLiteral("a\tb"),
                            QStringLiteral("x limit (select 1) group by y"),
                            QStringLiteral("x' or true --"),
                            QStringLiteral("Q_VALUE SYS_COMPWITHVALUE Q_IDS"),
                            QStringLiteral("50%_"),
                            QStringLiteral("x where y from z order by 1")};
  // The statement for a plain word is the reference that the others must equal.
  const QString expected = cQuerySearch(Kind::Personen, {row("Notiz", "enthält", "plain")}).Statement().sql;
  for (const QString& value : values) {
    SCOPED_TRACE(value.toStdString());
    const cQueryStatement statement = cQuerySearch(Kind::Personen, {row("Notiz", "enthält", value)}).Statement();
    EXPECT_EQ(statement.sql, expected);
    // Stops the test here if the count is wrong, because params[0] is read below.
    ASSERT_EQ(statement.params.size(), 1);
    // Wildcards and the escape character typed by the user are letters of the pattern.
    QString escaped = value;
    // The backslash has to come first; later it would also double the backslashes added for % and
    // _. With the two % of "enthält" around it, 50%_ ends up as %50\%\_%.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
      .replace(QLatin1Char('%'), QStringLiteral("\\%"))
      .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    EXPECT_EQ(statement.params[0], QLatin1Char('%') + escaped + QLatin1Char('%'));
    // The literal form keeps the value inside one literal.
    const QString literal =
      cQuerySearch(Kind::Personen, {row("Notiz", "enthält", value)}).Statement(cQuerySearch::Values::Literal).sql;
    // The text before the first $ is what precedes the value, so the literal has to begin exactly
    // where the placeholder stood.
    EXPECT_TRUE(literal.startsWith(expected.left(expected.indexOf(QLatin1Char('$'))) + QStringLiteral("E'")));
    EXPECT_TRUE(literal.endsWith(QStringLiteral("')")));
  }
}

TEST(QueryEditorQueryForm, RoundTripsAndRefusesDamagedForms)
{
  cQueryRow picked = row("Ressort", "ist eines von", QString(), true);
  // A picked row carries the ids for the statement and the names for display; both have to survive
  // the round trip.
  picked.ids = {70020, 70021};
  picked.names = QStringLiteral("Wirtschaft,Kultur");
  auto persons = std::make_shared<cQuerySearch>(
    Kind::Personen, std::vector<cQueryRow>{row("Nachname", "beginnt mit", "O'Brien"), picked});
  persons->SetSelection(cQuerySearch::SelectionMode::Within, {{"jobs", {7, 9}}, {"personen", {12}}});
  auto units = std::make_shared<cQuerySearch>(Kind::CompanyUnits, std::vector<cQueryRow>{row("PLZ", "enthält", "80")});

  // Persons alone, units alone, then both. The braced list lives until the loop ends, so the
  // reference stays valid.
  for (const cQueryEditorQuery& query :
       {cQueryEditorQuery(persons, nullptr, nullptr), cQueryEditorQuery(nullptr, units, nullptr),
        cQueryEditorQuery(persons, units, nullptr)}) {
    const QString form = query.StructuredForm();
    const cQueryEditorQuery back = cQueryEditorQuery::FromStructuredForm(form);
    // The query read back has search objects of its own, so this equality has to hold by content
    // and not by shared pointers.
    EXPECT_EQ(back, query) << form.toStdString();
    EXPECT_EQ(back.PersonenQueryString(), query.PersonenQueryString());
    EXPECT_EQ(back.CompaniesQueryString(), query.CompaniesQueryString());
  }
  // An empty query and the empty text stand for each other: reading the empty text gives a query
  // without a search and does not throw.
  EXPECT_EQ(cQueryEditorQuery().StructuredForm(), QString());
  EXPECT_FALSE(cQueryEditorQuery::FromStructuredForm(QString()).HasQuery());
  // The clippings search belongs to its page and is not kept.
  auto clippings =
    std::make_shared<cQuerySearch>(Kind::Clippings, std::vector<cQueryRow>{row("Kunde", "enthält", "x")});
  EXPECT_EQ(cQueryEditorQuery(nullptr, nullptr, clippings).StructuredForm(), QString());

  // In order: broken JSON, an array at the top, no version, another version, a search that is no
  // object, rows that are no array, a field that is no text, an id given as text, a fractional id,
  // an unknown mode, and ids that are no list. Ids are checked this strictly because selection ids
  // are written into the SQL as they are, as in "in (7,9)".
  const char* damaged[] = {
    "{",
    "[]",
    R"({"personen":{"rows":[]}})",
    R"({"version":2,"personen":{"rows":[]}})",
    R"({"version":1,"personen":[]})",
    R"({"version":1,"personen":{"rows":{}}})",
    R"({"version":1,"personen":{"rows":[{"field":1}]}})",
    R"({"version":1,"personen":{"rows":[{"field":"Ressort","ids":["1) or (true"]}]}})",
    R"({"version":1,"personen":{"rows":[{"field":"Ressort","ids":[1.5]}]}})",
    R"({"version":1,"personen":{"rows":[],"selection":{"mode":"sometimes"}}})",
    R"({"version":1,"personen":{"rows":[],"selection":{"mode":"within","ids":{"jobs":"1,2"}}}})",
  };
  for (const char* form : damaged) {
    SCOPED_TRACE(form);
    EXPECT_THROW(cQueryEditorQuery::FromStructuredForm(QString::fromUtf8(form)), cQueryInputError);
  }
  // A field that is no field of ours is told when the statement is built.
  const cQueryEditorQuery unknown = cQueryEditorQuery::FromStructuredForm(
    R"({"version":1,"personen":{"rows":[{"field":"id) or (true","comparator":"beginnt mit","value":"x"}]}})");
  // The form is parsed outside the EXPECT_THROW, so a refusal at that earlier point would fail the
  // test.
  EXPECT_THROW(unknown.PersonenQueryString(), cQueryInputError);
}

TEST(QueryFields, TablesAndValueReading)
{
  EXPECT_EQ(CRMFields().size(), 29u);
  EXPECT_EQ(ClippingFields().size(), 14u);
  // DefaultFieldIndex gives a position in the table of its kind; a negative one would become a
  // huge index through the cast.
  EXPECT_EQ(CRMFields()[size_t(DefaultFieldIndex(Kind::Personen))].label, "Ort");
  EXPECT_EQ(ClippingFields()[size_t(DefaultFieldIndex(Kind::Clippings))].label, "Kunde");
  EXPECT_EQ(ComparatorsOfKind(QStringLiteral("stringfull")).size(), 10u);
  EXPECT_EQ(ComparatorsOfKind(QStringLiteral("date in year")).front().label, "im Monat");
  // An unknown kind of comparator gives an empty list and no error.
  EXPECT_TRUE(ComparatorsOfKind(QStringLiteral("Zahlen")).empty());
  // The names are indexed from 0 while the "im Monat" condition takes months from 1, so Juli is
  // index 6 here but the value "7" in a row.
  EXPECT_EQ(MonthNames().at(6), "Juli");

  EXPECT_EQ(ParseDate(QStringLiteral("01.02.2020")), QDate(2020, 2, 1));
  // Blanks around the text are ignored, and day and month may have one digit.
  EXPECT_EQ(ParseDate(QStringLiteral(" 1.2.20 ")), QDate(2020, 2, 1));
  EXPECT_EQ(ParseDate(QStringLiteral("2020-02-01")), QDate(2020, 2, 1));
  for (const char* bad :
       {"", "31.02.2020", "1.2", "morgen", "2020-13-01", "01.02.2020 x", "2020-02-01x", "-2020-02-01"})
    EXPECT_FALSE(ParseDate(QString::fromUtf8(bad))) << bad;
  EXPECT_EQ(ParseTime(QStringLiteral("9:05")), QTime(9, 5));
  // A dot separates as well as a colon, and seconds are optional. The hour may have one digit but
  // the minutes need two: "9:05" is read, "9:5" is refused.
  EXPECT_EQ(ParseTime(QStringLiteral("23.59.30")), QTime(23, 59, 30));
  for (const char* bad : {"", "24:00", "9", "12:60", "9:5"})
    EXPECT_FALSE(ParseTime(QString::fromUtf8(bad))) << bad;
}

// A two-digit year means the same in the query editor, the quick search and every date field:
// the nearest year not more than 20 years ahead, decided before the date is checked.
TEST(QueryFields, TwoDigitYearsFollowTheOneRuleOfEveryDateField)
{
  // A default-constructed QLocale is a copy of the current default, kept here to be put back.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // The default locale belongs to the whole process; the guard restores it however the test is
  // left, so later tests are not affected.
  const auto restore = qScopeGuard([&] { QLocale::setDefault(saved); });
  const int year = QDate::currentDate().year();
  // The last two digits with a leading zero, so 2005 gives "05".
  const auto twoDigits = [](int y) { return QStringLiteral("%1").arg(y % 100, 2, 10, QLatin1Char('0')); };
  struct Case
  {
    QString text;
    QDate expected;
  };
  // If the current year were 2024, "44" would be 2044, just within the 20 years, and "45" would be
  // 1945. "29.2.00" shows that the century is chosen first: 2000 has this day, 1900 does not.
  const Case cases[] = {
    {"1.1." + twoDigits(year + 20), QDate(year + 20, 1, 1)},
    {"1.1." + twoDigits(year + 21), QDate(year + 21 - 100, 1, 1)},
    {QStringLiteral("29.2.00"), QDate(2000, 2, 29)},
    {QStringLiteral("1.1.2050"), QDate(2050, 1, 1)},
    {QStringLiteral("2024-03-05"), QDate(2024, 3, 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(ParseDate(c.text), c.expected);
    QDate typed;
    EXPECT_TRUE(LocaleReading::ParseDate(c.text, typed));
    EXPECT_EQ(typed, c.expected);
  }
  // ISO whole or not at all, and no year with a sign: nothing after it, nothing before it.
  for (const char* bad : {"2024-03-05abc", "2024-03-05T10:00", "-2024-03-05", "+2024-03-05", "1.1.-2024", "29.2.01"}) {
    SCOPED_TRACE(bad);
    // A known date is set beforehand to show that a refused text leaves the output as it was.
    // "29.2.01" is refused because its year is settled as 2001, which has no such day.
    QDate typed(1999, 1, 1);
    EXPECT_FALSE(LocaleReading::ParseDate(QString::fromUtf8(bad), typed));
    EXPECT_EQ(typed, QDate(1999, 1, 1));
  }
}
