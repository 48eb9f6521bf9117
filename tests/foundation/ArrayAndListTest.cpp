/*
 * Checks a string array, a three-state boolean and a delimited list by building small instances,
 * changing them and comparing the contents afterwards. Contents are mostly read as a whole, so
 * order, spelling and repeats count as well as length. Loading runs through a fake record set
 * whose cursor moves forward and is not rewound by a load, which is why a second load from it
 * finds nothing. Alerts are caught by a scripted user interface service that is installed for the
 * length of one test. Several cases settle whether two objects share one sequence or hold separate
 * copies.
 */
#include "foundation/OutOfBoundsException.h"
#include "foundation/cArray.h"
#include "foundation/cBoolean.h"
#include "foundation/cDelimitedString.h"
#include "platform/ScriptedUserInterfaceService.h"

#include <gtest/gtest.h>

namespace {

// A record set over fixed rows, with the operations that the list loaders use.
class FakeRecordSet
{
public:
  // A row must hold its cells in the order of the column names, because the lookup by name turns a
  // name into an index into the row.
  explicit FakeRecordSet(QList<QStringList> rows, QStringList columns = {"name"})
    : mRows(std::move(rows)), mColumns(std::move(columns))
  {}
  bool IsOnValidPostion() const { return mRow >= 0 && mRow < mRows.size(); }
  void moveNext() { ++mRow; }
  // Column numbers start at 1, so column 1 reads index 0 of the row.
  QString stringValue(int column) const { return mRows[mRow][column - 1]; }
  // The name must be one of the given columns: indexOf yields -1 for an unknown one, and that is
  // no index into a row.
  QString stringValue(const QString& column) const { return mRows[mRow][mColumns.indexOf(column)]; }
  // Public so that a test can start a load in the middle of the rows; the loaders move it on
  // through moveNext().
  int mRow = 0;

private:
  QList<QStringList> mRows;
  QStringList mColumns;
};

// Returns by value, so the result outlives a temporary array passed in.
QStringList items(const cArray& a) { return a.Values(); }

}  // namespace

TEST(TextArray, ConstructionAndPositions)
{
  // The number is the highest index, not the count: 2 gives indexes 0 to 2, hence three empty
  // strings, and -1 gives an empty array.
  EXPECT_EQ(items(cArray(qsizetype(2))), QStringList({"", "", ""}));
  EXPECT_TRUE(cArray(qsizetype(-1)).IsEmpty());
  EXPECT_TRUE(cArray().Clone().IsEmpty());
  EXPECT_EQ(cArray().Ubound(), -1);

  cArray empty;
  // On an empty array the position is disregarded: 5 puts the item at index 0.
  empty.Insert(5, "x");
  EXPECT_EQ(items(empty), QStringList{"x"});
  cArray front{"a"};
  front.Insert(0, "x");
  EXPECT_EQ(items(front), QStringList({"x", "a"}));
  cArray back{"a"};
  back.Insert(1, "x");
  EXPECT_EQ(items(back), QStringList({"a", "x"}));
  // With two elements present, index 3 lies beyond the place right after the end. Inserting at
  // exactly the end worked above, where the array held one element.
  EXPECT_THROW(back.Insert(3, "y"), OutOfBoundsException);

  cArray a{"a", "b"};
  // Reading outside the range yields an empty string, while Set and Remove throw there. The array
  // has indexes 0 and 1, so 2 is the first one outside.
  EXPECT_EQ(a.get(-1), "");
  EXPECT_EQ(a.get(2), "");
  EXPECT_EQ(a.get(1), "b");
  EXPECT_THROW(a.Set(2, "x"), OutOfBoundsException);
  EXPECT_THROW(a.Remove(-1), OutOfBoundsException);
  EXPECT_THROW(cArray().SetLastItem("x"), OutOfBoundsException);
  a.SetLastItem("z");
  EXPECT_EQ(items(a), QStringList({"a", "z"}));
  // The argument is again the highest index: 3 means four elements, the old ones kept and the new
  // ones empty.
  a.MyRedim(3);
  EXPECT_EQ(items(a), QStringList({"a", "z", "", ""}));
  a.initAllItems("q");
  EXPECT_EQ(items(a), QStringList({"q", "q", "q", "q"}));
}

