// What is private to one person (its lists, what lies below them and who is on them, its stored
// searches, its contacts) is that person's alone for every command, whoever else logs in with
// psql: no statement of another login reaches such a row, plants one, or moves one by a merge.
// Each case runs in a transaction that is rolled back, so the cases do not build on each other.
#include "ProgramLogin.h"
#include "QStringPrinting.h"
#include "SqlAttempt.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

class PrivateRows : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    TestDatabase& db = TestDatabase::instance();
    const PgConnPtr admin = db.connect();
    sqlValue(admin.get(),
             "insert into personen (id, vorname, nachname) values (791, 'Olga', 'Eigen'), (792, 'Max', 'Liste'), "
             "(793, 'Nina', 'Ohne'), (794, 'Erik', 'Eintrag'), (795, 'Zora', 'Zweit');"
             "insert into verteiler (id, bezeichnung, parent_id, verteilertyp_id, suchabfrage, "
             "visible_only_to_person_id) values (9601, 'Olgas Liste', 3, 1, null, 791), "
             "(9602, 'Unter Olga', 9601, 1, null, null), (9603, 'Offen', 3, 1, null, null), "
             "(9604, 'Olgas Suche', 2, 2, '{\"version\": 1}', 791);"
             "insert into personen_verteiler (verteiler_id, personen_id) values (9601, 794), (9602, 794);"
             "insert into companies (id, name) values (9611, 'Firma Privat');"
             "insert into companyunits (id, name, companies_id, parent_id) values (9611, 'Zentrale', 9611, 1);"
             "insert into jobs (id, personen_id, companyunits_id) values (9611, 794, 9611), (9612, 795, 9611);"
             "insert into jobs_verteiler (verteiler_id, jobs_id) values (9602, 9611)");
    sLogins.create(admin.get(), {
                                  {791, "pown", "true,true,false,true,false,true,true,false,true,false"},
                                  {792, "plist", "true,true,false,true,false,true,true,false,true,false"},
                                  {793, "pnone", "true,true,false,true,false,false,false,false,false,false"},
                                });
    sqlValue(sLogins.as("pown").get(),
             "insert into contacts (to_table, personen_id, name, contacttype_id, visible_only_to_person_id) values "
             "('personen', 794, 'geheim', 1, f_personen_get_current_user_id())");
  }

  // The private rows as an administrator reads them.
  static QString privateRows()
  {
    return sqlValue(TestDatabase::instance().connect().get(),
                    "select (select string_agg(concat_ws(':', id, bezeichnung, parent_id, notiz, suchabfrage, "
                    "visible_only_to_person_id), ' ' order by id) from verteiler where id in (9601, 9602, 9604)) || "
                    "' | ' || (select string_agg(verteiler_id || ':' || personen_id, ' ' order by 1) "
                    "from personen_verteiler where verteiler_id in (9601, 9602)) || ' | ' || "
                    "(select string_agg(concat_ws(':', name, personen_id, notiz), ' ') from contacts "
                    "where visible_only_to_person_id = 791)");
  }

  static PgConnPtr as(const std::string& name) { return sLogins.as(name); }
  static inline ProgramLogins sLogins;
};

}  // namespace

