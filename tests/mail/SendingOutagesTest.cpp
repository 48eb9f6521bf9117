// A mass e-mail under faults: a mail server that stops half-way, cannot be reached or freezes,
// one that limits or closes its connections, recipients the worker refuses, and an unsubscriber
// check that cannot be completed. Against the local SMTP test server, through the template
// window's own send command.
#include "HttpsTestServer.h"
#include "SendingTestSupport.h"

#include "db/DB.h"
#include "foundation/IF_MimeMessages.h"
#include "foundation/MimeMessages.h"
#include "foundation/TrackingCodes.h"
#include "mail/DeliveryStamps.h"
#include "mail/MassMailSender.h"
#include "mail/PersonalMessage.h"
#include "mail/SmtpTransfer.h"
#include "mail/UnsubscriberCheck.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThread>
#include <QTimeZone>

namespace {

using namespace SendingTestSupport;

using Answer = UserInterfaceService::ConfirmAnswer;

class SendingOutages : public SendingTest
{
protected:
  void SetUp() override
  {
    SendingTest::SetUp();
    setServer(mServer.plainPort(), false);
  }

  // The question that comes when the server fails; Action is "Wiederholen".
  static bool isServerQuestion(const UserInterfaceService::Confirmation& question)
  {
    return question.message.startsWith("Der Versand ist unterbrochen.") && question.actionCaption == "Wiederholen" &&
           question.alternateCaption == "Versand beenden";
  }
};

const QList<qint64> kFive{5002, 5003, 5004, 5005, 5006};

TEST_F(SendingOutages, AServerThatStopsHalfWayIsAskedAboutAndWiederholenGivesEveryoneOneMail)
{
  mServer.setRules(QJsonObject{{"stop_after", 2}});
  const qint64 sending = storedMailing(kFive);
  winEmailTemplate* window = open(sending);
  int asked = 0;
  mUI->answerConfirmWhenAsked([&](const UserInterfaceService::Confirmation& question) {
    ++asked;
    EXPECT_TRUE(isServerQuestion(question)) << question.message.toStdString();
    EXPECT_TRUE(
      question.message.contains("Der Mailserver 127.0.0.1:" + number(mServer.plainPort()) + " ist nicht erreichbar"))
      << question.message.toStdString();
    EXPECT_TRUE(question.explanation.startsWith("2 von 5 Mails sind versendet.")) << question.explanation.toStdString();
    // While the question is open nothing more is tried; then the server comes back.
    EXPECT_EQ(mServer.mails().size(), 2);
    mServer.setRules({});
    EXPECT_TRUE(ProcessEventsUntil([&] { return SmtpTestServer::listening(mServer.plainPort()); }, 10000));
    return Answer::Action;
  });
  EXPECT_EQ(sendAndWait(window), "Alle 5 Mails wurden erfolgreich versendet.");
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(recipientsOfMails(), addressesOf(kFive));
  for (qint64 person : kFive)
    EXPECT_EQ(status(window, person), "versendet") << person;
  EXPECT_EQ(sentPersons(sending), "5002,5003,5004,5005,5006");
}

TEST_F(SendingOutages, StoppingAfterTheServerFailedKeepsTheRestUnsentAndSaysWhy)
{
  mServer.setRules(QJsonObject{{"stop_after", 2}});
  const qint64 sending = storedMailing(kFive);
  winEmailTemplate* window = open(sending);
  mUI->answerConfirm(Answer::Alternate);
  const QString outcome = sendAndWait(window);
  ASSERT_EQ(mUI->confirmations().size(), 1u);
  EXPECT_TRUE(isServerQuestion(mUI->confirmations()[0]));
  EXPECT_TRUE(
    outcome.startsWith("Der Versand wurde abgebrochen. 2 Mails wurden erfolgreich versendet, bei 1 Mail "
                       "gab es Probleme, siehe Empfängerliste.\nDer Mailserver 127.0.0.1:" +
                       number(mServer.plainPort()) + " ist nicht erreichbar: "))
    << outcome.toStdString();
  EXPECT_EQ(mServer.mails().size(), 2);
  // What was sent is recorded as it happened; the one that failed shows its error in a few words,
  // and whole in the tip.
  QStringList rows;
  for (int row = 0; row < 5; ++row)
    rows << window->LB_Contacts()->Cell(row, 3);
  EXPECT_EQ(rows.count("versendet"), 2);
  EXPECT_EQ(rows.count("noch nicht versendet"), 2);
  const int failed = int(
    std::find_if(rows.cbegin(), rows.cend(), [](const QString& r) { return r.startsWith("Error:"); }) - rows.cbegin());
  ASSERT_LT(failed, 5);
  const QString tip = window->LB_Contacts()->CellToolTip(failed, 3);
  EXPECT_TRUE(tip.startsWith(rows[failed].section(' ', 0, 0) + " Der Mailserver 127.0.0.1:")) << tip.toStdString();
  EXPECT_GT(tip.size(), rows[failed].size()) << "the transfer's whole text: " << tip.toStdString();
  EXPECT_EQ(sentPersons(sending).count(',') + 1, 2);
  mServer.setRules({});
}

TEST_F(SendingOutages, ATestMailToAPortWithoutServerNamesTheServerAndTheReason)
{
  // Port 1 of the loopback: nothing listens there.
  setServer(1, false);
  winEmailTemplate* window = open(storedMailing({5002}));
  const QString outcome = sendAndWait(window, QStringLiteral("TI_Testmail"));
  EXPECT_TRUE(outcome.startsWith("Es wurden keine Mails versendet.\nDer Mailserver 127.0.0.1:1 ist nicht erreichbar: "))
    << outcome.toStdString();
  EXPECT_TRUE(outcome.endsWith("(Fehler 7)")) << outcome.toStdString();
  EXPECT_TRUE(mUI->confirmations().empty());
}

TEST_F(SendingOutages, ARecipientWithoutAUsableAddressIsRefusedByTheWorkerAndTheOthersAreSent)
{
  // An empty address passes the list's check; the worker refuses it.
  exec("update personen set emailadresse = NULL where id = 5004");
  const qint64 sending = storedMailing({5002, 5004, 5006});
  winEmailTemplate* window = open(sending);
  EXPECT_EQ(sendAndWait(window),
            "2 Mails wurden erfolgreich versendet, bei 1 Mail gab es Probleme, siehe Empfängerliste.");
  const QString name = plainValue("select f_personen_getfullname(p) from personen p where id = 5004");
  EXPECT_EQ(status(window, 5004), "Error:-2 Adresse ungültig");
  const int row = window->getRowForContactPartnerModelID(cModelID("personen:5004"));
  EXPECT_EQ(window->LB_Contacts()->CellToolTip(row, 3),
            "Error:-2 Die E-Mailadresse  des Empfängers " + name + " ist ungültig.");
  EXPECT_EQ(recipientsOfMails(), addressesOf({5002, 5006}));
  EXPECT_EQ(sentPersons(sending), "5002,5006");
}

// The claim on the server fails half-way (a trigger refuses the record of the third recipient):
// nobody whose record was not claimed is mailed, nothing unsent is marked sent or uncertain, every
// row not mailed says "noch nicht versendet", the claims held end, and the outcome gives the
// server's reason.
TEST_F(SendingOutages, AClaimTheServerRefusesHalfWayStopsTheSendAndGivesTheReason)
{
  const qint64 sending = storedMailing(kFive);
  winEmailTemplate* window = open(sending);
  const qint64 refused = window->RecipientModelIDOfRow(2)->getIDAsInteger();
  exec(
    "create function refuse_claim() returns trigger language plpgsql as $$ begin "
    "if new.contacts_id = " +
    number(plainValue("select id from contacts where emailsendings_id = " + number(sending) +
                      " and personen_id = " + number(refused))
             .toLongLong()) +
    " then raise exception 'Die Vormerkung ist gestört.'; end if; return new; end $$");
  exec(
    "create trigger refuse_claim before insert on contacts_sendclaims for each row execute function "
    "refuse_claim()");
  const auto dropped = qScopeGuard([] { exec("drop function refuse_claim() cascade"); });

  const QString outcome = sendAndWait(window);
  EXPECT_TRUE(outcome.startsWith("Der Versand wurde abgebrochen. ")) << outcome.toStdString();
  EXPECT_TRUE(outcome.contains("\nDie übrigen Empfänger konnten nicht für den Versand vorgemerkt werden: "))
    << outcome.toStdString();
  EXPECT_TRUE(outcome.contains("Die Vormerkung ist gestört.")) << outcome.toStdString();
  QStringList mailed;
  for (int row = 0; row < window->LB_Contacts()->ListCount(); ++row) {
    const qint64 person = window->RecipientModelIDOfRow(row)->getIDAsInteger();
    const QString cell = window->LB_Contacts()->Cell(row, 3);
    if (row >= 2) {
      EXPECT_EQ(cell, "noch nicht versendet") << person;
      continue;
    }
    EXPECT_TRUE(cell == "versendet" || cell == "noch nicht versendet") << person << " " << cell.toStdString();
    if (cell == "versendet")
      mailed << number(person);
  }
  EXPECT_FALSE(mailed.isEmpty()) << "the first record is claimed alone, before the refused one";
  QStringList addresses;
  for (const QString& person : mailed)
    addresses << "p" + person + "@example.org";
  addresses.sort();
  EXPECT_EQ(recipientsOfMails(), addresses);
  std::sort(mailed.begin(), mailed.end());
  EXPECT_EQ(sentPersons(sending), mailed.join(','));
  EXPECT_EQ(plainValue("select count(*) from contacts where deliveryuncertainat is not null and emailsendings_id = " +
                       number(sending)),
            "0");
  EXPECT_EQ(plainValue("select count(*) from contacts_sendclaims"), "0");
}

// A message builder that fails for two recipients as no plugin's does: one raises, one gives no
// message; everybody else's message is the plugin's.
class FailingBuilder : public IF_MimeMessages
{
public:
  QByteArray Build(const MimeMessageParts& parts) override
  {
    const QString to = parts.to.value(0).address;
    if (to == "p5004@example.org")
      throw std::runtime_error("Der Zeichensatz der Vorlage ist nicht lesbar.");
    if (to == "p5005@example.org")
      return {};
    return MimeMessages::Get().Build(parts);
  }
  std::optional<ParsedMimeMessage> Parse(const QByteArray& rawSource) override
  {
    return MimeMessages::Get().Parse(rawSource);
  }
};

// A message the worker cannot build fails for its recipient alone, with the reason, and counts
// as a failure: never as sent, nor as uncertain, nor as an address that is wrong; the others are
// mailed and the send ends with every claim given back.
TEST_F(SendingOutages, AMessageTheWorkerCannotBuildIsThatRecipientsFailureWithItsReason)
{
  FailingBuilder builder;
  cEmailSendThread::setMessageBuilder(&builder);
  const auto restored = qScopeGuard([] { cEmailSendThread::setMessageBuilder(nullptr); });
  const qint64 sending = storedMailing(kFive);
  winEmailTemplate* window = open(sending);
  EXPECT_EQ(sendAndWait(window),
            "3 Mails wurden erfolgreich versendet, bei 2 Mails gab es Probleme, siehe Empfängerliste.");
  const auto tip = [&](qint64 person) {
    return window->LB_Contacts()->CellToolTip(
      window->getRowForContactPartnerModelID(cModelID("personen:" + number(person))), 3);
  };
  EXPECT_EQ(status(window, 5004), "Error:-13 nicht erstellbar");
  EXPECT_EQ(tip(5004), "Error:-13 Der Zeichensatz der Vorlage ist nicht lesbar.");
  EXPECT_EQ(status(window, 5005), "Error:-13 nicht erstellbar");
  EXPECT_EQ(tip(5005), "Error:-13 setup failed");
  for (qint64 person : {5002, 5003, 5006})
    EXPECT_EQ(status(window, person), "versendet") << person;
  EXPECT_EQ(recipientsOfMails(), addressesOf({5002, 5003, 5006}));
  EXPECT_EQ(sentPersons(sending), "5002,5003,5006");
  EXPECT_EQ(plainValue("select count(*) from contacts where deliveryuncertainat is not null and emailsendings_id = " +
                       number(sending)),
            "0");
  EXPECT_EQ(plainValue("select count(*) from contacts_sendclaims"), "0");
}

// A sent time the database could not take when its mail went out is kept in a file of the user's
// and written after the next login of a later run; a record that has a sent time keeps it.
TEST_F(SendingOutages, AKeptSentTimeReachesTheDatabaseAfterTheNextLoginOfALaterRun)
{
  const qint64 sending = storedMailing({5002});
  const qint64 contact = plainValue("select id from contacts where emailsendings_id = " + number(sending)).toLongLong();
  DeliveryStamps& stamps = DeliveryStamps::instance();
  stamps.setRetryMilliseconds(3600 * 1000);
  const QDateTime sentAt(QDate(2026, 5, 4), QTime(10, 11, 12));
  stamps.Keep({contact, sentAt, QStringLiteral("Gast")});
  // The program ends before the database takes it.
  stamps.Clear(true);
  DB::reset();
  ASSERT_TRUE(stamps.Pending().isEmpty());
  connectAs(anna());
  stamps.Resume();
  EXPECT_TRUE(stamps.Pending().isEmpty());
  EXPECT_EQ(plainValue("select datetimesentonat from contacts where id = " + number(contact)), "2026-05-04 10:11:12");
  stamps.Keep({contact, sentAt.addDays(1), QStringLiteral("Gast")});
  EXPECT_TRUE(stamps.WriteNow());
  EXPECT_EQ(plainValue("select datetimesentonat from contacts where id = " + number(contact)), "2026-05-04 10:11:12");
  stamps.setRetryMilliseconds(5000);
}

// The check before a send: an unsubscribed recipient stops it, and so does a fetch from the
// tracking service that failed, unless the user, told the risk, sends all the same.
TEST_F(SendingOutages, AnUnsubscriberCheckThatFailsOrFindsSomebodyKeepsTheMailingBack)
{
  HttpsTestServer& web = HttpsTestServer::instance();
  web.startTest();
  const QString proxy = web.httpsUrl(QString());
  const QString place = "127.0.0.1:" + QString::number(QUrl(proxy).port());
  struct Case
  {
    const char* what;
    bool unsubscribed;
    QString proxy;
    std::optional<Answer> answer;
    bool sent;
    // What the local HTTPS server answers as the proxy, and the reason the question gives.
    QJsonObject route = {};
    QString reason = {};
    bool cancel = false;
  };
  const Case cases[] = {
    {"an unsubscriber among the recipients", true, "", std::nullopt, false},
    {"the service unreachable, not sent",
     false,
     "https://127.0.0.1:1",
     Answer::Alternate,
     false,
     {},
     "127.0.0.1:1 ist nicht erreichbar."},
    {"the service unreachable, sent all the same", false, "https://127.0.0.1:1", Answer::Action, true},
    {"no service set up, not sent", false, "", Answer::Alternate, false},
    {"an error status reading false",
     false,
     proxy,
     Answer::Alternate,
     false,
     {{"status", 500}, {"body", "false"}},
     place + " antwortete mit dem HTTP-Status 500."},
    {"a byte every half second, Abbrechen",
     false,
     proxy,
     Answer::Alternate,
     false,
     {{"body", QString(200, u' ') + "false"}, {"trickle", 0.5}},
     "Die Abfrage wurde abgebrochen.",
     true},
  };
  // The application's own fetch.
  winEmailTemplate::setUnsubscriberFetch(&UnsubscriberCheck::FetchNew);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mServer.startTest();
    exec("delete from unsubscriber");
    if (c.unsubscribed) {
      InstallationSettings::setValue(InstallationSettings::Key::TrackingProxyHost, QString());
      winEmailTemplate::setUnsubscriberFetch([] { return QString(); });
      exec("insert into unsubscriber (email, companies_id) values ('P5004@example.org', NULL)");
    } else {
      winEmailTemplate::setUnsubscriberFetch(&UnsubscriberCheck::FetchNew);
      InstallationSettings::setValue(InstallationSettings::Key::TrackingProxyHost, c.proxy);
      web.route(QString::fromLatin1(TrackingCodes::kProxyPath), c.route);
      WebServiceSettings::setCertificateAuthorityFile(web.caFile());
    }
    mUI->cancelProgressAt(c.cancel ? 1 : -1);
    const qint64 sending = storedMailing({5002, 5004});
    winEmailTemplate* window = open(sending);
    const std::size_t asked = mUI->confirmations().size();
    const std::size_t told = mUI->messages().size();
    if (c.answer)
      mUI->answerConfirm(*c.answer);
    window->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
    if (c.sent) {
      ASSERT_TRUE(
        ProcessEventsUntil([&] { return window->EmailSendThread() && window->EmailSendThread()->IsDone(); }, 60000));
    }
    if (c.answer) {
      ASSERT_EQ(mUI->confirmations().size(), asked + 1);
      const UserInterfaceService::Confirmation question = mUI->confirmations().back();
      EXPECT_TRUE(question.message.startsWith("Es gab ein Problem bei der Überprüfung der Unsubscriber. "))
        << question.message.toStdString();
      if (!c.reason.isEmpty()) {
        EXPECT_EQ(question.message.toStdString(),
                  ("Es gab ein Problem bei der Überprüfung der Unsubscriber. " + c.reason).toStdString());
      }
      EXPECT_TRUE(question.explanation.contains("rechtliche Folgen"));
      // Return keeps the mail back.
      EXPECT_TRUE(question.destroys);
      EXPECT_EQ(question.alternateCaption, "Nicht senden");
    } else {
      ASSERT_EQ(mUI->messages().size(), told + 1);
      EXPECT_TRUE(
        mUI->messages().back().message.startsWith("1 Empfänger hat sich für den ausgewählten Kunden "
                                                  "ausgetragen"));
    }
    EXPECT_EQ(mServer.mails().size(), c.sent ? 2 : 0);
    EXPECT_EQ(plainValue("select coalesce(sentonat::text, '') from emailsendings where id = " + number(sending)) != "",
              c.sent);
    window->SetClean();
    window->close();
  }
  exec("delete from unsubscriber");
}

