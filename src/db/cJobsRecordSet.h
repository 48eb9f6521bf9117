#pragma once

#include "cRecordSet.h"

#include <memory>

class cIDList;

// Jobs read from the job list view: those of given ids, or those of one company.
class cJobsRecordSet : public cRecordSet
{
public:
  explicit cJobsRecordSet(const cIDList& jobIds);
  static std::shared_ptr<cJobsRecordSet> NewInstanceForCompanyID(const cID& companyId);
  // The statement of NewInstanceForCompanyID.
  static QString SQLForCompanyID(const cID& companyId);

protected:
  explicit cJobsRecordSet(const QString& sql) : cRecordSet(sql, cTable(QStringLiteral("jobs"))) {}
};
