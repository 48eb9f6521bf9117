#include "mail/gui/cEmailSendThread.h"

#include "db/cUnitOfWork.h"
#include "foundation/ExceptionHelpers.h"
#include "foundation/IF_winProgress.h"
#include "foundation/MimeMessages.h"
#include "foundation/RuntimeException.h"
#include "foundation/UIStuff.h"
#include "mail/MassMailSender.h"
#include "mail/cEMailAttachment.h"
#include "mail/cEMailSending.h"
#include "mail/cEmailTemplate.h"
#include "mail/gui/winEmailTemplate.h"
#include "model/addresses/cEMailAddress.h"
#include "model/contactpartners/cContactPartner.h"
#include "model/contactpartners/cContactPartnerSelection.h"
#include "model/contacts/cContact.h"
#include "settings/cCurUser.h"
#include "settings/cSMTPServer.h"
#include "settings/gui/IF_HTMLEditor.h"
#include "ui/controls/ListBoxExtensions.h"
#include "ui/controls/cCheckBox.h"
#include "ui/controls/cModelEditField.h"
#include "ui/controls/cModelPopup.h"
#include "ui/lists/cModelIDListbox.h"

#include <QDateTime>
#include <QFile>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

namespace {

int gStalledSeconds = 30;

MimeAttachment attachmentOf(const QString& path, const QString& contentId)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw RuntimeException(QStringLiteral("Die Datei ") + path + QStringLiteral(" konnte nicht gelesen werden."));
  MimeAttachment attachment;
  attachment.data = file.readAll();
  attachment.fileName = QFileInfo(path).fileName();
  attachment.mimeType = QMimeDatabase().mimeTypeForFile(path).name();
  attachment.contentId = contentId;
  return attachment;
}

QString contentId(int index) { return QStringLiteral("%1").arg(index, 5, 10, QLatin1Char('0')); }

}  // namespace

void cEmailSendThread::setStalledSeconds(int seconds) { gStalledSeconds = seconds; }

