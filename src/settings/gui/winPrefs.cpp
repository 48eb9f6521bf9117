/*
 * Builds the preferences dialog in code, fills it when constructed and writes it back on OK. A
 * toolbar button selects a page of PagePanel1, and a page changed from elsewhere pushes its button
 * in return. Mail-server edits collect in the unit of work of that page, while the other pages are
 * read directly from their controls when RunOK saves. The values loaded by Init are kept, so that
 * OK writes signature and unsubscribe address only when they differ. Accepting and cancelling both
 * end in done(), which clears the menu mark and records the window's frame.
 */
#include "settings/gui/winPrefs.h"

#include "db/DatabaseConnectionNotAvailableException.h"
#include "db/cUnitOfWork.h"
#include "foundation/InstallationSettings.h"
#include "foundation/UIStuff.h"
#include "platform/gui/DesignUnit.h"
#include "platform/gui/NamedPictures.h"
#include "settings/EmailSignature.h"
#include "settings/Preferences.h"
#include "settings/RolePassword.h"
#include "settings/UnsubscribePage.h"
#include "settings/cSMTPServer.h"
#include "settings/gui/ActionGuard.h"
#include "settings/gui/MailServerPage.h"
#include "settings/gui/WindowPosition.h"
#include "settings/gui/cHTMLSourceEditor.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Both pointers become null by themselves when their object is deleted. The shared window deletes
// itself on closing, so the next Shared(true) makes a fresh one with freshly loaded values.
QPointer<winPrefs> gShared;
QPointer<QAction> gPreferencesMenuItem;

// The menu's item is checkable only while it carries the mark, so that no empty box shows beside it.
void markPreferencesMenuItem(bool on)
{
  // There may be no menu item: none was set, or the menu was destroyed before the window.
  if (!gPreferencesMenuItem)
    return;
  gPreferencesMenuItem->setCheckable(on);
  gPreferencesMenuItem->setChecked(on);
}

// The constructor consults both factories once, so a factory must be installed before the window
// is made; setting one later does not change an open window.
winPrefs::EditorFactory gEditorFactory;
winPrefs::MailServerPageFactory gMailServerPageFactory;

// The page of a program that installed none: nothing to edit, nothing to save.
class NoMailServerPage : public MailServerPage
{
public:
  explicit NoMailServerPage(QWidget* parent) : MailServerPage(parent)
  {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Mailserver können hier nicht bearbeitet werden."), this));
    layout->addStretch();
  }
  void InitLBMailServers() override {}
  const std::shared_ptr<cUnitOfWork>& UOW() override
  {
    // RunOK asks the unit of work whether it is empty without a null check, so even this page has
    // to supply one; nothing is ever added to it here.
    if (!mWork)
      mWork = cUnitOfWork::New();
    return mWork;
  }
  void FlushPendingEdits() override {}

private:
  std::shared_ptr<cUnitOfWork> mWork;
};

// These two tips are also the state of the reveal buttons: Reveal compares the button's tip with
// kRevealTip to learn what the next click does.
const QString kRevealTip = QStringLiteral("aktuelles Passwort anzeigen");
const QString kHideTip = QStringLiteral("aktuelles Passwort verbergen");
// How a mail comes in here: from a file. Nothing on this system hands over the mail selected in
// another program, so there is nothing to choose.
const QString kEMailIntake = QStringLiteral(
  "E-Mails liest Relavo aus E-Mail-Dateien (.eml) ein: Speichern Sie die E-Mail in Ihrem E-Mail-Programm als "
  "Datei und wählen Sie diese Datei mit „E-Mail einlesen“ unter „E-Mail“ in "
  "der Symbolleiste. Aus Outlook oder Apple Mail direkt übernehmen kann Relavo unter Linux keine E-Mail.");
