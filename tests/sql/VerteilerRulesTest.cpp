// Distribution lists hold their rules on the server: entries need the rights that adding and
// removing them take, whether written through the membership functions or by hand; a private list
// is its person's alone; the counts stay right; no list goes below itself; the detail view is
// read-only. Each login connects as psql would.
#include "ProgramLogin.h"
#include "QStringPrinting.h"
#include "SqlAttempt.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

class VerteilerRules : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    TestDatabase& db = TestDatabase::instance();
    const PgConnPtr admin = db.connect();
    sqlValue(admin.get(),
             "insert into personen (id, vorname, nachname) values (781, 'Lisa', 'Liste'), (782, 'Pia', 'Privat'), "
             "(783, 'Nora', 'Nichts'), (784, 'Emil', 'Eintrag'), (785, 'Erna', 'Eintrag');"
             "insert into verteiler (id, bezeichnung, parent_id, verteilertyp_id, personenquery, "
             "visible_only_to_person_id) values (9301, 'Presse R', 3, 1, null, null), "
             "(9302, 'Pias Liste', 3, 1, null, 782), (9303, 'Suche R', 2, 2, 'select 784', null), "
             "(9304, 'Unter R', 9301, 1, null, null)");
    sLogins.create(admin.get(), {
                                  {781, "vliste", "false,false,false,true,false,true,true,false,false,false"},
                                  {782, "vprivat", "false,false,false,true,false,true,true,false,false,false"},
                                  {783, "vnichts", "false,false,false,false,false,false,false,false,false,false"},
                                });
  }

  static PgConnPtr as(const std::string& name) { return sLogins.as(name); }
  static QString entries()
  {
    return sqlValue(TestDatabase::instance().connect().get(),
                    "select coalesce(string_agg(verteiler_id || ':' || personen_id, ' ' order by 1), '') || ' #' || "
                    "(select num_eintraege from verteiler where id = 9301) from personen_verteiler "
                    "where verteiler_id in (9301, 9302, 9303)");
  }

  static inline ProgramLogins sLogins;
};

}  // namespace

