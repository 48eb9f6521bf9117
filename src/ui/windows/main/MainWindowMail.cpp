/*
 * Handles the mail commands of the window: writing to the selected contact partners, mail merge,
 * and storing a received or sent mail as a contact. The e-mail menu only picks a command, which
 * returns through the front window. For the two ways of writing, getEMailReceiverCandidates first
 * collects the recipients and lets the user sort out unsuitable ones; a null or empty result ends
 * the command. Mail merge reads its records on its own and works through callbacks, because the
 * window may be gone before they run.
 */
#include "ui/windows/main/MainWindowMail.h"

#include "db/cUnitOfWork.h"
#include "foundation/DesktopLauncher.h"
#include "foundation/ExceptionHelpers.h"
#include "foundation/FileTypes.h"
#include "foundation/Grammatik.h"
#include "foundation/RuntimeException.h"
#include "foundation/StringExtensions.h"
#include "foundation/UIStuff.h"
#include "foundation/UserInterfaceService.h"
#include "foundation/cUserPermissionViolationException.h"
#include "model/addresses/cEMailAddress.h"
#include "model/contactpartners/cContactPartner.h"
#include "model/contactpartners/cContactPartnerSelection.h"
#include "model/contactpartners/cMailMergeRequest.h"
#include "model/contactpartners/cMailMergeTask.h"
#include "model/contacts/cContact.h"
#include "model/contacts/cContactSelection.h"
#include "model/documents/cDocument.h"
#include "platform/gui/MenuItem.h"
#include "platform/gui/Menuitemextensions.h"
#include "platform/gui/PopupMenuPresenter.h"
#include "settings/cCurUser.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/main/IF_MainWindowHost.h"
#include "ui/windows/main/MainWindowCommands.h"
#include "ui/windows/main/MainWindowTools.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace {

// The two standard answers of the recipient checks: go on without the people concerned, or select
// their rows in the list and stop.
const QString kGoOnWithout = QStringLiteral("weiter ohne die");
const QString kMark = QStringLiteral("markieren");

// True: go on (the action button); false: the rows were marked. Cancel raises.
bool askAbout(const QString& message, const QString& action, const QString& explanation = QString())
{
  // The third argument offers a cancel button. Its exception is caught in StripBadReceivers, which
  // then drops the recipients altogether.
  return UIStuff::gConfirm(message, explanation, true, action, kMark);
}

}  // namespace

MainWindowMail::MainWindowMail(IF_MainWindowHost& host) : mHost(host) {}

// Recipients -----------------------------------------------------------------------------------

std::shared_ptr<cContactPartnerSelection> MainWindowMail::getSelectedKontaktPartnerSelection(
  bool onlySelectedRows, bool allRowsWhenNoneSelected)
{
  const cModelIDSelection ids = mHost.DataListbox()
                                  ? mHost.DataListbox()->ModelIdSelection(onlySelectedRows, allRowsWhenNoneSelected)
                                  : cModelIDSelection();
  // An empty selection object, not null, lets callers count without a further test, and no
  // recipients are looked up for an empty id list.
  if (ids.IsEmpty())
    return std::make_shared<cContactPartnerSelection>();
  return cContactPartnerSelection::NewInstanceForModelIDSelection(ids);
}

std::shared_ptr<cContactPartnerSelection> MainWindowMail::getEMailReceiverCandidates()
{
  std::shared_ptr<cContactPartnerSelection> recipients = getSelectedKontaktPartnerSelection(true, true);
  // Null afterwards means that the user cancelled, had rows marked, or left nobody to write to.
  // With no rows at all the checks find nothing and an empty selection comes back, so callers test
  // for both.
  StripBadReceivers(recipients);
  return recipients;
}

