// A send's claims on the delivery records of a mailing, as two logins' sessions send them with
// psql: each record is claimed by one send at a time, a claim of a session that has ended makes
// its record uncertain, the end of a run frees what it did not mail, and nobody writes a claim
// but through the functions, which tie it to the caller's own session.
#include "ProgramLogin.h"
#include "QStringPrinting.h"
#include "SqlAttempt.h"
#include "TestDatabase.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

namespace {

// The mailing of the suite and its delivery records, one per person.
constexpr int kMailing = 95101;
constexpr int kFirstRecord = 95101;
constexpr int kRecords = 6;

class SendClaims : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    const PgConnPtr admin = TestDatabase::instance().connect();
    sqlValue(
      admin.get(),
      "insert into personen (id, vorname, nachname) values (95001, 'Anna', 'Senderin'), "
      "(95002, 'Bert', 'Sender'), (95003, 'Rolf', 'Leser'), (95004, 'Demo', 'Besucher'), (95005, 'Olga', 'Eigen')");
    sLogins.create(admin.get(),
                   {
                     {95001, "claim_anna", "true,true,false,true,false,true,true,false,true,false"},
                     {95002, "claim_bert", "true,true,false,true,false,true,true,false,true,false"},
                     {95003, "claim_reader", "false,false,false,false,false,false,false,false,false,false"},
                     {95004, "claim_demo", "true,true,false,true,false,true,true,false,true,false"},
                     // May change only the records it made.
                     {95005, "claim_own", "true,false,true,true,true,false,false,false,false,false"},
                   });
    // A login many people share, as the demonstration login is.
    TestDatabase::instance().execAsSetupRole("grant relavo_shared_login to \"" + TestDatabase::instance().rolePrefix() +
                                             "claim_demo\"");
  }

  void SetUp() override
  {
    const PgConnPtr admin = TestDatabase::instance().connect();
    sqlValue(admin.get(), "delete from emailsendings where id in (" + QString::number(kMailing) +
                            ", 95103); delete from emailtemplates where id in (95101, 95103)");
    QString sql =
      "insert into emailtemplates (id, subject) values (95101, 'Einladung');"
      "insert into emailsendings (id, emailtemplate_id) values (95101, 95101);";
    for (int i = 0; i < kRecords; ++i)
      sql += QStringLiteral(
               "insert into personen (id, vorname, nachname) values (%1, 'Gast', 'Nr. %2') on conflict do "
               "nothing; insert into contacts (id, contacttype_id, to_table, personen_id, "
               "emailsendings_id) values (%1, 6, 'personen', %1, %3);")
               .arg(kFirstRecord + i)
               .arg(i + 1)
               .arg(kMailing);
    sqlValue(admin.get(), sql);
  }

  static PgConnPtr as(const std::string& name) { return sLogins.as(name); }

  static QString ids(std::initializer_list<int> numbers)
  {
    QStringList texts;
    for (int n : numbers)
      texts << QString::number(kFirstRecord + n - 1);
    return "array[" + texts.join(',') + "]::integer[]";
  }

  // The records' states as the claim answers them, "1:mine 2:busy ...", by their number.
  static QString claim(PGconn* conn, const QString& run, const QString& records, const QString& again = "'{}'")
  {
    return sqlValue(conn, QStringLiteral("select string_agg((contact - %1 + 1) || ':' || claim, ' ' order by contact) "
                                         "from f_emailsendings_claim(%2, '%3', %4, %5)")
                            .arg(kFirstRecord)
                            .arg(kMailing)
                            .arg(run, records, again));
  }

  // The numbers of the mailing's records that are uncertain, and of those that are claimed.
  static QString uncertain()
  {
    return sqlValue(TestDatabase::instance().connect().get(),
                    QStringLiteral("select coalesce(string_agg((id - %1 + 1)::text, ',' order by id), '') from "
                                   "contacts where emailsendings_id = %2 and deliveryuncertainat is not null")
                      .arg(kFirstRecord)
                      .arg(kMailing));
  }
  // The uncertain ones with their reasons, "2:cutoff,3:unanswered".
  static QString reasons()
  {
    return sqlValue(
      TestDatabase::instance().connect().get(),
      QStringLiteral("select coalesce(string_agg((id - %1 + 1) || ':' || coalesce(deliveryuncertainreason, "
                     "'-'), ',' order by id), '') from contacts where emailsendings_id = %2 and "
                     "deliveryuncertainat is not null")
        .arg(kFirstRecord)
        .arg(kMailing));
  }
  static QString claimed()
  {
    return sqlValue(
      TestDatabase::instance().connect().get(),
      QStringLiteral("select coalesce(string_agg((contacts_id - %1 + 1)::text, ',' order by contacts_id), "
                     "'') from contacts_sendclaims where contacts_id between %1 and %2")
        .arg(kFirstRecord)
        .arg(kFirstRecord + kRecords - 1));
  }

  // Waits until the server has let the session go.
  static void waitUntilGone(int pid)
  {
    const PgConnPtr admin = TestDatabase::instance().connect();
    QElapsedTimer clock;
    clock.start();
    while (sqlValue(admin.get(), "select count(*) from pg_stat_activity where pid = " + QString::number(pid)) != "0") {
      ASSERT_LT(clock.elapsed(), 10000) << "the session did not end";
      QThread::msleep(20);
    }
  }

  static inline ProgramLogins sLogins;
  const QString kRunA = QStringLiteral("0b0e7a2c-0000-4000-8000-00000000000a");
  const QString kRunB = QStringLiteral("0b0e7a2c-0000-4000-8000-00000000000b");
};