TEST_F(VerteilerRules, WhatEachLoginMayDoWithPsql)
{
  const struct
  {
    const char* login;
    const char* statement;
    const char* outcome;  // rows touched, or the SQLSTATE of the refusal
    const char* entries;  // the entries and the count of 9301 afterwards
  } cases[] = {
    {"vliste", "select f_verteiler_insert_entries(9301, null, array[784, 785], null)", "1", "9301:784 9301:785 #2"},
    // A member on the list already stays as it is.
    {"vliste", "select f_verteiler_insert_entries(array[9301], null, 784, null)", "1", "9301:784 9301:785 #2"},
    {"vnichts", "select f_verteiler_insert_entries(9301, null, array[783], null)", "42501", "9301:784 9301:785 #2"},
    {"vnichts", "insert into personen_verteiler (verteiler_id, personen_id) values (9301, 783)", "42501",
     "9301:784 9301:785 #2"},
    {"vnichts", "select f_verteiler_delete_entries(9301, null, array[784], null)", "42501", "9301:784 9301:785 #2"},
    {"vnichts", "delete from personen_verteiler where personen_id = 784", "42501", "9301:784 9301:785 #2"},
    // The count is the server's: taken anew by anyone, set by no one.
    {"vnichts", "select f_verteiler_fixeintraegecount()", "1", "9301:784 9301:785 #2"},
    {"vnichts", "update verteiler set num_eintraege = 99 where id = 9301", "42501", "9301:784 9301:785 #2"},
    {"vliste", "delete from personen_verteiler where personen_id = 785; select f_verteiler_fixeintraegecount()", "1",
     "9301:784 #1"},
    // A search-based list takes no entries; another person's private list is not there for others.
    {"vliste", "select f_verteiler_insert_entries(9303, null, array[785], null)", "23514", "9301:784 #1"},
    {"vliste", "select f_verteiler_insert_entries(9302, null, array[785], null)", "P0002", "9301:784 #1"},
    {"vliste", "update verteiler set bezeichnung = 'Meine' where id = 9302", "0", "9301:784 #1"},
    {"vprivat", "select f_verteiler_insert_entries(9302, null, array[785], null)", "1", "9301:784 9302:785 #1"},
    // Nor are its entries: who is on it stays private.
    {"vliste", "delete from personen_verteiler where personen_id = 785", "0", "9301:784 9302:785 #1"},
    // No list below itself or one of its own sub-lists.
    {"vliste", "update verteiler set parent_id = 9304 where id = 9301", "23514", "9301:784 9302:785 #1"},
    {"vliste", "update verteiler set parent_id = 9301 where id = 9301", "23514", "9301:784 9302:785 #1"},
    {"vliste", "update verteiler set parent_id = 3 where id = 9304", "1", "9301:784 9302:785 #1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.login) + ": " + c.statement);
    const SqlOutcome outcome = trySql(as(c.login).get(), QString::fromUtf8(c.statement));
    const QString expected = QString::fromLatin1(c.outcome);
    EXPECT_EQ(comparableOutcome(outcome, expected), expected) << outcome.message.toStdString();
    EXPECT_EQ(entries(), QString::fromUtf8(c.entries));
  }
}

// The count is what a list holds, however the entries came and went: plain statements of any
// entry table (another program, psql), the membership functions, a cascade. Nobody recounts, and
// no login sets it, also not one that may make and change lists.
TEST_F(VerteilerRules, TheCountIsWhatTheListHoldsHoweverItsEntriesCame)
{
  const PgConnPtr admin = TestDatabase::instance().connect();
  sqlValue(admin.get(),
           "insert into personen (id, vorname, nachname) values (786, 'Zora', 'Zähler'), (787, 'Zeno', 'Zähler');"
           "insert into companies (id, name) values (9315, 'Zählwerk');"
           "insert into companyunits (id, name, companies_id, parent_id, type) values "
           "(9316, 'Zentrale', 9315, 1, 'Hauptstandort');"
           "insert into jobs (id, personen_id, companyunits_id) values (9317, 786, 9316);"
           "insert into verteiler (id, bezeichnung, parent_id, verteilertyp_id) values "
           "(9310, 'Zählliste', 3, 1), (9311, 'Zweite Zählliste', 3, 1)");
  const auto counts = [&] {
    return sqlValue(admin.get(),
                    "select string_agg(id || ':' || num_eintraege || '/' || f_verteiler_count_entries(id), ' ' "
                    "order by id) from verteiler where id in (9310, 9311, 9313)");
  };
  const struct
  {
    const char* login;
    const char* statement;
    const char* outcome;  // rows touched, or the SQLSTATE of the refusal
    const char* counts;   // stored / held of 9310, 9311 and 9313 afterwards
  } cases[] = {
    {"vliste",
     "insert into personen_verteiler (verteiler_id, personen_id) values (9310, 786), (9310, 787), (9311, 786)", "3",
     "9310:2/2 9311:1/1"},
    // A list's change keeps its count, and the entries then move the true one.
    {"vliste", "update verteiler set num_eintraege = 999, notiz = 'Gezählt' where id = 9310", "1", "9310:2/2 9311:1/1"},
    {"vliste", "update verteiler set num_eintraege = num_eintraege + 1 where id in (9310, 9311)", "2",
     "9310:2/2 9311:1/1"},
    {"vliste", "insert into jobs_verteiler (verteiler_id, jobs_id) values (9310, 9317)", "1", "9310:3/3 9311:1/1"},
    // A new list starts with what it holds: nothing.
    {"vliste",
     "insert into verteiler (id, bezeichnung, parent_id, num_eintraege) values (9313, 'Neu gezählt', 3, 4711)", "1",
     "9310:3/3 9311:1/1 9313:0/0"},
    {"vliste", "insert into personen_verteiler (verteiler_id, personen_id) values (9313, 786)", "1",
     "9310:3/3 9311:1/1 9313:1/1"},
    {"vliste", "delete from personen_verteiler where verteiler_id = 9313", "1", "9310:3/3 9311:1/1 9313:0/0"},
    {"vliste", "insert into companyunits_verteiler (verteiler_id, companyunits_id) values (9310, 9316)", "1",
     "9310:4/4 9311:1/1 9313:0/0"},
    {"vnichts", "insert into personen_verteiler (verteiler_id, personen_id) values (9311, 787)", "42501",
     "9310:4/4 9311:1/1 9313:0/0"},
    {"vliste", "delete from personen_verteiler where personen_id = 786 and verteiler_id in (9310, 9311)", "2",
     "9310:3/3 9311:0/0 9313:0/0"},
    {"vliste", "select f_verteiler_insert_entries(9311, array[9317], array[787], array[9316])", "1",
     "9310:3/3 9311:3/3 9313:0/0"},
    {"vliste", "select f_verteiler_delete_entries(9311, array[9317], null, null)", "1", "9310:3/3 9311:2/2 9313:0/0"},
    {"vliste", "begin; insert into personen_verteiler (verteiler_id, personen_id) values (9311, 786); rollback", "",
     "9310:3/3 9311:2/2 9313:0/0"},
    // A job deleted takes its entries along.
    {"admin", "delete from jobs where id = 9317", "1", "9310:2/2 9311:2/2 9313:0/0"},
    {"vnichts", "select f_verteiler_fixeintraegecount()", "1", "9310:2/2 9311:2/2 9313:0/0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.login) + ": " + c.statement);
    const SqlOutcome outcome =
      trySql(std::string(c.login) == "admin" ? admin.get() : as(c.login).get(), QString::fromUtf8(c.statement));
    const QString expected = QString::fromLatin1(c.outcome);
    EXPECT_EQ(comparableOutcome(outcome, expected), expected) << outcome.message.toStdString();
    EXPECT_EQ(counts(), QString::fromUtf8(c.counts));
  }
}

// Two logins filling one list at once, each in its own transaction: the second waits for the
// first at the count, and both entries are counted.
TEST_F(VerteilerRules, TwoLoginsFillingOneListAtOnceAreBothCounted)
{
  const PgConnPtr admin = TestDatabase::instance().connect();
  sqlValue(admin.get(),
           "insert into verteiler (id, bezeichnung, parent_id, verteilertyp_id) values (9312, 'Gleichzeitig', 3, 1)");
  const PgConnPtr first = as("vliste");
  const PgConnPtr second = as("vprivat");
  sqlValue(first.get(), "begin; select f_verteiler_insert_entries(9312, null, array[784], null)");
  sqlValue(second.get(), "begin");
  ASSERT_EQ(PQsendQuery(second.get(), "select f_verteiler_insert_entries(9312, null, array[785], null)"), 1);
  const QString waits = QStringLiteral("select cardinality(pg_blocking_pids(%1)) > 0").arg(PQbackendPID(second.get()));
  bool waiting = false;
  for (int i = 0; i < 2000 && !(waiting = sqlValue(admin.get(), waits) == "t"); ++i)
    sqlValue(admin.get(), "select pg_sleep(0.01)");
  ASSERT_TRUE(waiting) << "the second login does not wait for the first";
  sqlValue(first.get(), "commit");
  for (PgResultPtr result(PQgetResult(second.get())); result; result.reset(PQgetResult(second.get())))
    EXPECT_EQ(PQresultStatus(result.get()), PGRES_TUPLES_OK) << PQresultErrorMessage(result.get());
  sqlValue(second.get(), "commit");
  EXPECT_EQ(sqlValue(admin.get(),
                     "select num_eintraege || '/' || f_verteiler_count_entries(id) from verteiler "
                     "where id = 9312"),
            "2/2");
}

TEST_F(VerteilerRules, ThePrivateListAndTheDetailView)
{
  const QString query = "select count(*) from vw_verteiler_detail where id = 9302";
  EXPECT_EQ(sqlValue(as("vliste").get(), query), "0");
  EXPECT_EQ(sqlValue(as("vprivat").get(), query), "1");
  // An entry on a private list of its own, which the other tests do not count.
  sqlValue(TestDatabase::instance().connect().get(),
           "insert into verteiler (id, bezeichnung, parent_id, verteilertyp_id, visible_only_to_person_id) values "
           "(9307, 'Zweite private Liste', 3, 1, 782) on conflict do nothing;"
           "insert into personen_verteiler (verteiler_id, personen_id) values (9307, 781) on conflict do nothing");
  const QString entries = "select count(*) from personen_verteiler where personen_id = 781";
  EXPECT_EQ(sqlValue(as("vliste").get(), entries), "0");
  EXPECT_EQ(sqlValue(as("vprivat").get(), entries), "1");
  EXPECT_EQ(sqlValue(as("vliste").get(),
                     "select string_agg(bezeichnung || ':' || level || ':' || f_verteiler_getcompletepathname(id), ' ' "
                     "order by id) from vw_verteiler_detail where id in (9301, 9303, 3)"),
            "Verteiler:0: Presse R:1:Presse R Suche R:1:Suche R");
  EXPECT_EQ(sqlValue(as("vliste").get(),
                     "select bool_or(has_table_privilege('vw_verteiler_detail', p)) from "
                     "unnest(array['INSERT', 'UPDATE', 'DELETE']) p"),
            "f");
}

// What lies below another person's private list is as private as the list, though the sub-list
// itself is public: the tree leaves it out, and so do the tables, the paths and the list reads.
TEST_F(VerteilerRules, WhatIsBelowAPrivateListStaysPrivate)
{
  sqlValue(TestDatabase::instance().connect().get(),
           "insert into verteiler (id, bezeichnung, parent_id, verteilertyp_id) values (9305, 'Unter Pia', 9302, 1), "
           "(9306, 'Tief unter Pia', 9305, 1);"
           "insert into personen_verteiler (verteiler_id, personen_id) values (9305, 784), (9306, 785)");
  const struct
  {
    const char* read;
    const char* others;  // what vliste reads
    const char* owner;   // what vprivat reads
  } cases[] = {
    {"select count(*) from verteiler where id in (9305, 9306)", "0", "2"},
    {"select count(*) from personen_verteiler where verteiler_id in (9305, 9306)", "0", "2"},
    {"select coalesce(string_agg(path, ' ' order by id), '') from vw_verteiler_path where path ~ 'Pia'", "",
     "Pias Liste Pias Liste/Unter Pia Pias Liste/Unter Pia/Tief unter Pia"},
    {"select count(*) from f_list_for_verteilerids(array[9305, 9306])", "0", "2"},
    {"select count(*) from f_verteilereintraege_getfor_model_id('personen', 784) where \"Verteiler\" ~ 'Pia'", "0",
     "1"},
    {"select count(*) from vw_hllist_verteiler_companytypes_ressorts_recursive where name ~ 'Pia'", "0", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.read);
    EXPECT_EQ(sqlValue(as("vliste").get(), QString::fromUtf8(c.read)), QString::fromUtf8(c.others));
    EXPECT_EQ(sqlValue(as("vprivat").get(), QString::fromUtf8(c.read)), QString::fromUtf8(c.owner));
  }
  // Neither changed nor deleted by others, nor do others hang lists below it.
  EXPECT_EQ(trySql(as("vliste").get(), "update verteiler set bezeichnung = 'Meins' where id = 9305").affected, "0");
  EXPECT_EQ(trySql(as("vliste").get(), "delete from personen_verteiler where verteiler_id = 9306").affected, "0");
  const QString below = "insert into verteiler (bezeichnung, parent_id, verteilertyp_id) values ('Kuckuck', 9306, 1)";
  EXPECT_EQ(trySql(as("vliste").get(), below).sqlState, "42501");
  EXPECT_EQ(trySql(as("vprivat").get(), below).affected, "1");
}
