/*
 * Pins down the exact behaviour of an integer polygon: its 1-based point list, transforms,
 * measures, work lines, containment, carving, range edits, clean-up, orientation and merging. Most
 * tests are tables: a case's points go through make, one operation runs, and pointsOf turns the
 * flat storage back into pairs for comparison. Coordinates follow the screen, with y growing
 * downward, which settles what clockwise and left of travel mean here. Points form a ring, so many
 * operations wrap from the last point to the first. Bad input is expected either to leave the
 * points untouched or to raise a defined exception, and the tables fix which of the two applies.
 */
#include "foundation/NilObjectException.h"
#include "foundation/OutOfBoundsException.h"
#include "ui/kit/Polygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<std::pair<qint64, qint64>>;

// A temporary result may be used directly, as in make(points)->XCenter(), because the shared
// pointer lives until the end of the whole expression.
std::shared_ptr<Polygon> make(const Points& points)
{
  auto p = std::make_shared<Polygon>();
  for (const auto& [x, y] : points)
    p->AddPoint(x, y);
  return p;
}

// Point n sits at elements 2n - 1 and 2n, after the placeholder at element 0, so two points need
// five elements. The layout is checked on every call, which makes each comparison of points a
// check of the storage too. EXPECT is used because the ASSERT macros cannot appear in a function
// that returns a value.
Points pointsOf(const Polygon& p)
{
  Points list;
  EXPECT_EQ(p.Points.size() % 2, 1u) << "the placeholder and two elements a point";
  EXPECT_EQ(p.Points.at(0), 0) << "the placeholder stays 0";
  for (size_t k = 1; k + 1 < p.Points.size(); k += 2)
    list.emplace_back(p.Points[k], p.Points[k + 1]);
  return list;
}

// Points 1..count as (k, k), so a point's number reads from its coordinates.
Points numbered(int count)
{
  Points list;
  for (int k = 1; k <= count; ++k)
    list.emplace_back(k, k);
  return list;
}

// Names points by their number in the same scheme as numbered: numbers({4, 1}) is (4, 4), (1, 1).
// A reordering can then be read straight from the expected list.
Points numbers(std::initializer_list<int> ks)
{
  Points list;
  for (const int k : ks)
    list.emplace_back(k, k);
  return list;
}

// Listed as top left, top right, bottom right, bottom left, which is clockwise on a screen where y
// grows downward. Several expected signs and directions below rest on this order.
const Points kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const Points kTriangle = {{0, 0}, {10, 0}, {0, 10}};
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// --- point list --------------------------------------------------------------------------------

TEST(PolygonPointList, NewPolygonIsEmptyAndWalksSafely)
{
  Polygon p;
  EXPECT_EQ(p.Points, std::vector<qint64>{0});
  EXPECT_EQ(p.NumberOfPoints(), 0);
  EXPECT_EQ(p.LeftEdge(), 0);
  EXPECT_EQ(p.RightEdge(), 0);
  EXPECT_EQ(p.TopEdge(), 0);
  EXPECT_EQ(p.BottomEdge(), 0);
  EXPECT_EQ(p.XCenter(), 0);
  EXPECT_EQ(p.YCenter(), 0);
  // With no points the walking calls still answer without throwing: the next point is 1 although
  // there is none, and the point before is the count, 0.
  EXPECT_EQ(p.NextPointAfter(3), 1);
  EXPECT_EQ(p.PointBefore(3), 0);
  EXPECT_EQ(p.StepPointsAway(1, 1), 1);
  for (const auto& row : p.Line)
    for (const double v : row)
      EXPECT_EQ(v, 0.0);

  p.AddPoint(4, 7);
  EXPECT_EQ(p.Points, (std::vector<qint64>{0, 4, 7}));
  EXPECT_EQ(p.NumberOfPoints(), 1);
  p.ClearPoints();
  p.AddPoint(1, 2);
  EXPECT_EQ(p.Points, (std::vector<qint64>{0, 1, 2}));
}

// Zero is treated differently by the two calls: inserting at 0 is ignored, while removing at 0
// takes the first point. Numbers beyond the end are clamped to the end in both, and negative
// numbers throw before the list is touched.
TEST(PolygonPointList, InsertAndRemoveFollowTheNumberRules)
{
  auto p = make(numbered(3));
  p->InsertPoint(0, 5, 5);
  EXPECT_EQ(pointsOf(*p), numbered(3)) << "InsertPoint(0) changes nothing";
  p->InsertPoint(9, 5, 5);
  EXPECT_EQ(pointsOf(*p), numbers({1, 2, 3, 5})) << "beyond the last point appends";
  p->RemovePoint(9);
  EXPECT_EQ(pointsOf(*p), numbered(3)) << "beyond the last point removes the last";
  p->InsertPoint(2, 5, 5);
  EXPECT_EQ(pointsOf(*p), numbers({1, 5, 2, 3}));
  p->RemovePoint(0);
  EXPECT_EQ(pointsOf(*p), numbers({5, 2, 3})) << "RemovePoint(0) removes the first";

  EXPECT_THROW(p->InsertPoint(-1, 0, 0), OutOfBoundsException);
  EXPECT_THROW(p->RemovePoint(-1), OutOfBoundsException);
  EXPECT_EQ(pointsOf(*p), numbers({5, 2, 3})) << "a failed call changes nothing";
  Polygon empty;
  EXPECT_THROW(empty.RemovePoint(1), OutOfBoundsException);
  EXPECT_THROW(empty.IterateBackward(), OutOfBoundsException);
  EXPECT_EQ(empty.Points, std::vector<qint64>{0});
}

