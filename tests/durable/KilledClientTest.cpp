// A client killed in the middle of a mass e-mail (kill -9, by the SMTP test server as it takes the
// 20th message, or by the test while the client's question stands), against a database server
// whose commits survive (DurableServer). The killed client leaves no more uncertain than it had in
// hand: a few at a server that answers at once, the one mail in hand at 20 ms a mail and more,
// nothing it had not begun while its user was asked. The next send, from this client with every
// default, counts truly in its questions, and every recipient ends with exactly one message but
// those it names as uncertain, whose message may or may not have arrived.
#include "SecondClient.h"
#include "SendingTestSupport.h"
#include "SqlAttempt.h"

#include "db/cRecordSet.h"
#include "db/cVersandAktionenRecordSet.h"
#include "model/contacts/cContact.h"
#include "ui/controls/ListBoxExtensions.h"

namespace {

using namespace SendingTestSupport;
using Answer = UserInterfaceService::ConfirmAnswer;

const QString& kBody = SecondClient::kBody;
// The README's promise: a client that dies leaves at most ten records uncertain at a server that
// answers at once.
constexpr int kAtMostTen = 10;
const ProgramUser& berta() { return SecondClient::login(); }

class KilledClient : public SendingTest
{
protected:
  void SetUp() override
  {
    SendingTest::SetUp();
    setServer(mServer.plainPort(), false);
  }
  void TearDown() override
  {
    if (mOther && mOther->process.state() != QProcess::NotRunning) {
      mOther->process.kill();
      mOther->process.waitForFinished(10000);
    }
    endMailing();
    mServer.setRules({});
    SendingTest::TearDown();
  }

  // The windows of the mailing closed, its persons and their records gone.
  void endMailing()
  {
    for (winEmailTemplate* window : mWindows)
      if (window) {
        window->SetClean();
        window->close();
      }
    if (mCount > 0) {
      exec("delete from contacts where personen_id between 96001 and " + number(96000 + mCount));
      exec("delete from personen where id between 96001 and " + number(96000 + mCount));
    }
    mCount = 0;
  }

  // Persons 96001 on, "Gast Nr. 001" and so on, listed in that order, and their mailing.
  qint64 mailingTo(int count)
  {
    mCount = count;
    QStringList rows;
    for (int i = 1; i <= count; ++i)
      rows
        << QStringLiteral("(%1, 'Gast', 'Nr. %2', 'p%1@example.org')").arg(96000 + i).arg(i, 3, 10, QLatin1Char('0'));
    exec("insert into personen (id, vorname, nachname, emailadresse) values " + rows.join(','));
    mPersons.clear();
    for (int i = 1; i <= count; ++i)
      mPersons << 96000 + i;
    return storedMailing(mPersons, {}, kBody);
  }

  // How many messages each person got, by person.
  QHash<qint64, int> arrivals() const
  {
    QHash<qint64, int> counts;
    for (const QString& to : recipientsOfMails())
      ++counts[to.mid(1).section('@', 0, 0).toLongLong()];
    return counts;
  }

  static QList<qint64> personsWhere(qint64 sending, const QString& condition)
  {
    QList<qint64> persons;
    for (const QString& person :
         plainValue(
           "select coalesce(string_agg(personen_id::text, ',' order by personen_id), '') from contacts where " +
           condition + " and emailsendings_id = " + number(sending))
           .split(',', Qt::SkipEmptyParts))
      persons << person.toLongLong();
    return persons;
  }

  // The claims the other client's send holds whose records have no sent time, on the record or on
  // the claim.
  static int unsettledOfTheOther(qint64 sending)
  {
    return plainValue(
             "select count(*) from contacts_sendclaims k join contacts c on c.id = k.contacts_id where "
             "c.datetimesentonat is null and k.sent_at is null and k.usename = " +
             sqlText(berta().role) + " and c.emailsendings_id = " + number(sending))
      .toInt();
  }

  // Waits until the killed client's session has ended on the server.
  void waitUntilTheOtherIsGone()
  {
    ASSERT_TRUE(ProcessEventsUntil([&] { return mOther->process.state() == QProcess::NotRunning; }, 60000))
      << mOther->said();
    ASSERT_TRUE(ProcessEventsUntil(
      [&] {
        return plainValue("select count(*) from pg_stat_activity where usename = " + sqlText(berta().role)) == "0";
      },
      10000));
  }

