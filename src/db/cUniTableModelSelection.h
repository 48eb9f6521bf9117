#pragma once

#include "db/cIDList.h"
#include "db/cModelSelection.h"

// The records of one table, with the id list of their ids kept in step. Typed selections
// (jobs, company units, departments, ...) derive from it with their table name.
class cUniTableModelSelection : public cModelSelection
{
public:
  explicit cUniTableModelSelection(const QString& tableName);
  // Takes the id list and loads the records of its ids in one statement from the view (empty:
  // vw_<table>_detail), each made by the record class of the table from its row. An id without
  // a row stays in the list without a record.
  cUniTableModelSelection(cIDList idList, const QString& viewName);

  // The record of this table with that id, when it is in the selection.
  ModelPtr getModelForId(const cID& id) const;
  const cTable& Table() const { return mIDList.Table(); }
  // The selection's own list: changing it changes the selection's list.
  cIDList& IDList() { return mIDList; }
  const cIDList& IDList() const { return mIDList; }
  // Replaces the list without touching the records.
  void SetIDList(cIDList list) { mIDList = std::move(list); }

protected:
  void evRegisterAddedModel(IF_Model& model) override;
  // The list whatever table name is asked for.
  cIDList* evGetIDList(const QString&) override { return &mIDList; }
  void evUnregisterRemovedModel(IF_Model& model) override;

private:
  cIDList mIDList;
};