TEST(PolygonPointList, EdgesAndTruncatedCentre)
{
  // The centre is the middle of the bounding box, truncated: x is (0 + 5) / 2 and y is (-4 + 9) /
  // 2, both 2.5 and so 2.
  auto p = make({{0, 3}, {5, -4}, {2, 9}});
  EXPECT_EQ(p->LeftEdge(), 0);
  EXPECT_EQ(p->RightEdge(), 5);
  EXPECT_EQ(p->TopEdge(), -4);
  EXPECT_EQ(p->BottomEdge(), 9);
  EXPECT_EQ(p->XCenter(), 2);
  EXPECT_EQ(p->YCenter(), 2);
  EXPECT_EQ(make({{-5, 0}, {0, 0}})->XCenter(), -2) << "truncated toward zero";
  constexpr qint64 kMax = std::numeric_limits<qint64>::max();
  // Adding the two edges first would exceed 64 bits, so the centre has to be reached without
  // forming their plain sum.
  EXPECT_EQ(make({{kMax, 0}, {kMax - 2, 0}})->XCenter(), kMax - 1) << "no overflow in the sum";
}

// Point numbers run from 1 to n and wrap. With five points, stepping -7 from 1 gives -6, which is
// 4 after adding two full turns; stepping 13 from 2 gives 15, a multiple of 5, which must come out
// as 5 and not 0. A start outside the ring yields 1 however far the step goes.
TEST(PolygonPointList, WalkingWrapsAround)
{
  auto p = make(numbered(5));
  struct Case
  {
    const char* name;
    qint64 got;
    qint64 expected;
  };
  // The extreme steps show that the distance must be reduced by the point count before it is
  // added: 5 + kMax would overflow. kMax leaves a remainder of 2, so the walk from 5 ends at 2,
  // and kMin moves 1 forward by 2 to 3.
  constexpr qint64 kMax = std::numeric_limits<qint64>::max();
  constexpr qint64 kMin = std::numeric_limits<qint64>::min();
  const Case cases[] = {
    {"after last", p->NextPointAfter(5), 1},
    {"after 0", p->NextPointAfter(0), 1},
    {"after negative", p->NextPointAfter(-4), 1},
    {"after max", p->NextPointAfter(kMax), 1},
    {"before 1", p->PointBefore(1), 5},
    {"before n+1", p->PointBefore(6), 5},
    {"before far", p->PointBefore(90), 5},
    {"before min", p->PointBefore(kMin), 5},
    {"step 5,0", p->StepPointsAway(5, 0), 5},
    {"step 1,-1", p->StepPointsAway(1, -1), 5},
    {"step 1,-7", p->StepPointsAway(1, -7), 4},
    {"step 2,13", p->StepPointsAway(2, 13), 5},
    {"step outside", p->StepPointsAway(0, 3), 1},
    {"step huge", p->StepPointsAway(5, kMax), (5 + kMax % 5) % 5},
    {"step most negative", p->StepPointsAway(1, kMin), 1 + ((kMin % 5) + 5) % 5},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.got, c.expected) << c.name;
}

TEST(PolygonPointList, ReorderingAndCopy)
{
  auto p = make(numbered(4));
  // Both calls bring the last point to the front, so 1, 2, 3, 4 becomes 4, 1, 2, 3 either way, and
  // one does not undo the other.
  p->IterateBackward();
  EXPECT_EQ(pointsOf(*p), numbers({4, 1, 2, 3}));
  p = make(numbered(4));
  p->IterateForward();
  EXPECT_EQ(pointsOf(*p), numbers({4, 1, 2, 3}));

  auto two = make(numbered(2));
  // A number past the end makes the swap do nothing instead of throwing, as does swapping a point
  // with itself.
  two->SwapPoints(1, 3);
  two->SwapPoints(2, 2);
  EXPECT_EQ(pointsOf(*two), numbered(2));
  two->SwapPoints(2, 1);
  EXPECT_EQ(pointsOf(*two), numbers({2, 1}));

  auto original = make(kSquare);
  // A value is planted in the work lines so that the test can tell apart what Copy takes along,
  // the points, from what it starts afresh, the lines.
  original->Line[1][1] = 7;
  auto copy = original->Copy();
  copy->MoveBy(3, 3);
  EXPECT_EQ(pointsOf(*original), kSquare);
  EXPECT_EQ(copy->Line[1][1], 0.0) << "the copy's work lines are its own";
  EXPECT_EQ(pointsOf(*copy), (Points{{3, 3}, {13, 3}, {13, 13}, {3, 13}}));
}

// IteratePoints is internal; a subclass reaches it as the source list's badge does.
struct Iterable : Polygon
{
  using Polygon::IteratePoints;
};

TEST(PolygonPointList, IteratePointsTurnsTheRing)
{
  // A positive step carries points from the end to the front, a negative one from the front to the
  // end. Only the remainder matters: with four points, 4 is a full turn and -9 equals -1.
  for (const auto& [steps, expected] : std::vector<std::pair<qint64, Points>>{
         {1, numbers({4, 1, 2, 3})}, {-1, numbers({2, 3, 4, 1})}, {4, numbered(4)}, {-9, numbers({2, 3, 4, 1})}}) {
    // Built point by point because make returns a plain Polygon, through which the protected call
    // cannot be reached.
    Iterable p;
    for (const auto& [x, y] : numbered(4))
      p.AddPoint(x, y);
    p.IteratePoints(steps);
    EXPECT_EQ(pointsOf(p), expected) << "steps " << steps;
  }
}

// --- transforms and measures -------------------------------------------------------------------

