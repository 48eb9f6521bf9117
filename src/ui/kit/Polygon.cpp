/*
 * Keeps a closed outline as whole-number points and measures, reshapes and joins such outlines.
 * The points lie flat in Points behind one placeholder element, so point k has its x at element
 * 2k-1 and its y at 2k. Points are numbered from 1, and the walking methods wrap at both ends,
 * which makes the list a ring for the rest of the code. The transforms compute every new point
 * from the old ones first and then write all of them or none. Line holds scratch rows: Carve loads
 * rows 1 and 2, shifts them and reads their crossing from row 0, so each call overwrites them.
 */
#include "ui/kit/Polygon.h"

#include "foundation/NilObjectException.h"
#include "foundation/OutOfBoundsException.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kRadiansToDegrees = 57.29577951308232;
constexpr double kHalfPi = 1.5707963267948966;
// The slope that stands for a vertical edge.
constexpr qint64 kVerticalSlope = 100000;

// Truncated toward zero; nothing when the value is not a number or lies outside the 64-bit range.
std::optional<qint64> truncated(double value)
{
  // 2^63 is exact as a double; every finite double below it and at or above -2^63 converts.
  constexpr double kLimit = 9223372036854775808.0;
  // Infinity and NaN must go before the cast, since converting them to an integer is undefined
  // behaviour.
  if (!std::isfinite(value))
    return std::nullopt;
  const double t = std::trunc(value);
  if (t >= kLimit || t < -kLimit)
    return std::nullopt;
  return static_cast<qint64>(t);
}

// Rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3. Carve uses it, while the
// transforms truncate instead.
std::optional<qint64> rounded(double value)
{
  if (!std::isfinite(value))
    return std::nullopt;
  return truncated(std::round(value));
}

// Coordinate arithmetic never overflows: exact in 64 bits where the result fits, otherwise in
// long double, which only the far ends of the range reach.
long double difference(qint64 a, qint64 b)
{
  // The builtin returns true on overflow, so the plain 64-bit result is used only when it is
  // exact.
  qint64 d = 0;
  if (!__builtin_sub_overflow(a, b, &d))
    return static_cast<long double>(d);
  return static_cast<long double>(a) - static_cast<long double>(b);
}

long double product(qint64 a, qint64 b)
{
  qint64 p = 0;
  if (!__builtin_mul_overflow(a, b, &p))
    return static_cast<long double>(p);
  return static_cast<long double>(a) * static_cast<long double>(b);
}

// The product of two differences, exact where it fits in 64 bits.
long double productOfDifferences(qint64 a1, qint64 a0, qint64 b1, qint64 b0)
{
  qint64 da = 0;
  qint64 db = 0;
  if (!__builtin_sub_overflow(a1, a0, &da) && !__builtin_sub_overflow(b1, b0, &db))
    return product(da, db);
  return difference(a1, a0) * difference(b1, b0);
}

// Unlike difference and product, this reports overflow as nothing, because its result is stored as
// a coordinate and has to fit in 64 bits.
std::optional<qint64> sum(qint64 a, qint64 b)
{
  qint64 s = 0;
  if (__builtin_add_overflow(a, b, &s))
    return std::nullopt;
  return s;
}

// Rise over run with y growing downward, so a positive result descends toward the right. A
// vertical edge gives its rise times 100000: from (0,0) to (0,3) the result is 300000, and in the
// other direction -300000. Two equal points give 0.
double slope(qint64 fromX, qint64 fromY, qint64 toX, qint64 toY)
{
  const long double rise = difference(toY, fromY);
  if (fromX == toX)
    return static_cast<double>(rise * kVerticalSlope);
  return static_cast<double>(rise) / static_cast<double>(difference(toX, fromX));
}

// Rounding can push a quotient such as dx / r slightly past 1, where acos would return NaN; the
// clamp prevents that. A NaN argument still comes out as NaN.
double clampedArcCosine(double value) { return std::acos(std::clamp(value, -1.0, 1.0)); }

}  // namespace

// --- element access --------------------------------------------------------------------------

qint64 Polygon::element(qint64 index) const
{
  // Index 0, the placeholder, passes this check as well; coordinates begin at index 1.
  if (index < 0 || index >= static_cast<qint64>(Points.size()))
    throw OutOfBoundsException(
      QStringLiteral("Polygon: element %1 outside 0..%2").arg(index).arg(static_cast<qint64>(Points.size()) - 1));
  return Points[static_cast<size_t>(index)];
}

void Polygon::setElement(qint64 index, qint64 value)
{
  // Called only for its bounds check, which throws before anything is written.
  element(index);
  Points[static_cast<size_t>(index)] = value;
}

Polygon::Point Polygon::point(qint64 number) const
{
  // With no points the range 1..0 is empty, so every number throws.
  if (number < 1 || number > NumberOfPoints())
    throw OutOfBoundsException(QStringLiteral("Polygon: point %1 outside 1..%2").arg(number).arg(NumberOfPoints()));
  return {element(2 * number - 1), element(2 * number)};
}

void Polygon::setPoint(qint64 number, Point p)
{
  // Called only for its range check, so a bad number throws before either coordinate changes.
  point(number);
  Points[static_cast<size_t>(2 * number - 1)] = p.x;
  Points[static_cast<size_t>(2 * number)] = p.y;
}

