#pragma once

#include <QString>

#include <memory>
#include <vector>

class cModel;
class cModelID;

// The process-wide cache of live records by record id text (letter case ignored). It never
// keeps a record alive: an entry refers to its record weakly and is dropped when the record
// goes, so loading many records leaves nothing behind. Guarded by a lock, since records are
// loaded and released on worker threads too.
namespace cModelCache {
// The live record registered under the id, or none.
std::shared_ptr<cModel> Find(const cModelID& id);
// The key of a record id text: its case-folded form.
QString KeyOf(const QString& text);
// The live records under the keys (KeyOf), in their order (none for a key without one), under one
// lock.
std::vector<std::shared_ptr<cModel>> FindAll(const std::vector<QString>& keys);
// Registers the record under the key, replacing any entry of that key.
void Register(const QString& key, const std::shared_ptr<cModel>& record);
// Registers each record under its key (KeyOf), as Register does, under one lock.
void RegisterAll(const std::vector<std::pair<QString, std::shared_ptr<cModel>>>& records);
// Drops the entry of the key if it is this record's.
void Forget(const QString& key, const cModel* record);
qsizetype Count();
}  // namespace cModelCache
