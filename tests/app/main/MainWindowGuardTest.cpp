// The main window's handlers while the server refuses the user: each one that reaches the
// database tells the user at the handler, and no failure unwinds through Qt's event delivery
// into the application's last resort.
#include "AllRightsUser.h"
#include "AppTestSupport.h"

#include "app/App.h"
#include "db/IF_CurrentUser.h"
#include "db/PgHandles.h"
#include "db/cModelID.h"
#include "model/IF_DetailWindow.h"
#include "model/cModel.h"
#include "platform/gui/MenuPresenter.h"
#include "platform/gui/PointerPosition.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/detail/RecordWindows.h"
#include "ui/windows/detail/cc_BusyStateDisplayer.h"
#include "ui/windows/main/MainTreeOfLists.h"
#include "ui/windows/person/winPerson.h"

#include <QAction>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QToolBar>

#include <libpq-fe.h>

#include <functional>

namespace {

using AllRights = AllRightsUser;

// Stands for a record's window; counts the records shown.
class CountedWindow : public QWidget, public IF_DetailWindow
{
public:
  // SetUp's factories return a bare new and keep no pointer, so deletion on close is what frees
  // the window.
  explicit CountedWindow(int& opened) : mOpened(opened) { setAttribute(Qt::WA_DeleteOnClose); }
  QObject* WindowObject() override { return this; }
  bool IsOpen() const override { return isVisible(); }
  bool IsClosing() const override { return false; }
  // Counting here and not in the constructor leaves out a window that was made but never received
  // its record.
  void InitModelData(const std::shared_ptr<cModel>&) override { ++mOpened; }
  void InitModelIDsOfModelsToNavigateIn(const QList<cModelID>&) override {}
  void ShowWindow(bool) override { show(); }

private:
  int& mOpened;
};

constexpr const char* kPassword = "Wache-Pass-55";

class MainWindowGuard : public AppTest
{
protected:
  // Runs once for the suite. The role gets every right, so that what the cases meet is the refused
  // login and not a missing permission.
  static void SetUpTestSuite()
  {
    TestDatabase& db = TestDatabase::instance();
    sRole = db.createLoginRole(QStringLiteral("guarduser"), QString::fromLatin1(kPassword), {"relavo_users"});
    db.grantEveryRight(sRole);
    db.exec(
      "insert into personen (id, vorname, nachname) values (95501, 'Wilma', 'Wache');"
      "insert into verteiler (id, bezeichnung, parent_id, verteilertyp_id) values (95501, 'Wache Presse', 3, 1);"
      "insert into personen_verteiler (verteiler_id, personen_id) values (95501, 95501);"
      "select f_verteiler_fixeintraegecount()");
  }

  void SetUp() override
  {
    AppTest::SetUp();
    // The order matters: the connection opened by DB_InitUserConnection must already belong to
    // sRole, because refuseTheUser ends sessions by that role's name.
    DB::reset();
    TestDatabase::instance().pointDBModule(sRole, QString::fromLatin1(kPassword));
    DB::DB_InitUserConnection();
    ApplicationState::setUserLoggedIn(true);
    // The factories capture this fixture, so TearDown has to replace them before the fixture is
    // gone.
    for (const char* table : {"personen", "jobs"})
      RecordWindows::Register(table, [this](cModel&) -> IF_DetailWindow* { return new CountedWindow(opened); });
    window = winMain::OpenNew();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !window->IsLoadingPage(winMain::kPageCRM) && !window->Tree().IsLoading() && personRow() >= 0; },
      20000));
  }

  void TearDown() override
  {
    // A failed ASSERT can leave a case while the login is still refused, so it is allowed again
    // before anything else is torn down.
    allowLogin(true);
    window = nullptr;
    AppTest::TearDown();
    RecordWindows::Register("personen", &winPerson::MakeFor);
    RecordWindows::Register("jobs", &winPerson::MakeFor);
  }

  int personRow() const { return window->LBData->getRowForModelId(cModelID(QStringLiteral("personen:95501"))); }

  // The server ends the user's sessions and lets no new one in.
  static void refuseTheUser()
  {
    // Login is taken away before the sessions are ended. The other way round, a client could
    // reconnect between the two statements.
    allowLogin(false);
    TestDatabase::instance().execAsSetupRole(
      QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity where usename = '%1'").arg(sRole));
    (void)QTest::qWaitFor(
      [] {
        // pg_terminate_backend only signals the backend and returns, so this polls until no
        // session of the role is left. The probe has to run under another role, or it would count
        // itself and never see 0.
        PgConnPtr probe = TestDatabase::instance().connect();
        PgResultPtr rs(PQexec(probe.get(), QStringLiteral("select count(*) from pg_stat_activity where usename = '%1'")
                                             .arg(sRole)
                                             .toUtf8()
                                             .constData()));
        return QString::fromUtf8(PQgetvalue(rs.get(), 0, 0)) == "0";
      },
      5000);
  }

  // nologin stops new logins only and leaves running sessions alone, which is why refuseTheUser
  // also terminates them.
  static void allowLogin(bool allowed)
  {
    TestDatabase::instance().execAsSetupRole(
      QStringLiteral("alter role %1 %2").arg(sRole, allowed ? QStringLiteral("login") : QStringLiteral("nologin")));
  }

  QStringList messages() const
  {
    QStringList texts;
    for (const auto& message : ui->messages())
      texts << message.message;
    return texts;
  }

  static inline QString sRole;
  int opened = 0;
  QPointer<winMain> window;
  // Each shared object is declared before the Scoped that installs it: members are built in this
  // order and destroyed in reverse, so the installation ends before the fixture lets go of the
  // object.
  std::shared_ptr<AllRights> rights = std::make_shared<AllRights>();
  IF_CurrentUser::Scoped installedRights{rights};
  std::shared_ptr<ScriptedMenuPresenter> menus = std::make_shared<ScriptedMenuPresenter>();
  MenuPresenter::Scoped installedMenus{menus};
  std::shared_ptr<FixedPointerPosition> pointer = std::make_shared<FixedPointerPosition>();
  PointerPosition::Scoped installedPointer{pointer};
};

