#pragma once

#include "settings/gui/TitleRequests.h"
#include "ui/lists/IF_ModelIDListboxHost.h"
#include "ui/windows/detail/LayoutTable.h"
#include "ui/windows/detail/winDetail.h"

#include "db/cModelID.h"

#include <QHash>
#include <QIcon>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ActionBar;
class IF_HTMLEditor;
class IF_winProgress;
class cEmailSendThread;
class cSMTPServer;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTextBrowser;
class QTimer;
class QUrl;
class TB_MVC_EMailTemplate;
class EmailMessageTD;
class cContactPartner;
class cContactPartnerSelection;
class cEMailAttachment;
class cEMailSending;
class cEmailTemplate;
class cModelEditField;
class cModelIDListbox;
class cModelIDSelection;
class cModelPopup;
class cPopup;
class cTabPanel;

// The window in which one mass e-mail is written and addressed: sender, customer and subject at the
// top with the attachments and the tracking options, and five pages below: the body editor, the
// preview for one recipient, the recipients, the tracking data and the send mode. For the detail
// window base its record is the mailing; the template is held beside it.
//
// The recipient list is the window's working copy of the mailing's recipients: contact rows for
// the stored delivery records, recipient rows for recipients not stored yet. Rows are always found
// again by record id after a question, since a notification may change the list meanwhile.
class winEmailTemplate : public winDetail, public IF_ModelIDListboxHost
{
  Q_OBJECT

public:
  // Cleans a pasted recipient set (no address, no salutation, inactive, duplicates); none when the
  // user chose to mark them in the main window or cancelled. The main window installs it; without
  // one nothing can be pasted.
  using ReceiverCleaner =
    std::function<std::shared_ptr<cContactPartnerSelection>(const std::shared_ptr<cContactPartnerSelection>&)>;
  static void setReceiverCleaner(ReceiverCleaner cleaner);
  // The icon of a freedesktop icon name (the attachments' kinds); the theme's by default.
  using IconSource = std::function<QIcon(const QString& iconName)>;
  static void setIconSource(IconSource source);

  // Lets the user enter mail servers when there are none: by default the preferences window on
  // its mail-server page, shown modally.
  using ServerEntry = std::function<void()>;
  static void setServerEntry(ServerEntry entry);

  // The accounts of an external mail client ("Apple Mail", "MS Outlook", "MS Entourage"); none
  // until a client bridge is installed.
  using AccountLoader = std::function<QStringList(const QString& client)>;
  static void setAccountLoader(AccountLoader loader);
  // Shows an address that the body editor's page asks to open in a new window; without one the
  // request opens nothing.
  using PopupWindowOpener = std::function<void(const QUrl& url)>;
  static void setPopupWindowOpener(PopupWindowOpener opener);
  // Makes the body editor of each new window (the program's web editor); without one, or when it
  // answers none, the window edits the body as HTML source.
  using BodyEditorFactory = std::function<IF_HTMLEditor*()>;
  static void setBodyEditorFactory(BodyEditorFactory factory);

  // The send modes in the order offered; every window starts with the first.
  static QStringList SendModes();

  // The title while recipients are loaded.
  static QString TitleForRecipients(int count);

  ~winEmailTemplate() override;

  // The template windows of mailings and templates (the records' window factory asks it for these
  // two tables, none for any other).
  static IF_DetailWindow* MakeFor(cModel& record);
  // A new window on a new, unsaved template for the recipients (none: no recipients yet); none
  // when the user declined to enter a mail server.
  static winEmailTemplate* OpenNew(const std::shared_ptr<cContactPartnerSelection>& recipients);

  // --- properties
  const std::shared_ptr<cEmailTemplate>& EMailTemplate() const { return mEmailTemplate; }
  // The mailing, made for the template when the window has none yet.
  std::shared_ptr<cEMailSending> EmailSending();
  int CurContactPartnerIndex() const { return mcurContactPartnerIndex; }
  IF_HTMLEditor* TA_Body() const { return mEditor; }