cEmailSendThread::cEmailSendThread(winEmailTemplate* window, std::shared_ptr<cSMTPServer> server,
                                   const std::shared_ptr<cContactPartnerSelection>& recipients, bool isTestMail)
  : mWindow(window), mIsTestMail(isTestMail), mStalledSeconds(gStalledSeconds)
{
  // Loaded here, on the main thread; the worker only uses it.
  mMime = &MimeMessages::Get();
  mMailing.fromAddress = window->getFromAddress();
  mMailing.fromName = window->getFromName();
  mMailing.subject = window->TF_subject()->text();
  mMailing.customerId = window->CustomerIdText();
  mMailing.customerName = window->CustomerNameText();

  // The body's local pictures become inline parts: each "file:" address of a picture is replaced
  // by the content id of its part, numbered in the order of the pictures.
  QString html = window->TA_Body()->getHTML(false);
  const QRegularExpression localPicture(QStringLiteral("(<img\\b[^>]*\\bsrc=\")(file://[^\"]+)\""),
                                        QRegularExpression::CaseInsensitiveOption);
  // Only the pictures the user chose to go with the mail leave the machine, whichever editor
  // holds the body.
  const QStringList chosen = window->AllowedInlinePictures();
  QList<MimeAttachment> pictures;
  QStringList pictureUrls;
  for (auto it = localPicture.globalMatch(html); it.hasNext();) {
    const QString url = it.next().captured(2);
    if (!pictureUrls.contains(url))
      pictureUrls << url;
  }
  for (int i = 0; i < pictureUrls.size(); ++i) {
    const QString path = QUrl(pictureUrls[i]).toLocalFile();
    if (!QFileInfo(path).isFile())
      throw RuntimeException(QStringLiteral("Das Bild ") + path +
                             QStringLiteral(" im Text der Mail wurde nicht gefunden."));
    if (!chosen.contains(QFileInfo(path).absoluteFilePath()))
      throw RuntimeException(QStringLiteral("Das Bild ") + path +
                             QStringLiteral(" wurde nicht zum Mitschicken ausgewählt und wird nicht versendet. Bitte "
                                            "fügen Sie es über den Bilddialog neu ein oder hängen Sie es als Bild an "
                                            "die Vorlage an."));
    pictures << attachmentOf(path, contentId(i));
    html.replace(QStringLiteral("src=\"") + pictureUrls[i] + QLatin1Char('"'),
                 QStringLiteral("src=\"cid:") + contentId(i) + QLatin1Char('"'));
  }
  // The attachments are read once, here: every recipient gets the same content, and one that
  // cannot be read stops the send before anything goes out.
  if (const std::shared_ptr<cEmailTemplate>& emailTemplate = window->EMailTemplate())
    for (const cEmailTemplate::AttachmentPtr& attachment : emailTemplate->Attachments()) {
      if (attachment->IsInline())
        continue;
      const std::optional<QFileInfo> file = attachment->File();
      if (!file || !file->isFile())
        throw RuntimeException(QStringLiteral("Das Attachment ") + attachment->Bezeichnung(false) +
                               QStringLiteral(" konnte nicht geladen werden."));
      mMailing.attachments << attachmentOf(file->absoluteFilePath(), QString());
    }
  mMailing.attachments << pictures;

  mMailing.tracking = TrackingCode::Links::ForMailing(
    window->EmailSending()->Id().getAsInteger(), window->control<cCheckBox>(QStringLiteral("cb_track"))->isChecked(),
    window->control<cCheckBox>(QStringLiteral("cb_trackPersonalize"))->isChecked());

  // The server and the account, asked for here: the worker reaches no database.
  mHost = server->Address();
  mPort = server->Port();
  mEncrypted = server->UseSSL();
  const std::shared_ptr<cCurUser> user = cCurUser::current();
  if (user && !user->SMTPUsername().isEmpty() && !user->SMTPPassword().isEmpty()) {
    mUserName = user->SMTPUsername();
    mPassword = user->SMTPPassword();
  } else {
    mUserName = server->UserName();
    mPassword = server->HasPassword() ? server->FetchPassword() : QString();
  }

  // Each recipient rendered now, walking the set by position.
  const qint64 count = recipients ? recipients->Count() : 0;
  mRecipients.reserve(std::size_t(count));
  for (qint64 i = 0; i < count; ++i) {
    const std::shared_ptr<cContactPartner> partner = recipients->getContactPartnerForIndex(i);
    if (!partner)
      continue;
    PersonalMessage::Recipient recipient;
    recipient.modelId = partner->ModelId(true).stringValue();
    recipient.displayName = partner->Bezeichnung(false);
    recipient.name = partner->Name();
    const std::shared_ptr<cEMailAddress> address = partner->EMailAddress();
    recipient.address = address ? address->stringValue(false) : QString();
    recipient.addressValid = address && !recipient.address.isEmpty() && address->looksValid();
    recipient.html = partner->RenderTemplateHTML(html);
    mRecipients.push_back(std::move(recipient));
  }
  if (!PersonalMessage::SubjectAcceptable(mMailing.subject)) {
    mNeedsToBeAborted = true;
    mLastError = PersonalMessage::SubjectRefusedText(mMailing.subject);
  } else if (!cEMailAddress(mMailing.fromAddress, QString()).looksValid()) {
    mNeedsToBeAborted = true;
    mLastError = PersonalMessage::SenderRefusedText(mMailing.fromAddress);
  }
}

cEmailSendThread::~cEmailSendThread()
{
  mAbortRequested = true;
  KillAndWait();
}

void cEmailSendThread::Abort() { mAbortRequested = true; }

void cEmailSendThread::Run()
{
  if (mNeedsToBeAborted)
    return;
  MassMailSender::Server server;
  server.host = mHost;
  server.port = mPort;
  server.encrypted = mEncrypted;
  server.userName = mUserName;
  server.password = mPassword;
  server.stalledSeconds = mStalledSeconds;
  MassMailSender sender(*mMime, mMailing, server);
  sender.SendAll(
    mRecipients, [this] { return mAbortRequested.load(); },
    [this](std::size_t index, const MassMailSender::Outcome& outcome) {
      if (outcome.code == 0)
        ++mSuccessCount;
      else
        ++mFailureCount;
      const PersonalMessage::Recipient& recipient = mRecipients[index];
      UpdateUI({{QStringLiteral("lastCP"), recipient.modelId},
                {QStringLiteral("lastCPName"), recipient.displayName},
                {QStringLiteral("lastErrorCode"), outcome.code},
                {QStringLiteral("lasterrorMessage"), outcome.text},
                {QStringLiteral("curProgress"), int(index) + 1}});
      QThread::yieldCurrentThread();
    });
}

