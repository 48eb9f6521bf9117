// Record-id navigation and the array helpers, table by table.
#include "db/ArrayExtensions.h"
#include "foundation/NilObjectException.h"
#include "foundation/OutOfBoundsException.h"

#include <gtest/gtest.h>

using namespace ArrayExtensions;

namespace {
// Null text makes the missing element of a list; otherwise the text has the form table:record.
std::optional<cModelID> id(const char* text)
{
  return text ? std::optional<cModelID>(cModelID(QString::fromLatin1(text))) : std::nullopt;
}

// Turns a missing result into a word, so one string comparison covers both outcomes and failures
// print readably.
QString text(const std::optional<cModelID>& found) { return found ? found->stringValue() : QStringLiteral("none"); }
}  // namespace

TEST(ArrayExtensions, NavigationOverAMixedList)
{
  // A list of jobs and company units with a missing element; the window shows jobs.
  const ModelIDArray ids{id("jobs:5"), id("companyunits:7"), std::nullopt, id("jobs:9")};
  // Upper case on purpose: the ids carry the table name in lower case, and the filter must match
  // them all the same.
  const QStringList jobs{"JOBS"};
  // Jobs sit at indexes 0 and 3. Next from jobs:5 therefore passes over the company unit at 1 and
  // the missing element at 2 and stops at 3. Without a known starting id, next begins at the front
  // while previous finds nothing.
  const struct
  {
    const char* name;
    // Held as a callable so that the search runs inside the loop, where a failure is reported with
    // the case's name.
    std::function<std::optional<cModelID>()> search;
    const char* expected;
  } cases[] = {
    {"first", [&] { return FirstModelID(&ids, jobs); }, "jobs:5"},
    {"last", [&] { return LastModelID(&ids, jobs); }, "jobs:9"},
    {"next skips other tables", [&] { return NextModelID(&ids, id("jobs:5"), jobs); }, "jobs:9"},
    {"previous skips other tables", [&] { return PreviousModelID(&ids, id("jobs:9"), jobs); }, "jobs:5"},
    {"next after the last: no wrap", [&] { return NextModelID(&ids, id("jobs:9"), jobs); }, "none"},
    {"previous before the first: no wrap", [&] { return PreviousModelID(&ids, id("jobs:5"), jobs); }, "none"},
    {"next of an unlisted id starts at 0", [&] { return NextModelID(&ids, id("jobs:77"), jobs); }, "jobs:5"},
    {"previous of an unlisted id", [&] { return PreviousModelID(&ids, id("jobs:77"), jobs); }, "none"},
    {"next without current", [&] { return NextModelID(&ids, std::nullopt, jobs); }, "jobs:5"},
    {"previous without current", [&] { return PreviousModelID(&ids, std::nullopt, jobs); }, "none"},
    {"next from another table's id", [&] { return NextModelID(&ids, id("companyunits:7"), jobs); }, "jobs:9"},
    {"empty filter lets nothing pass", [&] { return FirstModelID(&ids, {}); }, "none"},
    {"filter of two tables",
     [&] {
       return LastModelID(&ids, {"companyunits", "personen"});
     },
     "companyunits:7"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(text(c.search()), c.expected) << c.name;
}

TEST(ArrayExtensions, FindTakesTheHighestIndex)
{
  const ModelIDArray ids{id("jobs:1"), id("jobs:2"), std::nullopt, id("jobs:3"), id("JOBS:2")};
  // Ids compare without regard to case, so indexes 1 and 4 both match and the higher one is
  // returned.
  EXPECT_EQ(Find(&ids, id("jobs:2")), 4);
  EXPECT_EQ(Find(&ids, id("jobs:1")), 0);
  EXPECT_EQ(Find(&ids, id("jobs:4")), -1);
  EXPECT_EQ(Find(&ids, std::nullopt), -1);
  EXPECT_EQ(Find(nullptr, std::nullopt), -1);  // the array is not looked at
}

TEST(ArrayExtensions, MissingArrays)
{
  // The casts choose the overload, since a bare nullptr would fit each of the three pointer types.
  EXPECT_TRUE(IsEmpty(static_cast<const QStringList*>(nullptr)));
  EXPECT_TRUE(IsEmpty(static_cast<const ModelIDArray*>(nullptr)));
  EXPECT_TRUE(IsEmpty(static_cast<const QList<qint64>*>(nullptr)));
  const QStringList one{"a"};
  // One missing element still makes a list of length 1, so it is not empty.
  const ModelIDArray none{std::nullopt};
  const QList<qint64> empty;
  EXPECT_FALSE(IsEmpty(&one));
  EXPECT_FALSE(IsEmpty(&none));
  EXPECT_TRUE(IsEmpty(&empty));

  // A null array throws as soon as a search has to look into it. PreviousModelID without a current
  // id has its answer before that and returns nothing instead.
  EXPECT_THROW(FirstModelID(nullptr, {"jobs"}), NilObjectException);
  EXPECT_THROW(NextModelID(nullptr, std::nullopt, {"jobs"}), NilObjectException);
  EXPECT_THROW(Find(nullptr, id("jobs:1")), NilObjectException);
  EXPECT_FALSE(PreviousModelID(nullptr, std::nullopt, {"jobs"}).has_value());

  EXPECT_EQ(Sum(nullptr), 0);
  EXPECT_TRUE(StripDigits(nullptr).isEmpty());
  EXPECT_TRUE(clone(nullptr).isEmpty());
  EXPECT_THROW(append(nullptr, 0, "x"), NilObjectException);
  // A null source means there is nothing to add, so the null target is not needed; with one item
  // to add it is, and the call throws.
  EXPECT_NO_THROW(Union(nullptr, nullptr, false));
  EXPECT_THROW(Union(nullptr, &one, false), NilObjectException);
}

TEST(ArrayExtensions, StringAndNumberHelpers)
{
  const QStringList other{"A", "b", "b"};
  QStringList distinct{"a"};
  // With false, items already present are skipped without regard to case, and b enters once. With
  // true, the source is appended as it is.
  Union(&distinct, &other, false);
  EXPECT_EQ(distinct, (QStringList{"a", "b"}));
  QStringList all{"a"};
  Union(&all, &other, true);
  EXPECT_EQ(all, (QStringList{"a", "A", "b", "b"}));

  // Leading digits and the underscore go, which leaves Name, Name and two empty strings; repeats
  // then collapse to one of each.
  const QStringList columns{"1_Name", "Name", "", "9"};
  EXPECT_EQ(StripDigits(&columns), (QStringList{"Name", ""}));

  // The total exceeds the range of a signed 32-bit integer, so the sum must be carried in 64 bits.
  const QList<qint64> widths{120, 80, -20, 3000000000};
  EXPECT_EQ(Sum(&widths), 3000000180);

  // append stores at an index: existing places are overwritten, and a gap is filled with empty
  // strings, as index 2 on an empty list fills 0 and 1.
  const struct
  {
    const char* name;
    QStringList before;
    qsizetype index;
    QStringList after;
  } stores[] = {
    {"into an empty array pads", {}, 2, {"", "", "x"}},
    {"replaces in place", {"a", "b", "c"}, 1, {"a", "x", "c"}},
    {"right after the end appends", {"a"}, 1, {"a", "x"}},
  };
  for (const auto& c : stores) {
    // The helper changes the list through the pointer, so it gets a copy of the constant case.
    QStringList items = c.before;
    append(&items, c.index, "x");
    EXPECT_EQ(items, c.after) << c.name;
  }
  QStringList items{"a"};
  EXPECT_THROW(append(&items, -1, "x"), OutOfBoundsException);

  QStringList copy = clone(&columns);
  // Changing the copy must not reach the list it was cloned from.
  copy[0] = "geändert";
  EXPECT_EQ(columns.first(), "1_Name");
}
