#include "DbConnectionSupport.h"
#include "db/DatabaseConnectionNotAvailableException.h"
#include "db/DatabaseSettings.h"
#include "db/cRecordSet.h"
#include "db/cSQLQuery.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <chrono>
#include <latch>
#include <thread>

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

// A new client of the login ends every connection of the older client (its user connection and
// its query thread's) after the older one has heard it on "disconnectchannel", and none of its
// own. The older client cannot come back.
TEST_F(OneLogin, NewClientEndsEveryConnectionOfTheOlderOneAndNoneOfItsOwn)
{
  const QString role = makeUserRole("einer");
  const QString olderClient = QUuid::createUuid().toString(QUuid::WithoutBraces);
  auto older = newConnection(role, kTestPassword, olderClient);
  older->connect();
  auto olderQuery = older->QueryConnection();
  olderQuery->connect();
  auto ownOther = newConnection(role, kTestPassword, DB::ClientId());
  ownOther->connect();
  const int olderPids[] = {older->BackendID(), olderQuery->BackendID()};

  setLogin(role);
  DB::setOldSessionGracePeriod(2500ms);
  DB::DB_InitUserConnection();

  ASSERT_EQ(mToldToQuit.size(), 1u);
  EXPECT_EQ(mToldToQuit.front(), older.get());
  for (const int pid : olderPids)
    EXPECT_TRUE(ProcessEventsUntil([&] { return !backendAlive(pid); })) << pid;
  auto newer = DB::getUserConnection(false, false);
  ASSERT_TRUE(newer);
  EXPECT_TRUE(backendAlive(newer->BackendID()));
  EXPECT_TRUE(backendAlive(ownOther->BackendID()));

  // Marked on the server: no connection of the older client is let in again.
  EXPECT_THROW(older->sqlSelect("select 1"), DatabaseConnectionNotAvailableException);
  EXPECT_THROW(newConnection(role, kTestPassword, olderClient)->connect(), DatabaseConnectionNotAvailableException);
  EXPECT_TRUE(backendAlive(newer->BackendID()));
}

// A client whose session ended while it was away (a laptop asleep) finds, when it reconnects,
// that a newer client of its login has taken over: it does not come back and is told to end,
// and the newer client stays.
TEST_F(OneLogin, ClientEndedWhileAwayDoesNotComeBack)
{
  const QString role = makeUserRole("schlaf");
  auto away = newConnection(role);
  away->connect();
  killBackend(away->BackendID());

  setLogin(role);
  DB::setOldSessionGracePeriod(100ms);
  DB::DB_InitUserConnection();
  auto newer = DB::getUserConnection(false, false);

  EXPECT_THROW(away->sqlSelect("select 1"), DatabaseConnectionNotAvailableException);
  EXPECT_TRUE(away->Superseded());
  EXPECT_TRUE(ProcessEventsUntil([&] { return !mToldToQuit.empty(); }));
  EXPECT_EQ(mToldToQuit.front(), away.get());
  EXPECT_TRUE(backendAlive(newer->BackendID()));
}

// A reconnect ends only the client's own previous session: another client of the login that
// never took over, and the client's own query connection, stay.
TEST_F(OneLogin, ReconnectEndsOnlyItsOwnPreviousSession)
{
  const QString role = makeUserRole("wieder");
  auto other = newConnection(role);
  other->connect();
  setLogin(role);
  auto mine = DB::getUserConnection(true, true);
  auto query = mine->QueryConnection();
  query->connect();

  const int before = mine->BackendID();
  killBackend(before);
  EXPECT_EQ(scalar(mine->sqlSelect("select 'zurück'")), "zurück");
  EXPECT_NE(mine->BackendID(), before);
  EXPECT_TRUE(backendAlive(other->BackendID()));
  EXPECT_TRUE(backendAlive(query->BackendID()));
  EXPECT_FALSE(mine->Superseded());
}

