// Polygon::IsWithin for 1 000 000 points against a 64-corner star, against a straightforward
// crossing-number loop over the same corners written here, in the same run. Both must give the
// same answers; the figure is the cost of the overflow guards and the checked layout.
#include "BenchMain.h"
#include "MedianReporter.h"

#include "ui/kit/Polygon.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kCorners = 64;
constexpr int kGrid = 1000;  // 1000 x 1000 query points

struct Corner
{
  qint64 x, y;
};

// Even corners lie 480 from the centre (500, 500), odd ones 200, which makes 32 tips. Corner 0 is
// (980, 500), corner 1 is (699, 519) after the cast cuts off the fractions. The whole star fits
// into the query grid.
const std::vector<Corner>& corners()
{
  static const std::vector<Corner> list = [] {
    std::vector<Corner> c;
    for (int k = 0; k < kCorners; ++k) {
      const double radius = k % 2 ? 200.0 : 480.0;
      const double angle = 2 * M_PI * k / kCorners;
      c.push_back(
        {static_cast<qint64>(500 + radius * std::cos(angle)), static_cast<qint64>(500 + radius * std::sin(angle))});
    }
    return c;
  }();
  return list;
}

const Polygon& star()
{
  static Polygon p;
  if (p.NumberOfPoints() == 0)
    for (const Corner& c : corners())
      p.AddPoint(c.x, c.y);
  return p;
}

// Counts the edges crossed to the right of the point; an odd number means inside. At y = 510 the
// edge from (980, 500) to (699, 519) is crossed at x = 832.1, so it flips the answer for x = 800
// but not for x = 900.
bool plainWithin(const std::vector<Corner>& c, qint64 x, qint64 y)
{
  bool inside = false;
  const size_t n = c.size();
  // j trails i by one and starts at the last corner, so the closing edge is tested too.
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    // The lower end counts and the upper doesn't, so a corner shared by two edges isn't counted
    // twice on the way through. Horizontal edges never match, which keeps the divisor below from
    // being zero.
    if ((c[i].y <= y && y < c[j].y) || (c[j].y <= y && y < c[i].y)) {
      const double xc = static_cast<double>(c[i].x) +
                        static_cast<double>((y - c[i].y) * (c[j].x - c[i].x)) / static_cast<double>(c[j].y - c[i].y);
      if (xc > static_cast<double>(x))
        inside = !inside;
    }
  }
  return inside;
}

// -1 means that the loop hasn't run.
long gInsidePlain = -1;
long gInsidePolygon = -1;

void BM_PlainCrossingNumber(benchmark::State& state)
{
  const std::vector<Corner>& c = corners();
  for (auto _ : state) {
    long inside = 0;
    for (qint64 y = 0; y < kGrid; ++y)
      for (qint64 x = 0; x < kGrid; ++x)
        inside += plainWithin(c, x, y);
    benchmark::DoNotOptimize(inside);
    gInsidePlain = inside;
  }
}

void BM_PolygonIsWithin(benchmark::State& state)
{
  const Polygon& p = star();
  for (auto _ : state) {
    long inside = 0;
    for (qint64 y = 0; y < kGrid; ++y)
      for (qint64 x = 0; x < kGrid; ++x)
        inside += p.IsWithin(x, y);
    benchmark::DoNotOptimize(inside);
    gInsidePolygon = inside;
  }
  // Compares the totals of inside points, and only if the baseline ran before.
  if (gInsidePlain >= 0 && gInsidePlain != gInsidePolygon)
    state.SkipWithError("the two loops disagree");
}

}  // namespace

int main(int argc, char** argv)
{
  return BenchMain::Run<BenchMain::NoApplication>(argc, argv, [&] {
    return RunAgainstBaseline({"BM_PlainCrossingNumber", BM_PlainCrossingNumber, "plain crossing-number loop"},
                              {"BM_PolygonIsWithin", BM_PolygonIsWithin, "Polygon::IsWithin"}, [] {
                                // A callback, so that the count is read when the label is built
                                // and not while it is still -1.
                                return std::to_string(kGrid * kGrid) + " points against a " + std::to_string(kCorners) +
                                       "-corner star (" + std::to_string(gInsidePolygon) + " inside)";
                              });
  });
}
