#include "db/IF_NotificationReceivers.h"
#include "db/cClientNotificationHandler.h"
#include "foundation/RuntimeException.h"
#include "platform/ScriptedUserInterfaceService.h"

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
  void HandleRecordsNotification() override { mLog.calls << mName + ".records"; }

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
  void ReloadCompanyUnitTrees() override { log.calls << "unittrees"; }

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
    mHandler.Event_ReceivedNotification(channel, senderPid, payload, kOwnPid, [this](const QString&) {
      // The connection asks the server and ends this client.
      if (!mSuperseded)
        return false;
      calls() << "abort";
      return true;
    });
  }
  QStringList& calls() { return mReceivers->log.calls; }

  static constexpr qint64 kOwnPid = 4242;
  bool mSuperseded = true;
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
    {"verteiler", "1", {"w1.tree", "w1.records", "w2.tree", "w2.records"}},
    {"ressorts", "2", {"w1.tree", "w2.tree"}},
    {"personen", "21", {"w1.records", "w2.records"}},
    {"jobs", "22", {"w1.records", "w2.records"}},
    {"companies", "23", {"w1.records", "w2.records"}},
    {"companyunits", "24", {"w1.records", "w2.records", "unittrees"}},
    {"personenx", "25", {}},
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

// Only the immediate repeat of the same channel, non-empty payload and sending process is
// dropped: another login sending the payload a writer will send next cannot hide its change.
TEST_F(ClientNotifications, DropsOnlyImmediateRepeatsOfTheSameSender)
{
  struct Step
  {
    QString channel, payload;
    int sender;
    bool handled;
  };
  const Step steps[] = {
    {"verteiler", "500", 77, true}, {"verteiler", "500", 77, false}, {"verteiler", "500", 88, true},
    {"verteiler", "", 88, true},    {"verteiler", "", 88, true},     {"verteiler", "501", 77, true},
    {"ressorts", "501", 77, true},  {"verteiler", "501", 77, true},
  };
  int index = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE("step " + std::to_string(index++));
    calls().clear();
    notify(step.channel, step.payload, step.sender);
    EXPECT_EQ(calls().filter(".tree").size(), step.handled ? 2 : 0);  // one reload per window
  }
}

// Any login can notify any channel, so what a notification carries is checked: a payload that
// is not the decimal number the channels carry is dropped before anybody sees it.
TEST_F(ClientNotifications, DropsPayloadsThatDoNotParse)
{
  const QString payloads[] = {"17; drop table contacts", "abc", "-5", "1.5", " 17", QString(20, '9'),
                              QString::fromUtf8("１７")};
  for (const QString& payload : payloads) {
    SCOPED_TRACE(payload.toStdString());
    calls().clear();
    notify("contacts", payload);
    notify("verteiler", payload);
    EXPECT_TRUE(calls().isEmpty());
  }
  notify("contacts", QString(19, '9'));
  EXPECT_EQ(calls(), (QStringList{"w1.contacts 9999999999999999999", "w2.contacts 9999999999999999999"}));
}

// However many notifications one fetch brings, each receiver refreshes once per batch; the
// sent-history list once per contact.
TEST_F(ClientNotifications, RefreshesOncePerBatch)
{
  std::vector<cClientNotificationHandler::Notification> batch;
  for (int i = 0; i < 100000; ++i)
    batch.push_back({i % 3 == 0 ? "verteiler" : i % 3 == 1 ? "ressorts" : "clippings", 1000 + i, QString::number(i)});
  for (const char* contact : {"5", "6", "5"})
    batch.push_back({"contacts", 42, contact});
  batch.push_back({"rvusers_id_3", 42, "9"});
  batch.push_back({"rvusers_id_3", 43, "10"});
  batch.push_back({"companytypes", 42, "11"});
  mHandler.Event_ReceivedNotifications(batch, kOwnPid, {});
  EXPECT_EQ(calls(), (QStringList{"w1.tree", "w1.clippings", "w1.contacts 5", "w1.contacts 6", "w1.records", "w2.tree",
                                  "w2.clippings", "w2.contacts 5", "w2.contacts 6", "w2.records", "types.reload",
                                  "user.reload"}));
}

