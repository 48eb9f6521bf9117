#include "db/cNotification.h"
#include "db/cNotifyingThread.h"
#include "foundation/RuntimeException.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

struct Sender : IF_Observable
{};

// Notes each call in a shared log and runs an optional action while it is being called.
struct Recorder : IF_Observer
{
  Recorder(QString name, std::vector<QString>& log) : mName(std::move(name)), mLog(log) {}
  void HandleNotification(const cNotification&) override
  {
    mLog.push_back(mName);
    if (onCall)
      onCall();
  }
  QString mName;
  std::vector<QString>& mLog;
  std::function<void()> onCall;
};

class Notifications : public ::testing::Test
{
protected:
  std::shared_ptr<Recorder> make(const QString& name)
  {
    auto r = std::make_shared<Recorder>(name, mLog);
    mAll.push_back(r);
    return r;
  }
  void TearDown() override
  {
    for (const auto& r : mAll)
      cNotification::RemoveObserver(r.get());
  }
  void dispatch() { cUpdateNotification(std::make_shared<Sender>()).Dispatch(); }

  std::vector<QString> mLog;
  std::vector<std::shared_ptr<Recorder>> mAll;
};

}  // namespace

// Newest registration first, each once; a double registration is one entry; an observer that is
// itself the sender is called like the others.
TEST_F(Notifications, NewestFirstOnceEach)
{
  dispatch();
  EXPECT_TRUE(mLog.empty());
  const int before = cNotification::registeredObserverCount();
  auto a = make("A"), b = make("B"), c = make("C");
  for (const auto& o : {a, b, c, b})
    cNotification::AddObserver(o);
  EXPECT_EQ(cNotification::registeredObserverCount(), before + 3);
  dispatch();
  EXPECT_EQ(mLog, (std::vector<QString>{"C", "B", "A"}));

  struct SelfObserving : IF_Observable, IF_Observer
  {
    int calls = 0;
    void HandleNotification(const cNotification&) override { ++calls; }
  };
  auto self = std::make_shared<SelfObserving>();
  cNotification::AddObserver(self);
  cCommittedInsertNotification(self).Dispatch();
  EXPECT_EQ(self->calls, 1);
  cNotification::RemoveObserver(self.get());
  cNotification::RemoveObserver(self.get());
}

// Observers that go away, unregister themselves or others, or register new ones while a dispatch
// runs cause no crash, no skipped live observer and no double call.
TEST_F(Notifications, ChangesDuringDispatch)
{
  auto a = make("A"), b = make("B"), c = make("C"), d = make("D");
  for (const auto& o : {a, b, c, d})
    cNotification::AddObserver(o);
  auto late = make("late");
  // D (called first) unregisters itself and removes B; C registers a new observer.
  d->onCall = [&] {
    cNotification::RemoveObserver(d.get());
    cNotification::RemoveObserver(b.get());
  };
  c->onCall = [&] { cNotification::AddObserver(late); };
  dispatch();
  EXPECT_EQ(mLog, (std::vector<QString>{"D", "C", "A"}));

  // An observer freed without unregistering is dropped; the others keep their entries.
  mLog.clear();
  d->onCall = {};
  c->onCall = {};
  const int before = cNotification::registeredObserverCount();
  std::weak_ptr<Recorder> weakA = a;
  mAll.erase(mAll.begin());
  a.reset();
  ASSERT_TRUE(weakA.expired());
  dispatch();
  EXPECT_EQ(mLog, (std::vector<QString>{"late", "C"}));
  EXPECT_EQ(cNotification::registeredObserverCount(), before - 1);

  // An observer that frees another during the dispatch: the freed one is not called.
  mLog.clear();
  auto e = make("E");
  cNotification::AddObserver(e);
  e->onCall = [&] {
    mAll.erase(std::find(mAll.begin(), mAll.end(), c));
    c.reset();
  };
  dispatch();
  EXPECT_EQ(mLog, (std::vector<QString>{"E", "late"}));
}

// An exception of an observer ends the dispatch and reaches the caller.
TEST_F(Notifications, ObserverExceptionStopsDispatch)
{
  auto a = make("A"), b = make("B");
  cNotification::AddObserver(a);
  cNotification::AddObserver(b);
  b->onCall = [] { throw RuntimeException("kaputt"); };
  EXPECT_THROW(dispatch(), RuntimeException);
  EXPECT_EQ(mLog, (std::vector<QString>{"B"}));
}

// The class tree answers IsCommitted for the three committed kinds only; the sender is kept and
// a missing sender fails the assertion.
TEST(NotificationKinds, CommittedAndSender)
{
  auto sender = std::make_shared<Sender>();
  const std::vector<std::pair<std::shared_ptr<cNotification>, bool>> kinds = {
    {std::make_shared<cInsertNotification>(sender), false},
    {std::make_shared<cCommittedInsertNotification>(sender), true},
    {std::make_shared<cUncommittedInsertNotification>(sender), false},
    {std::make_shared<cUpdateNotification>(sender), false},
    {std::make_shared<cCommittedUpdateNotification>(sender), true},
    {std::make_shared<cUncommittedUpdateNotification>(sender), false},
    {std::make_shared<cDeleteNotification>(sender), false},
    {std::make_shared<cCommittedDeleteNotification>(sender), true},
    {std::make_shared<cUncommittedDeleteNotification>(sender), false},
    {std::make_shared<cTaskFinishedNotification>(sender), false},
  };
  for (const auto& [n, committed] : kinds) {
    EXPECT_EQ(n->IsCommitted(), committed);
    EXPECT_EQ(n->getSender(), sender);
    EXPECT_EQ(n->getSenderHandle(), cNotification::getHandle(sender.get()));
  }
  EXPECT_TRUE(std::dynamic_pointer_cast<cUpdateNotification>(kinds[4].first));
  EXPECT_EQ(kinds[0].first->getSenderAs<cNotifyingThread>(), nullptr);

  try {
    cUpdateNotification(nullptr).getSenderHandle();
    FAIL();
  } catch (const RuntimeException& e) {
    EXPECT_TRUE(e.message().startsWith("Observer isa Object"));
  }

  auto thread = std::make_shared<cNotifyingThread>();
  cTaskFinishedNotification finished(thread);
  EXPECT_EQ(thread->getHandle(), QString::number(finished.getSenderHandle()));
  EXPECT_EQ(finished.getSenderAs<cNotifyingThread>(), thread);
}
