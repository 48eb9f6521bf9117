#include "db/cNotification.h"

#include "foundation/ExceptionHelpers.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

struct Entry
{
  std::weak_ptr<IF_Observer> observer;
  std::int64_t handle = 0;
};

// One registry for the process, oldest registration first. The lock is never held while an
// observer runs.
std::mutex gMutex;
std::vector<Entry> gEntries;

}  // namespace

cNotification::cNotification(std::shared_ptr<IF_Observable> sender) : mSender(std::move(sender)) {}

std::int64_t cNotification::getSenderHandle() const
{
  ExceptionHelpers::Assert(mSender != nullptr, QStringLiteral("Observer isa Object"));
  return getHandle(mSender.get());
}

void cNotification::AddObserver(const std::shared_ptr<IF_Observer>& observer)
{
  ExceptionHelpers::Assert(observer != nullptr, QStringLiteral("Obs isa Observer"));
  const std::int64_t handle = getHandle(observer.get());
  std::lock_guard lock(gMutex);
  for (Entry& e : gEntries) {
    if (e.handle != handle)
      continue;
    // A dead entry may carry the address of a new object; the new one takes its place.
    if (e.observer.expired())
      e.observer = observer;
    return;
  }
  gEntries.push_back({observer, handle});
}

void cNotification::RemoveObserver(const IF_Observer* observer)
{
  ExceptionHelpers::Assert(observer != nullptr, QStringLiteral("Obs isa Observer"));
  const std::int64_t handle = getHandle(observer);
  std::lock_guard lock(gMutex);
  for (auto it = gEntries.begin(); it != gEntries.end(); ++it) {
    if (it->handle == handle) {
      gEntries.erase(it);
      return;
    }
  }
}

int cNotification::registeredObserverCount()
{
  std::lock_guard lock(gMutex);
  return int(gEntries.size());
}

void cNotification::Dispatch() const
{
  // Walk a snapshot, so that changes of the registry by observers neither skip nor repeat
  // anybody; before each call the entry is checked to be registered still.
  std::vector<Entry> snapshot;
  {
    std::lock_guard lock(gMutex);
    snapshot = gEntries;
  }
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
    std::shared_ptr<IF_Observer> observer;
    {
      std::lock_guard lock(gMutex);
      auto live = std::find_if(gEntries.begin(), gEntries.end(), [&](const Entry& e) {
        return e.handle == it->handle && !e.observer.owner_before(it->observer) &&
               !it->observer.owner_before(e.observer);
      });
      if (live == gEntries.end())
        continue;
      observer = live->observer.lock();
      if (!observer) {
        gEntries.erase(live);
        continue;
      }
    }
    observer->HandleNotification(*this);
  }
}
