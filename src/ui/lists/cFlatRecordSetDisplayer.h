#pragma once

#include "ui/lists/cRecordSetDisplayer.h"

// Shows results whose rows stand side by side.
class cFlatRecordSetDisplayer : public cRecordSetDisplayer
{
  Q_OBJECT

public:
  cFlatRecordSetDisplayer(cModelIDListbox* list, std::shared_ptr<cSQLQuery> query, std::optional<cTable> table);
};