const QString kUnsubscribeExplanation = QStringLiteral(
  "Auf die hier angegebene Seite werden die E-Mailempfänger geführt, wenn sie den Unsubscribe-Link in den "
  "Relavo-Emails betätigen. Wenn Sie hier keinen Eintrag haben wird auch kein Unsubscribe-Link für Ihre RV-Email "
  "generiert. Wir unterstützen Sie gerne beim Erstellen ihrer eigenen Unsubscribe-Seite (Sie benötigen dafür ein "
  "Script von uns).");

const QString kUnsubscribeReadOnlyReason = QStringLiteral("Nur ein Administrator darf die Unsubscribe-Seite ändern.");

QLabel* WrappedLabel(const QString& text, QWidget* parent)
{
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  return label;
}

}  // namespace

winPrefs::winPrefs(QWidget* parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("winPrefs"));
  setWindowTitle(QStringLiteral("Einstellungen"));
  // No close box: the window closes through OK, Cancel or the close command.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

  // The toolbar comes first, since the page handler below uses its actions and SetContentHeight
  // its height.
  BuildToolbar();
  PagePanel1 = new QStackedWidget(this);
  PagePanel1->setObjectName(QStringLiteral("PagePanel1"));
  // The order of the addWidget calls gives the page numbers: general 0, mail servers 1, password
  // 2, signature 3, unsubscribe address 4. The action lists here and in TB_Prefs1_Action, and the
  // page constants, must follow the same order.
  PagePanel1->addWidget(BuildGeneralPage());
  LB_Mailservers = gMailServerPageFactory ? gMailServerPageFactory(this) : new NoMailServerPage(this);
  PagePanel1->addWidget(LB_Mailservers);
  PagePanel1->addWidget(BuildPasswordPage());
  PagePanel1->addWidget(BuildSignaturePage());
  PagePanel1->addWidget(BuildUnsubscribePage());
  PagePanel1->setCurrentIndex(kGeneral);
  // Whoever shows a page (a button, the password check at login) pushes its button.
  connect(PagePanel1, &QStackedWidget::currentChanged, this, [this](int page) {
    // setChecked does not raise triggered, so pushing the button here does not call
    // TB_Prefs1_Action again. The exclusive action group releases the button pushed before.
    const QList<QAction*> buttons = {TI_General, TI_MailServer, TI_User, TI_Signature, TI_Unsubscribe};
    if (page >= 0 && page < buttons.size())
      buttons[page]->setChecked(true);
  });

  auto* separator = new QFrame(this);
  separator->setObjectName(QStringLiteral("Separator1"));
  separator->setFrameShape(QFrame::HLine);
  separator->setFrameShadow(QFrame::Sunken);
  CancelButton = new QPushButton(QStringLiteral("Abbrechen"), this);
  // Buttons in a dialog are auto-default, so Enter would press Cancel while it has the focus.
  // Switched off, Enter goes to OK, the default button.
  CancelButton->setAutoDefault(false);
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(CancelButton);
  buttons->addWidget(OKButton);

  mContent = new QWidget(this);
  auto* content = new QVBoxLayout(mContent);
  content->addWidget(PagePanel1, 1);
  content->addWidget(separator);
  content->addLayout(buttons);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  root->addWidget(TB_Prefs1);
  root->addWidget(mContent);
  // Fixes the window's size, which Event_Open relies on: with equal minimum and maximum sizes, the
  // restored frame is treated as that of a window that cannot be resized.
  SetContentHeight(kHeight);

  connect(OKButton, &QPushButton::clicked, this, &winPrefs::OKCancelControl1_OKAction);
  connect(CancelButton, &QPushButton::clicked, this, &winPrefs::OKCancelControl1_CancelAction);
  connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this), &QShortcut::activated, this,
          &winPrefs::_itemClose_Action);

  // Comes last, because it fills controls on all the pages and measures the finished window.
  Event_Open();
}

winPrefs::~winPrefs() = default;

// The shared window and the application's command ------------------------------------------------

winPrefs* winPrefs::Shared(bool create)
{
  // With create false the result is null while no shared window exists.
  if (!gShared && create) {
    gShared = new winPrefs();
    gShared->setAttribute(Qt::WA_DeleteOnClose);
  }
  return gShared;
}

