/*
 * Keeps an appointment's data in step between the edit window, its table row and its participants.
 * Start and end are reckoned as wall-clock times: they are relabelled as UTC for the arithmetic
 * and turned back into local time afterwards. A new event gets its defaults from a replaceable
 * clock shared by the whole program, and its creator as first participant where the login allows
 * one. Participants are not among the event's own fields; they come from a separate view and are
 * held until a fresh read replaces them.
 */
#include "model/events/cEvent.h"

#include "db/DB.h"
#include "db/cMultiTableModelSelection.h"
#include "db/cPGDatabase.h"
#include "db/cPostgreSQLPreparedStatement.h"
#include "db/cRecordSet.h"
#include "foundation/UIStuff.h"
#include "model/MemberProperties.h"
#include "model/cModelProperties.h"
#include "model/cModelRegistration.h"
#include "model/events/cEventParticipant.h"

#include <mutex>

namespace {

// Runs during static initialisation. The table name is a local static inside kTableName, so it is
// built on this first call and does not depend on the order in which globals are set up.
const cModelRegistration<cEvent> registration(cEvent::kTableName(), ModelMadeBy::IDAndRow);

std::mutex gClockMutex;
// Empty means the system clock; read and replaced only under gClockMutex.
cEvent::Clock gClock;

QDateTime now()
{
  // The clock is called while the lock is held, so a clock function must not call setClock itself:
  // the mutex is not recursive.
  std::lock_guard lock(gClockMutex);
  return gClock ? gClock() : QDateTime::currentDateTime();
}

// Date and time as the user reads them, reckoned without the zone's daylight-saving steps: an
// event from 10:00 to 11:30 lasts one and a half hours on any day.
QDateTime wallClock(const QDateTime& moment) { return QDateTime(moment.date(), moment.time(), Qt::UTC); }
// The way back from the reckoning: the same date and time digits, now read as local time.
QDateTime local(const QDateTime& wall) { return QDateTime(wall.date(), wall.time()); }

QString participantsSQL() { return QStringLiteral("Select * from vw_event_participants where events_id=$1"); }

}  // namespace

const QString& cEvent::kTableName()
{
  static const QString name = QStringLiteral("events");
  return name;
}

std::shared_ptr<cEvent> cEvent::NewInstance(const cID& id)
{
  // The cast gives null both when nothing was loaded and when the loaded model is not an event.
  return std::dynamic_pointer_cast<cEvent>(cModel::NewInstance(kTableName(), std::optional<cID>(id), false));
}

void cEvent::setClock(Clock clock)
{
  std::lock_guard lock(gClockMutex);
  gClock = std::move(clock);
}

const QStringList& cEvent::MandatoryMessages()
{
  // evMandatoryFieldsAreMissing picks its message by position, so a message moved or inserted here
  // needs the numbers there changed too.
  static const QStringList messages = {QStringLiteral("Das Startdatum fehlt."), QStringLiteral("Das Endatum fehlt."),
                                       QStringLiteral("Die Terminbezeichnung fehlt."),
                                       QStringLiteral("Der Termintyp fehlt."),
                                       QStringLiteral("Das Ende darf nicht vor dem Beginn liegen.")};
  return messages;
}

// Properties ------------------------------------------------------------------------------------

const cModelProperties& cEvent::evGetProperties() const
{
  using namespace MemberProperties;
  static const cModelProperties properties = [] {
    cModelProperties p;
    AddAccessorProperty<cEvent, QString>(
      p, QStringLiteral("mBezeichnung"), [](cEvent& e) { return e.Bezeichnung(false); },
      [](cEvent& e, const QString& v) { e.setBezeichnung(v); });
    // The type travels as a plain number; an event without a type shows 0.
    AddAccessorProperty<cEvent, qint64>(
      p, QStringLiteral("mEventType_id"),
      [](cEvent& e) { return e.mEventType_id ? e.mEventType_id->getAsInteger() : qint64(0); },
      [](cEvent& e, qint64 v) { e.mEventType_id = cID::NewInstance(v); });
    AddMemberProperty<cEvent>(p, QStringLiteral("mLocation"), &cEvent::mLocation);
    AddMemberProperty<cEvent>(p, QStringLiteral("mNotiz"), &cEvent::mNotiz);
    return p;
  }();
  return properties;
}

// Start and end ---------------------------------------------------------------------------------

void cEvent::setStarts_on_at(const QDateTime& start)
{
  // The end stays when the start is taken away. The next valid start then finds no old start to
  // measure from and leaves the end where it is.
  if (!start.isValid()) {
    mstarts_on_at.reset();
    return;
  }
  if (mstarts_on_at && mends_on_at) {
    // The distance is added as a span of time, so that no month runs over into the next.
    const qint64 length = wallClock(*mstarts_on_at).secsTo(wallClock(*mends_on_at));
    // Example: an event from 10:00:00 to 11:30:20 is 5420 seconds long. A new start at 14:00:00
    // gives 15:30:20, stored as 15:30:00.
    const QDateTime end = wallClock(start).addSecs(length);
    mends_on_at = local(QDateTime(end.date(), QTime(end.time().hour(), end.time().minute(), 0), Qt::UTC));
  }
  mstarts_on_at = start;
}

