#include "DbTestSupport.h"
#include "SqlAttempt.h"

#include "db/IF_NotificationReceivers.h"
#include "db/cClientNotificationHandler.h"
#include "db/cID.h"

#include <gtest/gtest.h>

#include <QThread>

using namespace DbTestSupport;

// A change committed by another client reaches this client's receivers through LISTEN/NOTIFY,
// on the main thread.

namespace {

class Window : public IF_MainWindowNotifications
{
public:
  void HandleVerteilerNotification() override
  {
    ++trees;
    thread = QThread::currentThread();
  }
  void HandleClippingNotification() override { ++clippings; }
  void HandleContactsNotification(const QString& payload) override { contacts << payload; }
  void HandleRecordsNotification() override { ++records; }

  int trees = 0;
  int clippings = 0;
  int records = 0;
  QStringList contacts;
  QThread* thread = nullptr;
};

class Receivers : public IF_NotificationReceivers
{
public:
  std::vector<IF_MainWindowNotifications*> getNewwinMains() override { return {&window}; }
  IF_CompanyTypesWindowNotifications* getWinCompanyTypes(bool) override { return nullptr; }
  void ReloadPermissionvalues() override { ++rights; }

  Window window;
  int rights = 0;
};

class NotificationsBetweenClients : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { ConnectUser(); }
  void SetUp() override
  {
    cClientNotificationHandler::SetReceivers(mReceivers);
    mDb = DB::getUserConnection(true, true);
  }
  void TearDown() override { cClientNotificationHandler::SetReceivers(nullptr); }

  QString Channels()
  {
    PgResultPtr rs =
      mDb->sqlSelect("select coalesce(array_agg(c order by c)::text, '{}') from pg_listening_channels() c");
    return QString::fromUtf8(PQgetvalue(rs.get(), 0, 0));
  }
  // Another client sends a marker on a channel of its own and this client waits until it has
  // arrived: every notification committed before it has then been handled.
  void Settle()
  {
    mDb->Listen("rvusers_marker");
    const int before = mReceivers->rights;
    TestDatabase::instance().exec("notify rvusers_marker, '" + QString::number(++mMarker) + "'");
    ASSERT_TRUE(ProcessEventsUntil([&] { return mReceivers->rights > before; }));
    mReceivers->rights = before;
  }

  std::shared_ptr<Receivers> mReceivers = std::make_shared<Receivers>();
  std::shared_ptr<cPGDatabase> mDb;
  int mMarker = 0;
};

}  // namespace

TEST_F(NotificationsBetweenClients, ListensOnTheChannelsOfItsPages)
{
  // A connection of its own: the other tests leave channels of theirs on the shared one.
  DB::reset();
  mDb = ConnectUser();
  EXPECT_EQ(Channels(), "{companies,companytypes,companyunits,disconnectchannel,jobs,personen,ressorts,verteiler}");
  mDb->ListenToClippingevents(true);
  mDb->ListenToContactEvents(true);
  mDb->ListenToUserChanges(cID(5, false));
  EXPECT_EQ(
    Channels(),
    "{clippings,companies,companytypes,companyunits,contacts,disconnectchannel,jobs,personen,ressorts,rvusers_id_5,"
    "verteiler}");
  mDb->ListenToClippingevents(false);
  mDb->ListenToContactEvents(false);
  mDb->Unlisten("rvusers_id_5");
  EXPECT_EQ(Channels(), "{companies,companytypes,companyunits,disconnectchannel,jobs,personen,ressorts,verteiler}");
}

TEST_F(NotificationsBetweenClients, ChangeOfAnotherClientReachesTheMainWindowOnTheMainThread)
{
  Settle();
  TestDatabase::instance().exec("insert into verteiler (bezeichnung, parent_id) values ('Von nebenan', 3)");
  ASSERT_TRUE(ProcessEventsUntil([&] { return mReceivers->window.trees == 1; }));
  EXPECT_EQ(mReceivers->window.thread, QThread::currentThread());

  mDb->ListenToContactEvents(true);
  // The payload is the writer's transaction id, never the contact's id.
  const PgConnPtr writer = TestDatabase::instance().connect();
  const QString txid = sqlValue(writer.get(),
                                "begin; insert into contacts (id, name) values (7301, 'Anruf'); "
                                "select txid_current()::text");
  sqlValue(writer.get(), "commit");
  EXPECT_TRUE(ProcessEventsUntil([&] { return mReceivers->window.contacts == QStringList{txid}; }));
  mDb->ListenToContactEvents(false);

  mDb->ListenToClippingevents(true);
  TestDatabase::instance().exec("insert into clippings (headline) values ('Neu')");
  EXPECT_TRUE(ProcessEventsUntil([&] { return mReceivers->window.clippings == 1; }));
  mDb->ListenToClippingevents(false);
}