  // --- controls by name
  const LayoutTable& Layout() const { return *mLayout; }
  template <class Control>
  Control* control(const QString& name) const
  {
    return mLayout->get<Control>(name);
  }
  cTabPanel* TabPanel1() const;
  cModelIDListbox* LB_Contacts() const;
  cModelIDListbox* LB_Attachments() const;
  cModelIDListbox* LB_TrackDetails() const;
  ActionBar* AB_Receiver() const;
  ActionBar* AB_attachments() const;
  cModelEditField* TF_subject() const;
  cModelEditField* TF_Senderadresse() const;
  QTimer* TI_BodyChangeChecker() const { return mBodyChangeChecker; }
  QTimer* TI_BodyResizer() const { return mBodyResizer; }
  QTimer* TI_HTMLReloader() const { return mHTMLReloader; }

  // --- recipients
  void loadContactsToListbox();
  void LoadContactPartnerToListbox(const std::shared_ptr<cContactPartnerSelection>& recipients);
  void loadContactPartner(const std::shared_ptr<cContactPartnerSelection>& recipients);
  // The row's recipient with the row's salutation as its letter salutation; none for a row
  // without one.
  std::shared_ptr<cContactPartner> getContactPartnerForRow(int row);
  int getRowForContactPartnerModelID(const cModelID& id);
  // The record ids of the rows' recipients (of the selected rows with onlySelected): a contact
  // row's recipient, a recipient row's own.
  cModelIDSelection getRecipientModelIDs(bool onlySelected) const;
  // The record id of a row's recipient, taken from the row itself.
  std::optional<cModelID> RecipientModelIDOfRow(int row) const;
  void AB_Receiver_AddButtonPressed();
  void AB_Receiver_RemoveButtonPressed();
  void LB_Contacts_evDoubleClick();
  bool LB_Contacts_evEditCopy();
  bool LB_Contacts_evEditPaste();

  // --- preview
  // The body for the partner, else for the current position ("Kein Empfänger" past the list).
  void RenderWithcurContactPartner(const std::shared_ptr<cContactPartner>& partner);
  // The preview shows the recipient and stays with it: its row becomes the current position, so
  // that every later rendering shows it too. A recipient without a row is shown once.
  void ShowRecipient(const std::shared_ptr<cContactPartner>& partner);
  void TF_CurIndex_TextChange();
  void UpDownArrows1_Up();
  void UpDownArrows1_Down();
  // Puts the position into the field without reading it back.
  void showCurrentPosition();

  // --- body editor
  // The HTML the editor starts with: the HTML body, else the plain body as HTML, else a body of
  // the old format (after a message, once per window), else nothing.
  QString getInitHTML();
  // Whether a load of the editor's page is refused: only its own pages and "about:blank" load.
  bool TA_Body_CancelLoad(const QString& url) const;
  // The page's numbered requests: pictures, links and placeholders, each number carried out once.
  void TA_Body_TitleChanged(const QString& title);
  void TA_Body_NewWindow(const QUrl& url);
  void TA_Body_DocumentComplete(const QString& url);
  void TI_BodyChangeChecker_Action();
  void TI_BodyResizer_Action();
  void TI_HTMLReloader_Action();
  // Enables Save for an edited body, registering the template as changed.
  void enableSave();
  int NumberOfReloadHTMLAttempts() const { return mNumberOfReloadHTMLAttempts; }
  const QString& BodyAsHTMLAsLastEdited() const { return mBodyAsHTMLAsLastEdited; }

  // --- fields and send mode
  // The chosen send mode's text.
  QString SendMode() const;
  void PU_VersandMod_evChange();
  // Mail-server controls on and account controls off, or the reverse.
  void EnableMailServerSelection(bool mailServer);
  // A line end in the subject or the sender becomes a blank.
  void removeLineEnds(cModelEditField* field);

  // --- salutations
  // The recipients' salutations, each once (letter case ignored) as its first row has it.
  QStringList getDistinctRawBriefanreden() const;
  // Writes each replacement into the rows that have its salutation (letter case ignored).
  void ApplyBriefanreden(const QList<std::pair<QString, QString>>& replacements);
  // The action menu of the recipient bar.
  void AB_Receiver_ActionButtonAction();
  // The replacement dialog for the recipients' salutations, and the result applied.
  void ReplaceBriefanreden();

