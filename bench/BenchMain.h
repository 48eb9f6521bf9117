#pragma once

// The frame the benchmark programs share: their Qt application, Google Benchmark set up from the
// command line, and the run of the chosen benchmarks followed by Google Benchmark's shutdown.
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
// over to body, whose result the program exits with. A beforeInitialize that returns a code ends
// the program with it.
template <class App, class Body, class BeforeInitialize>
int Run(int argc, char** argv, Forms forms, BeforeInitialize&& beforeInitialize, Body&& body)
{
  if constexpr (!std::is_same_v<App, QCoreApplication> && !std::is_same_v<App, NoApplication>) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  App app(argc, argv);
  if (forms == Forms::German)
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  if (const std::optional<int> code = std::forward<BeforeInitialize>(beforeInitialize)())
    return *code;
  benchmark::Initialize(&argc, argv);
  return std::forward<Body>(body)();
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

// Runs the benchmarks the command line chose, through the reporter when one is given, and shuts
// Google Benchmark down.
inline void RunChosen(benchmark::BenchmarkReporter* reporter = nullptr)
{
  if (reporter)
    benchmark::RunSpecifiedBenchmarks(reporter);
  else
    benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}

}  // namespace BenchMain
