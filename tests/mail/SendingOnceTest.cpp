// A mailing goes out once: two windows, or two clients of two logins, sending one mailing at the
// same time mail each recipient once and say whom they left to the other; a claim of a client
// that died leaves its recipients uncertain, and an uncertain recipient is named and not mailed
// again by the defaults of the next send. Against the real server and the local SMTP test server,
// through the template window's own send command.
#include "ModalDialogDriver.h"
#include "QStringPrinting.h"
#include "SecondClient.h"
#include "SendingTestSupport.h"
#include "SqlAttempt.h"
#include "StrictMailReader.h"
#include "UncutText.h"

#include "db/DB.h"
#include "foundation/DesktopLauncher.h"
#include "foundation/MimeMessages.h"
#include "mail/DesktopMailClientScripts.h"
#include "mail/MailClientScripts.h"
#include "mail/MassMailSender.h"
#include "mail/PersonalMessage.h"
#include "mail/RecipientFeed.h"
#include "mail/RecipientNames.h"
#include "model/contactpartners/cContactPartnerSelection.h"
#include "model/persons/cPerson.h"
#include "platform/RecordingDesktopLauncher.h"
#include "platform/gui/GuiUserInterfaceService.h"
#include "platform/gui/winMessageWindow.h"
#include "settings/cCurUser.h"
#include "ui/controls/cTabPanel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QThread>

namespace {

using namespace SendingTestSupport;

using Answer = UserInterfaceService::ConfirmAnswer;

const QList<qint64> kSix{5002, 5003, 5004, 5005, 5006, 5007};
// The run of another client's send.
const QString kOtherRun = QStringLiteral("6f1c2a3b-0000-4000-8000-000000000001");

const QString& kBody = SecondClient::kBody;
const ProgramUser& berta() { return SecondClient::login(); }

class SendingOnce : public SendingTest
{
protected:
  void SetUp() override
  {
    SendingTest::SetUp();
    setServer(mServer.plainPort(), false);
  }

  // The answers a user gives who takes each question's default, as many times.
  void takeDefaults(int questions)
  {
    for (int i = 0; i < questions; ++i)
      mUI->answerConfirmWhenAsked([](const UserInterfaceService::Confirmation& question) {
        return question.destroys ? Answer::Alternate : Answer::Action;
      });
  }

  // How many messages each person got ("1,1,0,..."), in the order of the list.
  std::string arrivals(const QList<qint64>& persons) const
  {
    QStringList counts;
    for (qint64 person : persons)
      counts << number(recipientsOfMails().count("p" + number(person) + "@example.org"));
    return counts.join(',').toStdString();
  }

  static qint64 recordOf(qint64 sending, qint64 person)
  {
    return plainValue("select id from contacts where emailsendings_id = " + number(sending) +
                      " and personen_id = " + number(person))
      .toLongLong();
  }

  static QString uncertainPersons(qint64 sending)
  {
    return plainValue(
      "select coalesce(string_agg(personen_id::text, ',' order by personen_id), '') from contacts "
      "where deliveryuncertainat is not null and emailsendings_id = " +
      number(sending));
  }

  static QString nameOf(qint64 person)
  {
    return plainValue("select f_personen_getfullname(p) from personen p where id = " + number(person));
  }

  // The other client of the tests that start one.
  SecondClient mOther;