std::vector<Polygon::Point> Polygon::pointList() const
{
  std::vector<Point> list;
  const qint64 n = NumberOfPoints();
  list.reserve(static_cast<size_t>(n));
  for (qint64 k = 1; k <= n; ++k)
    list.push_back(point(k));
  return list;
}

// Replaces the whole outline. The leading 0 restores the placeholder on which the 2k-1 and 2k
// indexing depends.
void Polygon::setPointList(const std::vector<Point>& points)
{
  std::vector<qint64> elements;
  elements.reserve(2 * points.size() + 1);
  elements.push_back(0);
  for (const Point& p : points) {
    elements.push_back(p.x);
    elements.push_back(p.y);
  }
  Points = std::move(elements);
}

// Leaves 1..n as they are and turns any other number into 1. With 5 points, 5 goes to 4 and back
// to 5, while 6 goes to 5 and on to 1.
qint64 Polygon::normalisedStart(qint64 start) const { return NextPointAfter(PointBefore(start)); }

// --- contents and measures -------------------------------------------------------------------

qint64 Polygon::NumberOfPoints() const { return (static_cast<qint64>(Points.size()) - 1) / 2; }

// The largest x of the points, or 0 without points, which a caller cannot tell from a real edge at
// 0.
qint64 Polygon::RightEdge() const
{
  const qint64 n = NumberOfPoints();
  if (n < 1)
    return 0;
  qint64 edge = element(1);
  for (qint64 k = 2; k <= n; ++k)
    edge = std::max(edge, element(2 * k - 1));
  return edge;
}

qint64 Polygon::LeftEdge() const
{
  const qint64 n = NumberOfPoints();
  if (n < 1)
    return 0;
  qint64 edge = element(1);
  for (qint64 k = 2; k <= n; ++k)
    edge = std::min(edge, element(2 * k - 1));
  return edge;
}

// Bottom is the largest y, as y grows downward on the screen; the angle signs and the sense of
// Clockwise follow from that.
qint64 Polygon::BottomEdge() const
{
  const qint64 n = NumberOfPoints();
  if (n < 1)
    return 0;
  qint64 edge = element(2);
  for (qint64 k = 2; k <= n; ++k)
    edge = std::max(edge, element(2 * k));
  return edge;
}

qint64 Polygon::TopEdge() const
{
  const qint64 n = NumberOfPoints();
  if (n < 1)
    return 0;
  qint64 edge = element(2);
  for (qint64 k = 2; k <= n; ++k)
    edge = std::min(edge, element(2 * k));
  return edge;
}

// The sum is formed in long double so that far-apart edges cannot overflow; the half of two
// 64-bit values always fits again.
qint64 Polygon::XCenter() const
{
  // The middle of the bounding box, not the mean of the points. Truncation goes toward zero: edges
  // 0 and 5 give 2, edges -5 and 0 give -2.
  return static_cast<qint64>(std::trunc((static_cast<long double>(LeftEdge()) + RightEdge()) / 2.0L));
}

qint64 Polygon::YCenter() const
{
  return static_cast<qint64>(std::trunc((static_cast<long double>(TopEdge()) + BottomEdge()) / 2.0L));
}

void Polygon::AddPoint(qint64 x, qint64 y)
{
  Points.push_back(x);
  Points.push_back(y);
}

// The new point takes the given number and the later ones move up by one. Number 0 is ignored, a
// number past the end appends, and a negative one throws.
void Polygon::InsertPoint(qint64 number, qint64 x, qint64 y)
{
  const qint64 n = NumberOfPoints();
  if (number < 0)
    throw OutOfBoundsException(QStringLiteral("Polygon: cannot insert at point %1").arg(number));
  if (number == 0)
    return;
  if (number > n) {
    AddPoint(x, y);
    return;
  }
  // Element index of the x of that point: inserting at point 2 starts at element 3, just behind
  // the y of point 1.
  const auto at = Points.begin() + (2 * number - 1);
  Points.insert(at, {x, y});
}

void Polygon::RemovePoint(qint64 number)
{
  const qint64 n = NumberOfPoints();
  if (n < 1 || number < 0)
    throw OutOfBoundsException(QStringLiteral("Polygon: cannot remove point %1 of %2").arg(number).arg(n));
  // Out-of-range numbers are pulled to the nearest end: 0 removes the first point and anything
  // above n the last. Only a negative number or an empty polygon throws.
  const qint64 k = number > n ? n : std::max<qint64>(number, 1);
  const auto at = Points.begin() + (2 * k - 1);
  Points.erase(at, at + 2);
}

// Keeps one element, the placeholder, so that the next AddPoint puts its x at element 1.
void Polygon::ClearPoints() { Points.assign(1, 0); }

// Copies the points only; the work lines are not carried over. Element 0 is reset because
// setElement can have written to it.
std::shared_ptr<Polygon> Polygon::Copy() const
{
  auto copy = std::make_shared<Polygon>();
  copy->Points = Points;
  if (!copy->Points.empty())
    copy->Points[0] = 0;
  else
    copy->Points.push_back(0);
  return copy;
}

// --- walking ---------------------------------------------------------------------------------

qint64 Polygon::NextPointAfter(qint64 p) const { return p >= 0 && p < NumberOfPoints() ? p + 1 : 1; }

