#include "PlainQuery.h"
#include "db/cRecordSet.h"
#include "db/cSQLQuery.h"

#include <gtest/gtest.h>

namespace {

QList<qint64> ids(const QString& sql)
{
  auto rs = cRecordSet::NewInstanceForRecordSet(plainQuery(sql), std::nullopt, 0);
  QList<qint64> result;
  for (; !rs->isEOF(); rs->moveNext())
    result << rs->getAsInteger("id");
  return result;
}

// A small tree table like the list trees: parents by id and by record id, and the parent_ids
// array of the distribution-list tree.
void createTree()
{
  static bool done = false;
  if (done)
    return;
  TestDatabase::instance().exec(
    "create table qtree (id integer primary key, name text, level integer, parent_id integer, "
    "parent_ids integer[], \"table\" text, parent_model_id text);"
    "insert into qtree values "
    "(1, 'Wurzel', 1, null, '{}', 'verteiler', null),"
    "(4, 'A', 2, 1, '{1}', 'verteiler', 'verteiler:1'),"
    "(7, 'B', 2, 1, '{1}', 'ressorts', 'ressorts:1'),"
    "(8, 'C', 3, 4, '{1,4}', 'verteiler', 'verteiler:4'),"
    "(9, 'D, mit Komma', 3, 7, '{1,7}', 'companies', 'companies:3')");
  done = true;
}

}  // namespace

TEST(SQLQuery, EmptyQuery)
{
  cSQLQuery q;
  EXPECT_EQ(q.getSelectSQL(false), "Select ");
  EXPECT_EQ(q.getSelectSQL(true), "Select id");
  EXPECT_EQ(q.getCountSQL(), "Select count(*) From ");
  EXPECT_FALSE(q.looksValid());
  q.AppendTableToSelectFrom("t");
  EXPECT_EQ(q.getSelectSQL(false), "Select  From t");
}

TEST(SQLQuery, BuildsPieceByPiece)
{
  cSQLQuery q;
  q.SetFieldsToSelect({"vw.name", "vw.id", "VW.NAME"});
  q.SetTablesToSelectFrom("vw_ressorts vw");
  q.AppendCondition(true, "vw.level=1");
  q.SetOrderByClause("vw.bezeichnung");
  EXPECT_TRUE(q.looksValid());
  EXPECT_EQ(q.getSelectSQL(false), "Select vw.name,vw.id From vw_ressorts vw Where vw.level=1 Order By vw.bezeichnung");
  EXPECT_EQ(q.getSelectSQL(true), "Select id From vw_ressorts vw Where vw.level=1");
  EXPECT_EQ(q.getFieldname(0), "vw.id");
  EXPECT_THROW(q.getFieldname(1), std::out_of_range);

  cSQLQuery c;
  c.AppendCondition(true, "a");
  c.AppendCondition(true, "b");
  c.AppendCondition(false, cCondition("name", "=", "E'x'"));
  EXPECT_EQ(c.getConditions(), "a AND (b) OR (name=E'x')");

  c.SetMaxResultClause("10");
  c.AppendTableToSelectFrom("t");
  EXPECT_EQ(c.getSelectSQL(false), "Select  From t Where a AND (b) OR (name=E'x') limit  10");
  c.SetMaxResultClause("0");
  EXPECT_FALSE(c.getSelectSQL(false).contains("limit"));
  EXPECT_EQ(c.getCountSQL(), "Select count(*) From t WHERE a AND (b) OR (name=E'x')");

  cSQLQuery tables;
  tables.SetTablesToSelectFrom("personen p, jobs j");
  tables.SetTablesToSelectFrom("Personen P");
  EXPECT_EQ(tables.getTablesToSelectFrom(), "personen p,jobs j");
}

