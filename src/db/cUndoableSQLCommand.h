#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <memory>

class cSQLCommand;

// A change that can be taken back: the statement that makes it, the statement that reverses
// it, and the title under which the Undo menu offers it. Each run goes through a new unit of
// work, so it is one transaction of its own. Never changes after construction.
class cUndoableSQLCommand
{
public:
  // Called on the main thread when a threaded run has ended: no exception on success.
  using Completion = std::function<void(std::exception_ptr failure)>;

  cUndoableSQLCommand(std::shared_ptr<const cSQLCommand> doCommand, std::shared_ptr<const cSQLCommand> undoCommand,
                      const QString& menuItemText);
  // Commands without record id made of the two texts.
  cUndoableSQLCommand(const QString& doSQL, const QString& undoSQL, const QString& menuItemText);

  const QString& MenuItemText() const { return mMenuItemText; }
  const std::shared_ptr<const cSQLCommand>& DoSQLCommand() const { return mDoCommand; }
  const std::shared_ptr<const cSQLCommand>& UndoSQLCommand() const { return mUndoCommand; }

  // Runs the do statement; true when it was written. A failed statement raises.
  bool DoCommand() const;
  // Runs the undo statement; true when it was written. A failed statement raises.
  bool UndoCommand() const;
  // Runs the do statement in the user connection's query thread and returns at once. The
  // outcome reaches done on the main thread; without done a failure is reported there.
  void DoCommandInThread(Completion done = {}) const;

private:
  static bool Run(const std::shared_ptr<const cSQLCommand>& command);

  std::shared_ptr<const cSQLCommand> mDoCommand;
  std::shared_ptr<const cSQLCommand> mUndoCommand;
  QString mMenuItemText;
};
