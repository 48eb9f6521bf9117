/*
 * Changes rows in the test database and compares the notifications a listening connection hears,
 * by channel and payload, with the expected ones. Rows with id 501 are inserted once for the
 * suite; the tests build on them and on what their own earlier statements left, so the order of
 * statements matters. Changes go through the listener's own exec where the transaction id must be
 * read before the commit, and otherwise through TestDatabase. In both cases drain then hands over
 * what arrived.
 */
#include "NotificationListener.h"
#include "TestDatabase.h"

#include "db/PgHandles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// The notification triggers, checked with a plain libpq listener: which changes raise which
// channel with which payload.

namespace {

using Listener = NotificationListener;
using Received = NotificationListener::Received;

// Keeps arrival order and duplicates, so comparing the result also checks how many notifications
// came.
std::vector<std::string> channelsOf(const std::vector<Received>& got)
{
  std::vector<std::string> out;
  for (const Received& r : got)
    out.push_back(r.channel);
  return out;
}

// Accepts digits only: "4711" passes, while "" and "-1" do not.
bool isNumber(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

class NotifyTriggers : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    TestDatabase& db = TestDatabase::instance();
    // Rows that others refer to come first. The fixed id lets the tests name the rows in plain
    // SQL, and the user's id is also the number in the channel rvusers_id_501.
    db.exec(
      "insert into personen (id, vorname, nachname) values (501, 'Anna', 'Arm');"
      "insert into companies (id, name) values (501, 'Blatt');"
      "insert into companyunits (id, name, companies_id, parent_id) values (501, 'Zentrale', 501, 1);"
      "insert into jobs (id, personen_id, companyunits_id) values (501, 501, 501);"
      "insert into verteiler (id, bezeichnung, parent_id) values (501, 'Presse', 3);"
      "insert into ressorts (id, name, parent_id) values (501, 'Politik', 1);"
      "insert into clippings (id, headline) values (501, 'Neu');"
      "insert into rvusers (id, name, personen_id) values (501, 'anna', 501);");
  }

  // GoogleTest builds a new fixture, and so a new listener, for each test after the suite's setup,
  // so the setup rows above are not heard. A notification on a channel missing from this list
  // would go unnoticed; a new channel has to be added here.
  Listener mListener{{"verteiler", "ressorts", "companytypes", "clippings", "contacts", "rvusers_id_501", "personen",
                      "jobs", "companies", "companyunits"}};
};

}  // namespace

// Each change raises exactly its record kind's channel, with the transaction id as payload.
TEST_F(NotifyTriggers, EachKindRaisesItsChannel)
{
  using Channels = std::vector<std::string>;
  // The cases run in this order and share their rows: person 502 is inserted before the last case
  // deletes it, and the delete from personen_verteiler needs the row inserted near the top.
  // Expected channels are written in alphabetical order because the heard ones are sorted before
  // the comparison.
  const std::vector<std::pair<std::string, Channels>> cases = {
    {"insert into verteiler (bezeichnung, parent_id) values ('Neu', 3)", {"verteiler"}},
    {"insert into personen_verteiler (personen_id, verteiler_id) values (501, 501)", {"verteiler"}},
    {"insert into jobs_verteiler (jobs_id, verteiler_id) values (501, 501)", {"verteiler"}},
    {"insert into companyunits_verteiler (companyunits_id, verteiler_id) values (501, 501)", {"verteiler"}},
    {"update verteiler set notiz='x' where id=501", {"verteiler"}},
    {"insert into ressorts (name, parent_id) values ('Sport', 1)", {"ressorts"}},
    {"insert into personen_ressorts (ressorts_id, personen_id) values (501, 501)", {"ressorts"}},
    {"insert into jobs_ressorts (ressorts_id, jobs_id) values (501, 501)", {"ressorts"}},
    {"insert into companyunits_ressorts (ressorts_id, companyunits_id) values (501, 501)", {"ressorts"}},
    {"insert into companies_ressorts (ressorts_id, companies_id) values (501, 501)", {"ressorts"}},
    {"insert into companytypes (name, parent_id) values ('Agenturen', 1)", {"companytypes"}},
    {"update companies set companytypes_id=51 where id=501", {"companies", "companytypes"}},
    {"insert into companies (name) values ('Sender')", {"companies", "companytypes"}},
    {"update companies set name='Blatt' where id=501", {"companies"}},
    {"update personen set vorname='Anne' where id=501", {"personen"}},
    {"insert into personen (id, vorname, nachname) values (502, 'Bodo', 'Bau')", {"personen"}},
    {"update jobs set funktion='Chefin' where id=501", {"jobs"}},
    {"insert into companyunits (name, companies_id, parent_id) values ('Lokales', 501, 501)", {"companyunits"}},
    {"update clippings set id=id where id=501", {"clippings"}},
    {"insert into clippings_companies (companies_id, clippings_id) values (501, 501)", {"clippings"}},
    {"update rvusers set mayupdatecorerecords=true where id=501", {"rvusers_id_501"}},
    {"delete from personen_verteiler where personen_id=501", {"verteiler"}},
    {"delete from personen where id=502", {"personen"}},
  };
  for (const auto& [sql, channels] : cases) {
    SCOPED_TRACE(sql);
    // The id is read inside the still open transaction; after the commit, txid_current() would
    // return the id of a new one.
    const std::string txid = mListener.exec("begin; " + sql + "; select txid_current()::text");
    // PostgreSQL sends notifications only at commit, and to the committing session too if it
    // listens.
    mListener.exec("commit");
    const std::vector<Received> got = mListener.drain();
    Channels heard = channelsOf(got);
    std::sort(heard.begin(), heard.end());
    // The comparison includes the count, so a channel heard twice for one change fails as well.
    ASSERT_EQ(heard, channels);
    for (const Received& r : got)
      EXPECT_EQ(r.payload, txid);
  }
}

