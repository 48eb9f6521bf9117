/*
 * Adds nothing to the base displayer; list, query and table are handed through as given.
 */
#include "ui/lists/cFlatRecordSetDisplayer.h"

cFlatRecordSetDisplayer::cFlatRecordSetDisplayer(cModelIDListbox* list, std::shared_ptr<cSQLQuery> query,
                                                 std::optional<cTable> table)
  : cRecordSetDisplayer(list, std::move(query), std::move(table))
{}