void cEmailSendThread::OnUpdateUI(const QVariantMap& values)
{
  if (values.isEmpty())
    return;
  winEmailTemplate* window = mWindow.data();
  IF_winProgress* progress = winEmailTemplate::getWinProgress(true, window);
  if (window && values.contains(QStringLiteral("lastErrorCode")) && !mStampFailed) {
    const int code = values.value(QStringLiteral("lastErrorCode")).toInt();
    const int row = window->getRowForContactPartnerModelID(cModelID(values.value(QStringLiteral("lastCP")).toString()));
    cModelIDListbox* list = window->LB_Contacts();
    const int status = ListBoxExtensions::getColumnIndexFromHeader(*list, QStringLiteral("Status"));
    if (row >= 0 && status >= 0 && ListBoxExtensions::IsPopulatedRow(*list, row)) {
      if (code != 0) {
        list->setCell(row, status,
                      QStringLiteral("Error:") + QString::number(code) + QLatin1Char(' ') +
                        values.value(QStringLiteral("lasterrorMessage")).toString());
      } else if (auto contact =
                   std::dynamic_pointer_cast<cContact>(list->getModelForTableName(row, QStringLiteral("contacts")))) {
        list->setCell(row, status, QStringLiteral("versendet"));
        contact->setDateTimeSentOnAt(QDateTime::currentDateTime());
        bool stamped = false;
        QString why;
        try {
          const std::shared_ptr<cUnitOfWork> unit = cUnitOfWork::New();
          unit->registerAsDirty(contact);
          stamped = unit->commit(false);
        } catch (const std::exception& e) {
          why = QString::fromUtf8(e.what());
        }
        if (!stamped) {
          // A mail that went out without its record saying so would be sent again: stop here.
          contact->setDateTimeSentOnAt(std::nullopt);
          mStampFailed = true;
          mAbortRequested = true;
          UIStuff::gMessage(QStringLiteral("Konnte den Kontaktdatensatz ") +
                              values.value(QStringLiteral("lastCPName")).toString() +
                              QStringLiteral(" nicht sichern, der Versand wird jetzt abgebrochen."),
                            why, QStringLiteral("Ok"));
        }
      }
    }
  }
  if (progress)
    progress->Update(values.value(QStringLiteral("curProgress")).toLongLong(), QStringLiteral(" Versende..."));
}

void cEmailSendThread::end(const QString& outcome)
{
  if (IF_winProgress* progress = winEmailTemplate::getWinProgress(false, nullptr))
    progress->Close();
  if (mWindow)
    UIStuff::gMessageWithinParentWindow(outcome, mWindow, 0);
  else
    UIStuff::gMessage(outcome, QString(), QStringLiteral("Ok"));
  mDone = true;
  emit done();
}

void cEmailSendThread::Finished()
{
  if (mNeedsToBeAborted)
    end(mLastError);
  else if (mAbortRequested)
    end(QStringLiteral("Der Versand wurde abgebrochen. ") + getSummaryString());
  else
    end(getSummaryString());
}

void cEmailSendThread::Killed() { end(QStringLiteral("Der Versand wurde abgebrochen. ") + getSummaryString()); }

void cEmailSendThread::Failed(const std::exception_ptr& failure)
{
  QString why;
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    why = QString::fromUtf8(e.what());
  } catch (...) {
  }
  end(QStringLiteral("Der Versand ist fehlgeschlagen: ") + why + QLatin1Char(' ') + getSummaryString());
}

QString cEmailSendThread::getSummaryString() const
{
  // Nothing delivered is never reported as a success, not even for a test mail.
  if (mSuccessCount == 0)
    return QStringLiteral("Es wurden keine Mails versendet.");
  if (mFailureCount == 0 && (mSuccessCount == 1 || mIsTestMail))
    return QStringLiteral("Die Mail wurde erfolgreich versendet.");
  if (mSuccessCount == int(mRecipients.size()))
    return QStringLiteral("Alle ") + QString::number(mSuccessCount) +
           QStringLiteral(" Mails wurden erfolgreich versendet.");
  return QString::number(mSuccessCount) + QStringLiteral(" Mails wurden erfolgreich versendet,") +
         QStringLiteral(" bei ") + QString::number(mFailureCount) +
         QStringLiteral(" Mails gab es Probleme, siehe Empfängerliste.");
}
