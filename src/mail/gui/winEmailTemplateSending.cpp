// The template window's send road: the checks before a send, the questions about recipients who
// have the mailing already, the save, and the start of the send thread with its progress sheet.
#include "mail/gui/winEmailTemplate.h"

#include "db/DB.h"
#include "db/cUnitOfWork.h"
#include "foundation/ExceptionHelpers.h"
#include "foundation/Grammatik.h"
#include "foundation/RuntimeException.h"
#include "foundation/StringExtensions.h"
#include "foundation/UIStuff.h"
#include "mail/DeliveryStamps.h"
#include "mail/InlineAttachmentNotFoundException.h"
#include "mail/PersonalMessage.h"
#include "mail/RecipientNames.h"
#include "mail/SendClaims.h"
#include "mail/cEMailAttachment.h"
#include "mail/cEMailSending.h"
#include "mail/cEmailTemplate.h"
#include "mail/gui/cEmailSendThread.h"
#include "model/addresses/cEMailAddress.h"
#include "model/contactpartners/TemplatePlaceholders.h"
#include "model/contactpartners/cContactPartner.h"
#include "model/contactpartners/cContactPartnerSelection.h"
#include "model/contacts/cContact.h"
#include "model/contacts/cContactSelection.h"
#include "settings/cCurUser.h"
#include "settings/cSMTPServer.h"
#include "settings/gui/IF_HTMLEditor.h"
#include "ui/controls/ListBoxExtensions.h"
#include "ui/controls/cModelEditField.h"
#include "ui/controls/cModelPopup.h"
#include "ui/controls/cPopup.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/detail/winSheetProgress.h"

#include <QDateTime>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>

namespace {

// A row's status text is compared with kSent, and kContacts is the table name under which a list
// row holds its delivery record, a cContact.
const QString kSent = QStringLiteral("versendet");
const QString kContacts = QStringLiteral("contacts");
const QString kOk = QStringLiteral("Ok");

void tell(const QString& message) { UIStuff::gMessage(message, QString(), kOk); }

// A draft handed to the mail program counts as a mail the recipient has: the next send leaves it
// out unless the user asks for all again, as it does a mail sent.
bool hasTheMail(const QString& status)
{
  // The whole text has to match, in any case: "Versendet" counts, a longer text that merely
  // contains the word does not. kUncertainStatus is not tested here; the send questions and
  // getRecipients handle it apart.
  return status.compare(kSent, Qt::CaseInsensitive) == 0 ||
         status.compare(winEmailTemplate::kHandedOverStatus, Qt::CaseInsensitive) == 0;
}

// Text the recipients would get as it stands, asked about before a send: placeholders in the
// subject, which goes out as typed, and what looks like a placeholder in the body but is none. The
// default keeps the mail.
bool literalPlaceholdersAccepted(const QString& subject, const QString& html, QWidget* parent)
{
  // The two searches differ on purpose: nothing is filled in the subject, so whatever looks like a
  // placeholder there is reported, while in the body only names that TemplatePlaceholders does not
  // know are.
  const QStringList inSubject = TemplatePlaceholders::LookingLike(subject);
  const QStringList inBody = TemplatePlaceholders::Unknown(html);
  if (inSubject.isEmpty() && inBody.isEmpty())
    return true;
  // One line for the subject and one for the body, so a mail with both gets a single question with
  // two lines. The body's sentence has a singular and a plural form.
  QStringList found;
  if (!inSubject.isEmpty())
    found << QStringLiteral("Der Betreff enthält ") + inSubject.join(QStringLiteral(", ")) +
               QStringLiteral(
                 ": im Betreff werden keine Platzhalter ausgefüllt, jeder Empfänger erhält ihn so, "
                 "wie er dasteht.");
  if (inBody.size() == 1)
    found << QStringLiteral("Der Text enthält ") + inBody.first() +
               QStringLiteral(": das ist kein Platzhalter, es wird so versendet, wie es dasteht.");
  else if (!inBody.isEmpty())
    found << QStringLiteral("Der Text enthält ") + inBody.join(QStringLiteral(", ")) +
               QStringLiteral(": das sind keine Platzhalter, sie werden so versendet, wie sie dastehen.");
  return UIStuff::gConfirmDestruction(found.join(QLatin1Char('\n')),
                                      QStringLiteral("Soll die Mail trotzdem so versendet werden?"), false,
                                      QStringLiteral("Trotzdem senden"), QStringLiteral("Nicht senden"), parent);
}

// One progress sheet serves all template windows, so a second window finds the sheet the first one
// opened. The QPointer becomes null by itself when the sheet is deleted, which getWinProgress
// relies on.
QPointer<winSheetProgress>& sharedProgress()
{
  static QPointer<winSheetProgress> progress;
  return progress;
}

}  // namespace