TEST_F(SendClaims, ASecondSendGetsOnlyWhatTheFirstHasNotClaimed)
{
  const PgConnPtr anna = as("claim_anna");
  const PgConnPtr bert = as("claim_bert");
  EXPECT_EQ(claim(anna.get(), kRunA, ids({1, 2, 3})), "1:mine 2:mine 3:mine");
  EXPECT_EQ(claim(bert.get(), kRunB, ids({1, 2, 3, 4})), "1:busy 2:busy 3:busy 4:mine");
  // A run asking again gets its own; another run of the same session is another send.
  EXPECT_EQ(claim(anna.get(), kRunA, ids({1, 4})), "1:mine 4:busy");
  EXPECT_EQ(claim(anna.get(), kRunB, ids({1})), "1:busy");
  // A sent record is sent; one the user chose to mail again is claimed all the same.
  sqlValue(anna.get(),
           "update contacts set datetimesentonat = localtimestamp where id = " + QString::number(kFirstRecord + 4));
  EXPECT_EQ(claim(bert.get(), kRunB, ids({5})), "5:sent");
  EXPECT_EQ(claim(bert.get(), kRunB, "'{}'", ids({5})), "5:mine");
  // A read-only login claims nothing.
  EXPECT_EQ(trySql(as("claim_reader").get(),
                   "select * from f_emailsendings_claim(95101, '" + kRunA + "', " + ids({6}) + ", '{}')")
              .sqlState,
            "42501");
}

// Two sessions asking for the same records at the same moment: each record goes to one of them.
TEST_F(SendClaims, ClaimsMadeAtOnceNeverOverlap)
{
  const QString all = ids({1, 2, 3, 4, 5, 6});
  QString first;
  QString second;
  const PgConnPtr anna = as("claim_anna");
  const PgConnPtr bert = as("claim_bert");
  for (int round = 0; round < 20; ++round) {
    const PgConnPtr admin = TestDatabase::instance().connect();
    sqlValue(admin.get(), "delete from contacts_sendclaims");
    const QString runA = QStringLiteral("0b0e7a2c-0000-4000-8000-0000000001%1").arg(round, 2, 10, QLatin1Char('0'));
    const QString runB = QStringLiteral("0b0e7a2c-0000-4000-8000-0000000002%1").arg(round, 2, 10, QLatin1Char('0'));
    std::thread a([&] { first = claim(anna.get(), runA, all); });
    std::thread b([&] { second = claim(bert.get(), runB, all); });
    a.join();
    b.join();
    int mine = 0;
    for (const QString& answer : {first, second})
      mine += int(answer.count(":mine"));
    EXPECT_EQ(mine, kRecords) << first.toStdString() << " / " << second.toStdString();
    for (int n = 1; n <= kRecords; ++n)
      EXPECT_NE(first.contains(QString::number(n) + ":mine"), second.contains(QString::number(n) + ":mine"))
        << n << ": " << first.toStdString() << " / " << second.toStdString();
  }
}

// The run of a session that ended goes whole once a send asks for one of its records: the next send
// cannot know whether the ended one mailed them, and says why they are uncertain.
TEST_F(SendClaims, TheClaimOfASessionThatEndedLeavesItsRecordUncertain)
{
  const PgConnPtr bert = as("claim_bert");
  {
    PgConnPtr anna = as("claim_anna");
    EXPECT_EQ(claim(anna.get(), kRunA, ids({1, 2, 3, 5})), "1:mine 2:mine 3:mine 5:mine");
    sqlValue(anna.get(),
             "update contacts set datetimesentonat = localtimestamp where id = " + QString::number(kFirstRecord));
    // 5's mail was taken, and the run said so: its time is on its claim only.
    sqlValue(anna.get(), QStringLiteral("select count(*) from f_emailsendings_claim(%1, '%2', '{}', '{}', %3, "
                                        "array['2026-05-04 10:11:12']::timestamp[])")
                           .arg(kMailing)
                           .arg(kRunA, ids({5})));
    const int pid = PQbackendPID(anna.get());
    anna.reset();
    waitUntilGone(pid);
  }
  EXPECT_EQ(claim(bert.get(), kRunB, ids({2, 4})), "2:uncertain 4:mine");
  EXPECT_EQ(reasons(), "2:cutoff,3:cutoff");
  EXPECT_EQ(claimed(), "4");
  EXPECT_EQ(claim(bert.get(), kRunB, ids({1, 3, 5})), "1:sent 3:uncertain 5:sent");
  EXPECT_EQ(
    sqlValue(bert.get(), "select datetimesentonat from contacts where id = " + QString::number(kFirstRecord + 4)),
    "2026-05-04 10:11:12");
  // Asked again, and chosen to go again, an uncertain one is claimed; its sent time clears it.
  EXPECT_EQ(claim(bert.get(), kRunB, ids({2})), "2:uncertain");
  EXPECT_EQ(claim(bert.get(), kRunB, "'{}'", ids({2})), "2:mine");
  sqlValue(bert.get(),
           "update contacts set datetimesentonat = localtimestamp where id = " + QString::number(kFirstRecord + 1));
  EXPECT_EQ(uncertain(), "3");
}

// A claim that also tells what became of the run's own mails takes back an ended run's claims of
// the records it asks for, whatever it tells: one unsent, one without an answer.
TEST_F(SendClaims, AClaimThatTellsItsOwnOutcomesStillTakesBackAnEndedRun)
{
  const PgConnPtr admin = TestDatabase::instance().connect();
  const PgConnPtr bert = as("claim_bert");
  const struct
  {
    const char* told;
    QString arguments;
    QString reasons;
  } cases[] = {
    {"unsent", "'{}', '{}', '{}', " + ids({4}), "2:cutoff,3:cutoff"},
    {"unanswered", "'{}', '{}', '{}', '{}', " + ids({4}), "2:cutoff,3:cutoff,4:unanswered"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.told);
    sqlValue(admin.get(),
             QStringLiteral("delete from contacts_sendclaims; update contacts set datetimesentonat = null, "
                            "deliveryuncertainat = null, deliveryuncertainreason = null where "
                            "emailsendings_id = %1")
               .arg(kMailing));
    {
      PgConnPtr anna = as("claim_anna");
      EXPECT_EQ(claim(anna.get(), kRunA, ids({2, 3})), "2:mine 3:mine");
      const int pid = PQbackendPID(anna.get());
      anna.reset();
      waitUntilGone(pid);
    }
    EXPECT_EQ(claim(bert.get(), kRunB, ids({4})), "4:mine");
    EXPECT_EQ(sqlValue(bert.get(), QStringLiteral("select string_agg((contact - %1 + 1) || ':' || claim, ' ' order by "
                                                  "contact) from f_emailsendings_claim(%2, '%3', %4, %5)")
                                     .arg(kFirstRecord)
                                     .arg(kMailing)
                                     .arg(kRunB, ids({2}), c.arguments)),
              "2:uncertain");
    EXPECT_EQ(reasons(), c.reasons);
    EXPECT_EQ(claimed(), "");
  }
}

