#pragma once

#include "db/cSQLCommand.h"

#include <QList>
#include <QStringList>

#include <memory>

class IF_Database;

// An ordered list of commands that goes to the server as one text, so that the server runs it
// as one transaction: all statements take effect or none.
class cSQLScript
{
public:
  using CommandPtr = std::shared_ptr<const cSQLCommand>;

  // Appends each command of another script (a different object), in order.
  void Append(const cSQLScript* other);
  // Appends a command; a null command does nothing. A second insert command for a record whose
  // insert command the script already holds is not appended.
  void Append(CommandPtr command);
  // Appends a new command without record id; the empty text does nothing.
  void Append(const QString& sql);
  // Places a new command without record id at index (0 to the number of commands); the empty
  // text does nothing. An index out of range throws std::out_of_range.
  void insert(const QString& sql, int index);

  bool IsEmpty() const { return mSQLCommands.isEmpty(); }
  int getNumOfCommands() const { return int(mSQLCommands.size()); }
  // The script's own list.
  QList<CommandPtr>& Values() { return mSQLCommands; }
  QStringList getCommands() const;
  // The texts joined by ";" (nothing after the last).
  QString getCommandString() const;
  // The commands cut into new scripts of size commands each (0: one script); the chunks carry
  // copies of the texts without record ids.
  QList<cSQLScript> getCommandsInChunks(int size) const;

  // Sends the script on the connection (the user connection when none is given). On success the
  // script is emptied and true returned. A connection that raises leaves the script as it is.
  // A connection that reports failure by its result gets a rollback, and the short form of its
  // error is shown when showError is set.
  bool Execute(IF_Database* connection, bool showError, bool inThread);

private:
  QList<CommandPtr> mSQLCommands;
};
