#pragma once

#include "BenchErrors.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>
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

// One benchmark of a pair: its registered name, its function, and the words the summary gives it.
struct MeasuredPath
{
  const char* name;
  void (*function)(benchmark::State&);
  const char* label;
};

// Registers the paths in five alternating rounds of wall time in milliseconds, each run as long
// as Google Benchmark decides from minTime, or exactly once without one.
inline void RegisterAlternatingRounds(std::initializer_list<const MeasuredPath*> paths, double minTime = 0)
{
  for (int round = 0; round < 5; ++round)
    for (const MeasuredPath* measured : paths) {
      benchmark::internal::Benchmark* registered =
        benchmark::RegisterBenchmark(measured->name, measured->function)->Unit(benchmark::kMillisecond)->UseRealTime();
      if (minTime > 0)
        registered->MinTime(minTime);
      else
        registered->Iterations(1);
    }
}

// Runs a path against its baseline in five alternating rounds of wall time in milliseconds, then
// prints the title (asked for after the runs, so it can name what they counted), both medians and
// the ratio, with the ratio's aim when one is given ("<= 1.5x"). Call after benchmark::Initialize
// and the data's set-up.
inline int RunAgainstBaseline(const MeasuredPath& baseline, const MeasuredPath& path,
                              const std::function<std::string()>& title, const char* aim = nullptr)
{
  RegisterAlternatingRounds({&baseline, &path}, 0.5);
  MedianReporter reporter(MedianReporter::Clock::Real, [&](MedianReporter& medians) {
    const double plain = medians.median(baseline.name);
    if (plain <= 0)
      return;
    const int width = static_cast<int>(std::max(std::string(baseline.label).size(), std::string(path.label).size()));
    std::printf("\nmedian wall time for %s\n", title().c_str());
    std::printf("  %-*s %10.2f ms  (baseline)\n", width, baseline.label, plain);
    if (const double t = medians.median(path.name); t > 0)
      std::printf("  %-*s %10.2f ms  ratio %6.2f%s%s%s\n", width, path.label, t, t / plain, aim ? "  (aim " : "",
                  aim ? aim : "", aim ? ")" : "");
  });
  BenchErrors::CountingReporter counting(&reporter);
  benchmark::RunSpecifiedBenchmarks(&counting);
  benchmark::Shutdown();
  return 0;
}