// The transfer's waits end at the stall time, also the wait for the answer to the data.
TEST(SmtpTransferWaits, AFrozenServerHoldsAMessageNoLongerThanTheStallTime)
{
  SmtpTestServer& server = SmtpTestServer::instance();
  server.startTest();
  server.setRules(QJsonObject{{"data_delay", 6}});
  SmtpTransfer::Request request;
  request.host = QStringLiteral("127.0.0.1");
  request.port = server.plainPort();
  request.fromAddress = QStringLiteral("anna@example.org");
  request.toAddress = QStringLiteral("b@example.org");
  request.message = "Subject: x\r\nTo: b@example.org\r\nMIME-Version: 1.0\r\n\r\nHallo\r\n";
  request.stalledSeconds = 2;
  QElapsedTimer clock;
  clock.start();
  const SmtpTransfer::Result result = SmtpTransfer::Send(request);
  EXPECT_LT(clock.elapsed(), 6000);
  EXPECT_EQ(result.code, 28) << result.errorText.toStdString();
  EXPECT_EQ(result.failure, SmtpTransfer::Result::Failure::Server);
  // The message went out whole; only its answer is missing.
  EXPECT_TRUE(result.inDoubt);
  server.setRules({});
}

// The check the transfer asks while it waits (the send's claims, its stop) may throw, as a worker
// told to end does: the throw reaches the sender past libcurl, and the next message goes out
// whole on a new connection.
TEST(SmtpTransferWaits, WhatTheWaitingCheckThrowsReachesTheSenderAndTheNextMessageGoesOut)
{
  SmtpTestServer& server = SmtpTestServer::instance();
  server.startTest();
  server.setRules(QJsonObject{{"data_delay", QJsonObject{{"b@example.org", 1.0}}}});
  SmtpTransfer::Server settings;
  settings.host = QStringLiteral("127.0.0.1");
  settings.port = server.plainPort();
  settings.stalledSeconds = 10;
  SmtpTransfer transfer(settings);
  const QByteArray message = "Subject: x\r\nTo: b@example.org\r\nMIME-Version: 1.0\r\n\r\nHallo\r\n";
  int asked = 0;
  const std::function<bool()> throwing = [&asked]() -> bool {
    // Once the transfer is under way, not at its start.
    if (++asked > 1)
      throw std::runtime_error("beendet");
    return false;
  };
  try {
    transfer.Send(QStringLiteral("anna@example.org"), QStringLiteral("b@example.org"), message, throwing);
    ADD_FAILURE() << "what the check threw did not reach the sender";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "beendet");
  }
  EXPECT_GT(asked, 1);
  const SmtpTransfer::Result next =
    transfer.Send(QStringLiteral("anna@example.org"), QStringLiteral("c@example.org"), message, {});
  EXPECT_TRUE(next.succeeded()) << next.errorText.toStdString();
  const QJsonArray mails = server.waitForMails(1);
  ASSERT_EQ(mails.size(), 1);
  EXPECT_EQ(mails[0].toObject().value("rcpt_tos").toArray(), QJsonArray{"c@example.org"});
  server.setRules({});
}

