/*
 * Holds the data of one list row: identity and flags read from a record set's current row, and a
 * map that windows fill themselves. Named values and kept records share the map's keys, and an
 * entry is written with one or the other. The lookups by identifier and by table answer only from
 * the map, while getModel turns to the database for a record not kept there.
 */
#include "ui/lists/cListboxRowMetaData.h"

#include "db/cRecordSet.h"
#include "model/cModel.h"

#include <stdexcept>

cListboxRowMetaData::cListboxRowMetaData(cRecordSet& rs)
{
  if (rs.IsEmpty())
    return;
  mModelID = rs.getAsModelId(QStringLiteral("model_id"));
  if (!mModelID) {
    const std::optional<cTable> table = rs.getTable();
    const std::optional<cID> id = rs.getId();
    if (table && id)
      mModelID = cModelID(*table, *id);
  }
  mIsActive = rs.IsActive();
  Level = rs.getLevelOneBased();
  if (Level > 1) {
    const std::optional<cTable> table = rs.getTable();
    const std::optional<cID> parent = rs.getParentId();
    mParentModelID = table && parent ? std::optional<cModelID>(cModelID(*table, *parent)) : rs.getParentModelID();
  }
  mHasSubs = rs.curRowHasSubs();
}

void cListboxRowMetaData::setModelID(const std::optional<cModelID>& id)
{
  // Assigned before the check, so that none still clears the old id when the call throws.
  mModelID = id;
  if (!id)
    throw std::invalid_argument("a row's record id cannot be set to none");
  mID = id->getIDAsInteger();
}

void cListboxRowMetaData::setParentModelID(const std::optional<cModelID>& id)
{
  mParentModelID = id;
  if (!id)
    throw std::invalid_argument("a row's parent record id cannot be set to none");
  mParentID = id->getIDAsInteger();
}

void cListboxRowMetaData::setFieldvalue(const QString& name, const QVariant& value)
{
  mOtherData.Set(name, Entry{value, nullptr});
}

QVariant cListboxRowMetaData::getFieldvalue(const QString& name) const
{
  const Entry* entry = mOtherData.Find(name);
  if (!entry)
    throw std::out_of_range("no row value under the name " + name.toStdString());
  // A name that holds a record is present but has no value, so it answers an invalid QVariant
  // rather than throwing.
  return entry->record ? QVariant() : entry->value;
}

bool cListboxRowMetaData::hasFieldvalue(const QString& name) const { return mOtherData.Contains(name); }

void cListboxRowMetaData::storeModel(const std::shared_ptr<cModel>& record, const QString& identifier)
{
  if (!record)
    return;
  // The default key is the text getModel searches for; a record kept under an identifier of its
  // own is not found there by its record id.
  const QString key = identifier.isEmpty() ? record->ModelId(true).stringValue() : identifier;
  mOtherData.Set(key, Entry{QVariant(), record});
}

std::shared_ptr<cModel> cListboxRowMetaData::getModelByCustomIdentifier(const QString& identifier) const
{
  if (!identifier.isEmpty()) {
    const Entry* entry = mOtherData.Find(identifier);
    // A name that holds a plain value answers null as well, since its record pointer is empty.
    return entry ? entry->record : nullptr;
  }
  std::shared_ptr<cModel> first;
  mOtherData.ForEach([&first](const QString&, const Entry& entry) {
    // ForEach runs over all entries; the test of first keeps the earliest stored record.
    if (!first && entry.record)
      first = entry.record;
  });
  return first;
}

std::shared_ptr<cModel> cListboxRowMetaData::getModelForTableName(const QString& table) const
{
  std::shared_ptr<cModel> found;
  mOtherData.ForEach([&found, &table](const QString&, const Entry& entry) {
    if (!found && entry.record && entry.record->ModelId(true).TableName().compare(table, Qt::CaseInsensitive) == 0)
      found = entry.record;
  });
  return found;
}

std::shared_ptr<cModel> cListboxRowMetaData::getModel(const std::optional<cModelID>& id) const
{
  const std::optional<cModelID> wanted = id ? id : mModelID;
  if (!wanted)
    return nullptr;
  // A plain value stored under the record id's text does not count as the record.
  if (const Entry* entry = mOtherData.Find(wanted->stringValue()); entry && entry->record)
    return entry->record;
  return cModel::NewInstance(wanted, false);
}
