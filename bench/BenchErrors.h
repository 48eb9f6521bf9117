#pragma once

#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// Every error a benchmark reports (SkipWithError) is counted, and the program then ends with a
// failure, so that a broken benchmark fails bench/run instead of printing a figure without its
// baseline, or none at all.
namespace BenchErrors {

inline std::vector<std::string>& failed()
{
  static std::vector<std::string> names;
  return names;
}

inline void note(const std::vector<benchmark::BenchmarkReporter::Run>& runs)
{
  for (const benchmark::BenchmarkReporter::Run& run : runs)
    if (run.error_occurred) {
      std::string message = run.error_message;
      while (!message.empty() && std::isspace(static_cast<unsigned char>(message.back())))
        message.pop_back();
      failed().push_back(run.benchmark_name() + ": " + message);
    }
}

// The exit code of a program whose body answered code: a failure also when a benchmark reported
// an error, each named on standard error.
inline int exitCode(int code)
{
  for (const std::string& failure : failed())
    std::fprintf(stderr, "benchmark error: %s\n", failure.c_str());
  return code != 0 ? code : failed().empty() ? 0 : 1;
}

// Hands everything to the display reporter and counts the errors on the way.
class CountingReporter : public benchmark::BenchmarkReporter
{
public:
  explicit CountingReporter(benchmark::BenchmarkReporter* display) : mDisplay(display)
  {
    if (!mDisplay) {
      mOwned.reset(benchmark::CreateDefaultDisplayReporter());
      mDisplay = mOwned.get();
    }
  }
  bool ReportContext(const Context& context) override { return mDisplay->ReportContext(context); }
  void ReportRuns(const std::vector<Run>& runs) override
  {
    note(runs);
    mDisplay->ReportRuns(runs);
  }
  void Finalize() override { mDisplay->Finalize(); }

private:
  benchmark::BenchmarkReporter* mDisplay;
  std::unique_ptr<benchmark::BenchmarkReporter> mOwned;
};

}  // namespace BenchErrors