void MainWindowMail::StripBadReceivers(std::shared_ptr<cContactPartnerSelection>& recipients)
{
  if (!recipients)
    return;
  try {
    // One question about one kind of unsuitable recipient. A count of zero asks nothing. The
    // action button strips these people and goes on; the mark button selects their rows and sets
    // recipients to null, which ends all later checks. The offending ids come from a function, so
    // they are fetched only if rows are to be marked.
    const auto check = [&](qint64 count, const QString& message, const QString& action,
                           const std::function<cModelIDSelection()>& offending, const std::function<void()>& strip) {
      if (count <= 0 || !recipients)
        return;
      if (askAbout(message, action)) {
        // The duplicates check passes no strip function: its action button keeps everybody.
        if (strip)
          strip();
        // Nobody left to write to: said, rather than a command that silently does nothing.
        if (recipients->Count() == 0) {
          UIStuff::gMessage(QStringLiteral("Ohne sie bleibt kein Empfänger übrig. Es wird keine E-Mail erstellt."),
                            QString(), QStringLiteral("Ok"));
          recipients.reset();
        }
        return;
      }
      // The rows are marked before the reset, because most of the offending functions read the ids
      // from recipients.
      mHost.DataListbox()->SelectRows(offending());
      recipients.reset();
    };
    // Every check counts what the one before it has left. Somebody with neither address nor
    // salutation is stripped here and does not appear again in the salutation question.
    check(
      recipients->NumOfEMailAddressLess(),
      QString::number(recipients->NumOfEMailAddressLess()) + QStringLiteral(" der ausgewählten Empfänger ") +
        Grammatik::ForCount(recipients->NumOfEMailAddressLess(), QStringLiteral("hat"), QStringLiteral("haben")) +
        QStringLiteral(" keine gültige E-Mailadresse."),
      kGoOnWithout, [&] { return recipients->getEmailAddressLessModelIds(); },
      [&] { recipients->StripKPsWithBadEmails(); });
    // The test is needed at each step although check tests too: the arguments of the call already
    // read recipients, which an earlier answer may have set to null.
    if (recipients) {
      // The ids are fetched once, so the number in the question, the marked rows and the removed
      // recipients are the same set.
      const cModelIDSelection withoutSalutation = recipients->getBriefanredeLessModelIds();
      check(
        withoutSalutation.Count(),
        QString::number(withoutSalutation.Count()) + QStringLiteral(" der ausgewählten Empfänger ") +
          Grammatik::ForCount(withoutSalutation.Count(), QStringLiteral("hat"), QStringLiteral("haben")) +
          QStringLiteral(" keine Briefanrede."),
        kGoOnWithout, [&] { return withoutSalutation; }, [&] { recipients->RemoveModelIDs(&withoutSalutation); });
    }
    if (recipients)
      check(
        recipients->NumOfInactive(),
        QString::number(recipients->NumOfInactive()) + QStringLiteral(" der ausgewählten Empfänger ") +
          Grammatik::ForCount(recipients->NumOfInactive(), QStringLiteral("wird"), QStringLiteral("werden")) +
          QStringLiteral(" als inaktiv geführt."),
        kGoOnWithout, [&] { return recipients->getInActiveModelIds(); }, [&] { recipients->StripInactive(); });
    if (recipients) {
      // Every recipient whose address another one has too: two pairs are four, not three.
      const cModelIDSelection sharing = recipients->getEmailAddressDuplicatesModelIDs();
      check(sharing.Count(),
            QStringLiteral("Bei ") + QString::number(sharing.Count()) +
              QStringLiteral(" Empfängern ist E-Mailadresse mehrfach aufgeführt."),
            QStringLiteral("Ignorieren"), [&] { return sharing; }, {});
    }
  } catch (const cUserCancelledException&) {
    // Cancelling any question has the same result for the caller as marking: no recipients, so no
    // mail.
    recipients.reset();
  }
}

// The e-mail menu and its requests ------------------------------------------------------------

QStringList MainWindowMail::EMailMenuEntries()
{
  // These texts are commands as well as captions. Each has to match a word in the dispatcher's
  // vocabulary, or choosing the entry does nothing.
  return {QStringLiteral("E-Mail in Relavo erstellen"), QStringLiteral("E-Mail in Standardmailprogramm erstellen"),
          QStringLiteral("E-Mail einlesen")};
}

