/*
 * Builds records of tables known only at run time, by id or from the current row. Both ways use
 * the base's Constructor; the hook here takes nothing but the name from the row.
 */
#include "model/cGenericModel.h"

#include "db/cRecordSet.h"

std::shared_ptr<cGenericModel> cGenericModel::Load(const cTable& table, const cID& id)
{
  auto record = std::make_shared<cGenericModel>(table);
  record->Constructor(cModelID(table, id));
  return record;
}

std::shared_ptr<cGenericModel> cGenericModel::FromRow(cRecordSet& row, const cTable& table)
{
  auto record = std::make_shared<cGenericModel>(table);
  record->Constructor(row, QString());
  return record;
}

bool cGenericModel::evInitWithRecordSet(cRecordSet& row, const QString&)
{
  // The name column is never prefixed.
  setBezeichnung(row.stringValue(QStringLiteral("name")));
  return true;
}