// --- checks --------------------------------------------------------------------------------------

bool winEmailTemplate::isSubjectSupplied(bool showMessage)
{
  if (!TF_subject()->text().isEmpty())
    return true;
  // With showMessage false this is a silent test: no message, and the focus stays where it is.
  if (showMessage) {
    tell(QStringLiteral("Bitte ein Betreff angeben."));
    TF_subject()->setFocus();
  }
  return false;
}

// The trimmed address of the logged-in user. No user and a user without an address both give an
// empty string, so callers need to ask only isEmpty().
QString winEmailTemplate::OwnAddress()
{
  const std::shared_ptr<cCurUser> user = cCurUser::current();
  const std::shared_ptr<cEMailAddress> address = user ? user->EMailAddress() : nullptr;
  return address ? address->stringValue(false).trimmed() : QString();
}

// Three tests from coarse to fine: empty brackets, missing separators, then the address's own
// syntax. The first that fails ends the check, so the user gets one message at a time.
bool winEmailTemplate::senderLooksOkay(bool showMessage)
{
  const QString sender = TF_Senderadresse()->text();
  // "Name <>", as the default sender of a login without an address of its own reads.
  static const QRegularExpression noAddress(QStringLiteral("<\\s*>"));
  // "Anna <>" is caught here and gets the message about the missing address. A text with empty
  // brackets but an "@" elsewhere goes on to the tests below.
  if (sender.contains(noAddress) && !sender.contains(QLatin1Char('@'))) {
    if (showMessage) {
      // The reason is added only when the login has no address of its own, since otherwise it
      // would not be true; with one, the sentence just ends in a full stop.
      tell(QStringLiteral("Der Absender hat keine E-Mailadresse") +
           (OwnAddress().isEmpty() ? QStringLiteral(": Ihr Benutzerzugang hat keine eigene, mit der er vorbelegt "
                                                    "werden könnte.")
                                   : QStringLiteral(".")) +
           QLatin1Char('\n') + QStringLiteral("Bitte den Absender im Format ") +
           QStringLiteral("\"Absendername <name@beispiel.de>\" angeben."));
      TF_Senderadresse()->setFocus();
    }
    return false;
  }
  for (const QString& part : {QStringLiteral(" "), QStringLiteral("@"), QStringLiteral("<"), QStringLiteral(">")})
    if (!sender.contains(part)) {
      if (showMessage) {
        tell(QStringLiteral("Bitte den Absender im Format ") + QLatin1Char('\n') +
             QStringLiteral("\"Absendername <name@beispiel.de>\" angeben."));
        TF_Senderadresse()->setFocus();
      }
      return false;
    }
  const qsizetype open = sender.indexOf(QLatin1Char('<'));
  const qsizetype close = sender.indexOf(QLatin1Char('>'));
  const QString between = close > open ? sender.mid(open + 1, close - open - 1) : QString();
  const cEMailAddress address(between, QString());
  if (address.looksValid())
    return true;
  if (showMessage)
    tell(QStringLiteral("Die Absenderadresse enthält einen Fehler:") + address.CheckResult());
  return false;
}

QString winEmailTemplate::getFromName() const
{
  const QString sender = TF_Senderadresse()->text();
  const qsizetype open = sender.indexOf(QLatin1Char('<'));
  return open < 0 ? QString() : sender.left(open).trimmed();
}

// Reads the address more leniently than senderLooksOkay checks it: without a "<" the whole field
// is taken, provided it has an "@". An empty result means the user has already been told.
QString winEmailTemplate::getFromAddress() const
{
  const QString sender = TF_Senderadresse()->text();
  QString address = sender;
  const qsizetype open = sender.indexOf(QLatin1Char('<'));
  if (open >= 0) {
    const qsizetype next = sender.indexOf(QLatin1Char('<'), open + 1);
    address = sender.mid(open + 1, next < 0 ? -1 : next - open - 1).trimmed();
    const qsizetype close = address.indexOf(QLatin1Char('>'));
    if (close >= 0)
      address.remove(close, 1);
  }
  if (!address.contains(QLatin1Char('@'))) {
    tell(QStringLiteral("Absenderadresse konnte nicht gelesen werden!"));
    return QString();
  }
  return address;
}

// Column 3 holds the delivery status. askWhoGetsItAgain and getRecipients compare the same cell
// with kUncertainStatus, so moving the column means changing all of these places.
bool winEmailTemplate::getVersendetStatusForRow(int row) const { return hasTheMail(LB_Contacts()->Cell(row, 3)); }

