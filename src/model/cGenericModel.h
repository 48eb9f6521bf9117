#pragma once

#include "model/cModel.h"

// A record of a table named only at run time, with no class of its own (the rows of small
// lookup tables); its display name is the row's column "name".
class cGenericModel : public cModel
{
public:
  explicit cGenericModel(const cTable& table) : mGenericTable(table) {}

  // Loads the record (cRecordSet errors and cRecordNotFoundException as the base's load).
  static std::shared_ptr<cGenericModel> Load(const cTable& table, const cID& id);
  // From the current row; a row without a column "name" raises NilObjectException.
  static std::shared_ptr<cGenericModel> FromRow(cRecordSet& row, const cTable& table);

protected:
  std::optional<cTable> evGetTable() const override { return mGenericTable; }
  bool evInitWithRecordSet(cRecordSet& row, const QString& prefix) override;

private:
  cTable mGenericTable;
};
