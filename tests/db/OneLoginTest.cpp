#include "DbConnectionSupport.h"
#include "db/DatabaseConnectionNotAvailableException.h"
#include "db/DatabaseSettings.h"
#include "db/cRecordSet.h"
#include "db/cSQLQuery.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// Records which connections were told that another client of their login took over.
class OneLogin : public ::testing::Test
{
protected:
  void SetUp() override
  {
    DB::reset();
    DatabaseSettings::reset();
    mToldToQuit.clear();
    cPGDatabase::setOtherLoginHandler([this](cPGDatabase& db) {
      mToldToQuit.push_back(&db);
      db.disconnect();
    });
  }
  void TearDown() override
  {
    cPGDatabase::setOtherLoginHandler({});
    DB::reset();
    DatabaseSettings::reset();
  }
  std::vector<cPGDatabase*> mToldToQuit;
};

}  // namespace

// A second client of the same login ends the first one's session: the first hears it on
// "disconnectchannel" and quits, after the second has authenticated; the second stays connected.
TEST_F(OneLogin, SecondClientEndsTheFirst)
{
  const QString role = makeUserRole("einer");
  auto first = newConnection(role);
  first->connect();
  const int firstPid = first->BackendID();

  setLogin(role);
  DB::setOldSessionGracePeriod(2500ms);
  DB::DB_InitUserConnection();

  ASSERT_EQ(mToldToQuit.size(), 1u);
  EXPECT_EQ(mToldToQuit.front(), first.get());
  EXPECT_TRUE(ProcessEventsUntil([&] { return !backendAlive(firstPid); }));
  auto second = DB::getUserConnection(false, false);
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->IsConnected());
  EXPECT_TRUE(backendAlive(second->BackendID()));
}

// A login with a wrong password ends nobody's session.
TEST_F(OneLogin, RefusedLoginEndsNothing)
{
  const QString role = makeUserRole("sicher");
  auto first = newConnection(role);
  first->connect();
  setLogin(role, "falsch");
  DB::setOldSessionGracePeriod(100ms);
  EXPECT_THROW(DB::DB_InitUserConnection(), DatabaseConnectionNotAvailableException);
  EXPECT_TRUE(mToldToQuit.empty());
  EXPECT_TRUE(backendAlive(first->BackendID()));
  // The unconnected wrapper stays until the next call replaces it.
  auto failed = DB::getUserConnection(false, false);
  ASSERT_TRUE(failed);
  EXPECT_FALSE(failed->IsConnected());
  DB::setPassword(kTestPassword);
  DB::setOldSessionGracePeriod(100ms);
  auto next = DB::getUserConnection(true, true);
  EXPECT_NE(next.get(), failed.get());
  EXPECT_TRUE(next->IsConnected());
}

// The demonstration login, in any letter case, may be used by several clients at once.
TEST_F(OneLogin, DemoLoginIsExempt)
{
  const QString role = makeUserRole("demo");
  DatabaseSettings::setDemoLoginName(role.toUpper());
  auto first = newConnection(role);
  first->connect();
  setLogin(role);
  DB::setOldSessionGracePeriod(100ms);
  DB::DB_InitUserConnection();
  first->CheckForNotifications();
  EXPECT_TRUE(mToldToQuit.empty());
  EXPECT_TRUE(backendAlive(first->BackendID()));
}

// "disconnectchannel" is honoured only from a session of the same login and only for the own
// backend: another user naming our backend, or our login naming another backend, changes nothing.
TEST_F(OneLogin, DisconnectRequestIsChecked)
{
  const QString role = makeUserRole("ziel");
  const QString stranger = makeUserRole("fremd");
  auto target = newConnection(role);
  target->connect();
  const QString pid = QString::number(target->BackendID());

  struct Case
  {
    QString sender;
    QString payload;
    bool quits;
  };
  const Case cases[] = {
    {stranger, pid, false},
    {role, QString::number(target->BackendID() + 1), false},
    {role, pid, true},
  };
  for (const Case& c : cases) {
    auto sender = newConnection(c.sender);
    sender->connect();
    sender->sqlExecute("select pg_notify('disconnectchannel', $1)", {c.payload});
    // Wait for delivery by a marker that follows on the same channel.
    sender->sqlExecute("select pg_notify('disconnectchannel', 'marker')");
    bool markerSeen = false;
    cPGDatabase::setNotificationReceiver(
      [&](cPGDatabase& db, const QString& channel, int senderPid, const QString& payload) {
        if (payload == "marker")
          markerSeen = true;
        else if (channel == "disconnectchannel")
          db.HandleDisconnectNotification(senderPid, payload);
      });
    EXPECT_TRUE(ProcessEventsUntil([&] {
      target->CheckForNotifications();
      return markerSeen;
    }));
    cPGDatabase::setNotificationReceiver({});
    EXPECT_EQ(mToldToQuit.size(), c.quits ? 1u : 0u) << c.sender.toStdString() << " " << c.payload.toStdString();
  }
}

