/*
 * Checks the SQL text written for strings, numbers, dates, booleans, arrays and column names,
 * first as exact strings and then by letting PostgreSQL read it back. The SqlLiterals tests
 * compare text alone, while the SqlLiteralsOnServer tests share one connection that is opened on
 * first use. They send a literal inside a SELECT and compare the answer with the original value,
 * keeping SQL NULL apart from an empty text. Where a text or name contains a DROP TABLE, a count
 * on the table system afterwards shows that it was taken as data.
 */
#include "foundation/BooleanExtensions.h"
#include "foundation/DateExtensions.h"
#include "foundation/DoubleExtensions.h"
#include "foundation/IntegerExtensions.h"
#include "foundation/RuntimeException.h"
#include "foundation/StringExtensions.h"

#include "TestDatabase.h"
#include "db/PgHandles.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTimeZone>

#include <optional>

namespace {

// A libpq connection of the setup role to this program's test database.
class Server
{
public:
  // The connection is opened by the first call and kept until the program ends, so a setting
  // changed in one test would still hold in the next.
  static Server& instance()
  {
    static Server server;
    return server;
  }

  // The rows of a one-column result; nullopt stands for SQL NULL.
  std::vector<std::optional<QString>> column(const QString& sql)
  {
    PgResultPtr res(PQexec(mConn.get(), sql.toUtf8().constData()));
    // A query without rows also counts as PGRES_TUPLES_OK; a failed one, or a command that returns
    // no result set, throws. The statement is cut to 300 characters because some tests send very
    // long literals.
    if (PQresultStatus(res.get()) != PGRES_TUPLES_OK)
      throw std::runtime_error(std::string(PQresultErrorMessage(res.get())) + " in: " + sql.left(300).toStdString());
    std::vector<std::optional<QString>> rows;
    // NULL has to be asked for separately, since PQgetvalue returns an empty string for it and the
    // two could not be told apart.
    for (int r = 0; r < PQntuples(res.get()); ++r) {
      if (PQgetisnull(res.get(), r, 0))
        rows.emplace_back(std::nullopt);
      else
        rows.emplace_back(QString::fromUtf8(PQgetvalue(res.get(), r, 0), PQgetlength(res.get(), r, 0)));
    }
    return rows;
  }

  // No row or more than one row throws. A single row that holds NULL is a valid answer and gives
  // nullopt.
  std::optional<QString> value(const QString& sql)
  {
    const auto rows = column(sql);
    if (rows.size() != 1)
      throw std::runtime_error("expected one row: " + sql.toStdString());
    return rows.front();
  }

private:
  Server() : mConn(TestDatabase::instance().connect()) {}
  PgConnPtr mConn;
};

// The argument may be any expression that can follow SELECT; callers append casts, comparisons and
// even a FROM clause. NULL comes back as "<NULL>", so it cannot pass for an empty text.
QString roundTrip(const QString& literal)
{
  return Server::instance().value("SELECT " + literal).value_or(QStringLiteral("<NULL>"));
}

// WITH ORDINALITY numbers the elements so that ORDER BY can guarantee their order in the array.
// The cast to text lets one helper serve every element type. An empty array gives no rows, a NULL
// element gives a row with nullopt.
std::vector<std::optional<QString>> arrayRoundTrip(const QString& literal)
{
  return Server::instance().column("SELECT x::text FROM unnest(" + literal + ") WITH ORDINALITY AS t(x, n) ORDER BY n");
}

}  // namespace

using namespace StringExtensions;

// ---- exact forms ----

