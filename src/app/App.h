#pragma once

#include <QApplication>
#include <QFileInfo>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class cCurUser;
class cModelIDSelection;
class winLogIn;
class winMain;

// The application object, reachable from everywhere through App::instance(). It starts the
// program (login, Window menu, greeting, update checks, password rule), answers the
// application's own menu commands, keeps the application-wide services, quits in order and is
// the last resort for every failure that nothing else handled.
class App : public QApplication
{
  Q_OBJECT

public:
  // Who logged in, as far as start-up needs to know.
  struct LoggedInUser
  {
    QString displayName;
    QString firstName;
  };
  // A login in place of the login dialog, for tests: logs a user in (the user connection open)
  // or answers none for a cancelled login.
  using LoginStep = std::function<std::optional<LoggedInUser>()>;

  // Makes the application object: its version data, its menu bar, the services the lower layers
  // ask through, the installation's settings.
  App(int& argc, char** argv);
  ~App() override;

  static App* instance();
  // The program's version with its non-release number ("6.7.8.9").
  static QString fullVersion();

  // --- start-up, in this order
  // Binds the application's own menu handlers by item name.
  void AddMenuHandlers();
  // The Open event: the Window menu, the login, the demonstration notice, the greeting, the
  // update checks (unless switched off), the password rule. False when the login was cancelled
  // and the program ends.
  bool Event_Open();
  // Opens the first main window.
  void MakeDefaultView();
  // Open, the first main window and the event loop until the program ends; the exit code.
  int Run();

  // The login dialog's loop: shows the dialog until the user is logged in or cancels. True when
  // a user is logged in; after a cancel it is not shown again.
  bool LogIn();
  // The logged-in user; none before the login.
  static std::shared_ptr<cCurUser> CurUser();
  // An empty step puts the login dialog back.
  static void setLoginStep(LoginStep step);

  // The schema update and then the program update check. Never raises; a failure means "no
  // update" and is logged by the checkers.
  void checkForUpdates(bool fromMenu);
  // Whether the previous run ended with a clean disconnect.
  bool clientDisconnectedLastTime() const;

  // --- quitting
  // Closes the windows from the front; when one refuses, the quit stops there. Otherwise the
  // event loop ends. True when a window stayed open.
  bool TryToQuit();
  // The end of the run: the user connection closed cleanly and recorded, the preferences saved.
  // Runs once a run.
  void Event_Close();
  // Another client has logged in with this login: closes the user connection, tells the user in
  // a message that closes itself, and ends the program.
  void AbortBecauseOtherUserLoggedIn();

  // --- last resort
  // Every event goes through here, so a failure that escaped its handler ends in
  // Event_UnhandledException instead of ending the program.
  bool notify(QObject* receiver, QEvent* event) override;
  // How many failures have escaped their handlers into notify since start. Each one is a fault
  // of its handler: the event it left Qt delivering may be lost.
  static int FailuresEscapedToNotify();
  // Cancellations and refused rights stay silent, a lost connection and a failed statement are
  // shown, anything else becomes an error report. True: the program goes on.
  bool Event_UnhandledException(const std::exception_ptr& failure);

  // --- application-wide services
  QList<winMain*> getNewwinMains() const;
  // The record ids that the last copy of list rows put aside, shared by all main windows.
  static cModelIDSelection& ClippedModelIDs();
  winMain* getNewwinMain();
  winMain* getFrontmostwinMain() const;
  // The program's folder "relavo" in the user's data folder, made when missing.
  QString ApplicationDataFolder() const;
  QString relavoSupportFolder() const;
  // One file remembered across runs; an empty QFileInfo forgets it.
  void AddRecentlyOpenedItem(const QFileInfo& file);
  std::optional<QFileInfo> MostRecentlyOpenedItem() const;
  // The installation customer's name, read once it is not empty; and its Base64 form, on one line.
  QString RVCustomer();
  QString RVCustomerB64();
  QString getUnsubscribeURL() const;
  void setUnsubscribeURL(const QString& url);
  // Brings the unsubscriptions the tracking service recorded since the last fetch into the local
  // list. Never raises and shows nothing: empty when the list is complete, else why it may not be.
  QString checkForNewUnsubcribers();
  QString getSendScriptLocation() const;
  QString getEmailClient() const;
  void setEmailClient(const QString& name);
  // Tests the network ten times a second for up to the seconds given; false at once for 0.
  bool networkAvailable(int seconds) const;
  // Whether the system is at least major.minor.
  bool checkMacOSVersion(int major, int minor) const;
  // Brings the program's front window to the front.
  void BringToFront_Mac();
  // Closes the frontmost progress window (not one shown as a sheet).
  void closeFrontmostProgressWindow();

  // --- the application's menu handlers (true: handled)
  bool _itemAbout_Action();
  bool _FileQuit_Action();
  bool _itemPreferences_Action();
  bool _itemPageSetup_Action();
  bool _EditCopy_Action();
  bool _itemCheckForUpdates_Action();
  bool _DatensatzEMailImport_Action();
  bool _WindowNewwinMain_Action();
  bool _ItemManual_Action();
  bool _DatensatzAboutRelavo_Action();
  bool _WindowZoomWindow_Action();
  bool _WindowMinimizeWindow_Action();

private:
  void addWindowMenu();
  std::optional<LoggedInUser> logIn();
  void welcomeOnDemoServer(const LoggedInUser& user);

  // Kept, hidden, for the whole run once the login is over.
  std::unique_ptr<winLogIn> mWinLogin;
  QString mRVCustomer;
  bool mClosed = false;
  bool mAborting = false;
};