  bool waitUntilDone(winEmailTemplate* window)
  {
    return ProcessEventsUntil([&] { return window->EmailSendThread() && window->EmailSendThread()->IsDone(); }, 60000);
  }
};

// The first window sends; the second, opened while it does, asks, saves and sends as well: each
// recipient gets one mail.
TEST_F(SendingOnce, TwoWindowsOfOneMailingMailEachRecipientOnceAndTheSecondSaysWhomItLeft)
{
  mServer.setRules(QJsonObject{{"data_delay", 0.4}});
  const qint64 sending = storedMailing(kSix, {}, kBody);
  winEmailTemplate* first = open(sending);
  first->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
  ASSERT_NE(first->EmailSendThread(), nullptr) << mUI->transcript().join("\n").toStdString();
  ASSERT_TRUE(ProcessEventsUntil([&] { return sentPersons(sending).count(',') >= 1; }, 60000));

  winEmailTemplate* second = open(sending);
  takeDefaults(3);
  const std::size_t asked = mUI->confirmations().size();
  second->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
  ASSERT_NE(second->EmailSendThread(), nullptr) << mUI->transcript().join("\n").toStdString();
  ASSERT_GT(mUI->confirmations().size(), asked);
  const QString question = mUI->confirmations()[asked].message;
  EXPECT_TRUE(question.contains(" der 6 Empfänger haben diese Mail schon erhalten.")) << question.toStdString();
  EXPECT_TRUE(mUI->confirmations()[asked].actionCaption.startsWith("nur an die anderen "));
  ASSERT_TRUE(waitUntilDone(second));
  ASSERT_TRUE(waitUntilDone(first));

  EXPECT_EQ(arrivals(kSix), "1,1,1,1,1,1");
  EXPECT_EQ(sentPersons(sending), "5002,5003,5004,5005,5006,5007");
  // Each claims a record only as its mail goes: the two share "the others", and each names whom it
  // left to the other.
  const int firstMailed = first->EmailSendThread()->SuccessCount();
  const int secondMailed = second->EmailSendThread()->SuccessCount();
  EXPECT_EQ(firstMailed + secondMailed, 6);
  for (const auto& [window, left] :
       {std::pair{first, 6 - firstMailed}, std::pair{second, 6 - question.section(' ', 0, 0).toInt() - secondMailed}}) {
    QString outcome;
    for (const auto& message : mUI->windowMessages())
      if (message.parent == window)
        outcome = message.message;
    int named = 0;
    for (qint64 person : kSix)
      named += outcome.contains(nameOf(person));
    EXPECT_EQ(named, left) << outcome.toStdString();
  }
  for (int row = 0; row < second->LB_Contacts()->ListCount(); ++row) {
    const QString cell = second->LB_Contacts()->Cell(row, 3);
    EXPECT_TRUE(cell == "versendet" || cell == winEmailTemplate::kBusyStatus) << cell.toStdString();
  }
  EXPECT_EQ(plainValue("select count(*) from contacts_sendclaims"), "0");
  mServer.setRules({});
}

// The sent times reach the delivery records while the send goes on, not only at its end: while the
// last mail waits for its answer, the others' records have their times and only its record is
// claimed.
TEST_F(SendingOnce, WhileTheLastMailWaitsTheOthersHaveTheirSentTimes)
{
  const qint64 sending = storedMailing(kSix, {}, kBody);
  winEmailTemplate* window = open(sending);
  const qint64 last = window->RecipientModelIDOfRow(window->LB_Contacts()->ListCount() - 1)->getIDAsInteger();
  QStringList others;
  for (qint64 person : kSix)
    if (person != last)
      others << number(person);
  mServer.setRules(
    QJsonObject{{"data_delay", QJsonObject{{"p" + number(last) + "@example.org", 1.5}}}, {"take_before_delay", true}});
  window->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
  ASSERT_NE(window->EmailSendThread(), nullptr) << mUI->transcript().join("\n").toStdString();
  ASSERT_TRUE(ProcessEventsUntil([&] { return sentPersons(sending) == others.join(','); }, 20000))
    << sentPersons(sending).toStdString();
  EXPECT_FALSE(window->EmailSendThread()->IsDone());
  EXPECT_EQ(plainValue("select string_agg(c.personen_id::text, ',') from contacts_sendclaims k join contacts c on "
                       "c.id = k.contacts_id where c.datetimesentonat is null"),
            number(last));
  ASSERT_TRUE(waitUntilDone(window));
  EXPECT_EQ(arrivals(kSix), "1,1,1,1,1,1");
  EXPECT_EQ(sentPersons(sending), "5002,5003,5004,5005,5006,5007");
  EXPECT_EQ(plainValue("select count(*) from contacts_sendclaims"), "0");
  mServer.setRules({});
}

// Another client's send holds two of the records, as psql would make it hold them: while its
// session lives they are left to it; once it has ended they are uncertain, never mailed unasked.
TEST_F(SendingOnce, RecordsAnotherSessionHoldsAreLeftToItAndUncertainOnceItHasEnded)
{
  const QList<qint64> five{5002, 5003, 5004, 5005, 5006};
  for (const bool ended : {false, true}) {
    SCOPED_TRACE(ended ? "its session ended" : "its session lives");
    mServer.startTest();
    const qint64 sending = storedMailing(five, {}, kBody);
    PgConnPtr other = TestDatabase::instance().connectAs(berta().role, berta().password);
    const QString held = QStringLiteral("array[%1, %2]").arg(recordOf(sending, 5003)).arg(recordOf(sending, 5005));
    const PgResultPtr claimed(
      PQexec(other.get(), QStringLiteral("select * from f_emailsendings_claim(%1, '%2', %3, '{}')")
                            .arg(number(sending), kOtherRun, held)
                            .toUtf8()
                            .constData()));
    ASSERT_EQ(PQntuples(claimed.get()), 2) << PQerrorMessage(other.get());
    if (ended) {
      const int pid = PQbackendPID(other.get());
      other.reset();
      ASSERT_TRUE(ProcessEventsUntil(
        [&] { return plainValue("select count(*) from pg_stat_activity where pid = " + number(pid)) == "0"; }, 10000));
    }
    winEmailTemplate* window = open(sending);
    if (ended)
      takeDefaults(1);
    const std::size_t asked = mUI->confirmations().size();
    const QString outcome = sendAndWait(window);
    EXPECT_EQ(arrivals(five), "1,0,1,0,1");
    if (ended) {
      // Taken back before the questions: asked about apart, with why, and left out by the default.
      // Claimed and never handed over: not told that a send was sending them.
      ASSERT_EQ(mUI->confirmations().size(), asked + 1) << mUI->transcript().join('\n').toStdString();
      EXPECT_TRUE(mUI->confirmations()[asked].message.startsWith(
        "Ob die Mail an diese 2 Empfänger angekommen ist, ist ungewiss:\n• "));
      EXPECT_EQ(mUI->confirmations()[asked].explanation, kCutOffWhy + " " + kTwice);
      EXPECT_EQ(outcome, "Alle 3 Mails wurden erfolgreich versendet.");
    } else {
      EXPECT_TRUE(outcome.startsWith(
        "Alle 3 Mails wurden erfolgreich versendet.\nNicht gesendet, weil ein anderer Versand dieser Mail sie "
        "gerade sendet:\n• "))
        << outcome.toStdString();
      EXPECT_TRUE(outcome.contains(nameOf(5003)) && outcome.contains(nameOf(5005))) << outcome.toStdString();
    }
    for (qint64 person : {5003, 5005})
      EXPECT_EQ(status(window, person), ended ? winEmailTemplate::kUncertainStatus : winEmailTemplate::kBusyStatus);
    EXPECT_EQ(uncertainPersons(sending), ended ? "5003,5005" : "");

    // The next send, taking the defaults: nobody gets a second mail.
    takeDefaults(2);
    window->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
    if (window->EmailSendThread() && !window->EmailSendThread()->IsDone()) {
      ASSERT_TRUE(waitUntilDone(window));
    }
    EXPECT_EQ(arrivals(five), "1,0,1,0,1");
    const QString transcript = mUI->transcript().join('\n');
    if (ended) {
      EXPECT_TRUE(transcript.contains("confirm: Ob die Mail an diese 2 Empfänger angekommen ist, ist ungewiss:\n• "))
        << transcript.toStdString();
    }
    window->SetClean();
    window->close();
    if (other)
      sqlValue(other.get(), "select f_emailsendings_claim_end('" + kOtherRun + "', " + held + ")");
  }
}

// The server takes the second recipient's message and drops the connection before its answer:
// that recipient is uncertain, the question says so and goes on with the third, and the next send
// names the uncertain one apart and leaves it out by default. Every cell shows whole.
TEST_F(SendingOnce, AnUncertainRecipientIsNamedAndNotMailedAgainByTheDefaults)
{
  const QList<qint64> three{5002, 5003, 5004};
  for (const int percent : UncutText::kFontPercents) {
    SCOPED_TRACE(percent);
    UncutText::ScopedFontSize font(percent);
    mServer.startTest();
    const qint64 sending = storedMailing(three, {}, kBody);
    winEmailTemplate* window = open(sending);
    // The second row's recipient.
    const qint64 middle = window->RecipientModelIDOfRow(1)->getIDAsInteger();
    const QString name = window->LB_Contacts()->Cell(1, 0);
    mServer.setRules(QJsonObject{{"drop_after_data", QJsonArray{"p" + number(middle) + "@example.org"}}});
    QString asked;
    QString explanation;
    mUI->answerConfirmWhenAsked([&](const UserInterfaceService::Confirmation& question) {
      asked = question.message;
      explanation = question.explanation;
      mServer.setRules({});
      return Answer::Action;
    });
    EXPECT_EQ(sendAndWait(window),
              "2 Mails wurden erfolgreich versendet, bei 1 Mail gab es Probleme, siehe "
              "Empfängerliste.");
    EXPECT_EQ(asked, "Der Versand ist unterbrochen. Der Mailserver 127.0.0.1:" + number(mServer.plainPort()) +
                       " hat die Verbindung unterbrochen. (Fehler " + asked.section("(Fehler ", 1).section(')', 0, 0) +
                       ")");
    EXPECT_TRUE(
      explanation.startsWith("1 von 3 Mails ist versendet. Mit „Wiederholen“ geht es beim 3. Empfänger "
                             "weiter"))
      << explanation.toStdString();
    EXPECT_TRUE(explanation.endsWith("Ob die Mail an " + name +
                                     " angekommen ist, ist ungewiss; sie wird nicht noch einmal gesendet."))
      << explanation.toStdString();
    EXPECT_FALSE(asked.contains("nicht erreichbar") || asked.contains("errno") || asked.contains("Failed"));
    EXPECT_EQ(window->LB_Contacts()->Cell(1, 3), winEmailTemplate::kUncertainStatus);
    EXPECT_EQ(uncertainPersons(sending), number(middle));
    EXPECT_EQ(arrivals(three), "1,1,1");
    // The recipients' page.
    window->TabPanel1()->setCurrentIndex(2);
    UncutText::expectUncut(window, QStringLiteral("winEmailTemplate-uncertain-%1").arg(percent));

    // Again, with the defaults: the uncertain one is asked about apart and left out, and so
    // nobody is left to mail.
    takeDefaults(2);
    const std::size_t before = mUI->confirmations().size();
    const cEmailSendThread* earlier = window->EmailSendThread();
    window->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
    EXPECT_EQ(window->EmailSendThread(), earlier) << "nothing is sent";
    if (window->EmailSendThread() != earlier) {
      ASSERT_TRUE(waitUntilDone(window));
    }
    EXPECT_EQ(arrivals(three), "1,1,1");
    const auto questions = mUI->confirmations();
    ASSERT_EQ(questions.size(), before + 2) << mUI->transcript().join('\n').toStdString();
    EXPECT_EQ(questions[before].message, uncertainQuestion({name}));
    EXPECT_EQ(questions[before].actionCaption, "nicht noch einmal senden");
    EXPECT_EQ(questions[before].alternateCaption, "noch einmal senden");
    EXPECT_FALSE(questions[before].destroys);
    EXPECT_TRUE(questions[before + 1].message.startsWith("Die übrigen Empfänger haben diese Mail bereits erhalten."));
    EXPECT_TRUE(questions[before + 1].destroys) << "Return keeps";
    window->SetClean();
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Recipients whose mail may have arrived, with names longer than a line of the screen: the question
// about them names each cut with "…", fits the screen with its buttons at both font sizes, and its
// text scrolls, whole, however many it names. Answered by Return, nobody of them is mailed.
TEST_F(SendingOnce, TheUncertainQuestionCutsLongNamesAndFitsTheScreenHoweverManyItNames)
{
  const auto [first, last] = longGermanName();
  QStringList rows;
  for (int i = 1; i <= 60; ++i)
    rows << QStringLiteral("(%1, %2, %3, 'p%1@example.org')")
              .arg(96100 + i)
              .arg(sqlText(first), sqlText(last + " von und zu Ölberg " + number(i)));
  exec("insert into personen (id, vorname, nachname, emailadresse) values " + rows.join(','));
  const auto removePersons = qScopeGuard([] {
    exec("delete from contacts where personen_id between 96101 and 96160");
    exec("delete from personen where id between 96101 and 96160");
  });
  ScopedUserInterfaceService dialogs{std::make_shared<GuiUserInterfaceService>()};
  for (const int named : {3, 60})
    for (const int percent : UncutText::kFontPercents) {
      SCOPED_TRACE(QStringLiteral("%1 named at %2 %").arg(named).arg(percent).toStdString());
      UncutText::ScopedFontSize font(percent);
      mServer.startTest();
      QList<qint64> persons{5002};
      for (int i = 1; i <= named; ++i)
        persons << 96100 + i;
      const qint64 sending = storedMailing(persons, {}, kBody);
      exec(
        "update contacts set deliveryuncertainat = localtimestamp, deliveryuncertainreason = 'cutoff' where "
        "emailsendings_id = " +
        number(sending) + " and personen_id <> 5002");
      winEmailTemplate* window = open(sending);
      QString shown;
      bool asked = false;
      ModalDialogDriver::answerNext([&](QWidget* dialog) {
        asked = true;
        const QRect screen = dialog->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(dialog->frameGeometry())) << dialog->frameGeometry().height();
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
          if (button->isVisible()) {
            EXPECT_TRUE(screen.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())))
              << button->text().toStdString();
          }
        }
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
          shown = box->text() + "\n\n" + box->informativeText();
        } else if (auto* text = dialog->findChild<QLabel*>(QStringLiteral("LongQuestionText"))) {
          shown = text->text();
          // Scrolled to its end, its last line stands in the view.
          auto* scroll = dialog->findChild<QScrollArea*>();
          ASSERT_NE(scroll, nullptr);
          QScrollBar* bar = scroll->verticalScrollBar();
          bar->setValue(bar->maximum());
          EXPECT_EQ(text->height() - bar->value(), scroll->viewport()->height());
        }
        UncutText::expectUncut(dialog, QStringLiteral("uncertain-question-%1-%2").arg(named).arg(percent));
        // The button Return presses.
        QPushButton* preferred = nullptr;
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
          if (button->isDefault())
            preferred = button;
        ASSERT_NE(preferred, nullptr);
        EXPECT_EQ(preferred->text(), "nicht noch einmal senden");
        preferred->click();
      });
      window->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
      ASSERT_TRUE(asked);
      ASSERT_NE(window->EmailSendThread(), nullptr);
      // The send's outcome, attached to the window, closed as the user would.
      ModalDialogDriver::answerNextOf<winMessageWindow>(
        [](winMessageWindow* outcome) { ModalDialogDriver::button(outcome, "Ok")->click(); });
      ASSERT_TRUE(waitUntilDone(window));
      EXPECT_TRUE(
        shown.startsWith("Ob die Mail an diese " + number(named) + " Empfänger angekommen ist, ist ungewiss:\n• "))
        << shown.left(200).toStdString();
      for (int i = 1; i <= named; ++i) {
        const QString name = window->LB_Contacts()->Cell(
          window->getRowForContactPartnerModelID(cModelID("personen:" + number(96100 + i))), 0);
        ASSERT_GT(name.size(), 1300);
        EXPECT_TRUE(shown.contains(RecipientNames::Shown(name))) << i;
        EXPECT_FALSE(shown.contains(name.left(RecipientNames::kLongest + 1))) << i;
      }
      EXPECT_EQ(recipientsOfMails(), QStringList{"p5002@example.org"});
      window->SetClean();
      window->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A person whose data cannot be read as its message is made.