void MainWindowMail::HandleEmailRequest()
{
  MenuItem menu;
  for (const QString& entry : EMailMenuEntries())
    Menuitemextensions::AppendSubMenuitem(menu, entry);
  const MenuItem* chosen = PopupMenuPresenter::current()->Present(menu, std::nullopt);
  if (!chosen)
    return;
  const QString command = chosen->Text();
  // The front window is determined after the menu has closed, so the command goes to the window
  // that is in front at that moment.
  IF_MainWindowHost& front = mHost.FrontmostHost();
  const QPointer<QWidget> target(front.HostWindow());
  if (target)
    front.HandleCommand(command, nullptr);
}

void MainWindowMail::HandleNewCRVEMailRequest(const std::shared_ptr<cContactPartnerSelection>& recipients)
{
  MainWindowTools::OpenTemplateWindow(recipients);
}

QString MainWindowMail::MailToUrl(const QStringList& addresses)
{
  if (addresses.isEmpty())
    return QString();
  // Every address encoded on its own: "&", "?" or "%" in one add no header field.
  QStringList encoded;
  // "a&b" becomes "a%26b". The comma is not among the characters left as they are, so one inside
  // an address becomes "%2C" and cannot be taken for the separator of the bcc list.
  for (const QString& address : addresses)
    encoded << QString::fromLatin1(QUrl::toPercentEncoding(address, "@!$'()*-._~"));
  // A single address becomes the visible recipient. Several go into bcc, so the recipients do not
  // see each other's addresses.
  const QString url = addresses.size() == 1 ? QStringLiteral("mailto:") + encoded.front()
                                            : QStringLiteral("mailto:?bcc=") + encoded.join(u',');
  // The limit applies to the finished, encoded text, and a length equal to it still passes. An
  // empty result tells the caller that no link can be used.
  return url.size() > kMailToMaxLength ? QString() : url;
}

void MainWindowMail::HandleMailToRequest(const std::shared_ptr<cContactPartnerSelection>& recipients)
{
  if (!recipients || recipients->Count() == 0)
    return;
  const QString url = MailToUrl(recipients->EmailAddressesAsStringArray(true));
  if (url.isEmpty()) {
    UIStuff::gMessage(QStringLiteral("Die Adressen der ") + QString::number(recipients->Count()) +
                        QStringLiteral(" Empfänger sind für das Mailprogramm zu viele. Die E-Mail wird in "
                                       "Relavo erstellt."),
                      QString(), QStringLiteral("Ok"));
    // The same recipients go on to the program's own mail window, so the checks already answered
    // are not asked again.
    HandleNewCRVEMailRequest(recipients);
    return;
  }
  // A mail that never opened gets no contacts.
  if (!DesktopLauncher::current()->openUrl(url)) {
    // The advice belongs to the message: the second text of gMessage is the window's title.
    UIStuff::gMessage(QStringLiteral("Die E-Mail konnte nicht an ein Mailprogramm übergeben werden.\n"
                                     "Auf diesem Rechner ist kein Standard-Mailprogramm eingerichtet. Bitte legen "
                                     "Sie in den Einstellungen Ihres Desktops ein Mailprogramm fest oder versenden "
                                     "Sie die E-Mail mit \"E-Mail in Relavo erstellen\"."),
                      QString(), QStringLiteral("Ok"));
    return;
  }
  // This question comes only after the desktop has accepted the link. Whether the mail is then
  // really sent is not known here, so the user decides about the history entries.
  if (!UIStuff::gConfirm(QStringLiteral("Sollen für ") +
                           Grammatik::ForCount(recipients->Count(), QStringLiteral("den "), QStringLiteral("die ")) +
                           QString::number(recipients->Count()) +
                           QStringLiteral(" Empfänger Einträge in der Kontakthistorie generiert werden?"),
                         QString(), false, QStringLiteral("Erstellen"), QStringLiteral("nicht erstellen")))
    return;
  std::shared_ptr<cContactSelection> contacts;
  try {
    // The contacts exist only in memory at this point. They reach the database through the contact
    // window or through the unit of work below.
    contacts = cContactSelection::NewInstanceOfUnsavedContactsForContactPartnerSelection(*recipients, 3);
  } catch (const cUserPermissionViolationException&) {
    // Without the permission no entries are made and no message appears; the mail already handed
    // over is not affected.
    return;
  }
  // True means that the contact window has taken over the entries, and storing them here as well
  // would create them twice.
  if (MainWindowTools::OpenContactBatch(contacts))
    return;
  // Without the contact window the entries are stored as they are.
  const std::shared_ptr<cUnitOfWork> work = cUnitOfWork::New();
  // All contacts go into one unit of work, so a single commit covers the whole batch and a failure
  // is reported once.
  for (const auto& contact : contacts->getAsArray())
    work->RegisterAsNew(contact);
  if (!work->commit())
    UIStuff::gMessage(QStringLiteral("Die Kontakte konnten nicht gesichert werden."), QString(), QStringLiteral("Ok"));
}