// The recipients r1@example.org ... of a plain mailing, and the mailing.
std::vector<PersonalMessage::Recipient> plainRecipients(int count)
{
  std::vector<PersonalMessage::Recipient> recipients;
  for (int i = 1; i <= count; ++i) {
    PersonalMessage::Recipient r;
    r.modelId = QStringLiteral("personen:%1").arg(i);
    r.address = QStringLiteral("r%1@example.org").arg(i);
    r.addressValid = true;
    r.html = QStringLiteral("<p>Nr. %1</p>").arg(i);
    recipients.push_back(r);
  }
  return recipients;
}

PersonalMessage::Mailing plainMailing()
{
  PersonalMessage::Mailing mailing;
  mailing.fromAddress = QStringLiteral("anna@example.org");
  mailing.subject = QStringLiteral("Hallo");
  mailing.customerId = QStringLiteral("NULL");
  return mailing;
}

MassMailSender::Server plainServer(int stalledSeconds)
{
  MassMailSender::Server smtp;
  smtp.host = QStringLiteral("127.0.0.1");
  smtp.port = SmtpTestServer::instance().plainPort();
  smtp.stalledSeconds = stalledSeconds;
  return smtp;
}

// How many messages each recipient got, in the recipients' order ("1,1,0,1").
QString arrivals(const SmtpTestServer& server, int count)
{
  QStringList numbers;
  for (int i = 1; i <= count; ++i) {
    int n = 0;
    for (const QJsonValue& mail : server.mails())
      n += mail.toObject().value("rcpt_tos").toArray().at(0).toString() == QStringLiteral("r%1@example.org").arg(i);
    numbers << QString::number(n);
  }
  return numbers.join(',');
}

