#pragma once

#include "model/contactpartners/cContactPartner.h"

#include <memory>
#include <optional>

class cEvent;
class cJob;
class cPerson;

// A job or a person taking part in an event, with its answer to the invitation (the acceptance
// state) and a note. The two kinds live in two tables (cEventJobParticipant: events_jobs,
// cEventPersonParticipant: events_personen) and are read together through vw_event_participants.
// Of the contact data a participant carries only its display name (never written) and the note.
class cEventParticipant : public cContactPartner
{
public:
  // The acceptance states by id.
  static constexpr qint64 kZusage = 1;
  static constexpr qint64 kAbsage = 2;
  static constexpr qint64 kEventuell = 3;

  // The participant of the view's current row: by its "table" ("jobs" or "personen"); none for
  // any other kind.
  static std::shared_ptr<cEventParticipant> NewInstanceForRecordSet(cRecordSet& row);
  // A new participant of the event for the job or person of the record id (loaded first; a
  // missing row raises cRecordNotFoundException); none for another table or a missing argument.
  // The create right is asked first (cUserPermissionViolationException when refused).
  static std::shared_ptr<cEventParticipant> NewInstanceForModelID(const std::optional<cModelID>& id,
                                                                  const std::shared_ptr<cEvent>& event);
  // A new participant of the event for the logged-in user's own job or person, which has agreed
  // ("Hat den Termin angelegt."); none for a login that is neither.
  static std::shared_ptr<cEventParticipant> NewInstanceForCreator(cEvent& event);

  // "noch keine Reaktion" without a state (or for the null id), else "Zusage", "Absage",
  // "Eventuell", and the empty text for any other number.
  QString getAcceptanceState() const;
  static QString AcceptanceStateText(const std::optional<cID>& state);

  // Absent for a new participant (its INSERT leaves the column to the server); the null id for
  // an empty column.
  std::optional<cID> mAcceptanceStateID;
  // The job's or person's id.
  cID mParticipantsRealID = cNullId();
  cID mEventID = cNullId();

protected:
  cEventParticipant() = default;
  bool evInitPartnerWithRecordSet(cRecordSet& row, const QString& prefix) override;
  // The field list of either table; column names the job's or person's column.
  std::vector<cField> ParticipantFields(const QString& column) const;
  // Ties a new participant to the event and the record that takes part.
  void TieTo(const cEvent& event, const cID& participant, const QString& name);
};