void winPrefs::PreferencesCommand()
{
  ActionGuard::Run([] {
    // With a preferences window in front, the same command closes it as Cancel does; otherwise the
    // shared window is made or brought forward.
    if (auto* front = qobject_cast<winPrefs*>(QApplication::activeWindow())) {
      front->_itemPreferences_Action();
      return;
    }
    winPrefs* window = Shared(true);
    window->show();
    window->raise();
    window->activateWindow();
  });
}

void winPrefs::setPreferencesMenuItem(QAction* item) { gPreferencesMenuItem = item; }

void winPrefs::setSignatureEditorFactory(EditorFactory factory) { gEditorFactory = std::move(factory); }

void winPrefs::setMailServerPageFactory(MailServerPageFactory factory) { gMailServerPageFactory = std::move(factory); }

// Building --------------------------------------------------------------------------------------

void winPrefs::BuildToolbar()
{
  TB_Prefs1 = new QToolBar(this);
  TB_Prefs1->setObjectName(QStringLiteral("TB_Prefs1"));
  TB_Prefs1->setMovable(false);
  TB_Prefs1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  struct Item
  {
    // Points at the member that receives the action, so one loop can create the actions and set
    // TI_General and its siblings.
    QAction** member;
    const char* name;
    const char* caption;
    QIcon (*picture)();
  };
  const Item items[] = {
    {&TI_General, "TI_General", "Allgemein", &NamedPictures::pic_Preferences},
    {&TI_MailServer, "TI_MailServer", "Mailserver", &NamedPictures::pic_SendMail},
    {&TI_User, "TI_User", "Passwort", &NamedPictures::pic_keys32},
    {&TI_Signature, "TI_Signature", "Signatur", &NamedPictures::pic_Signature},
    {&TI_Unsubscribe, "TI_Unsubscribe", "Unsub-URL", &NamedPictures::pic_unsubscribe32},
  };
  for (const Item& item : items) {
    QAction* action = TB_Prefs1->addAction(item.picture(), QString::fromUtf8(item.caption));
    action->setObjectName(QString::fromLatin1(item.name));
    *item.member = action;
  }
  // The button of the page that is shown is the one pushed.
  auto* pages = new QActionGroup(TB_Prefs1);
  pages->setExclusive(true);
  for (QAction* action : {TI_General, TI_MailServer, TI_User, TI_Signature, TI_Unsubscribe}) {
    action->setCheckable(true);
    pages->addAction(action);
  }
  TI_General->setChecked(true);
  // actionTriggered comes from the user's click, not from setChecked, so only a click goes through
  // TB_Prefs1_Action and its change of height.
  connect(TB_Prefs1, &QToolBar::actionTriggered, this, &winPrefs::TB_Prefs1_Action);
}

QWidget* winPrefs::BuildGeneralPage()
{
  auto* page = new QWidget(this);
  cb_checkForUpdates = new QCheckBox(QStringLiteral("Beim Programmstart nach Updates suchen"), page);
  cb_checkForUpdates->setObjectName(QStringLiteral("cb_checkForUpdates"));
  ST_EMailIntake = WrappedLabel(kEMailIntake, page);
  ST_EMailIntake->setObjectName(QStringLiteral("ST_EMailIntake"));
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(cb_checkForUpdates);
  layout->addWidget(ST_EMailIntake);
  layout->addStretch();
  return page;
}

