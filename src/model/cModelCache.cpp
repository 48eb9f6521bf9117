#include "model/cModelCache.h"

#include "db/cModelID.h"
#include "model/cModel.h"

#include <QHash>

#include <mutex>

namespace cModelCache {
namespace {
struct Entry
{
  std::weak_ptr<cModel> record;
  const cModel* address = nullptr;
};

struct Cache
{
  std::mutex mutex;
  QHash<QString, Entry> entries;  // by case-folded record id text
};

Cache& cache()
{
  static Cache instance;
  return instance;
}
}  // namespace

std::shared_ptr<cModel> Find(const cModelID& id)
{
  Cache& c = cache();
  std::lock_guard lock(c.mutex);
  const auto found = c.entries.find(id.stringValue().toCaseFolded());
  if (found == c.entries.end())
    return nullptr;
  std::shared_ptr<cModel> record = found->record.lock();
  if (!record)
    c.entries.erase(found);
  return record;
}

void Register(const QString& key, const std::shared_ptr<cModel>& record)
{
  Cache& c = cache();
  std::lock_guard lock(c.mutex);
  c.entries.insert(key.toCaseFolded(), Entry{record, record.get()});
}

void Forget(const QString& key, const cModel* record)
{
  Cache& c = cache();
  std::lock_guard lock(c.mutex);
  const auto found = c.entries.find(key.toCaseFolded());
  if (found != c.entries.end() && found->address == record)
    c.entries.erase(found);
}

qsizetype Count()
{
  Cache& c = cache();
  std::lock_guard lock(c.mutex);
  return c.entries.size();
}
}  // namespace cModelCache
