// Unsubscribers on the server, as psql sees them: what a login with the least right (changing its
// own records) can do to the program's fetch of new unsubscriptions (f_unsubscribers_take_in), which
// a login without any right cannot start, and to the check before a send
// (f_getUnsubscribersAmongEmails), with the tracking service's records written as it writes them.
#include "QStringPrinting.h"
#include "SqlAttempt.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace {

const QString kPassword = QStringLiteral("Unsub-Test-1");

// Logins and organisations are made once for the suite, while unsubscribers, recorded
// unsubscriptions and fetch times are reset before each test, so no test sees another's addresses.
class UnsubscriberTakeIn : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    TestDatabase& db = TestDatabase::instance();
    sLogin = db.createLoginRole("Nora Nothing", kPassword, {"relavo_users"});
    sWithoutRight = db.createLoginRole("Nils Nichts", kPassword, {"relavo_users"});
    // The two logins differ in one right, changing their own records. Organisation 1 is not
    // inserted here and has to exist already as "Eigene Organisation"; 86602 is the foreign one
    // and 86603 a client company.
    db.exec(QStringLiteral("insert into personen (id, vorname, nachname) values (86601, 'Nora', 'Nothing'), "
                           "(86604, 'Nils', 'Nichts');"
                           "insert into rvusers (name, personen_id, mayupdatecorerecordsownonly) values "
                           "(%1, 86601, true), (%2, 86604, false);"
                           "insert into rv_customers (id, name) values (86602, 'Andere Organisation');"
                           "insert into companies (id, name, istkunde) values (86603, 'Kunde K', true)")
              .arg(sqlLiteral(sLogin), sqlLiteral(sWithoutRight)));
  }

  void SetUp() override
  {
    // The fetch time is set back for every organisation, not just the first, because a test also
    // checks that the foreign one's stays put.
    TestDatabase::instance().exec(
      "delete from unsubscriber; delete from tracking.unsubscriptions;"
      "update rv_customers set lastcheckedforunsubscribers = '2026-01-01 00:00:00'");
    mLogin = TestDatabase::instance().connectAs(sLogin, kPassword);
  }

  // What the tracking service recorded: an address of the own organisation's mailings (company
  // NULL) or of a client company, at a time.
  static void recorded(const QString& customer, const QString& email, const QString& company, const QString& at)
  {
    // company goes into the statement unquoted, so it must be NULL or a number such as 86603; the
    // other values are quoted by sqlLiteral.
    TestDatabase::instance().exec(
      QStringLiteral("insert into tracking.unsubscriptions (customer, email, companies_id, create_ts) values "
                     "(%1, %2, %3, %4)")
        .arg(sqlLiteral(customer), sqlLiteral(email), company, sqlLiteral(at)));
  }
  // Reads over a new connection of its own, so it sees what the login's session has committed, and
  // tables the login may not read.
  static QString admin(const QString& sql)
  {
    const PgConnPtr conn = TestDatabase::instance().connect();
    return sqlValue(conn.get(), sql);
  }
  static QString watermark(int customer = 1)
  {
    return admin(QStringLiteral("select lastcheckedforunsubscribers from rv_customers where id = %1").arg(customer));
  }
  static QString stored()
  {
    return admin(
      "select coalesce(string_agg(email || '/' || coalesce(companies_id::text, '-') || '/' || "
      "rv_customers_id, ' ' order by email, companies_id), '') from unsubscriber");
  }

  static inline QString sLogin;
  static inline QString sWithoutRight;
  PgConnPtr mLogin;
};