QWidget* winPrefs::BuildPasswordPage()
{
  auto* page = new QWidget(this);
  const auto field = [page](const char* name) {
    auto* edit = new QLineEdit(page);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setEchoMode(QLineEdit::Password);
    return edit;
  };
  const auto revealButton = [page](const char* name) {
    auto* button = new QToolButton(page);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QStringLiteral("anzeigen"));
    button->setCheckable(true);
    button->setToolTip(kRevealTip);
    return button;
  };
  TF_newPWD = field("TF_newPWD");
  TF_newPWDConfirmed = field("TF_newPWDConfirmed");
  BB_RevealNewPWD = revealButton("BB_RevealNewPWD");
  BB_RevealNewPWDConfirmed = revealButton("BB_RevealNewPWDConfirmed");
  // A checkable button has already toggled itself when clicked arrives; Reveal then sets the
  // checked state anew from the tip, so that button, tip and field agree.
  connect(BB_RevealNewPWD, &QToolButton::clicked, this, [this] { Reveal(BB_RevealNewPWD, TF_newPWD); });
  connect(BB_RevealNewPWDConfirmed, &QToolButton::clicked, this,
          [this] { Reveal(BB_RevealNewPWDConfirmed, TF_newPWDConfirmed); });

  // This text is only a filler: the label stays hidden until ShowPasswordError has replaced it.
  ST_passwordErrorIndicator = WrappedLabel(QStringLiteral("errorMessage"), page);
  ST_passwordErrorIndicator->setObjectName(QStringLiteral("ST_passwordErrorIndicator"));
  QPalette red = ST_passwordErrorIndicator->palette();
  red.setColor(QPalette::WindowText, QColor(251, 32, 37));
  ST_passwordErrorIndicator->setPalette(red);
  ST_passwordErrorIndicator->hide();

  auto* layout = new QGridLayout(page);
  layout->addWidget(new QLabel(QStringLiteral("neues Relavo Passwort"), page), 0, 0);
  layout->addWidget(TF_newPWD, 1, 0);
  layout->addWidget(BB_RevealNewPWD, 1, 1);
  layout->addWidget(new QLabel(QStringLiteral("Passwort-Bestätigung"), page), 2, 0);
  layout->addWidget(TF_newPWDConfirmed, 3, 0);
  layout->addWidget(BB_RevealNewPWDConfirmed, 3, 1);
  layout->addWidget(ST_passwordErrorIndicator, 4, 0, 1, 2);
  ST_sharedLogin = WrappedLabel(RolePassword::kSharedLoginReason, page);
  ST_sharedLogin->setObjectName(QStringLiteral("ST_sharedLogin"));
  // Hidden explicitly, so that showing the page does not show it; Init decides whether it appears.
  ST_sharedLogin->hide();
  layout->addWidget(ST_sharedLogin, 5, 0, 1, 2);
  layout->setRowStretch(6, 1);
  return page;
}

QWidget* winPrefs::BuildSignaturePage()
{
  auto* page = new QWidget(this);
  // The plain source editor stands in when no factory was installed. Whichever is used gets the
  // page as its parent.
  TA_Signatur = gEditorFactory ? gEditorFactory(page) : new cHTMLSourceEditor(page);
  TA_Signatur->Widget()->setObjectName(QStringLiteral("TA_Signatur"));
  // Installed before Init loads the content, so that the titles a page reports while loading are
  // already heard.
  TA_Signatur->setTitleChangedHandler([this](const QString& title) { TA_Signatur_TitleChanged(title); });
  // Neither word begins the other, so the order of the two routes does not matter. A title such as
  // "link3" asks for a link with request number 3.
  mTitleRequests =
    TitleRequests({{QStringLiteral("custimage"), [this] { TA_Signatur->handleAddLinkedPictureRequest(); }},
                   {QStringLiteral("link"), [this] { TA_Signatur->handleCreateLinkRequest(); }}});
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(new QLabel(QStringLiteral("Signatur"), page));
  layout->addWidget(TA_Signatur->Widget(), 1);
  return page;
}

