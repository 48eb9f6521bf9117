#include "app/App.h"

#include "app/AboutPanel.h"
#include "app/AppNotificationReceivers.h"
#include "app/LastResort.h"
#include "db/DB.h"
#include "db/DDLChecker.h"
#include "db/cClientNotificationHandler.h"
#include "db/cClippedModelIDs.h"
#include "db/cJSONDatabase.h"
#include "db/cPGDatabase.h"
#include "db/cRecordSet.h"
#include "foundation/AppInfo.h"
#include "foundation/ApplicationState.h"
#include "foundation/CalendarStore.h"
#include "foundation/DesktopNotifier.h"
#include "foundation/ExceptionHelpers.h"
#include "foundation/InstallationSettings.h"
#include "foundation/IpAddress.h"
#include "foundation/ModalLoops.h"
#include "foundation/PluginLoader.h"
#include "foundation/SystemInfo.h"
#include "foundation/UIStuff.h"
#include "foundation/UserInterfaceService.h"
#include "foundation/WebServiceSettings.h"
#include "foundation/cAppVersion.h"
#include "mail/DeliveryStamps.h"
#include "mail/UnsubscriberCheck.h"
#include "mail/cEMailFromExternalClient.h"
#include "mail/cEmailTemplate.h"
#include "mail/cWebtrackerConnection.h"
#include "mail/gui/CKeditor.h"
#include "mail/gui/ContactSendingPreview.h"
#include "mail/gui/winEmailTemplate.h"
#include "model/cModel.h"
#include "model/contactpartners/cContactPartner.h"
#include "model/contactpartners/cContactPartnerSelection.h"
#include "model/contactpartners/cMailMergeTask.h"
#include "model/events/cEvent.h"
#include "model/jobs/cJob.h"
#include "model/jobs/gui/winJob.h"
#include "platform/FreedesktopNotifier.h"
#include "platform/ICalendarFolderStore.h"
#include "platform/NetworkManagerState.h"
#include "platform/VCardFolderAddressBook.h"
#include "platform/XdgDesktopLauncher.h"
#include "platform/gui/DeferredIconEngine.h"
#include "platform/gui/GuiUserInterfaceService.h"
#include "platform/gui/MenuBar.h"
#include "platform/gui/MenuBars.h"
#include "platform/gui/MenuHandlers.h"
#include "platform/gui/MiscHelpers.h"
#include "platform/gui/ModalDialog.h"
#include "platform/gui/WindowExtensions.h"
#include "platform/gui/WindowList.h"
#include "platform/gui/cNotifyingMenuItem.h"
#include "platform/gui/cWindowMenuItem.h"
#include "settings/Preferences.h"
#include "settings/UnsubscribePage.h"
#include "settings/cCurUser.h"
#include "settings/gui/ActionGuard.h"
#include "settings/gui/winPrefs.h"
#include "tools/VerteilerQueryStore.h"
#include "tools/addressbook/gui/AddressBookExport.h"
#include "tools/gui/QueryEditorOpener.h"
#include "tools/gui/winMap.h"
#include "tools/gui/winStats.h"
#include "tools/import/gui/winImport.h"
#include "ui/controls/ApplicationCursor.h"
#include "ui/controls/ListboxPrinter.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/company/winCompany.h"
#include "ui/windows/detail/MapDisplay.h"
#include "ui/windows/detail/PrintHelpers.h"
#include "ui/windows/detail/RecordWindows.h"
#include "ui/windows/detail/winRecInfo.h"
#include "ui/windows/login/MailServerPane.h"
#include "ui/windows/login/winLogIn.h"
#include "ui/windows/main/MainWindowTools.h"
#include "ui/windows/main/RecentItemsMenu.h"
#include "ui/windows/main/StatisticsDisplay.h"
#include "ui/windows/main/winMain.h"
#include "ui/windows/person/winPerson.h"
#include "ui/windows/pickers/winCompanytypesModify.h"
#include "ui/windows/pickers/winReceiverSelect.h"
#include "ui/windows/pickers/winRessorts.h"
#include "ui/windows/records/winClipping.h"
#include "ui/windows/records/winContact.h"
#include "ui/windows/records/winEvent.h"
#include "ui/windows/records/winICalTask.h"
#include "ui/windows/records/winVerteiler.h"
#include "ui/windows/records/winWorkUnitDetail.h"
#include "update/UpdateChecker.h"
#include "update/UpdateInitiater.h"
#include "update/UpdaterVersions.h"
#include "update/gui/UpdaterWindow.h"

