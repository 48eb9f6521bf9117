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

std::shared_ptr<cJobSelection> cJobSelection::NewInstanceForRows(cRecordSet& rows)
{
  auto selection = std::make_shared<cJobSelection>();
  selection->AddRows(rows);
  return selection;
}

std::shared_ptr<cJobSelection> cJobSelection::NewInstanceForCompanyUnitID(const cID& unitId)
{
  return OfDetailRows(QStringLiteral("companyunits_id=") + unitId.getAsSQLFriendlyString());
}

std::shared_ptr<cJobSelection> cJobSelection::NewInstanceForPersonID(const cID& personId)
{
  // Oldest first, so that "the first full-time job" is the same job on every read.
  return OfDetailRows(QStringLiteral("personen_id=") + personId.getAsSQLFriendlyString() +
                      QStringLiteral(" order by id"));
}

std::shared_ptr<cJobSelection> cJobSelection::OfDetailRows(const QString& condition)
{
  auto selection = std::make_shared<cJobSelection>();
  selection->AddRows(
    *DB::DB_Select(QStringLiteral("Select * from vw_jobs_detail where ") + condition, cTable(cJob::kTableName()), 0));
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

std::optional<cID> cJobSelection::getFullTimeJobID() const
{
  for (const std::shared_ptr<cJob>& job : Jobs())
    if (job->IsFullTimeJob())
      return job->Id();
  return std::nullopt;
}
