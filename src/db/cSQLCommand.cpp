#include "db/cSQLCommand.h"

cSQLCommand::cSQLCommand(const QString& sql, const QString& modelId) : mCommand(sql.trimmed()), mModelId(modelId) {}

bool cSQLCommand::IsAnInsertCommand() const
{
  return mCommand.startsWith(QLatin1String("insert "), Qt::CaseInsensitive);
}
