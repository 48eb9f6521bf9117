/*
 * Checks events and their participants against a real database, comparing what the objects hold
 * with what SQL reads back. Tests of a stored event insert the row by SQL and load it with
 * cEvent::NewInstance, while tests of a new one build it unsaved with cModel::CreateNew. The clock
 * that new events read is static state shared by the tests, so a test that sets it relies on
 * TearDown to clear it. Participants are reached through the selection an event holds, or made
 * from a table and an id by cEventParticipant::NewInstanceForModelID. The fixture's helpers turn
 * insert commands and participant lists into text, so one comparison covers a whole record or
 * list.
 */
#include "CompanyTestSupport.h"

#include "db/DB.h"
#include "db/DBFieldListProviderExtensions.h"
#include "db/cMultiTableModelSelection.h"
#include "db/cRecordSet.h"
#include "foundation/cUserPermissionViolationException.h"
#include "model/cRecordNotFoundException.h"
#include "model/events/cEvent.h"
#include "model/events/cEventJobParticipant.h"
#include "model/events/cEventParticipant.h"
#include "model/events/cEventPersonParticipant.h"

using namespace CompanyTestSupport;
using ModelTestSupport::exec;

namespace {

// Text without an offset is read as local time, and text that cannot be parsed gives an invalid
// QDateTime, not an error.
QDateTime at(const char* text) { return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate); }

class EventTest : public CompanyTest
{
protected:
  void TearDown() override
  {
    // The clock outlives the test that set it. Left in place, it would give the events of later
    // tests a frozen time.
    cEvent::setClock({});
    CompanyTest::TearDown();
  }
  // Builds the statement without sending it, which shows the columns a record names and those it
  // leaves out.
  static QString insertText(cModel& record) { return DBFieldListProviderExtensions::InsertCommand(record).getSQL(); }
  // Both arguments are pasted into the SQL as they stand: type is an SQL expression, so "NULL"
  // stores no type, and name must hold no single quote. The event lasts 90 minutes.
  static qint64 insertEvent(const QString& name, const QString& type = QStringLiteral("1"))
  {
    return id("insert into events (name, eventtype_id, starts_on_at, ends_on_at) values ('" + name + "', " + type +
              ", '2026-03-10 09:00', '2026-03-10 10:30') returning id");
  }
  // The participants as "table:name:state:note", in the selection's order.
  static QStringList described(cMultiTableModelSelection& participants)
  {
    QStringList lines;
    for (const auto& record : participants.Values()) {
      // The result of the cast is used directly, so the selection may hold only cEventParticipant
      // records.
      auto participant = std::dynamic_pointer_cast<cEventParticipant>(record);
      lines << participant->TableName() + ":" + participant->Bezeichnung(false) + ":" +
                 participant->getAcceptanceState() + ":" + participant->Notiz();
    }
    return lines;
  }
};

}  // namespace

