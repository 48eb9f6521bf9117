/*
 * Makes the participant that stands for a job: without an event or a job there is none, otherwise
 * TieTo, inherited from the base class, fills in ids and name.
 */
#include "model/events/cEventJobParticipant.h"

#include "model/events/cEvent.h"
#include "model/jobs/cJob.h"

const QString& cEventJobParticipant::kTableName()
{
  static const QString name = QStringLiteral("events_jobs");
  return name;
}

std::shared_ptr<cEventJobParticipant> cEventJobParticipant::NewInstanceForEventAndJob(
  const std::shared_ptr<cEvent>& event, const std::shared_ptr<cJob>& job)
{
  if (!event || !job)
    return nullptr;
  auto participant = cModel::CreateNew<cEventJobParticipant>();
  participant->TieTo(*event, job->Id(), job->Bezeichnung(false));
  return participant;
}
