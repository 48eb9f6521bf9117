/*
 * Makes the participant that stands for a person: without an event or a person there is none,
 * otherwise TieTo copies the person's id and display name and the event's id.
 */
#include "model/events/cEventPersonParticipant.h"

#include "model/events/cEvent.h"
#include "model/persons/cPerson.h"

const QString& cEventPersonParticipant::kTableName()
{
  static const QString name = QStringLiteral("events_personen");
  return name;
}

std::shared_ptr<cEventPersonParticipant> cEventPersonParticipant::NewInstanceForEventAndPerson(
  const std::shared_ptr<cEvent>& event, const std::shared_ptr<cPerson>& person)
{
  if (!event || !person)
    return nullptr;
  auto participant = cModel::CreateNew<cEventPersonParticipant>();
  participant->TieTo(*event, person->Id(), person->Bezeichnung(false));
  return participant;
}