QWidget* winPrefs::BuildUnsubscribePage()
{
  auto* page = new QWidget(this);
  TF_UnsubscribePage = new QPlainTextEdit(page);
  TF_UnsubscribePage->setObjectName(QStringLiteral("TF_UnsubscribePage"));
  TF_UnsubscribePage->setTabChangesFocus(true);
  TF_UnsubscribePage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* layout = new QGridLayout(page);
  layout->addWidget(
    WrappedLabel(QStringLiteral("Unsubscribe-Seite z.B. https://www.example.org/newsletter/abmelden"), page), 0, 0);
  layout->addWidget(TF_UnsubscribePage, 0, 1);
  layout->addWidget(WrappedLabel(kUnsubscribeExplanation, page), 1, 0, 1, 2);
  ST_UnsubscribeReadOnly = WrappedLabel(kUnsubscribeReadOnlyReason, page);
  ST_UnsubscribeReadOnly->setObjectName(QStringLiteral("ST_UnsubscribeReadOnly"));
  ST_UnsubscribeReadOnly->hide();
  layout->addWidget(ST_UnsubscribeReadOnly, 2, 0, 1, 2);
  layout->setColumnStretch(1, 1);
  return page;
}

// Pages and height ----------------------------------------------------------------------------------

void winPrefs::SetContentHeight(int height)
{
  // Kept in design units, not pixels, because TB_Prefs1_Action compares it with kHeight and
  // kSignatureHeight, whatever the font's scale.
  mContentHeight = height;
  const int pixels = DesignUnit::pixels(height, font());
  mContent->setFixedHeight(pixels);
  // The window grows or shrinks at the bottom; its top edge stays.
  setFixedSize(DesignUnit::pixels(kWidth, font()), TB_Prefs1->sizeHint().height() + pixels);
}

int winPrefs::ContentHeight() const { return mContentHeight; }

void winPrefs::TB_Prefs1_Action(QAction* item)
{
  const int height = ContentHeight();
  const QList<QAction*> items = {TI_General, TI_MailServer, TI_User, TI_Signature, TI_Unsubscribe};
  // indexOf gives -1 for an action that is not a page button; the shown page then stays.
  if (const qsizetype page = items.indexOf(item); page >= 0)
    PagePanel1->setCurrentIndex(int(page));
  // The signature page has a content height of its own. Entering it sets that height and leaving
  // it restores kHeight; moving between two other pages changes no size.
  if (item == TI_Signature) {
    if (height != kSignatureHeight)
      SetContentHeight(kSignatureHeight);
  } else if (height == kSignatureHeight) {
    SetContentHeight(kHeight);
  }
}

// The window has no unit of work of its own; this is the mail-server page's, so its edits are what
// RunOK commits.
const std::shared_ptr<cUnitOfWork>& winPrefs::UOW() { return LB_Mailservers->UOW(); }

void winPrefs::ShowPasswordError(const QString& message)
{
  // Switching the page raises currentChanged, which pushes the password button.
  PagePanel1->setCurrentIndex(kPassword);
  ST_passwordErrorIndicator->setText(message);
  ST_passwordErrorIndicator->show();
}

void winPrefs::Reveal(QToolButton* button, QLineEdit* field)
{
  // On the first click the tip is kRevealTip, so reveal is true: the text becomes readable, the
  // button is checked and the tip changes to kHideTip. The second click finds kHideTip and undoes
  // all three.
  const bool reveal = button->toolTip() == kRevealTip;
  button->setToolTip(reveal ? kHideTip : kRevealTip);
  button->setChecked(reveal);
  field->setEchoMode(reveal ? QLineEdit::Normal : QLineEdit::Password);
}

// Opening ---------------------------------------------------------------------------------------------

void winPrefs::Event_Open()
{
  // The frame is restored before the pages are filled; at this point the window has its fixed size
  // but is not shown yet.
  WindowPosition::getWindowPos(Preferences::Prefs(), *this);
  Init();
}