// Goes through the columns headed "E-Mailadresse" and stops at the first address that does not
// look valid. True also when the list has no such column or no rows.
bool winEmailTemplate::checkEmailAddresses()
{
  cModelIDListbox* list = LB_Contacts();
  for (int column = 0; column < list->ColumnCount(); ++column) {
    if (list->Heading(column).compare(QStringLiteral("E-Mailadresse"), Qt::CaseInsensitive) != 0)
      continue;
    for (int row = 0; row < list->ListCount(); ++row) {
      const QString cell = list->Cell(row, column);
      // An empty cell is no error here; only an address that is given gets checked.
      if (cell.isEmpty())
        continue;
      const cEMailAddress address(cell);
      if (address.looksValid())
        continue;
      // The row is selected and scrolled to before the message, which speaks of the marked row.
      list->setListIndex(row);
      list->setScrollPosition(row);
      tell(QStringLiteral("Die ") + list->Heading(column) + QStringLiteral(" \"") + address.stringValue(false) +
           QStringLiteral("\" in der markierten Zeile ist nicht korrekt.") + QLatin1Char('\n') + address.CheckResult() +
           QLatin1Char('\n') + QStringLiteral("Bitte korrigieren Sie den Eintrag oder löschen den Empfänger."));
      return false;
    }
  }
  return true;
}

// Makes sure that the file of each ordinary attachment still exists, and stops at the first that
// does not. True without a template, as there is nothing to check then.
bool winEmailTemplate::checkAttachments()
{
  if (!mEmailTemplate)
    return true;
  for (const cEmailTemplate::AttachmentPtr& attachment : mEmailTemplate->Attachments()) {
    // Pictures inside the text are left out here. One that cannot be found shows up later as an
    // InlineAttachmentNotFoundException, which the send functions below catch.
    if (attachment->IsInline())
      continue;
    const std::optional<QFileInfo> file = attachment->File();
    if (!file || !file->exists()) {
      tell(QStringLiteral("Das Attachment ") + attachment->Bezeichnung(true) +
           QStringLiteral(" konnte nicht geladen werden. Bitte löschen Sie es aus der Liste und teilen Sie es "
                          "erneut zu."));
      return false;
    }
  }
  return true;
}

// Gathers the picture files from two sources: those chosen in the editor and those the template
// already holds. All are given as absolute paths, so the same file reads the same from either
// source; a file in both is listed twice.
QStringList winEmailTemplate::AllowedInlinePictures() const
{
  QStringList allowed;
  if (mEditor)
    for (const QString& file : mEditor->ChosenPictures())
      allowed << QFileInfo(file).absoluteFilePath();
  if (mEmailTemplate)
    for (const cEmailTemplate::AttachmentPtr& attachment : mEmailTemplate->ImageAttachments())
      if (attachment && attachment->HeldFile())
        allowed << attachment->HeldFile()->absoluteFilePath();
  return allowed;
}

// The customer's id as text for PersonalMessage::FillInCustomer: id 42 gives "42", while no choice
// and id 0 both give the word "NULL".
QString winEmailTemplate::CustomerIdText() const
{
  const std::optional<cModelID> customer = control<cModelPopup>(QStringLiteral("pu_customer"))->ModelId(-2);
  return customer && customer->getIDAsInteger() != 0 ? QString::number(customer->getIDAsInteger())
                                                     : QStringLiteral("NULL");
}

QString winEmailTemplate::CustomerNameText() const
{
  return control<cModelPopup>(QStringLiteral("pu_customer"))->currentText();
}

