#pragma once

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

// Times that benchmarks measure by hand (several figures per round, side by side with their
// baselines) and the medians they print.
namespace BenchTimes {

using Clock = std::chrono::steady_clock;

inline double ms(Clock::time_point start)
{
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline double median(std::vector<double> values)
{
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace BenchTimes
