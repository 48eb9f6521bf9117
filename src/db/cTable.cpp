/*
 * Derives the detail view from the table name, vw_jobs_detail for "jobs", and reads the rows
 * through it. Comparison only tells equal from unequal, and a null table counts as unequal.
 */
#include "cTable.h"

#include "DB.h"
#include "SQLIdentifiers.h"
#include "cRecordSet.h"
#include "cSQLQuery.h"

int cTable::Operator_Compare(const cTable* other) const
{
  if (!other)
    return 1;
  return mName.compare(other->mName, Qt::CaseInsensitive) == 0 ? 0 : 1;
}

QString cTable::DetailViewName() const { return QStringLiteral("vw_") + mName + QStringLiteral("_detail"); }

std::shared_ptr<cSQLQuery> cTable::DetailSQLQuery() const
{
  return std::make_shared<cSQLQuery>(QStringLiteral("Select * from ") + SQLIdentifiers::Quoted(DetailViewName()));
}

std::shared_ptr<cRecordSet> cTable::RecordSet() const { return DB::DB_Select(DetailSQLQuery(), *this, 2); }
