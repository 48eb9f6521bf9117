#pragma once

#include "db/cModelSelection.h"
#include "db/cUniTableModelSelection.h"

#include <QStringList>

// Records of any tables in one selection. The records live in this selection only; per table a
// one-table selection keeps that table's id list (made on first need, kept when it empties), so
// that callers can ask for the ids of one table. The unit of work keeps its new, changed and
// deleted records in three of them; the recipient set derives from it.
class cMultiTableModelSelection : public cModelSelection
{
public:
  cMultiTableModelSelection() = default;
  // Loads the records of the ids: one statement per table, as cUniTableModelSelection loads.
  explicit cMultiTableModelSelection(const cModelIDSelection& ids);

  // The one-table selection of that table, made empty when there is none yet.
  cUniTableModelSelection& UniTableSelectionForTableName(const QString& tableName);
  const CiOrderedMap<std::unique_ptr<cUniTableModelSelection>>& UniTableModelSelections() const
  {
    return mUniTableModelSelections;
  }
  // The tables that hold records, in the order they were first needed.
  QStringList getModelTables() const;

  // Also forgets the per-table id lists, which would otherwise name records no longer held.
  void Reset() override;

protected:
  // Enters a member of that table and id whose record is not made yet in the table's id list, as
  // adding its record would.
  void RegisterAddedID(const QString& tableName, const cID& id);

  void evRegisterAddedModel(IF_Model& model) override;
  cIDList* evGetIDList(const QString& tableName) override;
  void evUnregisterRemovedModel(IF_Model& model) override;

private:
  CiOrderedMap<std::unique_ptr<cUniTableModelSelection>> mUniTableModelSelections;
};
