/*
 * Collects commands in order and hands them to a connection as one script, emptying the list only
 * on success. Repeated inserts are filtered in the overload that takes a command; appending
 * another script goes through it, while plain texts have no record id and skip that check.
 */
#include "db/cSQLScript.h"

#include "db/DB.h"
#include "db/IF_Database.h"
#include "db/cPGDatabase.h"
#include "foundation/UIStuff.h"

#include <stdexcept>

void cSQLScript::Append(const cSQLScript* other)
{
  // Appending a script to itself would grow the list while the loop runs over it.
  if (!other || other == this)
    return;
  for (const CommandPtr& command : other->mSQLCommands)
    Append(command);
}

void cSQLScript::Append(CommandPtr command)
{
  if (!command)
    return;
  if (command->IsAnInsertCommand() && command->hasModelId()) {
    for (const CommandPtr& held : mSQLCommands)
      if (held->IsAnInsertCommand() && held->ModelId().compare(command->ModelId(), Qt::CaseInsensitive) == 0)
        return;
  }
  mSQLCommands.append(std::move(command));
}

void cSQLScript::Append(const QString& sql)
{
  if (sql.isEmpty())
    return;
  mSQLCommands.append(std::make_shared<const cSQLCommand>(sql));
}

void cSQLScript::insert(const QString& sql, int index)
{
  if (sql.isEmpty())
    return;
  if (index < 0 || index > mSQLCommands.size())
    throw std::out_of_range("cSQLScript::insert: index out of range");
  mSQLCommands.insert(index, std::make_shared<const cSQLCommand>(sql));
}

QStringList cSQLScript::getCommands() const
{
  QStringList texts;
  texts.reserve(mSQLCommands.size());
  for (const CommandPtr& command : mSQLCommands)
    texts << command->getSQL();
  return texts;
}

QString cSQLScript::getCommandString() const { return getCommands().join(';'); }

QList<cSQLScript> cSQLScript::getCommandsInChunks(int size) const
{
  QList<cSQLScript> chunks;
  const int step = size < 0 ? -size : size;
  for (int i = 0; i < mSQLCommands.size(); ++i) {
    // A chunk starts at each multiple of step: 5 commands with size 2 give chunks of 2, 2 and 1.
    // Step 0 is tested first to avoid a division by zero, and a negative size counts as positive.
    if (step == 0 ? i == 0 : i % step == 0)
      chunks.append(cSQLScript());
    chunks.last().Append(mSQLCommands.at(i)->getSQL());
  }
  return chunks;
}

bool cSQLScript::Execute(IF_Database* connection, bool showError, bool inThread)
{
  // Keeps the user connection alive during the call, since connection is only a raw pointer to it.
  std::shared_ptr<cPGDatabase> userConnection;
  if (!connection) {
    userConnection = DB::getUserConnection(true, true);
    connection = userConnection.get();
  }
  if (connection->sqlExecute(*this, inThread)) {
    mSQLCommands.clear();
    return true;
  }
  const QString message = connection->UserFriendlyErrorMessage();
  connection->Rollback();
  if (showError)
    UIStuff::gMessage(message, QString(), QStringLiteral("Ok"));
  return false;
}
