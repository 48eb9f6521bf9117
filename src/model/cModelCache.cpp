/*
 * Keeps one process-wide hash from folded record id text to a weak reference and works on it under
 * a single mutex. Registering overwrites the entry of a key; lookups turn the weak reference into
 * a shared pointer while the lock is held. An entry whose record has gone is removed by the lookup
 * that meets it or by Forget, whichever comes first.
 */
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
  // Identifies the owner in Forget, where the weak reference may no longer be lockable because the
  // record is going; it is compared, not dereferenced.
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
  const auto found = c.entries.find(KeyOf(id.stringValue()));
  if (found == c.entries.end())
    return nullptr;
  std::shared_ptr<cModel> record = found->record.lock();
  if (!record)
    c.entries.erase(found);
  return record;
}

QString KeyOf(const QString& text)
{
  // Record id texts are mostly lower-case ASCII already: nothing to fold.
  for (const QChar c : text)
    if ((c.unicode() >= u'A' && c.unicode() <= u'Z') || c.unicode() >= 0x80)
      return text.toCaseFolded();
  return text;
}

std::vector<std::shared_ptr<cModel>> FindAll(const std::vector<QString>& keys)
{
  std::vector<std::shared_ptr<cModel>> records;
  records.reserve(keys.size());
  Cache& c = cache();
  std::lock_guard lock(c.mutex);
  for (const QString& key : keys) {
    const auto found = c.entries.find(key);
    records.push_back(found == c.entries.end() ? nullptr : found->record.lock());
    if (found != c.entries.end() && !records.back())
      c.entries.erase(found);
  }
  return records;
}

void RegisterAll(const std::vector<std::pair<QString, std::shared_ptr<cModel>>>& records)
{
  Cache& c = cache();
  std::lock_guard lock(c.mutex);
  c.entries.reserve(c.entries.size() + qsizetype(records.size()));
  // Keys go in unfolded, so the caller must pass results of KeyOf; of two pairs with the same key
  // the later one stays.
  for (const auto& [key, record] : records)
    c.entries.insert(key, Entry{record, record.get()});
}

void Register(const QString& key, const std::shared_ptr<cModel>& record)
{
  Cache& c = cache();
  std::lock_guard lock(c.mutex);
  c.entries.insert(KeyOf(key), Entry{record, record.get()});
}

void Forget(const QString& key, const cModel* record)
{
  Cache& c = cache();
  std::lock_guard lock(c.mutex);
  const auto found = c.entries.find(KeyOf(key));
  // Another object may have been registered under this id since; the older one must not drop the
  // newer one's entry.
  if (found != c.entries.end() && found->address == record)
    c.entries.erase(found);
}

qsizetype Count()
{
  Cache& c = cache();
  std::lock_guard lock(c.mutex);
  // Includes entries whose record has gone but which no lookup has met yet.
  return c.entries.size();
}
}  // namespace cModelCache