  // --- saving
  // Queues the mailing row: for insertion while it is new, else as changed.
  void AddEmailSendingToUOW();
  // Queues the statement by which the server writes one delivery record per listed recipient.
  void AddContactsToUOW();
  // That statement for the list, the subject and the customer as they are now.
  QString SaveContactsStatement();

  // --- unsubscribers
  // Marks the recipients who unsubscribed from the chosen customer's mailings; true when there
  // are none (with showMessage the all-clear is said too). A fetch that failed is said, and the
  // rows are checked against the unsubscriptions stored already.
  bool checkForUnsubscribers(bool showMessage);
  // The check before a send: true when the send may go on. Marked rows stop it; so does a fetch
  // that failed, unless the user, told what that risks, chooses to send all the same.
  bool unsubscribersAllowSending();
  // Brings in the unsubscriptions the tracking service recorded (the application's fetch; none by
  // default, which counts as complete). It shows nothing and never raises: empty when the local
  // list is complete, else why it may not be.
  using UnsubscriberFetch = std::function<QString()>;
  static void setUnsubscriberFetch(UnsubscriberFetch fetch);
  void cb_checkForUnsubscribers_Action();
  void pb_checkNowForUnsubscribers_Action();
  // A new unsubscriber window for the chosen customer.
  void pb_showUnsubscribers_Action();

  // --- tracking
  // The mailing's tracking from the tracking service into the page "Trackinfos".
  void DisplayTrackData();
  // The same, with the time of the update.
  void PB_refreshtrackdata_Action();
  void cb_trackPersonalize_Action();
  // The check before a send: true when every tracking and unsubscribe link of the body is one the
  // messages carry signed (this customer's, for the recipient and the mailing's client company),
  // or when the user, told which are not and that they go out unusable, sends all the same.
  bool trackingLinksAllowSending();

  // --- attachments
  void DisplayAttachmentInLB(cEMailAttachment& attachment, int row);
  void AB_attachments_AddButtonPressed();
  void AB_attachments_RemoveButtonPressed();
  void LB_Attachments_evDoubleClick();

  // --- sending: the checks before a send
  // A subject, even of blanks; else the user is told and the field gets the focus.
  bool isSubjectSupplied(bool showMessage);
  // "Name <address>" with a valid address; else the user is told.
  bool senderLooksOkay(bool showMessage);
  QString getFromName() const;
  // The sender's address; empty, after telling the user, when it holds no at sign.
  QString getFromAddress() const;
  // The logged-in user's own address, where a test mail goes; empty when the login has none.
  static QString OwnAddress();
  static inline const QString kNoOwnAddress =
    QStringLiteral("Ihr Benutzerzugang hat keine eigene E-Mailadresse, an die eine Testmail gehen könnte.");
  // Whether the row's recipient has the mail: sent, or handed to the mail program as a draft.
  bool getVersendetStatusForRow(int row) const;
  // Every address in the list is valid; else the first wrong one is marked and named.
  bool checkEmailAddresses();
  // Every attachment's file can be loaded; else the first that cannot is named.
  bool checkAttachments();
  // The local picture files that may go with the mail, whichever editor holds the body: those
  // chosen in the editor's picture dialog and the template's inline attachments. A body may come
  // from anywhere (pasted, edited by others): it does not choose which of the sender's files
  // leave the machine.
  QStringList AllowedInlinePictures() const;
  // The client company chosen in pu_customer, as the mails take it: its id as SQL text ("NULL"
  // for none) and the name the popup shows.
  QString CustomerIdText() const;
  QString CustomerNameText() const;
  // Whether the body leaves no placeholder unfilled for any of the recipients once it is
  // rendered for them; otherwise names the placeholder (and the recipient, marking its row) and
  // answers false. Then, when the subject holds a placeholder (it is sent as typed) or the body
  // something like one that is none, asks whether to send all the same (default: no).
  bool checkPlaceholders(const std::shared_ptr<cContactPartnerSelection>& recipients);
  // The rows whose recipient has the mail (as getVersendetStatusForRow).
  int getNumOfRecipientsWhoReceivedThisMailAlready() const;
  bool SomeRecipientsReceivedMailAlready() const;
  bool AllRecipientsReceivedMailAready() const;
  bool isUnsubscribeLandingPageStillMissing();

