// The start of the program under the offscreen platform, against the test database and a local
// update site: the order of the Open event's steps, the switch of the update checks, a cancelled
// login, the demonstration notice, the password rule, and a whole run to its clean end.
#include "AppTestSupport.h"
#include "HttpsTestServer.h"
#include "PlainQuery.h"
#include "TestSigningKey.h"

#include "db/cPGDatabase.h"
#include "foundation/AppInfo.h"
#include "foundation/InstallationSettings.h"
#include "foundation/WebServiceSettings.h"
#include "platform/gui/MenuBar.h"
#include "platform/gui/MenuBarView.h"
#include "platform/gui/MenuBars.h"
#include "platform/gui/MenuHandlers.h"
#include "platform/gui/cWindowMenuItem.h"
#include "settings/cCurUser.h"
#include "ui/controls/OKCancelControl.h"
#include "ui/windows/login/winLogIn.h"
#include "ui/windows/main/winMain.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>

namespace {

// What the steps of Open did, in the order they did it.
class TimelineNotifier : public DesktopNotifier
{
public:
  explicit TimelineNotifier(QStringList& timeline) : mTimeline(timeline) {}
  void notify(const QString& heading, const QString& text) override
  {
    mTimeline << QStringLiteral("greeting after %1 update requests").arg(HttpsTestServer::instance().requests().size());
    texts << text;
    headings << heading;
  }
  QStringList texts;
  QStringList headings;

private:
  QStringList& mTimeline;
};

class Startup : public AppTest
{
protected:
  void SetUp() override
  {
    AppTest::SetUp();
    server.startTest();
    WebServiceSettings::setUpdateSiteAddress(server.httpsUrl("/site/"));
    // Without a key the schema document would not even be fetched.
    static const TestSigningKey key;
    WebServiceSettings::setUpdatePublicKey(key.publicKeyHex());
    DB::setPasswordWindowOpener([this](const QString& message) {
      timeline << QStringLiteral("password after %1 update requests").arg(server.requests().size());
      passwordMessages << message;
    });
  }
  void TearDown() override
  {
    DB::setPasswordWindowOpener({});
    InstallationSettings::setValue(InstallationSettings::Key::DemoServerHost, QString());
    WebServiceSettings::reset();
    AppTest::TearDown();
  }

  // A login of the test database's administrator, as the login dialog would make it; the
  // password the rule looks at is the one given.
  void logInWith(const QString& displayName, const QString& firstName, const QString& password = "lang-genug")
  {
    App::setLoginStep([=, this]() -> std::optional<App::LoggedInUser> {
      timeline << QStringLiteral("login");
      connectUser();
      DB::setPassword(password);
      return App::LoggedInUser{displayName, firstName};
    });
  }

  // Whether the server's session of that process ends within a few seconds.
  static bool sessionEnds(int pid)
  {
    QElapsedTimer clock;
    clock.start();
    while (plainValue(QStringLiteral("select count(*) from pg_stat_activity where pid = %1").arg(pid)) != "0") {
      if (clock.elapsed() > 5000)
        return false;
      QThread::msleep(20);
    }
    return true;
  }

  QStringList requestedPaths() const
  {
    QStringList paths;
    for (const QJsonValue& request : server.requests())
      paths << request.toObject().value("path").toString();
    return paths;
  }

