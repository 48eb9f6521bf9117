#include "DbTestSupport.h"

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

  int trees = 0;
  int clippings = 0;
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
  EXPECT_EQ(Channels(), "{companytypes,disconnectchannel,ressorts,verteiler}");
  mDb->ListenToClippingevents(true);
  mDb->ListenToContactEvents(true);
  mDb->ListenToUserChanges(cID(5, false));
  EXPECT_EQ(Channels(), "{clippings,companytypes,contacts,disconnectchannel,ressorts,rvusers_id_5,verteiler}");
  mDb->ListenToClippingevents(false);
  mDb->ListenToContactEvents(false);
  mDb->Unlisten("rvusers_id_5");
  EXPECT_EQ(Channels(), "{companytypes,disconnectchannel,ressorts,verteiler}");
}

TEST_F(NotificationsBetweenClients, ChangeOfAnotherClientReachesTheMainWindowOnTheMainThread)
{
  Settle();
  TestDatabase::instance().exec("insert into verteiler (bezeichnung, parent_id) values ('Von nebenan', 3)");
  ASSERT_TRUE(ProcessEventsUntil([&] { return mReceivers->window.trees == 1; }));
  EXPECT_EQ(mReceivers->window.thread, QThread::currentThread());

  mDb->ListenToContactEvents(true);
  TestDatabase::instance().exec("insert into contacts (id, name) values (7301, 'Anruf')");
  EXPECT_TRUE(ProcessEventsUntil([&] { return mReceivers->window.contacts == QStringList{"7301"}; }));
  mDb->ListenToContactEvents(false);

  mDb->ListenToClippingevents(true);
  TestDatabase::instance().exec("insert into clippings (headline) values ('Neu')");
  EXPECT_TRUE(ProcessEventsUntil([&] { return mReceivers->window.clippings == 1; }));
  mDb->ListenToClippingevents(false);
}

// The same channel and payload in a row reload once; the same payload on another channel in
// between makes the third count again.
TEST_F(NotificationsBetweenClients, ImmediateRepeatsAreDropped)
{
  Settle();
  TestDatabase::instance().exec("notify verteiler, 'gleich'");
  TestDatabase::instance().exec("notify verteiler, 'gleich'");
  Settle();
  EXPECT_EQ(mReceivers->window.trees, 1);

  TestDatabase::instance().exec("notify verteiler, 'A'");
  TestDatabase::instance().exec("notify companytypes, 'A'");
  TestDatabase::instance().exec("notify verteiler, 'A'");
  Settle();
  EXPECT_EQ(mReceivers->window.trees, 4);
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