// Changes that no list of another user shows raise nothing: other users' rights, one user's
// expanded rows of the tree.
TEST_F(NotifyTriggers, OtherChangesStaySilent)
{
  TestDatabase& db = TestDatabase::instance();
  // The listener has only user 501's own channel, so this checks that changes to other users reach
  // neither that one nor a shared channel.
  db.exec("update rvusers set mayupdatecorerecords=true where id<>501");
  db.exec("insert into verteiler_expanded (verteiler_id, rvusers_id) values (501, 501)");
  EXPECT_TRUE(mListener.drain().empty());
}

// A transaction that changes many rows raises one notification per channel; two transactions
// never share a payload.
TEST_F(NotifyTriggers, OneNotificationPerChannelAndTransaction)
{
  TestDatabase& db = TestDatabase::instance();
  // Both inserts belong to one transaction, as the equal payloads below require. PostgreSQL folds
  // notifications with the same channel and payload within a transaction, so the 20 new rows give
  // a single "verteiler".
  db.exec(
    "insert into verteiler (bezeichnung, parent_id) select 'L' || g, 3 from generate_series(1, 20) g;"
    "insert into ressorts (name, parent_id) values ('R', 1)");
  db.exec("update verteiler set notiz='y' where bezeichnung like 'L%'");
  const std::vector<Received> got = mListener.drain();
  // Not sorted here: the order heard is part of the check, and the size it confirms makes the
  // indexes below valid.
  ASSERT_EQ(channelsOf(got), (std::vector<std::string>{"verteiler", "ressorts", "verteiler"}));
  EXPECT_EQ(got[0].payload, got[1].payload);
  EXPECT_NE(got[0].payload, got[2].payload);
  EXPECT_TRUE(isNumber(got[0].payload));
}

// The contacts channel carries the transaction id, as every channel does: a contact's id would
// reach listeners who may not see the contact. Only a delivery record of a mass e-mail that is
// nobody's private contact names itself, for the sent history. A delete raises nothing.
TEST_F(NotifyTriggers, ContactsCarryTheTransactionIdAndDeliveriesTheirOwnId)
{
  mListener.exec(
    "insert into emailtemplates (id, subject) values (7001, 'Rundbrief') on conflict do nothing; "
    "insert into emailsendings (id, emailtemplate_id) values (7001, 7001) on conflict do nothing");
  // Discards whatever the preparation raised, so that the later drain holds the cases'
  // notifications alone.
  mListener.drain();
  std::vector<std::string> expected;
  const struct
  {
    const char* sql;
    bool namesItself;
  } cases[] = {
    {"insert into contacts (id, name, to_table, personen_id, visible_only_to_person_id) "
     "values (7001, 'Anruf', 'personen', 501, 501)",
     false},
    {"insert into contacts (id, name) values (7002, 'Notiz')", false},
    {"update contacts set datetimesentonat=localtimestamp where id=7001", false},
    {"insert into contacts (id, name, emailsendings_id) values (7003, 'Rundbrief', 7001)", true},
    {"insert into contacts (id, name, emailsendings_id, visible_only_to_person_id) "
     "values (7004, 'Rundbrief', 7001, 501)",
     false},
    {"delete from contacts where id=7002", false},
  };
  for (const auto& c : cases) {
    const std::string txid = mListener.exec(std::string("begin; ") + c.sql + "; select txid_current()::text");
    mListener.exec("commit");
    // The delete has run and been committed by now but adds no expected entry, so a notification
    // from it would make the sizes differ below.
    if (std::string(c.sql).rfind("delete", 0) == 0)
      continue;
    // The literal fits because the one case with namesItself set inserts contact 7003; a further
    // such case with another id would need its own value here.
    expected.push_back(c.namesItself ? "7003" : txid);
  }
  // Drained once for all cases. Notifications arrive in commit order, so entry i belongs to the
  // i-th case that is not a delete: three transaction ids, then 7003, then another transaction id.
  const std::vector<Received> got = mListener.drain();
  ASSERT_EQ(channelsOf(got), std::vector<std::string>(expected.size(), "contacts"));
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_EQ(got[i].payload, expected[i]);
}
