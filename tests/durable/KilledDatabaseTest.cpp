// A mass e-mail whose database server is killed while a mail is in flight, on a server whose
// commits survive that (DurableServer): the mail that went out is named, its sent time is
// written once the server is back, and the next send does not mail that recipient again.
#include "DurableServer.h"
#include "SecondClient.h"
#include "SendingTestSupport.h"

#include "mail/DeliveryStamps.h"

namespace {

using namespace SendingTestSupport;

// Before anything asks for the test database: it lives on the durable server. A second client of
// a test (KilledClientTest.cpp) is told where.
class OnDurableServer : public ::testing::Environment
{
public:
  void SetUp() override
  {
    if (!SecondClient::isRunningAsOne())
      DurableServer::instance().becomeTestServer();
  }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new OnDurableServer);

class KilledDatabase : public SendingTest
{
protected:
  void SetUp() override
  {
    SendingTest::SetUp();
    setServer(mServer.plainPort(), false);
    DeliveryStamps::instance().setRetryMilliseconds(200);
  }
  void TearDown() override
  {
    if (!DurableServer::instance().running())
      DurableServer::instance().restart();
    DeliveryStamps::instance().setRetryMilliseconds(5000);
    SendingTest::TearDown();
  }

  QStringList rowsSent(winEmailTemplate* window) const
  {
    QStringList names;
    for (int row = 0; row < window->LB_Contacts()->ListCount(); ++row)
      if (window->LB_Contacts()->Cell(row, 3) == "versendet")
        names << window->LB_Contacts()->Cell(row, 0);
    return names;
  }
};

TEST_F(KilledDatabase, TheMailInFlightIsNamedStampedWhenTheServerIsBackAndNotSentAgain)
{
  const QList<qint64> five{5002, 5003, 5004, 5005, 5006};
  // A second per message: the kill falls into the third one's transfer.
  mServer.setRules(QJsonObject{{"data_delay", 1.0}});
  const qint64 sending = storedMailing(five);
  winEmailTemplate* window = open(sending);
  window->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
  cEmailSendThread* thread = window->EmailSendThread();
  ASSERT_NE(thread, nullptr) << mUI->transcript().join("\n").toStdString();
  // The third record is claimed only as its mail goes: the kill waits for that mail to be on the
  // server (in its second), with the two before it stamped.
  ASSERT_TRUE(
    ProcessEventsUntil([&] { return mServer.dataReceived() == 3 && sentPersons(sending).count(',') == 1; }, 60000));
  DurableServer::instance().kill();
  ASSERT_TRUE(ProcessEventsUntil([&] { return thread->IsDone(); }, 60000));

  // Whoever got a mail reads "versendet", and the message names the one whose record failed.
  const QStringList sent = rowsSent(window);
  ASSERT_GE(sent.size(), 3);
  EXPECT_EQ(mServer.mails().size(), sent.size());
  QString told;
  for (const auto& message : mUI->messages())
    if (message.message.startsWith("Konnte den Versand an "))
      told = message.message;
  ASSERT_FALSE(told.isEmpty()) << mUI->transcript().join("\n").toStdString();
  const QString name = told.mid(QString("Konnte den Versand an ").size()).section(" nicht in der Datenbank", 0, 0);
  EXPECT_TRUE(sent.contains(name)) << name.toStdString();
  EXPECT_TRUE(told.contains(name + " hat die Mail erhalten")) << told.toStdString();
  const QString outcome = mUI->windowMessages().back().message;
  EXPECT_TRUE(outcome.startsWith("Der Versand wurde abgebrochen. " + number(sent.size()) +
                                 " von 5 Mails wurden "
                                 "versendet.\n"))
    << outcome.toStdString();
  EXPECT_TRUE(outcome.contains("Noch nicht in der Datenbank vermerkt (wird nachgeholt):\n• " + name))
    << outcome.toStdString();

  // Back: the kept sent times go in by themselves, and so does the end of the send: what it never
  // mailed is free again, nothing is left uncertain.
  DurableServer::instance().restart();
  ASSERT_TRUE(ProcessEventsUntil(
    [&] {
      return DeliveryStamps::instance().Pending().isEmpty() && DeliveryStamps::instance().PendingClaimEnds().isEmpty();
    },
    30000));
  EXPECT_EQ(sentPersons(sending).split(',').size(), sent.size());
  EXPECT_EQ(plainValue("select count(*) from contacts_sendclaims"), "0");
  EXPECT_EQ(plainValue("select count(*) from contacts where deliveryuncertainat is not null"), "0");

  // The next send, "nur an die anderen": everybody ends with exactly one mail.
  mServer.setRules({});
  mUI->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
  const QString again = sendAndWait(window);
  EXPECT_EQ(again, sent.size() == 4 ? "Die Mail wurde erfolgreich versendet."
                                    : "Alle " + number(5 - sent.size()) + " Mails wurden erfolgreich versendet.");
  ASSERT_FALSE(mUI->confirmations().empty());
  EXPECT_TRUE(mUI->confirmations().back().actionCaption.startsWith("nur an die anderen "));
  EXPECT_EQ(recipientsOfMails(), addressesOf(five));
  EXPECT_EQ(sentPersons(sending), "5002,5003,5004,5005,5006");
}

}  // namespace
