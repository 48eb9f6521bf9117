/*
 * Trims the statement text once at construction, so that the insert test can look at its very
 * first characters.
 */
#include "db/cSQLCommand.h"

#include "db/DB.h"
#include "foundation/cError.h"

cSQLCommand::cSQLCommand(const QString& sql, const QString& modelId) : mCommand(sql.trimmed()), mModelId(modelId) {}

bool cSQLCommand::IsAnInsertCommand() const
{
  return mCommand.startsWith(QLatin1String("insert "), Qt::CaseInsensitive);
}

cError cSQLCommand::Check() const { return DB::DB_SQLCheck(mCommand); }