// One connection for a whole mailing, renewed after a failure, after the server closed it and
// as often as a server with a limit per connection asks.
TEST(SmtpConnections, OneConnectionCarriesTheMailingAndIsRenewedWhenItMustBe)
{
  SmtpTestServer& server = SmtpTestServer::instance();
  struct Case
  {
    const char* what;
    QJsonObject rules;
    int arrive;
    int connections;
    int refusals;
  };
  const Case cases[] = {
    {"kept", {}, 6, 1, 0},
    {"after a refused recipient", QJsonObject{{"reject_rcpt", QJsonArray{"r2@example.org"}}}, 5, 2, 0},
    {"after the server closed it", QJsonObject{{"close_after_message", true}}, 6, 6, 0},
    {"two messages per connection", QJsonObject{{"messages_per_connection", 2}}, 6, 3, 1},
  };
  const PersonalMessage::Mailing mailing = plainMailing();
  const std::vector<PersonalMessage::Recipient> recipients = plainRecipients(6);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server.startTest();
    server.setRules(c.rules);
    MassMailSender sender(MimeMessages::Get(), mailing, plainServer(5));
    int failed = 0;
    sender.SendAll(
      recipients, [] { return false; },
      [&](std::size_t, const MassMailSender::Outcome& outcome) { failed += outcome.code == 0 ? 0 : 1; });
    EXPECT_EQ(server.waitForMails(c.arrive).size(), c.arrive);
    EXPECT_EQ(failed, 6 - c.arrive);
    EXPECT_EQ(server.connections("plain"), c.connections);
    EXPECT_EQ(sender.ConnectionsOpened(), c.connections);
    EXPECT_EQ(server.refusals(), c.refusals);
  }
  server.setRules({});
}

}  // namespace