// Taking back the claims of a send that ended, before the questions of the next one, is the
// business of whoever may change the mailing: a read-only login, and one that may change only its
// own records, are refused on another's mailing at once, also inside a transaction of their own,
// where a refusal only at its commit would hold the records of a live send locked until then; the
// ended run's claims stay as they are. On its own mailing the second takes them back.
TEST_F(SendClaims, OnlyWhoMayChangeTheMailingTakesBackTheClaimsOfAnEndedSend)
{
  const auto endedSendHolds = [this](const std::string& login, int mailing, const QString& records) {
    PgConnPtr sender = as(login);
    sqlValue(sender.get(), QStringLiteral("select count(*) from f_emailsendings_claim(%1, '%2', %3, '{}')")
                             .arg(mailing)
                             .arg(kRunA, records));
    const int pid = PQbackendPID(sender.get());
    sender.reset();
    waitUntilGone(pid);
  };
  endedSendHolds("claim_anna", kMailing, ids({1, 2}));
  const PgConnPtr bert = as("claim_bert");
  EXPECT_EQ(claim(bert.get(), kRunB, ids({3, 4})), "3:mine 4:mine");
  const PgConnPtr admin = TestDatabase::instance().connect();
  const QString settle = "select f_emailsendings_claims_settle(" + QString::number(kMailing) + ")";
  for (const std::string login : {"claim_reader", "claim_own"}) {
    SCOPED_TRACE(login);
    const PgConnPtr refused = as(login);
    ASSERT_EQ(trySql(refused.get(), "begin").sqlState, "");
    EXPECT_EQ(trySql(refused.get(), settle).sqlState, "42501");
    // Its transaction still open, it holds none of the mailing's records.
    EXPECT_EQ(trySql(admin.get(), QStringLiteral("select id from contacts where emailsendings_id = %1 for update "
                                                 "nowait")
                                    .arg(kMailing))
                .sqlState,
              "");
    trySql(refused.get(), "commit");
    EXPECT_EQ(claimed(), "1,2,3,4");
    EXPECT_EQ(uncertain(), "");
  }
  EXPECT_EQ(sqlValue(bert.get(), settle), "2");
  EXPECT_EQ(reasons(), "1:cutoff,2:cutoff");
  EXPECT_EQ(claimed(), "3,4");

  // A mailing the own-records-only login made itself.
  const PgConnPtr own = as("claim_own");
  sqlValue(own.get(),
           "insert into emailtemplates (id, subject) values (95103, 'Eigene'); insert into emailsendings (id, "
           "emailtemplate_id) values (95103, 95103); insert into contacts (id, contacttype_id, to_table, personen_id, "
           "emailsendings_id) values (95191, 6, 'personen', 95001, 95103)");
  endedSendHolds("claim_own", 95103, "array[95191]");
  EXPECT_EQ(sqlValue(own.get(), "select f_emailsendings_claims_settle(95103)"), "1");
  EXPECT_EQ(sqlValue(own.get(), "select deliveryuncertainreason from contacts where id = 95191"), "cutoff");
}

// A sent time ends the doubt, whatever its reason and whichever road stamps it: the record is no
// longer uncertain and keeps no reason that the next question would tell. So does a new hand-over.
TEST_F(SendClaims, ASentTimeOrANewHandOverClearsTheUncertaintyAndItsReason)
{
  const PgConnPtr admin = TestDatabase::instance().connect();
  sqlValue(admin.get(), QStringLiteral("update contacts set deliveryuncertainat = localtimestamp, "
                                       "deliveryuncertainreason = (array['unanswered', 'unrecorded', 'cutoff', "
                                       "'unanswered'])[id - %1 + 1] where id between %1 and %2")
                          .arg(kFirstRecord)
                          .arg(kFirstRecord + 3));
  ASSERT_EQ(reasons(), "1:unanswered,2:unrecorded,3:cutoff,4:unanswered");
  const PgConnPtr anna = as("claim_anna");
  // Stamped by a statement of its own (as a kept stamp is written), ...
  sqlValue(anna.get(),
           "update contacts set datetimesentonat = localtimestamp where id = " + QString::number(kFirstRecord));
  // ... by the settlement of a run that chose to mail them again, once its times are written, ...
  EXPECT_EQ(claim(anna.get(), kRunA, "'{}'", ids({2, 3})), "2:mine 3:mine");
  EXPECT_EQ(sqlValue(anna.get(), QStringLiteral("select count(*) from f_emailsendings_claim(%1, '%2', '{}', '{}', "
                                                "%3, array[localtimestamp, localtimestamp])")
                                   .arg(kMailing)
                                   .arg(kRunA, ids({2, 3}))),
            "0");
  EXPECT_EQ(sqlValue(anna.get(), "select f_emailsendings_claims_stamp('" + kRunA + "')"), "2");
  // ... or handed over anew.
  sqlValue(anna.get(),
           "update contacts set handedovertoclientat = localtimestamp where id = " + QString::number(kFirstRecord + 3));
  EXPECT_EQ(sqlValue(admin.get(), QStringLiteral("select coalesce(string_agg((id - %1 + 1) || ':' || "
                                                 "coalesce(deliveryuncertainreason, '-'), ',' order by id), '') from "
                                                 "contacts where emailsendings_id = %2 and (deliveryuncertainat is not "
                                                 "null or deliveryuncertainreason is not null)")
                                    .arg(kFirstRecord)
                                    .arg(kMailing)),
            "");
  EXPECT_EQ(claimed(), "");
}