  // --- sending: the command
  // The toolbar's items: send, test mail, save (without closing), cancel, information.
  void TB_winEmailTemplate_Action(const QString& itemName);
  // Asks about recipients who have the mailing already, saves, and starts the send.
  void saveAndSendNow();
  // The server chosen in the mail-server popup; none when there is none.
  std::shared_ptr<cSMTPServer> SMTPServer();
  void sendNow(const std::shared_ptr<cContactPartnerSelection>& recipients, bool isTestMail);
  void sendViaMailserver(const std::shared_ptr<cSMTPServer>& server, bool isTestMail,
                         const std::shared_ptr<cContactPartnerSelection>& recipients);
  void sendOneByOneViaMailserver(bool isTestMail, const std::shared_ptr<cContactPartnerSelection>& recipients,
                                 const std::shared_ptr<cSMTPServer>& server);
  bool SendViaEMailClient(bool testOnly);
  // The names of the rows whose mail went out but whose delivery record has no sent time yet.
  QStringList unstampedRecipients();
  // The rows to send to: all, or those not sent yet when the mailing says so, and without the
  // uncertain ones unless the user chose to mail them again.
  std::shared_ptr<cContactPartnerSelection> getRecipients();
  // The delivery records the user chose at the last send command to mail again although they
  // were sent or uncertain when asked.
  const QSet<qint64>& ResendChosen() const { return mResendChosen; }
  // The status cell and tip of the recipient's row, for one a send left out; nothing when the
  // recipient has no row.
  void markRowSkipped(const cModelID& recipient, const QString& cell, const QString& tip);
  // The one progress sheet of all template windows; a new one (for parent) when create is set
  // and there is none open.
  static IF_winProgress* getWinProgress(bool create, QWidget* parent = nullptr);
  cEmailSendThread* EmailSendThread() const { return mEmailSendThread.get(); }

  // --- sending through a mail program (winEmailTemplateMailClient.cpp)
  // One sending to the recipients through the chosen mail program; true when every recipient's
  // mail was handed over (false after "abbrechen" too).
  bool SendViaEMailClient(bool isTest, const std::shared_ptr<cContactPartnerSelection>& recipients);
  std::unique_ptr<EmailMessageTD> CreateMessageForEmailClient(
    const QString& subject, const QString& plainTemplate, const QString& htmlTemplate, const QString& fromName,
    const QString& fromAddress, const std::shared_ptr<cContactPartner>& recipient, bool track,
    const std::vector<std::shared_ptr<cEMailAttachment>>& attachments, bool personalizedTracking,
    bool testMail = false);
  // The accounts the mail program of the mode reports, split at "," and kept as they come.
  static QStringList loadAccounts(const QString& mode);
  // The closing text of the last sending through a mail program.
  const QString& MailClientReport() const { return mMailClientReport; }
  // How long the closing text stays (2 s; tests shorten it).
  static void setMailClientReportSeconds(double seconds);

  // The stored record ids of the rows that stand for a stored delivery record.
  static inline const QString kRecipientModelID = QStringLiteral("recipient_modelID");
  // The send mode that hands each mail to the desktop's mail program as a draft, and the status of
  // a recipient whose draft was handed over.
  static inline const QString kDesktopMailMode = QStringLiteral("Mailprogramm des Desktops");
  static inline const QString kHandedOverStatus = QStringLiteral("an das Mailprogramm übergeben");
  // The status of a recipient whose mail may have arrived (the server keeps its record as
  // uncertain), and of one whom another send of the mailing is mailing now.
  static inline const QString kUncertainStatus = QStringLiteral("Zustellung ungewiss");
  static inline const QString kBusyStatus = QStringLiteral("in anderem Versand");
  static inline const QString kContactPartner = QStringLiteral("contactpartner");

  // Made through winDetail::Make: with the recipients of a new mailing (or none) and the body
  // editor (the factory's when none; the window owns it).
  explicit winEmailTemplate(std::shared_ptr<cContactPartnerSelection> recipients = nullptr,
                            IF_HTMLEditor* editor = nullptr);

protected:
  // --- the base's events
  std::shared_ptr<cModel> evGetModel(bool flag) override;
  QToolBar* evGetToolbar() override;
  QStringList evGetTableNamesOfModelsThisWindowCanDisplay() override;
  void evSetUp() override;
  void evInitModelData(const std::shared_ptr<cModel>& model) override;
  void evBeforeSave() override;
  // A committed contact of this mailing with a sent time shows as sent at once.
  void evHandleNotification(const cNotification& notification) override;