TEST_F(PrivateRows, NoCommandOfAnotherLoginReachesThem)
{
  const QString before = privateRows();
  ASSERT_EQ(before,
            "9601:Olgas Liste:3:791 9602:Unter Olga:9601 9604:Olgas Suche:2:{\"version\": 1}:791 | 9601:794 9602:794 | "
            "geheim:794");
  const struct
  {
    const char* login;
    const char* statement;
    const char* outcome;  // the SQLSTATE of the refusal, or a count of the rows the login sees
  } cases[] = {
    // Without a WHERE naming a column, the reading rules alone would not apply.
    {"plist", "update verteiler set notiz = 'x' where random() >= 0", "select count(*) from verteiler"},
    {"plist", "update verteiler set suchabfrage = '{\"version\": 2}' where random() >= 0",
     "select count(*) from verteiler"},
    {"plist", "delete from personen_verteiler where random() >= 0", "select count(*) from personen_verteiler"},
    {"pnone", "delete from personen_verteiler where random() >= 0", "select count(*) from personen_verteiler"},
    {"plist", "delete from jobs_verteiler where random() >= 0", "select count(*) from jobs_verteiler"},
    {"plist", "update contacts set notiz = 'x' where random() >= 0", "select count(*) from contacts"},
    {"pnone", "delete from contacts where random() >= 0", "select count(*) from contacts"},
    // A list whose deletion would take another person's private lists along stays.
    {"plist", "set constraints all immediate; delete from verteiler where random() >= 0", "42501"},
    {"plist", "set constraints all immediate; delete from verteiler where id = 3", "42501"},
    // Entries for a hidden list: refused as for a list that does not exist, duplicate or not.
    {"plist", "insert into personen_verteiler (verteiler_id, personen_id) values (9601, 794)", "42501"},
    {"plist", "insert into personen_verteiler (verteiler_id, personen_id) values (9602, 795)", "42501"},
    {"plist", "insert into personen_verteiler (verteiler_id, personen_id) values (969999, 795)", "42501"},
    {"plist", "insert into jobs_verteiler (verteiler_id, jobs_id) values (9602, 9611)", "42501"},
    {"plist", "insert into companyunits_verteiler (verteiler_id, companyunits_id) values (9601, 9611)", "42501"},
    {"plist", "select f_verteiler_insert_entries(9602, null, array[795], null)", "P0002"},
    // Nothing hung below a hidden list, nothing planted in another person's private view.
    {"plist", "update verteiler set parent_id = 9602 where id = 9603", "42501"},
    {"plist", "update verteiler set parent_id = 9601 where id = 9603", "42501"},
    {"plist", "insert into verteiler (bezeichnung, parent_id) values ('Kuckuck', 9602)", "42501"},
    {"plist", "insert into verteiler (bezeichnung, parent_id, visible_only_to_person_id) values ('Kuckuck', 3, 791)",
     "42501"},
    {"plist", "update verteiler set visible_only_to_person_id = 791 where id = 9603", "42501"},
    {"plist", "insert into contacts (name, visible_only_to_person_id) values ('Kuckuck', 791)", "42501"},
    // The ids of the hidden lists are no longer handed out as a list.
    {"plist", "select count(*) from f_verteiler_ids_below_others_private()", "42883"},
    // Merges move no private contact or entry of another person.
    {"plist", "select f_personen_merge(795, 794)", "42501"},
    {"plist", "select f_jobs_merge(9612, 9611)", "42501"},
    // The owner keeps every right to its own rows.
    {"pown", "update verteiler set notiz = 'x' where id in (9601, 9602, 9604)", "3"},
    {"pown", "insert into personen_verteiler (verteiler_id, personen_id) values (9602, 795)", "1"},
    {"pown", "update verteiler set parent_id = 9601 where id = 9603", "1"},
    {"pown", "select f_personen_merge(795, 794)", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.login) + ": " + c.statement);
    const PgConnPtr conn = as(c.login);
    sqlValue(conn.get(), "begin");
    QString expected = QString::fromLatin1(c.outcome);
    if (expected.startsWith("select"))
      expected = sqlValue(conn.get(), expected);
    const SqlOutcome outcome = trySql(conn.get(), QString::fromUtf8(c.statement));
    trySql(conn.get(), "rollback");
    EXPECT_EQ(comparableOutcome(outcome, expected), expected) << outcome.message.toStdString();
    EXPECT_EQ(privateRows(), before);
  }
}

