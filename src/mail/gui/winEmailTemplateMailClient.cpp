// The template window's road through a mail program: one message per recipient built and handed
// to the program's script, the answer checked, the delivery recorded.
#include "db/IF_CurrentUser.h"
#include "db/cUnitOfWork.h"
#include "foundation/IF_winProgress.h"
#include "foundation/UIStuff.h"
#include "mail/AppleScripts.h"
#include "mail/EmailMessageTD.h"
#include "mail/InlineAttachmentNotFoundException.h"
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

// The one mail program of this system: the desktop's, which gets each mail as a draft with its
// sender (the send script of the form that takes the sender first).
const QString kDesktopMail = winEmailTemplate::kDesktopMailMode;

// The local pictures the HTML refers to, in document order, each once; one that is missing or was
// not chosen to go with the mail stops the sending, after telling the user.
QList<QFileInfo> inlinePictures(const QString& html, const QStringList& allowed)
{
  static const QRegularExpression reference(QStringLiteral("src=\"(file://[^\"]+)\""),
                                            QRegularExpression::CaseInsensitiveOption);
  QList<QFileInfo> pictures;
  for (auto it = reference.globalMatch(html); it.hasNext();) {
    const QString address = it.next().captured(1);
    const QFileInfo file(QUrl(address).toLocalFile());
    if (!file.exists()) {
      UIStuff::gMessage(QStringLiteral("Das Bild ") + address +
                        QStringLiteral(" konnte nicht gefunden werden, bitte ersetzen Sie das Bild."));
      throw InlineAttachmentNotFoundException(address);
    }
    if (!allowed.contains(file.absoluteFilePath())) {
      UIStuff::gMessage(QStringLiteral("Das Bild ") + address +
                        QStringLiteral(" wurde nicht zum Mitschicken ausgewählt und wird nicht versendet. Bitte fügen "
                                       "Sie es über den Bilddialog neu ein oder hängen Sie es als Bild an die Vorlage "
                                       "an."));
      throw InlineAttachmentNotFoundException(address);
    }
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
  if (mode == kDesktopMail)
    answer = AppleScripts::AS_GetAccountsFromMail({});
  // No answer is no account, not one account without a name.
  return answer.isEmpty() ? QStringList() : answer.split(u',');
}

std::unique_ptr<EmailMessageTD> winEmailTemplate::CreateMessageForEmailClient(
  const QString& subject, const QString& plainTemplate, const QString& htmlTemplate, const QString& fromName,
  const QString& fromAddress, const std::shared_ptr<cContactPartner>& recipient, bool track,
  const std::vector<std::shared_ptr<cEMailAttachment>>& attachments, bool personalizedTracking, bool testMail)
{
  MailClientMessage::Request request;
  request.subject = subject;
  request.plainTemplate = plainTemplate;
  request.htmlTemplate = htmlTemplate;
  request.fromName = fromName;
  request.fromAddress = fromAddress;
  request.tracking = TrackingCode::Links::ForMailing(EmailSending()->Id().getAsInteger(), track, personalizedTracking);
  request.tracking.test = testMail;
  request.customerId = CustomerIdText();
  request.customerName = CustomerNameText();
  for (const auto& attachment : attachments)
    request.attachments << (attachment ? attachment->File() : std::nullopt);
  if (!htmlTemplate.isEmpty())
    request.inlinePictures = inlinePictures(htmlTemplate, AllowedInlinePictures());
  return MailClientMessage::Build(request, recipient);
}

bool winEmailTemplate::SaveContactAsHandedOver(const cModelID& partner)
{
  const int row = getRowForContactPartnerModelID(partner);
  const std::shared_ptr<cContact> contact = row >= 0 ? contactOfRow(row) : nullptr;
  // A recipient without a delivery record in the list has nothing to store.
  if (!contact)
    return true;
  // A draft is not a mail sent: the record says what happened and keeps any earlier sent time.
  try {
    if (!contact->MarkHandedOver(QDateTime::currentDateTime()))
      return false;
  } catch (const std::exception&) {
    return false;
  }
  if (!contact->HasBeenSentAlready())
    LB_Contacts()->setCell(row, 3, kHandedOverStatus);
  return true;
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
  const bool track = control<cCheckBox>(QStringLiteral("cb_track"))->isChecked();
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
        subject, plainTemplate, html, fromName, sender, partner, track,
        mEmailTemplate ? mEmailTemplate->Attachments() : std::vector<std::shared_ptr<cEMailAttachment>>(), personalize,
        isTest);
      const QString messageHTML = message->CustomizedHTML();
      // The plain-text form holds its body quoted-printable for the source; the script gets the text.
      const QString messagePlain = partner->RenderTemplatePlainText(plainTemplate);
      const std::shared_ptr<cEMailAddress> address = partner->getEmailAddress();
      const QString to = address ? address->stringValue(false) : QString();
      const QVariantList parameters{sender, messagePlain, messageHTML,     subject, partner->Name(),
                                    to,     account,      attachmentPaths, false};
      const QString answer = mode == kDesktopMail ? AppleScripts::AS_Mail_Send(parameters) : QString();
      if (!self)
        return false;
      if (answer.compare(QStringLiteral("ok"), Qt::CaseInsensitive) != 0) {
        ++failures;
        UIStuff::gMessage(QStringLiteral("Konnte Versand an ") + partner->Name() +
                            QStringLiteral(" nicht durchführen.") + QStringLiteral("\n") + answer,
                          QString(), QStringLiteral("Ok"));
        continue;
      }
      if (!isTest && !SaveContactAsHandedOver(partner->ModelId(true)))
        UIStuff::gMessage(QStringLiteral("Konnte Versand an ") + partner->Name() + QStringLiteral(" nicht speichern."),
                          QString(), QStringLiteral("Ok"));
    }
  } catch (...) {
    closeProgress();
    throw;
  }

  if (failures > 0 && isTest) {
    mMailClientReport = QStringLiteral("Die Testmail konnte nicht an das Mailprogramm übergeben werden.");
    progress->Update(1, mMailClientReport);
  } else if (failures > 0) {
    mMailClientReport =
      QString::number(failures) + QStringLiteral(" E-Mails wurden nicht an das Mailprogramm übergeben.");
    progress->Update(index, mMailClientReport);
  } else if (isTest) {
    mMailClientReport = QStringLiteral("Die Testmail wurde an das Mailprogramm übergeben.");
    progress->Update(1, mMailClientReport);
  } else {
    // Drafts: the mail program sends them, not we.
    mMailClientReport = QString::number(index) +
                        QStringLiteral(" E-Mails wurden an das Mailprogramm übergeben. Bitte versenden Sie sie dort.");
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
