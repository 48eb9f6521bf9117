// The template window's road through a mail program: one message per recipient built and handed
// to the program's script, the answer checked, the delivery recorded.
#include "db/IF_CurrentUser.h"
#include "db/cUnitOfWork.h"
#include "foundation/IF_winProgress.h"
#include "foundation/UIStuff.h"
#include "mail/AppleScripts.h"
#include "mail/EmailMessageTD.h"
#include "mail/MailClientMessage.h"
#include "mail/TrackingCode.h"
#include "mail/cEMailAttachment.h"
#include "mail/cEMailFromExternalClient.h"
#include "mail/cEMailSending.h"
#include "mail/cEmailTemplate.h"
#include "mail/gui/winEmailTemplate.h"
#include "model/addresses/cEMailAddress.h"
#include "model/contactpartners/cContactPartner.h"
#include "model/contactpartners/cContactPartnerSelection.h"
#include "model/contacts/cContact.h"
#include "settings/gui/IF_HTMLEditor.h"
#include "ui/controls/cCheckBox.h"
#include "ui/controls/cModelEditField.h"
#include "ui/controls/cPopup.h"
#include "ui/lists/cModelIDListbox.h"

#include <QEventLoop>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

namespace {

double gReportSeconds = 2.0;

const QString kAppleMail = QStringLiteral("Apple Mail");
const QString kOutlook = QStringLiteral("MS Outlook");
const QString kEntourage = QStringLiteral("MS Entourage");

// The local pictures the HTML refers to, in document order, each once; one that is missing
// stops the sending, so that no mail goes out with a broken picture.
QList<QFileInfo> inlinePictures(const QString& html)
{
  static const QRegularExpression reference(QStringLiteral("src=\"(file://[^\"]+)\""),
                                            QRegularExpression::CaseInsensitiveOption);
  QList<QFileInfo> pictures;
  for (auto it = reference.globalMatch(html); it.hasNext();) {
    const QFileInfo file(QUrl(it.next().captured(1)).toLocalFile());
    if (!file.exists())
      throw std::runtime_error(("Das Bild " + file.absoluteFilePath() + " wurde nicht gefunden.").toStdString());
    if (!pictures.contains(file))
      pictures << file;
  }
  return pictures;
}

}  // namespace

void winEmailTemplate::setMailClientReportSeconds(double seconds) { gReportSeconds = seconds; }

QStringList winEmailTemplate::loadAccounts(const QString& mode)
{
  QString answer;
  if (mode == kOutlook)
    answer = AppleScripts::AS_GetAccountsFromMSOutlook({});
  else if (mode == kEntourage)
    answer = AppleScripts::AS_GetAccountsFromEntourage({});
  else if (mode == kAppleMail)
    answer = AppleScripts::AS_GetAccountsFromMail({});
  // No answer is no account, not one account without a name.
  return answer.isEmpty() ? QStringList() : answer.split(u',');
}

std::unique_ptr<EmailMessageTD> winEmailTemplate::CreateMessageForEmailClient(
  const QString& subject, const QString& plainTemplate, const QString& htmlTemplate, const QString& fromName,
  const QString& fromAddress, const std::shared_ptr<cContactPartner>& recipient, bool track,
  const std::vector<std::shared_ptr<cEMailAttachment>>& attachments, bool personalizedTracking)
{
  MailClientMessage::Request request;
  request.subject = subject;
  request.plainTemplate = plainTemplate;
  request.htmlTemplate = htmlTemplate;
  request.fromName = fromName;
  request.fromAddress = fromAddress;
  request.tracking = TrackingCode::Links::ForMailing(EmailSending()->Id().getAsInteger(), track, personalizedTracking);
  for (const auto& attachment : attachments)
    request.attachments << (attachment ? attachment->File() : std::nullopt);
  if (!htmlTemplate.isEmpty())
    request.inlinePictures = inlinePictures(htmlTemplate);
  return MailClientMessage::Build(request, recipient);
}

