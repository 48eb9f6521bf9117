// Merging two persons on the server, as an ordinary login sends it.
#include "QStringPrinting.h"
#include "SqlAttempt.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Shared by all roles of this suite, so a test can connect as any of them.
const QString kPassword = QStringLiteral("Merge-Test-1");

// Persons 700801 (kept) and 700802 (merged), each with jobs, contacts, list memberships, department
// links and a clipping; both are in list 700801 and department 700801.
class PersonMerge : public ::testing::Test
{
protected:
  // Runs once for the suite: roles, company, lists and departments stay, while SetUp renews the
  // persons and their rows for each test. The table merge_unknown refers to personen without a
  // delete rule, so a row in it blocks deleting that person.
  static void SetUpTestSuite()
  {
    TestDatabase& db = TestDatabase::instance();
    sUser = db.createLoginRole("merger", kPassword, {"relavo_users"});
    sUserWithPerson = db.createLoginRole("merged user", kPassword, {"relavo_users"});
    db.grantEveryRight(sUser);
    // Without the right to change others' persons, and without the right to delete.
    sOwnOnly = db.createLoginRole("own changes", kPassword, {"relavo_users"});
    sNoDelete = db.createLoginRole("no deletes", kPassword, {"relavo_users"});
    db.grantEveryRight(sOwnOnly);
    db.grantEveryRight(sNoDelete);
    // Has to follow grantEveryRight, so that each of the two logins ends up with every right but
    // one restriction.
    db.exec("update rvusers set mayupdatecorerecordsownonly = true where name = " + sqlLiteral(sOwnOnly) +
            "; update rvusers set maydeletecorerecords = false where name = " + sqlLiteral(sNoDelete));
    db.exec(
      "insert into companies (id, name) values (700801, 'Beispiel AG');"
      "insert into companyunits (id, name, companies_id, parent_id) values (700801, 'Zentrale', 700801, 1);"
      "insert into verteiler (id, bezeichnung, parent_id) values (700801, 'Presse', 3), (700802, 'Messe', 3);"
      "insert into ressorts (id, name, parent_id) values (700801, 'Politik', 1), (700802, 'Sport', 1);"
      "create table merge_unknown (personen_id integer references personen);"
      "grant select on merge_unknown to relavo_users;");
  }

  void SetUp() override
  {
    // The order matters: rows in merge_unknown, the clipping and users linked to a person go
    // before the persons they refer to. The whole id range is cleared, so 700899 is certain not to
    // exist. Jobs, contacts and links must vanish with their persons, as the same ids are inserted
    // again.
    TestDatabase::instance().exec(
      "delete from merge_unknown; delete from clippings where id = 700801; delete from rvusers where personen_id "
      "between "
      "700801 and 700899;"
      "delete from personen where id between 700801 and 700899;"
      "insert into personen (id, vorname, nachname, telefon) values "
      "  (700801, 'Hans', 'Müller', '030 1'), (700802, 'Hans', 'Mueller', '030 2'), (700803, 'Otto', 'Dritter', NULL);"
      "insert into jobs (id, personen_id, companyunits_id) values (700801, 700801, 700801), (700802, 700802, 700801), "
      "  (700803, 700802, 700801), (700804, 700803, 700801);"
      "insert into contacts (id, to_table, personen_id, name) values (700801, 'personen', 700801, 'a'), "
      "  (700802, 'personen', 700802, 'b'), (700803, 'personen', 700802, 'c');"
      "insert into personen_verteiler (personen_id, verteiler_id) values (700801, 700801), (700802, 700801), (700802, "
      "700802);"
      "insert into personen_ressorts (personen_id, ressorts_id) values (700801, 700801), (700802, 700801), (700802, "
      "700802);"
      "insert into clippings (id, headline, personen_id) values (700801, 'Bericht', 700802);");
    // The merge is sent as an ordinary login with every right, not through the connection that
    // prepares the data.
    mConn = TestDatabase::instance().connectAs(sUser, kPassword);
  }

  // Every relation of the three persons, as "table:row→person" in a fixed order.
  QString relations()
  {
    // The first letter names the table: p person, j job, c contact, v list, r department, k
    // clipping. "j700802:700801" reads as job 700802 owned by person 700801. A row that loses its
    // owner, or gets one outside the range, drops out of the string, so a comparison notices that
    // too.
    return sqlValue(mConn.get(), R"(
      select string_agg(r, ' ' order by r) from (
        select 'p:' || id from personen where id between 700801 and 700899
        union all select 'j' || id || ':' || personen_id from jobs where personen_id between 700801 and 700899
        union all select 'c' || id || ':' || personen_id from contacts where personen_id between 700801 and 700899
        union all select 'v' || verteiler_id || ':' || personen_id from personen_verteiler
                   where personen_id between 700801 and 700899
        union all select 'r' || ressorts_id || ':' || personen_id from personen_ressorts
                   where personen_id between 700801 and 700899
        union all select 'k' || id || ':' || personen_id from clippings where personen_id between 700801 and 700899
      ) x(r))");
  }

