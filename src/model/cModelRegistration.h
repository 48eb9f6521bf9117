#pragma once

#include "db/cModelRegistry.h"
#include "model/cModel.h"

// Which factories make a record class: by id (the load by table name and id) and/or from a row
// (the row factory and the loading selections).
enum class ModelMadeBy { ID = 1, Row = 2, IDAndRow = 3 };

// Registers a record class for its table. A class registers itself once, in its own source
// file, so that no lower layer has to know it:
//
//   namespace { const cModelRegistration<cPerson> registration(QStringLiteral("personen"), ModelMadeBy::IDAndRow); }
template <class T>
class cModelRegistration
{
public:
  cModelRegistration(const QString& table, ModelMadeBy madeBy)
  {
    cModelRegistry::Entry entry;
    entry.table = table;
    if (int(madeBy) & int(ModelMadeBy::ID)) {
      entry.loadByID = [](const cModelID& id) -> std::shared_ptr<IF_Model> { return cModel::Load<T>(id); };
      entry.loadByIDs = [table](const std::vector<cID>& ids) {
        return asModels(cModel::LoadMany<T>(cTable(table), ids));
      };
      entry.newInstances = [table](const std::vector<cID>& ids) { return asModels(cModel::NewInstances(table, ids)); };
    }
    if (int(madeBy) & int(ModelMadeBy::Row))
      entry.fromRow = [](cRecordSet& row) -> std::shared_ptr<IF_Model> { return cModel::FromRow<T>(row); };
    cModelRegistry::Register(std::move(entry));
  }

private:
  static std::vector<std::shared_ptr<IF_Model>> asModels(const std::vector<std::shared_ptr<cModel>>& records)
  {
    return std::vector<std::shared_ptr<IF_Model>>(records.begin(), records.end());
  }
};
