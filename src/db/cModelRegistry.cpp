#include "db/cModelRegistry.h"

#include "db/IF_Model.h"
#include "foundation/CiOrderedMap.h"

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
}

const cModelRegistry::Entry* cModelRegistry::Find(const QString& table)
{
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const Entry* const* found = r.entries.Find(table);
  return found ? *found : nullptr;
}

std::shared_ptr<IF_Model> cModelRegistry::NewInstanceFromRow(const QString& table, cRecordSet& row)
{
  const Entry* entry = Find(table);
  if (!entry || !entry->fromRow)
    return nullptr;
  return entry->fromRow(row);
}
