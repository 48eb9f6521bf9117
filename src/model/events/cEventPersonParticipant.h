#pragma once

#include "model/events/cEventParticipant.h"

// A person taking part in an event (table events_personen).
class cEventPersonParticipant : public cEventParticipant
{
public:
  static const QString& kTableName();

  cEventPersonParticipant() = default;

  // A new participant of the event for the loaded person; the create right is asked first.
  static std::shared_ptr<cEventPersonParticipant> NewInstanceForEventAndPerson(const std::shared_ptr<cEvent>& event,
                                                                               const std::shared_ptr<cPerson>& person);

protected:
  std::optional<cTable> evGetTable() const override { return cTable(kTableName()); }
  std::vector<cField> evGetDBFields() const override { return ParticipantFields(QStringLiteral("personen_id")); }
};