// Steps back around the ring: 1 leads to n, and so does any number outside 2..n+1. Without points
// the result is 0, which is no valid point number.
qint64 Polygon::PointBefore(qint64 p) const
{
  const qint64 n = NumberOfPoints();
  return p >= 2 && p <= n + 1 ? p - 1 : n;
}

// Moves by any number of steps, forward or backward. With 5 points, 3 steps from point 4 give 7
// modulo 5, so point 2; -4 steps give 0, which becomes point 5. A start outside 1..n gives 1.
qint64 Polygon::StepPointsAway(qint64 p, qint64 steps) const
{
  const qint64 n = NumberOfPoints();
  if (p < 1 || p > n)
    return 1;
  // (p + steps) taken modulo n without forming the sum, which may overflow.
  qint64 r = (p % n + steps % n) % n;
  // The remainder keeps the sign of the dividend, so r lies between -(n-1) and n-1; adding n to
  // values below 1 brings it into 1..n.
  if (r < 1)
    r += n;
  return r;
}

// --- reordering ------------------------------------------------------------------------------

void Polygon::SwapPoints(qint64 a, qint64 b)
{
  const qint64 n = NumberOfPoints();
  // Bad numbers are ignored here, whereas point and setPoint would throw.
  if (n < 2 || a < 1 || a > n || b < 1 || b > n)
    return;
  const Point pa = point(a);
  setPoint(a, point(b));
  setPoint(b, pa);
}

// Turns the numbering: the point at i moves to i + steps around the ring, and the shape stays the
// same. With 4 points and -2 steps, point 2 becomes point 4 and point 3 becomes point 1; MergeWith
// relies on this direction.
void Polygon::IteratePoints(qint64 steps)
{
  const qint64 n = NumberOfPoints();
  if (n < 2)
    return;
  // A separate array is needed because writing in place would overwrite points that have not been
  // read yet.
  std::vector<qint64> scratch(static_cast<size_t>(2 * n + 1), 0);
  for (qint64 i = 1; i <= n; ++i) {
    const qint64 to = StepPointsAway(i, steps);
    const Point p = point(i);
    scratch[static_cast<size_t>(2 * to - 1)] = p.x;
    scratch[static_cast<size_t>(2 * to)] = p.y;
  }
  std::copy(scratch.begin() + 1, scratch.end(), Points.begin() + 1);
}

void Polygon::IterateBackward()
{
  const qint64 n = NumberOfPoints();
  // Saved first, since the loop overwrites the last point in its first round. On an empty polygon
  // the index is -1 and element throws.
  const Point last = {element(2 * n - 1), element(2 * n)};
  // Runs from the top down so that each point is read before its own place is overwritten.
  for (qint64 i = n; i >= 2; --i)
    setPoint(i, point(PointBefore(i)));
  setPoint(1, last);
}

// Turns the order the same way as IterateBackward: the last point becomes the first.
void Polygon::IterateForward() { IterateBackward(); }

// Reverses a stretch of the ring by swapping from both ends inward. The span counts steps, so span
// + 1 points take part: from point 1 with span 4 in a ring of at least 5 points, 1 swaps with 5, 2
// with 4, and 3 with itself.
void Polygon::FlipRange(qint64 first, qint64 span)
{
  if (span < 2)
    return;
  qint64 a = first;
  qint64 b = StepPointsAway(first, span);
  for (qint64 round = 0; round < span / 2 + 1; ++round) {
    const Point pa = point(a);
    setPoint(a, point(b));
    setPoint(b, pa);
    a = NextPointAfter(a);
    b = PointBefore(b);
  }
}

// --- transforms ------------------------------------------------------------------------------

// Writes every moved point, or none when one of them has no coordinate.
bool Polygon::transformAll(const std::vector<std::optional<Point>>& moved)
{
  // The check covers the whole list before the first write, so one coordinate out of range cannot
  // leave the shape half moved.
  if (std::any_of(moved.begin(), moved.end(), [](const std::optional<Point>& p) { return !p; }))
    return false;
  for (size_t i = 0; i < moved.size(); ++i)
    setPoint(static_cast<qint64>(i) + 1, *moved[i]);
  return true;
}

// If any sum overflows, the whole move is dropped without notice and the polygon stays where it
// was.
void Polygon::MoveBy(qint64 dx, qint64 dy)
{
  std::vector<std::optional<Point>> moved;
  for (const Point& p : pointList()) {
    const auto x = sum(p.x, dx);
    const auto y = sum(p.y, dy);
    moved.push_back(x && y ? std::optional<Point>(Point{*x, *y}) : std::nullopt);
  }
  transformAll(moved);
}

void Polygon::FlipHorizontal()
{
  if (NumberOfPoints() <= 1)
    return;
  const qint64 c = XCenter();
  std::vector<std::optional<Point>> moved;
  for (const Point& p : pointList()) {
    // Mirrors x about the centre: with edges 10 and 30 the centre is 20, and a point at 12 goes to
    // 28. The work is done in double because 2 * c could overflow 64 bits; truncated then rejects
    // what does not fit.
    const auto x = truncated(2.0 * static_cast<double>(c) - static_cast<double>(p.x));
    moved.push_back(x ? std::optional<Point>(Point{*x, p.y}) : std::nullopt);
  }
  transformAll(moved);
}