TEST(SqlLiterals, WrittenForms)
{
  // The expected texts are C++ strings, so backslashes are doubled once more than in the SQL: the
  // source "E'a\\\\b'" is E'a\\b' in the statement and a\b as a value.
  struct Case
  {
    QString written;
    QString expected;
  };
  // Both date cases with a time use 14:07:09 on this day. With the flag true only the date is
  // written, and with false the time follows it.
  const QDate march5(2024, 3, 5);
  // Empty text becomes NULL but a blank stays a blank. CR LF, CR and LF each become one \n, so
  // "\n\r\r\n" gives three. For LIKE, % gets two backslashes: the literal turns them into one, and
  // LIKE then takes the % as plain. Doubles have two to ten decimals, and -1e-12 rounds to 0.00
  // without a minus. Empty lists differ by type: Array[] for texts, one NULL element for integers,
  // and a NULL array for dates.
  const Case cases[] = {
    {getAsSQLFriendlyString("O'Neil"), "E'O''Neil'"},
    {getAsSQLFriendlyString(""), "NULL"},
    {getAsSQLFriendlyString(QString()), "NULL"},
    {getAsSQLFriendlyString(" "), "E' '"},
    {getAsSQLFriendlyString(QString::fromUtf16(u"a\0b", 3)), "E'ab'"},
    {getAsSQLFriendlyString("a\\b"), "E'a\\\\b'"},
    {getAsSQLFriendlyString("line 1\r\nline 2"), "E'line 1\\nline 2'"},
    {getAsSQLFriendlyString("line 1\rline 2"), "E'line 1\\nline 2'"},
    {getAsSQLFriendlyString("line 1\nline 2"), "E'line 1\\nline 2'"},
    {getAsSQLFriendlyString("\n\r\r\n"), "E'\\n\\n\\n'"},
    {getAsSQLFriendlyString("a\tb"), "E'a\\tb'"},
    {getAsSQLFriendlyString("a\"b"), "E'a\\\"b'"},
    {getAsSQLFriendlyString("50%_x"), "E'50%_x'"},
    {getAsSQLEscapedString("50%_x", "\\", true), "50\\\\%\\\\_x"},
    {getAsSQLEscapedString("50%_x", "\\", false), "50%_x"},
    {getAsSQLEscapedString("a\\b", "\\", true), "a\\\\\\\\b"},
    {getAsSQLEscapedString(QString(QChar(0xD800)) + "x"), QString(QChar(QChar::ReplacementCharacter)) + "x"},
    {getAsSQLEscapedString(QString::fromUtf8("\xF0\x9F\x98\x80")), QString::fromUtf8("\xF0\x9F\x98\x80")},
    {IntegerExtensions::getAsSQLFriendlyString(42), "42"},
    {IntegerExtensions::getAsSQLFriendlyString(-7), "-7"},
    {IntegerExtensions::getAsSQLFriendlyString(0, false), "0"},
    {IntegerExtensions::getAsSQLFriendlyString(0, true), "NULL"},
    {IntegerExtensions::getAsSQLFriendlyString(std::numeric_limits<qint64>::min()), "-9223372036854775808"},
    {IntegerExtensions::getAsSQLfriendlyString(QList<qint64>{1, 0, 3}, true), "Array[1,NULL,3]::integer[]"},
    {IntegerExtensions::getAsSQLfriendlyString(QList<qint64>{1, 0, 3}, false), "Array[1,0,3]::integer[]"},
    {IntegerExtensions::getAsSQLfriendlyString(QList<qint64>{}), "Array[NULL::integer]"},
    {getAsSQLfriendlyString(QStringList{"Anna", "", "O'Neil"}), "Array[E'Anna',NULL,E'O''Neil']::text[]"},
    {getAsSQLfriendlyString(QStringList{}), "Array[]::text[]"},
    {getAsSQLfriendlyCiTextArrayString(QStringList{"Anna", "Ben"}), "Array[E'Anna',E'Ben']::citext[]"},
    {getAsSQLfriendlyCiTextArrayString(QStringList{}), "Array[]::citext[]"},
    {DoubleExtensions::getAsSQLFriendlyString(-2.25), "-2.25"},
    {DoubleExtensions::getAsSQLFriendlyString(1234567.5), "1234567.50"},
    {DoubleExtensions::getAsSQLFriendlyString(3), "3.00"},
    {DoubleExtensions::getAsSQLFriendlyString(0.1), "0.10"},
    {DoubleExtensions::getAsSQLFriendlyString(1.0 / 3), "0.3333333333"},
    {DoubleExtensions::getAsSQLFriendlyString(-1e-12), "0.00"},
    {DateExtensions::getAsSQLFriendlyString(march5, true), "'2024-03-05'::date"},
    {DateExtensions::getAsSQLFriendlyString(QDateTime(march5, QTime(14, 7, 9)), false), "'2024-03-05 14:07:09'"},
    {DateExtensions::getAsSQLFriendlyString(QDateTime(march5, QTime(14, 7, 9)), true), "'2024-03-05'::date"},
    {DateExtensions::getSQLFriendlyDate(QDate()), "NULL"},
    {DateExtensions::getSQLFriendlyDate(march5), "'2024-03-05'"},
    {DateExtensions::getAsSQLfriendlyArrayString({march5, QDate()}), "Array['2024-03-05'::date,NULL::date]::date[]"},
    {DateExtensions::getAsSQLfriendlyArrayString({}), "NULL::date[]"},
    {BooleanExtensions::getAsSQLfriendlyString(true), "true"},
    {BooleanExtensions::getAsSQLfriendlyString(false), "false"},
    {Quote("abc"), "'abc'"},
    {DoubleQuote("Anzahl Mitarbeiter"), "\"Anzahl Mitarbeiter\""},
    {DoubleQuote("a\"b"), "\"ab\""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.written, c.expected);
}

// Texts made only of characters that grow the most.
TEST(SqlLiterals, WorstCaseGrowth)
{
  // A backslash in a LIKE pattern is escaped for LIKE and again for the literal, so it grows
  // fourfold: 10000 become 40000.
  EXPECT_EQ(getAsSQLEscapedString(QString(10000, '\\'), "\\", true), QString(40000, '\\'));
  EXPECT_EQ(getAsSQLFriendlyString(QString(10000, '\'')), "E'" + QString(20000, '\'') + "'");
  // Each wildcard grows from one character to three.
  EXPECT_EQ(getAsSQLEscapedString(QString("%_").repeated(5000), "\\", true), QString("\\\\%\\\\_").repeated(5000));
  EXPECT_EQ(getAsSQLEscapedString(QString("\r\n").repeated(5000)), QString("\\n").repeated(5000));
  // Each of these characters is a pair of UTF-16 units, which must stay together; only an unpaired
  // unit is replaced.
  const QString emoji = QString::fromUtf8("😀").repeated(5000);
  EXPECT_EQ(getAsSQLEscapedString(emoji), emoji);
  EXPECT_EQ(getAsSQLfriendlyString(QStringList(100, QString(100, '"'))),
            "Array[" + QStringList(100, "E'" + QString("\\\"").repeated(100) + "'").join(',') + "]::text[]");
}

// With German settings the number would read 1.234.567,50, and SQL would take the comma as a
// separator.
TEST(SqlLiterals, DoublesIgnoreTheUserLocale)
{
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(DoubleExtensions::getAsSQLFriendlyString(1234567.5), "1234567.50");
  EXPECT_EQ(DoubleExtensions::getAsSQLFriendlyString(-0.5), "-0.50");
  // The default locale belongs to the whole program, so later tests would inherit it. The checks
  // above are EXPECT, so a failed comparison still reaches this line.
  QLocale::setDefault(saved);
}

TEST(SqlLiterals, ReadsIntegerArraysBack)
{
  struct Case
  {
    QList<qint64> start;
    QString text;
    QList<qint64> expected;
  };
  // Numbers are appended to what the list already holds: {1} with "{3,5}" gives {1, 3, 5}. NULL
  // and an empty array both read as a single 0, decimals are cut off (7.9 becomes 7), and a number
  // too large for 64 bits ends at the largest value.
  const Case cases[] = {
    {{}, "{3,5,8}", {3, 5, 8}},
    {{}, "Array[NULL::integer]", {0}},
    {{1}, "{3,5}", {1, 3, 5}},
    {{}, "array[-4, 7.9]::integer[]", {-4, 7}},
    {{}, "{}", {0}},
    {{}, "{99999999999999999999}", {std::numeric_limits<qint64>::max()}},
  };
  for (const Case& c : cases) {
    QList<qint64> values = c.start;
    IntegerExtensions::initwithSQLFriendlyArrayString(values, c.text);
    EXPECT_EQ(values, c.expected) << c.text.toStdString();
  }
}

TEST(SqlLiterals, ColumnNames)
{
  // Lower-case words pass without quotes, including letters beyond ASCII such as ß. A blank,
  // punctuation, a leading digit or an empty name calls for quotes.
  EXPECT_TRUE(NeedsToBeQuotedAsNameEntityForSQL("Anzahl Mitarbeiter"));
  EXPECT_FALSE(NeedsToBeQuotedAsNameEntityForSQL("region"));
  EXPECT_FALSE(NeedsToBeQuotedAsNameEntityForSQL("companies_id"));
  EXPECT_FALSE(NeedsToBeQuotedAsNameEntityForSQL("straße"));
  for (const char* name : {"a-b", "a/b", "f(x)", "a\"b", "a;drop", "1st", "", "a.b", "a'b", "a\tb"})
    EXPECT_TRUE(NeedsToBeQuotedAsNameEntityForSQL(name)) << name;

  // A doubled quote inside counts as part of the name, and a qualified name is accepted when each
  // part is quoted.
  EXPECT_TRUE(IsDoubleQuoted("\"name\""));
  EXPECT_TRUE(IsDoubleQuoted("\"a\"\"b\""));
  EXPECT_TRUE(IsDoubleQuoted("\"personen\".\"name\""));
  // Only complete identifiers count: anything else would let text run on into the statement.
  for (const char* text : {"\"", "\"\"", "name", "\"a\" , (select 1) , \"b\"", "\"a\"b\"", "\"a\".b", "\"a"})
    EXPECT_FALSE(IsDoubleQuoted(text)) << text;
}

// Values without an SQL form throw instead of turning into NULL. The date functions differ here:
// getSQLFriendlyDate writes NULL for an invalid date, while getAsSQLFriendlyString throws. The
// year -44 is valid for QDate but still refused, and so is an escape character of "!" or none at
// all.
TEST(SqlLiterals, RefusesWhatCannotBeWritten)
{
  EXPECT_THROW(DoubleExtensions::getAsSQLFriendlyString(std::nan("")), RuntimeException);
  EXPECT_THROW(DoubleExtensions::getAsSQLFriendlyString(INFINITY), RuntimeException);
  EXPECT_THROW(DateExtensions::getAsSQLFriendlyString(QDate(), true), RuntimeException);
  EXPECT_THROW(DateExtensions::getAsSQLFriendlyString(QDateTime(), false), RuntimeException);
  EXPECT_THROW(DateExtensions::getSQLFriendlyDate(QDate(-44, 3, 15)), RuntimeException);
  EXPECT_THROW(getAsSQLFriendlyString("x", "!"), RuntimeException);
  EXPECT_THROW(getAsSQLEscapedString("x", ""), RuntimeException);
}

// ---- the server reads the literals back ----

TEST(SqlLiteralsOnServer, TextsComeBackUnchanged)
{
  // About 630,000 characters in which every line contains a quote, backslash, tab and line feed to
  // be escaped.
  QString longText;
  for (int i = 0; i < 20000; ++i)
    longText += QStringLiteral("Zeile %1: O'Neil \\ \"x\" \t ü%_\n").arg(i);
  const QString texts[] = {
    "O'Neil",
    "'); DROP TABLE system; --",
    "a\\b",
    "\\'",
    "ends with backslash\\",
    "\\\\''\\",
    "a\tb",
    "a\"b",
    QString::fromUtf8("Grüße aus Köln – Ärger € 😀"),
    "\\x41\\101\\u0041",
    "  ",
    "$$ dollar $$",
    longText,
  };
  for (const QString& text : texts)
    EXPECT_EQ(roundTrip(getAsSQLFriendlyString(text)), text) << text.left(80).toStdString();
  // The table still exists with its one row, so the DROP TABLE text above was stored as a value.
  EXPECT_EQ(Server::instance().value("SELECT count(*) FROM system"), QString("1"));
}

TEST(SqlLiteralsOnServer, LineEndingsArriveAsLineFeeds)
{
  EXPECT_EQ(roundTrip(getAsSQLFriendlyString("1\r\n2\r3\n4")), "1\n2\n3\n4");
}

TEST(SqlLiteralsOnServer, NulNeverReachesTheServer)
{
  // The length is passed because fromUtf16 would otherwise stop at the first NUL.
  const QString withNul = QString::fromUtf16(u"a\0b\0", 4);
  const QString literal = getAsSQLFriendlyString(withNul);
  // The statement reaches libpq as a C string, so a NUL in it would cut it off in the middle of
  // the literal.
  EXPECT_FALSE(literal.contains(QChar(0)));
  EXPECT_EQ(roundTrip(literal), "ab");
  // A text that only becomes empty by losing its NUL is written as E'', not as NULL like a text
  // that was empty from the start.
  EXPECT_EQ(getAsSQLFriendlyString(QString(QChar(0))), "E''");
}

TEST(SqlLiteralsOnServer, InvalidUnicodeBecomesReplacementCharacter)
{
  const QChar replacement(QChar::ReplacementCharacter);
  // fromUtf8 has already put replacement characters in place of the bad bytes, so this text must
  // come back as it is.
  const QString fromBadUtf8 = QString::fromUtf8("a\xff\xc3(b");
  EXPECT_EQ(roundTrip(getAsSQLFriendlyString(fromBadUtf8)), fromBadUtf8);
  // A low surrogate without its high one, and a high one at the very end of the text.
  const QString loneSurrogates = QString("a") + QChar(0xDC00) + "b" + QChar(0xD83D);
  EXPECT_EQ(roundTrip(getAsSQLFriendlyString(loneSurrogates)), QString("a") + replacement + "b" + replacement);
}

TEST(SqlLiteralsOnServer, LikePatternsMatchOnlyThemselves)
{
  struct Case
  {
    QString prefix;
    QString matching;
    QString notMatching;
  };
  const Case cases[] = {
    {"50%_x", "50%_xyz", "50abcxyz"},
    {"a_b", "a_b-c", "axb-c"},
    {"a\\b", "a\\b", "ab"},
    {"O'Ne\"il", "O'Ne\"ill", "O'Neil"},
  };
  for (const Case& c : cases) {
    // The closing % is added after escaping and so stays a wildcard. For "a_b" the server sees the
    // pattern a\_b%, which matches a_b-c but not axb-c.
    const QString pattern = "E'" + getAsSQLEscapedString(c.prefix, "\\", true) + "%'";
    EXPECT_EQ(roundTrip(getAsSQLFriendlyString(c.matching) + " LIKE " + pattern), "t") << c.prefix.toStdString();
    EXPECT_EQ(roundTrip(getAsSQLFriendlyString(c.notMatching) + " LIKE " + pattern), "f") << c.prefix.toStdString();
  }
}

TEST(SqlLiteralsOnServer, ArraysAndScalars)
{
  using Rows = std::vector<std::optional<QString>>;
  // An empty text inside a list becomes a NULL element, so the list keeps its length.
  EXPECT_EQ(arrayRoundTrip(getAsSQLfriendlyString(QStringList{"Anna", "", "O'Neil", "a\\b\"c"})),
            (Rows{"Anna", std::nullopt, "O'Neil", "a\\b\"c"}));
  EXPECT_EQ(arrayRoundTrip(getAsSQLfriendlyString(QStringList{})), Rows{});
  // citext ignores case, so ANNA is found in an array that holds Anna.
  EXPECT_EQ(roundTrip(getAsSQLfriendlyCiTextArrayString({"Anna", "Ben"}) + " @> Array[E'ANNA']::citext[]"), "t");
  EXPECT_EQ(arrayRoundTrip(IntegerExtensions::getAsSQLfriendlyString(QList<qint64>{1, 0, -3}, true)),
            (Rows{"1", std::nullopt, "-3"}));
  // An empty integer list arrives as one NULL element, not as zero rows like the empty text list
  // above.
  EXPECT_EQ(arrayRoundTrip(IntegerExtensions::getAsSQLfriendlyString(QList<qint64>{})), Rows{std::nullopt});
  EXPECT_EQ(arrayRoundTrip(DateExtensions::getAsSQLfriendlyArrayString({QDate(2024, 3, 5), QDate()})),
            (Rows{"2024-03-05", std::nullopt}));
  EXPECT_EQ(roundTrip(DateExtensions::getAsSQLfriendlyArrayString({}) + " IS NULL"), "t");

  EXPECT_EQ(roundTrip(DateExtensions::getAsSQLFriendlyString(QDate(2024, 2, 29), true)), "2024-02-29");
  EXPECT_EQ(roundTrip(DateExtensions::getAsSQLFriendlyString(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), false) +
                      "::timestamp"),
            "2024-03-05 14:07:09");
  EXPECT_EQ(roundTrip(DateExtensions::getSQLFriendlyDate(QDate())), "<NULL>");
  // The value lies outside the 32-bit range, so it shows that the number is not narrowed on the
  // way.
  EXPECT_EQ(roundTrip(IntegerExtensions::getAsSQLFriendlyString(-9000000000LL)), "-9000000000");
  EXPECT_EQ(roundTrip(DoubleExtensions::getAsSQLFriendlyString(-2.25) + "::float8"), "-2.25");
  EXPECT_EQ(roundTrip(BooleanExtensions::getAsSQLfriendlyString(false)), "f");
  EXPECT_EQ(roundTrip(getAsSQLFriendlyString("")), "<NULL>");
}