// A claim goes with its delivery record: a record deleted, or the whole mailing, takes its claims
// along, whoever deletes it, and a record deleted leaves nothing claimed in its name.
TEST_F(SendClaims, AClaimGoesWithItsRecord)
{
  const PgConnPtr anna = as("claim_anna");
  EXPECT_EQ(claim(anna.get(), kRunA, ids({1, 2, 3, 4})), "1:mine 2:mine 3:mine 4:mine");
  const PgConnPtr admin = TestDatabase::instance().connect();
  sqlValue(admin.get(), "delete from contacts where id = " + QString::number(kFirstRecord + 1));
  EXPECT_EQ(claimed(), "1,3,4");
  sqlValue(anna.get(), "delete from contacts where id = " + QString::number(kFirstRecord + 2));
  EXPECT_EQ(claimed(), "1,4");
  sqlValue(admin.get(), "delete from emailsendings where id = " + QString::number(kMailing));
  EXPECT_EQ(claimed(), "");
  EXPECT_EQ(sqlValue(admin.get(),
                     "select count(*) from contacts_sendclaims where contacts_id not in (select id from "
                     "contacts)"),
            "0");
}

// A draft handed to a mail program is the recipient's mail, for either road: claimed only when the
// user chose to hand it over or mail it again. A hand-over recorded before its session ended says
// what happened; a new hand-over of an uncertain record ends the doubt.
TEST_F(SendClaims, AHandedOverRecordIsLeftAloneUnlessChosenAgain)
{
  const PgConnPtr bert = as("claim_bert");
  const auto handOver = [](PGconn* conn, int n) {
    sqlValue(conn, "update contacts set handedovertoclientat = localtimestamp where id = " +
                     QString::number(kFirstRecord + n - 1));
  };
  handOver(bert.get(), 1);
  EXPECT_EQ(claim(bert.get(), kRunB, ids({1})), "1:handed");
  EXPECT_EQ(claimed(), "");
  EXPECT_EQ(claim(bert.get(), kRunB, "'{}'", ids({1})), "1:mine");
  {
    PgConnPtr anna = as("claim_anna");
    EXPECT_EQ(claim(anna.get(), kRunA, ids({2, 3})), "2:mine 3:mine");
    handOver(anna.get(), 2);
    const int pid = PQbackendPID(anna.get());
    anna.reset();
    waitUntilGone(pid);
  }
  EXPECT_EQ(claim(bert.get(), kRunB, ids({2, 3})), "2:handed 3:uncertain");
  EXPECT_EQ(uncertain(), "3");
  // Chosen to go again, handed over and recorded: no longer in doubt.
  EXPECT_EQ(claim(bert.get(), kRunB, "'{}'", ids({3})), "3:mine");
  handOver(bert.get(), 3);
  EXPECT_EQ(uncertain(), "");
  EXPECT_EQ(sqlValue(bert.get(), "select f_emailsendings_claim_end('" + kRunB + "', " + ids({1, 3}) + ")"), "2");
  EXPECT_EQ(claim(as("claim_anna").get(), kRunA, ids({1, 2, 3})), "1:handed 2:handed 3:handed");
}

// A claim first settles what the run held: the mail the server took gets its time, the one not
// mailed is free for another send, the one without an answer is uncertain, and none of them stays
// claimed. Only the run's own claims end so; a sent time goes in for a record of the mailing only.
TEST_F(SendClaims, AClaimSettlesWhatTheRunHeldBeforeItClaimsMore)
{
  const PgConnPtr anna = as("claim_anna");
  const PgConnPtr bert = as("claim_bert");
  EXPECT_EQ(claim(anna.get(), kRunA, ids({1, 2, 3, 4})), "1:mine 2:mine 3:mine 4:mine");
  const auto settle = [&](PGconn* conn, const QString& run, const QString& records, const QString& sent,
                          const QString& at, const QString& unsent, const QString& unanswered) {
    return sqlValue(conn, QStringLiteral("select coalesce(string_agg((contact - %1 + 1) || ':' || claim, ' ' order by "
                                         "contact), '') from f_emailsendings_claim(%2, '%3', %4, '{}', %5, %6, %7, %8)")
                            .arg(kFirstRecord)
                            .arg(kMailing)
                            .arg(run, records, sent, at, unsent, unanswered));
  };
  // Bert's run holds none of them: his word changes nothing of Anna's.
  EXPECT_EQ(settle(bert.get(), kRunB, "'{}'", "'{}'", "'{}'", ids({2}), ids({3})), "");
  EXPECT_EQ(claimed(), "1,2,3,4");
  EXPECT_EQ(uncertain(), "");
  EXPECT_EQ(
    settle(anna.get(), kRunA, ids({5}), ids({1}), "array['2026-05-04 10:11:12']::timestamp[]", ids({2}), ids({3})),
    "5:mine");
  // The sent one keeps its claim with its time until the time is written beside the send: it
  // counts as sent already.
  EXPECT_EQ(claimed(), "1,4,5");
  EXPECT_EQ(reasons(), "3:unanswered");
  const PgConnPtr admin = TestDatabase::instance().connect();
  const QString sentTime =
    "select coalesce(datetimesentonat::text, '-') from contacts where id = " + QString::number(kFirstRecord);
  EXPECT_EQ(sqlValue(admin.get(), sentTime), "-");
  EXPECT_EQ(sqlValue(admin.get(),
                     "select sent_at from contacts_sendclaims where contacts_id = " + QString::number(kFirstRecord)),
            "2026-05-04 10:11:12");
  EXPECT_EQ(claim(bert.get(), kRunB, ids({1, 2, 3})), "1:sent 2:mine 3:uncertain");
  // Only the run's login writes its times; the run's claims then end.
  EXPECT_EQ(sqlValue(bert.get(), "select f_emailsendings_claims_stamp('" + kRunA + "')"), "0");
  EXPECT_EQ(sqlValue(anna.get(), "select f_emailsendings_claims_stamp('" + kRunA + "')"), "1");
  EXPECT_EQ(sqlValue(admin.get(), sentTime), "2026-05-04 10:11:12");
  EXPECT_EQ(claimed(), "2,4,5");
  // A record of another mailing gets no time through this one.
  sqlValue(admin.get(),
           "insert into emailsendings (id, emailtemplate_id) values (95102, 95101); insert into contacts (id, "
           "contacttype_id, to_table, personen_id, emailsendings_id) values (95199, 6, 'personen', 95001, 95102)");
  EXPECT_EQ(settle(anna.get(), kRunA, "'{}'", "array[95199]", "array[localtimestamp]", "'{}'", "'{}'"), "");
  EXPECT_EQ(sqlValue(admin.get(), "select count(*) from contacts where id = 95199 and datetimesentonat is null"), "1");
  sqlValue(admin.get(), "delete from emailsendings where id = 95102");
  // Every sent record with its time.
  EXPECT_EQ(trySql(anna.get(), "select * from f_emailsendings_claim(95101, '" + kRunA + "', '{}', '{}', " + ids({4}) +
                                 ", '{}', '{}', '{}')")
              .sqlState,
            "22023");
  EXPECT_EQ(claimed(), "2,4,5");
}

