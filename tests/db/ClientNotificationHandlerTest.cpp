#include "db/IF_NotificationReceivers.h"
#include "db/cClientNotificationHandler.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <stdexcept>

// Routing of server notifications to the parts that refresh, with the repeat suppression.

namespace {

struct Log
{
  QStringList calls;
};

class FakeMainWindow : public IF_MainWindowNotifications
{
public:
  FakeMainWindow(Log& log, QString name) : mLog(log), mName(std::move(name)) {}
  void HandleVerteilerNotification() override { mLog.calls << mName + ".tree"; }
  void HandleClippingNotification() override { mLog.calls << mName + ".clippings"; }
  void HandleContactsNotification(const QString& payload) override { mLog.calls << mName + ".contacts " + payload; }

private:
  Log& mLog;
  QString mName;
};

class FakeCompanyTypesWindow : public IF_CompanyTypesWindowNotifications
{
public:
  explicit FakeCompanyTypesWindow(Log& log) : mLog(log) {}
  bool IsVisible() const override { return visible; }
  void ReloadFromDB() override { mLog.calls << "types.reload"; }
  bool visible = true;

private:
  Log& mLog;
};

class FakeReceivers : public IF_NotificationReceivers
{
public:
  FakeReceivers() : first(log, "w1"), second(log, "w2"), types(log) {}
  std::vector<IF_MainWindowNotifications*> getNewwinMains() override
  {
    if (!withWindows)
      return {};
    return {&first, &second};
  }
  IF_CompanyTypesWindowNotifications* getWinCompanyTypes(bool create) override
  {
    if (create)
      throw std::logic_error("the handler must not create the window");
    return withTypesWindow ? &types : nullptr;
  }
  void ReloadPermissionvalues() override { log.calls << "user.reload"; }

  Log log;
  FakeMainWindow first, second;
  FakeCompanyTypesWindow types;
  bool withWindows = true;
  bool withTypesWindow = true;
};

class ClientNotifications : public ::testing::Test
{
protected:
  void SetUp() override { cClientNotificationHandler::SetReceivers(mReceivers); }
  void TearDown() override { cClientNotificationHandler::SetReceivers(nullptr); }

  void notify(const QString& channel, const QString& payload, int senderPid = 77)
  {
    mHandler.Event_ReceivedNotification(channel, senderPid, payload, kOwnPid, [this](int pid) {
      // The connection checks the sender and ends this client.
      if (pid != mSameLoginPid)
        return false;
      calls() << "abort";
      return true;
    });
  }
  QStringList& calls() { return mReceivers->log.calls; }

  static constexpr qint64 kOwnPid = 4242;
  int mSameLoginPid = 77;
  std::shared_ptr<FakeReceivers> mReceivers = std::make_shared<FakeReceivers>();
  cClientNotificationHandler mHandler;
};

}  // namespace

TEST_F(ClientNotifications, RoutesEachChannelToItsReceivers)
{
  struct Case
  {
    QString channel, payload;
    QStringList expected;
  };
  const QList<Case> cases = {
    {"verteiler", "1", {"w1.tree", "w2.tree"}},
    {"ressorts", "2", {"w1.tree", "w2.tree"}},
    {"companytypes", "3", {"w1.tree", "w2.tree", "types.reload"}},
    {"clippings", "4", {"w1.clippings", "w2.clippings"}},
    {"contacts", "17", {"w1.contacts 17", "w2.contacts 17"}},
    {"rvusers_id_5", "6", {"user.reload"}},
    {"disconnectchannel", "4242", {"abort"}},
    {"disconnectchannel", "4243", {}},
    {"verteilerx", "8", {}},
    {"sonstwas", "9", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channel.toStdString() + " " + c.payload.toStdString());
    calls().clear();
    notify(c.channel, c.payload);
    EXPECT_EQ(calls(), c.expected);
  }
}

// Only the immediate repeat of the same channel and non-empty payload is dropped.
TEST_F(ClientNotifications, DropsOnlyImmediateRepeats)
{
  notify("verteiler", "A");
  notify("verteiler", "A");
  EXPECT_EQ(calls().size(), 2);  // one reload per window

  calls().clear();
  notify("verteiler", "");
  notify("verteiler", "");
  EXPECT_EQ(calls().size(), 4);

  calls().clear();
  notify("verteiler", "B");
  notify("ressorts", "B");
  notify("verteiler", "B");
  EXPECT_EQ(calls().size(), 6);
}

TEST_F(ClientNotifications, CompanyTypesWindowOnlyWhenItExistsAndIsVisible)
{
  mReceivers->types.visible = false;
  notify("companytypes", "1");
  EXPECT_EQ(calls(), (QStringList{"w1.tree", "w2.tree"}));

  calls().clear();
  mReceivers->withTypesWindow = false;
  notify("companytypes", "2");
  EXPECT_EQ(calls(), (QStringList{"w1.tree", "w2.tree"}));
}

// Anyone may notify on the disconnect channel; only a process of the same login ends us.
TEST_F(ClientNotifications, DisconnectRequestNeedsASenderOfTheSameLogin)
{
  notify("disconnectchannel", "4242", 99);
  EXPECT_TRUE(calls().isEmpty());
  notify("disconnectchannel", "4242", 77);
  EXPECT_EQ(calls(), QStringList{"abort"});
}

TEST_F(ClientNotifications, NothingHappensWithoutWindowsOrReceivers)
{
  mReceivers->withWindows = false;
  notify("verteiler", "1");
  notify("contacts", "2");
  EXPECT_TRUE(calls().isEmpty());

  cClientNotificationHandler::SetReceivers(nullptr);
  EXPECT_NO_THROW(notify("verteiler", "3"));
  EXPECT_EQ(mHandler.LastNotificationTable(), "verteiler");
  EXPECT_EQ(mHandler.LastNotificationXid(), "3");
}

// A receiver that fails passes its exception on; the notification counts as handled, so its
// repeat is dropped.
TEST_F(ClientNotifications, FailingReceiverStillRecordsTheNotification)
{
  class Throwing : public FakeReceivers
  {
  public:
    void ReloadPermissionvalues() override { throw std::runtime_error("reload failed"); }
  };
  auto throwing = std::make_shared<Throwing>();
  cClientNotificationHandler::SetReceivers(throwing);
  EXPECT_THROW(notify("rvusers_id_5", "10"), std::runtime_error);
  EXPECT_NO_THROW(notify("rvusers_id_5", "10"));
}
