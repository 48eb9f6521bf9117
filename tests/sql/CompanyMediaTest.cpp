// The media figures and the logo of a company as an ordinary login with every right would write
// them with psql: what the company window never writes, the server refuses too.
#include "QStringPrinting.h"
#include "SqlAttempt.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

const QString kPassword = QStringLiteral("Media-Test-1");
// A PNG of one white pixel, as Base64.
const QString kPng =
  QStringLiteral("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4//8/AAX+Av4N70a4AAAAAElFTkSuQmCC");

// Login and company are made once and shared by the tests of the suite, while each test gets its
// own connection. Statements under test go through attempt(), and so run with the ordinary login's
// rights; administrator connections only prepare rows and read results. Changes to the shared
// company stay for later statements.
class CompanyMedia : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    // The later calls use the name that createLoginRole returns, not the literal passed in, so
    // sLogin must be set before rights are granted or a test connects.
    sLogin = TestDatabase::instance().createLoginRole("Mia Media", kPassword, {"relavo_users"});
    TestDatabase::instance().grantEveryRight(sLogin);
    const PgConnPtr admin = TestDatabase::instance().connect();
    sCompany = sqlValue(admin.get(), "insert into companies (name) values ('Blatt GmbH') returning id");
  }

  void SetUp() override { mConn = TestDatabase::instance().connectAs(sLogin, kPassword); }
  SqlOutcome attempt(const QString& sql) { return trySql(mConn.get(), sql); }

  static inline QString sLogin;
  static inline QString sCompany;
  PgConnPtr mConn;
};

}  // namespace