TEST(PolygonTransforms, MoveFlipScaleSkewRotate)
{
  struct Case
  {
    const char* name;
    Points input;
    std::function<void(Polygon&)> op;
    Points expected;
  };
  // Transforms work around the truncated centre, so rounding shows in the results. Flipping x
  // values 0 and 5 uses centre 2 and x' = 4 - x, giving 4 and -1; the second flip sees centre 1
  // and gives -2 and 3, so two flips do not restore the start. Scaling by 110 turns an offset of 5
  // into 5.5, cut back to 5. FlipRange takes a start and a span: 1, 2 reverses the three points 1
  // to 3, and 3, 3 reverses 3, 4, 5, 1 across the end, while a span of 1 changes nothing.
  const std::vector<Case> cases = {
    {"flip horizontal moves by the truncated centre",
     {{0, 0}, {5, 1}},
     [](Polygon& p) { p.FlipHorizontal(); },
     {{4, 0}, {-1, 1}}},
    {"flip twice", {{0, 0}, {5, 1}}, [](Polygon& p) { p.FlipHorizontal(), p.FlipHorizontal(); }, {{-2, 0}, {3, 1}}},
    {"flip vertical", {{0, 0}, {1, 5}}, [](Polygon& p) { p.FlipVertical(); }, {{0, 4}, {1, -1}}},
    {"scale 100", kTriangle, [](Polygon& p) { p.Scale(100, 100); }, kTriangle},
    {"scale 50", {{0, 0}, {10, 0}, {10, 10}}, [](Polygon& p) { p.Scale(50, 50); }, {{3, 3}, {7, 3}, {7, 7}}},
    {"scale 110 truncates the offsets",
     {{0, 0}, {10, 0}, {10, 10}},
     [](Polygon& p) { p.Scale(110, 110); },
     {{0, 0}, {10, 0}, {10, 10}}},
    {"scale -100 mirrors through the centre",
     {{0, 0}, {10, 0}, {10, 10}},
     [](Polygon& p) { p.Scale(-100, -100); },
     {{10, 10}, {0, 10}, {0, 0}}},
    {"skew horizontal", kSquare, [](Polygon& p) { p.Skew(10, 0); }, {{1, 0}, {11, 0}, {9, 10}, {-1, 10}}},
    {"skew vertical", kSquare, [](Polygon& p) { p.Skew(0, 10); }, {{0, 1}, {10, -1}, {10, 9}, {0, 11}}},
    {"rotate 90 about the origin",
     {{10, 0}, {0, 10}},
     [](Polygon& p) { p.RotateAround(0, 0, 90); },
     {{0, 10}, {-10, 0}}},
    {"flip range 1,2", numbered(5), [](Polygon& p) { p.FlipRange(1, 2); }, numbers({3, 2, 1, 4, 5})},
    {"flip range 1,3", numbered(5), [](Polygon& p) { p.FlipRange(1, 3); }, numbers({4, 3, 2, 1, 5})},
    {"flip range wraps", numbered(5), [](Polygon& p) { p.FlipRange(3, 3); }, numbers({3, 2, 1, 5, 4})},
    {"flip range of n", numbered(4), [](Polygon& p) { p.FlipRange(1, 4); }, numbers({1, 4, 3, 2})},
    {"flip range span 1", numbered(4), [](Polygon& p) { p.FlipRange(2, 1); }, numbered(4)},
  };
  for (const Case& c : cases) {
    auto p = make(c.input);
    c.op(*p);
    EXPECT_EQ(pointsOf(*p), c.expected) << c.name;
  }
}

TEST(PolygonTransforms, RotationAboutTheCentreTurnsClockwiseOnScreen)
{
  // Truncation may cost a unit where the trigonometry lands a hair below a whole number.
  auto p = make({{-10, -10}, {10, -10}, {10, 10}, {-10, 10}});
  p->RotateAroundCenter(90);
  const Points expected = {{10, -10}, {10, 10}, {-10, 10}, {-10, -10}};
  const Points got = pointsOf(*p);
  // Stops the test on a wrong count, since the loop below indexes both lists by the same k.
  ASSERT_EQ(got.size(), expected.size());
  for (size_t k = 0; k < got.size(); ++k) {
    EXPECT_LE(std::abs(got[k].first - expected[k].first), 1) << "point " << k + 1;
    EXPECT_LE(std::abs(got[k].second - expected[k].second), 1) << "point " << k + 1;
  }
}

TEST(PolygonMeasures, SlopesAnglesAndDistances)
{
  // Ascent is the slope from a point to the next, wrapping at the end: point 3 to point 1 is -5 /
  // -10, or 0.5. The vertical first edge gives a large finite number instead of dividing by zero.
  // HypoAscent skips the given point and takes the slope between its neighbours, so for 2 it joins
  // (0, 0) and (10, 5).
  auto p = make({{0, 0}, {0, 5}, {10, 5}});
  EXPECT_EQ(p->Ascent(1), 500000.0);
  EXPECT_EQ(p->Ascent(2), 0.0);
  EXPECT_EQ(p->Ascent(3), 0.5);
  EXPECT_EQ(p->HypoAscent(2), 0.5);
  EXPECT_EQ(p->HypoAscent(0), 0.5) << "outside: the slope from the last point to the first";
  EXPECT_EQ(p->HypoAscent(9), 0.5);
  EXPECT_EQ(make(numbered(2))->HypoAscent(1), 0.0);
  EXPECT_EQ(make({{3, 3}, {3, 3}})->Ascent(1), 0.0) << "a point equal to the next";
  EXPECT_THROW(p->Ascent(4), OutOfBoundsException);
  EXPECT_THROW(Polygon().Ascent(1), OutOfBoundsException);

  auto square = make(kSquare);
  // Angles are in degrees from the centre (5, 5), with 0 to the right and positive values
  // downward: the top left corner has offset (-5, -5) and so lies at -135.
  const double angles[] = {-135, -45, 45, 135};
  for (int k = 1; k <= 4; ++k)
    EXPECT_NEAR(square->AngleFromCenter(k), angles[k - 1], 1e-9) << "point " << k;
  EXPECT_THROW(square->AngleFromCenter(5), OutOfBoundsException);

  auto pair = make({{0, 0}, {10, 0}});
  EXPECT_EQ(pair->ClosestPointTo(5, 0), 1) << "a tie keeps the lower number";
  EXPECT_EQ(pair->ClosestPointTo(9, 1), 2);
  EXPECT_EQ(pair->ClosestPointTo(2000000, 0), 0) << "nothing that far is chosen";
  // A lone point is returned even from 5000000 away, whereas with two points a distance of 2000000
  // already yields 0, the answer for no point.
  EXPECT_EQ(make({{0, 0}})->ClosestPointTo(5000000, 0), 1);
  EXPECT_EQ(Polygon().ClosestPointTo(0, 0), 0);
  // The offset from (10, 0) to (13, 4) is 3 and 4, so the distance is exactly 5 and can be
  // compared without a tolerance.
  EXPECT_EQ(pair->DistanceToPoint(2, 13, 4), 5.0);
  EXPECT_EQ(pair->DistanceToPoint(3, 13, 4), 0.0) << "one above the count";
  EXPECT_THROW(pair->DistanceToPoint(0, 0, 0), OutOfBoundsException);
}

