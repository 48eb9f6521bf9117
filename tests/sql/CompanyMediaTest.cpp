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

class CompanyMedia : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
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
    QString sqlState;  // empty: taken
  };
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
    if (c.sqlState.isEmpty()) {
      EXPECT_EQ(outcome.affected, "1");
    }
  }
  EXPECT_EQ(sqlValue(mConn.get(),
                     "select auflage||','||reichweite||','||(picture is null) from companies where id=" + sCompany),
            "1234567,2147483647,true");
}