void Polygon::FlipVertical()
{
  if (NumberOfPoints() <= 1)
    return;
  const qint64 c = YCenter();
  std::vector<std::optional<Point>> moved;
  for (const Point& p : pointList()) {
    const auto y = truncated(2.0 * static_cast<double>(c) - static_cast<double>(p.y));
    moved.push_back(y ? std::optional<Point>(Point{p.x, *y}) : std::nullopt);
  }
  transformAll(moved);
}

// Scales about the centre of the bounding box; 100 percent means unchanged, and a negative value
// also mirrors.
void Polygon::Scale(double horizontalPercent, double verticalPercent)
{
  if (NumberOfPoints() <= 1)
    return;
  // The centre is taken once, before any point changes, so all points share the same fixed point.
  const qint64 cx = XCenter();
  const qint64 cy = YCenter();
  const double fx = horizontalPercent / 100.0;
  const double fy = verticalPercent / 100.0;
  std::vector<std::optional<Point>> moved;
  for (const Point& p : pointList()) {
    // Only the offset is truncated, so both sides shrink toward the centre alike: with centre 10
    // and 150 percent, 15 goes to 17 and 5 goes to 3.
    const auto ox = truncated(static_cast<double>(difference(p.x, cx)) * fx);
    const auto oy = truncated(static_cast<double>(difference(p.y, cy)) * fy);
    const auto x = ox ? sum(cx, *ox) : std::nullopt;
    const auto y = oy ? sum(cy, *oy) : std::nullopt;
    moved.push_back(x && y ? std::optional<Point>(Point{*x, *y}) : std::nullopt);
  }
  transformAll(moved);
}

// A polygon without width or height has no shear factor: it stays as it is.
void Polygon::Skew(double horizontalPercent, double verticalPercent)
{
  if (NumberOfPoints() <= 1)
    return;
  const qint64 cx = XCenter();
  const qint64 cy = YCenter();
  const double w = static_cast<double>(difference(RightEdge(), LeftEdge()));
  const double h = static_cast<double>(difference(BottomEdge(), TopEdge()));
  // Both factors below divide by one of these sizes, so a flat shape must leave here.
  if (w == 0 || h == 0)
    return;
  // Chosen so that the top edge moves right by the given percentage of the width and the bottom
  // edge left by as much. For 200 by 100 at 10 percent the factor is 0.4, and a point 50 above the
  // centre moves by 20.
  const double kx = (w * horizontalPercent * 2) / (h * 100);
  const double ky = (h * verticalPercent * 2) / (w * 100);
  std::vector<std::optional<Point>> moved;
  for (const Point& p : pointList()) {
    const auto x = truncated(static_cast<double>(p.x) + static_cast<double>(difference(cy, p.y)) * kx);
    // Uses the old p.x, not the x just computed, so the two shears do not build on each other.
    const auto y = truncated(static_cast<double>(p.y) + static_cast<double>(difference(cx, p.x)) * ky);
    moved.push_back(x && y ? std::optional<Point>(Point{*x, *y}) : std::nullopt);
  }
  transformAll(moved);
}

void Polygon::RotateAroundCenter(double degrees) { RotateAround(XCenter(), YCenter(), degrees); }

// A point on the pivot has no angle and stays where it is.
void Polygon::RotateAround(qint64 px, qint64 py, double degrees)
{
  // Positive degrees turn clockwise on the screen, because y grows downward.
  const double d = degrees * kDegreesToRadians;
  std::vector<std::optional<Point>> moved;
  for (const Point& p : pointList()) {
    const double dx = static_cast<double>(difference(p.x, px));
    const double dy = static_cast<double>(difference(p.y, py));
    const double r = std::sqrt(dx * dx + dy * dy);
    // With an angle that is not finite, the pivot point must not count as moved: it falls through,
    // yields NaN and makes transformAll refuse the whole rotation.
    if (r == 0 && std::isfinite(d)) {
      moved.push_back(p);
      continue;
    }
    double theta = clampedArcCosine(dx / r);
    // The arc cosine covers only 0 to pi, so the sign has to come from the side of the pivot:
    // points above it get a negative angle.
    if (p.y < py)
      theta = -theta;
    theta += d;
    const auto x = truncated(static_cast<double>(px) + std::cos(theta) * r);
    const auto y = truncated(static_cast<double>(py) + std::sin(theta) * r);
    moved.push_back(x && y ? std::optional<Point>(Point{*x, *y}) : std::nullopt);
  }
  transformAll(moved);
}

// --- measures against points -----------------------------------------------------------------

// A point on the centre has no angle; it reports 0.
double Polygon::AngleFromCenter(qint64 number) const
{
  const qint64 cx = XCenter();
  const qint64 cy = YCenter();
  const Point p = point(number);
  const double dx = static_cast<double>(difference(p.x, cx));
  const double dy = static_cast<double>(difference(p.y, cy));
  const double r = std::sqrt(dx * dx + dy * dy);
  if (r == 0)
    return 0;
  // In degrees from -180 to 180, with 0 to the right and negative values above the centre. For
  // centre (10,10), the point (10,0) gives -90.
  const double angle = kRadiansToDegrees * clampedArcCosine(dx / r);
  return cy > p.y ? -angle : angle;
}