// Full texts are taken apart at the keywords of the statement itself and rebuilt in the
// builder's forms.
TEST(SQLQuery, TakesFullTextsApart)
{
  struct Case
  {
    const char* text;
    const char* rebuilt;
  };
  const Case cases[] = {
    {"Select vw.* from vw_ressorts vw order by vw.level,vw.bezeichnung",
     "Select vw.* From vw_ressorts vw Order By vw.level,vw.bezeichnung"},
    {"Select * from vw_clippings_flat limit 0", "Select * From vw_clippings_flat limit 0"},
    {"select a,b FROM t WHERE a=1 GROUP BY a,b ORDER BY a LIMIT 5",
     "Select a,b From t Where a=1 Group By a,b Order By a limit 5"},
    // keywords inside values, function calls and subqueries are not the statement's own
    {"Select (select max(x) from u where u.y=t.id) as m, coalesce(a,b) from f(NULL,NULL,'a, from b') t "
     "where name=E'it''s where\\' order by' order by 1",
     "Select (select max(x) from u where u.y=t.id) as m, coalesce(a,b) From f(NULL,NULL,'a, from b') t "
     "Where name=E'it''s where\\' order by' Order By 1"},
    // keywords after line breaks and tabs
    {"Select a\nfrom t\n\twhere a>1\norder  by a", "Select a From t Where a>1 Order By a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(cSQLQuery(QString(c.text)).getSelectSQL(false), c.rebuilt);
  }
  cSQLQuery fn{QString("Select * from f(NULL,NULL,3) x, g(1,1) y")};
  EXPECT_EQ(fn.getTablesToSelectFrom(), "f(NULL,NULL,3) x,g(1,1) y");
  cSQLQuery select{QString("Select coalesce(a,b), c from t")};
  EXPECT_EQ(select.getFields2Select(), (QStringList{"coalesce(a,b)", " c"}));

  // A text without ORDER BY keeps an order the query had.
  cSQLQuery kept;
  kept.SetOrderByClause("name");
  kept.InitWithFullSQL("Select id from qtree where level=2");
  EXPECT_EQ(kept.getSelectSQL(false), "Select id From qtree Where level=2 Order By name");
}

// Texts that a fuzzer found to come back as another statement: comments taken for text (a line
// comment before WHERE swallowed the condition of the rebuilt one-line statement, a keyword in a
// block comment split the statement), and a select list that lost characters when the text had
// several blanks or line breaks before FROM. The rebuilt statement finds the same rows.
TEST(SQLQuery, RebuildsTextsWithCommentsAndIndentation)
{
  createTree();
  const char* texts[] = {
    "Select id from qtree -- alle Zweige\nwhere level=2 order by id",
    "Select id from qtree /* where level=3 */ where level=2 order by id",
    "Select id from qtree /* außen /* innen */ where level=3 */ where level=2 order by id",
    "Select id -- die Nummer, from qtree\nfrom qtree where level=2 order by id",
    "Select id\n  from qtree where level=3 order by id",
    "Select id  from qtree where level=3 order by id",
    "  Select id,\n         name\n\n     from qtree where level=1",
    "Select id from qtree where name <> '--' and name <> '/*' and level=3 order by id",
    "Select id from qtree where name = E'\\' -- ' and level=1 order by id",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const QString rebuilt = cSQLQuery(QString(text)).getSelectSQL(false);
    EXPECT_EQ(ids(rebuilt), ids(text)) << rebuilt.toStdString();
  }
  EXPECT_EQ(cSQLQuery(QString("Select id\n  from t")).getSelectSQL(false), "Select id From t");
  EXPECT_EQ(cSQLQuery(QString("Select a, -- erste\n b /* zweite */ from t")).getFields2Select(),
            (QStringList{"a", "  \n b"}));
}

// Parent restrictions go into the text every time and never into the stored query: the text
// is the same however often it is asked for.
TEST(SQLQuery, ParentRestrictionsAndStableText)
{
  createTree();
  cSQLQuery q{QString("Select id from qtree order by id")};
  q.SetParentIDList(cIDList(QString("qtree;4,7")), false);
  const QString first = q.getSelectSQL(false);
  EXPECT_EQ(first, "Select id From qtree Where parent_id=Any(ARRAY[4,7]::integer[]) Order By id");
  EXPECT_EQ(q.getSelectSQL(false), first);
  EXPECT_EQ(q.Operator_Convert(), first);
  EXPECT_EQ(q.getConditions(), "");
  EXPECT_EQ(q.getCountSQL(), "Select count(*) From qtree");
  EXPECT_EQ(ids(first), (QList<qint64>{8, 9}));
  q.SetParentIDList(cIDList(QString("qtree;1")), true);
  EXPECT_EQ(ids(q.getSelectSQL(false)), (QList<qint64>{4, 7, 8, 9}));

  cSQLQuery byList{QString("Select id from qtree order by id")};
  byList.SetParentModelID(cModelID(QString("verteiler:1")));
  EXPECT_EQ(byList.getSelectSQL(false),
            "Select id From qtree Where 1=any(parent_ids) and \"table\"=E'verteiler' Order By id");
  EXPECT_EQ(ids(byList.getSelectSQL(false)), (QList<qint64>{4, 8}));

  cSQLQuery byRecord{QString("Select id from qtree order by id")};
  byRecord.SetParentModelID(cModelID(QString("companies:3")));
  EXPECT_EQ(byRecord.getSelectSQL(false),
            "Select id From qtree Where parent_model_id=Any(Array[E'companies:3']::text[]) Order By id");
  EXPECT_EQ(ids(byRecord.getSelectSQL(false)), (QList<qint64>{9}));
  byRecord.SetParentModelIDs(cModelIDSelection(QString("ressorts;1#verteiler;4")));
  EXPECT_EQ(ids(byRecord.getSelectSQL(false)), (QList<qint64>{7, 8}));

  // A record id text from outside stays a value.
  byRecord.SetParentModelID(cModelID(QString("x') or true or ('a:1")));
  EXPECT_TRUE(ids(byRecord.getSelectSQL(false)).isEmpty());
}

TEST(SQLQuery, IdListsAndClones)
{
  createTree();
  cSQLQuery q{QString("Select id from qtree order by id")};
  q.SetIDList(cIDList(QString("QTree;7,8")));
  EXPECT_EQ(q.getConditions(), "qtree.id IN (7,8)");
  EXPECT_TRUE(q.HasIDList());
  EXPECT_EQ(ids(q.getSelectSQL(false)), (QList<qint64>{7, 8}));
  q.SetIDList(cIDList(cTable("qtree")));
  EXPECT_EQ(q.getConditions(), "qtree.id IN (7,8) AND (qtree.id IN (0))");
  EXPECT_FALSE(q.HasIDList());
  EXPECT_TRUE(ids(q.getSelectSQL(false)).isEmpty());

  cSQLQuery base{QString("Select id,name from qtree where level>1 order by id")};
  base.SetParentModelID(cModelID(QString("companies:3")));
  auto clone = base.Clone();
  EXPECT_EQ(clone->getSelectSQL(false), "Select id,name From qtree Where level>1 Order By id");  // no parents
  base.SetFieldsToSelect({"id"});
  EXPECT_EQ(clone->getSelectSQL(false), "Select id From qtree Where level>1 Order By id");  // shared list
  clone->SetParentModelID(cModelID(QString("verteiler:4")));
  EXPECT_EQ(ids(clone->getSelectSQL(false)), (QList<qint64>{8}));
}

TEST(SQLQuery, DetailQueryOfATable)
{
  EXPECT_EQ(cTable("personen").DetailViewName(), "vw_personen_detail");
  EXPECT_EQ(cTable("personen").DetailSQLQuery()->getSelectSQL(false), "Select * From vw_personen_detail");
  // A table name taken from a record id text cannot add to the statement.
  EXPECT_EQ(cTable("x; drop table system; --").DetailSQLQuery()->getSelectSQL(false),
            "Select * From \"vw_x; drop table system; --_detail\"");
}