// Any login may notify any channel. A forged notification carrying the payload that the next
// writer will send does not hide that writer's change; a flood of forged notifications costs a
// few reloads, not one each; a crafted payload never reaches a receiver.
TEST_F(NotificationsBetweenClients, ForgedNotificationsChangeNothing)
{
  const QString stranger = TestDatabase::instance().createLoginRole("faelscher", "geheim-123", {"relavo_users"});
  auto forger = std::make_shared<cPGDatabase>(
    std::make_unique<cInternalPGDatabase>(TestDatabase::instance().host(), TestDatabase::instance().port(),
                                          TestDatabase::instance().databaseName(), stranger, "geheim-123"));
  forger->connect();
  Settle();
  // What earlier tests' changes sent has been handled now; counted from here.
  mReceivers->window.trees = 0;

  // The writer's transaction id is known before it writes; the forger sends it first.
  plainQuery("begin");
  const QString nextPayload = plainValue("select txid_current()");
  forger->sqlExecute("select pg_notify('verteiler', $1)", QStringList{nextPayload});
  Settle();
  const int before = mReceivers->window.trees;
  EXPECT_EQ(before, 1);
  plainQuery("insert into verteiler (bezeichnung, parent_id) values ('echt', 3)");
  plainQuery("commit");
  EXPECT_TRUE(ProcessEventsUntil([&] { return mReceivers->window.trees == before + 1; }));

  mReceivers->window.trees = 0;
  forger->sqlExecute("select pg_notify('verteiler', g::text) from generate_series(1, 100000) g");
  Settle();
  EXPECT_GE(mReceivers->window.trees, 1);
  EXPECT_LE(mReceivers->window.trees, 50);

  mDb->ListenToContactEvents(true);
  for (const char* crafted : {"17; drop table contacts", "<b>17</b>", "abc", "17"})
    forger->sqlExecute("select pg_notify('contacts', $1)", QStringList{crafted});
  Settle();
  EXPECT_EQ(mReceivers->window.contacts, QStringList{"17"});
  mDb->ListenToContactEvents(false);
}

// The program's own commits load no CRM list, whichever of its connections sent them and
// whichever heard them; another client's commit does.
TEST_F(NotificationsBetweenClients, OwnCommitsThroughAnyOfItsConnectionsLoadNoRecords)
{
  const QString role = TestDatabase::instance().createLoginRole("zweitverbindung", "zweit-Pass-5", {"relavo_users"});
  auto second = std::make_shared<cPGDatabase>(
    std::make_unique<cInternalPGDatabase>(TestDatabase::instance().host(), TestDatabase::instance().port(),
                                          TestDatabase::instance().databaseName(), role, "zweit-Pass-5"));
  second->connect();
  Settle();
  mReceivers->window.records = 0;

  second->sqlExecute("select pg_notify('personen', '41')");
  mDb->sqlExecute("select pg_notify('jobs', '42')");
  second->sqlExecute("select pg_notify('verteiler', '43')");
  Settle();
  EXPECT_EQ(mReceivers->window.records, 0);

  // Each connection that hears it tells the window; the window makes one reload of them.
  TestDatabase::instance().exec("select pg_notify('companies', '44')");
  Settle();
  EXPECT_GE(mReceivers->window.records, 1);

  // A connection that has gone is no longer this program's: its server process may serve another.
  const int pid = second->BackendID();
  ASSERT_NE(pid, 0);
  EXPECT_TRUE(cPGDatabase::IsOwnBackend(pid));
  second.reset();
  EXPECT_FALSE(cPGDatabase::IsOwnBackend(pid));
}

// A reconnect listens again on every channel the client had, and each receiver reloads once,
// since changes may have been missed while the connection was down.
TEST_F(NotificationsBetweenClients, ReconnectKeepsEveryChannelAndReloadsOnce)
{
  mDb->ListenToClippingevents(true);
  mDb->ListenToContactEvents(true);
  mDb->ListenToUserChanges(cID(5, false));
  Settle();
  // The channels with the marker's, which Settle listens on.
  const QString before = Channels();
  mReceivers->window = Window();
  mReceivers->rights = 0;

  const int pid = mDb->BackendID();
  plainQuery(QStringLiteral("select pg_terminate_backend(%1)").arg(pid));
  ProcessEventsUntil(
    [pid] { return plainValue(QStringLiteral("select count(*) from pg_stat_activity where pid=%1").arg(pid)) == "0"; });
  EXPECT_EQ(Channels(), before);
  EXPECT_NE(mDb->BackendID(), pid);
  ASSERT_TRUE(ProcessEventsUntil([&] { return mReceivers->rights >= 1 && mReceivers->window.clippings >= 1; }));
  ProcessEventsUntil([] { return false; }, 200);
  EXPECT_EQ(mReceivers->window.trees, 1);
  EXPECT_EQ(mReceivers->window.clippings, 1);
  EXPECT_EQ(mReceivers->window.contacts, QStringList{""});
  EXPECT_EQ(mReceivers->rights, 1);

  // And what others change afterwards arrives as before.
  TestDatabase::instance().exec("insert into clippings (headline) values ('nach dem Wiederaufbau')");
  EXPECT_TRUE(ProcessEventsUntil([&] { return mReceivers->window.clippings == 2; }));
  mDb->ListenToClippingevents(false);
  mDb->ListenToContactEvents(false);
  mDb->Unlisten("rvusers_id_5");
}

// The rights channel of the logged-in user, listened on the user connection.
TEST_F(NotificationsBetweenClients, RightsChangeReloadsTheUsersRights)
{
  TestDatabase::instance().exec(
    "insert into personen (id, vorname) values (7401, 'Rita');"
    "insert into rvusers (id, name, personen_id) values (7401, 'rita', 7401)");
  mDb->ListenToUserChanges(cID(7401, false));
  TestDatabase::instance().exec("update rvusers set mayupdatecorerecords=true where id=7401");
  EXPECT_TRUE(ProcessEventsUntil([&] { return mReceivers->rights == 1; }));
  mDb->Unlisten("rvusers_id_7401");
}