TEST_F(CompanyMedia, FiguresAreCountsAndTheLogoASmallPng)
{
  struct Case
  {
    const char* name;
    QString set;
    // The code tells which stage refused the value: 22003 and 22P02 come from PostgreSQL's
    // conversion to the column's type, 23514 from a check on a value that already has that type.
    // So 2147483647 is taken, 2147483648 is out of range, and -1 converts but fails the check.
    QString sqlState;  // empty: taken
  };
  // The order matters, because the cases update one row in turn and the query after the loop reads
  // what the accepted ones left. The broken Base64 is cut after 40 characters, a whole number of
  // four-character groups, so the line break is its only flaw.
  const Case cases[] = {
    {"a circulation", "auflage=1234567, reichweite=2147483647", ""},
    {"zero", "onlinevisits=0, anzahlzuschauerhoerer=0", ""},
    {"a PNG logo", "picture='" + kPng + "'", ""},
    {"no logo", "picture=NULL", ""},
    {"a negative circulation", "auflage=-1", "23514"},
    {"negative viewers", "anzahlzuschauerhoerer=-5", "23514"},
    {"beyond the integer", "reichweite=2147483648", "22003"},
    {"a word as a figure", "onlinevisits='viele'", "22P02"},
    {"text that is no Base64", "picture='kein Bild!'", "23514"},
    {"Base64 broken by a line", "picture='" + kPng.left(40) + "\n" + kPng.mid(40) + "'", "23514"},
    {"Base64 of something else", "picture='R0lGODlhAQABAAAAACw='", "23514"},
    {"a logo too large", "picture='" + kPng + QString(262144, 'A') + "'", "23514"},
    {"an empty text", "picture=''", "23514"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SqlOutcome outcome = attempt("update companies set " + c.set + " where id=" + sCompany);
    EXPECT_EQ(outcome.sqlState, c.sqlState) << outcome.message.toStdString();
    // An update that matches no row raises no error either, so an empty state alone would not
    // prove that the value was written.
    if (c.sqlState.isEmpty()) {
      EXPECT_EQ(outcome.affected, "1");
    }
  }
  // The figures of the first case must have survived the later refusals, and the logo must be gone
  // because the fourth case cleared it. A null figure would turn the whole concatenation null and
  // fail the comparison.
  EXPECT_EQ(sqlValue(mConn.get(),
                     "select auflage||','||reichweite||','||(picture is null) from companies where id=" + sCompany),
            "1234567,2147483647,true");
}

// What every window and every tree reads is bounded where it is stored: a logo, a photo (its
// length and the size its header promises, which decides what a reader allocates) and the
// search of a list. The refusal says in German what is too large.
TEST_F(CompanyMedia, StoredPicturesAndSearchesAreBounded)
{
  const PgConnPtr admin = TestDatabase::instance().connect();
  const QString person = sqlValue(admin.get(), "insert into personen (nachname) values ('Bild') returning id");
  // The name given here comes back in the expected refusals, which quote the list as „Suche“.
  const QString list = sqlValue(
    admin.get(), "insert into verteiler (bezeichnung, parent_id, verteilertyp_id) values ('Suche', 2, 2) returning id");
  // PNG headers of 60 000 × 60 000, 1 000 × 1 000 and 1 001 × 20 pixels.
  const QString huge = "iVBORw0KGgoAAAANSUhEUgAA6mAAAOpgCAIAAAAPsOIVAAAAAElFTkSuQmCC";
  // Exactly at the logo's bound on both sides, so it shows that the limit is inclusive. The photo
  // case stores the same text, which the end of the test expects to find again.
  const QString thousand = "iVBORw0KGgoAAAANSUhEUgAAA+gAAAPoCAIAAADCwUOzAAAAAElFTkSuQmCC";
  // With 20020 pixels this is far below 1000 × 1000 in area, so only a limit on each side refuses
  // it.
  const QString wide = "iVBORw0KGgoAAAANSUhEUgAAA+kAAAAUCAIAAAB+u+tyAAAAAElFTkSuQmCC";
  // The server builds the text, which keeps the statement short. The 1048576 letters alone fill 1
  // MB, and the keys around them push it over.
  const QString largeSearch = "jsonb_build_object('version', 1, 'personen', repeat('x', 1048576))";
  struct Case
  {
    const char* name;
    QString statement;
    QString message;  // empty: taken
  };
  // Text appended to kPng follows its closing padding and is malformed Base64 too, so expecting
  // the size message also fixes that length is judged first. The old search text repeats 15
  // characters 70000 times: 1050000, just above 1048576.
  const Case cases[] = {
    {"a small logo", "update companies set picture='" + kPng + "' where id=" + sCompany, ""},
    {"a logo at the bound", "update companies set picture='" + thousand + "' where id=" + sCompany, ""},
    {"a logo promising 60 000 pixels", "update companies set picture='" + huge + "' where id=" + sCompany,
     "Das Logo ist mit 60000 × 60000 Pixeln zu groß: höchstens 1000 × 1000 Pixel werden gespeichert."},
    {"a logo one pixel too wide", "update companies set picture='" + wide + "' where id=" + sCompany,
     "Das Logo ist mit 1001 × 20 Pixeln zu groß: höchstens 1000 × 1000 Pixel werden gespeichert."},
    {"a new company's logo", "insert into companies (name, picture) values ('Neu', '" + huge + "')",
     "Das Logo ist mit 60000 × 60000 Pixeln zu groß: höchstens 1000 × 1000 Pixel werden gespeichert."},
    {"a logo too long", "update companies set picture='" + kPng + QString(262144, 'A') + "' where id=" + sCompany,
     "Das Logo ist zu groß: höchstens 256 KB werden gespeichert."},
    {"a photo", "update personen set picture='" + thousand + "' where id=" + person, ""},
    {"a photo promising 60 000 pixels", "update personen set picture='" + huge + "' where id=" + person,
     "Das Foto ist mit 60000 × 60000 Pixeln zu groß: höchstens 2000 × 2000 Pixel werden gespeichert."},
    {"a photo of 80 MB", "update personen set picture='" + kPng + "' || repeat('A', 80000000) where id=" + person,
     "Das Foto ist zu groß: höchstens 1024 KB werden gespeichert."},
    {"a photo that is no picture", "update personen set picture='R0lGODlhAQABAAAAACw=' where id=" + person,
     "Das Foto ist kein PNG-Bild."},
    {"a search", "update verteiler set suchabfrage='{\"version\": 1}' where id=" + list, ""},
    {"a search of more than 1 MB", "update verteiler set suchabfrage=" + largeSearch + " where id=" + list,
     "Die Suche des Verteilers „Suche“ ist zu groß: höchstens 1 MB werden gespeichert."},
    {"an old search text of more than 1 MB",
     "update verteiler set personenquery=repeat('select 1 union ', 70000) where id=" + list,
     "Die Suche des Verteilers „Suche“ ist zu groß: höchstens 1 MB werden gespeichert."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SqlOutcome outcome = attempt(c.statement);
    EXPECT_EQ(outcome.message, c.message);
    // An expected message implies a refusal with the check violation's code, so the table needs no
    // column for the state.
    EXPECT_EQ(outcome.sqlState, c.message.isEmpty() ? "" : "23514");
  }
  // The last accepted photo and search must still be stored after the refused updates that
  // followed them.
  EXPECT_EQ(sqlValue(admin.get(), "select picture from personen where id=" + person), thousand);
  EXPECT_EQ(sqlValue(admin.get(), "select suchabfrage::text from verteiler where id=" + list), "{\"version\": 1}");
}