// The sent times a run keeps on its claims are written beside the send, on another session of its
// login, without ever waiting for the send: a claim the send's next statement holds is left for
// later.
TEST_F(SendClaims, TheTimesAreWrittenBesideTheSendAndNeverWaitForIt)
{
  const PgConnPtr anna = as("claim_anna");
  const PgConnPtr beside = as("claim_anna");
  // A wait would end here long before the database's lock_timeout, as a failure.
  sqlValue(beside.get(), "set statement_timeout = '5s'");
  const PgConnPtr admin = TestDatabase::instance().connect();
  const struct
  {
    const char* what;
    const char* lock;
  } cases[] = {
    {"its claim, as the send's next claim holds it",
     "select 1 from contacts_sendclaims where contacts_id = %1 for update"},
    {"its delivery record, as another client's save holds it", "select 1 from contacts where id = %1 for update"},
  };
  int first = 1;
  for (const auto& held : cases) {
    SCOPED_TRACE(held.what);
    const QString records = ids({first, first + 1});
    EXPECT_EQ(claim(anna.get(), kRunA, records), QStringLiteral("%1:mine %2:mine").arg(first).arg(first + 1));
    sqlValue(anna.get(), QStringLiteral("select count(*) from f_emailsendings_claim(%1, '%2', '{}', '{}', %3, "
                                        "array['2026-05-04 10:11:12', '2026-05-04 10:11:13']::timestamp[])")
                           .arg(kMailing)
                           .arg(kRunA, records));
    sqlValue(admin.get(), "begin; " + QString::fromLatin1(held.lock).arg(kFirstRecord + first - 1));
    EXPECT_EQ(sqlValue(beside.get(), "select f_emailsendings_claims_stamp('" + kRunA + "')"), "1");
    EXPECT_EQ(claimed(), QString::number(first));
    sqlValue(admin.get(), "commit");
    EXPECT_EQ(sqlValue(beside.get(), "select f_emailsendings_claims_stamp('" + kRunA + "')"), "1");
    EXPECT_EQ(claimed(), "");
    EXPECT_EQ(sqlValue(admin.get(), QStringLiteral("select string_agg(datetimesentonat::text, ',' order by id) from "
                                                   "contacts where id in (%1, %2)")
                                      .arg(kFirstRecord + first - 1)
                                      .arg(kFirstRecord + first)),
              "2026-05-04 10:11:12,2026-05-04 10:11:13");
    first += 2;
  }
  // Nothing left, and nothing of another login's run.
  EXPECT_EQ(sqlValue(beside.get(), "select f_emailsendings_claims_stamp('" + kRunA + "')"), "0");
  EXPECT_EQ(sqlValue(as("claim_reader").get(), "select f_emailsendings_claims_stamp('" + kRunA + "')"), "0");
}