TEST(TextArray, MembershipIgnoresCase)
{
  cArray names{"name"};
  names.AppendIfUnique("NAME");
  EXPECT_EQ(items(names), QStringList{"name"});
  cArray repeated{"a", "name", "name"};
  // One call takes out one occurrence, found without regard to case.
  repeated.RemoveValue("Name");
  EXPECT_EQ(items(repeated), QStringList({"a", "name"}));

  // Repeats on the left side stay. From the right side B is skipped because b is there, and c
  // enters once, so items just added count as present too. The additional parentheses keep the
  // preprocessor from splitting the macro argument at the commas inside the braces.
  EXPECT_EQ(items((cArray{"a", "a", "b"}.Union(cArray{"B", "c", "c"}))), QStringList({"a", "a", "b", "c"}));
  EXPECT_EQ(items((cArray{"a", "a", "b"}.Difference(cArray{"B"}))), QStringList({"a", "a"}));
  cArray intersected{"a", "b", "a", "c"};
  // Works in place and keeps the array's own order, spelling and repeats: both a items match the A
  // of the argument.
  intersected.IntersectWithMe(cArray{"A", "c"});
  EXPECT_EQ(items(intersected), QStringList({"a", "a", "c"}));
  cArray added{"x"};
  added.AddModelSelection(cArray{"y", "y", "X"});
  EXPECT_EQ(items(added), QStringList({"x", "y"}));
  // The array is source and target at once; its items are already present, so it must come out
  // unchanged.
  added.AddModelSelection(added);
  EXPECT_EQ(items(added), QStringList({"x", "y"}));

  EXPECT_TRUE((cArray{"a", "b"}.HasOneElementInCommonWith(cArray{"B"})));
  EXPECT_FALSE(cArray().HasOneElementInCommonWith(cArray{"B"}));

  const cArray ab{"a", "b"}, AB{"A", "B"}, ba{"b", "a"}, aab{"a", "a", "b"}, abb{"a", "b", "b"};
  // The second argument says whether order is ignored. Case is ignored either way.
  EXPECT_TRUE(ab.Equals(&AB, false));
  EXPECT_FALSE(ab.Equals(&ba, false));
  EXPECT_TRUE(ba.Equals(&ab, true));
  // With order ignored, the lengths must agree and the values must occur on both sides, but how
  // often a value occurs is not compared. The two-element ab therefore differs from aab, while aab
  // equals abb.
  EXPECT_TRUE(aab.Equals(&abb, true));
  EXPECT_FALSE(ab.Equals(nullptr, true));
  EXPECT_FALSE(ab.Equals(&aab, true));
}

TEST(TextArray, JoinsCopiesAndSharing)
{
  EXPECT_EQ(cArray({"a", "b"}).stringValue(", "), "a, b");
  EXPECT_EQ(cArray({"a", "b"}).Join(", "), "a, b");
  EXPECT_EQ(cArray().Join(", "), "");
  EXPECT_EQ(cArray{"a"}.Join(", "), "a");

  cArray parsed;
  // Pieces are not trimmed, and empty ones count, the one after the last comma included. Empty
  // text gives no element at all and clears what was there before.
  parsed.InitWithCommaDelimitedString("a, b,,c,");
  EXPECT_EQ(items(parsed), QStringList({"a", " b", "", "c", ""}));
  parsed.InitWithCommaDelimitedString("");
  EXPECT_TRUE(parsed.IsEmpty());

  cArray two{"x", "y"};
  // CopyTo fills the places the target already has and leaves its length alone: c finds no place
  // in the first case, and y survives at index 1 in the second.
  cArray{"a", "b", "c"}.CopyTo(two);
  EXPECT_EQ(items(two), QStringList({"a", "b"}));
  cArray xy{"x", "y"};
  cArray{"a"}.CopyTo(xy);
  EXPECT_EQ(items(xy), QStringList({"a", "y"}));

  // The sequence handed out by Values() is the array's own; Clone and Union are not.
  cArray shared{"a"};
  shared.Values().append("b");
  EXPECT_EQ(shared.Count(), 2);
  cArray clone = shared.Clone();
  clone.Append("c");
  EXPECT_EQ(shared.Count(), 2);
  // An array built over a shared list uses that very list, so a later append to the list shows up
  // in the array.
  auto sequence = std::make_shared<QStringList>(QStringList{"s"});
  cArray overSequence(sequence);
  sequence->append("t");
  EXPECT_EQ(items(overSequence), QStringList({"s", "t"}));

  cArray doubled{"a", "b"};
  // Appending an array to itself must stop at the length it had at the start: 2 becomes 4. With
  // true, values already present are left out, and a null source adds nothing.
  doubled.Append(&doubled, false);
  EXPECT_EQ(items(doubled), QStringList({"a", "b", "a", "b"}));
  doubled.Append(&doubled, true);
  EXPECT_EQ(doubled.Count(), 4);
  doubled.Append(nullptr, false);
  EXPECT_EQ(doubled.Count(), 4);

  cArray sorted{"b", "C", "a"};
  // Sorting ignores case; by character code C would come before a.
  sorted.Sort();
  EXPECT_EQ(items(sorted), QStringList({"a", "b", "C"}));
}

