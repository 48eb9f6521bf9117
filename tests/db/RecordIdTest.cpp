/*
 * Checks plain ids and record ids as values: how they are read from text, written back, turned
 * into SQL and ordered. A cID carries a number and a flag, and a cModelID joins such an id to a
 * table name. The two differ when written as SQL: a cID writes its number even when it is not
 * valid, while a cModelID throws unless it is valid or the null record id. No test here sets up a
 * database connection.
 */
#include "db/cID.h"
#include "db/cModelID.h"
#include "foundation/RuntimeException.h"

#include <gtest/gtest.h>

#include <QMap>

#include <algorithm>
#include <random>

TEST(RecordId, IdTextsAndLiterals)
{
  const cID null = cID::NewInstance(0);
  EXPECT_TRUE(null.IsNullId());
  EXPECT_EQ(null.stringValue(), "NULL");
  EXPECT_EQ(null.getAsSQLArrayFriendlyString(), "NULL");
  EXPECT_EQ(null.getAsSQLFriendlyString(), "NULL");
  EXPECT_EQ(null.Operator_Convert(), "NULL");
  EXPECT_FALSE(null.IsValid());

  const cID negative = cID::NewInstance(-3);
  EXPECT_FALSE(negative.IsNullId());
  EXPECT_EQ(negative.stringValue(), "-3");
  EXPECT_EQ(negative.getAsSQLFriendlyString(), "-3");
  EXPECT_FALSE(negative.IsValid());

  // Zero from the constructor is not the same as zero from NewInstance: its text is "0" instead of
  // "NULL", though both write NULL into SQL.
  const cID plainZero(0, false);
  EXPECT_EQ(plainZero.stringValue(), "0");
  EXPECT_EQ(plainZero.getAsSQLFriendlyString(), "NULL");

  // The flag makes a positive id invalid but plays no part in comparing, so 7 with the flag equals
  // 7 without it.
  const cID provisional(7, true);
  EXPECT_FALSE(provisional.IsValid());
  EXPECT_EQ(provisional.getAsSQLFriendlyString(), "7");
  EXPECT_EQ(provisional.Operator_Compare(cID(7, false)), 0);
  EXPECT_EQ(cID(8, false).Operator_Compare(provisional), 1);
  EXPECT_EQ(provisional.Operator_Compare(cID(8, false)), -1);
  EXPECT_TRUE(cID(12, false).IsValid());
}

