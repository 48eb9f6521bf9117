/*
 * Routes every record added or removed to the one-table selection of its table, which does the id
 * bookkeeping, while the base class holds the records. The constructor feeds loaded records
 * through AddModel, so they take the same path. Per-table selections arise on first lookup.
 */
#include "db/cMultiTableModelSelection.h"

#include "db/IF_Model.h"
#include "db/cModelIDSelection.h"
#include "db/cModelRegistry.h"

cMultiTableModelSelection::cMultiTableModelSelection(const cModelIDSelection& ids)
{
  // While this constructor runs, AddModel reaches this class's evRegisterAddedModel, not an
  // override in a class derived from it.
  for (const cTable& table : ids.Tables()) {
    const cIDList* list = ids.IDLists().Find(table.Name());
    // Records made by id come through the record cache: the live ones are shared, the others
    // are loaded with one statement.
    if (const cModelRegistry::Entry* entry = cModelRegistry::Find(table.Name()); entry && entry->newInstances) {
      for (const ModelPtr& model : entry->newInstances(list->Values()))
        AddModel(model);
      continue;
    }
    // This selection is temporary; AddModel shares ownership of its records, so they outlive it.
    const cUniTableModelSelection loaded(*list, QString());
    for (const ModelPtr& model : loaded.Values())
      AddModel(model);
  }
}

cUniTableModelSelection& cMultiTableModelSelection::UniTableSelectionForTableName(const QString& tableName)
{
  std::unique_ptr<cUniTableModelSelection>& selection = mUniTableModelSelections.GetOrCreate(tableName);
  if (!selection)
    selection = std::make_unique<cUniTableModelSelection>(tableName);
  return *selection;
}

QStringList cMultiTableModelSelection::getModelTables() const
{
  QStringList tables;
  mUniTableModelSelections.ForEach([&](const QString& name, const std::unique_ptr<cUniTableModelSelection>& selection) {
    // A mere lookup creates an entry, so an entry alone does not prove the table has records.
    if (selection->IDList().IsNotEmpty())
      tables << name;
  });
  return tables;
}

void cMultiTableModelSelection::Reset()
{
  cModelSelection::Reset();
  // Destroys the one-table selections: references from UniTableSelectionForTableName must not be
  // used afterwards.
  mUniTableModelSelections.Clear();
}

void cMultiTableModelSelection::RegisterAddedID(const QString& tableName, const cID& id)
{
  UniTableSelectionForTableName(tableName).getIdList(QStringLiteral("ignore"))->Append(id);
}

void cMultiTableModelSelection::evRegisterAddedModel(IF_Model& model)
{
  UniTableSelectionForTableName(model.TableName()).registerAddedModel(model);
}

cIDList* cMultiTableModelSelection::evGetIDList(const QString& tableName)
{
  // Asking for an unknown table creates its selection, so this query can change the map.
  return UniTableSelectionForTableName(tableName).getIdList(QStringLiteral("ignore"));
}

void cMultiTableModelSelection::evUnregisterRemovedModel(IF_Model& model)
{
  UniTableSelectionForTableName(model.TableName()).UnregisterRemovedModel(model);
}