#include <QAction>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QTranslator>

#include <atomic>
#include <utility>

namespace {

App::LoginStep& loginStep()
{
  static App::LoginStep step;
  return step;
}

// The forced end: how long the message stays, and how long the program then waits before it ends.
constexpr int kForcedEndMessageSeconds = 3;
constexpr int kForcedEndWaitMilliseconds = 3500;
// The network test of networkAvailable asks ten times a second.
constexpr int kNetworkTestsPerSecond = 10;

bool networkIsUp() { return NetworkManagerState::IsUp(NetworkManagerState::Current()); }

// A server on this machine needs no network.
bool databaseReachable()
{
  const QString host = DB::Host();
  if (host.isEmpty() || host.startsWith('/') || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
      IpAddress::IsLoopback(host))
    return true;
  return networkIsUp();
}

QString lineEnding() { return QStringLiteral("\n"); }

// The folder of the address book: the preference "AddressBookFolder", else the data folder's.
QString AddressBookFolder()
{
  const QString chosen = Preferences::Prefs().Value(Preferences::kAddressBookFolder).trimmed();
  return chosen.isEmpty() ? VCardFolderAddressBook::DefaultFolder() : chosen;
}

// Qt's own texts in German (shortcuts read "Strg+Q", the text fields' context menu, the standard
// dialogs), from Debian's qt6-translations-l10n. Without the package they stay English.
void installQtTranslations(QCoreApplication* app)
{
  auto* translator = new QTranslator(app);
  if (translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);
  else
    delete translator;
}

}  // namespace

