#include "db/cModelRegistry.h"

#include "db/IF_Model.h"
#include "foundation/CiOrderedMap.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace {
// Registrations run from static objects before main and from any thread later, so the map is
// made on first use and guarded. Entries are kept for the life of the process, also when a
// later registration replaces one, so that a pointer handed out stays valid.
struct Registry
{
  std::mutex mutex;
  CiOrderedMap<const cModelRegistry::Entry*> entries;
  std::vector<std::unique_ptr<const cModelRegistry::Entry>> kept;
  // Counts registrations, so that a thread's kept answer knows when it may be stale.
  std::atomic<quint64> generation{0};
};

Registry& registry()
{
  static Registry instance;
  return instance;
}
}  // namespace

void cModelRegistry::Register(Entry entry)
{
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.kept.push_back(std::make_unique<const Entry>(std::move(entry)));
  r.entries.Set(r.kept.back()->table, r.kept.back().get());
  ++r.generation;
}

const cModelRegistry::Entry* cModelRegistry::Find(const QString& table)
{
  struct Answer
  {
    QString table;
    const Entry* entry = nullptr;
    quint64 generation = 0;
  };
  thread_local Answer last;
  Registry& r = registry();
  const quint64 generation = r.generation.load();
  if (last.generation == generation && last.table == table && !table.isNull())
    return last.entry;
  const Entry* entry = nullptr;
  {
    std::lock_guard lock(r.mutex);
    const Entry* const* found = r.entries.Find(table);
    entry = found ? *found : nullptr;
  }
  last = Answer{table, entry, generation};
  return entry;
}

std::shared_ptr<IF_Model> cModelRegistry::NewInstanceFromRow(const QString& table, cRecordSet& row)
{
  const Entry* entry = Find(table);
  if (!entry || !entry->fromRow)
    return nullptr;
  return entry->fromRow(row);
}

std::vector<std::shared_ptr<IF_Model>> cModelRegistry::NewInstances(const QString& table, const std::vector<cID>& ids)
{
  const Entry* entry = Find(table);
  if (!entry || !entry->newInstances)
    return {};
  return entry->newInstances(ids);
}
