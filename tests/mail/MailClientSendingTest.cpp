// Sending a stored mailing through the desktop's mail program from the template window, against a
// recording stand-in for the program's script: the parameter list, the failures told one by one
// and counted, and the records, which say "handed over" and keep any sent time.
#include "MailTestSupport.h"

#include "foundation/InstallationSettings.h"
#include "mail/MailClientScripts.h"
#include "mail/cEMailSending.h"
#include "mail/gui/ContactSendingPreview.h"
#include "mail/gui/winEmailTemplate.h"
#include "model/contactpartners/cContactPartner.h"
#include "model/contacts/cContact.h"
#include "settings/cSMTPServer.h"
#include "ui/controls/cCheckBox.h"
#include "ui/controls/cModelEditField.h"
#include "ui/controls/cPopup.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/detail/RecordWindows.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>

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
  // Per recipient: sent?/handed over?
  static QString records(qint64 sending)
  {
    return plainValue(
      "select string_agg(p.vorname || '=' || (c.datetimesentonat is not null)::text || '/' || "
      "(c.handedovertoclientat is not null)::text, ' ' order by p.vorname) from contacts c join personen p on p.id = "
      "c.personen_id where c.emailsendings_id=" +
      number(sending));
  }

  std::shared_ptr<RecordingScripts> mScripts = std::make_shared<RecordingScripts>();
  MailClientScripts::Scoped mScopedScripts{mScripts};
  QPointer<winEmailTemplate> mWindow;
};

}  // namespace

// Five recipients through the desktop's mail program, two of whose mails it refuses: each refusal
// is told, the count closes the sending, and the three handed over are recorded as handed over,
// never as sent; a record sent before keeps its sent time.
TEST_F(MailClientSendingTest, FailuresAreToldAndCountedAndTheHandedOverAreRecordedAsSuch)
{
  const qint64 sending = storedMailing({"Anna", "Ben", "Cleo", "Dora", "Emil"}, true);
  exec("update contacts set datetimesentonat = '2026-03-01 10:00' where emailsendings_id = " + number(sending) +
       " and personen_id = (select id from personen where vorname = 'Emil' order by id desc limit 1)");
  mScripts->accounts = "Büro, Privat";
  winEmailTemplate* window = open(sending, "Mailprogramm des Desktops");
  ASSERT_EQ(window->LB_Contacts()->ListCount(), 5);
  auto* accounts = window->control<cPopup>("PU_Accounts");
  ASSERT_EQ(accounts->count(), 2);
  EXPECT_EQ(accounts->itemText(1), " Privat");
  mScripts->calls.clear();
  mScripts->answers << "ok"
                    << "kein Postfach"
                    << "OK"
                    << "Zeitüberschreitung";
  // The rows in the order the records were made.
  const int emil = 4;
  ASSERT_TRUE(window->LB_Contacts()->Cell(emil, 0).startsWith("Emil"));
  // Emil has it already: the others go, and no question about attachments comes (HTML and
  // attachments travel together here).
  EXPECT_FALSE(window->SendViaEMailClient(false));
  EXPECT_TRUE(mUI->confirmations().empty());

  ASSERT_EQ(mScripts->calls.size(), 4);
  for (const auto& [script, parameters] : mScripts->calls) {
    EXPECT_EQ(script, "AS_Mail_Send");
    ASSERT_EQ(parameters.size(), 9);
    EXPECT_EQ(parameters[0].toString(), "presse@example.org");
    EXPECT_EQ(parameters[3].toString(), "Sommerfest");
    EXPECT_TRUE(parameters[2].toString().startsWith("<html>"));
    EXPECT_EQ(parameters[6].toString(), "Büro");
    EXPECT_TRUE(parameters[7].toString().endsWith("Programm.txt"));
    EXPECT_EQ(parameters[8].typeId(), QMetaType::Bool);
    EXPECT_FALSE(parameters[8].toBool());
  }
  QStringList addresses;
  for (const auto& call : mScripts->calls)
    addresses << call.second[5].toString();
  EXPECT_EQ(addresses.join(' '), "anna@example.org ben@example.org cleo@example.org dora@example.org");
  QStringList told;
  for (const auto& message : mUI->messages())
    told << message.message;
  EXPECT_EQ(told, (QStringList{"Konnte Versand an Ben Gast nicht durchführen.\nkein Postfach",
                               "Konnte Versand an Dora Gast nicht durchführen.\nZeitüberschreitung"}));
  EXPECT_EQ(window->MailClientReport(), "2 E-Mails wurden nicht an das Mailprogramm übergeben.");
  EXPECT_EQ(records(sending), "Anna=false/true Ben=false/false Cleo=false/true Dora=false/false Emil=true/false");
  for (int row = 0; row < 4; ++row) {
    const QString status = window->LB_Contacts()->Cell(row, 3);
    const QString name = window->LB_Contacts()->Cell(row, 0);
    EXPECT_EQ(status, name.startsWith("Anna") || name.startsWith("Cleo") ? "an das Mailprogramm übergeben"
                                                                         : "noch nicht versendet")
      << name.toStdString();
  }
  // The sent history counts the drafts apart from the mails sent.
  EXPECT_EQ(plainValue("select \"Status\" from f_emailsendings(NULL, NULL, NULL, " + number(sending) + ")"),
            "1 von 5 versendet, 2 an das Mailprogramm übergeben");
  EXPECT_EQ(plainValue("select string_agg(\"Status\", ',' order by id) from f_contacts_for_emailsendings_id(" +
                       number(sending) + ")"),
            "an das Mailprogramm übergeben,noch nicht versendet,an das Mailprogramm übergeben,noch nicht versendet,"
            "versendet");

  // "Senden", and the user chooses to send to all again: Emil's hand-over is recorded beside his
  // sent time, which stays.
  mScripts->calls.clear();
  window->TF_Senderadresse()->setText("Presse <presse@example.org>");
  mUI->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  window->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
  ASSERT_EQ(mUI->confirmations().size(), 1u);
  EXPECT_EQ(mUI->confirmations().back().message, "3 der 5 Empfänger haben diese Mail schon erhalten.");
  EXPECT_EQ(mUI->confirmations().back().alternateCaption, "erneut an alle versenden");
  EXPECT_EQ(mScripts->calls.size(), 5);
  EXPECT_EQ(plainValue("select datetimesentonat::text || '/' || (handedovertoclientat is not null)::text from "
                       "contacts c join personen p on p.id = c.personen_id where p.vorname = 'Emil' and "
                       "c.emailsendings_id = " +
                       number(sending)),
            "2026-03-01 10:00:00/true");
  EXPECT_EQ(window->MailClientReport(),
            "5 E-Mails wurden an das Mailprogramm übergeben. Bitte versenden Sie sie dort.");
  EXPECT_EQ(plainValue("select \"Status\" from f_emailsendings(NULL, NULL, NULL, " + number(sending) + ")"),
            "1 von 5 versendet, 4 an das Mailprogramm übergeben");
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
  // The preview stays with Ben when it is rendered again (the editor's timers do so).
  shown->RenderWithcurContactPartner(nullptr);
  EXPECT_EQ(shown->control<QLabel>("ST_PreviewRecipientName")->text(), "Ben Gast");
  EXPECT_EQ(shown->control<QLineEdit>("TF_CurIndex")->text(), "2");

  // Asked again, for Anna: the window already open shows her; no second window.
  const qint64 anna = plainValue(
                        "select c.id from contacts c join personen p on p.id = c.personen_id where "
                        "p.vorname = 'Anna' and c.emailsendings_id = " +
                        number(sending))
                        .toLongLong();
  ContactSendingPreview::Open(cContact::NewInstance(cModelID(cTable(cContact::kTableName()), cID(anna, false))));
  int windows = 0;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<winEmailTemplate*>(widget); window && !window->IsClosing())
      ++windows;
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(shown->control<QLabel>("ST_PreviewRecipientName")->text(), "Anna Gast");
  shown->RenderWithcurContactPartner(nullptr);
  EXPECT_EQ(shown->control<QLabel>("ST_PreviewRecipientName")->text(), "Anna Gast");
  cModel::setWindowFactory({});
  RecordWindows::Register(cEMailSending::kTableName(), {});
}