  // --- the lists' host
  void evOpen(cListbox& list) override;
  IF_TextDisplayer* evGetNumOfEntriesDisplayer(cListbox& list) override;
  void evDoubleClick(cModelIDListbox& list) override;
  bool evEditCopy(cModelIDListbox& list) override;
  bool evEditPaste(cModelIDListbox& list) override;
  bool evModelsCanBeOpened(cModelIDListbox& list) override;
  bool evHandleToolbarAction(const QString& itemName) override;
  void evConfigMenuBar() override;

private:
  void CreateControls();
  // The customer popup: the installation's own customer, then the visible customer companies.
  void fillCustomers();
  void setTitleFromRows();
  void appendRecipientRow(const std::shared_ptr<cContactPartner>& partner);
  void sortRecipients();
  // The delivery record the row stands for, from the mailing's loaded ones.
  std::shared_ptr<class cContact> contactOfRow(int row);
  // What a recipient's row says of its delivery record: sent, handed to the mail program, or
  // neither (also without a record yet).
  static const QString& statusOf(cContact* contact);
  void markSentRowReadOnly(int row, bool sent);
  // The rows' delivery states as the server has them now (another client may have sent), into
  // their records and status cells, and why the uncertain ones are uncertain.
  void refreshDeliveryStates();
  // The names of the rows whose status is this one.
  QStringList rowNamesWithStatus(const QString& status) const;
  // The questions about recipients who have the mail, or may have it, already; false when the
  // send is not to go on. Sets whom getRecipients skips and what is chosen to go again.
  bool askWhoGetsItAgain();
  // Why the uncertain rows are uncertain (a sentence, or a line per reason with its names) and
  // what mailing them again may do.
  QString uncertaintyText();
  // The unsubscriber and tracking controls' actions.
  void connectUnsubscriberAndTrackingControls();
  // The fetch's answer: empty when complete.
  static QString fetchUnsubscribers();
  // Marks the rows of unsubscribed recipients, says so when there are any, and answers how many.
  int markUnsubscribers();

  // Stores the hand-over time of the partner's delivery record; false when that failed or the
  // partner's row has no record.
  bool SaveContactAsHandedOver(const cModelID& partner);
  // Whether the login may make a mailing, asked without telling.
  static bool mayMakeMailings();

  std::unique_ptr<LayoutTable> mLayout;
  QString mMailClientReport;
  TB_MVC_EMailTemplate* mToolbar = nullptr;
  IF_HTMLEditor* mEditor = nullptr;
  QTimer* mBodyChangeChecker = nullptr;
  QTimer* mBodyResizer = nullptr;
  QTimer* mHTMLReloader = nullptr;

  std::shared_ptr<cEmailTemplate> mEmailTemplate;
  std::shared_ptr<cEMailSending> mEmailSending;
  std::shared_ptr<cContactPartnerSelection> mInitKPS;
  QString mBodyAsHTMLAsLastEdited;
  int mcurContactPartnerIndex = 0;
  bool mInHTMLEditMode = false;
  int mNumberOfReloadHTMLAttempts = 0;
  // Each window nudges its own editor, so that it ends at its layout height.
  bool mMakeBigger = false;
  bool mLegacyFormatShown = false;
  TitleRequests mTitleRequests;
  bool mFilling = false;
  // Set-up found no mail server and none was entered: the window closed at once.
  bool mWithoutServer = false;
  std::unique_ptr<cEmailSendThread> mEmailSendThread;
  QSet<qint64> mResendChosen;
  bool mSkipUncertain = true;
  // Why each uncertain delivery record is uncertain, as the server said at the last refresh
  // (SendClaims' reasons), by the record's id.
  QHash<qint64, QString> mUncertainReasons;
  // The delivery record that stands for a recipient in a contact row, by the recipient's id text.
  QHash<QString, cModelID> mContactOfRecipient;
};