  // The next send from this client, every question answered by its default, and what it must hold:
  // the uncertain ones named with why (the reason they have), the received ones counted as the
  // server had them, everyone else mailed exactly once, the uncertain ones not again. Answers how
  // many were uncertain.
  int sendTheRestWithTheDefaults(qint64 sending, const QString& why = kCutOffWhy)
  {
    // Those the server knows as sent: by their records, or by the claims of the killed send.
    const QList<qint64> sent =
      personsWhere(sending,
                   "(datetimesentonat is not null or exists (select 1 from contacts_sendclaims k where k.contacts_id = "
                   "contacts.id and k.sent_at is not null))");
    const QHash<qint64, int> before = arrivals();
    winEmailTemplate* window = open(sending);
    for (int i = 0; i < 3; ++i)
      mUI->answerConfirmWhenAsked([](const UserInterfaceService::Confirmation& question) {
        return question.destroys ? Answer::Alternate : Answer::Action;
      });
    const std::size_t asked = mUI->confirmations().size();
    sendAndWait(window);
    const QList<qint64> uncertain = personsWhere(sending, "deliveryuncertainat is not null");
    const auto questions = mUI->confirmations();
    std::size_t next = asked;
    if (!uncertain.isEmpty()) {
      EXPECT_GT(questions.size(), next) << mUI->transcript().join('\n').toStdString();
      if (questions.size() > next) {
        const auto& question = questions[next++];
        EXPECT_TRUE(question.message.startsWith(
          uncertain.size() == 1
            ? QString("Ob die Mail an diesen Empfänger angekommen ist, ist ungewiss:\n• ")
            : "Ob die Mail an diese " + number(uncertain.size()) + " Empfänger angekommen ist, ist ungewiss:\n• "))
          << question.message.toStdString();
        EXPECT_EQ(question.explanation, why + " " + kTwice);
      }
      for (qint64 person : uncertain)
        EXPECT_EQ(status(window, person), winEmailTemplate::kUncertainStatus) << person;
    }
    // Those the server knew as sent have the message; the count says so.
    for (qint64 person : sent)
      EXPECT_EQ(before.value(person), 1) << person;
    const int others = mCount - int(sent.size()) - int(uncertain.size());
    if (!sent.isEmpty() && others > 0) {
      EXPECT_GT(questions.size(), next) << mUI->transcript().join('\n').toStdString();
      if (questions.size() > next) {
        EXPECT_EQ(questions[next].message,
                  number(sent.size()) + " der " + number(mCount) + " Empfänger haben diese Mail schon erhalten.");
        EXPECT_EQ(questions[next].actionCaption, "nur an die anderen " + number(others) + " versenden");
      }
    }
    const QHash<qint64, int> after = arrivals();
    for (qint64 person : mPersons)
      EXPECT_EQ(after.value(person), uncertain.contains(person) ? before.value(person) : 1) << person;
    EXPECT_EQ(plainValue("select count(*) from contacts_sendclaims"), "0");
    return int(uncertain.size());
  }