// Fills the text as for a real recipient and looks at what is still open. The first recipient with
// an unfilled placeholder is marked and named, and the send is refused; if there is none, the user
// is asked about text that would go out literally.
bool winEmailTemplate::checkPlaceholders(const std::shared_ptr<cContactPartnerSelection>& recipients)
{
  const QString html = mEditor ? mEditor->getHTML(true) : QString();
  const QString customerId = CustomerIdText();
  const QString customerName = CustomerNameText();
  // The recipient's own data go in first, then the customer's. Only what is left after both steps
  // counts as unfilled.
  const auto unfilledFor = [&](cContactPartner& recipient) {
    return TemplatePlaceholders::Unfilled(
      PersonalMessage::FillInCustomer(recipient.RenderTemplateHTML(html), customerId, customerName));
  };
  // Only the address parts depend on the recipient (they need a stored house address); any other
  // placeholder left shows with the first recipient already.
  static const QRegularExpression addressPart(QStringLiteral("^<(Straße|PLZ|Ort|Land)>$"),
                                              QRegularExpression::CaseInsensitiveOption);
  // The pattern is anchored at both ends and takes the brackets with it: "<PLZ>" and "<plz>"
  // match, a longer name that contains PLZ does not.
  const auto isAddressPart = [](const QString& name) { return addressPart.match(name).hasMatch(); };
  const QStringList inTemplate = TemplatePlaceholders::Unfilled(html);
  // Decided on the raw text, before anything is filled in. With "<Ort>" in it, a list of 500 is
  // rendered up to 500 times; without an address part one rendering is enough.
  const bool perRecipient = std::any_of(inTemplate.begin(), inTemplate.end(), isAddressPart);
  const qint64 count = recipients ? recipients->Count() : 0;
  for (qint64 i = 0; i < count; ++i) {
    const std::shared_ptr<cContactPartner> recipient = recipients->getContactPartnerForIndex(i);
    // A missing recipient is passed over before the break at the loop's end, so it does not use up
    // the single check of a text without address parts.
    if (!recipient)
      continue;
    const QStringList unfilled = unfilledFor(*recipient);
    if (!unfilled.isEmpty()) {
      // The recipient need not be in the list: a test mail goes to the user's own contact partner.
      // Then the row is negative and no row is marked, but the message still names the recipient.
      const int row = getRowForContactPartnerModelID(recipient->ModelId(true));
      if (row >= 0) {
        LB_Contacts()->setListIndex(row);
        LB_Contacts()->setScrollPosition(row);
      }
      tell(QStringLiteral("Der Platzhalter ") + unfilled.first() + QStringLiteral(" bleibt in der Mail an ") +
           recipient->Bezeichnung(true) + QStringLiteral(" leer stehen.") + QLatin1Char('\n') +
           (isAddressPart(unfilled.first())
              ? QStringLiteral("Für diesen Empfänger ist keine Postanschrift mit Straße, PLZ und Ort gespeichert. ")
              : QString()) +
           QStringLiteral("Bitte ergänzen Sie die Angabe oder entfernen Sie den Platzhalter aus dem Text. Es wurde "
                          "nichts versendet."));
      return false;
    }
    if (!perRecipient)
      break;
  }
  // Reached also with a null or empty selection, for which the loop does not run; the question
  // about literal text is asked all the same.
  return literalPlaceholdersAccepted(TF_subject()->text(), html, this);
}

// Finds the status column by its heading rather than by number. A list without that heading counts
// as nobody having the mail.
int winEmailTemplate::getNumOfRecipientsWhoReceivedThisMailAlready() const
{
  cModelIDListbox* list = LB_Contacts();
  const int status = ListBoxExtensions::getColumnIndexFromHeader(*list, QStringLiteral("Status"));
  if (status < 0)
    return 0;
  int count = 0;
  for (int row = 0; row < list->ListCount(); ++row)
    if (hasTheMail(list->Cell(row, status)))
      ++count;
  return count;
}

bool winEmailTemplate::SomeRecipientsReceivedMailAlready() const
{
  return getNumOfRecipientsWhoReceivedThisMailAlready() > 0;
}

// For an empty list 0 equals 0 and the answer is true, so callers that need recipients have to
// check for them first.
bool winEmailTemplate::AllRecipientsReceivedMailAready() const
{
  return getNumOfRecipientsWhoReceivedThisMailAlready() == LB_Contacts()->ListCount();
}

// --- toolbar -------------------------------------------------------------------------------------

bool winEmailTemplate::evHandleToolbarAction(const QString& itemName)
{
  const auto is = [&itemName](const char* name) {
    return itemName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
  };
  // Only these four items are taken here, in any case of their letters; false tells that the item
  // was not handled.
  if (!is("TI_SendNow") && !is("TI_Testmail") && !is("TI_Save") && !is("TI_InsertPicture"))
    return false;
  TB_winEmailTemplate_Action(itemName);
  return true;
}

void winEmailTemplate::TB_winEmailTemplate_Action(const QString& itemName)
{
  const auto is = [&itemName](const char* name) {
    return itemName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
  };
  // The focused control finishes its edit first.
  setFocus();
  if (is("TI_SendNow") || is("TI_Testmail")) {
    // The checks run from left to right and stop at the first that fails, so later ones add no
    // second message. They hold for a test mail as well as for a real send.
    if (!isSubjectSupplied(true) || !senderLooksOkay(true) || !checkAttachments() ||
        isUnsubscribeLandingPageStillMissing())
      return;
    // The real send has its own further checks in saveAndSendNow. A test mail runs the placeholder
    // and tracking link checks right here.
    if (is("TI_SendNow")) {
      saveAndSendNow();
      return;
    }
    // Nobody to send it to: said before anything is made, never a mail without a recipient.
    if (OwnAddress().isEmpty()) {
      tell(kNoOwnAddress + QStringLiteral(" Es wurde nichts versendet."));
      return;
    }
    // The test mail uses the same kind of selection as a real send, with the user's own contact
    // partner in it, so checkPlaceholders and sendNow work on it unchanged.
    auto me = std::make_shared<cContactPartnerSelection>();
    const std::shared_ptr<cCurUser> user = cCurUser::current();
    if (const std::shared_ptr<cContactPartner> partner = user ? user->getAsContactPartner() : nullptr)
      me->AddModel(partner);
    if (!checkPlaceholders(me) || !trackingLinksAllowSending())
      return;
    // A test mail goes straight to sendNow: it is not saved first, sets no sent time and asks
    // nothing about earlier recipients.
    sendNow(me, true);
  } else if (is("TI_Save")) {
    // Saving asks only for a subject and a usable sender. Missing attachments and open
    // placeholders do not stop it, so an unfinished mailing can be kept.
    if (!isSubjectSupplied(true) || !senderLooksOkay(true))
      return;
    if (!Save())
      tell(QStringLiteral("Konnte den Versand leider nicht speichern."));
  } else if (is("TI_InsertPicture")) {
    // No item of the toolbar bears this name; the command asks for a picture as the editor does.
    mEditor->handleAddLinkedPictureRequest();
  } else {
    // evHandleToolbarAction lets only the four names above through, so this branch serves direct
    // calls with another name.
    HandleToolbarAction(itemName);
  }
}