namespace {

// What a server does after the data of a message on a connection that carried one before: a
// message it took is never sent again, whatever fails next, and one it answered is not in doubt.
TEST(SmtpAfterTheData, AMessageTheServerTookIsNeverSentAgainAndAnAnsweredOneIsNotInDoubt)
{
  SmtpTestServer& server = SmtpTestServer::instance();
  struct Case
  {
    const char* what;
    QJsonObject rules;
    QString arrivals;  // per recipient
    int asked;         // questions after a failure of the server
    bool inDoubt;      // the second recipient's
    int connections;
  };
  const Case cases[] = {
    {"taken, then the connection dropped before the answer",
     QJsonObject{{"drop_after_data", QJsonArray{"r2@example.org"}}}, "1,1,1,1", 1, true, 2},
    {"refused after the data",
     QJsonObject{{"data_reply", QJsonObject{{"r2@example.org", "554 5.6.0 Inhalt abgelehnt"}}}}, "1,0,1,1", 0, false,
     2},
    {"refused for now after the data",
     QJsonObject{{"data_reply", QJsonObject{{"r2@example.org", "451 4.3.0 Bitte spaeter"}}}}, "1,0,1,1", 0, false, 2},
    {"closing after the data, not taken",
     QJsonObject{{"data_reply", QJsonObject{{"r2@example.org", "421 4.3.2 Wartung"}}}}, "1,1,1,1", 1, false, 2},
  };
  const std::vector<PersonalMessage::Recipient> recipients = plainRecipients(4);
  const PersonalMessage::Mailing mailing = plainMailing();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server.startTest();
    server.setRules(c.rules);
    MassMailSender sender(MimeMessages::Get(), mailing, plainServer(5));
    std::size_t taken = 0;
    int asked = 0;
    std::vector<MassMailSender::Outcome> outcomes;
    MassMailSender::Run run;
    run.next = [&]() -> std::optional<PersonalMessage::Recipient> {
      if (taken >= recipients.size())
        return std::nullopt;
      return recipients[taken++];
    };
    run.report = [&](std::size_t, const PersonalMessage::Recipient&, const MassMailSender::Outcome& outcome) {
      outcomes.push_back(outcome);
    };
    // "Wiederholen", once the server is itself again.
    run.serverFailed = [&](std::size_t, const PersonalMessage::Recipient&, const MassMailSender::Outcome&) {
      ++asked;
      server.setRules({});
      return MassMailSender::Decision::Retry;
    };
    sender.SendAll(run);
    EXPECT_EQ(arrivals(server, 4), c.arrivals);
    EXPECT_EQ(asked, c.asked);
    ASSERT_EQ(outcomes.size(), 4u);
    EXPECT_EQ(outcomes[1].inDoubt, c.inDoubt) << outcomes[1].text.toStdString();
    EXPECT_EQ(outcomes[1].code == 0, c.arrivals == "1,1,1,1" && !c.inDoubt) << outcomes[1].text.toStdString();
    for (std::size_t i : {0u, 2u, 3u})
      EXPECT_EQ(outcomes[i].code, 0) << i << ": " << outcomes[i].text.toStdString();
    EXPECT_EQ(sender.ConnectionsOpened(), c.connections);
  }
  server.setRules({});
}

