/*
 * Keeps records in an ordered map under their record id text. A member either holds its record or
 * carries a source number from which evMakeModels() makes it when asked for; a record made this
 * way is remembered only weakly, so it is shared while somebody holds it and made again later.
 * Single lookups go through resolved(), walks and ranges through recordsOf(), which makes all the
 * absent records in one call. Const methods therefore also write to the members and the sweep
 * counter, and threads that share a selection need a lock of their own.
 */
#include "db/cModelSelection.h"

#include "db/IF_Model.h"
#include "db/cModelID.h"
#include "db/cModelIDSelection.h"
#include "foundation/ExceptionHelpers.h"
#include "foundation/NilObjectException.h"
#include "foundation/OutOfBoundsException.h"

#include <QStringList>
#include <QVariant>

#include <algorithm>

QString cModelSelection::KeyOf(IF_Model& model) { return model.ModelId(true).stringValue(); }

void cModelSelection::AddModel(const ModelPtr& model)
{
  if (!model)
    return;
  // The source -1 marks a member that cannot be made on demand. A record with the same id text
  // takes the place of the earlier one.
  mModels.Set(KeyOf(*model), Member{model, {}, -1});
  registerAddedModel(*model);
}

void cModelSelection::AddModelMadeOnDemand(const QString& key, qint64 source)
{
  // The key must be the text KeyOf() would give for the record, or later lookups miss it, and the
  // source must not be negative. There is no record yet, so registerAddedModel() is not called.
  mModels.Set(key, Member{nullptr, {}, source});
}

cModelSelection::ModelPtr cModelSelection::resolved(const Member& member) const
{
  if (ModelPtr alive = live(member))
    return alive;
  if (member.source < 0)
    return nullptr;
  // front() relies on one entry coming back for the one source.
  ModelPtr made = evMakeModels({member.source}).front();
  member.made = made;
  // A sweep walks all members, so it runs only once per 1024 makes.
  if (++mMadeSinceSweep >= 1024)
    forgetReleased();
  return made;
}

void cModelSelection::forgetReleased() const
{
  mMadeSinceSweep = 0;
  mModels.ForEach([](const QString&, const Member& member) {
    // An expired weak pointer still holds the control block, and with std::make_shared the memory
    // of the whole record, until it is reset.
    if (!member.held && member.made.expired())
      member.made.reset();
  });
}

void cModelSelection::RemoveModel(const ModelPtr& model)
{
  if (!model)
    return;
  if (mModels.Remove(KeyOf(*model)))
    UnregisterRemovedModel(*model);
}

void cModelSelection::RemoveModel(const cModelID& id)
{
  // The record itself is fetched, and made if need be, because UnregisterRemovedModel() takes a
  // record and not an id.
  if (mModels.Contains(id.stringValue()))
    RemoveModel(getModelForModelId(id));
}

void cModelSelection::RemoveModelIDs(const cModelIDSelection* ids)
{
  if (!ids)
    return;
  for (const cModelID& id : ids->Values())
    RemoveModel(id);
}

void cModelSelection::RemoveAllModelsOfTable(const QString& tableName)
{
  // Values() is a separate vector, so removing members does not disturb the walk; it also makes
  // every record still to be made.
  for (const ModelPtr& model : Values())
    if (model->TableName().compare(tableName, Qt::CaseInsensitive) == 0)
      RemoveModel(model);
}

void cModelSelection::Reset() { mModels.Clear(); }

// The result has one entry per position, null where there is no record. The range is not checked
// here: callers must keep it within 0 and Count().
std::vector<cModelSelection::ModelPtr> cModelSelection::recordsOf(qsizetype from, qsizetype to) const
{
  std::vector<ModelPtr> records;
  records.reserve(size_t(std::max<qsizetype>(to - from, 0)));
  // The records still to be made are made together.
  std::vector<size_t> places;
  std::vector<qint64> sources;
  std::vector<const Member*> members;
  for (qsizetype i = from; i < to; ++i) {
    const Member& member = mModels.ValueAt(i);
    ModelPtr model = live(member);
    if (!model && member.source >= 0) {
      // Noted before the null placeholder is appended, so size() is the index that placeholder
      // will get. If only the middle one of three records is alive, places is {0, 2} and made[1]
      // goes to records[2].
      places.push_back(records.size());
      sources.push_back(member.source);
      members.push_back(&member);
    }
    records.push_back(std::move(model));
  }
  if (!sources.empty()) {
    // Results are matched by index, so they must come in the order of sources. The pointers in
    // members require that the map is not changed during this call.
    std::vector<ModelPtr> made = evMakeModels(sources);
    for (size_t i = 0; i < made.size() && i < places.size(); ++i) {
      // The weak pointer is set first, because the move in the next statement leaves made[i] null.
      members[i]->made = made[i];
      records[places[i]] = std::move(made[i]);
    }
  }
  return records;
}

std::vector<cModelSelection::ModelPtr> cModelSelection::Values() const
{
  std::vector<ModelPtr> values = recordsOf(0, Count());
  // With the nulls gone, a position in this vector need not be the member's index in the
  // selection.
  std::erase(values, nullptr);
  return values;
}

