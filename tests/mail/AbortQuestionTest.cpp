// The questions that stand while a mass e-mail to the local SMTP test server runs: the send holds
// before its next mail while the progress sheet's abort question stands, and a question answered
// after the send ended, or after its window went, answers nothing.
#include "SendingTestSupport.h"
#include "WaitingThreads.h"

#include "mail/gui/cEmailSendThread.h"
#include "mail/gui/winEmailTemplate.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/detail/winProgress.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QTest>

using namespace MailTestSupport;

namespace {

using namespace SendingTestSupport;

using Answer = UserInterfaceService::ConfirmAnswer;

class AbortQuestion : public SendingTest
{
protected:
  void SetUp() override
  {
    SendingTest::SetUp();
    setServer(mServer.plainPort(), false);
    // The server holds an answer for as long as the test needs, not for a stall.
    cEmailSendThread::setStalledSeconds(300);
  }

  // The address of the recipient in the row (the rows' order is the send's).
  static QString addressOfRow(winEmailTemplate* window, int row)
  {
    return "p" + number(window->RecipientModelIDOfRow(row)->getIDAsInteger()) + "@example.org";
  }

  // Starts the send with the server holding its answer to the mail of the row, and presses Escape
  // on the progress sheet once that mail is in the server's hands: the question comes while it is
  // in flight, however slowly the machine runs.
  cEmailSendThread* escapeWhileInFlight(winEmailTemplate* window, int row)
  {
    mServer.setRules(QJsonObject{{"data_hold", QJsonArray{addressOfRow(window, row)}}});
    window->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
    cEmailSendThread* thread = window->EmailSendThread();
    EXPECT_NE(thread, nullptr);
    if (!thread)
      return nullptr;
    EXPECT_TRUE(ProcessEventsUntil([&] { return mServer.dataReceived() == row + 1; }, 60000));
    auto* sheet = dynamic_cast<winProgress*>(winEmailTemplate::getWinProgress(false));
    EXPECT_NE(sheet, nullptr);
    if (sheet)
      QTest::keyClick(sheet, Qt::Key_Escape);
    return thread;
  }