class UnreadablePerson : public cPerson
{
protected:
  QString evGetVorname() override { throw std::runtime_error("Der Vorname ist nicht lesbar."); }
};

// A recipient whose message could not be made is marked, not mailed and never counted as sent;
// one whose stored address is wrong is refused by the worker.
TEST_F(SendingOnce, ARecipientWithoutAMessageIsMarkedAndNeverCountedAsSent)
{
  const QList<qint64> three{5002, 5003, 5004};
  const qint64 sending = storedMailing(three, {}, kBody);
  winEmailTemplate* window = open(sending);
  // Not the first row: the check before the send renders that one.
  const qint64 unreadable = window->RecipientModelIDOfRow(2)->getIDAsInteger();
  window->LB_Contacts()->storeModel(cModel::Load<UnreadablePerson>(cID(unreadable, false)), 2,
                                    winEmailTemplate::kContactPartner);
  EXPECT_EQ(sendAndWait(window),
            "2 Mails wurden erfolgreich versendet, bei 1 Mail gab es Probleme, siehe "
            "Empfängerliste.");
  EXPECT_EQ(window->LB_Contacts()->Cell(2, 3), "Error:-13 nicht erstellbar");
  EXPECT_EQ(window->LB_Contacts()->CellToolTip(2, 3), "Error:-13 Der Vorname ist nicht lesbar.");
  EXPECT_EQ(recipientsOfMails().count("p" + number(unreadable) + "@example.org"), 0);
  EXPECT_FALSE(sentPersons(sending).contains(number(unreadable)));
  EXPECT_EQ(uncertainPersons(sending), "");
  // Its record is free for the next send.
  EXPECT_EQ(plainValue("select count(*) from contacts_sendclaims"), "0");

  // A stored address that is not empty but wrong, as the recipient's record gives it.
  exec("update personen set emailadresse = 'p5004@@example' where id = 5004");
  const std::shared_ptr<cPerson> wrong = cModel::Load<cPerson>(cID(5004, false));
  std::vector<PersonalMessage::Recipient> recipients{
    RecipientFeed::ForPartner(*wrong, kBody),
    RecipientFeed::ForPartner(*cModel::Load<cPerson>(cID(5002, false)), kBody)};
  EXPECT_EQ(recipients[0].address, "p5004@@example");
  EXPECT_FALSE(recipients[0].addressValid);
  mServer.startTest();
  PersonalMessage::Mailing mailing;
  mailing.fromAddress = QStringLiteral("anna@example.org");
  mailing.subject = QStringLiteral("Hallo");
  mailing.customerId = QStringLiteral("NULL");
  MassMailSender::Server server;
  server.host = QStringLiteral("127.0.0.1");
  server.port = mServer.plainPort();
  MassMailSender sender(MimeMessages::Get(), mailing, server);
  std::vector<MassMailSender::Outcome> outcomes(2);
  sender.SendAll(
    recipients, [] { return false; },
    [&](std::size_t index, const MassMailSender::Outcome& outcome) { outcomes[index] = outcome; });
  EXPECT_EQ(outcomes[0].code, MassMailSender::kNoMessage);
  EXPECT_EQ(outcomes[0].text, "Die E-Mailadresse p5004@@example des Empfängers " + nameOf(5004) + " ist ungültig.");
  EXPECT_EQ(outcomes[1].code, 0);
  EXPECT_EQ(recipientsOfMails(), QStringList{"p5002@example.org"});
}