// Misuse is told to developers holding Shift, and to nobody else.
TEST(TextArray, BugAlertsAndReport)
{
  auto ui = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService installed(ui);
  cArray a{"a"};
  EXPECT_EQ(a.get(3), "");
  EXPECT_TRUE(ui->messages().empty());
  ui->setKeyboardModifiers(Qt::ShiftModifier);
  EXPECT_EQ(a.get(-1), "");
  // The cast gives the template its record set type, which a bare nullptr could not supply.
  a.InitWithRs(static_cast<FakeRecordSet*>(nullptr), QStringLiteral("name"));
  ui->setKeyboardModifiers(Qt::NoModifier);
  cArray{"eins", "zwei"}.report();
  // Two alerts, from get(-1) and the null record set, plus one message for each of the two
  // reported elements. The get(3) without Shift left no trace.
  EXPECT_EQ(ui->transcript().size(), 4);
  const auto messages = ui->messages();
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[0].message, QString::fromUtf8("This looks like a bug in method cArray::get:Ungültigter Zugriff"));
  EXPECT_EQ(messages[1].message, "This looks like a bug in method cArray::CopyDbcIntoMe : No dbc");
  EXPECT_EQ(messages[2].message, "eins");
  EXPECT_EQ(messages[3].message, "zwei");
  EXPECT_EQ(messages[3].buttonCaption, "Ok");
}

TEST(TextArray, LoadsFromRecordSets)
{
  FakeRecordSet rs({{"eins"}, {"zwei"}, {"drei"}, {"vier"}});
  // Loading starts at the current row, here the third, and replaces the old content.
  rs.mRow = 2;
  cArray a{"alt"};
  a.InitWithRs(&rs, QStringLiteral("name"));
  EXPECT_EQ(items(a), QStringList({"drei", "vier"}));
  // The cursor now stands behind the last row, so nothing is read, yet the array is emptied first.
  a.InitWithRs(&rs, 1);
  EXPECT_TRUE(a.IsEmpty());
  a.InitWithRs(static_cast<FakeRecordSet*>(nullptr), 1);
  EXPECT_TRUE(a.IsEmpty());
}

TEST(OptionalBoolean, ThreeStates)
{
  // Null is the third state: 1 and 0 give an object, other numbers give null, and null reads back
  // as -1.
  EXPECT_EQ(cBoolean::getAsInteger(cBoolean::NewInstance(1)), 1);
  EXPECT_EQ(cBoolean::getAsInteger(cBoolean::NewInstance(0)), 0);
  EXPECT_EQ(cBoolean::NewInstance(2), nullptr);
  EXPECT_EQ(cBoolean::NewInstance(-1), nullptr);
  EXPECT_EQ(cBoolean::getAsInteger(nullptr), -1);
  const cBoolean yes(true);
  EXPECT_TRUE(yes.mValue);
}

TEST(DelimitedList, ConstructionKeepsEveryPiece)
{
  const cDelimitedString empty("", ",", false, false);
  EXPECT_EQ(empty.Count(), 0);
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(empty.stringValue(), "");
  EXPECT_EQ(empty.getItemsQuoted(), "");

  const cDelimitedString gap("a,,b", ",", false, false);
  EXPECT_EQ(gap.Count(), 3);
  EXPECT_EQ(gap.getItem(1), "");
  // The switch against repeats does not apply to the text given to the constructor.
  EXPECT_EQ(cDelimitedString("a,a", ",", false, false).Count(), 2);

  // The text form writes no separator while nothing precedes it, so Count() and not the text tells
  // the number of items.
  const cDelimitedString leading(",a", ",", false, false);
  EXPECT_EQ(leading.Count(), 2);
  EXPECT_EQ(leading.stringValue(), "a");
  const cDelimitedString trailing("a,", ",", false, false);
  EXPECT_EQ(trailing.Count(), 2);
  EXPECT_EQ(trailing.stringValue(), "a,");
  EXPECT_EQ(QString(cDelimitedString("a; b", "; ", false, false)), "a; b");
  EXPECT_EQ(cDelimitedString("a,b,c", ",", false, false).getItemsQuoted(), "'a','b','c'");
  // The separator is matched without regard to case, and an empty one leaves the text in one
  // piece.
  EXPECT_EQ(cDelimitedString("aXbxc", "x", false, false).Count(), 3);
  EXPECT_EQ(cDelimitedString("abc", "", false, false).Count(), 1);
  EXPECT_EQ(cDelimitedString("a,b", ",", false, false).getItem(5), "");
}