bool winEmailTemplate::SaveContactAsSent(const cModelID& partner)
{
  const int row = getRowForContactPartnerModelID(partner);
  const std::shared_ptr<cContact> contact = row >= 0 ? contactOfRow(row) : nullptr;
  // A recipient without a delivery record in the list has nothing to store.
  if (!contact)
    return true;
  contact->setDateTimeSentOnAt(QDateTime::currentDateTime());
  const std::shared_ptr<cUnitOfWork> unit = cUnitOfWork::New();
  unit->registerAsDirty(contact);
  try {
    return unit->commit(false);
  } catch (const std::exception&) {
    return false;
  }
}

bool winEmailTemplate::SendViaEMailClient(bool testOnly)
{
  auto recipients = std::make_shared<cContactPartnerSelection>();
  const int count = LB_Contacts()->ListCount();
  if (testOnly) {
    // A test mail goes to the recipient the preview shows.
    const int row = mcurContactPartnerIndex >= 0 && mcurContactPartnerIndex < count ? mcurContactPartnerIndex : 0;
    if (const std::shared_ptr<cContactPartner> partner = count > 0 ? getContactPartnerForRow(row) : nullptr)
      recipients->AddModel(partner);
  } else {
    for (int row = 0; row < count; ++row) {
      const std::shared_ptr<cContact> contact = contactOfRow(row);
      if (contact && contact->HasBeenSentAlready())
        continue;
      if (const std::shared_ptr<cContactPartner> partner = getContactPartnerForRow(row))
        recipients->AddModel(partner);
    }
  }
  return SendViaEMailClient(testOnly, recipients);
}

