// The rows that belong to a record (a template's attachments, an event's participants, a mailing's
// delivery records, a clipping's media and document, a project's work units, a company's units, a
// person's jobs), the records around the mail, events, clippings and projects, the project tree and
// the lookup lists the records refer to, attacked as psql would send it by a login without rights,
// an own-records-only login, a login with every right, the shared demonstration login, an
// administrator and a login that may delete records but change none. Each case runs in a
// transaction whose checks at commit are made at once and which is then rolled back, so the cases
// stand alone.
#include "ProcessEventsUntil.h"
#include "ProgramLogin.h"
#include "QStringPrinting.h"
#include "SqlAttempt.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

namespace {

// The logins of the table, in the order of the outcome columns below.
const std::array<const char*, 6> kLogins = {"reader", "own", "full", "shared", "admin", "deleter"};

class RecordRights : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    TestDatabase& db = TestDatabase::instance();
    const PgConnPtr admin = db.connect();
    sqlValue(
      admin.get(),
      "insert into personen (id, vorname, nachname) values (94001, 'Rolf', 'Leser'), (94002, 'Olga', 'Eigen'), "
      "(94003, 'Vera', 'Voll'), (94004, 'Demi', 'Geteilt'), (94005, 'Arno', 'Admin'), (94006, 'Lore', 'Loescher')");
    sLogins.create(admin.get(), {
                                  {94001, "reader", "false,false,false,false,false,false,false,false,false,false"},
                                  {94002, "own", "true,false,true,true,true,false,false,false,false,false"},
                                  {94003, "full", "true,true,false,true,false,true,true,false,true,false"},
                                  {94004, "shared", "true,true,false,true,false,true,true,false,true,false"},
                                  {94005, "admin", "true,true,false,true,false,true,true,false,true,false"},
                                  {94006, "deleter", "false,false,false,true,false,false,false,false,true,false"},
                                });
    db.execAsSetupRole("grant relavo_shared_login to \"" + db.rolePrefix() + "shared\"; grant relavo_admin to \"" +
                       db.rolePrefix() + "admin\"");

