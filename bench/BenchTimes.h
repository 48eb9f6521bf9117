#pragma once

#include <algorithm>
#include <chrono>
#include <ctime>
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

// The process's CPU time (every thread), for figures printed beside wall time.
inline timespec cpuNow()
{
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now;
}

inline double cpuMs(const timespec& start)
{
  const timespec now = cpuNow();
  return double(now.tv_sec - start.tv_sec) * 1000 + double(now.tv_nsec - start.tv_nsec) / 1e6;
}

inline double median(std::vector<double> values)
{
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace BenchTimes