// What lies below a list follows it: made private, moved below a private list and back, the
// sub-lists leave the others' view and come back, however deep; nothing a statement writes about
// the lists above a row counts.
TEST_F(PrivateRows, SubListsFollowTheirListsPrivacy)
{
  const PgConnPtr owner = as("pown");
  const PgConnPtr other = as("plist");
  sqlValue(owner.get(),
           "insert into verteiler (id, bezeichnung, parent_id) values (9621, 'A', 3), (9622, 'B', 9621), "
           "(9623, 'C', 9622), (9624, 'D', 9623)");
  const QString seen = "select count(*) from verteiler where id between 9621 and 9624";
  const struct
  {
    const char* change;  // by the owner
    const char* others;  // what the other login sees of the four lists
  } steps[] = {
    {"select 1", "4"},
    {"update verteiler set visible_only_to_person_id = f_personen_get_current_user_id() where id = 9621", "0"},
    {"update verteiler set private_above = '{}' where id in (9622, 9623, 9624)", "0"},
    {"update verteiler set visible_only_to_person_id = null where id = 9621", "4"},
    {"update verteiler set parent_id = 9601 where id = 9622", "1"},
    {"update verteiler set parent_id = 9621 where id = 9622", "4"},
    {"update verteiler set visible_only_to_person_id = f_personen_get_current_user_id() where id = 9623", "2"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.change);
    sqlValue(owner.get(), QString::fromUtf8(step.change));
    EXPECT_EQ(sqlValue(other.get(), seen), QString::fromLatin1(step.others));
    EXPECT_EQ(sqlValue(owner.get(), seen), "4");
  }
  EXPECT_EQ(trySql(other.get(), "update verteiler set private_above = '{}' where id = 9624").affected, "0");
  EXPECT_EQ(
    trySql(other.get(), "insert into verteiler (bezeichnung, parent_id, private_above) values ('K', 9624, '{}')")
      .sqlState,
    "42501");
}

// The undo of a removal, as a login sends it: the entries come back with the stamps they had; the
// stamps cannot be written any other way, and a login that may not fill lists puts nothing back.
TEST_F(PrivateRows, TheUndoOfARemovalPutsBackOnlyWhatWasThere)
{
  const PgConnPtr admin = TestDatabase::instance().connect();
  sqlValue(admin.get(), "insert into personen_verteiler (verteiler_id, personen_id) values (9603, 795)");
  const QString stamps =
    "select concat_ws(':', create_user, created_on_at, personen_create_id) "
    "from personen_verteiler where verteiler_id = 9603 and personen_id = 795";
  const QString before = sqlValue(admin.get(), stamps);
  const QString token = "'6f1c9a52-3b0e-4d7a-9c1e-2a4b5c6d7e8f'::uuid";
  const PgConnPtr lister = as("plist");
  sqlValue(lister.get(), "select f_verteiler_delete_entries(9603, null, array[795], null, " + token + ")");
  EXPECT_EQ(sqlValue(admin.get(), "select count(*) from personen_verteiler where verteiler_id = 9603"), "0");
  // Neither kept rows to read, nor a way to stamp rows that were not just put back.
  EXPECT_EQ(trySql(lister.get(), "select * from verteiler_removed_entries").sqlState, "42501");
  EXPECT_EQ(trySql(lister.get(), "insert into stamp_restoring values (txid_current())").sqlState, "42501");
  EXPECT_EQ(trySql(as("pnone").get(), "select f_verteiler_restore_entries(" + token + ", 9603, null, array[795], null)")
              .sqlState,
            "42501");
  sqlValue(lister.get(), "select f_verteiler_restore_entries(" + token + ", 9603, null, array[795], null)");
  EXPECT_EQ(sqlValue(admin.get(), stamps), before);
  // Once put back, the token stamps nothing more: a new entry of the login is its own.
  sqlValue(lister.get(), "select f_verteiler_delete_entries(9603, null, array[795], null)");
  sqlValue(lister.get(), "select f_verteiler_restore_entries(" + token + ", 9603, null, array[795], null)");
  EXPECT_NE(sqlValue(admin.get(), stamps), before);
  EXPECT_TRUE(sqlValue(admin.get(), stamps).startsWith(TestDatabase::instance().rolePrefix() + "plist:"));
}