// --- the send command ----------------------------------------------------------------------------

void winEmailTemplate::saveAndSendNow()
{
  // What can refuse the send comes first, then the questions about who gets it again, and only
  // then are the sent time set and the mailing saved. Up to that point a return leaves the mailing
  // unsaved. After the save the rows take up their delivery records, and getRecipients picks from
  // them who is mailed.
  try {
    if (!getFromAddress().contains(QLatin1Char('@'))) {
      tell(QStringLiteral("Die Absenderadresse ist ungültig. Der Versand wird nicht durchgeführt."));
      return;
    }
    // askWhoGetsItAgain relies on this check: with no rows its comparison of received and total
    // would be 0 == 0 and read as everybody having the mail.
    if (LB_Contacts()->ListCount() == 0) {
      tell(QStringLiteral("Es sind keine Empfänger angegeben."));
      return;
    }
    if (!checkEmailAddresses())
      return;
    // All rows are checked, also those that may be left out later, because the user has not yet
    // been asked who gets the mail again. Rows without a contact partner add nothing.
    auto everyRow = std::make_shared<cContactPartnerSelection>();
    for (int row = 0; row < LB_Contacts()->ListCount(); ++row)
      if (const std::shared_ptr<cContactPartner> partner = getContactPartnerForRow(row))
        everyRow->AddModel(partner);
    if (!checkPlaceholders(everyRow) || !trackingLinksAllowSending())
      return;
    if (control<QWidget>(QStringLiteral("cb_checkForUnsubscribers"))->property("checked").toBool() &&
        !unsubscribersAllowSending())
      return;
    // Checked before anything is saved: without a server nothing could be sent.
    const bool viaServer = SendMode().contains(QStringLiteral("Mailserver"), Qt::CaseInsensitive);
    // Only the mail server road needs a server. The test of the send mode is the same as in
    // sendNow; the two have to agree, or a send could pass here and find no server there.
    if (viaServer && !SMTPServer()) {
      tell(
        QStringLiteral("Es ist kein Mailserver ausgewählt. Bitte geben Sie unter \"Einstellungen/Mailserver\" "
                       "einen Mailserver an."));
      return;
    }
    // The shared pointer keeps the sending alive while questions are open, and the QPointer tells
    // whether the window was deleted meanwhile.
    const std::shared_ptr<cEMailSending> sending = EmailSending();
    const QPointer<winEmailTemplate> alive(this);
    // Sent times an earlier send could not store go in first; those that still cannot are named.
    DeliveryStamps::instance().WriteNow();
    // The window is tested after the call, not before: it can go away while a question is open,
    // and everything below uses its members.
    if (!askWhoGetsItAgain() || !alive)
      return;

    // Set only once the questions are answered, and before the save, so that a send the user calls
    // off gets no new time.
    sending->setSentOnAt(QDateTime::currentDateTime());
    AddEmailSendingToUOW();
    if (!Save()) {
      tell(QStringLiteral("Konnte nicht sichern, breche Versand nun ab."));
      return;
    }
    // The sheet opens without a count and without a thread while the records load.
    // sendOneByOneViaMailserver later gets the same open sheet and sets it up again for the send
    // itself.
    getWinProgress(true, this)->Init(QStringLiteral("Lade Empfänger"), 0, true, this, nullptr);
    // The delivery records, read anew, go into the rows of their recipients.
    for (const cContactSelection::ContactPtr& contact : sending->getContacts(false, false)->getAsArray()) {
      // A record without a contact partner, or with one that is not in the list, has no row and is
      // passed over.
      const std::optional<cModelID> partner = contact->ContactPartnerModelID();
      const int row = partner ? getRowForContactPartnerModelID(*partner) : -1;
      if (row >= 0)
        LB_Contacts()->storeModel(contact, row, QString());
    }
    // Works only after askWhoGetsItAgain and the loop above: getRecipients reads the answers given
    // and the rows' status.
    sendNow(getRecipients(), false);
  } catch (const cUserCancelledException&) {
    // Asked for with false, so that no sheet is made just to be closed when the cancel came before
    // one was open.
    if (IF_winProgress* progress = getWinProgress(false))
      progress->Close();
  } catch (const InlineAttachmentNotFoundException&) {
    // The user has been told which picture it is.
    if (IF_winProgress* progress = getWinProgress(false))
      progress->Close();
  }
}