TEST_F(MainWindowGuard, AHandlerReachingARefusingServerTellsTheUserAndTheWindowGoesOn)
{
  const struct
  {
    const char* name;
    std::function<void()> act;
  } cases[] = {
    {"toolbar item",
     [this] {
       for (QAction* item : window->Toolbar()->actions()) {
         if (item->text() == "Clippings")
           item->trigger();
       }
     }},
    {"double click in the CRM list",
     [this] {
       cModelIDListbox* list = window->LBData;
       // Mouse events are sent to the viewport, so the cell's rectangle is taken in viewport
       // coordinates.
       const QRect cell = list->visualRect(list->rowIndex(personRow()));
       QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
     }},
    {"Return in the CRM list",
     [this] {
       cModelIDListbox* list = window->LBData;
       list->setFocus();
       QTest::keyClick(list, Qt::Key_Return);
     }},
    {"quick search",
     [this] {
       QLineEdit* field = window->SearchField();
       field->setFocus();
       field->setText(QStringLiteral("Wache"));
       QTest::keyClick(field, Qt::Key_Return);
     }},
    {"choosing a list in the tree",
     [this] {
       cModelIDListbox* tree = window->LbVerteiler;
       const int row = tree->getRowForModelId(cModelID(QStringLiteral("verteiler:95501")));
       // An ASSERT inside a lambda leaves only the lambda. The case then goes on and fails below,
       // where no message has arrived.
       ASSERT_GE(row, 0);
       const QRect cell = tree->visualRect(tree->rowIndex(row));
       QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, cell.center());
     }},
    {"context menu item",
     [this] {
       // The answer is scripted before the press, because the press is what brings the menu up.
       menus->answer(QStringLiteral("Öffnen..."));
       cModelIDListbox* list = window->LBData;
       const QRect cell = list->visualRect(list->rowIndex(personRow()));
       QTest::mousePress(list->viewport(), Qt::RightButton, {}, cell.center());
     }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A case may leave another page or selection behind, as "Clippings" does, so each one starts
    // again from the loaded CRM page with the person's row selected and nothing selected in the
    // tree.
    window->HandleShowHideModulRequest(QStringLiteral("CRM"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsLoadingPage(winMain::kPageCRM) && personRow() >= 0; }, 20000));
    window->LBData->clearSelection();
    window->LBData->setListIndex(personRow());
    window->LbVerteiler->clearSelection();
    // Messages and escaped failures add up over the cases, so each case compares against its own
    // starting counts.
    const std::size_t before = ui->messages().size();
    const int escaped = App::FailuresEscapedToNotify();

    // Everything that needs the server is done by now; from here until allowLogin(true) the user
    // has no connection.
    refuseTheUser();
    c.act();
    // The failure may be reported after the handler has returned, so the message is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui->messages().size() > before; }, 10000));
    const QStringList told = messages().mid(int(before));
    ASSERT_FALSE(told.isEmpty());
    EXPECT_TRUE(told.first().startsWith("Die Verbindung zur Datenbank")) << told.first().toStdString();
    EXPECT_EQ(App::FailuresEscapedToNotify(), escaped);
    // The count is never reset: it must stay 0 through all the cases for the single opening after
    // the loop to give 1.
    EXPECT_EQ(opened, 0);

    // The window goes on: once the server lets the user in again, the list opens its record.
    allowLogin(true);
    // The QPointer turns null if the window was deleted during the failure, so it is checked
    // before it is used.
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    // Asks about the page now shown, whichever it is, since not every case ends on the CRM page.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->IsLoadingPage(window->TB_Main->currentIndex()); }, 10000));
    EXPECT_TRUE(window->cc_BusyStateDisplayerCRM->isHidden());
  }
  window->HandleShowHideModulRequest(QStringLiteral("CRM"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsLoadingPage(winMain::kPageCRM) && personRow() >= 0; }, 20000));
  const int escaped = App::FailuresEscapedToNotify();
  window->LBData->setListIndex(personRow());
  const QRect cell = window->LBData->visualRect(window->LBData->rowIndex(personRow()));
  // The same double click that was refused in the loop now reaches the server, which shows that
  // the window recovered without being reopened.
  QTest::mouseDClick(window->LBData->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(App::FailuresEscapedToNotify(), escaped);
}

}  // namespace