// The recipients of a large list, each person's record read only as the send asks for it; the
// unreadable one's read fails, as a read the database refuses does.
class RecipientsReadOnDemand : public cContactPartnerSelection
{
public:
  RecipientsReadOnDemand(const QList<qint64>& persons, qint64 unreadable) : mUnreadable(unreadable)
  {
    for (qint64 person : persons)
      AddModelMadeOnDemand(cModelID(QStringLiteral("personen"), cID(person, false)).stringValue(), person);
  }

protected:
  std::vector<ModelPtr> evMakeModels(const std::vector<qint64>& sources) const override
  {
    std::vector<ModelPtr> made;
    for (qint64 person : sources) {
      if (person == mUnreadable)
        throw std::runtime_error("Der Datensatz der Person ist nicht lesbar.");
      made.push_back(cModel::Load<cPerson>(cID(person, false)));
    }
    return made;
  }

private:
  const qint64 mUnreadable;
};

// A recipient whose record cannot be read in the middle of the send: its row says why, the others
// are mailed, and only what went out counts as sent.
TEST_F(SendingOnce, ARecipientWhoseRecordCannotBeReadMidSendIsToldAndTheOthersAreMailed)
{
  const QList<qint64> three{5002, 5003, 5004};
  const qint64 sending = storedMailing(three, {}, kBody);
  winEmailTemplate* window = open(sending);
  const qint64 unreadable = window->RecipientModelIDOfRow(1)->getIDAsInteger();
  QList<qint64> inRows;
  for (int row = 0; row < 3; ++row)
    inRows << window->RecipientModelIDOfRow(row)->getIDAsInteger();
  window->sendNow(std::make_shared<RecipientsReadOnDemand>(inRows, unreadable), false);
  ASSERT_TRUE(waitUntilDone(window));
  EXPECT_EQ(mUI->windowMessages().back().message,
            "2 Mails wurden erfolgreich versendet, bei 1 Mail gab es Probleme, siehe Empfängerliste.");
  EXPECT_EQ(window->LB_Contacts()->Cell(1, 3), "Error:-13 nicht erstellbar");
  EXPECT_EQ(window->LB_Contacts()->CellToolTip(1, 3), "Error:-13 Der Datensatz der Person ist nicht lesbar.");
  for (int row : {0, 2})
    EXPECT_EQ(window->LB_Contacts()->Cell(row, 3), "versendet") << row;
  EXPECT_EQ(recipientsOfMails(), addressesOf({inRows[0], inRows[2]}));
  EXPECT_EQ(sentPersons(sending),
            number(std::min(inRows[0], inRows[2])) + "," + number(std::max(inRows[0], inRows[2])));
  EXPECT_EQ(uncertainPersons(sending), "");
  EXPECT_EQ(plainValue("select count(*) from contacts_sendclaims"), "0");
}