void winPrefs::Init()
{
  // Kept as the baseline: RunOK writes the signature only when the editor's content differs from
  // it.
  mInitEmailSignature = EmailSignature::getEmailSignature(EmailSignature::kDefaultName);
  // Reset before loading, since the new page numbers its requests from 1 and would otherwise be
  // measured against old numbers.
  mTitleRequests.Reset();
  TA_Signatur->init(mInitEmailSignature, false);

  QString checkForUpdates;
  Preferences::Prefs().get(Preferences::kCheckForUpdatesOnLaunch, checkForUpdates);
  // An empty value counts as on; "1" is on and any other text is off.
  cb_checkForUpdates->setChecked(checkForUpdates.isEmpty() || checkForUpdates == QStringLiteral("1"));

  LB_Mailservers->InitLBMailServers();

  // A login that many share keeps the password the installation gave it.
  const bool shared = RolePassword::IsSharedLogin();
  for (QWidget* control :
       std::initializer_list<QWidget*>{TF_newPWD, TF_newPWDConfirmed, BB_RevealNewPWD, BB_RevealNewPWDConfirmed})
    control->setEnabled(!shared);
  ST_sharedLogin->setVisible(shared);

  mUnsubscribeURL = UnsubscribePage::getUnsubscribeURL();
  TF_UnsubscribePage->setPlainText(mUnsubscribeURL);
  // A field that takes nothing looks so, and says why: typing or pasting into it is not lost
  // unnoticed. The address can still be selected and copied.
  const bool readOnly = !UnsubscribePage::MayChange();
  TF_UnsubscribePage->setReadOnly(readOnly);
  TF_UnsubscribePage->setToolTip(readOnly ? kUnsubscribeReadOnlyReason : QString());
  // Starts from the dialog's palette, so the field gets the window's grey only when it is
  // read-only and the normal look otherwise.
  QPalette look = palette();
  if (readOnly)
    look.setColor(QPalette::Base, look.color(QPalette::Window));
  TF_UnsubscribePage->setPalette(look);
  ST_UnsubscribeReadOnly->setVisible(readOnly);
}

// The editor's request channel --------------------------------------------------------------------

void winPrefs::TA_Signatur_TitleChanged(const QString& newTitle)
{
  // A matching word ends the handling even when its number was already used. The two init titles
  // begin with neither word, so they get past this test.
  if (mTitleRequests.Dispatch(newTitle))
    return;
  if (newTitle.compare(QStringLiteral("init finished"), Qt::CaseInsensitive) == 0)
    TA_Signatur->setInitFinished(true);
  // The page counts its requests from 1 again whenever it loads.
  else if (newTitle.compare(QStringLiteral("init 2nd part"), Qt::CaseInsensitive) == 0)
    mTitleRequests.Reset();
}

// OK and Cancel -------------------------------------------------------------------------------------

void winPrefs::OKCancelControl1_OKAction()
{
  // RunOK throws on some failures, such as a lost connection while changing the password, so it
  // runs inside the guard as the preferences command does.
  ActionGuard::Run([this] { RunOK(); });
}