App::App(int& argc, char** argv) : QApplication(argc, argv)
{
  setApplicationName(AppInfo::ProductName());
  setOrganizationName(AppInfo::ProductName());
  setApplicationVersion(AppInfo::LongVersion());
  setWindowIcon(QIcon(new DeferredIconEngine(QStringLiteral(":/pictures/relavo.svg"))));
  // Dates and numbers are written and read German whatever the machine's locale: the users are
  // German, and a date typed as "18.12.2026" must read back as the one shown.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  installQtTranslations(this);
  // Closing the login dialog or a message during start-up must not end the program; the Open
  // event switches the automatic quit on at its end.
  setQuitOnLastWindowClosed(false);
  // From here on core code asks the user through real dialogs.
  UserInterfaceService::install(std::make_shared<GuiUserInterfaceService>());
  DesktopLauncher::install(std::make_shared<XdgDesktopLauncher>());
  DesktopNotifier::install(std::make_shared<FreedesktopNotifier>());
  // Reminder tasks go to a folder of iCalendar calendars in the user's data folder.
  CalendarStore::install(std::make_shared<ICalendarFolderStore>(ICalendarFolderStore::DefaultRoot()));
  // The address book is a folder of vCard files, by default in the user's data folder.
  AddressBookStore::install(std::make_shared<VCardFolderAddressBook>(AddressBookFolder()));
  // The Window menus list windows front to back; the order is followed from the first window on.
  WindowList::instance();
  ExceptionHelpers::SetUnhandledExceptionHandler(
    [this](const std::exception_ptr& failure) { Event_UnhandledException(failure); });
  MenuHandlers::Install();
  // Records whose windows close go first in the recent-items menu; its entries open them again.
  RecentItemsMenu::Install();
  // Records open in the windows their kinds registered, whichever way they are opened.
  cModel::setWindowFactory(&RecordWindows::Make);
  // The main window's title names the installation's customer.
  winMain::setCustomerNameSource([this] { return RVCustomer(); });
  cEmailTemplate::setCustomerNameSource([this] { return RVCustomer(); });
  winEmailTemplate::setUnsubscriberFetch([this] { return checkForNewUnsubcribers(); });
  // The sent history's "track data" column: what the tracking service counted for each mailing.
  winMain::setOpenInfoSource([](const QString& customer) {
    std::vector<winMain::OpenInfo> rows;
    const std::shared_ptr<cJSONRecordSet> answer = cWebtrackerConnection(customer).getTrackdata();
    for (; answer && !answer->eof(); answer->moveNext()) {
      const std::optional<cJSONDatabaseField> mailing = answer->Field(QStringLiteral("customercampaign_id"));
      const std::optional<cJSONDatabaseField> text = answer->Field(QStringLiteral("trackdata"));
      if (mailing && text)
        rows.push_back({mailing->IntegerValue(), text->Stringvalue()});
    }
    return rows;
  });
  // A request to a web database service waits with the busy cursor; the windows keep painting.
  cJSONDatabase::setBusyIndicator([](bool busy) {
    static std::optional<Qt::CursorShape> before;
    if (busy) {
      before = ApplicationCursor::current();
      ApplicationCursor::set(Qt::BusyCursor);
    } else {
      ApplicationCursor::set(before);
    }
  });
  MenuBars::MainMenuBar();
  winPrefs::setPreferencesMenuItem(MenuBars::itemPreferences()->action());
  winPrefs::setMailServerPageFactory([](QWidget* parent) { return new MailServerPane(parent); });
  // The signature is written in the web editor; the web engine loads with the first one.
  winPrefs::setSignatureEditorFactory([](QWidget* parent) { return new CKeditor(parent); });
  // Mail bodies too; where the web engine cannot load, the template window edits the source.
  winEmailTemplate::setBodyEditorFactory([]() -> IF_HTMLEditor* {
    try {
      return new CKeditor;
    } catch (const PluginLoader::PluginMissingException&) {
      return nullptr;
    }
  });
  // The body's new windows: the file browser in a window of ours, web addresses after asking.
  winEmailTemplate::setPopupWindowOpener(
    [](const QUrl& url) { CKeditor::OpenNewWindow(url, QApplication::activeWindow()); });
  Updater::setAppVersion(AppInfo::MajorVersion(), AppInfo::MinorVersion(), AppInfo::BugVersion(), AppInfo::StageCode(),
                         AppInfo::NonReleaseVersion());
  Updater::UpdaterWindow::installAsWindowHost();
  // Jobs show their dates in their own dialog.
  winJob::Install();
  winVerteiler::Install();
  winWorkUnitDetail::Install();
  VerteilerQueryStore::Install();
  winRecInfo::Install();
  // Persons and jobs open in the person window.
  RecordWindows::Register(QStringLiteral("personen"), &winPerson::MakeFor);
  RecordWindows::Register(QStringLiteral("jobs"), &winPerson::MakeFor);
  // Companies and their units open in the company window.
  RecordWindows::Register(QStringLiteral("companies"), &winCompany::MakeFor);
  RecordWindows::Register(QStringLiteral("companyunits"), &winCompany::MakeFor);
  RecordWindows::Register(QStringLiteral("clippings"), &winClipping::MakeFor);
  RecordWindows::Register(QStringLiteral("clippings_companies"), &winClipping::MakeFor);
  // Mailings and their templates open in the template window.
  RecordWindows::Register(QStringLiteral("emailsendings"), &winEmailTemplate::MakeFor);
  RecordWindows::Register(QStringLiteral("emailtemplates"), &winEmailTemplate::MakeFor);
  RecordWindows::Register(cEvent::kTableName(), &winEvent::MakeFor);
  // Contacts open in the contact window; a mass e-mail's copy shows its sending's preview.
  RecordWindows::Register(QStringLiteral("contacts"), &winContact::MakeFor);
  winContact::setCustomerNameSource([this] { return RVCustomer(); });
  winContact::setSendingOpener(&ContactSendingPreview::Open);
  // Several records with the address of a mail taken over: the user picks the right one.
  winReceiverSelect::Install();
  winEmailTemplate::setAccountLoader(&winEmailTemplate::loadAccounts);
  // The contact-history entries of serial letters are completed and saved in the contact window.
  cMailMergeTask::SetContactBatchHandler(
    [](const std::shared_ptr<cContactSelection>& batch) { winContact::OpenBatch(batch); });
  // A contact partner's calendar task opens its dialog, which keeps itself alive until it closes.
  cContactPartner::setTaskDialogOpener([](cContactPartner& partner) {
    (new winICalTask(partner))->show();
    return true;
  });
  winRessorts::Install();
  winCompanytypesModify::Install();
  QueryEditorOpener::Install();
  StatisticsDisplay::setOpener([](const QString& function) { (new winStats(function))->show(); });
  // What the main window's requests open above the windows.
  MainWindowTools::setTemplateWindowOpener(
    [](const std::shared_ptr<cContactPartnerSelection>& recipients) { winEmailTemplate::OpenNew(recipients); });
  MainWindowTools::setImportWindowOpener([](MainWindowTools::ImportSource source) {
    if (source == MainWindowTools::ImportSource::AddressBook)
      winImport::OpenWithAddressBook();
    else
      (new winImport)->show();
  });
  MainWindowTools::setAddressBookExporter([](const std::shared_ptr<cContactPartnerSelection>& recipients) {
    AddressBookExport::Run(*recipients, QApplication::activeWindow());
  });
  MainWindowTools::setListPrinter(
    [](cModelIDListbox& list, QWidget* parent) { ListboxPrinter::PrintList(list, parent); });
  MainWindowTools::setMailMergeStarter(
    [](const std::shared_ptr<cContactPartnerSelection>& recipients, const QString& templatePath) {
      recipients->createSerienBrief(templatePath);
    });
  MainWindowTools::setContactBatchOpener(
    [](const std::shared_ptr<cContactSelection>& contacts) { winContact::OpenBatch(contacts); });
  // "E-Mail einlesen": the mail the user picks as an .eml file.
  MainWindowTools::setMailIntake([](QWidget* parent) -> std::optional<MainWindowTools::ExternalMail> {
    UserInterfaceService::FileRequest request;
    request.mode = UserInterfaceService::FileMode::Open;
    request.title = QStringLiteral("E-Mail einlesen");
    request.acceptCaption = QStringLiteral("Einlesen");
    request.nameFilters = {QStringLiteral("E-Mail (*.eml)")};
    request.parent = parent;
    const QString path = UserInterfaceService::current()->chooseFile(request);
    if (path.isEmpty())
      return std::nullopt;
    QFile file(path);
    const QByteArray source = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const std::shared_ptr<cEMailFromExternalClient> mail =
      source.isEmpty() ? nullptr : cEMailFromExternalClient::NewInstanceFromSource(source);
    if (!mail) {
      UIStuff::gMessage(QStringLiteral("Die Datei ") + QFileInfo(path).fileName() +
                        QStringLiteral(" enthält keine lesbare E-Mail."));
      return std::nullopt;
    }
    MainWindowTools::ExternalMail taken;
    taken.from = mail->FromAddress;
    taken.to = mail->ToAddress();
    taken.subject = mail->Subject;
    taken.plainText =
      mail->BodyPlainText.isEmpty() ? cEMailFromExternalClient::HTMLToPlainText(mail->BodyHTML) : mail->BodyPlainText;
    taken.date = mail->SendDate;
    // The file's own bytes: the stored copy is the mail as it came.
    taken.source = source;
    return taken;
  });
  // The map buttons of the person and company windows open a map window.
  MapDisplay::setOpener([](const QString& street, const QString& plz, const QString& city, const QString& country) {
    auto* map = new winMap;
    map->show();
    map->Init(street, plz, city, country);
  });
  // The installation's settings before anything that connects; a refused file is said at once.
  for (const QString& problem : InstallationSettings::load())
    UIStuff::gMessage(problem);
  DB::setNetworkCheck(&databaseReachable);
  cPGDatabase::setOtherLoginHandler([](cPGDatabase&) {
    if (App* app = App::instance())
      app->AbortBecauseOtherUserLoggedIn();
  });
  DB::setUserConnectedHook([] {
    Preferences::RecordUserConnected();
    // Sent times an earlier run could not store go in now.
    DeliveryStamps::instance().Resume();
  });
  // Changes announced by the server reach the logged-in user's rights (and later the windows).
  cClientNotificationHandler::SetReceivers(std::make_shared<AppNotificationReceivers>());
  DB::setPasswordWindowOpener([](const QString& message) {
    ActionGuard::Run([&] {
      auto* window = new winPrefs;
      window->ShowPasswordError(message);
      ModalDialog::run(window, nullptr);
    });
  });
  connect(this, &QCoreApplication::aboutToQuit, this, &App::Event_Close);
}