  static inline QString sUser;
  // Never connects; it exists to be linked to person 700803, which makes that person a user.
  static inline QString sUserWithPerson;
  static inline QString sOwnOnly;
  static inline QString sNoDelete;
  PgConnPtr mConn;
};

}  // namespace

TEST_F(PersonMerge, MovesEveryRelationToTheKeptPersonAndDeletesTheOther)
{
  // The first argument is kept and the second is merged into it; "t" is PostgreSQL's text for
  // true.
  EXPECT_EQ(sqlValue(mConn.get(), "Select f_personen_merge(700801,700802)"), "t");
  // Jobs, contacts and the clipping moved; the shared list and department are held once.
  EXPECT_EQ(relations(),
            "c700801:700801 c700802:700801 c700803:700801 j700801:700801 j700802:700801 j700803:700801 j700804:700803 "
            "k700801:700801 p:700801 p:700803 "
            "r700801:700801 r700802:700801 v700801:700801 v700802:700801");
  // The kept person's own data stays.
  EXPECT_EQ(sqlValue(mConn.get(), "select nachname || '/' || telefon from vw_personen_masked where id = 700801"),
            "Müller/030 1");
}

TEST_F(PersonMerge, RefusesAndChangesNothing)
{
  // Makes 700803 a user for the whole test. The row is removed by the next SetUp, which clears
  // users linked to these persons.
  TestDatabase::instance().exec(
    QStringLiteral("insert into rvusers (name, personen_id) values (%1, 700803)").arg(sqlLiteral(sUserWithPerson)));
  struct Case
  {
    const char* name;
    const char* sql;
    const char* message;
    // SQL run just before the case; empty for cases that need no extra row.
    const char* prepare = "";
  };
  const Case cases[] = {
    {"the same person twice", "Select f_personen_merge(700802,700802)",
     "Eine Person kann nicht mit sich selbst zusammengelegt werden."},
    {"a person that is gone", "Select f_personen_merge(700801,700899)", "Die Person 700899 gibt es nicht mehr."},
    {"a kept person that is gone", "Select f_personen_merge(700899,700802)", "Die Person 700899 gibt es nicht mehr."},
    {"no person", "Select f_personen_merge(700801,NULL)", "Zum Zusammenlegen werden zwei Personen gebraucht."},
    {"a user", "Select f_personen_merge(700801,700803)",
     "Die Person 700803 ist ein Benutzer und kann deshalb nicht in eine andere übergehen."},
    // The jobs have been moved when the unknown relation is found: all of it is undone.
    {"a relation the merge does not know", "Select f_personen_merge(700801,700802)",
     "Die Person 700802 wird noch von \"merge_unknown\" verwendet; sie wird nicht zusammengelegt.",
     "insert into merge_unknown values (700802)"},
  };
  // Taken once for all cases, since no refused merge may alter it.
  const QString before = relations();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Tests the first character, so an empty string is skipped. The row inserted by the last case
    // stays and would block later merges of 700802, which is why a new case that uses this person
    // belongs before it.
    if (*c.prepare)
      TestDatabase::instance().exec(c.prepare);
    const SqlOutcome outcome = trySql(mConn.get(), c.sql);
    // P0001 is the code of an exception raised by the function itself. A foreign key stopping the
    // delete would give 23503, so this tells a deliberate refusal from a mere database error.
    EXPECT_EQ(outcome.sqlState, "P0001");
    EXPECT_EQ(outcome.message, QString::fromUtf8(c.message));
    // The row in merge_unknown is not part of the string, so the earlier value still holds for the
    // last case.
    EXPECT_EQ(relations(), before);
  }
}

// Each login lacks a different right: the first may delete but not change a person that is not its
// own, the second may change but not delete. The message names the person whose check failed,
// 700801 as the one kept or 700802 as the one deleted.
TEST_F(PersonMerge, NeedsTheRightToChangeTheKeptAndToDeleteTheOther)
{
  const struct
  {
    // Refers to the static role names, which SetUpTestSuite has filled before any test runs.
    const QString& login;
    const char* message;
  } cases[] = {
    {sOwnOnly, "Für das Ändern der Person 700801 fehlen Ihnen die nötigen Rechte."},
    {sNoDelete, "Für das Löschen der Person 700802 fehlen Ihnen die nötigen Rechte."},
  };
  const QString before = relations();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.login.toStdString());
    // The merge runs on a connection of the restricted login, while relations() keeps reading
    // through the login with every right, so both strings are seen with the same eyes.
    const PgConnPtr conn = TestDatabase::instance().connectAs(c.login, kPassword);
    const SqlOutcome outcome = trySql(conn.get(), "Select f_personen_merge(700801,700802)");
    // 42501 is PostgreSQL's code for insufficient privilege, unlike the P0001 of the refusals
    // above.
    EXPECT_EQ(outcome.sqlState, "42501");
    EXPECT_EQ(outcome.message, QString::fromUtf8(c.message));
    EXPECT_EQ(relations(), before);
  }
}