void cModelSelection::ForEachModel(const std::function<void(const ModelPtr&)>& take) const
{
  ForEachModel(take, BatchPreparer());
}

std::vector<cModelSelection::ModelPtr> cModelSelection::ModelsAt(qint64 from, qint64 to) const
{
  // With 50 members, -5 to 200 becomes 0 to 50. The end is clamped to at least first, so a
  // reversed range gives no records.
  const qsizetype first = std::clamp<qsizetype>(from, 0, Count());
  const qsizetype end = std::clamp<qsizetype>(to, first, Count());
  std::vector<ModelPtr> records = recordsOf(first, end);
  // Those of earlier calls that nobody holds any more go from time to time, as after single makes.
  mMadeSinceSweep += int(end - first);
  if (mMadeSinceSweep >= 1024)
    forgetReleased();
  return records;
}

void cModelSelection::ForEachModel(const std::function<void(const ModelPtr&)>& take, const BatchPreparer& prepare) const
{
  // A batch small enough to stay in the processor's caches while it is made, used and freed; a
  // walk that made every record of a large set first spent much of its time in the allocator.
  constexpr qsizetype kBatch = 128;
  // Read once, and members are then addressed by position, so neither prepare nor take may add or
  // remove members. 300 members give the batches 0 to 128, 128 to 256 and 256 to 300.
  const qsizetype count = Count();
  for (qsizetype from = 0; from < count; from += kBatch) {
    const qsizetype to = std::min(count, from + kBatch);
    {
      // The batch must end with this inner block: while it holds the records, none of them counts
      // as expired in the loop below.
      const std::vector<ModelPtr> batch = recordsOf(from, to);
      // prepare sees the batch with its null entries, while take gets only real records.
      if (prepare)
        prepare(batch);
      for (const ModelPtr& model : batch)
        if (model)
          take(model);
    }
    // A record nobody kept goes whole, its memory too, before the next batch is made.
    for (qsizetype i = from; i < to; ++i)
      if (const Member& member = mModels.ValueAt(i); !member.held && member.made.expired())
        member.made.reset();
  }
}

cModelSelection::ModelPtr cModelSelection::getModelForOneBasedIndex(qint64 position) const
{
  ExceptionHelpers::Assert(position >= 1, QStringLiteral("OneBasedIndex>=1"));
  // A position past the end gives none, whereas one below 1 fails the assertion above.
  return position > Count() ? nullptr : resolved(mModels.ValueAt(position - 1));
}

cModelSelection::ModelPtr cModelSelection::getModelForIndex(qint64 index) const
{
  if (!HasIndex(index))
    return nullptr;
  try {
    // The catch also covers a NilObjectException raised while the record is being made, so that
    // too comes back as none.
    return Value(getKeyForZeroBasedIndex(index));
  } catch (const NilObjectException&) {
    return nullptr;
  }
}

cModelSelection::ModelPtr cModelSelection::getModelForModelId(const cModelID& id) const
{
  const Member* found = mModels.Find(id.stringValue());
  return found ? resolved(*found) : nullptr;
}

cModelSelection::ModelPtr cModelSelection::Value(const QString& key) const
{
  const Member* found = mModels.Find(key);
  if (!found)
    throw NilObjectException(QStringLiteral("Die Auswahl enthält keinen Datensatz „%1“.").arg(key));
  return resolved(*found);
}

QString cModelSelection::getKeyForZeroBasedIndex(qint64 index) const
{
  if (!HasIndex(index))
    throw OutOfBoundsException(QStringLiteral("Die Auswahl hat keine Position %1.").arg(index));
  return mModels.KeyAt(index);
}

qint64 cModelSelection::getIndexForModel(IF_Model& model) const { return mModels.IndexOf(KeyOf(model)); }

bool cModelSelection::IsModelInMe(IF_Model& model) const
{
  return mModels.Contains(model.ModelId(false).stringValue());
}

cModelSelection::ModelPtr cModelSelection::getModelForModelBezeichnung(const QString& bezeichnung) const
{
  // When several records bear the name, the first in selection order wins. All records are made
  // before the first comparison.
  for (const ModelPtr& model : Values())
    if (model->Bezeichnung(false).compare(bezeichnung, Qt::CaseInsensitive) == 0)
      return model;
  return nullptr;
}

QString cModelSelection::getModelBezeichnungen(const QString& separator) const
{
  QStringList names;
  for (const ModelPtr& model : Values())
    names << model->Bezeichnung(false);
  return names.join(separator);
}

void cModelSelection::SetValueToProperty(const QVariant& value, const QString& propertyName)
{
  // Records that refuse writing are passed over and the rest are still changed.
  for (const ModelPtr& model : Values())
    if (model->PermissionToWriteGranted(true))
      model->ChangeProperty(propertyName, value);
}

std::shared_ptr<cModelSelection> cModelSelection::getAsModelSelection()
{
  if (std::shared_ptr<cModelSelection> self = weak_from_this().lock())
    return self;
  // No shared_ptr owns this object, so the result points to it without owning it: it does not keep
  // the selection alive and must not be used after the selection is gone.
  return std::shared_ptr<cModelSelection>(std::shared_ptr<cModelSelection>(), this);
}
