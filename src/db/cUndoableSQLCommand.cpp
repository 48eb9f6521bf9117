#include "db/cUndoableSQLCommand.h"

#include "db/DB.h"
#include "db/cPGDatabase.h"
#include "db/cSQLCommand.h"
#include "db/cSQLScript.h"
#include "db/cUnitOfWork.h"

#include <stdexcept>

cUndoableSQLCommand::cUndoableSQLCommand(std::shared_ptr<const cSQLCommand> doCommand,
                                         std::shared_ptr<const cSQLCommand> undoCommand, const QString& menuItemText)
  : mDoCommand(std::move(doCommand)), mUndoCommand(std::move(undoCommand)), mMenuItemText(menuItemText)
{}

cUndoableSQLCommand::cUndoableSQLCommand(const QString& doSQL, const QString& undoSQL, const QString& menuItemText)
  : cUndoableSQLCommand(std::make_shared<const cSQLCommand>(doSQL), std::make_shared<const cSQLCommand>(undoSQL),
                        menuItemText)
{}

bool cUndoableSQLCommand::Run(const std::shared_ptr<const cSQLCommand>& command)
{
  const auto unit = cUnitOfWork::New();
  unit->registerSQLCommand(command);
  return unit->commit(false);
}

bool cUndoableSQLCommand::DoCommand() const { return Run(mDoCommand); }

bool cUndoableSQLCommand::UndoCommand() const { return Run(mUndoCommand); }

void cUndoableSQLCommand::DoCommandInThread(Completion done) const
{
  const auto unit = cUnitOfWork::New();
  unit->registerSQLCommand(mDoCommand);
  // The statement has not run when this returns: its outcome goes to done (or, without one, to
  // the failure report on the main thread) instead of being taken for success here.
  unit->commit(true, std::move(done));
}