// What cannot be computed leaves the polygon as it was or raises a defined error, never a crash
// nor a non-finite value turned into a coordinate.
TEST(PolygonDegenerate, InputThatCannotBeComputedLeavesThePolygonAlone)
{
  constexpr qint64 kMax = std::numeric_limits<qint64>::max();
  struct Case
  {
    const char* name;
    Points input;
    std::function<void(Polygon&)> op;
  };
  // Each operation here has to return normally and leave the points as they were. Changes are all
  // or nothing: in the move beyond the range only the first point would overflow, yet (0, 0) stays
  // as well. Two equal neighbours form an edge without a direction, so the whole carve is dropped,
  // also when the pair is the last and first point. In a polygon of two points each one's
  // neighbours are the same point, which must not be mistaken for a spike.
  const std::vector<Case> cases = {
    {"move empty", {}, [](Polygon& p) { p.MoveBy(3, 4); }},
    {"rotate empty", {}, [](Polygon& p) { p.RotateAroundCenter(45); }},
    {"rotate about empty", {}, [](Polygon& p) { p.RotateAround(1, 1, 45); }},
    {"flip one point", {{3, 4}}, [](Polygon& p) { p.FlipHorizontal(), p.FlipVertical(); }},
    {"scale one point", {{3, 4}}, [](Polygon& p) { p.Scale(300, 300); }},
    {"skew one point", {{3, 4}}, [](Polygon& p) { p.Skew(10, 10); }},
    {"rotate one point about its centre (r = 0)", {{3, 4}}, [](Polygon& p) { p.RotateAroundCenter(30); }},
    {"rotate the pivot itself", {{0, 0}}, [](Polygon& p) { p.RotateAround(0, 0, 77); }},
    {"skew without height", {{0, 5}, {10, 5}}, [](Polygon& p) { p.Skew(10, 10); }},
    {"skew without width", {{5, 0}, {5, 10}}, [](Polygon& p) { p.Skew(10, 10); }},
    {"scale NaN", kSquare, [](Polygon& p) { p.Scale(kNaN, 100); }},
    {"scale infinite", kSquare, [](Polygon& p) { p.Scale(100, kInf); }},
    {"scale beyond the range", kSquare, [](Polygon& p) { p.Scale(1e300, 100); }},
    {"skew NaN", kSquare, [](Polygon& p) { p.Skew(kNaN, 0); }},
    {"skew infinite", kSquare, [](Polygon& p) { p.Skew(0, -kInf); }},
    {"rotate NaN", kSquare, [](Polygon& p) { p.RotateAroundCenter(kNaN); }},
    {"rotate infinite", kSquare, [](Polygon& p) { p.RotateAround(0, 0, kInf); }},
    {"move beyond the range", {{kMax, 0}, {0, 0}}, [](Polygon& p) { p.MoveBy(1, 0); }},
    {"carve one point", {{3, 4}}, [](Polygon& p) { p.Carve(2); }},
    {"carve two equal neighbours", {{0, 0}, {10, 0}, {10, 0}, {0, 10}}, [](Polygon& p) { p.Carve(2); }},
    {"carve last equal to first", {{0, 0}, {10, 0}, {0, 10}, {0, 0}}, [](Polygon& p) { p.Carve(-2); }},
    {"remove range nothing", numbered(3), [](Polygon& p) { p.RemoveRange(2, 0), p.RemoveRange(2, -3); }},
    {"insert range nothing", numbered(3), [](Polygon& p) { p.InsertRange(2, 0, 9, 9), p.InsertRange(2, -1, 9, 9); }},
    {"clear artefacts on empty", {}, [](Polygon& p) { p.ClearArtefacts(); }},
    {"clear artefacts on a pair", {{0, 0}, {10, 0}}, [](Polygon& p) { p.ClearArtefacts(); }},
    {"insert nil polygon", numbered(3), [](Polygon& p) { p.InsertPolygon(nullptr, 1, false); }},
    {"insert empty polygon", numbered(3),
     [](Polygon& p) {
       // The empty polygon is local to the call, which is long enough because InsertPolygon is
       // finished with it on return.
       Polygon e;
       p.InsertPolygon(&e, 1, false);
     }},
  };
  for (const Case& c : cases) {
    auto p = make(c.input);
    EXPECT_NO_THROW(c.op(*p)) << c.name;
    EXPECT_EQ(pointsOf(*p), c.input) << c.name;
  }
}

TEST(PolygonDegenerate, DefinedErrorsLeaveThePolygonAlone)
{
  auto p = make(kSquare);
  EXPECT_THROW(p->FlipRange(0, 2), OutOfBoundsException);
  EXPECT_THROW(p->FlipRange(5, 3), OutOfBoundsException);
  EXPECT_THROW(p->ShiftLine(3, 1), OutOfBoundsException);
  EXPECT_THROW(p->ShiftLine(0, 1), OutOfBoundsException);
  EXPECT_THROW(p->InsertRange(1, std::numeric_limits<qint64>::max(), 0, 0), OutOfBoundsException);
  EXPECT_THROW(p->MergeWith(nullptr), NilObjectException);
  EXPECT_THROW(Polygon().ReturnJointEdgeWith(nullptr), NilObjectException) << "checked before the point count";
  EXPECT_EQ(pointsOf(*p), kSquare);
}