TEST_F(SendClaims, TheEndOfARunFreesWhatItDidNotMailAndKeepsWhatWentOutWithoutAnswerUncertain)
{
  const PgConnPtr anna = as("claim_anna");
  const PgConnPtr bert = as("claim_bert");
  EXPECT_EQ(claim(anna.get(), kRunA, ids({1, 2, 3, 4, 5})), "1:mine 2:mine 3:mine 4:mine 5:mine");
  sqlValue(anna.get(),
           "update contacts set datetimesentonat = localtimestamp where id = " + QString::number(kFirstRecord));
  sqlValue(anna.get(), QStringLiteral("select count(*) from f_emailsendings_claim(%1, '%2', '{}', '{}', %3, "
                                      "array['2026-05-04 10:11:12']::timestamp[])")
                         .arg(kMailing)
                         .arg(kRunA, ids({5})));
  // Another login's end of the run touches nothing of it.
  EXPECT_EQ(sqlValue(bert.get(), "select f_emailsendings_claim_end('" + kRunA + "', '{}')"), "0");
  EXPECT_EQ(claimed(), "1,2,3,4,5");
  // 1 was mailed and stamped, 2 went out without an answer, 3 and 4 were not mailed, 5's mail was
  // taken and its time not written yet: it gets its time, also when the end names it unsent.
  EXPECT_EQ(sqlValue(anna.get(), "select f_emailsendings_claim_end('" + kRunA + "', " + ids({3, 4, 5}) + ")"), "5");
  EXPECT_EQ(claimed(), "");
  EXPECT_EQ(reasons(), "2:unanswered");
  EXPECT_EQ(
    sqlValue(anna.get(), "select datetimesentonat from contacts where id = " + QString::number(kFirstRecord + 4)),
    "2026-05-04 10:11:12");
  EXPECT_EQ(claim(bert.get(), kRunB, ids({1, 2, 3, 4})), "1:sent 2:uncertain 3:mine 4:mine");
  // A hand-over's end says its draft went without the hand-over being recorded; no other reason is
  // taken.
  EXPECT_EQ(sqlValue(bert.get(), "select f_emailsendings_claim_end('" + kRunB + "', " + ids({4}) + ", 'unrecorded')"),
            "2");
  EXPECT_EQ(reasons(), "2:unanswered,3:unrecorded");
  EXPECT_EQ(trySql(bert.get(), "select f_emailsendings_claim_end('" + kRunB + "', '{}', 'cutoff')").sqlState, "P0001");
}

// Another session of the same login, as another visitor of a shared login has it: it cannot read
// a live send's run, nor take that run's records by naming it, nor end it, also when it registers
// with the live send's client; the run stays the live send's. Once that session has ended, the
// run's own client takes its claims over.
TEST_F(SendClaims, AnotherSessionOfTheLoginCannotTakeOrEndALiveRun)
{
  for (const std::string login : {"claim_anna", "claim_demo"}) {
    SCOPED_TRACE(login);
    const PgConnPtr admin = TestDatabase::instance().connect();
    sqlValue(admin.get(), "delete from contacts_sendclaims");
    PgConnPtr live = as(login);
    const PgConnPtr other = as(login);
    const QString client = QStringLiteral("0b0e7a2c-0000-4000-8000-00000000c11e");
    for (PGconn* session : {live.get(), other.get()})
      sqlValue(session, "select f_session_register('" + client + "')");
    EXPECT_EQ(claim(live.get(), kRunA, ids({1, 2})), "1:mine 2:mine");
    EXPECT_EQ(trySql(other.get(), "select run from contacts_sendclaims").sqlState, "42501");
    EXPECT_EQ(sqlValue(other.get(), "select count(*) from contacts_sendclaims where usename = session_user"), "2");
    EXPECT_EQ(claim(other.get(), kRunA, ids({1, 2, 3})), "1:busy 2:busy 3:mine");
    if (login == "claim_demo") {
      EXPECT_EQ(
        trySql(other.get(), "select f_emailsendings_claim_end('" + kRunA + "', " + ids({1, 2, 3}) + ")").sqlState,
        "55006");
      EXPECT_EQ(claimed(), "1,2,3");
      EXPECT_EQ(uncertain(), "");
    }
    EXPECT_EQ(claim(live.get(), kRunA, ids({1, 2})), "1:mine 2:mine");
    // The live session ends: the run's records are taken over whole by the session that names it.
    const int pid = PQbackendPID(live.get());
    live.reset();
    waitUntilGone(pid);
    EXPECT_EQ(claim(other.get(), kRunA, ids({4})), "4:mine");
    EXPECT_EQ(sqlValue(other.get(), "select f_emailsendings_claim_end('" + kRunA + "', " + ids({1, 2, 3, 4}) + ")"),
              "4");
    EXPECT_EQ(claimed(), "");
    EXPECT_EQ(uncertain(), "");
  }
}

// The start of a session is kept in a setting of it; one set by hand gives the login no claim of
// another's live send, only makes its own claims look like those of an ended session.
TEST_F(SendClaims, ASessionStartSetByHandTakesNothingOfAnother)
{
  const PgConnPtr anna = as("claim_anna");
  const PgConnPtr bert = as("claim_bert");
  EXPECT_EQ(claim(bert.get(), kRunB, ids({1, 2})), "1:mine 2:mine");
  // As an administrator reads it.
  const QString bertsStart =
    sqlValue(TestDatabase::instance().connect().get(),
             "select backend_start from pg_stat_activity where pid = " + QString::number(PQbackendPID(bert.get())));
  sqlValue(anna.get(), "select set_config('relavo.session_start', pg_backend_pid() || '/" + bertsStart + "', false)");
  EXPECT_EQ(claim(anna.get(), kRunB, ids({1, 2, 3})), "1:busy 2:busy 3:mine");
  EXPECT_EQ(claimed(), "1,2,3");
  // Her own claim counts as one of a session that has ended: the next send takes it back.
  EXPECT_EQ(claim(bert.get(), kRunB, ids({3})), "3:uncertain");
  EXPECT_EQ(reasons(), "3:cutoff");
  EXPECT_EQ(claim(bert.get(), kRunB, ids({1})), "1:mine");
}

// A client whose connection was lost ends its run from its next session: the records it never
// mailed are free, not uncertain.
TEST_F(SendClaims, ARunEndsFromTheNextSessionOfItsLogin)
{
  {
    PgConnPtr anna = as("claim_anna");
    EXPECT_EQ(claim(anna.get(), kRunA, ids({1, 2})), "1:mine 2:mine");
    const int pid = PQbackendPID(anna.get());
    anna.reset();
    waitUntilGone(pid);
  }
  const PgConnPtr again = as("claim_anna");
  // The answer to a claim lost with the connection: the same run takes its records over.
  EXPECT_EQ(claim(again.get(), kRunA, ids({2, 3})), "2:mine 3:mine");
  EXPECT_EQ(sqlValue(again.get(), "select f_emailsendings_claim_end('" + kRunA + "', " + ids({1, 2, 3}) + ")"), "3");
  EXPECT_EQ(claimed(), "");
  EXPECT_EQ(uncertain(), "");
}

