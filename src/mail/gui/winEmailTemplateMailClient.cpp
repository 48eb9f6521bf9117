// The template window's road through a mail program: one message per recipient built and handed
// to the program's script, the answer checked, the delivery recorded.
#include "db/IF_CurrentUser.h"
#include "db/cUnitOfWork.h"
#include "foundation/Grammatik.h"
#include "foundation/IF_winProgress.h"
#include "foundation/StringExtensions.h"
#include "foundation/UIStuff.h"
#include "mail/AppleScripts.h"
#include "mail/EmailMessageTD.h"
#include "mail/InlineAttachmentNotFoundException.h"
#include "mail/MailClientMessage.h"
#include "mail/MailClientScripts.h"
#include "mail/MailPlainText.h"
#include "mail/SendClaims.h"
#include "mail/SkippedRecipients.h"
#include "mail/TrackingCode.h"
#include "mail/cEMailAttachment.h"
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
#include <QScopeGuard>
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

// What one sending through the mail program did.
struct MailClientTally
{
  bool isTest = false;
  qint64 total = 0;
  // Recipients taken (the loop's index), mails the script took, answers other than "ok".
  qint64 taken = 0;
  qint64 written = 0;
  int failures = 0;
};

// A hand-over's claims on the delivery records (SendClaims, as the sends by the mail server take
// them): each record is claimed just before its draft goes, one at a time. A draft opens a
// program, so a claim beside it costs nothing, and a client that dies leaves only the draft in
// hand uncertain. The run ends however the hand-over ends: what it settled is free, every other
// record it claimed (a draft handed over whose hand-over could not be recorded, or one in hand
// when the script failed to run) stays uncertain.
class HandOverClaims
{
public:
  HandOverClaims(qint64 sending, QSet<qint64> again) : mClaims(sending), mAgain(std::move(again)) {}
  ~HandOverClaims() { mClaims.End(mSettled, SendClaims::kUnrecorded); }
  HandOverClaims(const HandOverClaims&) = delete;
  HandOverClaims& operator=(const HandOverClaims&) = delete;

  // Raises when the server cannot be asked.
  SendClaims::State Claim(qint64 delivery)
  {
    return mClaims.Claim({delivery}, mAgain).value(delivery, SendClaims::State::Gone);
  }
  // Its record tells what happened: no draft went, or its hand-over is recorded.
  void Settle(qint64 delivery) { mSettled << delivery; }

private:
  SendClaims mClaims;
  QSet<qint64> mAgain;
  QList<qint64> mSettled;
};

// The progress sheet's last value and text.
std::pair<qint64, QString> closingText(const MailClientTally& tally, const QString& noProgram, int skipped)
{
  if (tally.isTest) {
    if (!noProgram.isEmpty() || tally.failures > 0)
      return {1, QStringLiteral("Die Testmail konnte nicht an das Mailprogramm übergeben werden.")};
    return {1, QStringLiteral("Die Testmail wurde an das Mailprogramm übergeben.")};
  }
  // Everyone left out, as another send had them or they have the mail already.
  if (!noProgram.isEmpty() || (skipped > 0 && tally.written == 0 && tally.failures == 0 && tally.taken >= tally.total))
    return {tally.taken, QStringLiteral("Es wurde keine E-Mail an das Mailprogramm übergeben.")};
  if (tally.failures > 0)
    return {tally.taken,
            Grammatik::Counted(tally.failures, QStringLiteral("E-Mail wurde"), QStringLiteral("E-Mails wurden")) +
              QStringLiteral(" nicht an das Mailprogramm übergeben.")};
  // An abort reads as what it was, with the counts.
  if (tally.taken < tally.total)
    return {tally.taken, QString::number(tally.written) + QStringLiteral(" von ") +
                           QString::number(tally.total - skipped) + QStringLiteral(" E-Mails ") +
                           Grammatik::ForCount(tally.written, QStringLiteral("wurde"), QStringLiteral("wurden")) +
                           QStringLiteral(" übergeben, dann wurde der Versand abgebrochen.")};
  // Drafts: the mail program sends them, not we.
  return {tally.taken,
          Grammatik::Counted(tally.written, QStringLiteral("E-Mail wurde"), QStringLiteral("E-Mails wurden")) +
            QStringLiteral(" an das Mailprogramm übergeben. Bitte versenden Sie sie dort.")};
}

