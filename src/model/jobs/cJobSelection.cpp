#include "model/jobs/cJobSelection.h"

#include "db/DB.h"
#include "db/cJobsRecordSet.h"
#include "db/cRecordSet.h"
#include "model/jobs/cJob.h"

cJobSelection::cJobSelection() : cUniTableModelSelection(cJob::kTableName()) {}

std::shared_ptr<cJobSelection> cJobSelection::NewInstanceForCompanyID(const cID& companyId)
{
  auto selection = std::make_shared<cJobSelection>();
  selection->AddRows(*cJobsRecordSet::NewInstanceForCompanyID(companyId));
  return selection;
}

std::shared_ptr<cJobSelection> cJobSelection::NewInstanceForCompanyUnitID(const cID& unitId)
{
  auto selection = std::make_shared<cJobSelection>();
  selection->AddRows(*DB::DB_Select(
    QStringLiteral("Select * from vw_jobs_detail where companyunits_id=") + unitId.getAsSQLFriendlyString(),
    cTable(cJob::kTableName()), 0));
  return selection;
}

void cJobSelection::AddRows(cRecordSet& rows)
{
  for (; !rows.isEOF(); rows.moveNext())
    AddModel(cModel::FromRow<cJob>(rows));
}

std::shared_ptr<cJob> cJobSelection::getJobForIndex(qint64 index) const
{
  return std::dynamic_pointer_cast<cJob>(getModelForIndex(index));
}

std::shared_ptr<cJob> cJobSelection::getJobForModelId(const cModelID& id) const
{
  return std::dynamic_pointer_cast<cJob>(getModelForModelId(id));
}

std::vector<std::shared_ptr<cJob>> cJobSelection::Jobs() const
{
  std::vector<std::shared_ptr<cJob>> jobs;
  for (const ModelPtr& model : Values())
    if (auto job = std::dynamic_pointer_cast<cJob>(model))
      jobs.push_back(std::move(job));
  return jobs;
}