App::~App()
{
  // No dialog may be shown once the application object is gone.
  ExceptionHelpers::SetUnhandledExceptionHandler({});
  MenuHandlers::Uninstall();
  Updater::UpdateChecker::setWindowHost(nullptr);
  winPrefs::setPreferencesMenuItem(nullptr);
  winPrefs::setMailServerPageFactory({});
  winPrefs::setSignatureEditorFactory({});
  winEmailTemplate::setBodyEditorFactory({});
  winEmailTemplate::setPopupWindowOpener({});
  MainWindowTools::setTemplateWindowOpener({});
  MainWindowTools::setImportWindowOpener({});
  MainWindowTools::setAddressBookExporter({});
  MainWindowTools::setListPrinter({});
  MainWindowTools::setMailMergeStarter({});
  MainWindowTools::setContactBatchOpener({});
  MainWindowTools::setMailIntake({});
  UserInterfaceService::install(nullptr);
  DesktopLauncher::install(nullptr);
  DesktopNotifier::install(nullptr);
  CalendarStore::install(nullptr);
  cContactPartner::setTaskDialogOpener({});
  IF_RecentItems::install(nullptr);
  RecentRecordOpener::install(nullptr);
  winMain::setCustomerNameSource({});
  winMain::setOpenInfoSource({});
  cModel::setWindowFactory(nullptr);
  cJob::setHistoryDialogOpener({});
  cPGDatabase::setOtherLoginHandler({});
  DB::setUserConnectedHook({});
  cClientNotificationHandler::SetReceivers(nullptr);
  IF_CurrentUser::install(nullptr);
  DB::setPasswordWindowOpener({});
  DB::setNetworkCheck({});
}