// The test mail through the mail program carries its pixel as a test mail's, which the tracking
// service counts nothing for; the mailing's own drafts carry theirs as the mailing's.
TEST_F(MailClientSendingTest, ATestMailsPixelSaysItIsATestMails)
{
  InstallationSettings::setValue(InstallationSettings::Key::TrackingWebHost,
                                 QStringLiteral("https://track.example.org"));
  InstallationSettings::setValue(InstallationSettings::Key::TrackingSigningSecret, QStringLiteral("ein Schlüssel"));
  const auto settings = qScopeGuard([] {
    InstallationSettings::setValue(InstallationSettings::Key::TrackingWebHost, QString());
    InstallationSettings::setValue(InstallationSettings::Key::TrackingSigningSecret, QString());
  });
  winEmailTemplate* window = open(storedMailing({"Anna"}), "Mailprogramm des Desktops");
  window->control<cCheckBox>("cb_track")->setChecked(true);
  const auto pixelOf = [&](bool test) {
    mScripts->calls.clear();
    EXPECT_TRUE(window->SendViaEMailClient(test));
    const QString html = mScripts->calls.value(0).second.value(2).toString();
    return QRegularExpression(QStringLiteral("<img [^>]*src=\"([^\"]*te\\.php[^\"]*)\"")).match(html).captured(1);
  };
  const QString test = pixelOf(true);
  EXPECT_TRUE(test.contains("&amp;test=1&amp;sig=")) << test.toStdString();
  const QString mailings = pixelOf(false);
  EXPECT_TRUE(mailings.contains("&amp;sig=") && !mailings.contains("test=")) << mailings.toStdString();
}
