#pragma once

#include "QStringPrinting.h"
#include "TestDatabase.h"
#include "app/App.h"
#include "db/DB.h"
#include "foundation/ApplicationState.h"
#include "foundation/DesktopNotifier.h"
#include "foundation/ExceptionHelpers.h"
#include "mail/cEmailTemplate.h"
#include "platform/RecordingDesktopLauncher.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "platform/gui/WindowList.h"
#include "settings/Preferences.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/main/winMain.h"
#include "ui/windows/records/winContact.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Keeps the notices the program posts.
class RecordingNotifier : public DesktopNotifier
{
public:
  void notify(const QString& heading, const QString& message) override { notices << heading + '|' + message; }
  QStringList notices;
};

// Every test of the application object: its own preferences folder, the user's answers from a
// scripted service, the desktop and the system log recorded; afterwards no window, no user, no
// connection is left.
class AppTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(mConfig.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(mConfig.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(mConfig.filePath("data")));
    Preferences::reset();
    mPreviousSink = ExceptionHelpers::SetLogSink([this](const QString& line) { log << line; });
    // Main windows open here without a server; tests that name a customer set their own.
    winMain::setCustomerNameSource([] { return QString(); });
    mOpenInfoSource = winMain::getOpenInfoSource();
    cEmailTemplate::setCustomerNameSource([] { return QString(); });
    winContact::setCustomerNameSource([] { return QString(); });
  }

  void TearDown() override
  {
    ExceptionHelpers::SetLogSink(mPreviousSink);
    // Hidden main windows too: they would still count as open main windows.
    for (winMain* window : winMain::Instances())
      window->close();
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->isVisible())
        window->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    App::setLoginStep({});
    winMain::setCustomerNameSource([] { return App::instance()->RVCustomer(); });
    winMain::setOpenInfoSource(mOpenInfoSource);
    cEmailTemplate::setCustomerNameSource([] { return App::instance()->RVCustomer(); });
    winContact::setCustomerNameSource([] { return App::instance()->RVCustomer(); });
    ApplicationState::setAppTriesToQuit(false);
    ApplicationState::setUserLoggedIn(false);
    DB::reset();
    Preferences::reset();
  }

  static App& app() { return *App::instance(); }

  // Logs the test database's administrator in as the program's user.
  static void connectUser()
  {
    TestDatabase::instance().pointDBModuleAtAdministrator();
    DB::DB_InitUserConnection();
  }

  QTemporaryDir mConfig;
  std::shared_ptr<ScriptedUserInterfaceService> ui = std::make_shared<ScriptedUserInterfaceService>();
  UserInterfaceService::Scoped installedUI{ui};
  std::shared_ptr<RecordingDesktopLauncher> desktop = std::make_shared<RecordingDesktopLauncher>();
  DesktopLauncher::Scoped installedDesktop{desktop};
  std::shared_ptr<RecordingNotifier> notifier = std::make_shared<RecordingNotifier>();
  ScopedDesktopNotifier installedNotifier{notifier};
  QStringList log;

private:
  ExceptionHelpers::LogSink mPreviousSink;
  // The application's own, which a test may replace.
  winMain::OpenInfoSource mOpenInfoSource;
};

// Fills the list with rows "table:id=text" (or "table:id" alone) in this order.
inline void fillRecordRows(cModelIDListbox* list, const QStringList& rows)
{
  list->DeleteAllRows();
  for (const QString& row : rows) {
    const QStringList parts = row.split('=');
    list->AddRow(parts.value(1, parts[0]));
    list->setModelId(-2, cModelID(parts[0]));
  }
}

// Selects exactly these rows.
inline void selectRows(cModelIDListbox* list, const QList<int>& rows)
{
  list->clearSelection();
  for (const int row : rows)
    list->setSelected(row, true);
}