// False means that nothing is to be sent or that the window is gone. True leaves the answers in
// three places: the sending's SkipAlreadySentOnes, mSkipUncertain and mResendChosen. They are
// written only at the end, so a call that returns false keeps the earlier ones.
bool winEmailTemplate::askWhoGetsItAgain()
{
  const std::shared_ptr<cEMailSending> sending = EmailSending();
  const QPointer<winEmailTemplate> alive(this);
  // The questions count what the server knows now: another client may have sent meanwhile, and
  // the records of a send that ended unseen are uncertain once its claims are taken back.
  if (sending && !sending->IsNew()) {
    // The function is called for its effect; its result is not read. A new sending is left out,
    // since it is not in the database yet.
    try {
      DB::DB_Select(QStringLiteral("select f_emailsendings_claims_settle(") +
                    QString::number(sending->Id().getAsInteger()) + u')');
    } catch (const std::exception&) {
      // The send's own claims take them back all the same; only the questions miss them.
    }
  }
  // Has to come after the settling above, so that the rows show its outcome, and before the counts
  // below, which read the rows.
  refreshDeliveryStates();
  const QStringList unstamped = unstampedRecipients();
  const QString uncertain =
    unstamped.isEmpty()
      ? QString()
      : QStringLiteral("Noch nicht in der Datenbank vermerkt, aber versendet (sie zählen als erhalten):\n") +
          RecipientNames::Lines(unstamped);
  // From here the rows fall into three groups: those who have the mail, those in doubt and the
  // rest. If all have it, nobody is in doubt, and a yes leaves both skip flags false, so that
  // every row is mailed.
  const int total = LB_Contacts()->ListCount();
  const int received = getNumOfRecipientsWhoReceivedThisMailAlready();
  const QStringList inDoubt = rowNamesWithStatus(kUncertainStatus);
  bool skipSent = false;
  bool skipUncertain = false;
  if (received == total) {
    // Return keeps: mailing everybody again is never the default.
    const bool again =
      UIStuff::gConfirmDestruction(QStringLiteral("Alle angegebenen Empfänger haben diese Mail bereits erhalten. "
                                                  "Wollen Sie sie wirklich noch einmal versenden?"),
                                   uncertain, false, QStringLiteral("Ja"), QStringLiteral("Nein"), nullptr);
    if (!alive || !again)
      return false;
  } else {
    // Whose mail may have arrived is asked about apart, and by default not mailed again.
    if (!inDoubt.isEmpty()) {
      // One name a line: a name's commas, quotes and brackets are never taken for where it ends.
      const QString whom =
        inDoubt.size() == 1 ? QStringLiteral("diesen Empfänger")
                            : QStringLiteral("diese ") + QString::number(inDoubt.size()) + QStringLiteral(" Empfänger");
      // The first button, which means not sending again, gives true. Those in doubt are then left
      // out by getRecipients.
      skipUncertain =
        UIStuff::gConfirm(QStringLiteral("Ob die Mail an ") + whom +
                            QStringLiteral(" angekommen ist, ist ungewiss:\n") + RecipientNames::Lines(inDoubt),
                          uncertaintyText(), true, QStringLiteral("nicht noch einmal senden"),
                          QStringLiteral("noch einmal senden"), this);
      if (!alive)
        return false;
    }
    // Those who would get the mail for the first time, plus those in doubt if they are mailed
    // again. With 10 rows, 6 received and 3 in doubt, it is 1 when the doubtful ones are skipped
    // and 4 when they are not. If nobody has the mail yet and some are left, no further question
    // follows.
    const int others = total - received - (skipUncertain ? int(inDoubt.size()) : 0);
    if (received > 0 && others > 0) {
      skipSent = UIStuff::gConfirm(
        QString::number(received) + QStringLiteral(" der ") + QString::number(total) + QStringLiteral(" Empfänger ") +
          Grammatik::ForCount(received, QStringLiteral("hat"), QStringLiteral("haben")) +
          QStringLiteral(" diese Mail schon erhalten."),
        uncertain, true,
        Grammatik::ForCount(others, QStringLiteral("nur an den "), QStringLiteral("nur an die ")) +
          Grammatik::ForCount(others, QStringLiteral("1 anderen versenden"),
                              QStringLiteral("anderen ") + QString::number(others) + QStringLiteral(" versenden")),
        QStringLiteral("erneut an alle versenden"), this);
      if (!alive)
        return false;
    } else if (received > 0) {
      // Return keeps: mailing everybody again is never the default.
      const bool again = UIStuff::gConfirmDestruction(
        QStringLiteral("Die übrigen Empfänger haben diese Mail bereits erhalten. Wollen Sie sie wirklich noch einmal "
                       "an sie versenden?"),
        uncertain, false, QStringLiteral("Ja"), QStringLiteral("Nein"), this);
      if (!alive || !again)
        return false;
    } else if (others == 0) {
      // Here nobody has the mail for certain and all rows are in doubt and skipped, so no
      // recipient is left.
      tell(QStringLiteral("Es wurde nichts versendet: Ob die Mail angekommen ist, ist bei jedem Empfänger ungewiss."));
      return false;
    }
  }
  // Set before the caller saves the mailing, and read back by getRecipients when it builds the
  // selection.
  sending->setSkipAlreadySentOnes(skipSent);
  mSkipUncertain = skipUncertain;
  // What the user chose to mail again, as it stood when asked: a record sent only since then is
  // not mailed again.
  mResendChosen.clear();
  cModelIDListbox* list = LB_Contacts();
  for (int row = 0; row < list->ListCount(); ++row) {
    // A row without a delivery record has no id to note and is passed over.
    const auto contact = std::dynamic_pointer_cast<cContact>(list->getModelForTableName(row, kContacts));
    // With 6 rows sent and 3 in doubt, skipping only the sent ones notes the 3 ids in doubt;
    // skipping neither notes all 9.
    if (contact &&
        ((!skipSent && getVersendetStatusForRow(row)) || (!skipUncertain && list->Cell(row, 3) == kUncertainStatus)))
      mResendChosen.insert(contact->Id().getAsInteger());
  }
  return true;
}