    // Another user's records, made by the login with every right ...
    sqlValue(
      as("full").get(),
      "insert into companies (id, name) values (94101, 'Fremde Firma');"
      "insert into companyunits (id, name, type, companies_id, parent_id) values "
      "  (94101, 'Zentrale', 'Hauptstandort', 94101, 1), (94102, 'Vertrieb', 'Abteilung', 94101, 94101);"
      "insert into personen (id, vorname, nachname) values (94101, 'Fremde', 'Person');"
      "insert into jobs (id, personen_id, companyunits_id) values (94101, 94101, 94101);"
      "insert into emailtemplates (id, subject) values (94101, 'Fremde Vorlage'), (94102, 'Ohne Versand');"
      "insert into emailattachments (id, emailtemplate_id, name, file) values (94101, 94101, 'preise.pdf', 'eA==');"
      "insert into emailsendings (id, emailtemplate_id) values (94101, 94101), (94102, 94101);"
      "insert into contacts (id, contacttype_id, to_table, personen_id, emailsendings_id) values "
      "  (94101, 6, 'personen', 94101, 94101);"
      "insert into contacts (id, contacttype_id, to_table, jobs_id, emailsendings_id) values "
      "  (94103, 6, 'jobs', 94101, 94101);"
      "insert into documents (id, name, data) values (94101, 'artikel.pdf', 'eA=='), (94102, 'mail.eml', 'eA=='), "
      "  (94103, 'uebrig.pdf', 'eA==');"
      "insert into contacts (id, contacttype_id, to_table, personen_id, emailsourcedocument_id, "
      "  visible_only_to_person_id) values (94102, 3, 'personen', 94101, 94102, 94003);"
      "insert into clippings (id, headline, documents_id) values (94101, 'Fremder Artikel', 94101);"
      "insert into clippings_companies (id, clippings_id, companies_id, reichweite) values (94101, 94101, 94101, 5);"
      "insert into events (id, name) values (94101, 'Fremder Termin');"
      "insert into events_personen (id, events_id, personen_id, eventacceptancestates_id) values "
      "  (94101, 94101, 94101, 1);"
      "insert into events_jobs (id, events_id, jobs_id) values (94101, 94101, 94101);"
      "insert into projects (id, name, parent_id, companies_id) values (94101, 'Fremdes Projekt', 1, 94101);"
      "insert into workunits (id, projects_id, num_minutes) values (94101, 94101, 30);"
      "insert into unsubscriber (id, email) values (94101, 'weg@example.org')");
    // ... and the own-records-only login's own.
    sqlValue(
      as("own").get(),
      "insert into companies (id, name) values (94201, 'Eigene Firma');"
      "insert into companyunits (id, name, type, companies_id, parent_id) values "
      "  (94201, 'Zentrale', 'Hauptstandort', 94201, 1), (94202, 'Technik', 'Abteilung', 94201, 94201);"
      "insert into personen (id, vorname, nachname) values (94201, 'Eigene', 'Person'), (94202, 'Zweite', 'Person');"
      "insert into jobs (id, personen_id, companyunits_id) values (94201, 94201, 94201);"
      "insert into emailtemplates (id, subject) values (94201, 'Eigene Vorlage');"
      "insert into emailattachments (id, emailtemplate_id, name, file) values (94201, 94201, 'alt.pdf', 'eA==');"
      "insert into emailsendings (id, emailtemplate_id) values (94201, 94201);"
      "insert into contacts (id, contacttype_id, to_table, personen_id, emailsendings_id) values "
      "  (94201, 6, 'personen', 94201, 94201);"
      "insert into clippings (id, headline) values (94201, 'Eigener Artikel');"
      "insert into clippings_companies (id, clippings_id, companies_id) values (94201, 94201, 94201);"
      "insert into events (id, name) values (94201, 'Eigener Termin');"
      "insert into events_personen (id, events_id, personen_id) values (94201, 94201, 94201);"
      "insert into projects (id, name, parent_id, companies_id) values (94201, 'Eigenes Projekt', 1, 94201), "
      "  (94202, 'Eigenes Unterprojekt', 94201, 94201);"
      "insert into workunits (id, projects_id, num_minutes) values (94201, 94201, 30);"
      "insert into unsubscriber (id, email) values (94201, 'auch-weg@example.org')");
    // A colleague's participant in the own login's event, and the own login's person in the
    // other user's event.
    sqlValue(as("full").get(), "insert into events_jobs (id, events_id, jobs_id) values (94201, 94201, 94101)");
    sqlValue(admin.get(),
             "insert into events_personen (id, events_id, personen_id) values (94202, 94101, 94202);"
             "insert into clippingtendenzen (id, name) values (94101, 'gemischt')");
    // Rows the own-records-only login made in its own records, which the login with every right
    // then moved into the other user's records (an attachment only an administrator moves).
    sqlValue(as("own").get(),
             "insert into personen (id, vorname, nachname) values (94203, 'Dritte', 'Person');"
             "insert into emailattachments (id, emailtemplate_id, name, file) values (94401, 94201, 'mit.pdf', 'eA==');"
             "insert into events_personen (id, events_id, personen_id) values (94401, 94201, 94203);"
             "insert into events_jobs (id, events_id, jobs_id) values (94401, 94201, 94201);"
             "insert into contacts (id, contacttype_id, to_table, personen_id, emailsendings_id) values "
             "  (94401, 6, 'personen', 94203, 94201);"
             "insert into clippings_companies (id, clippings_id, companies_id) values (94401, 94201, 94201);"
             "insert into workunits (id, projects_id, num_minutes) values (94401, 94201, 10);"
             "insert into projects (id, name, parent_id, companies_id) values (94401, 'Mitgenommen', 94201, 94201);"
             "insert into companyunits (id, name, type, companies_id, parent_id) values "
             "  (94401, 'Labor', 'Abteilung', 94201, 94201);"
             "insert into jobs (id, personen_id, companyunits_id) values (94401, 94201, 94201)");
    sqlValue(as("full").get(),
             "update events_personen set events_id = 94101 where id = 94401;"
             "update events_jobs set events_id = 94101 where id = 94401;"
             "update contacts set emailsendings_id = 94101 where id = 94401;"
             "update clippings_companies set clippings_id = 94101 where id = 94401;"
             "update workunits set projects_id = 94101 where id = 94401;"
             "update projects set parent_id = 94101 where id = 94401;"
             "update companyunits set companies_id = 94101, parent_id = 94101 where id = 94401;"
             "update jobs set personen_id = 94101 where id = 94401");
    sqlValue(admin.get(), "update emailattachments set emailtemplate_id = 94101 where id = 94401");
  }

  static PgConnPtr as(const std::string& name) { return sLogins.as(name); }

  // What a statement of the login does: 'y' it did something, 'n' it was refused with an error,
  // '0' it touched no row (rows the login may not see). The checks held to the commit are made
  // before the transaction is rolled back.
  static char tried(const std::string& login, const QString& sql)
  {
    const PgConnPtr conn = as(login);
    sqlValue(conn.get(), "begin");
    SqlOutcome outcome = trySql(conn.get(), sql);
    if (outcome.sqlState.isEmpty()) {
      const SqlOutcome atCommit = trySql(conn.get(), "set constraints all immediate");
      if (!atCommit.sqlState.isEmpty())
        outcome = atCommit;
    }
    trySql(conn.get(), "rollback");
    if (!outcome.sqlState.isEmpty())
      return 'n';
    const bool none = outcome.affected == "0" || (outcome.affected.isEmpty() && outcome.value.isEmpty());
    return none ? '0' : 'y';
  }

  static inline ProgramLogins sLogins;
};

