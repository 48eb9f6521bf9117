// Sending a stored mailing through a mail program from the template window, against a recording
// stand-in for the program's scripts: the parameter lists per program, the failures told one by
// one and counted, the sent times the server keeps for the delivered recipients, the question of
// Apple Mail with attachments.
#include "MailTestSupport.h"

#include "mail/MailClientScripts.h"
#include "mail/cEMailSending.h"
#include "mail/gui/ContactSendingPreview.h"
#include "mail/gui/winEmailTemplate.h"
#include "model/contacts/cContact.h"
#include "settings/cSMTPServer.h"
#include "ui/controls/cModelEditField.h"
#include "ui/controls/cPopup.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/detail/RecordWindows.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>

using namespace MailTestSupport;

namespace {

class RecordingScripts : public MailClientScripts
{
public:
  QString Run(const QString& script, const QVariantList& parameters) override
  {
    if (script.startsWith("AS_GetAccounts"))
      return accounts;
    calls << qMakePair(script, parameters);
    return answers.isEmpty() ? QStringLiteral("ok") : answers.takeFirst();
  }
  QString accounts;
  QList<QPair<QString, QVariantList>> calls;
  QStringList answers;
};

class MailClientSendingTest : public MailTest
{
protected:
  void SetUp() override
  {
    MailTest::SetUp();
    exec("insert into smtpmailservers (address) values ('smtp.example.org')");
    cSMTPServer::ForgetCachedServers();
    winDetail::setFadeSeconds(0);
    winEmailTemplate::setMailClientReportSeconds(0);
    winEmailTemplate::setAccountLoader(&winEmailTemplate::loadAccounts);
  }
  void TearDown() override
  {
    if (mWindow) {
      mWindow->SetClean();
      mWindow->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    winEmailTemplate::setAccountLoader({});
    winEmailTemplate::setMailClientReportSeconds(2);
    cSMTPServer::ForgetCachedServers();
    MailTest::TearDown();
  }

  // A stored mailing "Sommerfest" with a delivery record for each of the named persons.
  qint64 storedMailing(const QStringList& names, bool withAttachment = false)
  {
    const qint64 templateId =
      plainValue("insert into emailtemplates (subject, bodyashtml) values ('Sommerfest', '<p>Hallo</p>') returning id")
        .toLongLong();
    if (withAttachment)
      exec("insert into emailattachments (emailtemplate_id, name, file, size_in_bytes) values (" + number(templateId) +
           ", 'Programm.txt', 'UHJvZ3JhbW0K', 8)");
    const qint64 sending =
      plainValue("insert into emailsendings (emailtemplate_id) values (" + number(templateId) + ") returning id")
        .toLongLong();
    for (const QString& name : names) {
      const qint64 person = plainValue("insert into personen (vorname, nachname, emailadresse) values ('" + name +
                                       "', 'Gast', '" + name.toLower() + "@example.org') returning id")
                              .toLongLong();
      exec(
        "insert into contacts (contacttype_id, name, to_table, personen_id, emailsendings_id) values (6, "
        "'Sommerfest', 'personen', " +
        number(person) + ", " + number(sending) + ")");
    }
    return sending;
  }
  winEmailTemplate* open(qint64 sending, const QString& mode)
  {
    mWindow = winDetail::Make<winEmailTemplate>(nullptr, nullptr);
    mWindow->InitModelData(cEMailSending::NewInstance(cID(sending, false)));
    mWindow->show();
    QApplication::setActiveWindow(mWindow);
    QCoreApplication::processEvents();
    auto* modes = mWindow->control<cPopup>("PU_VersandMod");
    modes->setCurrentIndex(modes->findText(mode));
    mWindow->PU_VersandMod_evChange();
    mWindow->TF_Senderadresse()->setText("presse@example.org");
    return mWindow;
  }
  static QString sentTimes(qint64 sending)
  {
    return plainValue(
      "select string_agg(p.vorname || '=' || (c.datetimesentonat is not null)::text, ' ' order by "
      "p.vorname) from contacts c join personen p on p.id = c.personen_id where c.emailsendings_id=" +
      number(sending));
  }

  std::shared_ptr<RecordingScripts> mScripts = std::make_shared<RecordingScripts>();
  MailClientScripts::Scoped mScopedScripts{mScripts};
  QPointer<winEmailTemplate> mWindow;
};

}  // namespace

// Five recipients through Outlook, two of whose mails the program refuses: each refusal is told,
// the count closes the sending, and only the three delivered ones have a sent time on the server.
TEST_F(MailClientSendingTest, FailuresAreToldAndCountedAndTheDeliveredAreStored)
{
  const qint64 sending = storedMailing({"Anna", "Ben", "Cleo", "Dora", "Emil"});
  mScripts->accounts = "Büro, Privat";
  winEmailTemplate* window = open(sending, "MS Outlook");
  ASSERT_EQ(window->LB_Contacts()->ListCount(), 5);
  auto* accounts = window->control<cPopup>("PU_Accounts");
  ASSERT_EQ(accounts->count(), 2);
  EXPECT_EQ(accounts->itemText(1), " Privat");
  mScripts->calls.clear();
  mScripts->answers << "ok"
                    << "kein Postfach"
                    << "OK"
                    << "Zeitüberschreitung"
                    << "ok";
  EXPECT_FALSE(window->SendViaEMailClient(false));

  ASSERT_EQ(mScripts->calls.size(), 5);
  for (const auto& [script, parameters] : mScripts->calls) {
    EXPECT_EQ(script, "AS_Outlook_Send");
    ASSERT_EQ(parameters.size(), 8);
    EXPECT_EQ(parameters[2].toString(), "Sommerfest");
    EXPECT_TRUE(parameters[1].toString().startsWith("<html>"));
    EXPECT_EQ(parameters[5].toString(), "Büro");
    EXPECT_EQ(parameters[6].toString(), "");
    EXPECT_EQ(parameters[7].typeId(), QMetaType::Bool);
    EXPECT_FALSE(parameters[7].toBool());
  }
  QStringList addresses;
  for (const auto& call : mScripts->calls)
    addresses << call.second[4].toString();
  EXPECT_EQ(addresses.join(' '), "anna@example.org ben@example.org cleo@example.org dora@example.org emil@example.org");
  QStringList told;
  for (const auto& message : mUI->messages())
    told << message.message;
  EXPECT_EQ(told, (QStringList{"Konnte Versand an Ben Gast nicht durchführen.\nkein Postfach",
                               "Konnte Versand an Dora Gast nicht durchführen.\nZeitüberschreitung"}));
  EXPECT_EQ(window->MailClientReport(), "2 E-Mails wurden nicht versendet.");
  EXPECT_EQ(sentTimes(sending), "Anna=true Ben=false Cleo=true Dora=false Emil=true");
}

// Apple Mail with an attachment asks first: "abbrechen" sends nothing; "als plain text senden"
// hands over the text alone, the sender first, the attachment's path, false last.
TEST_F(MailClientSendingTest, AppleMailWithAnAttachmentAsksAndSendsText)
{
  const qint64 sending = storedMailing({"Anna"}, true);
  winEmailTemplate* window = open(sending, "Apple Mail");
  mScripts->calls.clear();
  mUI->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  EXPECT_FALSE(window->SendViaEMailClient(false));
  EXPECT_TRUE(mScripts->calls.isEmpty());
  ASSERT_EQ(mUI->confirmations().size(), 1u);
  EXPECT_EQ(mUI->confirmations()[0].actionCaption, "als plain text senden");

  mUI->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
  EXPECT_TRUE(window->SendViaEMailClient(false));
  ASSERT_EQ(mScripts->calls.size(), 1);
  const QVariantList parameters = mScripts->calls[0].second;
  EXPECT_EQ(mScripts->calls[0].first, "AS_Mail_Send");
  ASSERT_EQ(parameters.size(), 9);
  EXPECT_EQ(parameters[0].toString(), "presse@example.org");
  EXPECT_EQ(parameters[1].toString().trimmed(), "Hallo");
  EXPECT_EQ(parameters[2].toString(), "");
  EXPECT_EQ(parameters[5].toString(), "anna@example.org");
  EXPECT_TRUE(parameters[7].toString().endsWith("Programm.txt")) << parameters[7].toString().toStdString();
  EXPECT_FALSE(parameters[7].toString().contains("§§§"));
  EXPECT_FALSE(parameters[8].toBool());
  EXPECT_EQ(window->MailClientReport(), "Die Versand wurde erfolgreich abgeschlossen.");
  EXPECT_EQ(sentTimes(sending), "Anna=true");
}

// A mass e-mail's copy in the contact history opens its sending with the preview for that copy's
// recipient.
TEST_F(MailClientSendingTest, ACopyOfAMassMailShowsItsSendingForItsRecipient)
{
  const qint64 sending = storedMailing({"Anna", "Ben"});
  const qint64 ben = plainValue(
                       "select c.id from contacts c join personen p on p.id = c.personen_id where "
                       "p.vorname = 'Ben' and c.emailsendings_id = " +
                       number(sending))
                       .toLongLong();
  RecordWindows::Register(cEMailSending::kTableName(), &winEmailTemplate::MakeFor);
  cModel::setWindowFactory([](cModel& record) { return RecordWindows::Make(record); });
  ContactSendingPreview::Open(cContact::NewInstance(cModelID(cTable(cContact::kTableName()), cID(ben, false))));
  winEmailTemplate* shown = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<winEmailTemplate*>(widget); window && !window->IsClosing())
      shown = window;
  ASSERT_NE(shown, nullptr);
  mWindow = shown;
  EXPECT_EQ(shown->EmailSending()->Id().getAsInteger(), sending);
  EXPECT_EQ(shown->control<QLabel>("ST_PreviewRecipientName")->text(), "Ben Gast");
  cModel::setWindowFactory({});
  RecordWindows::Register(cEMailSending::kTableName(), {});
}