double Polygon::Ascent(qint64 number) const
{
  const Point from = point(number);
  // The last point is paired with the first, so the closing edge has a slope too.
  const Point to = point(NextPointAfter(number));
  return slope(from.x, from.y, to.x, to.y);
}

// Slope of the line between the two neighbours of a point, as if that point were left out. The
// number itself is not range-checked: the walking methods turn a bad one into a valid neighbour.
double Polygon::HypoAscent(qint64 number) const
{
  if (NumberOfPoints() < 3)
    return 0;
  const Point from = point(PointBefore(number));
  const Point to = point(NextPointAfter(number));
  return slope(from.x, from.y, to.x, to.y);
}

qint64 Polygon::ClosestPointTo(qint64 x, qint64 y) const
{
  const qint64 n = NumberOfPoints();
  // A single point is returned at any distance; the limit below applies only from two points on.
  if (n == 1)
    return 1;
  // Points 1000000 or more away are never chosen, so the result can be 0, which is no valid point
  // number.
  double best = 1000000.0;
  qint64 closest = 0;
  for (qint64 i = 1; i <= n; ++i) {
    const Point p = point(i);
    const double dx = static_cast<double>(difference(x, p.x));
    const double dy = static_cast<double>(difference(y, p.y));
    const double d = std::sqrt(dx * dx + dy * dy);
    // The strict comparison lets the lowest number win among equally near points.
    if (best > d) {
      closest = i;
      best = d;
    }
  }
  return closest;
}

double Polygon::DistanceToPoint(qint64 number, qint64 x, qint64 y) const
{
  // A number past the end reports distance 0, the same as a direct hit; a number below 1 throws in
  // point.
  if (number > NumberOfPoints())
    return 0;
  const Point p = point(number);
  const double dx = static_cast<double>(difference(x, p.x));
  const double dy = static_cast<double>(difference(y, p.y));
  return std::sqrt(dx * dx + dy * dy);
}

// --- work lines and containment --------------------------------------------------------------

bool Polygon::LinesIntersect() const
{
  // Slot 0 of each row is unused; slots 1 to 4 hold the start x, start y, end x and end y.
  const auto& [c0, x1, y1, x2, y2] = Line[1];
  const auto& [d0, x3, y3, x4, y4] = Line[2];
  const double denominator = (y4 - y3) * (x2 - x1) - (x4 - x3) * (y2 - y1);
  const double ua = ((x4 - x3) * (y1 - y3) - (y4 - y3) * (x1 - x3)) / denominator;
  const double ub = ((x2 - x1) * (y1 - y3) - (y2 - y1) * (x1 - x3)) / denominator;
  // ua and ub are the crossing's positions along each line, 0 at the start and 1 at the end. The
  // strict limits exclude lines that merely touch at an end. Parallel lines divide by 0, and the
  // resulting infinity or NaN fails these comparisons, so they report false.
  return ua > 0 && ua < 1 && ub > 0 && ub < 1;
}

// Writes the crossing of both lines, taken as endless, into row 0. It may lie outside the
// segments, and for parallel lines it is not finite, so the value is usable only when
// LinesIntersect agrees.
void Polygon::getIntersection()
{
  const auto& [c0, x1, y1, x2, y2] = Line[1];
  const auto& [d0, x3, y3, x4, y4] = Line[2];
  const double denominator = (y4 - y3) * (x2 - x1) - (x4 - x3) * (y2 - y1);
  const double ua = ((x4 - x3) * (y1 - y3) - (y4 - y3) * (x1 - x3)) / denominator;
  Line[0][1] = (x2 * ua - x1 * ua) + x1;
  Line[0][2] = (y2 * ua - y1 * ua) + y1;
}

// A line of length 0 has no direction to move across; it stays where it is.
void Polygon::ShiftLine(qint64 line, qint64 distance)
{
  if (line != 1 && line != 2)
    throw OutOfBoundsException(QStringLiteral("Polygon: work line %1 outside 1..2").arg(line));
  auto& row = Line[static_cast<size_t>(line)];
  const double dx = row[3] - row[1];
  const double dy = row[4] - row[2];
  const double length = std::sqrt(dx * dx + dy * dy);
  if (!(length > 0) || !std::isfinite(length))
    return;
  // The direction turned back by a quarter circle. With a positive distance the line moves to its
  // left as walked: one running right moves up, one running down moves right. From (0,0) to
  // (30,40), a distance of 10 moves both ends by (8,-6).
  const double angle = clampedArcCosine(dx / length) - kHalfPi;
  double sx = std::cos(angle) * static_cast<double>(distance);
  const double sy = std::sin(angle) * static_cast<double>(distance);
  // The arc cosine is the same for a rising and a falling line, so the sideways part is mirrored
  // for lines that run upward.
  if (dy < 0)
    sx = sx * -1;
  row[1] += sx;
  row[3] += sx;
  row[2] += sy;
  row[4] += sy;
}