bool winEmailTemplate::SendViaEMailClient(bool isTest, const std::shared_ptr<cContactPartnerSelection>& recipients)
{
  const QString mode = SendMode();
  const std::vector<std::shared_ptr<cEMailAttachment>> attachments =
    mEmailTemplate ? mEmailTemplate->Attachments() : std::vector<std::shared_ptr<cEMailAttachment>>();
  QStringList paths;
  for (const auto& attachment : attachments) {
    const std::optional<QFileInfo> file = attachment ? attachment->File() : std::nullopt;
    // A path left out would shift the ones after it; the mail would go without the file.
    if (!file || !file->exists()) {
      UIStuff::gMessage(QStringLiteral("Der Anhang ") + (attachment ? attachment->Bezeichnung(false) : QString()) +
                          QStringLiteral(" wurde nicht gefunden. Es wurde nichts versendet."),
                        QString(), QStringLiteral("Ok"));
      return false;
    }
    paths << file->absoluteFilePath();
  }
  const QString attachmentPaths = paths.join(QStringLiteral("§§§"));

  bool plainTextOnly = false;
  if (mode == kAppleMail && !attachments.empty()) {
    const bool asText = UIStuff::gConfirm(
      QStringLiteral("Leider unterstützt Apple Mail den Versand von HTML-Mails mit Attachments per Skript nicht. Soll "
                     "die Mail als Text verschickt werden?"),
      QStringLiteral("Beim Versand von Textmails ist das open tracking nicht möglich. Alle Formatierungen gehen "
                     "verloren."),
      false, QStringLiteral("als plain text senden"), QStringLiteral("abbrechen"));
    if (!asText)
      return false;
    // The user chose a text mail: no HTML reaches the script.
    plainTextOnly = true;
  }

  const QPointer<winEmailTemplate> self(this);
  // The send path's one sheet: it may show "Lade Empfänger" already.
  IF_winProgress* progress = getWinProgress(true, this);
  const qint64 total = recipients ? recipients->Count() : 0;
  progress->Init(QStringLiteral("Lade Empfänger"), total, true, this, nullptr);
  // Closed on every way out, also when a message cannot be built.
  const auto closeProgress = [] {
    if (IF_winProgress* open = getWinProgress(false))
      open->Close();
  };

  const QString editorHTML = mEditor ? mEditor->getHTML(true) : QString();
  const QString html = QStringLiteral("<html>\n") + editorHTML + QStringLiteral("\n</html>");
  const QString plainTemplate = cEMailFromExternalClient::HTMLToPlainText(editorHTML);
  const bool track = !plainTextOnly && control<cCheckBox>(QStringLiteral("cb_track"))->isChecked();
  const bool personalize = control<cCheckBox>(QStringLiteral("cb_trackPersonalize"))->isChecked();
  const QString subject = TF_subject()->text();
  const QString sender = TF_Senderadresse()->text();
  const std::shared_ptr<IF_CurrentUser> user = IF_CurrentUser::current();
  const QString fromName = user ? user->Bezeichnung(false) : QString();
  const QString account = control<cPopup>(QStringLiteral("PU_Accounts"))->currentIndex() >= 0
                            ? control<cPopup>(QStringLiteral("PU_Accounts"))->currentText()
                            : QString();

  qint64 index = 0;
  int failures = 0;
  try {
    for (; recipients && index <= recipients->Count() - 1; ++index) {
      const auto partner = std::dynamic_pointer_cast<cContactPartner>(recipients->getModelForIndex(index));
      if (!partner || progress->didUserAbort())
        break;
      progress->Update(index, QStringLiteral("Versende..."));
      const std::unique_ptr<EmailMessageTD> message = CreateMessageForEmailClient(
        subject, plainTemplate, plainTextOnly ? QString() : html, fromName, sender, partner, track,
        mEmailTemplate ? mEmailTemplate->Attachments() : std::vector<std::shared_ptr<cEMailAttachment>>(), personalize);
      const QString messageHTML = plainTextOnly ? QString() : message->CustomizedHTML();
      // The plain-text form holds its body quoted-printable for the source; the script gets the text.
      const QString messagePlain = partner->RenderTemplatePlainText(plainTemplate);
      const std::shared_ptr<cEMailAddress> address = partner->getEmailAddress();
      const QString to = address ? address->stringValue(false) : QString();
      QVariantList parameters{messagePlain, messageHTML, subject, partner->Name(), to, account, attachmentPaths, false};
      QString answer;
      if (mode == kOutlook) {
        answer = AppleScripts::AS_Outlook_Send(parameters);
      } else if (mode == kEntourage) {
        answer = AppleScripts::AS_Entourage_Send(parameters);
      } else if (mode == kAppleMail) {
        parameters.prepend(sender);
        answer = AppleScripts::AS_Mail_Send(parameters);
      }
      if (!self)
        return false;
      if (answer.compare(QStringLiteral("ok"), Qt::CaseInsensitive) != 0) {
        ++failures;
        UIStuff::gMessage(QStringLiteral("Konnte Versand an ") + partner->Name() +
                            QStringLiteral(" nicht durchführen.") + QStringLiteral("\n") + answer,
                          QString(), QStringLiteral("Ok"));
        continue;
      }
      if (!isTest && !SaveContactAsSent(partner->ModelId(true)))
        UIStuff::gMessage(QStringLiteral("Konnte Versand an ") + partner->Name() + QStringLiteral(" nicht speichern."),
                          QString(), QStringLiteral("Ok"));
    }
  } catch (...) {
    closeProgress();
    throw;
  }

  if (failures > 0 && isTest) {
    mMailClientReport = QStringLiteral("Beim Versand der Testmail trat ein Problem auf.");
    progress->Update(1, mMailClientReport);
  } else if (failures > 0) {
    mMailClientReport = QString::number(failures) + QStringLiteral(" E-Mails wurden nicht versendet.");
    progress->Update(index, mMailClientReport);
  } else if (isTest) {
    mMailClientReport = QStringLiteral("Die Testmail wurde erfolgreich versendet.");
    progress->Update(1, mMailClientReport);
  } else {
    mMailClientReport = QStringLiteral("Die Versand wurde erfolgreich abgeschlossen.");
    progress->Update(index, mMailClientReport);
  }
  // An abort reads as what it was, with the counts.
  if (recipients && index < recipients->Count() && failures == 0 && !isTest)
    mMailClientReport = QString::number(index) + QStringLiteral(" von ") + QString::number(recipients->Count()) +
                        QStringLiteral(" E-Mails wurden übergeben, dann wurde der Versand abgebrochen.");
  if (recipients && index < recipients->Count() && !isTest)
    progress->Update(index, mMailClientReport);
  QEventLoop pause;
  QTimer::singleShot(int(gReportSeconds * 1000), &pause, &QEventLoop::quit);
  pause.exec();
  closeProgress();
  return failures == 0 && (!recipients || index >= recipients->Count());
}