TEST(SqlLiteralsOnServer, QuotedColumnNames)
{
  // DoubleQuote drops a quote inside the name, so the second one becomes a single identifier that
  // contains the semicolons and the DROP text.
  for (const QString name : {"Anzahl Mitarbeiter", "a\"; drop table system; --", "x(y)/z-1"}) {
    const QString quoted = DoubleQuote(name);
    EXPECT_TRUE(IsDoubleQuoted(quoted));
    // The quoted name serves both as the alias and as the reference to it, and 42 comes back only
    // if both are read as one complete identifier.
    EXPECT_EQ(roundTrip("s." + quoted + " FROM (SELECT 42 AS " + quoted + ") s"), "42") << name.toStdString();
  }
  EXPECT_EQ(Server::instance().value("SELECT count(*) FROM system"), QString("1"));
  // What needs no quotes is read by the server as the same name.
  for (const QString name : {"region", "straße", "a$1", "_x"}) {
    ASSERT_FALSE(NeedsToBeQuotedAsNameEntityForSQL(name));
    // Here the reference is unquoted and the alias quoted. PostgreSQL folds unquoted names to
    // lower case, so the two match only if the name survives that unchanged.
    EXPECT_EQ(roundTrip("s." + name + " FROM (SELECT 7 AS " + DoubleQuote(name) + ") s"), "7") << name.toStdString();
  }
}