namespace {

// The crossing's x for an edge that straddles y. The product is exact in 64 bits wherever it
// fits; only far-out coordinates take the long double path, so nothing overflows.
double crossingX(qint64 y, qint64 xi, qint64 yi, qint64 xj, qint64 yj)
{
  qint64 up = 0;
  qint64 across = 0;
  qint64 rise = 0;
  qint64 prod = 0;
  // The rise cannot be 0 here, because IsWithin passes only edges whose ends lie on different
  // sides of y.
  if (!__builtin_sub_overflow(y, yi, &up) && !__builtin_sub_overflow(xj, xi, &across) &&
      !__builtin_sub_overflow(yj, yi, &rise) && !__builtin_mul_overflow(up, across, &prod))
    return static_cast<double>(xi) + static_cast<double>(prod) / static_cast<double>(rise);
  return static_cast<double>(xi) + static_cast<double>(productOfDifferences(y, yi, xj, xi) / difference(yj, yi));
}

}  // namespace

// Counts the edges crossed by a ray to the right; an odd count means inside. Points on the left
// and top edges of an upright rectangle count as inside, those on the right and bottom edges do
// not, so rectangles that share an edge never both claim a point.
bool Polygon::IsWithin(qint64 x, qint64 y) const
{
  const qint64 n = NumberOfPoints();
  if (n < 2)
    return false;
  // Read directly, without the range checks of point; the indexes used run from 1 to 2n and stay
  // within the array.
  const qint64* p = Points.data();
  const double dx = static_cast<double>(x);
  bool inside = false;
  // The edge from point i to the point after it, walked as (previous, current) with the closing
  // edge first; the order of the edges does not change the parity.
  for (qint64 i = n, j = 1; j <= n; i = j++) {
    const qint64 yi = p[2 * i];
    const qint64 yj = p[2 * j];
    // Each edge includes its upper end and excludes its lower one. A corner between two descending
    // edges is thus counted once, and horizontal edges are never counted.
    if ((yi <= y && y < yj) || (yj <= y && y < yi)) {
      if (crossingX(y, p[2 * i - 1], yi, p[2 * j - 1], yj) > dx)
        inside = !inside;
    }
  }
  return inside;
}

// --- rebuilding the point list ---------------------------------------------------------------

// An edge of length 0 (a single point, or two equal neighbours) has no side to carve to: such a
// polygon stays as it is, and so does one whose carved outline leaves the coordinate range.
void Polygon::Carve(qint64 distance)
{
  const qint64 n = NumberOfPoints();
  // All edges are read from this copy, and Points is replaced only after every new coordinate has
  // been converted.
  const std::vector<Point> old = pointList();
  for (qint64 i = 1; i <= n; ++i)
    if (old[static_cast<size_t>(i - 1)] == old[static_cast<size_t>(NextPointAfter(i) - 1)])
      return;

  std::vector<double> carved;
  auto load = [this](size_t row, const Point& from, const Point& to) {
    Line[row][1] = static_cast<double>(from.x);
    Line[row][2] = static_cast<double>(from.y);
    Line[row][3] = static_cast<double>(to.x);
    Line[row][4] = static_cast<double>(to.y);
  };
  // Each round handles corner j with the edges before and after it, both moved sideways by the
  // distance. A positive distance makes a clockwise outline grow, a negative one makes it shrink.
  for (qint64 i = 1; i <= n; ++i) {
    const qint64 j = NextPointAfter(i);
    const qint64 k = NextPointAfter(j);
    load(1, old[static_cast<size_t>(i - 1)], old[static_cast<size_t>(j - 1)]);
    load(2, old[static_cast<size_t>(j - 1)], old[static_cast<size_t>(k - 1)]);
    ShiftLine(1, distance);
    ShiftLine(2, distance);
    getIntersection();
    // Shifted edges that cross meet in one new corner; otherwise the gap is bridged by the end of
    // the first and the start of the second. For the square from (0,0) to (10,10), corner (10,0)
    // becomes (8,2) at distance -2, and the pair (10,-2), (12,0) at distance 2.
    if (LinesIntersect()) {
      carved.insert(carved.end(), {Line[0][1], Line[0][2]});
    } else {
      carved.insert(carved.end(), {Line[1][3], Line[1][4], Line[2][1], Line[2][2]});
    }
  }
  carved.insert(carved.end(), {Line[2][3], Line[2][4]});

  std::vector<qint64> elements{0};
  for (const double value : carved) {
    const auto whole = rounded(value);
    if (!whole)
      return;
    elements.push_back(*whole);
  }
  Points = std::move(elements);
}

// Removes count points that follow start; start itself stays unless the whole ring is cleared. A
// count above n is treated as n, and one below 1 changes nothing.
void Polygon::RemoveRange(qint64 start, qint64 count)
{
  const qint64 n = NumberOfPoints();
  const qint64 c = std::max<qint64>(0, std::min(count, n));
  if (c == 0)
    return;
  if (c == n) {
    ClearPoints();
    return;
  }
  const qint64 s = normalisedStart(start);
  const std::vector<Point> old = pointList();
  std::vector<Point> kept;
  kept.reserve(static_cast<size_t>(n - c));
  auto keep = [&](qint64 from, qint64 to) {
    for (qint64 k = from; k <= to; ++k)
      kept.push_back(old[static_cast<size_t>(k - 1)]);
  };
  // With 6 points, start 2 and count 3 remove points 3 to 5. Start 5 and count 3 run past the end
  // and remove 6, 1 and 2, so only 3 to 5 are kept and become 1 to 3.
  if (s + c <= n) {
    keep(1, s);
    keep(s + c + 1, n);
  } else {
    keep(s + c - n + 1, s);
  }
  setPointList(kept);
}