// --- work lines and containment ----------------------------------------------------------------

void setLines(Polygon& p, std::array<double, 4> one, std::array<double, 4> two)
{
  // Columns 1 to 4 of a work line hold x1, y1, x2, y2, hence the shift by one; column 0 is left
  // alone. Rows 1 and 2 are the inputs, and row 0 receives the intersection.
  for (size_t c = 0; c < 4; ++c) {
    p.Line[1][c + 1] = one[c];
    p.Line[2][c + 1] = two[c];
  }
}

// The two calls answer different questions. LinesIntersect wants a crossing strictly inside both
// segments, so touching at an end is false. getIntersection extends the segments to full lines:
// (0, 0)-(4, 0) and the vertical at x = 5 meet at (5, 0), past the end of the first.
TEST(PolygonWorkLines, IntersectionOfTheTwoLines)
{
  struct Case
  {
    const char* name;
    std::array<double, 4> one, two;
    bool crosses;
    double x, y;
  };
  const Case cases[] = {
    {"crossing in the middle", {0, 0, 10, 10}, {0, 10, 10, 0}, true, 5, 5},
    {"meeting at an end", {0, 0, 10, 0}, {10, 0, 10, 10}, false, 10, 0},
    {"meeting beyond the end", {0, 0, 4, 0}, {5, -5, 5, 5}, false, 5, 0},
  };
  for (const Case& c : cases) {
    Polygon p;
    setLines(p, c.one, c.two);
    EXPECT_EQ(p.LinesIntersect(), c.crosses) << c.name;
    p.getIntersection();
    EXPECT_DOUBLE_EQ(p.Line[0][1], c.x) << c.name;
    EXPECT_DOUBLE_EQ(p.Line[0][2], c.y) << c.name;
  }
  Polygon parallel;
  setLines(parallel, {0, 0, 10, 0}, {0, 5, 10, 5});
  EXPECT_FALSE(parallel.LinesIntersect());
}

TEST(PolygonWorkLines, ShiftLineMovesToTheLeftOfTravel)
{
  struct Case
  {
    std::array<double, 4> line;
    qint64 distance;
    std::array<double, 4> expected;
  };
  // The shift is perpendicular to the direction of travel. For (0, 0)-(3, 4) the length is 5 and
  // the unit direction (0.6, 0.8), so the left normal is (0.8, -0.6); times 5 it adds (4, -3) to
  // both ends. Going right, left is up the screen, so y falls.
  const Case cases[] = {
    {{0, 0, 10, 0}, 2, {0, -2, 10, -2}}, {{0, 0, 10, 0}, -2, {0, 2, 10, 2}}, {{0, 0, 0, 10}, 2, {2, 0, 2, 10}},
    {{0, 10, 0, 0}, 2, {-2, 10, -2, 0}}, {{0, 0, 3, 4}, 5, {4, -3, 7, 1}},
  };
  for (const Case& c : cases) {
    Polygon p;
    // Both work lines start out equal, so the later check on row 2 would notice a shift applied to
    // the wrong one.
    setLines(p, c.line, c.line);
    p.ShiftLine(1, c.distance);
    for (size_t k = 0; k < 4; ++k)
      EXPECT_NEAR(p.Line[1][k + 1], c.expected[k], 1e-12) << "column " << k + 1;
    EXPECT_EQ(p.Line[2][1], c.line[0]) << "the other line stays";
  }
  // Equal end points have no direction to normalise, and dividing by the length 0 would put NaN
  // into the line.
  Polygon zero;
  setLines(zero, {3, 3, 3, 3}, {0, 0, 0, 0});
  zero.ShiftLine(1, 2);
  EXPECT_EQ(zero.Line[1], (std::array<double, 5>{0, 3, 3, 3, 3})) << "a line of length 0 stays finite";
}

TEST(PolygonContainment, SquareAndTriangleTables)
{
  struct Case
  {
    qint64 x, y;
    bool inside;
  };
  // The left and top edges belong to the square, the right and bottom ones do not, so two squares
  // side by side never both claim a point on their common edge. The triangle follows suit: (0, 9)
  // on its left edge is inside, (5, 5) on its slanted edge is not.
  const Case square[] = {{5, 5, true},   {0, 5, true},   {5, 0, true},   {0, 0, true},
                         {10, 5, false}, {5, 10, false}, {10, 0, false}, {10, 10, false},
                         {0, 10, false}, {-1, 5, false}, {11, 5, false}};
  auto s = make(kSquare);
  for (const Case& c : square)
    EXPECT_EQ(s->IsWithin(c.x, c.y), c.inside) << "square (" << c.x << ", " << c.y << ")";
  const Case triangle[] = {{5, 5, false}, {4, 5, true}, {3, 3, true}, {-1, 1, false}, {0, 9, true}};
  auto t = make(kTriangle);
  for (const Case& c : triangle)
    EXPECT_EQ(t->IsWithin(c.x, c.y), c.inside) << "triangle (" << c.x << ", " << c.y << ")";

  EXPECT_FALSE(Polygon().IsWithin(0, 0));
  EXPECT_FALSE(make({{0, 0}})->IsWithin(0, 0));
  EXPECT_FALSE(make({{0, 0}, {10, 10}})->IsWithin(2, 5)) << "two points enclose nothing";
}

