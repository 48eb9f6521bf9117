#pragma once

#include "model/events/cEventParticipant.h"

// A job taking part in an event (table events_jobs).
class cEventJobParticipant : public cEventParticipant
{
public:
  static const QString& kTableName();

  cEventJobParticipant() = default;

  // A new participant of the event for the loaded job; the create right is asked first.
  static std::shared_ptr<cEventJobParticipant> NewInstanceForEventAndJob(const std::shared_ptr<cEvent>& event,
                                                                         const std::shared_ptr<cJob>& job);

protected:
  std::optional<cTable> evGetTable() const override { return cTable(kTableName()); }
  std::vector<cField> evGetDBFields() const override { return ParticipantFields(QStringLiteral("jobs_id")); }
};