// The server's side of the rule, asked directly: which sessions a session may end.
TEST_F(OneLogin, ServerEndsOnlyWhatTheRuleAllows)
{
  const QString role = makeUserRole("regel");
  const QString stranger = makeUserRole("fremder");
  const QString clientA = QUuid::createUuid().toString(QUuid::WithoutBraces);
  auto a1 = newConnection(role, kTestPassword, clientA);
  auto a2 = newConnection(role, kTestPassword, clientA);
  auto b1 = newConnection(role);
  auto s1 = newConnection(stranger);
  for (const auto& c : {a1, a2, b1, s1})
    c->connect();
  auto ask = [](const std::shared_ptr<cPGDatabase>& by, const QString& sql, int pid) {
    return scalar(by->sqlSelect(sql, {QString::number(pid)}));
  };
  const QString endOwn = "select f_session_end_own($1)";
  const QString endOthers = "select f_session_end_others(array[$1::integer])";

  struct Case
  {
    const char* name;
    std::shared_ptr<cPGDatabase> by;
    QString sql;
    std::shared_ptr<cPGDatabase> target;
    QString answer;
    bool ended;
  };
  const Case cases[] = {
    {"own client may not end another client", a1, endOwn, b1, "f", false},
    {"nor another login's session", a1, endOwn, s1, "f", false},
    {"nor itself", a1, endOwn, a1, "f", false},
    {"another login ends nothing", s1, endOthers, a1, "0", false},
    {"the other client is not its own", b1, endOthers, a1, "1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int pid = c.target->BackendID();
    EXPECT_EQ(ask(c.by, c.sql, pid), c.answer);
    if (c.ended)
      EXPECT_TRUE(ProcessEventsUntil([&] { return !backendAlive(pid); }));
    else
      EXPECT_TRUE(backendAlive(pid));
  }
  // Client A's second session ends its first one only while that one lives; a fresh pair shows it.
  auto a3 = newConnection(role, kTestPassword, clientA);
  auto a4 = newConnection(role, kTestPassword, clientA);
  a3->connect();
  a4->connect();
  EXPECT_EQ(ask(a4, endOwn, a3->BackendID()), "t");
  EXPECT_FALSE(backendAlive(a3->BackendID()));
  EXPECT_TRUE(backendAlive(b1->BackendID()));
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
  auto next = DB::getUserConnection(true, true);
  EXPECT_NE(next.get(), failed.get());
  EXPECT_TRUE(next->IsConnected());
}

// The shared demonstration login may be used by several clients at once: the client exempts it
// by its name (in any letter case), and the server exempts it by membership of
// relavo_shared_login also for a client that does not know the name.
TEST_F(OneLogin, SharedLoginIsExempt)
{
  const QString role = makeUserRole("demo", {"relavo_users", "relavo_shared_login"});
  for (const bool clientKnowsTheName : {true, false}) {
    SCOPED_TRACE(clientKnowsTheName ? "client knows the name" : "only the server knows");
    DatabaseSettings::setDemoLoginName(clientKnowsTheName ? role.toUpper() : QString());
    auto first = newConnection(role);
    first->connect();
    setLogin(role);
    DB::setOldSessionGracePeriod(100ms);
    DB::DB_InitUserConnection();
    ProcessEventsUntil([] { return false; }, 200);
    EXPECT_TRUE(mToldToQuit.empty());
    EXPECT_TRUE(backendAlive(first->BackendID()));
    EXPECT_EQ(scalar(first->sqlSelect("select 'weiter'")), "weiter");
  }
}

// Anybody may send on "disconnectchannel": another login naming our backend, a session of our own
// login that has not taken over, or a payload naming another backend changes nothing; only a
// newer client that the server has recorded as taking over ends us.
TEST_F(OneLogin, DisconnectRequestIsChecked)
{
  const QString role = makeUserRole("ziel");
  const QString stranger = makeUserRole("fremd");
  auto target = newConnection(role);
  target->connect();
  const QString pid = QString::number(target->BackendID());
  int delivered = 0;
  // Every connection of the test listens on the channel; only the target's deliveries count.
  cPGDatabase::setNotificationReceiver([&](cPGDatabase& db, const std::vector<cPGDatabase::Notification>& batch) {
    for (const auto& n : batch) {
      db.HandleDisconnectNotification(n.payload);
      if (&db == target.get())
        ++delivered;
    }
  });

  struct Case
  {
    const char* name;
    QString sender;
    QString payload;
    bool takesOver;
    bool quits;
  };
  const Case cases[] = {
    {"another login", stranger, pid, false, false},
    {"same login, not taking over", role, pid, false, false},
    {"same login, another backend", role, QString::number(target->BackendID() + 1), true, false},
    {"a newer client of the login", role, pid, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto sender = newConnection(c.sender);
    sender->connect();
    if (c.takesOver) {
      // As a login does, but without ending anybody.
      sender->sqlSelect("select f_session_supersede_others()");
      // Undone again for the next case, on the server, as the setup role.
      if (!c.quits)
        TestDatabase::instance().exec("update rv_clients set superseded_at = null");
    }
    const int before = delivered;
    sender->sqlExecute("select pg_notify('disconnectchannel', $1)", {c.payload});
    EXPECT_TRUE(ProcessEventsUntil([&] { return delivered > before; }));
    EXPECT_EQ(mToldToQuit.size(), c.quits ? 1u : 0u);
  }
  cPGDatabase::setNotificationReceiver({});
}

// The administrator connection runs only for a logged-in user whose own login has the
// administrator right: on the configured account when its password is set, else on the user's own
// login. The configured account's password is never used for anybody else.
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
  EXPECT_THROW(DB::DB_GetAdminConnection(), DatabasePrivilegeException);
  EXPECT_FALSE(DB::IsUserAdministrator());

  const QString otherAdmin = makeUserRole("admin2", {"relavo_users", "relavo_admin"});
  setLogin(otherAdmin);
  EXPECT_TRUE(DB::IsUserAdministrator());
  auto configured = DB::DB_GetAdminConnection();
  EXPECT_EQ(scalar(configured->sqlSelect("select session_user")), admin);
  configured->setStructureVersion(configured->StructureVersion());
  DatabaseSettings::setAdminUserName(QString());
  DatabaseSettings::setAdminPassword(QString());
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

// Threads that ask for the user connection at the same moment get one connection: one that is
// still connecting is waited for, not replaced.
TEST_F(OneLogin, ThreadsAskingAtOnceGetOneConnection)
{
  const QString role = makeUserRole("viele");
  setLogin(role);
  constexpr int kThreads = 8;
  std::latch start(kThreads);
  std::vector<std::shared_ptr<cPGDatabase>> got(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      got[size_t(i)] = DB::getUserConnection(true, true);
    });
  for (auto& t : threads)
    t.join();
  for (const auto& connection : got)
    EXPECT_EQ(connection, got.front());
  EXPECT_TRUE(got.front()->IsConnected());
  EXPECT_EQ(plainValue(QStringLiteral("select count(*) from pg_stat_activity where usename='%1'").arg(role)), "1");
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
