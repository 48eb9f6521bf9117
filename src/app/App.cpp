#include "app/App.h"

#include "app/AppNotificationReceivers.h"
#include "db/cClientNotificationHandler.h"
#include "settings/cCurUser.h"
#include "ui/windows/winLogIn.h"

#include "db/DB.h"
#include "db/cPGDatabase.h"
#include "foundation/InstallationSettings.h"
#include "foundation/UIStuff.h"
#include "model/jobs/cJob.h"
#include "model/jobs/gui/winJob.h"
#include "platform/XdgDesktopLauncher.h"
#include "platform/gui/GuiUserInterfaceService.h"
#include "platform/gui/WindowList.h"
#include "settings/Preferences.h"
#include "settings/gui/ActionGuard.h"
#include "settings/gui/winPrefs.h"
#include "ui/windows/RecentItemsMenu.h"

#include <QHostAddress>
#include <QNetworkInformation>
#include <QTimer>

#include <utility>

App::App(int& argc, char** argv) : QApplication(argc, argv)
{
  setApplicationName("Relavo");
  setOrganizationName("Relavo");
  setApplicationVersion(RELAVO_VERSION);
  // From here on core code asks the user through real dialogs.
  UserInterfaceService::install(std::make_shared<GuiUserInterfaceService>());
  DesktopLauncher::install(std::make_shared<XdgDesktopLauncher>());
  // The Window menus list windows front to back; the order is followed from the first window on.
  WindowList::instance();
  // Records whose windows close go first in the recent-items menu; its entries open them again.
  RecentItemsMenu::Install();
  // Jobs show their dates in their own dialog.
  winJob::Install();
  // The installation's settings before anything that connects; a refused file is said at once.
  for (const QString& problem : InstallationSettings::load())
    UIStuff::gMessage(problem);
  DB::setNetworkCheck([] {
    // A server on this machine needs no network; without a network backend the state is unknown
    // and counts as up.
    const QString host = DB::Host();
    if (host.isEmpty() || host.startsWith('/') || host.compare("localhost", Qt::CaseInsensitive) == 0 ||
        QHostAddress(host).isLoopback())
      return true;
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
      return true;
    return QNetworkInformation::instance()->reachability() != QNetworkInformation::Reachability::Disconnected;
  });
  cPGDatabase::setOtherLoginHandler([](cPGDatabase&) {
    if (App* app = App::instance())
      app->AbortBecauseOtherUserLoggedIn();
  });
  DB::setUserConnectedHook(&Preferences::RecordUserConnected);
  // Changes announced by the server reach the logged-in user's rights (and later the windows).
  cClientNotificationHandler::SetReceivers(std::make_shared<AppNotificationReceivers>());
  DB::setPasswordWindowOpener([](const QString& message) {
    ActionGuard::Run([&] {
      winPrefs window;
      window.ShowPasswordError(message);
      window.exec();
    });
  });
  // A clean end closes the user connection and records it in the preferences, which are saved.
  connect(this, &QCoreApplication::aboutToQuit, this, [] { ActionGuard::Run(&Preferences::RecordQuit); });
}

App::~App()
{
  // No dialog may be shown once the application object is gone.
  UserInterfaceService::install(nullptr);
  DesktopLauncher::install(nullptr);
  IF_RecentItems::install(nullptr);
  RecentRecordOpener::install(nullptr);
  cJob::setHistoryDialogOpener({});
  cPGDatabase::setOtherLoginHandler({});
  DB::setUserConnectedHook({});
  cClientNotificationHandler::SetReceivers(nullptr);
  IF_CurrentUser::install(nullptr);
  DB::setPasswordWindowOpener({});
}

void App::AbortBecauseOtherUserLoggedIn()
{
  if (std::exchange(mAborting, true))
    return;
  if (const auto connection = DB::getUserConnection(false, false))
    connection->Close();
  // The message waits in its own event loop until it closes itself after 3 seconds; the quit is
  // armed before it, so the program ends 3.5 seconds after the message appeared, not after it closed.
  QTimer::singleShot(3500, this, &QCoreApplication::quit);
  UIStuff::gMessageWithinParentWindow(
    QStringLiteral("Es hat sich ein anderer Benutzer mit Ihrem Benutzerzugang eingeloggt, bitte klären Sie das ggf. "
                   "mit dem anderen Benutzer falls Sie es nicht selbst waren. Relavo wird nun beendet."),
    nullptr, 3);
}

bool App::LogIn()
{
  if (!mWinLogin)
    mWinLogin = std::make_unique<winLogIn>();
  if (!mWinLogin->mUserCancelled)
    mWinLogin->getCurUser();
  return CurUser() != nullptr;
}

std::shared_ptr<cCurUser> App::CurUser() { return cCurUser::current(); }

App* App::instance() { return qobject_cast<App*>(QCoreApplication::instance()); }
