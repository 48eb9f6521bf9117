/*
 * Builds the SELECT for a list of job ids or for one company and hands it to cRecordSet through
 * the protected constructor, which names "jobs" as the table.
 */
#include "cJobsRecordSet.h"

#include "cIDList.h"

cJobsRecordSet::cJobsRecordSet(const cIDList& jobIds)
  : cJobsRecordSet(QStringLiteral("Select * from vw_jobs_list where id =any (") + jobIds.getAsSQLFriendlyArrayString() +
                   QLatin1Char(')'))
{}

std::shared_ptr<cJobsRecordSet> cJobsRecordSet::NewInstanceForCompanyID(const cID& companyId)
{
  // Plain new, because std::make_shared cannot reach the protected constructor.
  return std::shared_ptr<cJobsRecordSet>(new cJobsRecordSet(SQLForCompanyID(companyId)));
}

QString cJobsRecordSet::SQLForCompanyID(const cID& companyId)
{
  return QStringLiteral("Select * from vw_jobs_list where companies_id =") + companyId.getAsSQLConditionString();
}