// Inserts count equal points behind point start. A start outside 1..n counts as 1, so 0 does not
// insert in front of the first point.
void Polygon::InsertRange(qint64 start, qint64 count, qint64 x, qint64 y)
{
  const qint64 n = NumberOfPoints();
  const qint64 c = std::max<qint64>(0, count);
  if (c == 0)
    return;
  const qint64 room = static_cast<qint64>(std::min<size_t>(Points.max_size(), std::numeric_limits<qint64>::max()));
  // Compares without forming 2 * c, which could overflow for a huge count.
  if (c > (room - 1) / 2 - n)
    throw OutOfBoundsException(QStringLiteral("Polygon: %1 more points do not fit").arg(c));
  const qint64 s = n == 0 ? 0 : normalisedStart(start);
  std::vector<qint64> filler(static_cast<size_t>(2 * c));
  for (qint64 k = 0; k < c; ++k) {
    filler[static_cast<size_t>(2 * k)] = x;
    filler[static_cast<size_t>(2 * k + 1)] = y;
  }
  // Element 2s + 1 is the place right behind the y of point s; with s = 0 it is the first place
  // after the placeholder.
  Points.insert(Points.begin() + (2 * s + 1), filler.begin(), filler.end());
}

// Both passes stop once the ring is so small that a point would be compared with itself.
void Polygon::ClearArtefacts()
{
  const qint64 n = NumberOfPoints();
  qint64 i = 1;
  qint64 j = NextPointAfter(i);
  for (qint64 steps = 1; steps <= n && NumberOfPoints() >= 2;) {
    // Of two equal neighbours the first is removed, and the same place is compared again without
    // counting a step, so longer runs collapse to one point: A A A B becomes A B.
    if (point(i) == point(j)) {
      RemovePoint(i);
      i = normalisedStart(i);
      j = NextPointAfter(i);
    } else {
      ++steps;
      i = NextPointAfter(i);
      j = NextPointAfter(j);
    }
  }
  if (n <= 2)
    return;
  i = 1;
  j = NextPointAfter(NextPointAfter(i));
  for (qint64 steps = 1; steps <= n && NumberOfPoints() > 2;) {
    // Equal points two apart mark a spike that goes out and straight back. The first copy and the
    // tip are removed, so A B A C becomes A C.
    if (point(i) == point(j)) {
      RemovePoint(i);
      i = normalisedStart(i);
      RemovePoint(i);
      // Goes back one point, because removing a spike can bring two equal points into reach and
      // form another one.
      i = PointBefore(i);
      j = NextPointAfter(NextPointAfter(i));
    } else {
      ++steps;
      i = NextPointAfter(i);
      j = NextPointAfter(j);
    }
  }
}

// --- orientation and area --------------------------------------------------------------------

double Polygon::Area() const
{
  const qint64 n = NumberOfPoints();
  if (n < 3)
    return 0;
  // Sums the cross products of neighbouring points. The result is signed: the square (0,0),
  // (10,0), (10,10), (0,10) runs clockwise on the screen and gives 100, and in reverse order -100.
  double s = 0;
  qint64 c = 1;
  qint64 d = 2;
  for (qint64 round = 0; round < n; ++round) {
    const Point pc = point(c);
    const Point pd = point(d);
    s = (s + static_cast<double>(product(pc.x, pd.y))) - static_cast<double>(product(pd.x, pc.y));
    c = d;
    d = NextPointAfter(d);
  }
  return s / 2.0;
}

// Edges of length 0 are passed over (a repeated point is one corner), and the cosine is kept
// within -1..1, so a straight or reversing corner cannot make the sum not a number.
bool Polygon::Clockwise() const
{
  // Adds up the turning angle at every corner; a simple outline ends near plus or minus a full
  // turn, and plus means clockwise on the screen. Fewer than three corners give false.
  std::vector<Point> ring;
  for (const Point& p : pointList())
    if (ring.empty() || !(ring.back() == p))
      ring.push_back(p);
  // The ring closes by itself, so a last point equal to the first would also form an edge of
  // length 0.
  while (ring.size() > 1 && ring.back() == ring.front())
    ring.pop_back();
  const size_t n = ring.size();
  if (n < 3)
    return false;
  double total = 0;
  for (size_t current = 0; current < n; ++current) {
    const Point& before = ring[(current + n - 1) % n];
    const Point& here = ring[current];
    const Point& after = ring[(current + 1) % n];
    const long double dx1 = difference(here.x, before.x);
    const long double dy1 = difference(here.y, before.y);
    const long double dx2 = difference(after.x, here.x);
    const long double dy2 = difference(after.y, here.y);
    const double dot = static_cast<double>(dx1 * dx2 + dy1 * dy2);
    const double len1 = std::sqrt(static_cast<double>(dx1 * dx1 + dy1 * dy1));
    const double len2 = std::sqrt(static_cast<double>(dx2 * dx2 + dy2 * dy2));
    double angle = std::fabs(clampedArcCosine(dot / (len1 * len2)));
    // The cross product of the two edges gives the turn its direction, which the arc cosine cannot
    // tell.
    if (dx1 * dy2 < dy1 * dx2)
      angle = -angle;
    total += angle;
  }
  return total > 0;
}