  static bool isAbortQuestion(const UserInterfaceService::Confirmation& question)
  {
    return question.message == "Soll der Vorgang wirklich abgebrochen werden?" &&
           question.actionCaption == "Abbrechen" && question.alternateCaption == "nicht abbrechen" && question.destroys;
  }
};

const QList<qint64> kFive{5002, 5003, 5004, 5005, 5006};

// Escape during the second mail: it is answered and stamped, then nothing more goes while the
// question stands, and the server holds no claim of the send. "nicht abbrechen" sends the other
// three, "Abbrechen" none of them, leaving them unsent and nobody uncertain.
TEST_F(AbortQuestion, TheSendHoldsBeforeItsNextMailWhileTheQuestionStands)
{
  struct Case
  {
    Answer answer;
    int mails;
    QString outcome;
  };
  const Case cases[] = {
    {Answer::Alternate, 5, "Alle 5 Mails wurden erfolgreich versendet."},
    {Answer::Action, 2, "Der Versand wurde abgebrochen. 2 von 5 Mails wurden versendet."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outcome.toStdString());
    mServer.startTest();
    const qint64 sending = storedMailing(kFive);
    winEmailTemplate* window = open(sending);
    bool held = false;
    int asked = 0;
    const QSet<qint64> before = WaitingThreads::All();
    mUI->answerConfirmWhenAsked([&](const UserInterfaceService::Confirmation& question) {
      ++asked;
      EXPECT_TRUE(isAbortQuestion(question)) << question.message.toStdString();
      cEmailSendThread* thread = window->EmailSendThread();
      QObject::connect(thread, &cEmailSendThread::held, window, [&held] { held = true; });
      // The mail in flight gets its answer; the send then holds before the third.
      mServer.setRules({});
      EXPECT_TRUE(ProcessEventsUntil([&] { return held || thread->IsDone(); }, 60000));
      EXPECT_TRUE(held) << "the send went on while the question stood";
      EXPECT_TRUE(WaitingThreads::UntilNewThreadsWait(before)) << "a thread of the send still works";
      EXPECT_EQ(mServer.dataReceived(), 2);
      EXPECT_EQ(mServer.mails().size(), 2);
      // The second mail's sent time and the claims' end reach the server beside the send, on the
      // query thread, a moment after the send has come to hold.
      EXPECT_TRUE(ProcessEventsUntil(
        [&] {
          return sentPersons(sending).count(',') + 1 == 2 &&
                 plainValue("select count(*) from contacts_sendclaims") == "0";
        },
        60000));
      EXPECT_EQ(sentPersons(sending).count(',') + 1, 2);
      EXPECT_EQ(plainValue("select count(*) from contacts_sendclaims"), "0") << "a held send keeps nothing claimed";
      return c.answer;
    });
    cEmailSendThread* thread = escapeWhileInFlight(window, 1);
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(ProcessEventsUntil([&] { return thread->IsDone(); }, 60000));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(mUI->windowMessages().back().message, c.outcome);
    EXPECT_EQ(mServer.mails().size(), c.mails);
    EXPECT_EQ(recipientsOfMails().removeDuplicates(), 0) << "nobody is mailed twice";
    QStringList rows;
    for (int row = 0; row < 5; ++row)
      rows << window->LB_Contacts()->Cell(row, 3);
    EXPECT_EQ(rows.count("versendet"), c.mails);
    EXPECT_EQ(rows.count("noch nicht versendet"), 5 - c.mails);
    EXPECT_EQ(plainValue("select count(*) from contacts where deliveryuncertainat is not null and "
                         "emailsendings_id = " +
                         number(sending)),
              "0");
    EXPECT_EQ(plainValue("select count(*) from contacts_sendclaims"), "0");
  }
}

// Escape during the last mail: nothing is left to hold, the send ends while the question stands
// and its sheet goes; "Abbrechen" answered then stops nothing and touches no window.
TEST_F(AbortQuestion, AnAnswerAfterTheSendEndedAnswersNothing)
{
  const qint64 sending = storedMailing({5002, 5003, 5004});
  winEmailTemplate* window = open(sending);
  mUI->answerConfirmWhenAsked([&](const UserInterfaceService::Confirmation& question) {
    EXPECT_TRUE(isAbortQuestion(question)) << question.message.toStdString();
    EXPECT_NE(winEmailTemplate::getWinProgress(false), nullptr);
    cEmailSendThread* thread = window->EmailSendThread();
    mServer.setRules({});
    EXPECT_TRUE(ProcessEventsUntil([&] { return thread->IsDone(); }, 60000));
    EXPECT_EQ(mUI->windowMessages().back().message, "Alle 3 Mails wurden erfolgreich versendet.");
    EXPECT_TRUE(ProcessEventsUntil([&] { return winEmailTemplate::getWinProgress(false) == nullptr; }, 10000));
    // As the question's own loop would: what the closed sheet left to be deleted goes now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return Answer::Action;
  });
  cEmailSendThread* thread = escapeWhileInFlight(window, 2);
  ASSERT_NE(thread, nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(mUI->confirmations().size(), 1u);
  EXPECT_EQ(mUI->windowMessages().size(), 1u) << "one outcome, the send's own";
  EXPECT_EQ(mServer.mails().size(), 3);
  EXPECT_EQ(sentPersons(sending), "5002,5003,5004");
}

// The server stops after the second mail, and while its question stands the user closes the
// template window (as a quit from the main window does): the send goes with it, and the answer
// given then reaches nothing.
TEST_F(AbortQuestion, AServerQuestionAnsweredAfterItsWindowWentAnswersNothing)
{
  mServer.setRules(QJsonObject{{"stop_after", 2}});
  const qint64 sending = storedMailing(kFive);
  QPointer<winEmailTemplate> window = open(sending);
  mUI->answerConfirmWhenAsked([&](const UserInterfaceService::Confirmation& question) {
    EXPECT_TRUE(question.message.startsWith("Der Versand ist unterbrochen.")) << question.message.toStdString();
    window->SetClean();
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    return Answer::Action;
  });
  window->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
  ASSERT_TRUE(ProcessEventsUntil([&] { return !mUI->confirmations().empty(); }, 60000));
  QCoreApplication::processEvents();
  mServer.setRules({});
  EXPECT_EQ(mServer.mails().size(), 2);
  EXPECT_EQ(sentPersons(sending).count(',') + 1, 2);
  EXPECT_EQ(plainValue("select count(*) from contacts_sendclaims"), "0");
}

}  // namespace