App* App::instance() { return qobject_cast<App*>(QCoreApplication::instance()); }

// Start-up -----------------------------------------------------------------------------------

void App::AddMenuHandlers()
{
  const std::pair<const char*, bool (App::*)()> handlers[] = {
    {"itemAbout", &App::_itemAbout_Action},
    {"FileQuit", &App::_FileQuit_Action},
    {"itemPreferences", &App::_itemPreferences_Action},
    {"itemPageSetup", &App::_itemPageSetup_Action},
    {"EditCopy", &App::_EditCopy_Action},
    {"itemCheckForUpdates", &App::_itemCheckForUpdates_Action},
    {"DatensatzEMailImport", &App::_DatensatzEMailImport_Action},
    {"WindowNewwinMain", &App::_WindowNewwinMain_Action},
    {"ItemManual", &App::_ItemManual_Action},
    {"DatensatzAboutRelavo", &App::_DatensatzAboutRelavo_Action},
    {"WindowZoomWindow", &App::_WindowZoomWindow_Action},
    {"WindowMinimizeWindow", &App::_WindowMinimizeWindow_Action},
  };
  for (const auto& [name, handler] : handlers)
    MenuHandlers::Add(this, QString::fromLatin1(name), [this, handler = handler] { return (this->*handler)(); });
}

void App::setLoginStep(LoginStep step) { loginStep() = std::move(step); }