QDateTime dateOf(const QByteArray& raw)
{
  const QByteArray header = "\r\n" + raw.left(raw.indexOf("\r\n\r\n"));
  const qsizetype at = header.indexOf("\r\nDate: ");
  if (at < 0 || header.indexOf("\r\nDate: ", at + 1) >= 0)
    return {};
  const qsizetype end = header.indexOf("\r\n", at + 2);
  return QDateTime::fromString(QString::fromLatin1(header.mid(at + 8, end < 0 ? -1 : end - at - 8)), Qt::RFC2822Date);
}

// Messages are built ahead of their turn; each is dated when it goes out, also after the user
// took a while to answer that the send is to go on.
TEST(SmtpAfterTheData, AMessageIsDatedWhenItGoesOut)
{
  SmtpTestServer& server = SmtpTestServer::instance();
  server.startTest();
  server.setRules(QJsonObject{{"stop_after", 1}});
  const std::vector<PersonalMessage::Recipient> recipients = plainRecipients(5);
  const PersonalMessage::Mailing mailing = plainMailing();
  MassMailSender sender(MimeMessages::Get(), mailing, plainServer(5));
  std::size_t taken = 0;
  QDateTime answered;
  MassMailSender::Run run;
  run.next = [&]() -> std::optional<PersonalMessage::Recipient> {
    if (taken >= recipients.size())
      return std::nullopt;
    return recipients[taken++];
  };
  run.report = [](std::size_t, const PersonalMessage::Recipient&, const MassMailSender::Outcome&) {};
  run.serverFailed = [&](std::size_t, const PersonalMessage::Recipient&, const MassMailSender::Outcome&) {
    // The user reads the question for a while; meanwhile the server comes back.
    server.setRules({});
    QThread::sleep(2);
    EXPECT_TRUE(ProcessEventsUntil([&] { return SmtpTestServer::listening(server.plainPort()); }, 10000));
    answered = QDateTime::currentDateTime();
    return MassMailSender::Decision::Retry;
  };
  sender.SendAll(run);
  const QJsonArray mails = server.mails();
  ASSERT_EQ(mails.size(), 5);
  // Whole seconds in the header.
  const QDateTime floor = answered.addMSecs(-answered.time().msec());
  for (int i = 1; i < 5; ++i) {
    const QDateTime date = dateOf(server.raw(mails[i].toObject()));
    ASSERT_TRUE(date.isValid()) << i << ": " << server.raw(mails[i].toObject()).left(300).toStdString();
    EXPECT_GE(date, floor) << i << ": " << date.toString(Qt::ISODate).toStdString() << " before "
                           << floor.toString(Qt::ISODate).toStdString();
  }
  EXPECT_TRUE(dateOf(server.raw(mails[0].toObject())) < floor);
}

