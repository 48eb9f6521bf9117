/*
 * Chooses between the two kinds of participant by table name and fills the data they share. Rows
 * of the common view, record ids and the logged-in user each have their own way in, and all of
 * them end in one of the two derived classes or in null. New participants get event, record and
 * name through TieTo; stored ones get them from the row. ParticipantFields then builds the field
 * list for both tables, which differ in one column.
 */
#include "model/events/cEventParticipant.h"

#include "db/IF_CurrentUser.h"
#include "db/cRecordSet.h"
#include "model/events/cEvent.h"
#include "model/events/cEventJobParticipant.h"
#include "model/events/cEventPersonParticipant.h"
#include "model/jobs/cJob.h"
#include "model/persons/cPerson.h"

namespace {

// Upper and lower case do not matter, but the whole name must match.
bool isTable(const QString& table, const char* name)
{
  return table.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

}  // namespace

std::shared_ptr<cEventParticipant> cEventParticipant::NewInstanceForRecordSet(cRecordSet& row)
{
  const QString kind = row.stringValue(QStringLiteral("table"));
  if (isTable(kind, "jobs"))
    return cModel::FromRow<cEventJobParticipant>(row);
  if (isTable(kind, "personen"))
    return cModel::FromRow<cEventPersonParticipant>(row);
  return nullptr;
}

std::shared_ptr<cEventParticipant> cEventParticipant::NewInstanceForModelID(const std::optional<cModelID>& id,
                                                                            const std::shared_ptr<cEvent>& event)
{
  // Checked before the table is looked at, so nothing is loaded for a participant that could not
  // be tied to an event.
  if (!id || !event)
    return nullptr;
  if (isTable(id->TableName(), "jobs"))
    return cEventJobParticipant::NewInstanceForEventAndJob(event, cModel::Load<cJob>(*id));
  if (isTable(id->TableName(), "personen"))
    return cEventPersonParticipant::NewInstanceForEventAndPerson(event, cModel::Load<cPerson>(*id));
  return nullptr;
}

std::shared_ptr<cEventParticipant> cEventParticipant::NewInstanceForCreator(cEvent& event)
{
  const std::shared_ptr<IF_CurrentUser> user = IF_CurrentUser::current();
  const std::optional<cModelID> own = user ? user->UserModelID() : std::nullopt;
  // No login, no record behind it or no valid id: the event simply gets no creator.
  if (!own || !own->HasValidID())
    return nullptr;
  std::shared_ptr<cEventParticipant> participant;
  if (isTable(own->TableName(), "jobs"))
    participant = cModel::CreateNew<cEventJobParticipant>();
  else if (isTable(own->TableName(), "personen"))
    participant = cModel::CreateNew<cEventPersonParticipant>();
  else
    return nullptr;
  participant->TieTo(event, own->ID(), user->Bezeichnung(false));
  // The state is set explicitly so that ParticipantFields writes its column; left absent, the
  // server would choose the state.
  participant->mAcceptanceStateID = cID(kZusage, false);
  participant->mNotiz = QStringLiteral("Hat den Termin angelegt.");
  return participant;
}

void cEventParticipant::TieTo(const cEvent& event, const cID& participant, const QString& name)
{
  mParticipantsRealID = participant;
  mEventID = const_cast<cEvent&>(event).Id();
  setBezeichnung(name);
}

bool cEventParticipant::evInitPartnerWithRecordSet(cRecordSet& row, const QString& /*prefix*/)
{
  setBezeichnung(row.stringValue(QStringLiteral("f_personen_getfullname")));
  // An empty column becomes the null id, not an absent state, so a later write of this participant
  // includes the column.
  mAcceptanceStateID = row.getAsId(QStringLiteral("eventacceptancestates_id")).value_or(cNullId());
  mNotiz = row.stringValue(QStringLiteral("notiz"));
  mParticipantsRealID = row.getAsId(QStringLiteral("participant_id")).value_or(cNullId());
  mEventID = row.getAsId(QStringLiteral("events_id")).value_or(cNullId());
  return true;
}

QString cEventParticipant::AcceptanceStateText(const std::optional<cID>& state)
{
  // An absent state, the null id and the number 0 all count as no answer yet; this is settled
  // before the switch, whose default is for unknown numbers.
  if (!state || state->IsNullId() || state->getAsInteger() == 0)
    return QStringLiteral("noch keine Reaktion");
  switch (state->getAsInteger()) {
  case kZusage:
    return QStringLiteral("Zusage");
  case kAbsage:
    return QStringLiteral("Absage");
  case kEventuell:
    return QStringLiteral("Eventuell");
  default:
    return QString();
  }
}

QString cEventParticipant::getAcceptanceState() const { return AcceptanceStateText(mAcceptanceStateID); }

std::vector<cField> cEventParticipant::ParticipantFields(const QString& column) const
{
  std::vector<cField> fields{IdField()};
  // Without a state the column is left out, and a new row takes the server's.
  if (mAcceptanceStateID)
    fields.emplace_back(QStringLiteral("eventacceptancestates_id"), mAcceptanceStateID->getAsSQLFriendlyString());
  fields.push_back(cField::Text(QStringLiteral("notiz"), mNotiz));
  // The one column that differs: jobs_id for a job, personen_id for a person.
  fields.emplace_back(column, mParticipantsRealID.getAsSQLFriendlyString());
  fields.emplace_back(QStringLiteral("events_id"), mEventID.getAsSQLFriendlyString());
  return fields;
}