  HttpsTestServer& server = HttpsTestServer::instance();
  QStringList timeline;
  QStringList passwordMessages;
};

TEST_F(Startup, OpenLogsInGreetsChecksForUpdatesAndAppliesThePasswordRuleInThatOrder)
{
  auto greeting = std::make_shared<TimelineNotifier>(timeline);
  ScopedDesktopNotifier installed(greeting);
  logInWith("Anna Muster", "Anna", "kurz");

  ASSERT_TRUE(app().Event_Open());

  EXPECT_EQ(timeline, (QStringList{"login", "greeting after 0 update requests", "password after 2 update requests"}));
  // The schema check runs before the program check.
  const QStringList paths = requestedPaths();
  ASSERT_EQ(paths.size(), 2);
  EXPECT_TRUE(paths[0].endsWith("RVDDLUpdates.xml")) << paths[0].toStdString();
  EXPECT_EQ(greeting->texts, QStringList{"Hi Anna!\nLade noch ein paar Daten..."});
  EXPECT_EQ(greeting->headings, QStringList{"Logged in"});
  EXPECT_EQ(passwordMessages,
            QStringList{"Das vorhandene Passwort ist zu kurz, es muss mindestens 6 Zeichen lang sein."});
  EXPECT_TRUE(ApplicationState::UserLoggedIn());
  EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
  EXPECT_TRUE(ui->messages().empty());
}

TEST_F(Startup, OpenSetsUpTheMainMenuBarWithTheWindowMenuLast)
{
  logInWith("Anna Muster", "Anna");
  ASSERT_TRUE(app().Event_Open());

  MenuBar& bar = MenuBars::MainMenuBar();
  auto* windowMenu = qobject_cast<cWindowMenuItem*>(bar.Item(bar.Count() - 1));
  ASSERT_NE(windowMenu, nullptr);
  EXPECT_EQ(windowMenu->Name(), "WindowMenu");
  EXPECT_EQ(windowMenu->Text(), "Fenster");
  ASSERT_EQ(windowMenu->Count(), 6);
  EXPECT_EQ(windowMenu->Item(5)->Name(), "WindowSeparator0");
  EXPECT_TRUE(windowMenu->Item(5)->IsSeparator());
  EXPECT_EQ(MenuBars::EditDelete()->action()->shortcut(), QKeySequence("Ctrl+Backspace"));
  EXPECT_EQ(MenuBars::FileQuit()->Text(), "Relavo &beenden");
  EXPECT_EQ(MenuBars::FileQuit()->action()->shortcut(), QKeySequence("Ctrl+Q"));
  EXPECT_EQ(MenuBars::itemPreferences()->Text(), "&Einstellungen");
  EXPECT_EQ(MenuBars::itemAbout()->Text(), "&Über Relavo...");

  // A second run of Open (a test, or a second login) adds no second Window menu.
  ASSERT_TRUE(app().Event_Open());
  EXPECT_EQ(bar.Item(bar.Count() - 2)->Name(), "MI_Help");
}

TEST_F(Startup, OnlyCheckForUpdatesOnLaunchZeroSwitchesTheChecksOff)
{
  const struct
  {
    const char* name;
    const char* stored;  // nullptr: no such preference
    int requests;
  } cases[] = {
    {"missing", nullptr, 2},
    {"one", "1", 2},
    {"any other text", "ja", 2},
    {"zero", "0", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.clearRequests();
    Preferences::Prefs().Set(Preferences::kCheckForUpdatesOnLaunch, c.stored ? QString(c.stored) : QString());
    logInWith("Anna Muster", "Anna");
    ASSERT_TRUE(app().Event_Open());
    EXPECT_EQ(server.requests().size(), c.requests);
    DB::reset();
  }
}

// Without another login the program logs in through its login dialog; the user it registers is
// the one greeted.
TEST_F(Startup, TheLoginDialogLogsTheUserInAndTheGreetingNamesTheirFirstName)
{
  const QString password = QStringLiteral("gruss-geheim-1");
  const QString role = TestDatabase::instance().createLoginRole("gruss", password, {"relavo_users"});
  TestDatabase::instance().grantEveryRight(role);
  Preferences::Prefs().Set(Preferences::kCheckForUpdatesOnLaunch, QStringLiteral("0"));
  int shown = 0;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<winLogIn*>(window);
      if (!dialog || !dialog->isVisible())
        continue;
      ++shown;
      dialog->TF_ServerIP->setText(TestDatabase::instance().host());
      dialog->TF_ServerPort->setText(QString::number(TestDatabase::instance().port()));
      dialog->TF_DB_Name->setText(TestDatabase::instance().databaseName());
      dialog->TF_LoginName->setText(role);
      dialog->TF_password->setText(password);
      dialog->OKCancelControl1->RightButton()->click();
    }
  });
  answer.start(10);

  ASSERT_TRUE(app().Event_Open());

  EXPECT_EQ(shown, 1);
  ASSERT_TRUE(App::CurUser());
  EXPECT_EQ(App::CurUser()->LoginName(), role);
  EXPECT_EQ(notifier->notices, QStringList{"Logged in|Hi Test!\nLade noch ein paar Daten..."});
  IF_CurrentUser::install(nullptr);
}

TEST_F(Startup, ACancelledLoginEndsTheProgramWithoutGreetingChecksOrMainWindow)
{
  App::setLoginStep([this]() -> std::optional<App::LoggedInUser> {
    timeline << "login";
    return std::nullopt;
  });

  EXPECT_EQ(app().Run(), 0);

  EXPECT_EQ(timeline, QStringList{"login"});
  EXPECT_TRUE(notifier->notices.isEmpty());
  EXPECT_TRUE(server.requests().isEmpty());
  EXPECT_TRUE(passwordMessages.isEmpty());
  EXPECT_TRUE(winMain::Instances().isEmpty());
  EXPECT_FALSE(ApplicationState::UserLoggedIn());
}

TEST_F(Startup, APasswordOfFiveCharactersOpensThePasswordPageAndOneOfSixDoesNot)
{
  logInWith("Anna Muster", "Anna", "fuenf");
  ASSERT_TRUE(app().Event_Open());
  EXPECT_EQ(passwordMessages.size(), 1);

  DB::reset();
  passwordMessages.clear();
  logInWith("Anna Muster", "Anna", "sechs6");
  ASSERT_TRUE(app().Event_Open());
  EXPECT_TRUE(passwordMessages.isEmpty());
}