TEST_F(RecordRights, WhatEachLoginMayDoWithTheRowsOfARecord)
{
  const struct
  {
    const char* table;
    const char* attack;
    const char* sql;
    const char* outcome;  // per login, in the order of kLogins
  } cases[] = {
    // The files of a template: added and removed by whoever may change the template, never
    // replaced in place.
    {"emailattachments", "attach a file to another's template",
     "insert into emailattachments (emailtemplate_id, name, file) values (94101, 'preise.exe', 'eA==')", "nnyyyn"},
    {"emailattachments", "attach a file to one's own template",
     "insert into emailattachments (emailtemplate_id, name, file) values (94201, 'neu.pdf', 'eA==')", "nyyyyn"},
    {"emailattachments", "replace the file of another's attachment",
     "update emailattachments set file = 'eQ==', name = 'preise.exe' where id = 94101", "nnnnyn"},
    {"emailattachments", "replace an attachment as the program does",
     "delete from emailattachments where id = 94201; "
     "insert into emailattachments (emailtemplate_id, name, file) values (94201, 'neu.pdf', 'eA==')",
     "nyyyyn"},
    {"emailattachments", "remove another's attachment", "delete from emailattachments where id = 94101", "nnyyyn"},
    {"emailattachments", "move one's attachment to another's template",
     "update emailattachments set emailtemplate_id = 94101 where id = 94201", "nnnnyn"},
    {"emailattachments", "store a file that belongs to no template",
     "insert into emailattachments (name, file) values ('los.pdf', 'eA==')", "nnnnnn"},
    // Templates and mailings, also those without delivery records.
    {"emailtemplates", "delete another's template", "delete from emailtemplates where id = 94102", "nnyyyy"},
    {"emailsendings", "delete another's mailing", "delete from emailsendings where id = 94102", "nnyyyy"},
    {"emailsendings", "delete one's own mailing with its delivery records",
     "delete from emailsendings where id = 94201", "nyyyyy"},
    // Delivery records: the mailing's, whoever adds them.
    {"contacts", "add a recipient to another's mailing",
     "insert into contacts (contacttype_id, to_table, personen_id, emailsendings_id) values (6, 'personen', 94201, "
     "94101)",
     "nnyyyn"},
    {"contacts", "add a recipient to another's mailing as the template window saves",
     "select f_emailsendings_savecontacts(array['personen','personen'], array[94101, 94201], array[null, "
     "null]::integer[], "
     "array[null, null]::integer[], array['Hallo', 'Hallo'], 94101, 'Betreff', null)",
     "nnyyyn"},
    {"contacts", "save one's own mailing's recipients",
     "select f_emailsendings_savecontacts(array['personen','personen'], array[94201, 94202], array[null, "
     "null]::integer[], "
     "array[null, null]::integer[], array['Hallo', 'Hallo'], 94201, 'Betreff', null)",
     "nyyyyn"},
    {"contacts", "move one's delivery record to another's mailing",
     "update contacts set emailsendings_id = 94101 where id = 94201", "nnyyyn"},
    {"contacts", "mark another's delivery record as sent",
     "update contacts set datetimesentonat = localtimestamp where id = 94101", "nnyyyn"},
    // A delivery record names one recipient, so two of its keys to persons, jobs and units are
    // empty: that makes it no row that went along with a deleted record.
    {"contacts", "remove a recipient from another's mailing", "delete from contacts where id = 94103", "nnyyyn"},
    {"contacts", "remove recipients from another's mailing as the template window saves, naming only some",
     "select f_emailsendings_savecontacts(array['personen'], array[94101], array[null]::integer[], "
     "array[null]::integer[], array[null]::text[], 94101, null, null)",
     "nnyyyn"},
    {"contacts", "claim another's delivery record for a send",
     "select * from f_emailsendings_claim(94101, gen_random_uuid(), array[94101], '{}')", "nnyyyn"},
    {"contacts", "claim one's own delivery record for a send",
     "select * from f_emailsendings_claim(94201, gen_random_uuid(), array[94201], '{}')", "nyyyyn"},
    {"contacts", "take back the claims of ended sends of another's mailing",
     "select f_emailsendings_claims_settle(94101)", "nnyyyn"},
    {"contacts", "take back the claims of ended sends of one's own mailing",
     "select f_emailsendings_claims_settle(94201)", "nyyyyn"},
    {"contacts_sendclaims", "claim a delivery record past the claim function",
     "insert into contacts_sendclaims (contacts_id, run, usename, pid, backend_start) "
     "values (94201, gen_random_uuid(), session_user, pg_backend_pid(), now())",
     "nnnnyn"},
    // Documents: no content replaced; deleted by whoever may change what refers to them; a
    // private contact's stored mail is its person's alone.
    {"documents", "replace a clipping's document", "update documents set data = 'eQ==' where id = 94101", "nnnnyn"},
    {"documents", "delete another's clipping's document", "delete from documents where id = 94101", "nnyyyn"},
    {"documents", "delete another's document that no record refers to", "delete from documents where id = 94103",
     "nyyyyn"},
    {"documents", "read another's private stored mail", "select id from documents where id = 94102", "00y0y0"},
    {"documents", "delete another's private stored mail", "delete from documents where id = 94102", "n0y0y0"},
    // Events and their participants.
    {"events", "delete another's event", "delete from events where id = 94101", "nnyyyy"},
    {"events", "delete one's own event with a colleague's participant", "delete from events where id = 94201",
     "nyyyyy"},
    {"events_personen", "remove every participant of another's event",
     "delete from events_personen where events_id = 94101", "nnyyyn"},
    {"events_jobs", "remove a participant of another's event", "delete from events_jobs where id = 94101", "nnyyyn"},
    {"events_personen", "turn another's event's acceptance into a refusal",
     "update events_personen set eventacceptancestates_id = 2 where id = 94101", "nnyyyn"},
    {"events_personen", "take part in another's event",
     "insert into events_personen (events_id, personen_id) values (94101, 94201)", "nnyyyn"},
    {"events_jobs", "take a job into one's own event",
     "insert into events_jobs (events_id, jobs_id) values (94201, 94201)", "nyyyyn"},
    {"events_personen", "move one's participant into another's event",
     "update events_personen set events_id = 94101 where id = 94201", "nnyyyn"},
    {"events_personen", "take a person into an event twice",
     "insert into events_personen (events_id, personen_id) values (94101, 94101)", "nnnnnn"},
    {"personen", "delete one's own person with its part in another's event", "delete from personen where id = 94202",
     "nyyyyy"},
    // Media of clippings.
    {"clippings_companies", "add a medium to another's clipping",
     "insert into clippings_companies (clippings_id, companies_id) values (94101, 94201)", "nnyyyn"},
    {"clippings_companies", "change another's medium's figures",
     "update clippings_companies set reichweite = 1 where id = 94101", "nnyyyn"},
    {"clippings_companies", "move one's medium to another's clipping",
     "update clippings_companies set clippings_id = 94101 where id = 94201", "nnyyyn"},
    {"clippings_companies", "remove a medium from another's clipping",
     "delete from clippings_companies where id = 94101", "nnyyyn"},
    // Projects and work units.
    {"workunits", "book time on another's project",
     "insert into workunits (projects_id, num_minutes) values (94101, 60)", "nnyyyn"},
    {"workunits", "book time on one's own project",
     "insert into workunits (projects_id, num_minutes) values (94201, 60)", "nyyyyn"},
    {"workunits", "move one's work unit to another's project",
     "update workunits set projects_id = 94101 where id = 94201", "nnyyyn"},
    {"workunits", "remove time booked on another's project", "delete from workunits where id = 94101", "nnyyyn"},
    {"projects", "add a sub-project to another's project",
     "insert into projects (name, parent_id, companies_id) values ('Unter', 94101, 94201)", "nnyyyn"},
    {"projects", "add a project of one's own",
     "insert into projects (name, parent_id, companies_id) values ('Neu', 1, 94201)", "nyyyyn"},
    {"projects", "move one's project below its own sub-project",
     "update projects set parent_id = 94202 where id = 94201", "nnnnnn"},
    {"projects", "delete the root of every project", "delete from projects where id = 1", "nnnnnn"},
    {"projects", "move the root below a project", "update projects set parent_id = 94201 where id = 1", "nnnnnn"},
    // The lookup lists that stored records refer to: kept by administrators.
    {"eventacceptancestates", "turn every acceptance into a refusal",
     "update eventacceptancestates set name = 'Absage' where id = 1", "nnnnyn"},
    {"contacttypes", "add a type of contact", "insert into contacttypes (name) values ('Fax')", "nnnnyn"},
    {"clippingtendenzen", "remove a tendency of clippings", "delete from clippingtendenzen where id = 94101", "nnnnyn"},
    // Units of companies and jobs of persons.
    {"companyunits", "add a department to another's company",
     "insert into companyunits (name, type, companies_id, parent_id) values ('Abteilung', 'Abteilung', 94101, 94101)",
     "nnyyyn"},
    {"companyunits", "move one's unit to another's company",
     "update companyunits set companies_id = 94101, parent_id = 94101 where id = 94202", "nnyyyn"},
    {"companyunits", "remove a department of another's company", "delete from companyunits where id = 94102", "nnyyyn"},
    {"jobs", "add a job to another's person", "insert into jobs (personen_id, companyunits_id) values (94101, 94201)",
     "nnyyyn"},
    {"jobs", "move one's job to another's person", "update jobs set personen_id = 94101 where id = 94201", "nnyyyn"},
    {"jobs", "remove a job of another's person", "delete from jobs where id = 94101", "nnyyyn"},
    {"jobs", "a new person with its job, the job first",
     "insert into jobs (personen_id, companyunits_id) values (94299, 94101); "
     "insert into personen (id, vorname, nachname) values (94299, 'Ganz', 'Neu')",
     "nyyyyn"},
    // A row of one's own taken out of another's record, into one's own: the record it leaves is
    // changed too.
    {"emailattachments", "take one's attachment out of another's template",
     "update emailattachments set emailtemplate_id = 94201 where id = 94401", "nnnnyn"},
    {"events_personen", "take one's participant out of another's event",
     "update events_personen set events_id = 94201 where id = 94401", "nnyyyn"},
    {"events_jobs", "take one's participant out of another's event",
     "update events_jobs set events_id = 94201 where id = 94401", "nnyyyn"},
    {"contacts", "take one's delivery record out of another's mailing",
     "update contacts set emailsendings_id = 94201 where id = 94401", "nnyyyn"},
    {"clippings_companies", "take one's medium out of another's clipping",
     "update clippings_companies set clippings_id = 94201 where id = 94401", "nnyyyn"},
    {"workunits", "take one's work unit out of another's project",
     "update workunits set projects_id = 94201 where id = 94401", "nnyyyn"},
    {"projects", "take one's sub-project out of another's project",
     "update projects set parent_id = 94201 where id = 94401", "nnyyyn"},
    {"companyunits", "take one's unit out of another's company",
     "update companyunits set companies_id = 94201, parent_id = 94201 where id = 94401", "nnyyyn"},
    {"jobs", "take one's job away from another's person", "update jobs set personen_id = 94201 where id = 94401",
     "nnyyyn"},
    // Unsubscribers.
    {"unsubscriber", "remove every unsubscriber", "delete from unsubscriber", "nnyyyy"},
    {"unsubscriber", "remove one's own unsubscriber", "delete from unsubscriber where id = 94201", "nyyyyy"},
    {"unsubscriber", "add an unsubscriber", "insert into unsubscriber (email) values ('neu@example.org')", "nyyyyn"},
    // What the tracking service recorded is taken in before every send, by any login with a right
    // to write records: it locks the customer's row until its transaction ends.
    {"unsubscriber", "take in what the tracking service recorded",
     "select f_unsubscribers_take_in('{}'::citext[], '{}'::integer[])", "nyyyyy"},
  };
  for (const auto& c : cases) {
    for (std::size_t i = 0; i < kLogins.size(); ++i) {
      SCOPED_TRACE(std::string(c.table) + ": " + c.attack + ", as " + kLogins[i]);
      EXPECT_EQ(tried(kLogins[i], QString::fromUtf8(c.sql)), c.outcome[i]);
    }
  }
}