// The start is the clock's time moved to the next hour with the minutes at zero and the seconds
// kept: 14:23:45 gives 15:00:45, and the end is one hour later. The other two cases carry the
// start over midnight and over the end of the year.
TEST_F(EventTest, ANewEventStartsAtTheNextFullHourAndLastsOne)
{
  struct Case
  {
    const char* now;
    const char* start;
    const char* end;
  };
  for (const Case& c : {Case{"2026-03-10T14:23:45", "2026-03-10T15:00:45", "2026-03-10T16:00:45"},
                        Case{"2026-03-10T23:10:05", "2026-03-11T00:00:05", "2026-03-11T01:00:05"},
                        Case{"2026-12-31T23:59:59", "2027-01-01T00:00:59", "2027-01-01T01:00:59"}}) {
    SCOPED_TRACE(c.now);
    // Set before CreateNew, which takes the start from the clock. The time is captured by value
    // because the lambda lives on after this pass of the loop.
    cEvent::setClock([now = at(c.now)] { return now; });
    const auto event = cModel::CreateNew<cEvent>();
    EXPECT_EQ(*event->Starts_on_at(), at(c.start));
    EXPECT_EQ(*event->mends_on_at, at(c.end));
    EXPECT_EQ(event->Bezeichnung(false), "Neuer Termin");
    EXPECT_EQ(event->mEventType_id->getAsInteger(), 1);
  }
  // The clock still stands at the last case, 2026-12-31 23:59:59, hence the times in 2027 below.
  const auto event = cModel::CreateNew<cEvent>();
  const QString id = number(event->Id().getAsInteger());
  // A new record has its id before it is saved, so the statement names it. The unset location and
  // note are written as NULL.
  EXPECT_EQ(insertText(*event),
            "Insert into events (id,name,eventtype_id,location,notiz,starts_on_at,ends_on_at) "
            "Values (" +
              id + ",E'Neuer Termin',1,NULL,NULL,'2027-01-01 00:00:59','2027-01-01 01:00:59')");
  // What the server stores is what the event holds.
  ASSERT_TRUE(event->Save());
  EXPECT_EQ(plainValue("select name || '|' || eventtype_id || '|' || starts_on_at || '|' || ends_on_at from events "
                       "where id=" +
                       id),
            "Neuer Termin|1|2027-01-01 00:00:59|2027-01-01 01:00:59");
  EXPECT_EQ(event->getSingularForm(), "Termin");
  EXPECT_EQ(event->getUserFriendlyTableName(), "Termine");
  EXPECT_EQ(event->getGender(), 1);
}