// Explains why the state of some mails is uncertain and warns that sending again may deliver them
// twice. With one reason a single sentence is enough, because the question itself already lists
// the names.
QString winEmailTemplate::uncertaintyText()
{
  // By reason, in a fixed order; each reason's names when there is more than one.
  const QStringList reasons{SendClaims::kUnanswered, SendClaims::kUnrecorded, SendClaims::kCutOff, QString()};
  // Keyed by the position in the list above. QMap keeps its keys sorted, so the groups come out in
  // that order, whatever the order of the rows.
  QMap<qsizetype, QStringList> namesOf;
  cModelIDListbox* list = LB_Contacts();
  for (int row = 0; row < list->ListCount(); ++row) {
    const std::shared_ptr<cContact> contact = list->Cell(row, 3) == kUncertainStatus ? contactOfRow(row) : nullptr;
    if (!contact)
      continue;
    // A reason that is not in the list gives -1 and goes to the last group, index 3 of the 4, so
    // no uncertain row is dropped from the text.
    const qsizetype reason = reasons.indexOf(mUncertainReasons.value(contact->Id().getAsInteger()));
    namesOf[reason < 0 ? reasons.size() - 1 : reason] << list->Cell(row, 0);
  }
  const QString twice = QStringLiteral("Noch einmal gesendet, kann sie doppelt ankommen.");
  if (namesOf.size() <= 1)
    return SendClaims::ReasonText(namesOf.isEmpty() ? QString() : reasons[namesOf.firstKey()]) + u' ' + twice;
  // Each reason, its last stop made a colon, above its names.
  QStringList lines;
  for (auto it = namesOf.cbegin(); it != namesOf.cend(); ++it)
    lines << SendClaims::ReasonText(reasons[it.key()]).chopped(1) + QStringLiteral(":\n") + RecipientNames::Lines(*it);
  return lines.join(u'\n') + u'\n' + twice;
}

// Names the recipients whose mail went out while its sent time still waits to be stored. They are
// found by the id of their delivery record; a row without a record cannot be among them. With
// nothing pending the rows are not read at all.
QStringList winEmailTemplate::unstampedRecipients()
{
  QStringList names;
  const QList<DeliveryStamps::Stamp> pending = DeliveryStamps::instance().Pending();
  if (pending.isEmpty())
    return names;
  cModelIDListbox* list = LB_Contacts();
  for (int row = 0; row < list->ListCount(); ++row) {
    const std::shared_ptr<cContact> contact = contactOfRow(row);
    if (contact && DeliveryStamps::instance().IsPending(contact->Id().getAsInteger()))
      names << list->Cell(row, 0);
  }
  return names;
}

// Null when no server is chosen, or when the chosen id is not among the servers listed now. Each
// call looks it up afresh, so two calls may differ and each result has to be tested.
std::shared_ptr<cSMTPServer> winEmailTemplate::SMTPServer()
{
  // The popup's rows carry the servers' ids.
  const std::optional<cID> chosen = control<cPopup>(QStringLiteral("PU_Mailserver"))->getID();
  if (!chosen)
    return nullptr;
  for (const std::shared_ptr<cSMTPServer>& server : cSMTPServer::SMTPServers(true))
    if (server->ModelId(false).getIDAsInteger() == chosen->getAsInteger())
      return server;
  return nullptr;
}