  // The other client, started anew for each mailing.
  SecondClient& other()
  {
    mOther = std::make_unique<SecondClient>();
    return *mOther;
  }
  std::unique_ptr<SecondClient> mOther;
  int mCount = 0;
  QList<qint64> mPersons;
};

// The other client is killed as the server takes its 20th message, whose answer never reaches it.
TEST_F(KilledClient, AtAnySpeedItLeavesUncertainOnlyWhatItHadInHandAndTheNextSendMailsEveryoneElseOnce)
{
  struct Case
  {
    const char* name;
    QJsonObject rules;
    int mostUncertain;
  };
  // The messages are read after the send, so that the server answers as fast as a plain one.
  const Case cases[] = {
    {"a server that answers at once", {{"no_read_back", true}}, kAtMostTen},
    {"20 ms a mail", {{"no_read_back", true}, {"data_delay", 0.02}}, 1},
    {"0.25 s a mail, each kept as its data comes",
     {{"no_read_back", true}, {"data_delay", 0.25}, {"take_before_delay", true}},
     1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mServer.startTest();
    const qint64 sending = mailingTo(50);
    SecondClient& client = other();
    ASSERT_TRUE(client.start(sending, berta())) << client.said();
    QJsonObject rules = c.rules;
    rules.insert("kill", QJsonObject{{"pid", client.process.processId()}, {"after", 20}});
    mServer.setRules(rules);
    client.go();
    waitUntilTheOtherIsGone();
    mServer.setRules({});
    ASSERT_EQ(mServer.mails().size(), 20);
    // Killed with the 20th in hand, its answer never come.
    const QString inHand = mServer.mails()[19].toObject().value("rcpt_tos").toArray().at(0).toString();
    const int unsettled = unsettledOfTheOther(sending);
    EXPECT_GE(unsettled, 1);
    EXPECT_LE(unsettled, c.mostUncertain);

    EXPECT_EQ(sendTheRestWithTheDefaults(sending), unsettled);
    EXPECT_TRUE(
      personsWhere(sending, "deliveryuncertainat is not null").contains(inHand.mid(1).section('@', 0, 0).toLongLong()));
    // Each of them because the send that had claimed it ended without telling.
    EXPECT_EQ(plainValue("select string_agg(distinct deliveryuncertainreason, ',') from contacts where "
                         "deliveryuncertainat is not null and emailsendings_id = " +
                         number(sending)),
              "cutoff");
    endMailing();
  }
}

// Three hundred mails at a server that answers in a millisecond, then 2 s a mail: before the first
// slow mail is answered the other client holds only that one, and killed as the server takes the
// second, it leaves only that one uncertain.
TEST_F(KilledClient, ClaimsMadeAtAFastRateAreGivenBackWithinTheFirstMailOfAServerThatSlowsDown)
{
  constexpr int kFast = 300;
  const qint64 sending = mailingTo(kFast + 5);
  SecondClient& client = other();
  ASSERT_TRUE(client.start(sending, berta())) << client.said();
  QJsonObject delays;
  for (int i = 1; i <= kFast + 5; ++i)
    delays.insert("p" + number(96000 + i) + "@example.org", i <= kFast ? 0.001 : 2.0);
  // Read after the send, so that the fast mails go as fast as at a plain server.
  mServer.setRules(QJsonObject{{"no_read_back", true},
                               {"data_delay", delays},
                               {"kill", QJsonObject{{"pid", client.process.processId()}, {"after", kFast + 2}}}});
  client.go();
  // At the fast rate it holds claims ahead, else there would be nothing to give back.
  int mostHeld = 0;
  ASSERT_TRUE(ProcessEventsUntil(
    [&] {
      mostHeld = std::max(mostHeld, unsettledOfTheOther(sending));
      return mServer.dataReceived() > kFast;
    },
    60000))
    << client.said();
  EXPECT_GT(mostHeld, 1);
  ASSERT_TRUE(
    ProcessEventsUntil([&] { return unsettledOfTheOther(sending) <= 1 || mServer.dataReceived() > kFast + 1; }, 30000));
  EXPECT_EQ(mServer.dataReceived(), kFast + 1) << "the claims ahead were held past the first slow mail";
  EXPECT_EQ(unsettledOfTheOther(sending), 1);
  waitUntilTheOtherIsGone();
  mServer.setRules({});
  ASSERT_EQ(mServer.mails().size(), kFast + 2);
  EXPECT_EQ(sendTheRestWithTheDefaults(sending), 1);
  EXPECT_EQ(personsWhere(sending, "deliveryuncertainat is not null"), QList<qint64>{96000 + kFast + 2});
}

// The server fails at the 21st message and the other client asks its user whether to go on; the
// user is away, and the client is killed while the question stands. It held nothing it had not
// begun; the 21st, when its data had gone out, stays uncertain for what happened to it.
TEST_F(KilledClient, KilledWhileItsInterruptionQuestionStandsItHoldsNothingItHasNotBegun)
{
  struct Case
  {
    const char* name;
    QJsonObject rules;
    bool inDoubt;
  };
  const Case cases[] = {
    {"the server stopped after the 20th", {{"stop_after", 20}}, false},
    {"the 21st taken and the connection dropped", {{"drop_after_data", QJsonArray{"p96021@example.org"}}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mServer.startTest();
    const qint64 sending = mailingTo(50);
    SecondClient& client = other();
    ASSERT_TRUE(client.start(sending, berta(), {{"hold_question", true}})) << client.said();
    mServer.setRules(c.rules);
    client.go();
    ASSERT_TRUE(client.said("QUESTION")) << client.said();
    EXPECT_EQ(unsettledOfTheOther(sending), 0);
    // The sent times, kept on the claims until then, reach the records beside the paused send: it
    // holds no claim at all while the user is away.
    EXPECT_TRUE(ProcessEventsUntil(
      [&] {
        return plainValue("select count(*) from contacts_sendclaims where usename = " + sqlText(berta().role)) == "0";
      },
      10000));
    client.process.kill();
    waitUntilTheOtherIsGone();
    mServer.setRules({});
    ASSERT_TRUE(ProcessEventsUntil([&] { return SmtpTestServer::listening(mServer.plainPort()); }, 10000));
    // What went out without an answer is uncertain for that reason, not as cut off.
    EXPECT_EQ(sendTheRestWithTheDefaults(sending, kUnansweredWhy), c.inDoubt ? 1 : 0);
    if (c.inDoubt) {
      EXPECT_EQ(plainValue("select deliveryuncertainreason from contacts where deliveryuncertainat is not null and "
                           "emailsendings_id = " +
                           number(sending)),
                "unanswered");
    }
    endMailing();
  }
}

// The other client is killed as the server takes its 20th message, and nobody sends again. This
// client opens the mailing, the sent history and the recipients' contact lists and reads them as
// the server knows them (README: "as soon as its session has ended"): the mails the server took
// are sent, those the killed send had in hand are uncertain because its send ended without
// telling, the others not yet sent; so does a login that may only read, and reading takes nothing
// back.
TEST_F(KilledClient, WithoutAnotherSendItsMailingReadsAsTheServerKnowsItOnceItsSessionHasEnded)
{
  mServer.startTest();
  const qint64 sending = mailingTo(50);
  SecondClient& client = other();
  ASSERT_TRUE(client.start(sending, berta())) << client.said();
  mServer.setRules(
    QJsonObject{{"no_read_back", true}, {"kill", QJsonObject{{"pid", client.process.processId()}, {"after", 20}}}});
  client.go();
  waitUntilTheOtherIsGone();
  mServer.setRules({});
  ASSERT_EQ(mServer.mails().size(), 20);
  // What the server holds: the sent times on the records and on the killed send's claims, and the
  // records it had in hand.
  const QList<qint64> sent =
    personsWhere(sending,
                 "(datetimesentonat is not null or exists (select 1 from contacts_sendclaims k where k.contacts_id = "
                 "contacts.id and k.sent_at is not null))");
  const QList<qint64> inHand = personsWhere(
    sending, "exists (select 1 from contacts_sendclaims k where k.contacts_id = contacts.id and k.sent_at is null)");
  ASSERT_FALSE(inHand.isEmpty());
  ASSERT_LE(inHand.size(), kAtMostTen);
  ASSERT_LE(sent.size(), 20);
  const QString summary = number(sent.size()) + " von 50 versendet, " + number(inHand.size()) + " Zustellung ungewiss";

  // The sent history's row of the mailing and its delivery records, as the page reads them.
  const auto historyRow = [&] {
    for (std::shared_ptr<cRecordSet> rows = DB::DB_Select(cVersandAktionenRecordSet::getSQL()); rows && !rows->isEOF();
         rows->moveNext())
      if (rows->getAsInteger(QStringLiteral("id")) == sending)
        return rows->stringValue(QStringLiteral("Status"));
    return QStringLiteral("(no row)");
  };
  EXPECT_EQ(historyRow(), summary);
  QHash<QString, int> deliveries;
  for (std::shared_ptr<cRecordSet> rows =
         DB::DB_Select("select \"Status\" from f_contacts_for_emailsendings_id(" + number(sending) + ")");
       rows && !rows->isEOF(); rows->moveNext())
    ++deliveries[rows->stringValue(QStringLiteral("Status"))];
  EXPECT_EQ(deliveries.value("versendet"), sent.size());
  EXPECT_EQ(deliveries.value(winEmailTemplate::kUncertainStatus), inHand.size());
  EXPECT_EQ(deliveries.value("noch nicht versendet"), 50 - sent.size() - inHand.size());

  // The mailing's window: each recipient's row.
  winEmailTemplate* window = open(sending);
  const int statusColumn = ListBoxExtensions::getColumnIndexFromHeader(*window->LB_Contacts(), "Status");
  for (qint64 person : mPersons) {
    SCOPED_TRACE(person);
    const int row = window->getRowForContactPartnerModelID(cModelID("personen:" + number(person)));
    ASSERT_GE(row, 0);
    EXPECT_EQ(window->LB_Contacts()->Cell(row, statusColumn), sent.contains(person) ? QStringLiteral("versendet")
                                                              : inHand.contains(person)
                                                                ? winEmailTemplate::kUncertainStatus
                                                                : QStringLiteral("noch nicht versendet"));
  }

  // Each recipient's contact list, as the person window reads it: the mailing's row there.
  for (qint64 person : mPersons) {
    SCOPED_TRACE(person);
    const std::shared_ptr<cRecordSet> rows =
      DB::DB_Select("select * from vw_contacts_list where emailsendings_id = " + number(sending) +
                    " and personen_id = " + number(person));
    ASSERT_TRUE(rows && !rows->isEOF());
    EXPECT_EQ(cContact::ListedOf(*rows).shownDay("Tag"), sent.contains(person)     ? QStringLiteral("Tag")
                                                         : inHand.contains(person) ? cContact::UncertainSince("Tag")
                                                                                   : cContact::kNotSent);
  }

  // A login that may only read is told the same.
  const ProgramUser reader = makeProgramUser(QStringLiteral("killed_reader"), cPermissionValues{});
  const PgConnPtr readOnly = TestDatabase::instance().connectAs(reader.role, reader.password);
  EXPECT_EQ(
    sqlValue(readOnly.get(), "select \"Status\" from f_emailsendings(NULL, NULL, NULL, " + number(sending) + ")"),
    summary);

  // Reading took nothing back: the claims are the next send's to take back.
  EXPECT_EQ(unsettledOfTheOther(sending), inHand.size());
  EXPECT_EQ(sendTheRestWithTheDefaults(sending), inHand.size());
  endMailing();
}

// The other client of the tests above, when they start this program as one.
TEST(SecondClient, SendsTheMailingWhenTold) { SecondClient::Run(); }

}  // namespace