void App::addWindowMenu()
{
  MenuBar& bar = MenuBars::MainMenuBar();
  if (MenuItem* existing = bar.Child(QStringLiteral("WindowMenu"))) {
    // A window opened before may have made the menu; the windows' entries still follow the line.
    if (!existing->Child(QStringLiteral("WindowSeparator0")))
      existing->Append(std::make_unique<cNotifyingMenuItem>(QStringLiteral("-"), QStringLiteral("WindowSeparator0")));
    return;
  }
  auto windowMenu = std::make_unique<cWindowMenuItem>();
  windowMenu->SetName(QStringLiteral("WindowMenu"));
  windowMenu->SetText(QStringLiteral("Fenster"));
  MenuItem* added = bar.Append(std::move(windowMenu));
  added->Append(std::make_unique<cNotifyingMenuItem>(QStringLiteral("-"), QStringLiteral("WindowSeparator0")));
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

std::optional<App::LoggedInUser> App::logIn()
{
  if (const LoginStep& step = loginStep())
    return step();
  if (!LogIn())
    return std::nullopt;
  const std::shared_ptr<cCurUser> user = CurUser();
  return LoggedInUser{user->Bezeichnung(false), user->getVorname()};
}

bool App::Event_Open()
{
  if (MenuItem* deleteItem = MenuBars::EditDelete())
    deleteItem->SetKeyboardShortcut(QStringLiteral("Cmd-BACKSPACE"));
  if (MenuItem* quit = MenuBars::FileQuit()) {
    quit->SetText(QStringLiteral("Relavo &beenden"));
    quit->SetKeyboardShortcut(QStringLiteral("Q"));
  }
  if (MenuItem* preferences = MenuBars::itemPreferences())
    preferences->SetText(QStringLiteral("&Einstellungen"));
  addWindowMenu();
  if (MenuItem* about = MenuBars::itemAbout())
    about->SetText(QStringLiteral("&Über Relavo..."));

  const std::optional<LoggedInUser> user = logIn();
  if (!user) {
    TryToQuit();
    return false;
  }
  ApplicationState::setUserLoggedIn(true);
  welcomeOnDemoServer(*user);
  DesktopNotifier::current()->notify(QStringLiteral("Logged in"), QStringLiteral("Hi ") + user->firstName +
                                                                    QStringLiteral("!") + lineEnding() +
                                                                    QStringLiteral("Lade noch ein paar Daten..."));
  QString checkOnLaunch;
  Preferences::Prefs().get(Preferences::kCheckForUpdatesOnLaunch, checkOnLaunch);
  if (checkOnLaunch != QLatin1String("0"))
    checkForUpdates(false);
  DB::isPasswordOkay(DB::Password(), nullptr);
  setQuitOnLastWindowClosed(true);
  return true;
}

void App::welcomeOnDemoServer(const LoggedInUser& user)
{
  const QString demoHost = InstallationSettings::value(InstallationSettings::Key::DemoServerHost);
  const QString host = DB::getUserConnection(true, true)->Host();
  const QString demoUser = InstallationSettings::value(InstallationSettings::Key::DemoUserDisplayName);
  if (demoHost.isEmpty() || host.compare(demoHost, Qt::CaseInsensitive) != 0 ||
      user.displayName.compare(demoUser, Qt::CaseInsensitive) != 0)
    return;
  const QString le = lineEnding();
  UIStuff::gMessage(
    QStringLiteral("Willkommen auf dem Relavo Demo-Server.") + le + le +
      QStringLiteral("Bitte beachten Sie, dass alle Daten, die Sie hier erfassen, allen anderen Relavo Testern "
                     "zugänglich sind.") +
      le + QStringLiteral("Bitte erfassen Sie daher keine realen Daten.") + le + le +
      (AppInfo::SupportEmailAddress().isEmpty()
         ? QStringLiteral("Sie können bei Fragen zur Bedienung gerne einfach anrufen (Nummer auf der Webseite).")
         : QStringLiteral("Sie können sich bei Fragen zur Bedienung gerne an ") + AppInfo::SupportEmailAddress() +
             QStringLiteral(" wenden oder einfach anrufen (Nummer auf der Webseite).")) +
      le + le + QStringLiteral("Viel Spass beim Testen!") + le + le + QStringLiteral("Ihr Relavo Entwicklerteam."),
    QString(), QStringLiteral("Ok"));
}

void App::MakeDefaultView() { winMain::Default(); }

QString App::fullVersion() { return cAppVersion().ToString(true); }

int App::Run()
{
  mClosed = false;
  bool loggedIn = false;
  try {
    loggedIn = Event_Open();
  } catch (...) {
    // A failure after the login leaves the program running; without a user there is nothing to run.
    Event_UnhandledException(std::current_exception());
    loggedIn = ApplicationState::UserLoggedIn();
  }
  setQuitOnLastWindowClosed(true);
  int code = 0;
  if (loggedIn) {
    try {
      MakeDefaultView();
    } catch (...) {
      Event_UnhandledException(std::current_exception());
    }
    if (!WindowList::instance().Windows().isEmpty())
      code = exec();
  }
  Event_Close();
  return code;
}

void App::checkForUpdates(bool fromMenu)
{
  // Without an update site there is nothing to ask; a user who asked is told so.
  if (WebServiceSettings::UpdateSiteAddress().isEmpty()) {
    if (fromMenu)
      UIStuff::gMessage(
        QStringLiteral("Für diese Installation ist keine Update-Seite eingetragen. Nach Updates kann "
                       "nicht gesucht werden."));
    return;
  }
  try {
    DDLChecker(QStringLiteral("relavo"), WebServiceSettings::UpdateSiteAddress()).CheckForNewDDL();
    Updater::UpdateChecker::CheckForUpdates();
  } catch (const std::exception& e) {
    ExceptionHelpers::Log(QStringLiteral("Update check: ") + ExceptionHelpers::Message(e));
  }
}

bool App::clientDisconnectedLastTime() const
{
  const QString value = Preferences::Prefs().Value(Preferences::kClientDisconnectedLastTime);
  return value.isEmpty() || value == QLatin1String("yes");
}

// Quitting -------------------------------------------------------------------------------------

bool App::TryToQuit()
{
  ApplicationState::setAppTriesToQuit(true);
  QWidget* front = WindowList::instance().Frontmost();
  while (front) {
    front->close();
    QWidget* next = WindowList::instance().Frontmost();
    if (next == front) {
      // The user kept the window open (a record not yet saved): the program stays as it is, and
      // a program update waiting for the quit waits no longer.
      ApplicationState::setAppTriesToQuit(false);
      Updater::CancelUpdate();
      return true;
    }
    front = next;
  }
  quit();
  return false;
}

void App::Event_Close()
{
  if (mClosed)
    return;
  mClosed = true;
  try {
    Preferences::RecordQuit();
  } catch (...) {
    Event_UnhandledException(std::current_exception());
  }
}

void App::AbortBecauseOtherUserLoggedIn()
{
  if (std::exchange(mAborting, true))
    return;
  if (const auto connection = DB::getUserConnection(false, false))
    connection->Close();
  UIStuff::gMessageWithinParentWindow(
    QStringLiteral("Es hat sich ein anderer Benutzer mit Ihrem Benutzerzugang eingeloggt, bitte klären Sie das ggf. "
                   "mit dem anderen Benutzer falls Sie es nicht selbst waren. Relavo wird nun beendet. Nicht "
                   "gesicherte Änderungen gehen dabei verloren."),
    nullptr, kForcedEndMessageSeconds);
  // The windows keep painting, but nobody can start anything on the closed connection.
  QEventLoop wait;
  QTimer::singleShot(kForcedEndWaitMilliseconds, Qt::PreciseTimer, &wait, &QEventLoop::quit);
  const ModalLoops::Scope counted;
  wait.exec(QEventLoop::ExcludeUserInputEvents);
  // Not the quit of the quit command: no window may hold up the end with a question it cannot
  // act on without the connection.
  exit(0);
}

// Last resort ------------------------------------------------------------------------------------

namespace {
std::atomic<int> failuresEscapedToNotify{0};
}  // namespace

int App::FailuresEscapedToNotify() { return failuresEscapedToNotify.load(); }

bool App::notify(QObject* receiver, QEvent* event)
{
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ++failuresEscapedToNotify;
    Event_UnhandledException(std::current_exception());
    return false;
  }
}