TEST(SmtpAfterTheData, TheDateHeaderIsReplacedWithItsFoldedLinesAndAddedWhenMissing)
{
  const QDateTime when(QDate(2026, 3, 5), QTime(10, 11, 12), QTimeZone(3600));
  const QByteArray stamped = "Date: Thu, 05 Mar 2026 10:11:12 +0100";
  struct Case
  {
    const char* what;
    QByteArray message;
    QByteArray expected;
  };
  const Case cases[] = {
    {"in the middle", "From: a@example.org\r\nDate: Mon, 2 Mar 2026 08:00:00 +0100\r\nSubject: x\r\n\r\nDate: body\r\n",
     "From: a@example.org\r\n" + stamped + "\r\nSubject: x\r\n\r\nDate: body\r\n"},
    {"folded, last", "From: a@example.org\r\nDATE: Mon,\r\n 2 Mar 2026 08:00:00 +0100\r\n\r\nHallo\r\n",
     "From: a@example.org\r\n" + stamped + "\r\n\r\nHallo\r\n"},
    {"none", "From: a@example.org\r\n\r\nDate: im Text\r\n",
     stamped + "\r\nFrom: a@example.org\r\n\r\nDate: im Text\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QByteArray message = c.message;
    MassMailSender::StampDate(message, when);
    EXPECT_EQ(message.toStdString(), c.expected.toStdString());
  }
}

}  // namespace
