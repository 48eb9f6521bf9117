#pragma once

#include "db/DB.h"
#include "settings/gui/TitleRequests.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>

class IF_HTMLEditor;
class MailServerPage;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolBar;
class QToolButton;
class QWidget;
class cUnitOfWork;

// The preferences window: general options (update check, e-mail program), the installation's
// mail servers, the login password, the e-mail signature and the unsubscribe page, on five
// pages chosen in its toolbar. OK checks and saves everything, Cancel drops everything.
//
// One shared instance is shown as an ordinary window (Shared, ShowShared); callers that need it
// on a given page construct a separate one and show it modally. The toolbar stands above the
// content area, which is 252 high, 380 on the signature page (design units, DesignUnit: the
// window grows with its font).
class winPrefs : public QDialog, public IF_PasswordPage
{
  Q_OBJECT

public:
  enum Page { kGeneral = 0, kMailServer = 1, kPassword = 2, kSignature = 3, kUnsubscribe = 4 };
  static constexpr int kWidth = 493;
  static constexpr int kHeight = 252;
  static constexpr int kSignatureHeight = 380;

  // Builds the window and fills it from the preferences and the database; a database failure
  // while filling propagates.
  explicit winPrefs(QWidget* parent = nullptr);
  ~winPrefs() override;

  // The shared window, made (and filled) on first use; none after it closed unless create.
  static winPrefs* Shared(bool create = true);
  // The application's preferences command: closes the frontmost preferences window, or shows
  // the shared one and brings it to the front.
  static void PreferencesCommand();

  // The menu item that carries a check mark while a preferences window is active.
  static void setPreferencesMenuItem(QAction* item);
  // The editor of the signature page; by default the HTML source in a text field.
  using EditorFactory = std::function<IF_HTMLEditor*(QWidget* parent)>;
  static void setSignatureEditorFactory(EditorFactory factory);
  // The mail-server page; without one the page only says that servers cannot be edited here.
  using MailServerPageFactory = std::function<MailServerPage*(QWidget* parent)>;
  static void setMailServerPageFactory(MailServerPageFactory factory);

  // IF_PasswordPage: switches to the password page and shows the message in red.
  void ShowPasswordError(const QString& message) override;

  // Shows a page as the toolbar does (height included).
  void TB_Prefs1_Action(QAction* item);
  // The content area's height in design units.
  int ContentHeight() const;
  const std::shared_ptr<cUnitOfWork>& UOW();

  void OKCancelControl1_OKAction();
  void OKCancelControl1_CancelAction();
  // The close item and the preferences command: close without saving.
  bool _itemClose_Action();
  bool _itemPreferences_Action();

  // The toolbar and its items.
  QToolBar* TB_Prefs1 = nullptr;
  QAction* TI_General = nullptr;
  QAction* TI_MailServer = nullptr;
  QAction* TI_User = nullptr;
  QAction* TI_Signature = nullptr;
  QAction* TI_Unsubscribe = nullptr;
  QStackedWidget* PagePanel1 = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;
  // General.
  QCheckBox* cb_checkForUpdates = nullptr;
  // How mails are taken in here.
  QLabel* ST_EMailIntake = nullptr;
  // Mail servers.
  MailServerPage* LB_Mailservers = nullptr;
  // Password.
  QLineEdit* TF_newPWD = nullptr;
  QLineEdit* TF_newPWDConfirmed = nullptr;
  QToolButton* BB_RevealNewPWD = nullptr;
  QToolButton* BB_RevealNewPWDConfirmed = nullptr;
  QLabel* ST_passwordErrorIndicator = nullptr;
  // Why the password of a shared login cannot be changed; hidden for every other login.
  QLabel* ST_sharedLogin = nullptr;
  // Signature.
  IF_HTMLEditor* TA_Signatur = nullptr;
  // Unsubscribe page.
  QPlainTextEdit* TF_UnsubscribePage = nullptr;
  // Why the unsubscribe page cannot be changed, shown to a login that may not.
  QLabel* ST_UnsubscribeReadOnly = nullptr;

  // The editor page's requests: pictures and links carry a running number that starts at 1 with
  // every load of the page; a number is carried out once.
  void TA_Signatur_TitleChanged(const QString& newTitle);

protected:
  void changeEvent(QEvent* event) override;
  void done(int result) override;
  void reject() override;

private:
  void BuildToolbar();
  QWidget* BuildGeneralPage();
  QWidget* BuildPasswordPage();
  QWidget* BuildSignaturePage();
  QWidget* BuildUnsubscribePage();
  void Event_Open();
  void Event_Close();
  void Init();
  void SetContentHeight(int height);
  static void Reveal(QToolButton* button, QLineEdit* field);
  bool SavePassword();
  void RunOK();

  QWidget* mContent = nullptr;
  int mContentHeight = kHeight;
  QString mUnsubscribeURL;
  QString mInitEmailSignature;
  // The editor's picture and link requests; kept by this window and reset with every page it loads.
  TitleRequests mTitleRequests;
};
