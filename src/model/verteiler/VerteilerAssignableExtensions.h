#pragma once

#include "db/cIDList.h"

#include <memory>
#include <optional>

class cModel;
class cUndoableSQLCommand;
class cVerteilerEintraegeRecordSet;

// The distribution lists of one record (a person, job, company unit or company), from the
// record's side: which lists hold it, and the undoable commands that take it off its lists or put
// it on a set of lists. The commands change nothing themselves; the caller runs them.
namespace VerteilerAssignableExtensions {

// The lists that hold the record (for a company: those of its units); a new record first gets its
// id.
std::optional<cIDList> VerteilerIDs(cModel& record);
qint64 NumOfVerteiler(cModel& record);
// The record's entries, one row each.
std::shared_ptr<cVerteilerEintraegeRecordSet> VerteilerEintraegeRecordSet(cModel& record);

// Takes the record off the lists that hold it now, and only those; the undo puts it back on them.
// None without a record, for a record that is no person, job or company unit, and when the user
// may not change one of those lists (the user has been told).
std::shared_ptr<cUndoableSQLCommand> DeleteFromVerteiler(cModel* record);
// Puts the record on the lists; the undo takes it off only the lists it was not on before. None
// as for DeleteFromVerteiler.
std::shared_ptr<cUndoableSQLCommand> AssignToVerteiler(cModel* record, const cIDList& lists);

}  // namespace VerteilerAssignableExtensions