TEST_F(SendClaims, NobodyWritesAClaimButThroughTheFunctions)
{
  const PgConnPtr anna = as("claim_anna");
  EXPECT_EQ(claim(anna.get(), kRunA, ids({1})), "1:mine");
  const QString record = QString::number(kFirstRecord + 1);
  for (const QString& write :
       {"insert into contacts_sendclaims (contacts_id, run, usename, pid, backend_start) values (" + record + ", '" +
          kRunB + "', session_user, pg_backend_pid(), now())",
        QStringLiteral("update contacts_sendclaims set pid = 1"), QStringLiteral("delete from contacts_sendclaims")}) {
    SCOPED_TRACE(write.toStdString());
    EXPECT_EQ(trySql(as("claim_bert").get(), write).sqlState, "42501");
  }
  EXPECT_EQ(sqlValue(as("claim_bert").get(),
                     "select count(*) from contacts_sendclaims where contacts_id = " + QString::number(kFirstRecord)),
            "1");
}

// The template window's save keeps a record that may have been mailed, or that a send is mailing
// now, whatever its list says; an unsent one the list no longer names goes.
TEST_F(SendClaims, ASaveKeepsTheRecordsASendHoldsOrMayHaveMailed)
{
  const PgConnPtr anna = as("claim_anna");
  EXPECT_EQ(claim(anna.get(), kRunA, ids({1, 2})), "1:mine 2:mine");
  EXPECT_EQ(sqlValue(anna.get(), "select f_emailsendings_claim_end('" + kRunA + "', '{}')"), "2");
  EXPECT_EQ(claim(anna.get(), kRunB, ids({3})), "3:mine");
  // Only the fifth and sixth remain listed.
  sqlValue(anna.get(),
           QStringLiteral("select f_emailsendings_savecontacts(array['personen','personen'], array[%1, %2], "
                          "array[null, null]::integer[], array[null, null]::integer[], array['Hallo', "
                          "'Hallo'], %3, 'Einladung', null)")
             .arg(kFirstRecord + 4)
             .arg(kFirstRecord + 5)
             .arg(kMailing));
  EXPECT_EQ(sqlValue(anna.get(), QStringLiteral("select string_agg((id - %1 + 1)::text, ',' order by id) from contacts "
                                                "where emailsendings_id = %2")
                                   .arg(kFirstRecord)
                                   .arg(kMailing)),
            "1,2,3,5,6");
}

// A recipient mailed again, as its user chose, keeps the time of its first mail (README: "keeps
// the time of its first mail"), whichever road brings the later one: the statement beside the
// send, the run's end, the take-back of a send whose session ended, and a sent time told for a
// record whose claim the run no longer holds.
TEST_F(SendClaims, ARecipientMailedAgainKeepsTheTimeOfItsFirstMail)
{
  const QString first = QStringLiteral("2026-05-04 10:11:12");
  const QString later = QStringLiteral("2026-05-05 08:00:00");
  const PgConnPtr admin = TestDatabase::instance().connect();
  sqlValue(
    admin.get(),
    QStringLiteral("update contacts set datetimesentonat = '%1' where emailsendings_id = %2").arg(first).arg(kMailing));
  // Claims record n again for the run on a session of Anna's and tells its later time.
  const auto mailedAgain = [&](PGconn* session, const QString& run, int n) {
    EXPECT_EQ(claim(session, run, "'{}'", ids({n})), QString::number(n) + ":mine");
    sqlValue(session, QStringLiteral("select count(*) from f_emailsendings_claim(%1, '%2', '{}', '{}', %3, "
                                     "array['%4']::timestamp[])")
                        .arg(kMailing)
                        .arg(run, ids({n}), later));
  };
  const auto endSession = [](PgConnPtr& session) {
    const int pid = PQbackendPID(session.get());
    session.reset();
    waitUntilGone(pid);
  };
  const struct
  {
    const char* road;
    int record;
    std::function<void(const QString& run)> writeLater;
  } roads[] = {
    {"beside the send", 1,
     [&](const QString& run) {
       const PgConnPtr anna = as("claim_anna");
       mailedAgain(anna.get(), run, 1);
       EXPECT_EQ(sqlValue(anna.get(), "select f_emailsendings_claims_stamp('" + run + "')"), "0");
     }},
    {"at the run's end", 2,
     [&](const QString& run) {
       const PgConnPtr anna = as("claim_anna");
       mailedAgain(anna.get(), run, 2);
       EXPECT_EQ(sqlValue(anna.get(), "select f_emailsendings_claim_end('" + run + "', '{}')"), "1");
     }},
    {"taken back by the next send", 3,
     [&](const QString& run) {
       PgConnPtr anna = as("claim_anna");
       mailedAgain(anna.get(), run, 3);
       endSession(anna);
       EXPECT_EQ(claim(as("claim_bert").get(), kRunB, ids({3})), "3:sent");
     }},
    {"told after the run's claim was taken back", 4,
     [&](const QString& run) {
       PgConnPtr anna = as("claim_anna");
       EXPECT_EQ(claim(anna.get(), run, "'{}'", ids({4})), "4:mine");
       endSession(anna);
       EXPECT_EQ(claim(as("claim_bert").get(), kRunB, ids({4})), "4:sent");
       EXPECT_EQ(claimed(), "");
       // The run's next session tells the mail's time.
       const PgConnPtr again = as("claim_anna");
       sqlValue(again.get(), QStringLiteral("select count(*) from f_emailsendings_claim(%1, '%2', '{}', '{}', %3, "
                                            "array['%4']::timestamp[])")
                               .arg(kMailing)
                               .arg(run, ids({4}), later));
     }},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.road);
    const QString run =
      QStringLiteral("0b0e7a2c-0000-4000-8000-0000000003%1").arg(road.record, 2, 10, QLatin1Char('0'));
    road.writeLater(run);
    EXPECT_EQ(sqlValue(admin.get(), "select datetimesentonat from contacts where id = " +
                                      QString::number(kFirstRecord + road.record - 1)),
              first);
    EXPECT_EQ(sqlValue(admin.get(), "select count(*) from contacts_sendclaims where run = '" + run + "'"), "0");
  }
}