void MainWindowMail::HandleMailMergeRequest()
{
  // The ids are read now, while the list is certain to be there. The request works with this copy,
  // even if the selection changes later.
  const cModelIDSelection records =
    mHost.DataListbox() ? mHost.DataListbox()->ModelIdSelection(true, true) : cModelIDSelection();
  // The request lets the event loop turn while it reads: this window may be gone when it asks.
  const QPointer<QWidget> window(mHost.HostWindow());
  cMailMergeRequest::Host host;
  host.window = window;
  // The guarded window is tested before mHost is touched, since this object may be gone together
  // with its window.
  host.mark = [this, window](const cModelIDSelection& marked) {
    if (window && mHost.DataListbox())
      mHost.DataListbox()->SelectRows(marked);
  };
  // The chooser that says which fields a template may hold.
  host.chooseTemplate = [window] { return window ? cMailMergeTask::AskForTemplate(window) : QString(); };
  // Captures nothing, so the merge can start even if the window has closed in the meantime.
  host.start = [](const std::shared_ptr<cContactPartnerSelection>& recipients, const QString& templatePath) {
    MainWindowTools::StartMailMerge(recipients, templatePath);
  };
  cMailMergeRequest::Run(records, std::move(host));
}

// Taking in a mail -------------------------------------------------------------------------------

