#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The usual console table, plus every round's time kept per benchmark, so that a program that
// runs its benchmarks in alternation can print their medians and ratios after the table.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
  enum class Clock { Cpu, Real };
  using Summary = std::function<void(MedianReporter&)>;

  MedianReporter(Clock clock, Summary summary) : mClock(clock), mSummary(std::move(summary)) {}

  void ReportRuns(const std::vector<Run>& runs) override
  {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        mTimes[run.run_name.function_name].push_back(mClock == Clock::Cpu ? run.GetAdjustedCPUTime()
                                                                          : run.GetAdjustedRealTime());
  }
  void Finalize() override
  {
    ConsoleReporter::Finalize();
    mSummary(*this);
  }

  // 0 when the benchmark did not run.
  double median(const std::string& name)
  {
    std::vector<double>& times = mTimes[name];
    if (times.empty())
      return 0;
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
  }

private:
  Clock mClock;
  Summary mSummary;
  std::map<std::string, std::vector<double>> mTimes;
};
