#pragma once

#include "db/cModelID.h"
#include "ui/lists/cRecordSetDisplayer.h"

// Shows trees and loads a row's children when the row is expanded: the stored query restricted
// to the row's record as parent, run anew on every expansion.
class cHierarchicalRecordSetDisplayer : public cRecordSetDisplayer
{
  Q_OBJECT

public:
  cHierarchicalRecordSetDisplayer(cModelIDListbox* list, std::shared_ptr<cSQLQuery> query, std::optional<cTable> table);

  // Loads the children of the row below it. With a query thread they arrive later and go below
  // the row that then shows the record, if it is still expanded and has no children yet.
  void ExpandRow(int row);
  int getLevelForRow(int row) const;
  // Child queries run so far.
  int ChildQueries() const { return mChildQueries; }
  // Child queries sent to the query thread whose rows have not been taken yet.
  bool IsLoadingChildren() const { return mChildrenOnTheirWay > 0; }

private:
  void insertChildren(const cModelID& parent, cRecordSet& rs, const QString& subTable);

  int mChildQueries = 0;
  int mChildrenOnTheirWay = 0;
};