// Every status a recipient's row can show reads whole: before the send, and after it a mail sent,
// a refused recipient, a wrong address, a message that could not be made, a draft another window
// handed to the mail program, a recipient another send is mailing, and one whose mail may have
// arrived.
TEST_F(SendingOnce, TheStatusCellsShowWholeAtBothFontSizes)
{
  const QList<qint64> seven{5002, 5003, 5004, 5005, 5006, 5007, 5008};
  for (const int percent : UncutText::kFontPercents) {
    SCOPED_TRACE(percent);
    UncutText::ScopedFontSize font(percent);
    mServer.startTest();
    const qint64 sending = storedMailing(seven, {}, kBody);
    winEmailTemplate* window = open(sending);
    cModelIDListbox* list = window->LB_Contacts();
    // The recipients' page.
    window->TabPanel1()->setCurrentIndex(2);
    UncutText::expectUncut(window, QStringLiteral("winEmailTemplate-unsent-%1").arg(percent));
    const auto person = [&](int row) { return window->RecipientModelIDOfRow(row)->getIDAsInteger(); };
    exec("update personen set emailadresse = 'falsch@@example' where id = " + number(person(2)));
    list->storeModel(cModel::Load<cPerson>(cID(person(2), false)), 2, winEmailTemplate::kContactPartner);
    list->storeModel(cModel::Load<UnreadablePerson>(cID(person(3), false)), 3, winEmailTemplate::kContactPartner);
    exec("update contacts set handedovertoclientat = localtimestamp where id = " +
         number(recordOf(sending, person(4))));
    PgConnPtr other = TestDatabase::instance().connectAs(berta().role, berta().password);
    const QString held = "array[" + number(recordOf(sending, person(5))) + "]";
    sqlValue(other.get(), "select count(*) from f_emailsendings_claim(" + number(sending) + ", '" + kOtherRun + "', " +
                            held + ", '{}')");
    mServer.setRules(QJsonObject{{"reject_rcpt", QJsonArray{"p" + number(person(1)) + "@example.org"}},
                                 {"drop_after_data", QJsonArray{"p" + number(person(6)) + "@example.org"}}});
    takeDefaults(1);
    sendAndWait(window);
    // The last one may have arrived: nothing is left to try again, so nobody is asked that.
    for (const auto& question : mUI->confirmations())
      EXPECT_FALSE(question.message.startsWith("Der Versand ist unterbrochen")) << question.message.toStdString();
    QStringList cells;
    for (int row = 0; row < list->ListCount(); ++row)
      cells << list->Cell(row, 3);
    EXPECT_EQ(cells, (QStringList{"versendet", "Error:55 abgelehnt", "Error:-2 Adresse ungültig",
                                  "Error:-13 nicht erstellbar", winEmailTemplate::kHandedOverStatus,
                                  winEmailTemplate::kBusyStatus, winEmailTemplate::kUncertainStatus}));
    UncutText::expectUncut(window, QStringLiteral("winEmailTemplate-status-%1").arg(percent));
    sqlValue(other.get(), "select f_emailsendings_claim_end('" + kOtherRun + "', " + held + ")");
    exec("update personen set emailadresse = 'p' || id || '@example.org' where id = " + number(person(2)));
    mServer.setRules({});
    window->SetClean();
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The second client of the tests below, when they start this program as one.
TEST(SecondClient, SendsTheMailingWhenTold) { SecondClient::Run(); }

// Two clients of two logins, each a program of its own with its own connection, press "Senden"
// on one mailing at the same moment.
TEST_F(SendingOnce, TwoClientsOfTwoLoginsMailEachRecipientOnce)
{
  mServer.setRules(QJsonObject{{"data_delay", 0.3}});
  const qint64 sending = storedMailing(kSix, {}, kBody);
  SecondClient& other = mOther;
  ASSERT_TRUE(other.start(sending, berta())) << other.said();
  winEmailTemplate* window = open(sending);
  // The other may be first: then this one is asked, too.
  takeDefaults(3);
  other.go();
  window->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
  ASSERT_NE(window->EmailSendThread(), nullptr) << mUI->transcript().join("\n").toStdString();
  ASSERT_TRUE(waitUntilDone(window));
  ASSERT_TRUE(other.said("RESULT ")) << other.said();
  ASSERT_TRUE(other.process.state() == QProcess::NotRunning || other.process.waitForFinished(30000));
  EXPECT_EQ(other.process.exitCode(), 0) << other.process.readAllStandardError().toStdString();
  const QJsonObject result = other.result();

  EXPECT_EQ(arrivals(kSix), "1,1,1,1,1,1");
  EXPECT_EQ(sentPersons(sending), "5002,5003,5004,5005,5006,5007");
  const int mine = window->EmailSendThread()->SuccessCount();
  const int theirs = result.value("mailed").toInt();
  EXPECT_EQ(mine + theirs, 6) << result.value("outcome").toString().toStdString();
  // Whoever left recipients to the other names them.
  const QString myOutcome = mUI->windowMessages().back().message;
  for (const auto& [mailed, outcome] :
       {std::pair{mine, myOutcome}, std::pair{theirs, result.value("outcome").toString()}}) {
    int named = 0;
    for (qint64 person : kSix)
      named += outcome.contains(nameOf(person));
    EXPECT_EQ(named, 6 - mailed) << outcome.toStdString();
  }
  mServer.setRules({});
}

// Every question before a send that could mail someone again, answered by Return: nobody who has
// the mail, its draft, or may have it gets it again, on either road.
TEST_F(SendingOnce, EveryQuestionBeforeASendAnsweredByReturnMailsNobodyAgain)
{
  const QList<qint64> three{5002, 5003, 5004};
  struct Case
  {
    const char* name;
    QStringList states;  // of the three: "", "sent", "handed" or "uncertain"
    QString question;
  };
  const QString all = QStringLiteral("Alle angegebenen Empfänger haben diese Mail bereits erhalten.");
  const Case cases[] = {
    {"all have it", {"sent", "sent", "sent"}, all},
    {"all have its draft", {"handed", "handed", "sent"}, all},
    {"some have it", {"sent", "handed", ""}, QStringLiteral("2 der 3 Empfänger haben diese Mail schon erhalten.")},
    {"one may have it", {"uncertain", "", ""}, QStringLiteral("Ob die Mail an ")},
    {"one may have it, the others have it",
     {"uncertain", "sent", "handed"},
     QStringLiteral("Die übrigen Empfänger haben diese Mail bereits erhalten.")},
  };
  const std::shared_ptr<ScriptedDesktop> desktop = std::make_shared<ScriptedDesktop>();
  ScopedDesktopLauncher desktopInstalled{desktop};
  MailClientScripts::Scoped scriptsInstalled{std::make_shared<DesktopMailClientScripts>()};
  winEmailTemplate::setMailClientReportSeconds(0);
  const auto restore = qScopeGuard([] { winEmailTemplate::setMailClientReportSeconds(2); });
  for (const bool viaMailProgram : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (viaMailProgram ? ", through the mail program" : ", by the mail server"));
      mServer.startTest();
      const qint64 sending = storedMailing(three, {}, kBody);
      for (int i = 0; i < 3; ++i) {
        const QString record = number(recordOf(sending, three[i]));
        if (c.states[i] == "sent")
          exec("update contacts set datetimesentonat = now() where id = " + record);
        else if (c.states[i] == "handed")
          exec("update contacts set handedovertoclientat = now() where id = " + record);
        else if (c.states[i] == "uncertain")
          exec("update contacts set deliveryuncertainat = now(), deliveryuncertainreason = 'unanswered' where id = " +
               record);
      }
      winEmailTemplate* window = open(sending);
      if (viaMailProgram)
        viaDesktop(window);
      const qsizetype draftsBefore = desktop->drafts().size();
      const std::size_t asked = mUI->confirmations().size();
      // Return: the dialog's default button.
      for (int i = 0; i < 3; ++i)
        mUI->answerConfirmWhenAsked([](const UserInterfaceService::Confirmation& question) {
          return question.destroys ? Answer::Alternate : Answer::Action;
        });
      const cEmailSendThread* earlier = window->EmailSendThread();
      window->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
      if (window->EmailSendThread() != earlier) {
        ASSERT_TRUE(waitUntilDone(window));
      }
      bool questioned = false;
      for (std::size_t i = asked; i < mUI->confirmations().size(); ++i)
        questioned = questioned || mUI->confirmations()[i].message.startsWith(c.question);
      EXPECT_TRUE(questioned) << mUI->transcript().join('\n').toStdString();
      QStringList to = recipientsOfMails();
      for (const QString& draft : desktop->drafts().mid(draftsBefore))
        to << StrictMailReading(draft).value("message").toObject().value("to_addresses").toArray().at(0).toString();
      for (int i = 0; i < 3; ++i)
        EXPECT_EQ(to.count("p" + number(three[i]) + "@example.org"), c.states[i].isEmpty() ? 1 : 0)
          << three[i] << " " << c.states[i].toStdString();
      window->SetClean();
      window->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  for (const QString& draft : desktop->drafts())
    QDir(QFileInfo(draft).absolutePath()).removeRecursively();
}

// The question about recipients whose mail may have arrived says why for each reason they have,
// in a fixed order, naming whose it is once there is more than one; a record from before the
// reasons were kept says that it is not known. The names stand one a line: a name's commas,
// quotes and brackets are never taken for where it ends.
TEST_F(SendingOnce, TheUncertainQuestionSaysWhyForEachReasonItsRecipientsHave)
{
  const QList<qint64> four{5002, 5003, 5004, 5005};
  // Listed in this order (the fixture gives the names back).
  exec("update personen set vorname = 'Gast', nachname = 'Nr. ' || (id - 5001) where id between 5002 and 5005");
  exec("update personen set nachname = 'Nr. 2 Bäcker \"Zitat\" <x@y.example> (Kommentar), Komma' where id = 5003");
  const QString a = nameOf(5002);
  const QString b = nameOf(5003);
  const QString c = nameOf(5004);
  const QString unknown = QStringLiteral("Es ist nicht vermerkt, ob sie hinausging.");
  // A reason, its stop made a colon, above its names one a line.
  const auto under = [](const QString& why, const QStringList& names) {
    return why.chopped(1) + ":\n• " + names.join("\n• ");
  };
  const struct
  {
    QStringList reasons;  // of the first three; "-" for none kept
    QString explanation;
  } cases[] = {
    {{"unanswered", "unanswered", ""}, kUnansweredWhy + " " + kTwice},
    {{"unanswered", "cutoff", ""}, under(kUnansweredWhy, {a}) + "\n" + under(kCutOffWhy, {b}) + "\n" + kTwice},
    {{"cutoff", "unrecorded", "unanswered"},
     under(kUnansweredWhy, {c}) + "\n" + under(kUnrecordedWhy, {b}) + "\n" + under(kCutOffWhy, {a}) + "\n" + kTwice},
    {{"cutoff", "-", "cutoff"}, under(kCutOffWhy, {a, c}) + "\n" + under(unknown, {b}) + "\n" + kTwice},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.reasons.join(',').toStdString());
    mServer.startTest();
    const qint64 sending = storedMailing(four, {}, kBody);
    QStringList named;
    for (int i = 0; i < 3; ++i) {
      if (each.reasons[i].isEmpty())
        continue;
      named << nameOf(four[i]);
      exec("update contacts set deliveryuncertainat = localtimestamp, deliveryuncertainreason = " +
           (each.reasons[i] == "-" ? QString("NULL") : sqlText(each.reasons[i])) +
           " where id = " + number(recordOf(sending, four[i])));
    }
    winEmailTemplate* window = open(sending);
    takeDefaults(3);
    const std::size_t asked = mUI->confirmations().size();
    sendAndWait(window);
    ASSERT_GT(mUI->confirmations().size(), asked) << mUI->transcript().join('\n').toStdString();
    const auto question = mUI->confirmations()[asked];
    EXPECT_EQ(question.message, uncertainQuestion(named));
    EXPECT_EQ(question.explanation, each.explanation);
    // Nobody of them is mailed by the default.
    QStringList others;
    for (int i = 0; i < 4; ++i)
      if (i == 3 || each.reasons[i].isEmpty())
        others << "p" + number(four[i]) + "@example.org";
    EXPECT_EQ(recipientsOfMails(), others);
    window->SetClean();
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Two clients of two logins hand one mailing over to their desktops' mail programs; this one's
// desktop takes its time over each draft.
class HandingOverOnce : public SendingOnce
{
protected:
  void SetUp() override
  {
    SendingOnce::SetUp();
    winEmailTemplate::setMailClientReportSeconds(0);
  }
  void TearDown() override
  {
    for (const QString& draft : mDesktop->drafts() + othersDrafts())
      QDir(QFileInfo(draft).absolutePath()).removeRecursively();
    winEmailTemplate::setMailClientReportSeconds(2);
    SendingOnce::TearDown();
  }

  // The drafts the other client printed, those it holds included.
  QStringList othersDrafts() const
  {
    QStringList paths;
    for (const QByteArray& line : mOther.output.split('\n'))
      if (line.startsWith("DRAFT ") || line.startsWith("HOLD "))
        paths << QString::fromUtf8(line.mid(line.indexOf(' ') + 1));
    return paths;
  }

  // How many drafts each person got from both clients ("1,1,0,..."), each read strictly.
  std::string draftsPer(const QList<qint64>& persons) const
  {
    QStringList to;
    for (const QString& path : mDesktop->drafts() + othersDrafts()) {
      const QJsonObject reading = StrictMailReading(path);
      EXPECT_EQ(SmtpTestServer::strictErrors(reading).join("; ").toStdString(), "") << path.toStdString();
      to << reading.value("message").toObject().value("to_addresses").toArray().at(0).toString();
    }
    QStringList counts;
    for (qint64 person : persons)
      counts << number(to.count("p" + number(person) + "@example.org"));
    return counts.join(',').toStdString();
  }

  static QString handedPersons(qint64 sending)
  {
    return plainValue(
      "select coalesce(string_agg(personen_id::text, ',' order by personen_id), '') from contacts "
      "where handedovertoclientat is not null and emailsendings_id = " +
      number(sending));
  }

  // The last message this client showed.
  QString lastMessage() const { return mUI->messages().empty() ? QString() : mUI->messages().back().message; }

  static int namedIn(const QString& text, const QList<qint64>& persons)
  {
    int named = 0;
    for (qint64 person : persons)
      named += text.contains(nameOf(person));
    return named;
  }

  std::shared_ptr<ScriptedDesktop> mDesktop = std::make_shared<ScriptedDesktop>();
  ScopedDesktopLauncher mScopedDesktop{mDesktop};
  MailClientScripts::Scoped mScopedScripts{std::make_shared<DesktopMailClientScripts>()};
};

// This client's first draft is in its mail program when the other client presses "Senden" and
// takes the defaults: the other hands over every draft but that one and says whom it left; this
// one then hands over none of the others' and says so. Each recipient has one draft.
TEST_F(HandingOverOnce, TwoClientsHandingOneMailingOverGiveEachRecipientOneDraftAndSayWhomTheyLeft)
{
  const qint64 sending = storedMailing(kSix, {}, kBody);
  SecondClient& other = mOther;
  ASSERT_TRUE(other.start(sending, berta(), {{"road", "desktop"}})) << other.said();
  winEmailTemplate* window = open(sending);
  viaDesktop(window);
  bool otherDone = false;
  mDesktop->whileOpening = [&](const QString&, int number) {
    if (number != 1)
      return;
    other.go();
    otherDone = other.said("RESULT ");
  };
  takeDefaults(3);
  window->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
  ASSERT_TRUE(otherDone) << other.said();
  ASSERT_TRUE(other.process.state() == QProcess::NotRunning || other.process.waitForFinished(30000));
  EXPECT_EQ(other.process.exitCode(), 0) << other.process.readAllStandardError().toStdString();

  EXPECT_EQ(draftsPer(kSix), "1,1,1,1,1,1");
  EXPECT_EQ(mDesktop->opened, 1);
  EXPECT_EQ(other.result().value("mailed").toInt(), 5);
  EXPECT_EQ(handedPersons(sending), "5002,5003,5004,5005,5006,5007");
  EXPECT_EQ(uncertainPersons(sending), "");
  EXPECT_EQ(plainValue("select count(*) from contacts_sendclaims"), "0");
  // The other left this one's recipient to it, and this one the others' five.
  const QString theirs = other.result().value("outcome").toString();
  EXPECT_TRUE(theirs.startsWith(
    "5 E-Mails wurden an das Mailprogramm übergeben. Bitte versenden Sie sie dort.\nNicht übergeben, weil ein "
    "anderer Versand dieser Mail sie gerade sendet oder übergibt:\n• "))
    << theirs.toStdString();
  EXPECT_EQ(namedIn(theirs, kSix), 1) << theirs.toStdString();
  const QString mine = lastMessage();
  EXPECT_TRUE(
    mine.startsWith("1 E-Mail wurde an das Mailprogramm übergeben. Bitte versenden Sie sie dort.\nNicht "
                    "noch einmal übergeben, weil ihr Entwurf inzwischen an das Mailprogramm übergeben "
                    "wurde:\n• "))
    << mine.toStdString();
  EXPECT_EQ(namedIn(mine, kSix), 5) << mine.toStdString();
  QStringList cells;
  for (int row = 0; row < window->LB_Contacts()->ListCount(); ++row)
    cells << window->LB_Contacts()->Cell(row, 3);
  EXPECT_EQ(cells, QStringList(6, winEmailTemplate::kHandedOverStatus));
}

// The server refuses to record one draft's hand-over after the desktop took it: the user is told,
// its record stays uncertain because the hand-over could not be recorded, and the next "Senden"
// names it with that reason and hands it no second draft by its defaults.
TEST_F(HandingOverOnce, ADraftWhoseHandOverCannotBeRecordedIsUncertainForThatAndNotHandedOverAgain)
{
  const QList<qint64> three{5002, 5003, 5004};
  const qint64 sending = storedMailing(three, {}, kBody);
  exec(
    "create function f_test_refuse_handover() returns trigger language plpgsql as $$ begin raise exception "
    "'Der Vermerk ist gesperrt.'; end $$; create trigger trg_test_refuse_handover before update of "
    "handedovertoclientat on contacts for each row when (new.id = " +
    number(recordOf(sending, 5003)) + ") execute function f_test_refuse_handover()");
  const auto allow = qScopeGuard(
    [] { exec("drop trigger trg_test_refuse_handover on contacts; drop function f_test_refuse_handover()"); });
  winEmailTemplate* window = open(sending);
  viaDesktop(window);
  window->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
  EXPECT_EQ(draftsPer(three), "1,1,1");
  EXPECT_TRUE(messages().contains("Konnte Versand an " + nameOf(5003) + " nicht speichern."))
    << messages().join('\n').toStdString();
  EXPECT_EQ(handedPersons(sending), "5002,5004");
  EXPECT_EQ(uncertainPersons(sending), "5003");
  EXPECT_EQ(plainValue("select deliveryuncertainreason from contacts where id = " + number(recordOf(sending, 5003))),
            "unrecorded");
  EXPECT_EQ(plainValue("select count(*) from contacts_sendclaims"), "0");

  takeDefaults(2);
  const std::size_t asked = mUI->confirmations().size();
  window->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
  ASSERT_GT(mUI->confirmations().size(), asked) << mUI->transcript().join('\n').toStdString();
  EXPECT_EQ(mUI->confirmations()[asked].message, uncertainQuestion({nameOf(5003)}));
  EXPECT_EQ(mUI->confirmations()[asked].explanation, kUnrecordedWhy + " " + kTwice);
  EXPECT_EQ(status(window, 5003), winEmailTemplate::kUncertainStatus);
  const int row = window->getRowForContactPartnerModelID(cModelID("personen:5003"));
  EXPECT_EQ(window->LB_Contacts()->CellToolTip(row, 3), kUnrecordedWhy);
  EXPECT_EQ(draftsPer(three), "1,1,1");
}

// The other client dies with its second draft in hand: that recipient is uncertain, named with why
// before this client hands anything over, and never handed a second draft by its defaults.
TEST_F(HandingOverOnce, AClientKilledWithADraftInHandLeavesItUncertainAndNeverHandedOverTwice)
{
  const qint64 sending = storedMailing(kSix, {}, kBody);
  SecondClient& other = mOther;
  ASSERT_TRUE(other.start(sending, berta(), {{"road", "desktop"}, {"hold", 2}})) << other.said();
  other.go();
  ASSERT_TRUE(other.said("HOLD ")) << other.said();
  other.process.kill();
  ASSERT_TRUE(other.process.waitForFinished(10000));
  ASSERT_TRUE(ProcessEventsUntil(
    [&] { return plainValue("select count(*) from pg_stat_activity where usename = " + sqlText(berta().role)) == "0"; },
    10000));
  const QString handedByTheOther = handedPersons(sending);
  ASSERT_EQ(handedByTheOther.split(',', Qt::SkipEmptyParts).size(), 1);

  winEmailTemplate* window = open(sending);
  viaDesktop(window);
  takeDefaults(3);
  const std::size_t first = mUI->confirmations().size();
  window->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
  EXPECT_EQ(draftsPer(kSix), "1,1,1,1,1,1");
  EXPECT_EQ(mDesktop->opened, 4);
  const QString held = uncertainPersons(sending);
  ASSERT_EQ(held.split(',', Qt::SkipEmptyParts).size(), 1) << held.toStdString();
  EXPECT_EQ(status(window, held.toLongLong()), winEmailTemplate::kUncertainStatus);
  // Named before the hand-over, with why.
  ASSERT_GT(mUI->confirmations().size(), first) << mUI->transcript().join('\n').toStdString();
  EXPECT_EQ(mUI->confirmations()[first].message, uncertainQuestion({nameOf(held.toLongLong())}));
  EXPECT_EQ(mUI->confirmations()[first].explanation, kCutOffWhy + " " + kTwice);

  // Again, with the defaults: the uncertain one is asked about apart and left out; nobody is left.
  const std::size_t before = mUI->confirmations().size();
  takeDefaults(2);
  window->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
  EXPECT_EQ(draftsPer(kSix), "1,1,1,1,1,1");
  ASSERT_GT(mUI->confirmations().size(), before) << mUI->transcript().join('\n').toStdString();
  EXPECT_EQ(mUI->confirmations()[before].message, uncertainQuestion({nameOf(held.toLongLong())}));
  // Every run has ended: the dead one went whole with the first claim that found it.
  EXPECT_EQ(plainValue("select count(*) from contacts_sendclaims"), "0");
}

}  // namespace