// --- two polygons ----------------------------------------------------------------------------

std::optional<Polygon::JointEdge> Polygon::jointEdge(const Polygon& other) const
{
  // Looks for an edge that this polygon walks forward and the other walks backward, as neighbours
  // with the same orientation do. The first match is extended both ways and returned, even if a
  // longer one exists elsewhere.
  const qint64 n = NumberOfPoints();
  const qint64 m = other.NumberOfPoints();
  for (qint64 t = 1; t <= n; ++t) {
    for (qint64 u = m; u >= 1; --u) {
      if (!(point(t) == other.point(u)) || !(point(NextPointAfter(t)) == other.point(other.PointBefore(u))))
        continue;
      // Counts points, not edges, starting with the two ends of the matched edge. The limits in
      // both loops stop the walk when the outlines coincide all the way around.
      qint64 b = 2;
      qint64 s = t;
      qint64 p = PointBefore(s);
      qint64 q = other.NextPointAfter(u);
      while (b - 2 < n && point(p) == other.point(q)) {
        ++b;
        s = p;
        p = PointBefore(p);
        q = other.NextPointAfter(q);
      }
      qint64 g = other.PointBefore(u);
      qint64 k = 0;
      qint64 f2 = NextPointAfter(NextPointAfter(t));
      qint64 g2 = other.PointBefore(g);
      while (k < m && point(f2) == other.point(g2)) {
        ++k;
        g = g2;
        f2 = NextPointAfter(f2);
        g2 = other.PointBefore(g2);
      }
      // start is where the run begins in this polygon, otherEnd is the other's number for the
      // point where it ends, and length is the number of points in it.
      return JointEdge{s, g, b + k};
    }
  }
  return std::nullopt;
}

std::shared_ptr<Polygon> Polygon::ReturnJointEdgeWith(const Polygon* other) const
{
  auto result = std::make_shared<Polygon>();
  // A missing polygon throws, while polygons without a common edge give an empty result.
  if (!other)
    throw NilObjectException(QStringLiteral("Polygon: no polygon to find a joint edge with"));
  if (NumberOfPoints() == 0 || other->NumberOfPoints() == 0)
    return result;
  const auto joint = jointEdge(*other);
  if (!joint)
    return result;
  result->Points.reserve(static_cast<size_t>(2 * joint->length + 1));
  qint64 k = joint->start;
  for (qint64 i = 0; i < joint->length; ++i) {
    // The points follow this polygon's order, and the run may pass from the last point to the
    // first.
    const Point p = point(k);
    result->AddPoint(p.x, p.y);
    k = NextPointAfter(k);
  }
  return result;
}

// A joint edge longer than either outline means the two coincide all the way around (or pass
// over points twice); there is no sound splice, so nothing is merged.
bool Polygon::MergeWith(const Polygon* other)
{
  // A missing polygon throws; false means that nothing was merged and this polygon is unchanged.
  if (!other)
    throw NilObjectException(QStringLiteral("Polygon: no polygon to merge with"));
  const qint64 n = NumberOfPoints();
  const qint64 m = other->NumberOfPoints();
  if (n < 3 || m < 3)
    return false;
  const auto joint = jointEdge(*other);
  if (!joint || joint->length > n || joint->length > m)
    return false;

  // The other's points are read after this polygon has changed; they may be the same points.
  Polygon otherPoints;
  otherPoints.Points = other->Points;
  // Brings the start of the joint edge to the last place and the rest of it to places 1 to length
  // - 1, where the loop below removes it.
  IteratePoints(-joint->start);
  for (qint64 i = 0; i < joint->length - 1; ++i)
    RemovePoint(1);
  // Inserting at the front while walking backward puts the other's points in forward order.
  // Squares (0,0), (10,0), (10,10), (0,10) and (10,0), (20,0), (20,10), (10,10) share 2 points:
  // one is removed here and three are inserted, leaving 6 points around the 20 by 10 rectangle.
  qint64 j = joint->otherEnd;
  for (qint64 i = 0; i < m - joint->length + 1; ++i) {
    const Point p = otherPoints.point(j);
    InsertPoint(1, p.x, p.y);
    j = otherPoints.PointBefore(j);
  }
  ClearArtefacts();
  return true;
}

void Polygon::InsertPolygon(const Polygon* other, qint64 after, bool reverse)
{
  // Here a missing polygon is simply ignored, unlike in MergeWith.
  if (!other)
    return;
  const qint64 s = normalisedStart(after);
  // Copied before the ring grows, so a polygon can be inserted into itself.
  const std::vector<Point> inserted = other->pointList();
  const qint64 m = static_cast<qint64>(inserted.size());
  if (m <= 0)
    return;
  // Makes room with placeholder points first; the loop then overwrites each of them, from the last
  // to the first when reverse is set.
  InsertRange(s, m, 0, 0);
  qint64 c = NextPointAfter(s);
  for (qint64 i = 0; i < m; ++i) {
    setPoint(c, inserted[static_cast<size_t>(reverse ? m - 1 - i : i)]);
    c = NextPointAfter(c);
  }
}
