#pragma once

#include <QString>

class cError;

// One statement text (possibly several statements separated by ";"), with the record it
// concerns. Immutable.
class cSQLCommand
{
public:
  // The text is kept without leading and trailing white space. modelId is the record id text
  // ("table:id"), empty for none.
  explicit cSQLCommand(const QString& sql, const QString& modelId = {});

  const QString& getSQL() const { return mCommand; }
  // True when the text begins with "insert " in any letter case.
  bool IsAnInsertCommand() const;
  const QString& ModelId() const { return mModelId; }
  bool hasModelId() const { return !mModelId.isEmpty(); }
  // Tries the statement on the user connection in a transaction that is always rolled back: no
  // error when the server would accept it, else the server's.
  cError Check() const;

private:
  QString mCommand;
  QString mModelId;
};