TEST_F(UnsubscriberTakeIn, TheFetchTimeMovesOnlyWithWhatTheServiceRecordedAndOnlyForward)
{
  // Two addresses of the own organisation a day apart and a later one of the foreign organisation,
  // so each possible fetch time is a different date.
  recorded("Eigene Organisation", "erst@example.org", "NULL", "2026-02-01 10:00:00");
  recorded("Eigene Organisation", "zweit@example.org", "86603", "2026-02-02 10:00:00");
  recorded("Andere Organisation", "fremd@example.org", "NULL", "2026-02-03 10:00:00");
  struct Step
  {
    const char* name;
    QString sql;
    QString outcome;  // the function's answer, or the SQLSTATE of a refusal
    QString watermark;
    QString stored;
  };
  const QString before = "2026-01-01 00:00:00";
  // The steps build on one another: watermark and stored are the state after the step, so the
  // order matters. In the integer array 0 stands for "no company". Taking only the address of 2
  // February is answered with 0, because the time would pass the older one of 1 February. With
  // companies {0,0} the second pair matches no record, so one address is taken and the time stops
  // at 1 February.
  const Step steps[] = {
    {"empty arrays move nothing", "select f_unsubscribers_take_in('{}'::citext[], '{}'::integer[])", "0", before, ""},
    {"the old form that set any time is gone",
     "select f_unsubscribers_take_in('{}'::citext[], '{}'::integer[], localtimestamp)", "42883", before, ""},
    {"an address the service never recorded is ignored",
     "select f_unsubscribers_take_in('{erfunden@example.org}'::citext[], '{0}'::integer[])", "0", before, ""},
    {"another organisation's address is not this one's",
     "select f_unsubscribers_take_in('{fremd@example.org}'::citext[], '{0}'::integer[])", "0", before, ""},
    {"leaving out the older one takes nothing past it",
     "select f_unsubscribers_take_in('{zweit@example.org}'::citext[], '{86603}'::integer[])", "0", before, ""},
    {"the wrong company is not the recorded one",
     "select f_unsubscribers_take_in('{erst@example.org,zweit@example.org}'::citext[], '{0,0}'::integer[])", "1",
     "2026-02-01 10:00:00", "erst@example.org/-/1"},
    {"what was fetched, in any letter case, is taken in up to its newest",
     "select f_unsubscribers_take_in('{ZWEIT@example.org}'::citext[], '{86603}'::integer[])", "1",
     "2026-02-02 10:00:00", "erst@example.org/-/1 zweit@example.org/86603/1"},
    {"the same again changes nothing",
     "select f_unsubscribers_take_in('{erst@example.org,zweit@example.org}'::citext[], '{0,86603}'::integer[])", "0",
     "2026-02-02 10:00:00", "erst@example.org/-/1 zweit@example.org/86603/1"},
    {"a login cannot set the time itself", "update rv_customers set lastcheckedforunsubscribers = localtimestamp",
     "42501", "2026-02-02 10:00:00", "erst@example.org/-/1 zweit@example.org/86603/1"},
    {"nor read what the service recorded", "select count(*) from tracking.unsubscriptions", "42501",
     "2026-02-02 10:00:00", "erst@example.org/-/1 zweit@example.org/86603/1"},
    {"nor record an unsubscription",
     "select tracking.f_record_unsubscription('Eigene Organisation', 'x@example.org', NULL)", "42501",
     "2026-02-02 10:00:00", "erst@example.org/-/1 zweit@example.org/86603/1"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const SqlOutcome outcome = trySql(mLogin.get(), step.sql);
    // The length tells the two kinds of outcome apart: an SQLSTATE has five characters, such as
    // 42883 for an undefined function, while the counts here have one.
    EXPECT_EQ(step.outcome.size() == 5 ? outcome.sqlState : outcome.value, step.outcome)
      << outcome.message.toStdString();
    // Compared after refused steps too, so a statement that fails must also leave the time and the
    // rows as they were.
    EXPECT_EQ(watermark(), step.watermark);
    EXPECT_EQ(stored(), step.stored);
  }
  EXPECT_EQ(watermark(86602), "2026-01-01 00:00:00");

  // A login without any right takes nothing in: it would lock the customer's row.
  recorded("Eigene Organisation", "spaet@example.org", "NULL", "2026-02-03 09:00:00");
  const PgConnPtr withoutRight = TestDatabase::instance().connectAs(sWithoutRight, kPassword);
  EXPECT_EQ(
    trySql(withoutRight.get(), "select f_unsubscribers_take_in('{spaet@example.org}'::citext[], '{0}'::integer[])")
      .sqlState,
    "42501");
  // The refused call must not move the time either; otherwise the address would be passed over and
  // the next call could not take it in.
  EXPECT_EQ(watermark(), "2026-02-02 10:00:00");

  // What the service records next is fetched next.
  EXPECT_EQ(sqlValue(mLogin.get(), "select f_unsubscribers_take_in('{spaet@example.org}'::citext[], '{0}'::integer[])"),
            "1");
  // The new time is the record's own, not the moment of the call.
  EXPECT_EQ(watermark(), "2026-02-03 09:00:00");
}

TEST_F(UnsubscriberTakeIn, WhatCameInLastMinuteIsFetchedAgainAndAGoneCompanyIsPassedBy)
{
  // No company has this id, so the address cannot be stored under it. It must not hold up the
  // other one either, although it is the older of the two.
  recorded("Eigene Organisation", "weg@example.org", "999999", "2026-02-01 10:00:00");
  // No time is given, so the column's default applies; the range checked below expects it to be
  // about now.
  TestDatabase::instance().exec(
    "insert into tracking.unsubscriptions (customer, email) values ('Eigene Organisation', 'eben@example.org')");
  const QString take =
    "select f_unsubscribers_take_in('{weg@example.org,eben@example.org}'::citext[], '{999999,0}'::integer[])";
  EXPECT_EQ(sqlValue(mLogin.get(), take), "1");
  EXPECT_EQ(stored(), "eben@example.org/-/1");
  // The time stays at least a minute behind the clock although the record is newer. With a record
  // at 12:00:00 and a check at 12:00:05, it must lie between 11:58:05 and 11:59:05.
  EXPECT_EQ(admin("select lastcheckedforunsubscribers between localtimestamp - interval '2 minutes' and "
                  "localtimestamp - interval '1 minute' from rv_customers where id = 1"),
            "t");
  // Asked again, the newest is among the answer and is not stored twice.
  EXPECT_EQ(sqlValue(mLogin.get(), take), "0");
  EXPECT_EQ(stored(), "eben@example.org/-/1");

  // A time ahead of the clock (a server clock put back) is never moved back.
  TestDatabase::instance().exec(
    "update rv_customers set lastcheckedforunsubscribers = localtimestamp + interval '1 day' where id = 1;"
    "insert into tracking.unsubscriptions (customer, email, create_ts) values "
    "('Eigene Organisation', 'morgen@example.org', localtimestamp + interval '2 days')");
  // The time is now a day ahead and the record two days ahead. The address is still taken in, but
  // the time moves neither back to the clock nor on to the record.
  const QString ahead = watermark();
  EXPECT_EQ(
    sqlValue(mLogin.get(), "select f_unsubscribers_take_in('{morgen@example.org}'::citext[], '{0}'::integer[])"), "1");
  EXPECT_EQ(watermark(), ahead);
}

// The check before a send looks at the caller's own organisation and the chosen client company.
TEST_F(UnsubscriberTakeIn, TheCheckFindsOnlyTheInstallationsOwnUnsubscribersOfTheCompany)
{
  // The foreign organisation has its address both without a company and under 86603, so in either
  // case below nothing but the organisation keeps it out of the result.
  TestDatabase::instance().exec(
    "insert into unsubscriber (email, companies_id, rv_customers_id) values "
    "('fremd@example.org', NULL, 86602), ('fremd@example.org', 86603, 86602), ('kunde@example.org', 86603, 1), "
    "('eigen@example.org', NULL, 1)");
  struct Case
  {
    const char* name;
    QString company;
    QString found;
  };
  const Case cases[] = {
    {"the own mailings", "NULL", "eigen@example.org"},
    {"a client company", "86603", "kunde@example.org"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case passes all three addresses, the foreign one in capitals, so what is left out was
    // left out by organisation or company. The company is appended unquoted, as NULL or a number.
    EXPECT_EQ(sqlValue(mLogin.get(),
                       "select coalesce(string_agg(email::text, ' ' order by email), '') from "
                       "f_getUnsubscribersAmongEmails('{FREMD@example.org,kunde@example.org,eigen@example.org}', " +
                         c.company + ")"),
              c.found);
  }
}

}  // namespace