// A mailing's delivery records are the mailing's (README: "whoever may change a mailing sets the
// sent times of its delivery records"): a login that may change only its own records sets the
// sent time of each record of its own mailing, also of one a colleague made, and of none of a
// colleague's mailing, with UPDATE as through the claims of a send; one rule on both roads.
TEST_F(SendClaims, WhoMaySetASentTimeIsWhoMayChangeTheMailingOnBothRoads)
{
  const PgConnPtr own = as("claim_own");
  sqlValue(own.get(),
           "insert into emailtemplates (id, subject) values (95103, 'Eigene'); insert into emailsendings (id, "
           "emailtemplate_id) values (95103, 95103); insert into contacts (id, contacttype_id, to_table, personen_id, "
           "emailsendings_id) values (95191, 6, 'personen', 95001, 95103)");
  // A colleague who may change every record adds a recipient to it.
  sqlValue(as("claim_anna").get(),
           "insert into contacts (id, contacttype_id, to_table, personen_id, emailsendings_id) "
           "values (95192, 6, 'personen', 95002, 95103)");
  const PgConnPtr admin = TestDatabase::instance().connect();
  const QString at = QStringLiteral("2026-05-04 10:11:12");
  const auto sentTime = [&](int record) {
    return sqlValue(admin.get(),
                    "select coalesce(datetimesentonat::text, '-') from contacts where id = " + QString::number(record));
  };
  const struct
  {
    const char* what;
    int record;
    int mailing;
    bool may;
  } cases[] = {
    {"its own record of its own mailing", 95191, 95103, true},
    {"a colleague's record of its own mailing", 95192, 95103, true},
    {"a record of a colleague's mailing", kFirstRecord, kMailing, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Directly.
    const SqlOutcome direct = trySql(
      own.get(), QStringLiteral("update contacts set datetimesentonat = '%1' where id = %2").arg(at).arg(c.record));
    EXPECT_EQ(direct.sqlState, c.may ? "" : "42501") << direct.message.toStdString();
    EXPECT_EQ(sentTime(c.record), c.may ? at : "-");
    sqlValue(admin.get(), "update contacts set datetimesentonat = null where id = " + QString::number(c.record));
    // Through a send's claim and the statement beside it.
    const QString run =
      QStringLiteral("0b0e7a2c-0000-4000-8000-0000000004%1").arg(c.record % 100, 2, 10, QLatin1Char('0'));
    const SqlOutcome claimed =
      trySql(own.get(), QStringLiteral("select count(*) from f_emailsendings_claim(%1, '%2', "
                                       "array[%3]); select count(*) from "
                                       "f_emailsendings_claim(%1, '%2', '{}', '{}', array[%3], "
                                       "array['%4']::timestamp[]); select "
                                       "f_emailsendings_claims_stamp('%2')")
                          .arg(c.mailing)
                          .arg(run)
                          .arg(c.record)
                          .arg(at));
    EXPECT_EQ(claimed.sqlState, c.may ? "" : "42501") << claimed.message.toStdString();
    EXPECT_EQ(sentTime(c.record), c.may ? at : "-");
    sqlValue(admin.get(), "update contacts set datetimesentonat = null where id = " + QString::number(c.record));
  }

  // Moving a record into its own mailing is no road to a record it may not change, by the same
  // statement or in a transaction that makes the mailing; its own records it moves.
  sqlValue(as("claim_anna").get(),
           "insert into contacts (id, contacttype_id, to_table, personen_id, notiz) "
           "values (95193, 6, 'personen', 95002, 'vorher')");
  sqlValue(own.get(),
           "insert into contacts (id, contacttype_id, to_table, personen_id, notiz) "
           "values (95194, 6, 'personen', 95001, 'vorher')");
  const struct
  {
    const char* what;
    QString statement;
    int record;
    bool may;
  } moves[] = {
    {"a colleague's plain contact", "update contacts set notiz = 'nachher', emailsendings_id = 95103 where id = 95193",
     95193, false},
    {"a colleague's plain contact, into a mailing made for it",
     "begin; insert into emailtemplates (id, subject) values (95104, 'Neu'); insert into emailsendings (id, "
     "emailtemplate_id) values (95104, 95104); update contacts set notiz = 'nachher', emailsendings_id = 95104 "
     "where id = 95193; commit",
     95193, false},
    {"a record of a colleague's mailing",
     QStringLiteral("update contacts set notiz = 'nachher', emailsendings_id = 95103 where id = %1").arg(kFirstRecord),
     kFirstRecord, false},
    {"its own plain contact", "update contacts set notiz = 'nachher', emailsendings_id = 95103 where id = 95194", 95194,
     true},
  };
  for (const auto& m : moves) {
    SCOPED_TRACE(m.what);
    const QString before = sqlValue(admin.get(),
                                    "select coalesce(notiz, '-') || '|' || "
                                    "coalesce(emailsendings_id::text, '-') from contacts where id = " +
                                      QString::number(m.record));
    const SqlOutcome moved = trySql(own.get(), m.statement);
    EXPECT_EQ(moved.sqlState, m.may ? "" : "42501") << moved.message.toStdString();
    trySql(own.get(), "rollback");
    EXPECT_EQ(sqlValue(admin.get(),
                       "select coalesce(notiz, '-') || '|' || coalesce(emailsendings_id::text, '-') "
                       "from contacts where id = " +
                         QString::number(m.record)),
              m.may ? QStringLiteral("nachher|95103") : before);
  }
}

}  // namespace
