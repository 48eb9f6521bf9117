/*
 * Collects parameter values by position and hands the whole statement object to the connection,
 * whose runPrepared does the server work; only SQLSelect turns the outcome into a record set.
 */
#include "db/cPostgreSQLPreparedStatement.h"

#include "db/cPGDatabase.h"
#include "db/cRecordSet.h"

cPostgreSQLPreparedStatement::cPostgreSQLPreparedStatement(cPGDatabase& connection, QString sql, QString name)
  : mConnection(connection), mSQL(std::move(sql)), mName(std::move(name))
{}

void cPostgreSQLPreparedStatement::Bind(int index, const QVariant& value)
{
  if (index < 0)
    return;
  // Gaps are filled with null values: binding index 2 on an empty list leaves three entries, with
  // "$1" and "$2" NULL until they are bound.
  while (mValues.size() <= index)
    mValues.append(QVariant());
  mValues[index] = value;
}

void cPostgreSQLPreparedStatement::Bind(const QVariantList& values) { mValues = values; }

std::shared_ptr<cRecordSet> cPostgreSQLPreparedStatement::SQLSelect()
{
  PgResultPtr result = mConnection.runPrepared(*this);
  if (!result)
    return nullptr;
  return cRecordSet::NewInstanceForRecordSet(std::move(result), std::nullopt, 0);
}

void cPostgreSQLPreparedStatement::SQLExecute() { mConnection.runPrepared(*this); }