// The administrator connection runs only for a role with the administrator right: on the
// configured account when its password is set, else on the user's own login.
TEST_F(OneLogin, AdminConnectionNeedsTheRight)
{
  const QString admin = makeUserRole("admin", {"relavo_users", "relavo_admin"});
  const QString plain = makeUserRole("normal");

  setLogin(admin);
  auto own = DB::DB_GetAdminConnection();
  EXPECT_EQ(scalar(own->sqlSelect("select session_user")), admin);
  // Schema changes run on it; a plain user can make none.
  own->sqlExecute(
    "update system set structure_version = structure_version where id=1;"
    "create table admin_probe (id integer); alter table rv_log add column probe integer;"
    "alter table rv_log drop column probe; drop table admin_probe");

  setLogin(plain);
  EXPECT_THROW(DB::DB_GetAdminConnection(), DatabaseException);
  EXPECT_THROW(DB::DB_SQLExecute("update system set structure_version = 1 where id=1"), DatabaseException);
  EXPECT_THROW(DB::DB_SQLExecute("create table user_probe (id integer)"), DatabaseException);
  EXPECT_THROW(DB::DB_SQLExecute("alter table rv_log add column probe integer"), DatabaseException);

  DatabaseSettings::setAdminUserName(admin);
  DatabaseSettings::setAdminPassword(kTestPassword);
  auto configured = DB::DB_GetAdminConnection();
  EXPECT_EQ(scalar(configured->sqlSelect("select session_user")), admin);
  configured->setStructureVersion(configured->StructureVersion());
}

// The module hands out one user connection, replaces it only when asked to and when it is no
// longer connected, and reads through record sets.
TEST_F(OneLogin, UserConnectionAndSelect)
{
  EXPECT_EQ(DB::getUserConnection(false, false), nullptr);
  EXPECT_EQ(DB::getUserConnection(false, true), nullptr);

  setLogin(makeUserRole("modul"));
  auto a = DB::getUserConnection(true, true);
  EXPECT_EQ(DB::getUserConnection(true, true), a);
  a->disconnect();
  EXPECT_EQ(DB::getUserConnection(false, false), a);
  auto b = DB::getUserConnection(false, true);
  EXPECT_NE(b, a);
  EXPECT_TRUE(b->IsConnected());

  TestDatabase::instance().exec("update system set fp = 'bild-passwort' where id=1");
  EXPECT_EQ(DB::getFTPPassword(), "bild-passwort");

  auto rs = DB::DB_Select("select 3 as id, 'x' as name union all select 4, 'y' order by 1", "rv_customers", 0);
  ASSERT_TRUE(rs);
  EXPECT_EQ(rs->rowCount(), 2);
  EXPECT_EQ(rs->getAsInteger(1), 3);
  ASSERT_TRUE(rs->getSQLQuery());
  EXPECT_EQ(rs->getSQLQuery()->getOrderByClause(), "1");
  auto tree = DB::DB_Select("select 1 as id, true as hasSubs", QString(), 2);
  ASSERT_TRUE(tree);
  EXPECT_TRUE(tree->IsHierarchical());

  auto query = std::make_shared<cSQLQuery>("select id, name from rv_customers where id = 1");
  auto fromQuery = DB::DB_Select(query, QString(), 0);
  ASSERT_TRUE(fromQuery);
  EXPECT_EQ(fromQuery->getSQLQuery(), query);
  EXPECT_EQ(fromQuery->stringValue("name"), "Eigene Organisation");
}

// The password rule: six characters or more; a violation is shown on the password page.
TEST_F(OneLogin, PasswordRule)
{
  struct Page : IF_PasswordPage
  {
    void ShowPasswordError(const QString& message) override { shown = message; }
    QString shown;
  };
  const QString text = "Das vorhandene Passwort ist zu kurz, es muss mindestens 6 Zeichen lang sein.";
  for (const auto& [password, ok] :
       std::vector<std::pair<QString, bool>>{{"abcdef", true}, {"abcde", false}, {"", false}}) {
    Page page;
    const cError e = DB::isPasswordOkay(password, &page);
    EXPECT_EQ(e.IsNoError(), ok) << password.toStdString();
    EXPECT_EQ(e.mErrorCode, ok ? 0 : 1);
    EXPECT_EQ(page.shown, ok ? QString() : text);
  }
  QString opened;
  DB::setPasswordWindowOpener([&](const QString& message) { opened = message; });
  EXPECT_TRUE(DB::isPasswordOkay("kurz").IsAnError());
  EXPECT_EQ(opened, text);
  DB::setPasswordWindowOpener({});
}