TEST(PolygonContainment, FarCoordinatesDoNotOverflow)
{
  // (y - yi) * (xj - xi) lies far beyond 64 bits here; the answer still follows the geometry
  // (to the precision of a double, 1024 units at this size).
  constexpr qint64 kBig = std::numeric_limits<qint64>::max() / 2;
  // Half the maximum is the largest size at which the width, 2 * kBig, still fits in 64 bits; only
  // the products overflow. The probes keep 100000 units away from the edges, far more than the
  // rounding.
  auto p = make({{-kBig, -kBig}, {kBig, -kBig}, {kBig, kBig}, {-kBig, kBig}});
  EXPECT_TRUE(p->IsWithin(0, 0));
  EXPECT_TRUE(p->IsWithin(kBig - 100000, kBig - 100000));
  EXPECT_FALSE(p->IsWithin(kBig + 100000, 0));
  // Inside the diamond |x| + |y| stays below kBig. A quarter on each axis adds up to half of it,
  // three quarters to one and a half times, and both probes lie within the bounding box, so the
  // slanted edges have to decide.
  auto diamond = make({{0, -kBig}, {kBig, 0}, {0, kBig}, {-kBig, 0}});
  EXPECT_TRUE(diamond->IsWithin(kBig / 4, kBig / 4));
  EXPECT_FALSE(diamond->IsWithin(kBig / 4 * 3, kBig / 4 * 3));
}

// --- carving and point ranges ------------------------------------------------------------------

TEST(PolygonCarve, ExactOutlines)
{
  struct Case
  {
    const char* name;
    Points input;
    qint64 distance;
    Points expected;
  };
  // Each edge is shifted to its left by the distance, and each corner, beginning with point 2,
  // becomes the crossing of its two shifted edges or, if they do not cross, both their ends.
  // Outward, the top edge ends at (10, -2) and the right edge starts at (12, 0), so both appear;
  // inward they cross at (8, 2). The end of the shifted first edge is appended last, hence the
  // closing (10, 2). On a counter-clockwise ring left points inward, so a positive distance
  // shrinks it.
  const Case cases[] = {
    {"outward", kSquare, 2, {{10, -2}, {12, 0}, {12, 10}, {10, 12}, {0, 12}, {-2, 10}, {-2, 0}, {0, -2}, {10, -2}}},
    {"inward", kSquare, -2, {{8, 2}, {8, 8}, {2, 8}, {2, 2}, {10, 2}}},
    {"counter-clockwise square", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 2, {{2, 8}, {8, 8}, {8, 2}, {2, 2}, {2, 10}}},
    {"distance 0 doubles the corners",
     kSquare,
     0,
     {{10, 0}, {10, 0}, {10, 10}, {10, 10}, {0, 10}, {0, 10}, {0, 0}, {0, 0}, {10, 0}}},
    {"two points", {{0, 0}, {10, 0}}, 2, {{10, -2}, {10, 2}, {0, 2}, {0, -2}, {10, -2}}},
  };
  for (const Case& c : cases) {
    auto p = make(c.input);
    p->Carve(c.distance);
    EXPECT_EQ(pointsOf(*p), c.expected) << c.name;
  }

  // The two shifted edges at (10, 0) lie on one line and merely touch at (10, 2), which does not
  // count as a crossing, so the end of one and the start of the other are both kept.
  auto inLine = make({{0, 0}, {10, 0}, {20, 0}, {20, 10}, {0, 10}});
  inLine->Carve(-2);
  const Points carved = pointsOf(*inLine);
  ASSERT_GE(carved.size(), 2u);
  EXPECT_EQ(carved[0], (std::pair<qint64, qint64>{10, 2}));
  EXPECT_EQ(carved[1], (std::pair<qint64, qint64>{10, 2})) << "a corner in line gives two equal points";

  // Without points there are no edges to shift, but the closing point is still appended, read from
  // a work line that holds zeros in a new polygon.
  Polygon empty;
  empty.Carve(5);
  EXPECT_EQ(pointsOf(empty), (Points{{0, 0}})) << "the end of work line 2 as it stood";
}

TEST(PolygonRanges, RemoveRangeTable)
{
  struct Case
  {
    qint64 start, count;
    Points expected;
  };
  // Removal begins after the start point and wraps: 6, 5 takes 7, 8, 9, 10 and 1. A start outside
  // 1 to 10 counts as 1, so 0, 3 and 11, 3 both take 2, 3 and 4. A count above the number of
  // points empties the polygon, and one of 0 or less does nothing.
  const Case cases[] = {
    {2, 5, numbers({1, 2, 8, 9, 10})},
    {6, 5, numbers({2, 3, 4, 5, 6})},
    {9, 3, numbers({3, 4, 5, 6, 7, 8, 9})},
    {8, 2, numbered(8)},
    {0, 3, numbers({1, 5, 6, 7, 8, 9, 10})},
    {11, 3, numbers({1, 5, 6, 7, 8, 9, 10})},
    {4, 25, {}},
    {4, 0, numbered(10)},
    {4, -3, numbered(10)},
    {10, 1, numbers({2, 3, 4, 5, 6, 7, 8, 9, 10})},
    {3, 3, numbers({1, 2, 3, 7, 8, 9, 10})},
  };
  for (const Case& c : cases) {
    auto p = make(numbered(10));
    p->RemoveRange(c.start, c.count);
    EXPECT_EQ(pointsOf(*p), c.expected) << "RemoveRange(" << c.start << ", " << c.count << ")";
  }
}

TEST(PolygonRanges, InsertRangeTable)
{
  const Points abc = numbered(3);
  struct Case
  {
    Points input;
    qint64 start, count;
    Points expected;
  };
  // The copies go in after the start point, and a start of 0 counts as 1, as in RemoveRange. An
  // empty polygon accepts any of these starts, here 7, and ends up with just the new points.
  const Case cases[] = {
    {abc, 2, 5, numbers({1, 2, 9, 9, 9, 9, 9, 3})},
    {abc, 3, 2, numbers({1, 2, 3, 9, 9})},
    {abc, 0, 1, numbers({1, 9, 2, 3})},
    {abc, 1, 3, numbers({1, 9, 9, 9, 2, 3})},
    {{}, 7, 3, numbers({9, 9, 9})},
  };
  for (const Case& c : cases) {
    auto p = make(c.input);
    p->InsertRange(c.start, c.count, 9, 9);
    EXPECT_EQ(pointsOf(*p), c.expected) << "InsertRange(" << c.start << ", " << c.count << ")";
  }
}