// Reading and writing ---------------------------------------------------------------------------

bool cEvent::evInitWithRecordSet(cRecordSet& row, const QString& /*prefix*/)
{
  setBezeichnung(row.stringValue(QStringLiteral("name")));
  // Both moments are set directly. Going through setStarts_on_at would shift an end still held
  // from before the read.
  mstarts_on_at = row.dateValue(QStringLiteral("starts_on_at"));
  mends_on_at = row.dateValue(QStringLiteral("ends_on_at"));
  mEventType_id = row.getAsId(QStringLiteral("eventtype_id")).value_or(cNullId());
  mNotiz = row.stringValue(QStringLiteral("notiz"));
  mLocation = row.stringValue(QStringLiteral("location"));
  return true;
}

std::vector<cField> cEvent::evGetDBFields() const
{
  // An absent moment is handed on as a null QDateTime, so both columns are in the list even when
  // empty.
  const auto moment = [](const char* name, const std::optional<QDateTime>& value) {
    return cField::DateTime(QString::fromLatin1(name), value.value_or(QDateTime()));
  };
  return {IdField(),
          cField::Text(QStringLiteral("name"), Bezeichnung(false)),
          cField(QStringLiteral("eventtype_id"),
                 mEventType_id ? mEventType_id->getAsSQLFriendlyString() : QStringLiteral("NULL")),
          cField::Text(QStringLiteral("location"), mLocation),
          cField::Text(QStringLiteral("notiz"), mNotiz),
          moment("starts_on_at", mstarts_on_at),
          moment("ends_on_at", mends_on_at)};
}

bool cEvent::evMandatoryFieldsAreMissing(bool tellUser)
{
  const QStringList& messages = MandatoryMessages();
  int failed = -1;
  // The tests stop at the first failure, so the user sees one message at a time. The comparison at
  // the end needs both moments, which the first two tests guarantee. An end equal to the start
  // passes.
  if (!mstarts_on_at)
    failed = 0;
  else if (!mends_on_at)
    failed = 1;
  else if (Bezeichnung(false).isEmpty())
    failed = 2;
  else if (!mEventType_id)
    failed = 3;
  else if (*mstarts_on_at > *mends_on_at)
    failed = 4;
  if (failed < 0)
    return false;
  if (tellUser)
    UIStuff::gMessage(messages.at(failed), QString(), QStringLiteral("Ok"));
  return true;
}

void cEvent::evInitDefaultValues()
{
  setBezeichnung(QStringLiteral("Neuer Termin"));
  // The next full hour, keeping the present seconds; 23:10:05 gives 00:00:05 of the next day.
  const QDateTime present = wallClock(now());
  const QDateTime start =
    QDateTime(present.date(), QTime(present.time().hour(), 0, present.time().second()), Qt::UTC).addSecs(3600);
  setStarts_on_at(local(start));
  mends_on_at = local(start.addSecs(3600));
  mEventType_id = cID(1, false);
  // The selection must exist before the creator is added. A login that is neither job nor person
  // leaves it empty.
  mParticipants = std::make_shared<cMultiTableModelSelection>();
  if (const std::shared_ptr<cEventParticipant> creator = cEventParticipant::NewInstanceForCreator(*this))
    mParticipants->AddModel(creator);
}

// Participants ----------------------------------------------------------------------------------

std::shared_ptr<cMultiTableModelSelection> cEvent::getParticipants(bool useHeld)
{
  // A new event already holds a selection from its defaults, so this path returns the creator
  // without asking the database.
  if (useHeld && mParticipants)
    return mParticipants;
  const std::shared_ptr<cPostgreSQLPreparedStatement> statement =
    DB::getUserConnection(true, true)->Prepare(participantsSQL());
  // Binding counts from 0, so index 0 fills $1.
  statement->Bind(0, Id().getAsSQLFriendlyString());
  const std::shared_ptr<cRecordSet> rows = statement->SQLSelect();
  if (!rows)
    return mParticipants ? mParticipants : std::make_shared<cMultiTableModelSelection>();
  // A new selection is built instead of emptying the old one: whoever still holds the old pointer
  // keeps its contents, and participants added there without being stored are not carried over.
  mParticipants = std::make_shared<cMultiTableModelSelection>();
  for (; !rows->isEOF(); rows->moveNext())
    mParticipants->AddModel(cEventParticipant::NewInstanceForRecordSet(*rows));
  return mParticipants;
}