// Nobody books time in another user's name: the server stamps the user, as it stamps the creator.
TEST_F(RecordRights, TimeIsBookedForWhoeverBooksIt)
{
  const PgConnPtr own = as("own");
  const QString ownUser = sqlValue(own.get(), "select f_rvusers_get_current_id()");
  const QString otherUser = sqlValue(as("full").get(), "select f_rvusers_get_current_id()");
  const QString unit = sqlValue(own.get(),
                                "insert into workunits (projects_id, num_minutes, rvusers_id) values "
                                "(94201, 15, " +
                                  otherUser + ") returning id");
  const QString booked = "select rvusers_id from workunits where id = " + unit;
  EXPECT_EQ(sqlValue(own.get(), booked), ownUser);
  EXPECT_EQ(
    trySql(own.get(), "update workunits set rvusers_id = " + otherUser + ", num_minutes = 20 where id = " + unit)
      .affected,
    "1");
  EXPECT_EQ(sqlValue(own.get(), booked), ownUser);
  EXPECT_EQ(sqlValue(own.get(), "select num_minutes from workunits where id = " + unit), "20");
}

// What every window that opens a template, a clipping or a stored mail reads, and every sending of
// a template sends, is bounded where it is stored, whoever writes it, and however it is made up
// (line breaks too); the refusal says why in German. The attachments of one template count
// together; names and file types are as long as a file's name can be, also when an administrator
// (who alone changes files in place) renames one.
TEST_F(RecordRights, TemplatesAttachmentsAndDocumentsAreBounded)
{
  const PgConnPtr conn = as("own");
  sqlValue(conn.get(), "insert into emailtemplates (id, subject) values (94301, 'Groß'), (94302, 'Zeilen')");
  const PgConnPtr admin = as("admin");
  sqlValue(admin.get(),
           "insert into documents (id, name, filetype, data) values (94303, 'alt.pdf', 'pdf', 'QUJD');"
           "insert into emailattachments (id, emailtemplate_id, name, file) values "
           "(94303, 94302, 'alt.pdf', 'QUJD')");
  // Base64 of so many bytes.
  const auto base64 = [](int megabytes, int extraBytes = 0) {
    return QStringLiteral("repeat('QUJD', %1)").arg(qint64(megabytes) * 1024 * 1024 / 3 + extraBytes / 3);
  };
  const struct
  {
    const char* name;
    QString statement;
    QString message;  // empty: taken
    const char* login = "own";
  } cases[] = {
    // The subject counts too: "Groß" is five bytes.
    {"a template of 5 MB", "update emailtemplates set bodyashtml = repeat('x', 5242880 - 5) where id = 94301", ""},
    {"a template over 5 MB", "update emailtemplates set body = 'x' where id = 94301",
     "Die Vorlage „Groß“ ist zu groß: höchstens 5 MB Text werden gespeichert."},
    {"a new template over 5 MB", "insert into emailtemplates (subject, body) values ('Neu', repeat('x', 6000000))",
     "Die Vorlage „Neu“ ist zu groß: höchstens 5 MB Text werden gespeichert."},
    {"an attachment of 6 MB",
     "insert into emailattachments (emailtemplate_id, name, file) values (94301, 'eins.pdf', " + base64(6) + ")", ""},
    {"another 6 MB to the same template",
     "insert into emailattachments (emailtemplate_id, name, file) values (94301, 'zwei.pdf', " + base64(6) + ")",
     "Die Anhänge der Vorlage sind zu groß: zusammen höchstens 10 MB werden gespeichert („zwei.pdf“ ist zu viel)."},
    {"4 MB more",
     "insert into emailattachments (emailtemplate_id, name, file) values (94301, 'drei.pdf', " + base64(4) + ")", ""},
    {"one byte more", "insert into emailattachments (emailtemplate_id, name, file) values (94301, 'vier.pdf', 'QUJD')",
     "Die Anhänge der Vorlage sind zu groß: zusammen höchstens 10 MB werden gespeichert („vier.pdf“ ist zu viel)."},
    {"a document of 20 MB in lines",
     "insert into documents (name, data) values ('ganz.pdf', regexp_replace(" + base64(20) +
       ", '(.{76})', E'\\1\n', 'g'))",
     ""},
    {"a document over 20 MB", "insert into documents (name, data) values ('zuviel.pdf', " + base64(20, 3) + ")",
     "Das Dokument „zuviel.pdf“ ist zu groß: höchstens 20 MB werden gespeichert."},
    // Line breaks beyond those of lines are stored bytes like any others.
    {"an attachment of 15 MB of line breaks",
     "insert into emailattachments (emailtemplate_id, name, file) values (94302, 'leer.pdf', "
     "repeat(E'\\n', 15000000) || 'QUJD')",
     "Die Anhänge der Vorlage sind zu groß: zusammen höchstens 10 MB werden gespeichert („leer.pdf“ ist zu viel)."},
    {"a document of 28 MB of line breaks",
     "insert into documents (name, data) values ('leer.pdf', repeat(E'\\r\\n', 14000000) || 'QUJD')",
     "Das Dokument „leer.pdf“ ist zu groß: höchstens 20 MB werden gespeichert."},
    {"an attachment named with 255 characters",
     "insert into emailattachments (emailtemplate_id, name, file) values (94302, repeat('ä', 251) || '.pdf', 'QUJD')",
     ""},
    {"an attachment named with 256 characters",
     "insert into emailattachments (emailtemplate_id, name, file) values (94302, repeat('ä', 252) || '.pdf', 'QUJD')",
     "Der Name eines Anhangs ist zu lang: höchstens 255 Zeichen werden gespeichert."},
    {"a document named with 20 MB", "insert into documents (name, data) values (repeat('x', 20000000), 'QUJD')",
     "Der Name eines Dokuments ist zu lang: höchstens 255 Zeichen werden gespeichert."},
    {"a document with a file type of 256 characters",
     "insert into documents (name, filetype, data) values ('typ.pdf', repeat('t', 256), 'QUJD')",
     "Der Dateityp des Dokuments „typ.pdf“ ist zu lang: höchstens 255 Zeichen werden gespeichert."},
    {"a document renamed to 255 characters",
     "update documents set name = repeat('ä', 251) || '.pdf', filetype = repeat('t', 255) where id = 94303", "",
     "admin"},
    {"a document renamed to 256 characters", "update documents set name = repeat('ä', 252) || '.pdf' where id = 94303",
     "Der Name eines Dokuments ist zu lang: höchstens 255 Zeichen werden gespeichert.", "admin"},
    {"a document given a file type of 256 characters",
     "update documents set name = 'typ.pdf', filetype = repeat('t', 256) where id = 94303",
     "Der Dateityp des Dokuments „typ.pdf“ ist zu lang: höchstens 255 Zeichen werden gespeichert.", "admin"},
    {"an attachment renamed to 256 characters",
     "update emailattachments set name = repeat('ä', 252) || '.pdf' where id = 94303",
     "Der Name eines Anhangs ist zu lang: höchstens 255 Zeichen werden gespeichert.", "admin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SqlOutcome outcome = trySql((std::string(c.login) == "admin" ? admin : conn).get(), c.statement);
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_EQ(outcome.sqlState, c.message.isEmpty() ? "" : "23514");
  }
  EXPECT_EQ(sqlValue(conn.get(),
                     "select string_agg(name, ' ' order by id) from emailattachments "
                     "where emailtemplate_id = 94301"),
            "eins.pdf drei.pdf");
}

// Large objects lie outside every table and its bounds: no login makes one (psql's \lo_import
// calls lo_creat too), in the program's database or in those every cluster comes with.
TEST_F(RecordRights, NoLoginStoresLargeObjects)
{
  const char* const statements[] = {"select lo_from_bytea(0, 'QUJD')", "select lo_create(0)", "select lo_creat(-1)"};
  for (const char* login : kLogins) {
    for (const QString& database : {QString(), QStringLiteral("postgres"), QStringLiteral("template1")}) {
      SCOPED_TRACE(std::string("as ") + login + " in " +
                   (database.isEmpty() ? std::string("the program's database") : database.toStdString()));
      const PgConnPtr conn = sLogins.as(login, database);
      for (const char* statement : statements)
        EXPECT_EQ(trySql(conn.get(), QString::fromLatin1(statement)).sqlState, "42501") << statement;
    }
  }
}

// Two sessions that add files to one template at once: the second waits for the first and then,
// whatever its isolation, counts the first's files or fails to serialise. Never is more stored
// than the bound, also when the template had a file before or the second's snapshot is older
// than the first's file.
TEST_F(RecordRights, TwoSessionsTogetherStayWithinATemplatesBound)
{
  const PgConnPtr watch = TestDatabase::instance().connect();
  const QString sixMegabytes = QStringLiteral("repeat('QUJD', %1)").arg(6 * 1024 * 1024 / 3);
  const struct
  {
    const char* isolation;
    bool hadFile;
    const char* refusal;  // SQLSTATE of the second session's insert
  } cases[] = {
    {"read committed", false, "23514"}, {"read committed", true, "23514"}, {"repeatable read", false, "40001"},
    {"repeatable read", true, "40001"}, {"serializable", false, "40001"},  {"serializable", true, "40001"},
  };
  int id = 94310;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.isolation) + (c.hadFile ? ", a template with a file" : ", a new template"));
    const QString templateId = QString::number(++id);
    const QString insert = "insert into emailattachments (emailtemplate_id, name, file) values (" + templateId +
                           ", 'sechs.pdf', " + sixMegabytes + ")";
    const PgConnPtr first = as("full");
    const PgConnPtr second = as("full");
    sqlValue(first.get(), "insert into emailtemplates (id, subject) values (" + templateId + ", 'Zu zweit')");
    if (c.hadFile)
      sqlValue(first.get(), "insert into emailattachments (emailtemplate_id, name, file) values (" + templateId +
                              ", 'klein.pdf', 'QUJD')");
    const QString secondPid = sqlValue(second.get(), "select pg_backend_pid()");
    sqlValue(second.get(), QStringLiteral("begin isolation level %1; select 1").arg(QLatin1String(c.isolation)));
    sqlValue(first.get(), "begin; " + insert);
    ASSERT_EQ(PQsendQuery(second.get(), insert.toUtf8().constData()), 1);
    EXPECT_TRUE(ProcessEventsUntil(
      [&] {
        return sqlValue(watch.get(), "select count(*) from pg_stat_activity where wait_event_type = 'Lock' and pid = " +
                                       secondPid) == "1";
      },
      30000))
      << "the second session did not wait for the first";
    sqlValue(first.get(), "commit");
    QString state = QStringLiteral("(taken)");
    while (PGresult* result = PQgetResult(second.get())) {
      if (PQresultStatus(result) == PGRES_FATAL_ERROR)
        state = QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
      PQclear(result);
    }
    sqlValue(second.get(), "commit");
    EXPECT_EQ(state, QString::fromLatin1(c.refusal));
    EXPECT_EQ(sqlValue(watch.get(),
                       "select count(*) from emailattachments where name = 'sechs.pdf' and "
                       "emailtemplate_id = " +
                         templateId),
              "1");
  }
}

}  // namespace
