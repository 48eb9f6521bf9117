// The tree of lists, departments and company types as the server gives it: rows in tree order
// with the columns the client reads by position, each user's open entries (a second opening
// changes nothing, and no login sees or writes another's), rows below closed entries left out,
// the sums of the second view, and deletions that take the open states with them.
#include "ProgramLogin.h"
#include "QStringPrinting.h"
#include "SqlAttempt.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>

namespace {

class ListTree : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    TestDatabase& db = TestDatabase::instance();
    const PgConnPtr admin = db.connect();
    sqlValue(
      admin.get(),
      "insert into personen (id, vorname, nachname) values (881, 'Tina', 'Baum'), (882, 'Olaf', 'Ast'), "
      "(883, 'Ida', 'Blatt');"
      "insert into verteiler (id, bezeichnung, parent_id, verteilertyp_id, suchabfrage) values "
      "(9401, 'Baum Presse', 3, 1, null), (9402, 'Baum Ast', 9401, 1, null), (9403, 'Baum Zweig', 9402, 1, null), "
      "(9404, 'Baum Suche', 2, 2, '{\"version\":1,\"personen\":{\"rows\":[]}}');"
      "insert into personen_verteiler (verteiler_id, personen_id) values (9401, 881), (9402, 882), "
      "(9403, 883);"
      "select f_verteiler_fixeintraegecount();"
      "insert into ressorts (id, name, parent_id) values (9401, 'Baum Ressort', 1), (9402, 'Baum Unterressort', 9401);"
      "insert into personen_ressorts (ressorts_id, personen_id) values (9402, 881)");
    const char* rights = "false,false,false,false,false,false,false,false,false,false";
    sLogins.create(admin.get(), {{881, "tbaum", rights}, {882, "tast", rights}});
  }

  static PgConnPtr as(const std::string& name) { return sLogins.as(name); }
  // The rows of the tree whose names begin with "Baum", as "name:count:hassubs:level:opensubs".
  static QString tree(PGconn* conn, const QString& view = "vw_hllist_verteiler_companytypes_ressorts_recursive")
  {
    return sqlValue(conn,
                    "select string_agg(name || ':' || num_eintraege || ':' || hassubs || ':' || level || ':' || "
                    "opensubs, ' ') from (select * from " +
                      view + ") t where name like 'Baum%'");
  }

  static inline ProgramLogins sLogins;
};

}  // namespace

TEST_F(ListTree, ColumnsByPositionAndTreeOrder)
{
  const PgConnPtr conn = as("tbaum");
  // After the id: name, count, has-subs, the two search parts, record id, table, level, open,
  // parent's record id, ancestors.
  const QString columns = sqlValue(conn.get(),
                                   "select string_agg(attname, ',' order by attnum) from pg_attribute "
                                   "where attrelid = 'vw_hllist_verteiler_companytypes_ressorts_recursive'"
                                   "::regclass and attnum > 0");
  EXPECT_EQ(columns,
            "id,name,num_eintraege,hassubs,personenquery,companiesquery,model_id,table,level,opensubs,"
            "parent_model_id,parent_ids,typ_id,parent_id");
  // Lists first (plain before search-based), then departments, then company types; each row after
  // its parent.
  const QString order = sqlValue(conn.get(),
                                 "select string_agg(model_id, ' ') from "
                                 "vw_hllist_verteiler_companytypes_ressorts_recursive where level = 1");
  EXPECT_EQ(order, "verteiler:3 verteiler:2 ressorts:1 companytypes:1");
  EXPECT_EQ(sqlValue(conn.get(),
                     "select parent_ids::text || ' ' || \"table\"::text || ' ' || coalesce(personenquery, "
                     "'-') from vw_hllist_verteiler_companytypes_ressorts_recursive where model_id = "
                     "'verteiler:9404'"),
            "{1,2} verteiler {\"rows\": []}");
}

