#pragma once

#include <memory>

class cModel;
class cModelIDSelection;
class cUndoableSQLCommand;

// A record to which other records can be assigned (dropped onto it in a tree).
class IF_Assigner
{
public:
  virtual ~IF_Assigner() = default;

  // Takes the record under this one; with askUser the user confirms first. True when done.
  virtual bool AssignToMe(const std::shared_ptr<cModel>& record, bool askUser) = 0;
  virtual bool IsModelAssignable(const cModel& record) = 0;
  // The command that assigns the records and can be undone; none when the record offers none.
  virtual std::shared_ptr<cUndoableSQLCommand> CreateUndoableAssignCommand(const cModelIDSelection& ids, bool copy) = 0;
};