bool App::Event_UnhandledException(const std::exception_ptr& failure) { return LastResort::Handle(failure); }

// Services ------------------------------------------------------------------------------------------

QList<winMain*> App::getNewwinMains() const { return winMain::Instances(); }

cModelIDSelection& App::ClippedModelIDs() { return cClippedModelIDs::Shared(); }

winMain* App::getNewwinMain() { return winMain::OpenNew(); }

winMain* App::getFrontmostwinMain() const { return winMain::Frontmost(); }

QString App::ApplicationDataFolder() const
{
  const QDir data(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
  data.mkpath(QStringLiteral("relavo"));
  return data.filePath(QStringLiteral("relavo"));
}

QString App::relavoSupportFolder() const { return ApplicationDataFolder(); }

void App::AddRecentlyOpenedItem(const QFileInfo& file)
{
  Preferences::Prefs().Set(QStringLiteral("RecentlyOpened"), file);
}

std::optional<QFileInfo> App::MostRecentlyOpenedItem() const
{
  QFileInfo file;
  Preferences::Prefs().get(QStringLiteral("RecentlyOpened"), file);
  if (file.filePath().isEmpty())
    return std::nullopt;
  return file;
}

QString App::RVCustomer()
{
  if (!mRVCustomer.isEmpty())
    return mRVCustomer;
  const std::shared_ptr<cRecordSet> rs =
    DB::DB_Select(QStringLiteral("Select * from f_personen_get_current_rv_customers_name()"));
  mRVCustomer = rs && !rs->isEOF() ? rs->stringValue(1) : QString();
  return mRVCustomer;
}

QString App::RVCustomerB64() { return QString::fromLatin1(RVCustomer().toUtf8().toBase64()); }

QString App::getUnsubscribeURL() const { return UnsubscribePage::getUnsubscribeURL(); }

void App::setUnsubscribeURL(const QString& url) { UnsubscribePage::setUnsubscribeURL(url); }

QString App::checkForNewUnsubcribers() { return UnsubscriberCheck::FetchNew(); }

QString App::getSendScriptLocation() const
{
  const std::shared_ptr<cRecordSet> rs =
    DB::DB_Select(QStringLiteral("select path_to_send_script from system where id=1"));
  return rs && !rs->isEOF() ? rs->stringValue(1) : QString();
}

QString App::getEmailClient() const { return Preferences::getEmailClient(); }

void App::setEmailClient(const QString& name) { Preferences::setEmailClient(name); }

bool App::networkAvailable(int seconds) const
{
  for (int attempt = 0; attempt < seconds * kNetworkTestsPerSecond; ++attempt) {
    if (networkIsUp())
      return true;
    QThread::msleep(1000 / kNetworkTestsPerSecond);
  }
  return false;
}

bool App::checkMacOSVersion(int major, int minor) const
{
  const std::shared_ptr<SystemInfo> system = SystemInfo::current();
  const std::optional<int> systemMajor = system->majorVersion();
  if (systemMajor && *systemMajor > major)
    return true;
  if (major != systemMajor.value_or(0))
    return false;
  const std::optional<int> systemMinor = system->minorVersion();
  return systemMinor && *systemMinor >= minor;
}

void App::BringToFront_Mac() { WindowExtensions::BringToFront(WindowList::instance().Frontmost()); }

void App::closeFrontmostProgressWindow()
{
  for (QWidget* window : WindowList::instance().Windows()) {
    if (window->inherits("winProgress")) {
      window->close();
      return;
    }
  }
}

// Menu handlers ---------------------------------------------------------------------------------

bool App::_itemAbout_Action()
{
  AboutPanel::ShowPanel();
  return true;
}

bool App::_FileQuit_Action()
{
  TryToQuit();
  return true;
}

bool App::_itemPreferences_Action()
{
  winPrefs::PreferencesCommand();
  return true;
}

bool App::_itemPageSetup_Action()
{
  try {
    PrintHelpers::DoPageSetupDialog(activeWindow());
  } catch (const PluginLoader::PluginMissingException& e) {
    UIStuff::gMessage(e.message());
  }
  return true;
}

bool App::_EditCopy_Action() { return false; }

bool App::_itemCheckForUpdates_Action()
{
  checkForUpdates(true);
  return true;
}

bool App::_DatensatzEMailImport_Action()
{
  UIStuff::gMessage(QStringLiteral("Unter Mac ist dieses feature noch in der Vorbereitung."), QString(),
                    QStringLiteral("Ok"));
  return true;
}

bool App::_WindowNewwinMain_Action()
{
  getNewwinMain();
  return true;
}

bool App::_ItemManual_Action()
{
  const QString address = AppInfo::ManualAddress();
  if (address.isEmpty())
    UIStuff::gMessage(QStringLiteral("Für diese Installation ist kein Online-Handbuch eingetragen."));
  else
    MiscHelpers::gShowHttpUrl(address);
  return true;
}

bool App::_DatensatzAboutRelavo_Action() { return true; }

bool App::_WindowZoomWindow_Action()
{
  QWidget* front = MenuHandlers::FrontWindow();
  if (!front)
    return false;
  if (front->isMaximized())
    front->showNormal();
  else
    front->showMaximized();
  return true;
}

bool App::_WindowMinimizeWindow_Action()
{
  QWidget* front = MenuHandlers::FrontWindow();
  if (!front)
    return false;
  front->showMinimized();
  return true;
}