TEST_F(ListTree, OpenEntriesBelongToTheirUser)
{
  const PgConnPtr baum = as("tbaum");
  const PgConnPtr ast = as("tast");
  // Closed: the sub-lists of a closed list are left out.
  EXPECT_EQ(tree(baum.get()), "Baum Presse:1:true:2:false Baum Suche:0:false:2:false Baum Ressort:0:true:2:false");
  const QString open =
    "Insert into verteiler_expanded (verteiler_id,rvusers_id)values(9401,f_rvusers_get_current_id()) "
    "on conflict do nothing";
  EXPECT_EQ(trySql(baum.get(), open).sqlState, "");
  // A second opening (another window) does not fail.
  EXPECT_EQ(trySql(baum.get(), open).sqlState, "");
  EXPECT_EQ(sqlValue(baum.get(), "select count(*) from verteiler_expanded"), "1");
  EXPECT_EQ(tree(baum.get()),
            "Baum Presse:1:true:2:true Baum Ast:1:true:3:false Baum Suche:0:false:2:false Baum Ressort:0:true:2:false");
  // The expansion query of the client finds the rows to insert below the opened list.
  EXPECT_EQ(sqlValue(baum.get(),
                     "select string_agg(name, ',') from (Select * from "
                     "vw_hllist_verteiler_companytypes_ressorts_recursive Where 9401=any(parent_ids) and "
                     "\"table\"=E'verteiler') t"),
            "Baum Ast");
  // Another login neither sees the row nor writes one for someone else.
  EXPECT_EQ(tree(ast.get()), "Baum Presse:1:true:2:false Baum Suche:0:false:2:false Baum Ressort:0:true:2:false");
  EXPECT_EQ(sqlValue(ast.get(), "select count(*) from verteiler_expanded"), "0");
  const QString baumId = sqlValue(baum.get(), "select f_rvusers_get_current_id()");
  EXPECT_EQ(trySql(ast.get(), "insert into verteiler_expanded values (9402, " + baumId + ")").sqlState, "42501");
  // Nor does it close it: rows are closed only through the function, which takes the caller's own.
  EXPECT_EQ(trySql(ast.get(), "delete from verteiler_expanded where verteiler_id = 9401").sqlState, "42501");
  EXPECT_EQ(trySql(ast.get(), "update verteiler_expanded set rvusers_id = rvusers_id").sqlState, "42501");
  EXPECT_EQ(trySql(ast.get(), "select f_tree_collapse('verteiler', 9401)").sqlState, "");
  EXPECT_EQ(sqlValue(baum.get(), "select count(*) from verteiler_expanded"), "1");
  EXPECT_EQ(trySql(ast.get(), "select f_tree_collapse('personen', 9401)").sqlState, "22023");

  // The sum view adds the counts of everything below.
  EXPECT_EQ(tree(baum.get(), "vw_hllist_verteiler_companytypes_ressorts_recursive_numOfSubs"),
            "Baum Presse:3:true:2:true Baum Ast:2:true:3:false Baum Suche:0:false:2:false Baum Ressort:1:true:2:false");

  // Closing forgets it for that user.
  EXPECT_EQ(trySql(baum.get(), "select f_tree_collapse('verteiler', 9401)").sqlState, "");
  EXPECT_EQ(sqlValue(baum.get(), "select count(*) from verteiler_expanded"), "0");
  EXPECT_EQ(tree(baum.get()), "Baum Presse:1:true:2:false Baum Suche:0:false:2:false Baum Ressort:0:true:2:false");
}

TEST_F(ListTree, SumsCountEverythingBelowInEveryTree)
{
  const PgConnPtr baum = as("tbaum");
  for (const char* open : {"insert into verteiler_expanded values (9401, f_rvusers_get_current_id()), "
                           "(9402, f_rvusers_get_current_id()), (3, f_rvusers_get_current_id())",
                           "insert into ressorts_expanded values (9401, f_rvusers_get_current_id())"})
    EXPECT_EQ(trySql(baum.get(), open).sqlState, "");
  // Every shown row of the three trees against the sum taken entry by entry: its own count and
  // that of each entry one level below it or more whose ancestors include it.
  const QString differing = sqlValue(
    baum.get(),
    "select count(*) || ' of ' || (select count(*) from vw_hllist_verteiler_companytypes_ressorts_recursive) || "
    "coalesce(': ' || string_agg(s.model_id || '=' || s.num_eintraege || '/' || e.expected, ' '), '') "
    "from vw_hllist_verteiler_companytypes_ressorts_recursive_numofsubs s "
    "join (select n.model_id, n.level, n.own_count + coalesce((select sum(m.own_count) from vw_list_tree_nodes m "
    "      where m.tree = n.tree and n.id = any (m.parent_ids) and m.level > n.level), 0) as expected "
    "      from vw_list_tree_nodes n where n.shown) e on e.model_id = s.model_id and e.level = s.level "
    "where s.num_eintraege <> e.expected");
  const QString rows = sqlValue(baum.get(), "select count(*) from vw_hllist_verteiler_companytypes_ressorts_recursive");
  EXPECT_EQ(differing, "0 of " + rows);
  EXPECT_GT(rows.toInt(), 6);
  EXPECT_EQ(tree(baum.get(), "vw_hllist_verteiler_companytypes_ressorts_recursive_numofsubs"),
            "Baum Presse:3:true:2:true Baum Ast:2:true:3:true Baum Zweig:1:false:4:false Baum Suche:0:false:2:false "
            "Baum Ressort:1:true:2:true Baum Unterressort:1:false:3:false");
  sqlValue(baum.get(),
           "select f_tree_collapse('verteiler', 9401), f_tree_collapse('verteiler', 9402), "
           "f_tree_collapse('verteiler', 3), f_tree_collapse('ressorts', 9401)");
}

TEST_F(ListTree, DeletingAnEntryTakesItsSubEntriesAndOpenStatesAlong)
{
  const PgConnPtr admin = TestDatabase::instance().connect();
  sqlValue(admin.get(),
           "insert into verteiler (id, bezeichnung, parent_id) values (9411, 'Weg Oben', 3), "
           "(9412, 'Weg Unten', 9411);"
           "insert into ressorts (id, name, parent_id) values (9411, 'Weg Ressort', 1)");
  const PgConnPtr baum = as("tbaum");
  sqlValue(baum.get(),
           "insert into verteiler_expanded values (9411, f_rvusers_get_current_id()), "
           "(9412, f_rvusers_get_current_id()); "
           "insert into ressorts_expanded values (9411, f_rvusers_get_current_id())");
  sqlValue(admin.get(), "delete from verteiler where id = 9411; delete from ressorts where id = 9411");
  EXPECT_EQ(sqlValue(admin.get(), "select count(*) from verteiler where id in (9411, 9412)"), "0");
  EXPECT_EQ(sqlValue(baum.get(),
                     "select (select count(*) from verteiler_expanded where verteiler_id in (9411, 9412)) "
                     "+ (select count(*) from ressorts_expanded where ressorts_id = 9411)"),
            "0");
}