// The client's own commits reload its lists where it saves; a renewed connection (no sender)
// may have missed anything.
TEST_F(ClientNotifications, OwnCommitsReloadOnlyTheTree)
{
  mHandler.Event_ReceivedNotifications({{"personen", int(kOwnPid), "30"}, {"verteiler", int(kOwnPid), "30"}}, kOwnPid,
                                       {});
  EXPECT_EQ(calls(), (QStringList{"w1.tree", "w2.tree"}));
  calls().clear();
  mHandler.Event_ReceivedNotifications({{"jobs", int(kOwnPid), "31"}, {"companies", 0, ""}}, kOwnPid, {});
  EXPECT_EQ(calls(), (QStringList{"w1.records", "w2.records"}));
  // The company windows read their trees again only for units another client changed.
  calls().clear();
  mHandler.Event_ReceivedNotifications({{"companyunits", int(kOwnPid), "32"}}, kOwnPid, {});
  EXPECT_EQ(calls(), QStringList{});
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

// A request on the disconnect channel reaches the connection only when it names this client's
// process; whether it ends the client is the server's answer (the connection asks).
TEST_F(ClientNotifications, DisconnectRequestOnlyForTheOwnProcess)
{
  notify("disconnectchannel", "4243");
  EXPECT_TRUE(calls().isEmpty());
  mSuperseded = false;
  notify("disconnectchannel", "4242", 99);
  EXPECT_TRUE(calls().isEmpty());
  mSuperseded = true;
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

// A receiver that fails is reported; the other receivers of the batch still get theirs, and the
// notification counts as handled, so its repeat is dropped.
TEST_F(ClientNotifications, FailingReceiverLosesNothingElse)
{
  class Throwing : public FakeReceivers
  {
  public:
    void ReloadPermissionvalues() override { throw RuntimeException("Rechte nicht lesbar"); }
  };
  auto ui = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService scopedUi(ui);
  auto throwing = std::make_shared<Throwing>();
  cClientNotificationHandler::SetReceivers(throwing);
  mHandler.Event_ReceivedNotifications({{"rvusers_id_5", 77, "10"}, {"clippings", 77, "11"}}, kOwnPid, {});
  EXPECT_EQ(throwing->log.calls, (QStringList{"w1.clippings", "w2.clippings"}));
  ASSERT_EQ(ui->messages().size(), 1u);
  EXPECT_TRUE(ui->messages()[0].message.contains("Rechte nicht lesbar"));

  mHandler.Event_ReceivedNotifications({{"clippings", 77, "11"}}, kOwnPid, {});
  EXPECT_EQ(throwing->log.calls.size(), 2);
}

// A channel with a handler of its own (the lookup caches) is handed on once per batch, also
// without receivers; a payload that does not parse never reaches it.
TEST_F(ClientNotifications, ChannelHandlersOncePerBatch)
{
  int lookups = 0;
  cClientNotificationHandler::SetChannelHandler("lookups", [&] { ++lookups; });
  mHandler.Event_ReceivedNotifications({{"lookups", 42, "7"}, {"LOOKUPS", 43, "8"}, {"verteiler", 42, "9"}}, kOwnPid,
                                       {});
  EXPECT_EQ(lookups, 1);
  EXPECT_EQ(calls(), (QStringList{"w1.tree", "w1.records", "w2.tree", "w2.records"}));
  notify("lookups", "; drop");
  EXPECT_EQ(lookups, 1);
  cClientNotificationHandler::SetReceivers(nullptr);
  notify("lookups", "10");
  EXPECT_EQ(lookups, 2);
  cClientNotificationHandler::SetChannelHandler("lookups", nullptr);
  notify("lookups", "11");
  EXPECT_EQ(lookups, 2);
}
