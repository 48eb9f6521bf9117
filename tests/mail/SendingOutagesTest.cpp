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
    outcome.startsWith("Der Versand wurde abgebrochen. 2 Mails wurden erfolgreich versendet, bei 1 Mails "
                       "gab es Probleme, siehe Empfängerliste.\nDer Mailserver 127.0.0.1:" +
                       number(mServer.plainPort()) + " ist nicht erreichbar: "))
    << outcome.toStdString();
  EXPECT_EQ(mServer.mails().size(), 2);
  // What was sent is recorded as it happened; the one that failed shows its whole error.
  QStringList rows;
  for (int row = 0; row < 5; ++row)
    rows << window->LB_Contacts()->Cell(row, 3);
  EXPECT_EQ(rows.count("versendet"), 2);
  EXPECT_EQ(rows.count("noch nicht versendet"), 2);
  const int failed = int(
    std::find_if(rows.cbegin(), rows.cend(), [](const QString& r) { return r.startsWith("Error:"); }) - rows.cbegin());
  ASSERT_LT(failed, 5);
  EXPECT_EQ(window->LB_Contacts()->CellToolTip(failed, 3), rows[failed]);
  EXPECT_GT(rows[failed].size(), 30) << "the transfer's whole text: " << rows[failed].toStdString();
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
            "2 Mails wurden erfolgreich versendet, bei 1 Mails gab es Probleme, siehe Empfängerliste.");
  const QString name = plainValue("select f_personen_getfullname(p) from personen p where id = 5004");
  EXPECT_EQ(status(window, 5004), "Error:-2 Die E-Mailadresse  des Empfängers " + name + " ist ungültig.");
  EXPECT_EQ(recipientsOfMails(), addressesOf({5002, 5006}));
  EXPECT_EQ(sentPersons(sending), "5002,5006");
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
      EXPECT_TRUE(question.message.startsWith("Die Unsubscriber konnten nicht vollständig geprüft werden: "))
        << question.message.toStdString();
      if (!c.reason.isEmpty()) {
        EXPECT_EQ(question.message.toStdString(),
                  ("Die Unsubscriber konnten nicht vollständig geprüft werden: " + c.reason).toStdString());
      }
      EXPECT_TRUE(question.explanation.contains("rechtliche Folgen"));
      // Return keeps the mail back.
      EXPECT_TRUE(question.destroys);
      EXPECT_EQ(question.alternateCaption, "Nicht senden");
    } else {
      ASSERT_EQ(mUI->messages().size(), told + 1);
      EXPECT_TRUE(
        mUI->messages().back().message.startsWith("1 Empfänger haben sich für den ausgewählten Kunden "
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
  PersonalMessage::Mailing mailing;
  mailing.fromAddress = QStringLiteral("anna@example.org");
  mailing.subject = QStringLiteral("Hallo");
  mailing.customerId = QStringLiteral("NULL");
  std::vector<PersonalMessage::Recipient> recipients;
  for (int i = 1; i <= 6; ++i) {
    PersonalMessage::Recipient r;
    r.modelId = QStringLiteral("personen:%1").arg(i);
    r.address = QStringLiteral("r%1@example.org").arg(i);
    r.addressValid = true;
    r.html = QStringLiteral("<p>Nr. %1</p>").arg(i);
    recipients.push_back(r);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server.startTest();
    server.setRules(c.rules);
    MassMailSender::Server smtp;
    smtp.host = QStringLiteral("127.0.0.1");
    smtp.port = server.plainPort();
    smtp.stalledSeconds = 5;
    MassMailSender sender(MimeMessages::Get(), mailing, smtp);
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