void MainWindowMail::HandleSaveEMailRequest()
{
  const std::optional<MainWindowTools::ExternalMail> mail = MainWindowTools::TakeInMail(mHost.HostWindow());
  if (!mail)
    return;
  // Without the user's own address every mail counts as incoming.
  const std::shared_ptr<cCurUser> user = cCurUser::current();
  // The sender may be written as a name followed by the address in angle brackets; only the
  // address can be compared with the user's own.
  const QString fromAddress =
    StringExtensions::ExtractBetween(mail->from, QStringLiteral("<"), QStringLiteral(">"), true);
  const std::shared_ptr<cEMailAddress> own = user ? user->EMailAddress() : nullptr;
  // The direction follows from the sender: if it equals the user's own address in any letter case,
  // the mail is outgoing. An empty own address never counts as a match.
  const bool outgoing =
    own && !own->stringValue().isEmpty() && fromAddress.trimmed().compare(own->stringValue(), Qt::CaseInsensitive) == 0;
  // The other side of the mail is the receiver of an outgoing mail and the sender of an incoming
  // one. The contact is filed under the owner of that address.
  const cEMailAddress other(outgoing ? mail->to : mail->from);
  const auto owner = std::dynamic_pointer_cast<cContactPartner>(other.FindOwner());
  // An address that belongs to no contact partner ends the intake here, before anything has been
  // created.
  if (!owner)
    return;

  std::shared_ptr<cContactPartner> me;
  try {
    // If this lookup fails, the error is logged and the intake goes on with a null partner for the
    // user's side.
    if (user)
      me = user->getAsContactPartner();
  } catch (const std::exception& e) {
    ExceptionHelpers::Log(QStringLiteral("Mail intake: ") + ExceptionHelpers::Message(e));
  }
  std::shared_ptr<cContact> contact;
  std::shared_ptr<cDocument> document;
  try {
    // The sender's side comes first: the user then the owner for an outgoing mail, the owner then
    // the user for an incoming one. The inbound flag set next has to agree with this order.
    contact = outgoing ? cContact::New(me, owner, 3) : cContact::New(owner, me, 3);
    contact->setInbound(!outgoing);
    contact->setContactPartnerName(owner->Bezeichnung(false));
    contact->setNotiz(mail->plainText);
    contact->setBezeichnung(mail->subject);
    // A mail without a readable date leaves the contact's own date and time untouched.
    if (mail->date.isValid())
      contact->setDateTimeSentOnAt(mail->date);
    if (!mail->source.isEmpty()) {
      document = cDocument::NewFromContent(mail->source, FileTypes::Email());
      document->setName(QStringLiteral("storedEmail.eml"));
      // The contact refers to the document by an id read before either is stored, so the link is
      // in place when both are committed together.
      contact->setEmailSourceDocumentID(document->Id());
    }
  } catch (const cUserPermissionViolationException&) {
    // Nothing has been registered yet, so leaving here stores neither the contact nor the
    // document.
    return;
  }
  // The raw message and its contact are stored together or not at all.
  const std::shared_ptr<cUnitOfWork> work = cUnitOfWork::New();
  // There is no document if the mail came without its raw source; the contact is then stored
  // alone, with just the plain text as its note.
  if (document)
    work->RegisterAsNew(document);
  work->RegisterAsNew(contact);
  bool stored = false;
  try {
    stored = work->commit();
  } catch (const cUserCancelledException&) {
    // A cancelled commit ends quietly, whereas a commit that returns false is reported below.
    return;
  }
  if (!stored) {
    UIStuff::gMessage(QStringLiteral("Die E-Mail konnte nicht gespeichert werden."), QString(), QStringLiteral("Ok"));
    return;
  }
  // Reached only after a successful commit, so the contact that may be shown is already stored.
  if (UIStuff::gConfirm(
        QStringLiteral("Die E-mail wurde erfolgreich im Datensatz ") + owner->Bezeichnung(true) +
          QStringLiteral(" gespeichert."),
        QStringLiteral(
          "Lassen Sie sich den Kontaktdatensatz anzeigen, wenn Sie noch eine Kundenzuteilung vornehmen wollen."),
        false, QStringLiteral("anzeigen"), QStringLiteral("nicht anzeigen"), mHost.HostWindow()))
    contact->Show();
}

void MainWindowMail::ConnectCommands()
{
  using Request = MainWindowCommands::Request;
  // This action only opens the menu. The chosen entry returns as a command of its own and runs one
  // of the actions connected below.
  mHost.Commands().Connect(Request::EMail, [this](const QString&, const std::shared_ptr<cModel>&) {
    HandleEmailRequest();
    return true;
  });
  mHost.Commands().Connect(Request::EMailInProgram, [this](const QString&, const std::shared_ptr<cModel>&) {
    // The recipient checks run here and not in the handler, because HandleMailToRequest also calls
    // that handler with recipients already checked.
    if (const auto recipients = getEMailReceiverCandidates(); recipients && recipients->Count() > 0)
      HandleNewCRVEMailRequest(recipients);
    return true;
  });
  mHost.Commands().Connect(Request::EMailInMailClient, [this](const QString&, const std::shared_ptr<cModel>&) {
    // Null and empty both end the command without a message at this point; the reason was already
    // shown during the checks if they removed the last recipient.
    if (const auto recipients = getEMailReceiverCandidates(); recipients && recipients->Count() > 0)
      HandleMailToRequest(recipients);
    return true;
  });
  // Mail merge skips the address checks above, and its handler passes the row ids on as they are.
  mHost.Commands().Connect(Request::MailMerge, [this](const QString&, const std::shared_ptr<cModel>&) {
    HandleMailMergeRequest();
    return true;
  });
  mHost.Commands().Connect(Request::ReadEMail, [this](const QString&, const std::shared_ptr<cModel>&) {
    HandleSaveEMailRequest();
    return true;
  });
}
