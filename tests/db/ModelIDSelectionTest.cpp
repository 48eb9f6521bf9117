#include "DbTestSupport.h"

#include "db/cModelIDSelection.h"
#include "db/cRecordSet.h"
#include "foundation/NilObjectException.h"

#include <gtest/gtest.h>

namespace {

cModelID id(const char* text) { return cModelID(QString(text)); }

QStringList texts(const cModelIDSelection& selection)
{
  QStringList result;
  for (const cModelID& modelId : selection.Values())
    result << modelId.stringValue();
  return result;
}

}  // namespace

// An empty selection and one holding ids: counts, text forms, first id, tables.
TEST(ModelIDSelection, EmptyAndFilled)
{
  cModelIDSelection empty;
  EXPECT_EQ(empty.Count(), 0);
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_TRUE(empty.Values().empty());
  EXPECT_TRUE(empty.TableNames().isEmpty());
  EXPECT_EQ(empty.CreateInitString(), "");
  EXPECT_EQ(empty.getasSQLfriendlyArrayString(), "(Array[]::text[])");
  EXPECT_FALSE(empty.getFirstModelID());
  const cModelID some = id("personen:1");
  EXPECT_EQ(empty.Operator_Compare(&some), -1);
  const cModelIDSelection otherEmpty;
  EXPECT_EQ(empty.Operator_Compare(&otherEmpty), 0);

  cModelIDSelection selection;
  for (const char* text : {"personen:12", "Personen:15", "companies:3", "personen:12"})
    selection.AddModelId(id(text));
  EXPECT_EQ(selection.Count(), 3);
  EXPECT_EQ(texts(selection), (QStringList{"personen:12", "personen:15", "companies:3"}));
  EXPECT_EQ(selection.getasSQLfriendlyArrayString(), "(Array[E'personen:12',E'personen:15',E'companies:3']::text[])");
  EXPECT_EQ(selection.CreateInitString(), "personen;12,15#companies;3");
  EXPECT_EQ(selection.getFirstModelID()->stringValue(), "personen:12");
  EXPECT_TRUE(selection.HasModelIDsFromMoreThanOneTable());
  EXPECT_FALSE(selection.ContainsModelIDsOfOnlyThisTable("personen"));
}

// Emptied and asked-for tables keep an entry: counted as tables held, left out of the tables
// with ids and of the SQL array, written in the init string.
TEST(ModelIDSelection, EntriesStayWhenEmpty)
{
  cModelIDSelection selection;
  selection.AddModelId(id("companies:3"));
  EXPECT_FALSE(selection.HasModelID(id("jobs:7")));
  selection.AddModelId(id("personen:5"));
  selection.RemoveModelId(id("companies:3"));
  EXPECT_TRUE(selection.HasModelIDsFromMoreThanOneTable());
  EXPECT_EQ(selection.TableNames(), QStringList{"personen"});
  EXPECT_EQ(selection.getasSQLfriendlyArrayString(), "(Array[E'personen:5']::text[])");
  EXPECT_EQ(selection.CreateInitString(), "companies;#jobs;#personen;5");
  EXPECT_EQ(selection.getFirstModelID()->stringValue(), "personen:5");
  EXPECT_EQ(selection.getModelIDForIndex(0)->stringValue(), "personen:5");
  EXPECT_EQ(selection.Count(), 1);
}

// The init string reads back to the same selection and merges into one that holds ids.
TEST(ModelIDSelection, InitStringsRoundTripAndMerge)
{
  const cModelIDSelection read(QString("personen;12,15#companies;3"));
  EXPECT_EQ(texts(read), (QStringList{"personen:12", "personen:15", "companies:3"}));
  EXPECT_EQ(cModelIDSelection(read.CreateInitString()).CreateInitString(), read.CreateInitString());

  cModelIDSelection merged(QString("personen;15,20"));
  merged.InitWithInitString("Personen;12,15#jobs;1");
  EXPECT_EQ(merged.CreateInitString(), "personen;15,20,12#jobs;1");
  EXPECT_THROW(merged.InitWithInitString("kein-init-text"), NilObjectException);
}

// Selections compare as sets: order does not matter, an extra id makes the larger one greater;
// one id compares with a record id.
TEST(ModelIDSelection, Compares)
{
  const cModelIDSelection a(QString("personen;1,2#jobs;3"));
  const cModelIDSelection b(QString("jobs;3#personen;2,1"));
  const cModelIDSelection c(QString("jobs;3#personen;2,1,4"));
  EXPECT_EQ(a.Operator_Compare(&b), 0);
  EXPECT_TRUE(a == b);
  EXPECT_EQ(c.Operator_Compare(&a), 1);
  EXPECT_EQ(a.Operator_Compare(&c), -1);
  EXPECT_EQ(a.Operator_Compare(static_cast<const cModelIDSelection*>(nullptr)), 1);
  EXPECT_EQ(cModelIDSelection(QString("jobs;4")).Operator_Compare(&a), -1);

  const cModelIDSelection one(QString("personen;7"));
  const cModelID same = id("PERSONEN:7");
  const cModelID other = id("personen:8");
  EXPECT_EQ(one.Operator_Compare(&same), 0);
  EXPECT_EQ(one.Operator_Compare(&other), 1);
  EXPECT_EQ(a.Operator_Compare(&same), 1);
}

// From rows: the record ids of the rows from the current one on, by row identity or by a column
// of record id texts.
TEST(ModelIDSelection, ReadsRowsFromTheCurrentOne)
{
  DbTestSupport::ConnectUser();
  const auto rows = DB::DB_Select(
    "select 'personen' as \"table\", g as id, 'jobs:' || g as other "
    "from generate_series(1,5) g order by g");
  rows->moveNext();
  rows->moveNext();
  const cModelIDSelection byRow(*rows);
  EXPECT_EQ(texts(byRow), (QStringList{"personen:3", "personen:4", "personen:5"}));
  EXPECT_TRUE(rows->isEOF());

  const auto again = DB::DB_Select("select 'jobs:' || g as other from generate_series(1,3) g order by g");
  const cModelIDSelection byColumn(*again, 1);
  EXPECT_EQ(texts(byColumn), (QStringList{"jobs:1", "jobs:2", "jobs:3"}));

  const auto nameless = DB::DB_Select("select 1 as id");
  EXPECT_THROW(cModelIDSelection{*nameless}, NilObjectException);
}

// Reserving ids: n consecutive numbers of the table's sequence in one statement; none for n = 0
// (no number consumed); a table name from outside stays a name.
TEST(ModelIDSelection, ReservesIdsFromTheSequence)
{
  DbTestSupport::ConnectUser();
  const auto last = [] { return plainValue("select last_value from contacts_id_seq").toLongLong(); };
  const cModelIDSelection drawn = cModelIDSelection::prefetch("contacts", 3);
  ASSERT_EQ(drawn.Count(), 3);
  const std::vector<cModelID> ids = drawn.Values();
  EXPECT_EQ(ids[2].getIDAsInteger(), last());
  EXPECT_EQ(ids[1].getIDAsInteger(), ids[0].getIDAsInteger() + 1);
  EXPECT_EQ(ids[0].TableName(), "contacts");

  const qint64 now = last();
  EXPECT_TRUE(cModelIDSelection::prefetch("contacts", 0).IsEmpty());
  EXPECT_EQ(last(), now);
  EXPECT_THROW(cModelIDSelection::prefetch("contacts_id_seq'); drop table contacts; --", 1), std::exception);
  EXPECT_EQ(plainValue("select count(*) from pg_class where relname='contacts'"), "1");
}