TEST_F(Startup, TheDemonstrationNoticeNeedsTheDemoHostAndTheDemoUser)
{
  InstallationSettings::setValue(InstallationSettings::Key::SupportEmailAddress, "hilfe@example.org");
  const QString host = TestDatabase::instance().host();
  const struct
  {
    const char* name;
    QString demoHost;
    QString displayName;
    bool noticed;
  } cases[] = {
    {"demo user on the demo host", host, "demo demo", true},
    {"letter case ignored", host.toUpper(), "Demo DEMO", true},
    {"another user on the demo host", host, "Anna Muster", false},
    {"demo user on another host", "demo.example.org", "demo demo", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto scripted = std::make_shared<ScriptedUserInterfaceService>();
    UserInterfaceService::Scoped installed(scripted);
    // The demonstration host is named only once the connection is made: the program reaches that
    // host with SSL only, which the test server does not offer.
    App::setLoginStep([&]() -> std::optional<App::LoggedInUser> {
      connectUser();
      InstallationSettings::setValue(InstallationSettings::Key::DemoServerHost, c.demoHost);
      return App::LoggedInUser{c.displayName, "Demo"};
    });
    ASSERT_TRUE(app().Event_Open());
    const auto messages = scripted->messages();
    ASSERT_EQ(messages.size(), c.noticed ? 1u : 0u);
    if (c.noticed) {
      EXPECT_TRUE(messages[0].message.startsWith("Willkommen auf dem Relavo Demo-Server.\n\nBitte beachten Sie"));
      EXPECT_TRUE(messages[0].message.contains("gerne an hilfe@example.org wenden"));
      EXPECT_TRUE(messages[0].message.endsWith("Viel Spass beim Testen!\n\nIhr Relavo Entwicklerteam."));
      EXPECT_EQ(messages[0].title, "");
      EXPECT_EQ(messages[0].buttonCaption, "Ok");
    }
    InstallationSettings::setValue(InstallationSettings::Key::DemoServerHost, QString());
    DB::reset();
  }
  // Without a support address the notice leaves that clause out.
  InstallationSettings::setValue(InstallationSettings::Key::SupportEmailAddress, QString());
  auto scripted = std::make_shared<ScriptedUserInterfaceService>();
  UserInterfaceService::Scoped installed(scripted);
  App::setLoginStep([&]() -> std::optional<App::LoggedInUser> {
    connectUser();
    InstallationSettings::setValue(InstallationSettings::Key::DemoServerHost, host);
    return App::LoggedInUser{"demo demo", "Demo"};
  });
  ASSERT_TRUE(app().Event_Open());
  ASSERT_EQ(scripted->messages().size(), 1u);
  EXPECT_FALSE(scripted->messages()[0].message.contains("  ")) << scripted->messages()[0].message.toStdString();
  EXPECT_TRUE(scripted->messages()[0].message.contains(
    "Sie können bei Fragen zur Bedienung gerne einfach anrufen (Nummer auf der Webseite)."));
  InstallationSettings::setValue(InstallationSettings::Key::DemoServerHost, QString());
  DB::reset();
}

TEST_F(Startup, ARunOpensTheMainWindowAndClosingItEndsCleanly)
{
  logInWith("Anna Muster", "Anna");
  QPointer<winMain> opened;
  QStringList shownBar;
  QTimer::singleShot(0, [&] {
    opened = winMain::Frontmost();
    ASSERT_TRUE(opened);
    EXPECT_EQ(MenuBar::Of(opened), &MenuBars::MainMenuBar());
    for (QAction* menu : opened->findChild<MenuBarView*>()->actions()) {
      if (menu->isVisible())
        shownBar << menu->text();
    }
    // The main window's entry in the Window menu names it "Hauptfenster" until the menu opens.
    auto* windowMenu = qobject_cast<cWindowMenuItem*>(MenuBars::MainMenuBar().Child("WindowMenu"));
    EXPECT_TRUE(windowMenu->IsListed(opened));
    EXPECT_EQ(windowMenu->Child(cWindowMenuItem::EntryName(opened))->Text(), "Hauptfenster");
    MenuHandlers::EnableMenuItems(*windowMenu);
    EXPECT_EQ(windowMenu->Child(cWindowMenuItem::EntryName(opened))->Text(), opened->windowTitle());
    EXPECT_TRUE(opened->windowTitle().startsWith("Relavo " + AppInfo::ShortVersion() + " - "));
    opened->close();
  });

  EXPECT_EQ(app().Run(), 0);

  EXPECT_EQ(shownBar, (QStringList{"&Datensatz", "&Bearbeiten", "Schnellsuche", "Hilfe", "Fenster"}));
  EXPECT_TRUE(winMain::Instances().isEmpty());
  // The user connection's session has ended on the server.
  const std::shared_ptr<cPGDatabase> connection = DB::getUserConnection(false, false);
  ASSERT_TRUE(connection);
  EXPECT_TRUE(sessionEnds(connection->BackendID()));
  // The clean end is on record in the preferences file.
  Preferences::reset();
  EXPECT_EQ(Preferences::Prefs().Value(Preferences::kClientDisconnectedLastTime), "yes");
  EXPECT_TRUE(app().clientDisconnectedLastTime());
}

}  // namespace
