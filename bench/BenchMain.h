#pragma once

// The frame the benchmark programs share: the process set up as the program's main() sets it up,
// their Qt application, Google Benchmark set up from the command line, and the run of the chosen
// benchmarks followed by Google Benchmark's shutdown. A benchmark that reported an error makes the
// program fail (BenchErrors).
#include "BenchErrors.h"

#include "foundation/InstallationSettings.h"
#include "foundation/MemorySettings.h"
#include "foundation/TimeZoneSettings.h"

#include <QCoreApplication>
#include <QLocale>

#include <benchmark/benchmark.h>

#include <optional>
#include <type_traits>
#include <utility>

namespace BenchMain {

enum class Forms { Platform, German };

// For a program that measures without Qt's event loop or objects.
struct NoApplication
{
  NoApplication(int&, char**) {}
};

// Makes the application (one with windows under the offscreen platform unless another is chosen),
// sets the German forms of dates and numbers when asked, lets beforeInitialize run first (a child
// process answers there and ends), initialises Google Benchmark from the command line and hands
// over to body, whose result the program exits with, unless a benchmark reported an error. A
// beforeInitialize that returns a code ends the program with it.
template <class App, class Body, class BeforeInitialize>
int Run(int argc, char** argv, Forms forms, BeforeInitialize&& beforeInitialize, Body&& body)
{
  MemorySettings::Apply();
  TimeZoneSettings::Apply();
  if constexpr (!std::is_same_v<App, QCoreApplication> && !std::is_same_v<App, NoApplication>) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  App app(argc, argv);
  // The benchmarks' database server (scripts/pg-cluster --fast) speaks no SSL.
  InstallationSettings::setValue(InstallationSettings::Key::AllowDatabaseWithoutSsl, QStringLiteral("yes"));
  if (forms == Forms::German)
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  if (const std::optional<int> code = std::forward<BeforeInitialize>(beforeInitialize)())
    return *code;
  benchmark::Initialize(&argc, argv);
  return BenchErrors::exitCode(std::forward<Body>(body)());
}

template <class App, class Body>
int Run(int argc, char** argv, Forms forms, Body&& body)
{
  return Run<App>(
    argc, argv, forms, [] { return std::optional<int>(); }, std::forward<Body>(body));
}

template <class App, class Body>
int Run(int argc, char** argv, Body&& body)
{
  return Run<App>(argc, argv, Forms::Platform, std::forward<Body>(body));
}

// Runs the benchmarks the command line chose, through the reporter when one is given (else the
// one the command line chose), counting their errors, and shuts Google Benchmark down.
inline void RunChosen(benchmark::BenchmarkReporter* reporter = nullptr)
{
  BenchErrors::CountingReporter counting(reporter);
  benchmark::RunSpecifiedBenchmarks(&counting);
  benchmark::Shutdown();
}

}  // namespace BenchMain