TEST(PolygonRanges, ClearArtefactsTable)
{
  struct Case
  {
    const char* name;
    Points input;
    Points expected;
  };
  // A spike is a point whose two neighbours are equal; it goes together with one of them. Removing
  // one can expose the next: in the double spike, taking out (30, 0) leaves 10, 20, 10 in x, which
  // is a spike again, so the clean-up has to repeat. Points in line that keep moving forward are
  // no artefact.
  const std::vector<Case> cases = {
    {"repeated points", {{0, 0}, {0, 0}, {0, 0}, {10, 0}, {10, 10}}, {{0, 0}, {10, 0}, {10, 10}}},
    {"last equal to first", {{0, 0}, {10, 0}, {10, 10}, {0, 0}}, {{0, 0}, {10, 0}, {10, 10}}},
    {"spike", {{0, 0}, {10, 0}, {20, 0}, {10, 0}, {10, 10}}, {{0, 0}, {10, 0}, {10, 10}}},
    {"double spike",
     {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {20, 0}, {10, 0}, {10, 10}, {0, 10}},
     {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
    {"square", kSquare, kSquare},
    {"points in line stay", {{0, 0}, {5, 0}, {10, 0}, {10, 10}}, {{0, 0}, {5, 0}, {10, 0}, {10, 10}}},
    // Degenerate rings: the clean-up stops instead of comparing a point with itself.
    {"all points equal", {{3, 3}, {3, 3}, {3, 3}}, {{3, 3}}},
    {"shrinks to two", {{0, 0}, {10, 0}, {0, 0}, {10, 10}}, {{0, 0}, {10, 10}}},
    {"one point", {{3, 3}}, {{3, 3}}},
    {"back and forth", {{0, 0}, {10, 0}, {0, 0}, {10, 0}}, {{0, 0}, {10, 0}}},
  };
  for (const Case& c : cases) {
    auto p = make(c.input);
    EXPECT_NO_THROW(p->ClearArtefacts()) << c.name;
    EXPECT_EQ(pointsOf(*p), c.expected) << c.name;
  }
}

// --- orientation and area ----------------------------------------------------------------------

TEST(PolygonOrientation, AreaAndClockwiseTable)
{
  struct Case
  {
    const char* name;
    Points input;
    double area;
    bool clockwise;
  };
  // Area is signed, positive for clockwise rings. The triangle's doubled area is 3, so the halving
  // must not be done in integers. Clockwise is not simply the sign of the area: the collinear row
  // has area 0 and still counts as clockwise, while the self-crossing row, also 0, does not.
  const std::vector<Case> cases = {
    {"clockwise square", kSquare, 100, true},
    {"counter-clockwise square", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, -100, false},
    {"odd doubled area", {{0, 0}, {3, 0}, {0, 1}}, 1.5, true},
    {"no points", {}, 0, false},
    {"one point", {{1, 1}}, 0, false},
    {"two points", {{0, 0}, {4, 4}}, 0, false},
    {"collinear turns right back", {{0, 0}, {5, 0}, {10, 0}}, 0, true},
    {"self-crossing", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, 0, false},
    {"spike on a square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {-5, 10}, {0, 10}}, 100, true},
    {"moved square", {{1000, -70}, {1010, -70}, {1010, -60}, {1000, -60}}, 100, true},
    // Corners whose cosine would leave -1..1 or be 0/0 are still counted soundly.
    {"straight corner", {{0, 0}, {12, 12}, {24, 24}, {0, 24}}, 288, true},
    {"straight corner counter-clockwise", {{0, 24}, {24, 24}, {12, 12}, {0, 0}}, -288, false},
    {"repeated point", {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}}, 100, true},
    {"repeated point counter-clockwise", {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {10, 0}}, -100, false},
    {"last equals first", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 100, true},
  };
  for (const Case& c : cases) {
    auto p = make(c.input);
    // Exact comparison works because these areas are whole numbers or halves, which a double holds
    // without rounding.
    EXPECT_EQ(p->Area(), c.area) << c.name;
    EXPECT_EQ(p->Clockwise(), c.clockwise) << c.name;
  }
}

// --- merging -----------------------------------------------------------------------------------

const Points kRightSquare = {{10, 0}, {20, 0}, {20, 10}, {10, 10}};
// Starts with the first point after the joint edge on the right square and ends at the edge's
// first point. The ends (10, 0) and (10, 10) appear once each and stay, although they now lie on
// straight sides.
const Points kMergedSquares = {{20, 0}, {20, 10}, {10, 10}, {0, 10}, {0, 0}, {10, 0}};

// Gives the same ring with another first point; by = 1 begins at the second. The list must not be
// empty, since the step is reduced modulo its size.
Points rotated(Points points, size_t by)
{
  std::rotate(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(by % points.size()), points.end());
  return points;
}

TEST(PolygonMerge, SideBySideSquaresFromEveryStartingPoint)
{
  // The sixteen combinations place the joint edge at every position in both lists, including
  // across the end, where it is split between the last and first point. The expected result is the
  // same each time, so it must not depend on the starting points.
  for (size_t a = 0; a < 4; ++a)
    for (size_t b = 0; b < 4; ++b) {
      auto left = make(rotated(kSquare, a));
      auto right = make(rotated(kRightSquare, b));
      // The joint edge is read before the merge because MergeWith rewrites left. It comes back in
      // left's direction, (10, 0) to (10, 10); the right square runs along it the other way.
      EXPECT_EQ(pointsOf(*left->ReturnJointEdgeWith(right.get())), (Points{{10, 0}, {10, 10}}))
        << "starts " << a << ", " << b;
      EXPECT_TRUE(left->MergeWith(right.get()));
      EXPECT_EQ(pointsOf(*left), kMergedSquares) << "starts " << a << ", " << b;
      EXPECT_EQ(pointsOf(*right), rotated(kRightSquare, b)) << "the other polygon is unchanged";
    }
}

TEST(PolygonMerge, LongerAndSeveralEdges)
{
  struct Case
  {
    const char* name;
    Points self, other;
    Points joint;
    bool merges;
    Points merged;
  };
  // A joint edge needs the two rings to run along it in opposite directions. Its inner points
  // vanish on merging and its ends remain: the three-point edge loses (10, 10) but keeps (10, 0)
  // and (10, 20). Finding an edge does not guarantee a merge: with only two points, or with
  // outlines that coincide completely, the edge is reported, MergeWith returns false and the
  // points stay.
  const std::vector<Case> cases = {
    {"three-point joint edge",
     {{0, 0}, {10, 0}, {10, 10}, {10, 20}, {0, 20}},
     {{10, 0}, {20, 0}, {20, 20}, {10, 20}, {10, 10}},
     {{10, 0}, {10, 10}, {10, 20}},
     true,
     {{20, 0}, {20, 20}, {10, 20}, {0, 20}, {0, 0}, {10, 0}}},
    {"two shared edges",
     kSquare,
     {{10, 10}, {10, 0}, {0, 0}, {5, -5}},
     {{0, 0}, {10, 0}, {10, 10}},
     true,
     {{5, -5}, {10, 10}, {0, 10}, {0, 0}}},
    {"same direction: no joint edge", kSquare, {{10, 10}, {20, 10}, {20, 0}, {10, 0}}, {}, false, kSquare},
    {"a shared point only", kSquare, {{10, 10}, {20, 10}, {20, 20}}, {}, false, kSquare},
    {"too few points to merge", {{10, 0}, {10, 10}}, kRightSquare, {{10, 0}, {10, 10}}, false, {{10, 0}, {10, 10}}},
    {"no points", {}, kRightSquare, {}, false, {}},
    {"repeated points are cleared",
     {{0, 0}, {0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 10}},
     kRightSquare,
     {{10, 0}, {10, 10}},
     true,
     kMergedSquares},
    {"a spike in the other is cleared",
     kSquare,
     {{10, 0}, {20, 0}, {25, 5}, {20, 0}, {20, 10}, {10, 10}},
     {{10, 0}, {10, 10}},
     true,
     kMergedSquares},
    // The outlines coincide all the way round: the joint edge is longer than either polygon.
    {"the same outline reversed",
     kSquare,
     {{0, 10}, {10, 10}, {10, 0}, {0, 0}},
     {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}},
     false,
     kSquare},
  };
  for (const Case& c : cases) {
    auto self = make(c.self);
    auto other = make(c.other);
    EXPECT_EQ(pointsOf(*self->ReturnJointEdgeWith(other.get())), c.joint) << c.name;
    EXPECT_EQ(self->MergeWith(other.get()), c.merges) << c.name;
    EXPECT_EQ(pointsOf(*self), c.merged) << c.name;
    // The spike and repeated points are cleared for the merge, yet the caller's other polygon must
    // still have its own.
    EXPECT_EQ(pointsOf(*other), c.other) << c.name << ": the other is unchanged";
  }
}

TEST(PolygonMerge, MergingWithItselfChangesNothing)
{
  // The polygon is here both the one being changed and the one being read, so it has to come
  // through with its points intact.
  auto p = make(kSquare);
  EXPECT_FALSE(p->MergeWith(p.get()));
  EXPECT_EQ(pointsOf(*p), kSquare);
}

TEST(PolygonMerge, InsertPolygonTable)
{
  const Points four = {{1, 1}, {2, 2}, {3, 3}, {4, 4}};
  const Points other = {{10, 10}, {20, 20}, {30, 30}};
  struct Case
  {
    const char* name;
    Points self, inserted;
    qint64 after;
    bool reverse;
    Points expected;
  };
  // A position outside 1 to 4 counts as 1, which is why 0 and 5 give the same list. Into an empty
  // polygon the last inserted point comes first, followed by the rest: 10, 20, 30 becomes 30, 10,
  // 20, and reversed, 30, 20, 10 becomes 10, 30, 20. The ring is the same and only its starting
  // point differs.
  const std::vector<Case> cases = {
    {"after 2", four, other, 2, false, {{1, 1}, {2, 2}, {10, 10}, {20, 20}, {30, 30}, {3, 3}, {4, 4}}},
    {"after 2 reversed", four, other, 2, true, {{1, 1}, {2, 2}, {30, 30}, {20, 20}, {10, 10}, {3, 3}, {4, 4}}},
    {"after the last", four, other, 4, false, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {10, 10}, {20, 20}, {30, 30}}},
    {"after 0", four, other, 0, false, {{1, 1}, {10, 10}, {20, 20}, {30, 30}, {2, 2}, {3, 3}, {4, 4}}},
    {"after 5", four, other, 5, false, {{1, 1}, {10, 10}, {20, 20}, {30, 30}, {2, 2}, {3, 3}, {4, 4}}},
    {"into nothing", {}, other, 1, false, {{30, 30}, {10, 10}, {20, 20}}},
    {"into nothing reversed", {}, other, 1, true, {{10, 10}, {30, 30}, {20, 20}}},
    {"one point into nothing", {}, {{7, 7}}, 3, false, {{7, 7}}},
  };
  for (const Case& c : cases) {
    auto p = make(c.self);
    auto o = make(c.inserted);
    p->InsertPolygon(o.get(), c.after, c.reverse);
    EXPECT_EQ(pointsOf(*p), c.expected) << c.name;
  }
  auto self = make(numbered(2));
  self->InsertPolygon(self.get(), 1, false);
  EXPECT_EQ(pointsOf(*self), numbers({1, 1, 2, 2})) << "inserting itself reads the points before the change";
}

}  // namespace
