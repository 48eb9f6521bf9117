/*
 * Checks how cIDList, an ordered list of record ids tied to a table name, reads and writes its
 * text forms, changes in place, combines with other lists and fills itself from a query. Contents
 * are compared through values(), which turns a list into plain integers, so the expectations cover
 * the order of the ids as well as which ids are there. The record set cases also fix where reading
 * starts and where it leaves the record set.
 */
#include "PlainQuery.h"
#include "db/cIDList.h"
#include "db/cModelID.h"
#include "db/cRecordSet.h"
#include "foundation/NilObjectException.h"
#include "foundation/RuntimeException.h"

#include <gtest/gtest.h>

namespace {

// The null id comes out as 0, so a result cannot tell it from an id built with 0; the list itself
// treats the two as one entry.
QList<qint64> values(const cIDList& list)
{
  QList<qint64> result;
  for (const cID& id : list.Values())
    result << id.getAsInteger();
  return result;
}

}  // namespace

TEST(IDList, InitStringsAndTextForms)
{
  struct Case
  {
    const char* init;
    const char* table;
    QList<qint64> ids;
  };
  // What follows a second ";" is ignored. In "12.9,-3,NULL," the fraction is cut off, NULL becomes
  // 0 and the closing comma adds no further entry. In "12,abc,15" the unreadable piece keeps its
  // place as 0.
  const Case cases[] = {
    {"personen;12,15,12", "personen", {12, 15}},         {"personen;", "personen", {}},
    {"personen;12,15;99", "personen", {12, 15}},         {"personen;12,abc,15", "personen", {12, 0, 15}},
    {"personen;12.9,-3,NULL,", "personen", {12, -3, 0}}, {";4", "", {4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.init);
    const cIDList list{QString(c.init)};
    EXPECT_EQ(list.TableName(), c.table);
    EXPECT_EQ(values(list), c.ids);
    const cIDList again(list.CreateInitString());  // the init string reads back to the same list
    EXPECT_TRUE(again.Equals(&list));
    // Equals ignores order, so the values are compared as well to show that the order survives the
    // round trip.
    EXPECT_EQ(values(again), c.ids);
  }

  const cIDList list{QString("personen;12,15,3")};
  EXPECT_EQ(list.stringValue(), "12,15,3");
  EXPECT_EQ(list.Operator_Convert(), "12,15,3");
  EXPECT_EQ(list.getAsSQLFriendlyArrayString(), "ARRAY[12,15,3]::integer[]");
  EXPECT_EQ(list.CreateInitString(), "personen;12,15,3");
  // The quote goes around each table:id pair, not around the whole text; an empty list gives an
  // empty text without quotes.
  EXPECT_EQ(list.getAsModelIDString("'"), "'personen:12','personen:15','personen:3'");
  EXPECT_EQ(list.getAsModelIDString(""), "personen:12,personen:15,personen:3");

  const cIDList empty(cTable("personen"));
  EXPECT_EQ(empty.getAsSQLFriendlyArrayString(), "ARRAY[]::integer[]");
  EXPECT_EQ(empty.stringValue(), "");
  EXPECT_EQ(empty.CreateInitString(), "personen;");
  EXPECT_EQ(empty.getAsModelIDString("'"), "");
  EXPECT_THROW(empty.FirstID(), std::out_of_range);
  EXPECT_THROW(empty.LastID(), std::out_of_range);
  EXPECT_EQ(cIDList().TableName(), "not initialized");

  // A text without ";" changes nothing and leaves a list without a table.
  const cIDList noTable{QString("personen")};
  EXPECT_TRUE(noTable.IsEmpty());
  EXPECT_THROW(noTable.CreateInitString(), NilObjectException);

  const cIDList one(cModelID(QString("jobs:7")));
  EXPECT_EQ(one.CreateInitString(), "jobs;7");

  // A record id text from the clipboard whose table name holds ";": the list and everything made
  // from it keep the name; as an init string it is refused rather than read back as another table.
  const cIDList odd(cModelID(QString("personen;jobs:7")));
  EXPECT_EQ(odd.Clone().TableName(), "personen;jobs");
  EXPECT_EQ(odd.Union(cIDList(cModelID(QString("personen;jobs:8")))).TableName(), "personen;jobs");
  EXPECT_EQ(odd.Difference(odd).TableName(), "personen;jobs");
  EXPECT_EQ(values(odd.Clone()), QList<qint64>{7});
  EXPECT_THROW(odd.CreateInitString(), RuntimeException);
}

TEST(IDList, ChangesAndSetOperations)
{
  cIDList list{QString("t;1,2,3")};
  // 2 is already in the list and is not added again; the null id is new and goes to the end.
  list.Append(cID::NewInstance(2));
  list.Append(cNullId());
  list.Append(cID(0, false));  // the same entry as the null id
  EXPECT_EQ(values(list), (QList<qint64>{1, 2, 3, 0}));
  EXPECT_EQ(list.IndexOf(cID(3, false)), 2);
  EXPECT_EQ(list.IndexOf(cID(9, false)), -1);
  // Positions outside 0 to Count() - 1 are ignored. -1 is also what IndexOf returns for an id it
  // does not find.
  list.Remove(-1);
  list.Remove(list.Count());
  EXPECT_EQ(list.Count(), 4);
  list.Remove(cID(0, false));
  // An integer removes by position, a cID by value: once the 0 entry is gone, position 0 holds 1,
  // which leaves 2 and 3.
  list.Remove(0);
  EXPECT_EQ(values(list), (QList<qint64>{2, 3}));
  EXPECT_TRUE(list.HasID(cID(3, true)));
  list.reset();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.TableName(), "t");

  const auto l = [](const char* text) { return cIDList(QString(text)); };
  EXPECT_EQ(values(l("t;1,2,3").Union(l("t;3,4"))), (QList<qint64>{1, 2, 3, 4}));
  EXPECT_EQ(values(l("t;1,2,3").Difference(l("t;1,2"))), (QList<qint64>{3}));
  EXPECT_EQ(values(l("t;1,2,3").Difference(l("t;1,3"))), (QList<qint64>{2}));
  // The three cases fix the order of the result: it follows the shorter list, and the argument
  // when both are equally long.
  EXPECT_EQ(values(l("t;1,2,3").Intersection(l("t;3,2"))), (QList<qint64>{3, 2}));
  EXPECT_EQ(values(l("t;1,2").Intersection(l("t;2,1"))), (QList<qint64>{2, 1}));
  EXPECT_EQ(values(l("t;3,2").Intersection(l("t;1,2,3"))), (QList<qint64>{3, 2}));
  EXPECT_EQ(l("t;1,2").Union(l("u;5")).TableName(), "t");

  // Neither the case of the table name nor the order of the ids counts. The cast gives the
  // temporary an address to pass; it lives until the end of the expression.
  EXPECT_TRUE(l("personen;1,2").Equals(&static_cast<const cIDList&>(l("Personen;2,1"))));
  const cIDList jobs = l("jobs;1,2"), three = l("personen;1,2,3");
  EXPECT_FALSE(l("personen;1,2").Equals(&jobs));
  EXPECT_FALSE(l("personen;1,2").Equals(&three));
  EXPECT_FALSE(l("personen;1,2").Equals(nullptr));

  const cIDList original = l("t;5,6");
  cIDList copy = original.Clone();
  copy.Append(cID(7, false));
  EXPECT_EQ(original.Count(), 2);
}

// Filled from a record set: from the current row to the end, NULL as 0, repeats dropped.
TEST(IDList, FilledFromRecordSet)
{
  auto rs = cRecordSet::NewInstanceForRecordSet(
    plainQuery("select * from (values (1, 10), (2, 20), (3, null), (4, 20)) v(n, verteiler_id) order by n"),
    std::nullopt, 0);
  // One step leaves the rows 20, null and 20 to read: 20, then 0, then a repeat that is dropped.
  // The column is found although its name is written in capitals.
  rs->moveNext();
  const cIDList list(cTable("verteiler"), rs.get(), "VERTEILER_ID");
  EXPECT_EQ(values(list), (QList<qint64>{20, 0}));
  EXPECT_TRUE(rs->isEOF());

  auto again = cRecordSet::NewInstanceForRecordSet(plainQuery("select 5 as a union all select 6"), std::nullopt, 0);
  // A column can also be given by its position, counted from 1.
  EXPECT_EQ(values(cIDList(cTable("t"), again.get(), 1)), (QList<qint64>{5, 6}));
  EXPECT_TRUE(cIDList(cTable("t"), nullptr, 1).IsEmpty());
}