// Setting the start moves an existing end by the same amount. From 09:00 to 10:30 is 90 minutes,
// so a start moved to 14:15 ends at 15:45.
TEST_F(EventTest, MovingTheStartKeepsTheLength)
{
  struct Case
  {
    const char* name;
    const char* start;
    const char* end;  // empty: none
    const char* moved;
    const char* newEnd;  // empty: none
  };
  // The length counts elapsed days, not calendar months: 31 January to 1 March 2026 is 29 days, so
  // a start on 30 April ends on 29 May. The end is cut to the full minute while the start keeps
  // its seconds, so a start moved to 09:00:20 ends at 10:00:00.
  const Case cases[] = {
    {"two days later", "2026-03-10T09:00:00", "2026-03-10T10:30:00", "2026-03-12T14:15:00", "2026-03-12T15:45:00"},
    {"across the new year", "2026-12-31T23:00:00", "2027-01-01T01:00:00", "2026-12-31T23:30:00", "2027-01-01T01:30:00"},
    // Two days from 31 January stay two days from the end of February: no month runs over.
    {"from the end of a month", "2026-01-31T10:00:00", "2026-02-02T10:00:00", "2026-02-28T10:00:00",
     "2026-03-02T10:00:00"},
    {"a month and a day", "2026-01-31T08:00:00", "2026-03-01T08:00:00", "2026-04-30T08:00:00", "2026-05-29T08:00:00"},
    {"the end loses its seconds", "2026-03-10T09:00:00", "2026-03-10T10:00:37", "2026-03-11T09:00:20",
     "2026-03-11T10:00:00"},
    {"without an end", "2026-03-10T09:00:00", "", "2026-03-11T12:00:00", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto event = cModel::CreateNew<cEvent>();
    // CreateNew has already set an end. Unless it is removed, the case without an end would still
    // have one.
    event->mends_on_at.reset();
    event->setStarts_on_at(at(c.start));
    // The first character of an empty text is its terminator, so this asks whether the case has an
    // end. It is set after the first start, which would otherwise shift it.
    if (*c.end)
      event->mends_on_at = at(c.end);
    event->setStarts_on_at(at(c.moved));
    EXPECT_EQ(*event->Starts_on_at(), at(c.moved));
    // value_or turns a missing end into an invalid time, so the comparison fails instead of
    // reading an empty optional.
    if (*c.newEnd)
      EXPECT_EQ(event->mends_on_at.value_or(QDateTime()), at(c.newEnd));
    else
      EXPECT_FALSE(event->mends_on_at);
  }
}

// Each case spoils a fresh event that would otherwise be saveable. With start, end and name all
// missing, only the start is reported.
TEST_F(EventTest, TheMandatoryChecksTellTheFirstFailureOnly)
{
  struct Case
  {
    const char* name;
    std::function<void(cEvent&)> change;
    const char* message;  // empty: saveable
  };
  // An empty name fails but blanks pass, and an unset type fails while the null id passes as a
  // deliberate "no type". An end equal to the start is allowed, one 60 seconds before it is not.
  const Case cases[] = {
    {"neither start nor name",
     [](cEvent& e) {
       e.setBezeichnung(QString());
       e.mends_on_at.reset();
       e.setStarts_on_at(QDateTime());
     },
     "Das Startdatum fehlt."},
    {"no end", [](cEvent& e) { e.mends_on_at.reset(); }, "Das Endatum fehlt."},
    {"no name", [](cEvent& e) { e.setBezeichnung(QString()); }, "Die Terminbezeichnung fehlt."},
    {"a name of blanks", [](cEvent& e) { e.setBezeichnung("   "); }, ""},
    {"no type", [](cEvent& e) { e.mEventType_id.reset(); }, "Der Termintyp fehlt."},
    {"the null type", [](cEvent& e) { e.mEventType_id = cNullId(); }, ""},
    {"the end a minute early", [](cEvent& e) { e.mends_on_at = e.Starts_on_at()->addSecs(-60); },
     "Das Ende darf nicht vor dem Beginn liegen."},
    {"the end at the start", [](cEvent& e) { e.mends_on_at = *e.Starts_on_at(); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // told() keeps growing over the loop, so the messages of this case are those from this index
    // on.
    const qsizetype before = told().size();
    const auto event = cModel::CreateNew<cEvent>();
    c.change(*event);
    // The argument decides whether the user is told, not what the answer is. The silent call comes
    // first, so an unchanged count shows that it reported nothing.
    EXPECT_EQ(event->IsSaveable(false), !*c.message);
    EXPECT_EQ(told().size(), before);
    EXPECT_EQ(event->IsSaveable(true), !*c.message);
    EXPECT_EQ(told().mid(before), *c.message ? QStringList{c.message} : QStringList());
  }
}

// The NULL type arrives as a null id, not as an unset optional. That is why the mandatory check
// passes and the column is still NULL after the save.
TEST_F(EventTest, AStoredEventReadsAndWritesItsColumns)
{
  const qint64 stored = insertEvent("Alt", "NULL");
  const auto event = cEvent::NewInstance(cID(stored, false));
  ASSERT_TRUE(event);
  EXPECT_TRUE(event->mEventType_id->IsNullId());
  EXPECT_TRUE(event->IsSaveable(false));
  EXPECT_EQ(*event->Starts_on_at(), at("2026-03-10T09:00:00"));
  // Quote, backslash and line break have to come back from the database character for character.
  event->setBezeichnung("O'Neil \\ Messe\nzweite Zeile");
  event->mNotiz = "Notiz mit 'Quote'";
  ASSERT_TRUE(event->Save());
  // Joining with || gives NULL as soon as one part is NULL, so the columns expected to be NULL are
  // turned into a visible word.
  EXPECT_EQ(plainValue("select name || '|' || coalesce(eventtype_id::text, 'NULL') || '|' || coalesce(location, "
                       "'NULL') || '|' || notiz from events where id=" +
                       number(stored)),
            "O'Neil \\ Messe\nzweite Zeile|NULL|NULL|Notiz mit 'Quote'");
}

TEST_F(EventTest, ParticipantsAreReadThroughThePreparedStatement)
{
  const Company company = insertCompany("Termin GmbH");
  const qint64 anna = insertPerson("Anna", "Auer");
  const qint64 bernd = insertPerson("Bernd", "Berg");
  const qint64 job = insertJob(bernd, company.headOffice);
  const qint64 stored = insertEvent("Messe");
  // A job participant and a person participant that share their row id are two participants.
  const qint64 row = id("select greatest(nextval('events_jobs_id_seq'), nextval('events_personen_id_seq')) + 1");
  // The id lies above both sequences and is therefore free in both tables: with 5 and 9 drawn, it
  // is 10.
  exec("insert into events_jobs (id, events_id, jobs_id, eventacceptancestates_id, notiz) values (" + number(row) +
       ", " + number(stored) + ", " + number(job) + ", 1, 'mit Fotograf')");
  exec("insert into events_personen (id, events_id, personen_id, eventacceptancestates_id) values (" + number(row) +
       ", " + number(stored) + ", " + number(anna) + ", NULL)");
  // Explicit ids bypass the sequences. Both are moved up to the used id, so the next one drawn is
  // row + 1 and cannot collide.
  exec("select setval('events_jobs_id_seq', " + number(row) + "), setval('events_personen_id_seq', " + number(row) +
       ")");

  const auto event = cEvent::NewInstance(cID(stored, false));
  const std::shared_ptr<cMultiTableModelSelection> participants = event->getParticipants(true);
  // A NULL state reads as "noch keine Reaktion" and a missing note as empty text.
  EXPECT_EQ(described(*participants), QStringList({"events_jobs:Bernd Berg:Zusage:mit Fotograf",
                                                   "events_personen:Anna Auer:noch keine Reaktion:"}));
  // pg_prepared_statements lists the statements of the current session only, so this query must
  // run on the connection that read the participants. The text has to match exactly, including the
  // $1 in place of the event's id.
  const std::shared_ptr<cRecordSet> prepared = DB::DB_Select(
    "select count(*) from pg_prepared_statements where statement = 'Select * from "
    "vw_event_participants where events_id=$1'");
  EXPECT_EQ(prepared->getAsInteger(1), 1);

  // Held until asked to read anew.
  exec("update events_personen set eventacceptancestates_id = 2 where id = " + number(row));
  // The row has changed by now, yet true still gives the same object; only false reads the view
  // again.
  EXPECT_EQ(event->getParticipants(true), participants);
  const std::shared_ptr<cMultiTableModelSelection> again = event->getParticipants(false);
  EXPECT_NE(again, participants);
  // value(1) gives an empty string if the list is too short, so a lost participant fails the
  // comparison instead of stopping the program.
  EXPECT_EQ(described(*again).value(1), "events_personen:Anna Auer:Absage:");

  const auto empty = cEvent::NewInstance(cID(insertEvent("Leer"), false));
  EXPECT_EQ(empty->getParticipants(true)->Count(), 0);
}

// An unset id and the null id mean the same here. An id without a text, such as 4, gives an empty
// string and no error.
TEST_F(EventTest, AcceptanceStatesReadAsText)
{
  EXPECT_EQ(cEventParticipant::AcceptanceStateText(std::nullopt), "noch keine Reaktion");
  EXPECT_EQ(cEventParticipant::AcceptanceStateText(cNullId()), "noch keine Reaktion");
  EXPECT_EQ(cEventParticipant::AcceptanceStateText(cID(1, false)), "Zusage");
  EXPECT_EQ(cEventParticipant::AcceptanceStateText(cID(2, false)), "Absage");
  EXPECT_EQ(cEventParticipant::AcceptanceStateText(cID(3, false)), "Eventuell");
  EXPECT_EQ(cEventParticipant::AcceptanceStateText(cID(4, false)), "");
}

// The table in the model id picks the class: jobs gives a cEventJobParticipant, personen a
// cEventPersonParticipant. A company unit or no id at all gives nullptr, while an id without a row
// throws.
TEST_F(EventTest, NewParticipantsLeaveTheStateToTheServer)
{
  const Company company = insertCompany("Teilnehmer AG");
  const qint64 person = insertPerson("Clara", "Conrad");
  const qint64 job = insertJob(person, company.headOffice);
  const auto event = cEvent::NewInstance(cID(insertEvent("Konferenz"), false));
  const QString eventId = number(event->Id().getAsInteger());

  const auto jobParticipant = std::dynamic_pointer_cast<cEventJobParticipant>(
    cEventParticipant::NewInstanceForModelID(cModelID(cTable("jobs"), cID(job, false)), event));
  ASSERT_TRUE(jobParticipant);
  EXPECT_EQ(jobParticipant->Bezeichnung(false), "Conrad, Clara (Teilnehmer AG)");
  EXPECT_EQ(jobParticipant->getAcceptanceState(), "noch keine Reaktion");
  // An unset state is left out of the column list altogether, unlike the unset note, which is
  // written as NULL.
  EXPECT_EQ(insertText(*jobParticipant), "Insert into events_jobs (id,notiz,jobs_id,events_id) Values (" +
                                           number(jobParticipant->Id().getAsInteger()) + ",NULL," + number(job) + "," +
                                           eventId + ")");
  const auto personParticipant =
    cEventParticipant::NewInstanceForModelID(cModelID(cTable("personen"), cID(person, false)), event);
  ASSERT_TRUE(std::dynamic_pointer_cast<cEventPersonParticipant>(personParticipant));
  personParticipant->mAcceptanceStateID = cID(3, false);
  personParticipant->setNotiz("kommt's\nspäter");
  ASSERT_TRUE(jobParticipant->Save());
  ASSERT_TRUE(personParticipant->Save());
  // Both participants are joined into one string, ordered by table so that the result does not
  // depend on the order of the rows.
  EXPECT_EQ(
    plainValue("select string_agg(\"table\" || ':' || coalesce(eventacceptancestates_id::text, 'NULL') || ':' "
               "|| coalesce(notiz, 'NULL'), ' ' order by \"table\") from vw_event_participants where events_id=" +
               eventId),
    "jobs:NULL:NULL personen:3:kommt's\nspäter");

  EXPECT_EQ(
    cEventParticipant::NewInstanceForModelID(cModelID(cTable("companyunits"), cID(company.headOffice, false)), event),
    nullptr);
  EXPECT_EQ(cEventParticipant::NewInstanceForModelID(std::nullopt, event), nullptr);
  EXPECT_THROW(cEventParticipant::NewInstanceForModelID(cModelID(cTable("personen"), cID(99999999, false)), event),
               cRecordNotFoundException);
  // Without the right to create participants there is none.
  mUser->mayCreate = false;
  // The right is withdrawn last because the calls above need it. Its lack is an exception, which a
  // caller can tell from the nullptr of an unsuitable table.
  EXPECT_THROW(cEventParticipant::NewInstanceForModelID(cModelID(cTable("personen"), cID(person, false)), event),
               cUserPermissionViolationException);
}

// When the user is linked to a person, a new event lists that person as having accepted, before
// anything is saved.
TEST_F(EventTest, TheCreatorTakesPartInANewEvent)
{
  const qint64 person = insertPerson("Dora", "Dietz");
  mUser->userModelId = cModelID(cTable("personen"), cID(person, false));
  mUser->name = "Dora Dietz";
  const auto event = cModel::CreateNew<cEvent>();
  EXPECT_EQ(described(*event->getParticipants(true)),
            QStringList({"events_personen:Dora Dietz:Zusage:Hat den Termin angelegt."}));
  // The selection is held by now, so this is the very participant described above.
  const auto creator = std::dynamic_pointer_cast<cEventParticipant>(event->getParticipants(true)->getModelForIndex(0));
  EXPECT_TRUE(creator->IsNew());
  EXPECT_EQ(creator->mEventID.getAsInteger(), event->Id().getAsInteger());
  // This is the id of the person taking part, not that of the participant's own row.
  EXPECT_EQ(creator->mParticipantsRealID.getAsInteger(), person);
}