TEST(DelimitedList, AppendFollowsTheSwitches)
{
  // The first switch admits repeats, the second admits empty items; both are off here, so A and
  // the empty string are refused.
  cDelimitedString strict("a", ",", false, false);
  strict.Append("A");
  strict.Append("");
  EXPECT_EQ(strict.Count(), 1);

  cDelimitedString repeats("a", ",", true, false);
  repeats.Append("a");
  repeats.Append("");
  EXPECT_EQ(repeats.stringValue(), "a,a");

  cDelimitedString empties("a", ",", false, true);
  empties.Append("");
  // Empty items are admitted but repeats are not, so the second one is dropped: a and one empty
  // item make 2.
  empties.Append("");
  EXPECT_EQ(empties.Count(), 2);

  cDelimitedString fromRs("", ",", false, false);
  FakeRecordSet rs({{"x"}, {"X"}, {""}, {"y"}});
  fromRs.InitWithRs(rs, 1);
  EXPECT_EQ(fromRs.stringValue(), "x,y");
  // The record set is used up and adds nothing. The two items remain, so unlike the array the list
  // is not cleared by a load.
  fromRs.InitWithRs(rs, 1);
  EXPECT_EQ(fromRs.Count(), 2);
}

TEST(DelimitedList, RemoveIntersectCompare)
{
  cDelimitedString xyx("x,y,x", ",", false, false);
  // Removes the first match only; the x at the end stays.
  xyx.RemoveItem("x");
  EXPECT_EQ(xyx.stringValue(), "y,x");
  xyx.Remove(0);
  EXPECT_EQ(xyx.stringValue(), "x");
  EXPECT_THROW(xyx.Remove(4), OutOfBoundsException);
  EXPECT_EQ(xyx.stringValue(), "x");

  cDelimitedString abac("a,b,a,c", ",", false, false);
  abac.Intersect(cDelimitedString("A,c", ",", false, false));
  EXPECT_EQ(abac.stringValue(), "a,a,c");

  const cDelimitedString ab("a,b", ",", false, false), BA("B,A", ",", false, false), semi("a;b", ";", false, false);
  // 0 means equal regardless of order and case. A different separator or a null argument gives 1.
  EXPECT_EQ(ab.Operator_Compare(&BA), 0);
  EXPECT_EQ(ab.Operator_Compare(&semi), 1);
  EXPECT_EQ(ab.Operator_Compare(nullptr), 1);
  const cDelimitedString aab("a,a,b", ",", false, false), abb("a,b,b", ",", false, false);
  EXPECT_EQ(aab.Operator_Compare(&abb), 0);

  const cDelimitedString none("", ",", false, false);
  EXPECT_FALSE(ab.HasAtLeastOneItemInCommonWith(&none));
  EXPECT_FALSE(ab.HasAtLeastOneItemInCommonWith(nullptr));
  EXPECT_TRUE(ab.HasAtLeastOneItemInCommonWith(&BA));
}

TEST(DelimitedList, CloneInitResetAndSharing)
{
  const cDelimitedString source("a,b", ",", false, false);
  cDelimitedString target("z", ";", false, false);
  // The items replace those of the target, which keeps its own separator: a,b reads a;b there.
  source.Clone(target);
  EXPECT_EQ(target.stringValue(), "a;b");
  target.Append("c");
  EXPECT_EQ(source.Count(), 2);

  auto array = std::make_shared<cArray>(cArray{"p", "q"});
  cDelimitedString list("", ",", false, false);
  // Init adopts the array itself, so changes on either side are seen on the other. Reset lets go
  // of it and leaves the array's four items alone.
  list.Init(array);
  array->Append("r");
  EXPECT_EQ(list.stringValue(), "p,q,r");
  list.Values().append("s");
  EXPECT_EQ(array->Count(), 4);
  list.Reset();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(array->Count(), 4);

  // A list made from an array holds its own copy.
  cArray items{"m", "n"};
  const cDelimitedString copied = items.getAsDelimitedList("|");
  items.Append("o");
  EXPECT_EQ(copied.stringValue(), "m|n");
  EXPECT_EQ(cArray(copied).Count(), 2);
}