// The common end of the real send and the test mail. The mode is read again here, and any mode
// without "Mailserver" in it goes to the mail program.
void winEmailTemplate::sendNow(const std::shared_ptr<cContactPartnerSelection>& recipients, bool isTestMail)
{
  if (SendMode().contains(QStringLiteral("Mailserver"), Qt::CaseInsensitive))
    sendViaMailserver(SMTPServer(), isTestMail, recipients);
  else
    SendViaEMailClient(isTestMail, recipients);
}

void winEmailTemplate::sendViaMailserver(const std::shared_ptr<cSMTPServer>& server, bool isTestMail,
                                         const std::shared_ptr<cContactPartnerSelection>& recipients)
{
  sendOneByOneViaMailserver(isTestMail, recipients, server);
}

void winEmailTemplate::sendOneByOneViaMailserver(bool isTestMail,
                                                 const std::shared_ptr<cContactPartnerSelection>& recipients,
                                                 const std::shared_ptr<cSMTPServer>& server)
{
  // Tested again although saveAndSendNow has done so: the server is looked up anew after the
  // questions and the save, and a test mail comes here without that earlier test. The sheet may
  // still be open from loading the recipients, so it is closed first.
  if (!server) {
    if (IF_winProgress* progress = getWinProgress(false))
      progress->Close();
    tell(
      QStringLiteral("Es ist kein Mailserver ausgewählt. Bitte geben Sie unter \"Einstellungen/Mailserver\" "
                     "einen Mailserver an."));
    return;
  }
  std::unique_ptr<cEmailSendThread> thread;
  try {
    // Built in a local pointer because the constructor can throw: on failure mEmailSendThread
    // keeps what it had and nothing is started.
    thread = std::make_unique<cEmailSendThread>(this, server, recipients, isTestMail);
  } catch (const InlineAttachmentNotFoundException&) {
    // The editor has told the user which picture it is.
    if (IF_winProgress* progress = getWinProgress(false))
      progress->Close();
    return;
  } catch (const std::exception& e) {
    if (IF_winProgress* progress = getWinProgress(false))
      progress->Close();
    tell(QString::fromUtf8(e.what()));
    return;
  }
  // A window sends one mailing at a time; an earlier thread has ended (its sheet was modal).
  mEmailSendThread = std::move(thread);
  // The thread has to be in its member first, since the sheet gets a bare pointer to it, and the
  // sheet has to be set up before Start(), so that count and thread are known when the sending
  // begins. The count is the thread's own, not the number of rows.
  getWinProgress(true, this)
    ->Init(QStringLiteral("Versende..."), mEmailSendThread->RecipientCount(), true, this, mEmailSendThread.get());
  mEmailSendThread->Start();
}

// Builds the selection for the real send from the rows and the user's answers. With 10 rows, 6
// sent and 3 in doubt, skipping both leaves 1, skipping only the sent ones leaves 4.
// EmailSending() must not be null here.
std::shared_ptr<cContactPartnerSelection> winEmailTemplate::getRecipients()
{
  auto recipients = std::make_shared<cContactPartnerSelection>();
  const bool skipSent = EmailSending()->SkipAlreadySentOnes();
  for (int row = 0; row < LB_Contacts()->ListCount(); ++row) {
    // The two flags work apart: a row is left out if either applies to its status. Rows without a
    // contact partner drop out below.
    if ((skipSent && getVersendetStatusForRow(row)) ||
        (mSkipUncertain && LB_Contacts()->Cell(row, 3) == kUncertainStatus))
      continue;
    if (const std::shared_ptr<cContactPartner> partner = getContactPartnerForRow(row))
      recipients->AddModel(partner);
  }
  return recipients;
}

// Gives the open sheet if there is one, whoever opened it; the parent matters only for a new one.
// With create false the result can be null and has to be tested.
IF_winProgress* winEmailTemplate::getWinProgress(bool create, QWidget* parent)
{
  QPointer<winSheetProgress>& progress = sharedProgress();
  // A closed sheet can still exist until Qt deletes it, so the pointer alone is not enough; such a
  // sheet is not used again.
  if (progress && !progress->IsClosed())
    return progress.data();
  if (!create)
    return nullptr;
  // Deleted when it has closed.
  progress = new winSheetProgress(parent);
  // The deletion also clears the shared QPointer, so a later call does not meet a dangling sheet.
  // Callers should fetch the sheet anew rather than keep the bare pointer.
  progress->setAttribute(Qt::WA_DeleteOnClose);
  return progress.data();
}