// Reading record id texts: the table as written, the leading number of the second piece.
TEST(RecordId, ReadsTexts)
{
  struct Case
  {
    const char* text;
    const char* table;
    qint64 id;
    bool validId;
    bool looksValid;
  };
  // A valid id has to be above zero, and looksValid also wants a table name: ":5" passes the first
  // and fails the second. "personen:12.9" reads as 12 because reading stops at the dot.
  const Case cases[] = {
    {"personen:12", "personen", 12, true, true},
    {"Personen:12", "Personen", 12, true, true},
    {"personen:12:x", "personen", 12, true, true},
    {"personen:NULL", "personen", 0, false, false},
    {"personen:abc", "personen", 0, false, false},
    {"personen:0", "personen", 0, false, false},
    {"personen:-5", "personen", -5, false, false},
    {"personen:12.9", "personen", 12, true, true},
    {":5", "", 5, true, false},
    {"companies:", "companies", 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const cModelID id{QString(c.text)};
    EXPECT_EQ(id.TableName(), c.table);
    EXPECT_EQ(id.getIDAsInteger(), c.id);
    // Even "personen:NULL" gives a plain zero here, not the null id.
    EXPECT_FALSE(id.ID().IsNullId());
    EXPECT_EQ(id.HasValidID(), c.validId);
    EXPECT_EQ(id.looksValid(), c.looksValid);
    EXPECT_EQ(id.stringValue(), c.text);  // the text is kept as given
  }
  // Without a colon there is no second piece to read, which throws; "companies:" has an empty one
  // and reads as 0.
  EXPECT_THROW(cModelID{QString("personen")}, std::out_of_range);
  EXPECT_THROW(cModelID{QString()}, std::out_of_range);
}

TEST(RecordId, BuiltFromTableAndId)
{
  const cModelID person(cTable("personen"), cID::NewInstance(4711));
  EXPECT_EQ(person.stringValue(), "personen:4711");
  EXPECT_EQ(person.getAsSQLFriendlyString(), "4711");
  EXPECT_EQ(cModelID(cTable("companies"), cNullId()).stringValue(), "companies:NULL");
  EXPECT_EQ(cModelID(cTable("jobs"), 0).getIdAsString(), "0");
  EXPECT_EQ(cModelID("jobs", cID(3, false)).stringValue(), "jobs:3");
}

// Equality ignores letter case; a record id whose text differs is never equal, and the order is
// strict in both directions.
TEST(RecordId, ComparesAndOrdersStrictly)
{
  const cModelID a(QString("Personen:12")), b(QString("personen:12")), x(QString("personen:12:x"));
  EXPECT_EQ(a.Operator_Compare(&b), 0);
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.TableName(), "Personen");
  EXPECT_EQ(b.TableName(), "personen");
  EXPECT_NE(b.Operator_Compare(&x), 0);
  EXPECT_EQ(b.Operator_Compare(&x), -x.Operator_Compare(&b));
  EXPECT_EQ(b.Operator_Compare(nullptr), 1);
  // Ids order by number: as text, "10" would come before "9".
  EXPECT_TRUE(cModelID(QString("personen:9")) < cModelID(QString("personen:10")));
  EXPECT_TRUE(cModelID(QString("jobs:99")) < cModelID(QString("Personen:1")));
  // Equal record ids must hash alike, or a hash container would miss one spelling when asked for
  // the other.
  EXPECT_EQ(qHash(a), qHash(b));

  // std::sort and an ordered map over a mix of spellings, duplicates and odd texts: the order is
  // a strict weak order consistent with equality.
  QStringList texts = {"personen:12",  "Personen:12", "personen:12:x", "personen:012", "personen:NULL",
                       "personen:abc", "jobs:3",      "JOBS:3",        "jobs:-1",      ":5",
                       "personen:2",   "companies:1", "personen:12:y", "x:y:5"};
  std::vector<cModelID> ids;
  for (int round = 0; round < 3; ++round)
    for (const QString& t : texts)
      ids.emplace_back(t);
  // This has the same text as "x:y:5" from the list but other parts: table "x:y" with id 5, where
  // the list entry reads as table "x".
  ids.emplace_back(cTable("x:y"), cID(5, false));
  // The fixed seed repeats the same shuffle on each run, so a failure can be reproduced.
  std::mt19937 random(42);
  std::shuffle(ids.begin(), ids.end(), random);
  for (const cModelID& p : ids)
    for (const cModelID& q : ids) {
      EXPECT_FALSE(p < q && q < p);
      EXPECT_EQ(p == q, !(p < q) && !(q < p)) << p.stringValue().toStdString() << " " << q.stringValue().toStdString();
      for (const cModelID& r : ids) {
        if (p < q && q < r) {
          EXPECT_TRUE(p < r);
        }
      }
    }
  std::sort(ids.begin(), ids.end());
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
  QMap<cModelID, int> map;
  for (const cModelID& id : ids)
    map[id] += 1;
  // Two spellings, "personen:12" and "Personen:12", times three rounds give 6; "personen:012" and
  // "personen:12:x" keep keys of their own.
  EXPECT_EQ(map.value(cModelID(QString("PERSONEN:12"))), 6);
}

// The null record id writes NULL; any other id that is not valid refuses to become SQL instead
// of drawing a new id behind the caller's back.
TEST(RecordId, InvalidIdsNeverBecomeNewOnes)
{
  const cNULLModelID none(cTable("companytypes"));
  EXPECT_EQ(none.stringValue(), "companytypes:NULL");
  EXPECT_EQ(none.getAsSQLFriendlyString(), "NULL");
  EXPECT_EQ(none.getIDAsInteger(), 0);
  EXPECT_FALSE(none.HasValidID());
  EXPECT_FALSE(none.looksValid());
  const cModelID copied = none;  // a copy stays the null record id
  EXPECT_EQ(copied.getAsSQLFriendlyString(), "NULL");

  for (const char* text : {"personen:NULL", "personen:abc", "personen:0", "personen:-5"}) {
    SCOPED_TRACE(text);
    const cModelID invalid{QString(text)};
    EXPECT_THROW(invalid.getAsSQLFriendlyString(), RuntimeException);
    EXPECT_EQ(invalid.stringValue(), text);
  }
  EXPECT_THROW(cModelID(cTable("personen"), cID(7, true)).getAsSQLFriendlyString(), RuntimeException);
}
