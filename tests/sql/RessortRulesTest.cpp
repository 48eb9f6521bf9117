// The department and company-type trees hold their rules on the server: links need the right to
// change the department, a pair is linked once, a link keeps its department, no node goes below
// itself, and the tree views are read-only. Each login connects as psql would.
#include "ProgramLogin.h"
#include "QStringPrinting.h"
#include "SqlAttempt.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

class RessortRules : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    TestDatabase& db = TestDatabase::instance();
    const PgConnPtr admin = db.connect();
    sqlValue(admin.get(),
             "insert into personen (id, vorname, nachname) values (761, 'Hanna', 'Haupt'), (762, 'Egon', 'Eigen'), "
             "(763, 'Nils', 'Nichts'), (764, 'Lore', 'Löscher'), (771, 'Erwin', 'Eingeteilt'), "
             "(772, 'Greta', 'Gelöscht');"
             "insert into ressorts (id, name, parent_id) values (9101, 'Politik', 1), (9102, 'Inland', 9101), "
             "(9103, 'Land', 9102);"
             "insert into companytypes (id, name, parent_id) values (9201, 'Medien X', 1), (9202, 'Print', 9201), "
             "(9203, 'Zeitung', 9202)");
    sLogins.create(admin.get(), {
                                  {761, "rhaupt", "true,true,false,true,false,false,false,false,false,false"},
                                  {762, "reigen", "true,false,true,false,false,false,false,false,false,false"},
                                  {763, "rnichts", "false,false,false,false,false,false,false,false,false,false"},
                                  {764, "rloescher", "true,false,false,true,false,false,false,false,false,false"},
                                });
    // Egon's own department, and Lore's own person, linked by the administrator.
    sqlValue(as("reigen").get(), "insert into ressorts (id, name, parent_id) values (9111, 'Egons Ressort', 1)");
    sqlValue(as("rloescher").get(), "insert into personen (id, vorname, nachname) values (773, 'Von', 'Lore')");
    sqlValue(admin.get(), "insert into personen_ressorts (ressorts_id, personen_id) values (9101, 773)");
  }

  static PgConnPtr as(const std::string& name) { return sLogins.as(name); }

  static inline ProgramLogins sLogins;
};

}  // namespace

TEST_F(RessortRules, WhatEachLoginMayDoWithPsql)
{
  const struct
  {
    const char* login;
    const char* statement;
    const char* outcome;  // rows touched, or the SQLSTATE of the refusal
  } cases[] = {
    {"rhaupt", "insert into personen_ressorts (ressorts_id, personen_id) values (9101, 771)", "1"},
    // A pair is linked once; the second insert changes nothing.
    {"rhaupt", "insert into personen_ressorts (ressorts_id, personen_id) values (9101, 771)", "0"},
    {"rhaupt",
     "insert into personen_ressorts (ressorts_id, personen_id) select 9101, id from personen "
     "where id in (771, 772)",
     "1"},
    {"rnichts", "insert into personen_ressorts (ressorts_id, personen_id) values (9101, 763)", "42501"},
    {"rnichts", "delete from personen_ressorts where ressorts_id = 9101 and personen_id = 771", "42501"},
    // Own departments only: Egon links to his own department, not to another one.
    {"reigen", "insert into personen_ressorts (ressorts_id, personen_id) values (9102, 772)", "42501"},
    {"reigen", "insert into personen_ressorts (ressorts_id, personen_id) values (9111, 772)", "1"},
    {"reigen", "delete from personen_ressorts where personen_id = 772", "42501"},
    {"reigen", "delete from personen_ressorts where personen_id = 772 and ressorts_id = 9111", "1"},
    // A link never moves to another department.
    {"rhaupt", "update personen_ressorts set ressorts_id = 9111 where personen_id = 771", "42501"},
    // No node below itself or below one of its own descendants.
    {"rhaupt", "update ressorts set parent_id = 9103 where id = 9101", "23514"},
    {"rhaupt", "update ressorts set parent_id = 9101 where id = 9101", "23514"},
    {"rhaupt", "update companytypes set parent_id = 9203 where id = 9201", "23514"},
    {"rhaupt", "update ressorts set parent_id = 9102 where id = 1", "23514"},
    {"rhaupt", "update ressorts set parent_id = 1 where id = 9103", "1"},
    // Whoever may delete a person deletes its links with it.
    {"rloescher", "delete from personen where id = 773", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.login) + ": " + c.statement);
    const SqlOutcome outcome = trySql(as(c.login).get(), QString::fromUtf8(c.statement));
    const QString expected = QString::fromLatin1(c.outcome);
    EXPECT_EQ(comparableOutcome(outcome, expected), expected) << outcome.message.toStdString();
  }
}

// The views give each node its depth below the root, its ancestors and its path, each row after
// its parent; they are read-only. A tree of departments of its own, which the other test leaves
// alone.
TEST_F(RessortRules, TheTreeViews)
{
  sqlValue(TestDatabase::instance().connect().get(),
           "insert into ressorts (id, name, parent_id) values (9131, 'Politik', 1), (9132, 'Inland', 9131)");
  const PgConnPtr hanna = as("rhaupt");
  EXPECT_EQ(sqlValue(hanna.get(),
                     "select string_agg(bezeichnung || ':' || level || ':' || hassubs || ':' || "
                     "coalesce(parent_model_id, '-') || ':' || array_to_string(parent_ids, ','), ' ' order by level) "
                     "from vw_ressorts where id in (9131, 9132)"),
            "Politik:1:true:-: Inland:2:false:ressorts:9131:9131");
  EXPECT_EQ(sqlValue(hanna.get(),
                     "select string_agg(companytypes_fullname || '=' || fullpathname, ' ') from vw_companytypes_tree "
                     "where id in (9201, 9202, 9203)"),
            "Medien X=Medien X Medien X/Print=Medien X/Print Medien X/Print/Zeitung=Medien X/Print/Zeitung");
  EXPECT_EQ(sqlValue(hanna.get(), "select count(*) from vw_companytypes_tree where id in (1, 51)"), "1");
  // Read, never written.
  EXPECT_EQ(sqlValue(hanna.get(),
                     "select bool_or(has_table_privilege(v, p)) from unnest(array['vw_ressorts', "
                     "'vw_companytypes_tree']) v, unnest(array['INSERT', 'UPDATE', 'DELETE']) p"),
            "f");
}
