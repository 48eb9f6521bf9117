#include "db/cModelSelection.h"

#include "db/IF_Model.h"
#include "db/cModelID.h"
#include "db/cModelIDSelection.h"
#include "foundation/ExceptionHelpers.h"
#include "foundation/NilObjectException.h"
#include "foundation/OutOfBoundsException.h"

#include <QStringList>
#include <QVariant>

QString cModelSelection::KeyOf(IF_Model& model) { return model.ModelId(true).stringValue(); }

void cModelSelection::AddModel(const ModelPtr& model)
{
  if (!model)
    return;
  mModels.Set(KeyOf(*model), model);
  registerAddedModel(*model);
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
  for (const ModelPtr& model : Values())
    if (model->TableName().compare(tableName, Qt::CaseInsensitive) == 0)
      RemoveModel(model);
}

void cModelSelection::Reset() { mModels.Clear(); }

std::vector<cModelSelection::ModelPtr> cModelSelection::Values() const
{
  std::vector<ModelPtr> values;
  values.reserve(size_t(Count()));
  mModels.ForEach([&](const QString&, const ModelPtr& model) { values.push_back(model); });
  return values;
}

cModelSelection::ModelPtr cModelSelection::getModelForOneBasedIndex(qint64 position) const
{
  ExceptionHelpers::Assert(position >= 1, QStringLiteral("OneBasedIndex>=1"));
  return position > Count() ? nullptr : mModels.ValueAt(position - 1);
}

cModelSelection::ModelPtr cModelSelection::getModelForIndex(qint64 index) const
{
  if (!HasIndex(index))
    return nullptr;
  try {
    return Value(getKeyForZeroBasedIndex(index));
  } catch (const NilObjectException&) {
    return nullptr;
  }
}

cModelSelection::ModelPtr cModelSelection::getModelForModelId(const cModelID& id) const
{
  const ModelPtr* found = mModels.Find(id.stringValue());
  return found ? *found : nullptr;
}

cModelSelection::ModelPtr cModelSelection::Value(const QString& key) const
{
  const ModelPtr* found = mModels.Find(key);
  if (!found)
    throw NilObjectException(QStringLiteral("Die Auswahl enthält keinen Datensatz „%1“.").arg(key));
  return *found;
}

QString cModelSelection::getKeyForZeroBasedIndex(qint64 index) const
{
  if (!HasIndex(index))
    throw OutOfBoundsException(QStringLiteral("Die Auswahl hat keine Position %1.").arg(index));
  return mModels.KeyAt(index);
}

qint64 cModelSelection::getIndexForModel(IF_Model& model) const { return mModels.IndexOf(KeyOf(model)); }

bool cModelSelection::IsModelInMe(IF_Model& model) const { return getModelForModelId(model.ModelId(false)) != nullptr; }

cModelSelection::ModelPtr cModelSelection::getModelForModelBezeichnung(const QString& bezeichnung) const
{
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
  for (const ModelPtr& model : Values())
    if (model->PermissionToWriteGranted(true))
      model->ChangeProperty(propertyName, value);
}

std::shared_ptr<cModelSelection> cModelSelection::getAsModelSelection()
{
  if (std::shared_ptr<cModelSelection> self = weak_from_this().lock())
    return self;
  return std::shared_ptr<cModelSelection>(std::shared_ptr<cModelSelection>(), this);
}