// Saves in a fixed order: mail servers, password, unsubscribe address, signature, preferences;
// then the window closes. An early return or an exception leaves it open, with the steps before it
// already carried out. A refused password change is reported by SavePassword and does not stop the
// later steps.
void winPrefs::RunOK()
{
  // A field or cell still being edited hands its text over first.
  if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
    focus->clearFocus();
  LB_Mailservers->FlushPendingEdits();

  // The password is checked before anything is written, so that a typing error stops OK with
  // nothing half saved.
  const QString newPassword = TF_newPWD->text();
  // An empty new password means no change, and the confirmation is then not looked at.
  if (!newPassword.isEmpty()) {
    if (TF_newPWDConfirmed->text() != newPassword) {
      UIStuff::gMessageWithinParentWindow(QStringLiteral("Die angegebenen Passwörter stimmen nicht überein."), this, 0);
      return;
    }
    if (DB::isPasswordOkay(TF_newPWDConfirmed->text(), this).IsAnError())
      return;
  }

  // A failed commit raises: the window stays open with every edit, and OK can be tried again.
  if (!UOW()->IsEmpty()) {
    // A commit that answers false ends OK here, before the password or any later value is written.
    if (!UOW()->commit(false))
      return;
    cSMTPServer::SMTPServers(false);
  }

  if (!newPassword.isEmpty() && SavePassword()) {
    // Cleared after success, so that when a later step fails and OK is pressed again, the password
    // is not changed a second time.
    TF_newPWD->clear();
    TF_newPWDConfirmed->clear();
  }

  // Compared exactly: the path of an address is case-sensitive.
  const QString unsubscribeURL = TF_UnsubscribePage->toPlainText().trimmed();
  if (unsubscribeURL != mUnsubscribeURL) {
    UnsubscribePage::setUnsubscribeURL(unsubscribeURL);
    // Moved along only once the address was written, so a repeated OK writes it again only if it
    // has changed since.
    mUnsubscribeURL = unsubscribeURL;
  }

  const QString signature = TA_Signatur->getHTML(true);
  // The baseline follows only when SetEmailSignature reports success.
  if (signature != mInitEmailSignature && EmailSignature::SetEmailSignature(signature, EmailSignature::kDefaultName))
    mInitEmailSignature = signature;

  Preferences::Prefs().Set(Preferences::kCheckForUpdatesOnLaunch,
                           cb_checkForUpdates->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  Preferences::Prefs().Save();
  // Ends in done(), which stores the frame and closes the window.
  accept();
}

// Answers true only when the password was changed, which tells RunOK to empty the fields. Other
// database errors are shown here and give false.
bool winPrefs::SavePassword()
{
  try {
    RolePassword::ChangeOwnPassword(TF_newPWD->text());
  } catch (const DatabaseConnectionNotAvailableException&) {
    // This clause stands ahead of the DatabaseException one so that a lost connection is passed on
    // through RunOK and ends the whole save, instead of being shown as a refused password.
    throw;
  } catch (const DatabaseException& e) {
    const QString support = InstallationSettings::value(InstallationSettings::Key::SupportEmailAddress);
    // Without a support address in the installation's settings, the sentence names the
    // administrator instead.
    const QString whom = support.isEmpty() ? QStringLiteral("Ihren Administrator.") : support;
    UIStuff::gMessageWithinParentWindow(
      QStringLiteral("Das Passwort konnte nicht geändert werden. Bitte wenden Sie sich an ") + whom, this, 0);
    // A second message gives the database's own text after the general one.
    UIStuff::gMessage(e.message());
    return false;
  }
  UIStuff::gMessageWithinParentWindow(QStringLiteral("Das Passwort wurde geändert."), this, 0);
  return true;
}

// Nothing is committed: edits in the unit of work and in the controls are dropped, while the
// window's frame is still stored by done().
void winPrefs::OKCancelControl1_CancelAction() { done(QDialog::Rejected); }

bool winPrefs::_itemClose_Action()
{
  OKCancelControl1_CancelAction();
  return true;
}

bool winPrefs::_itemPreferences_Action()
{
  OKCancelControl1_CancelAction();
  return true;
}

// Escape and a close request from the window system reach a dialog as reject(). The cancel action
// calls done() and not reject(), so the two do not call each other in a circle.
void winPrefs::reject() { OKCancelControl1_CancelAction(); }

// Closing and activation --------------------------------------------------------------------------------

void winPrefs::done(int result)
{
  // Runs before QDialog::done hides the window, while its geometry is still that of the open
  // window. The base call may also set off the deletion of a shared window.
  Event_Close();
  QDialog::done(result);
}

void winPrefs::Event_Close()
{
  // Cleared here as well as on deactivation, so the mark does not depend on a further activation
  // event while the window goes away.
  markPreferencesMenuItem(false);
  WindowPosition::SetWindowPos(Preferences::Prefs(), *this);
}

void winPrefs::changeEvent(QEvent* event)
{
  // Sent both when the window becomes active and when it stops being so; isActiveWindow() tells
  // which, and the menu item carries its mark only while the window is in front.
  if (event->type() == QEvent::ActivationChange)
    markPreferencesMenuItem(isActiveWindow());
  QDialog::changeEvent(event);
}