// What the user is told when no program took the drafts: why, where they are, what to do.
QString withoutProgramText(const QString& noProgram, const MailClientTally& tally, const QString& folder)
{
  QString text = noProgram + QStringLiteral(" Es wurde nichts an ein Mailprogramm übergeben.");
  if (tally.written > 0 && !folder.isEmpty()) {
    text += u'\n';
    if (tally.isTest)
      text += QStringLiteral("Die Testmail liegt als Entwurf im Ordner ") + folder + u'.';
    else if (tally.written == 1)
      text += QStringLiteral("Der Entwurf liegt im Ordner ") + folder +
              QStringLiteral(
                ". Sie können ihn von dort mit Ihrem Mailprogramm öffnen; als übergeben vermerkt ist er "
                "nicht.");
    else
      text += QStringLiteral("Die ") + QString::number(tally.written) + QStringLiteral(" Entwürfe liegen im Ordner ") +
              folder +
              QStringLiteral(
                ". Sie können sie von dort mit Ihrem Mailprogramm öffnen; als übergeben vermerkt sind sie "
                "nicht.");
  }
  return text + QStringLiteral(
                  "\nBitte legen Sie in den Einstellungen Ihres Desktops ein Mailprogramm fest oder "
                  "versenden Sie über \"Mailserver direkt\".");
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
  // A recipient without a row in the list has nothing to store.
  if (row < 0)
    return true;
  // A row without its delivery record cannot say what happened: the next send would hand the
  // draft over again.
  const std::shared_ptr<cContact> contact = contactOfRow(row);
  if (!contact)
    return false;
  // A draft is not a mail sent: the record says what happened and keeps any earlier sent time.
  try {
    if (!contact->MarkHandedOver(QDateTime::currentDateTime()))
      return false;
  } catch (const std::exception&) {
    return false;
  }
  if (!contact->HasBeenSentAlready())
    LB_Contacts()->setCell(row, 3, kHandedOverStatus);
  // The draft went with this salutation.
  markSentRowReadOnly(row, true);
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
      if (getVersendetStatusForRow(row))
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
      if (IF_winProgress* open = getWinProgress(false))
        open->Close();
      UIStuff::gMessage(QStringLiteral("Der Anhang ") + (attachment ? attachment->Bezeichnung(true) : QString()) +
                          QStringLiteral(" wurde nicht gefunden. Es wurde nichts versendet."),
                        QString(), QStringLiteral("Ok"));
      return false;
    }
    paths << file->absoluteFilePath();
  }
  const QString attachmentPaths = paths.join(QStringLiteral("§§§"));
  // Asked before anything is written: a desktop without a program for mail files gets the drafts
  // in a folder, and nothing counts as handed over.
  const QString noProgram = mode == kDesktopMail ? MailClientScripts::current()->BeginSending() : QString();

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
  const QString plainTemplate = MailPlainText::FromHTML(editorHTML);
  const bool track = control<cCheckBox>(QStringLiteral("cb_track"))->isChecked();
  const bool personalize = control<cCheckBox>(QStringLiteral("cb_trackPersonalize"))->isChecked();
  const QString subject = TF_subject()->text();
  const QString sender = TF_Senderadresse()->text();
  const std::shared_ptr<IF_CurrentUser> user = IF_CurrentUser::current();
  const QString fromName = user ? user->Bezeichnung(false) : QString();
  const QString account = control<cPopup>(QStringLiteral("PU_Accounts"))->currentIndex() >= 0
                            ? control<cPopup>(QStringLiteral("PU_Accounts"))->currentText()
                            : QString();

  MailClientTally tally{isTest, total};
  // Only drafts that reach a mail program are claimed: a test mail has no delivery record, and
  // drafts only written go to nobody.
  const std::shared_ptr<cEMailSending> sending = EmailSending();
  std::optional<HandOverClaims> claims;
  if (!isTest && noProgram.isEmpty() && sending && !sending->IsNew())
    claims.emplace(sending->Id().getAsInteger(), mResendChosen);
  SkippedRecipients skipped(SkippedRecipients::Road::MailProgram);
  QString claimFailure;
  try {
    for (; recipients && tally.taken <= recipients->Count() - 1; ++tally.taken) {
      const auto partner = std::dynamic_pointer_cast<cContactPartner>(recipients->getModelForIndex(tally.taken));
      if (!partner || progress->didUserAbort())
        break;
      progress->Update(tally.taken, QStringLiteral("Versende..."));
      // A recipient without a delivery record goes as before; its hand-over cannot be recorded.
      const std::shared_ptr<cContact> record =
        claims ? contactOfRow(getRowForContactPartnerModelID(partner->ModelId(true))) : nullptr;
      const qint64 delivery = record ? record->Id().getAsInteger() : 0;
      if (delivery) {
        SendClaims::State state = SendClaims::State::Gone;
        try {
          state = claims->Claim(delivery);
        } catch (const std::exception& e) {
          // Nobody's draft goes whose record was not claimed.
          claimFailure = QString::fromUtf8(e.what());
          break;
        }
        if (state != SendClaims::State::Mine) {
          const SkippedRecipients::Row row = skipped.Add(partner->Bezeichnung(true), state);
          markRowSkipped(partner->ModelId(true), row.cell, row.tip);
          continue;
        }
      }
      // Until the script has it, no draft of this record has gone.
      bool scriptHasIt = false;
      const auto settleUnlessHandedOver = qScopeGuard([&] {
        if (delivery && !scriptHasIt)
          claims->Settle(delivery);
      });
      const std::unique_ptr<EmailMessageTD> message = CreateMessageForEmailClient(
        subject, plainTemplate, html, fromName, sender, partner, track,
        mEmailTemplate ? mEmailTemplate->Attachments() : std::vector<std::shared_ptr<cEMailAttachment>>(), personalize,
        isTest);
      const QString messageHTML = message->CustomizedHTML();
      // The message is of the HTML form (its template is never empty): its plain part is the text
      // of its own finished HTML, not encoded.
      const QString messagePlain = message->BodyPlainText;
      const std::shared_ptr<cEMailAddress> address = partner->getEmailAddress();
      const QString to = address ? address->stringValue(false) : QString();
      const QVariantList parameters{sender, messagePlain, messageHTML,     subject, partner->Name(),
                                    to,     account,      attachmentPaths, false};
      // A script that raises may have opened the draft: its record stays uncertain.
      scriptHasIt = true;
      const QString answer = mode == kDesktopMail ? AppleScripts::AS_Mail_Send(parameters) : QString();
      if (!self)
        return false;
      if (answer.compare(QStringLiteral("ok"), Qt::CaseInsensitive) != 0) {
        // The script opened nothing.
        scriptHasIt = false;
        ++tally.failures;
        UIStuff::gMessage(QStringLiteral("Konnte Versand an ") + StringExtensions::SingleLine(partner->Name()) +
                            QStringLiteral(" nicht durchführen.") + QStringLiteral("\n") + answer,
                          QString(), QStringLiteral("Ok"));
        continue;
      }
      ++tally.written;
      // A draft only written was handed to nobody. One handed over without its record saying so
      // stays claimed, and so uncertain: the next send does not hand it over again unasked.
      if (isTest || !noProgram.isEmpty())
        continue;
      if (SaveContactAsHandedOver(partner->ModelId(true)))
        scriptHasIt = false;
      else
        UIStuff::gMessage(QStringLiteral("Konnte Versand an ") + StringExtensions::SingleLine(partner->Name()) +
                            QStringLiteral(" nicht speichern."),
                          QString(), QStringLiteral("Ok"));
    }
  } catch (...) {
    closeProgress();
    throw;
  }
  claims.reset();

  const auto [bar, text] = closingText(tally, noProgram, skipped.Count());
  mMailClientReport = text;
  progress->Update(bar, text);
  QEventLoop pause;
  QTimer::singleShot(int(gReportSeconds * 1000), &pause, &QEventLoop::quit);
  pause.exec();
  closeProgress();
  if (!noProgram.isEmpty())
    UIStuff::gMessage(withoutProgramText(noProgram, tally, MailClientScripts::current()->SendingFolder()), QString(),
                      QStringLiteral("Ok"));
  // Whom this sending left out, and why: another send had them, or they have the mail already.
  if (skipped.Count() > 0 || !claimFailure.isEmpty())
    UIStuff::gMessage(
      text + skipped.Text() +
        (claimFailure.isEmpty()
           ? QString()
           : QStringLiteral("\nDie übrigen Empfänger konnten nicht für den Versand vorgemerkt werden: ") +
               claimFailure),
      QString(), QStringLiteral("Ok"));
  return noProgram.isEmpty() && tally.failures == 0 && tally.taken >= total;
}
