// A list query through the query thread, from the call until its record set has reached the
// main thread, beside a direct select of the same rows on the main thread, in the same run. The
// main thread waits in an event loop that sleeps until the delivery arrives, as a window does;
// every record set is freed outside the measured part, on both sides. Aim: the query thread adds
// less than 0.5 ms to a query, for 10 and for 10 000 rows.
#include "BenchMain.h"
#include "TestDatabase.h"

#include "db/DB.h"
#include "db/cDisplayRecordSetTimer.h"
#include "db/cPGDatabase.h"
#include "db/cRecordSet.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kAimMicroseconds = 500;

QString Query(int rows)
{
  return "select g as id, 'Zeile ' || g as name, g % 7 = 0 as hasSubs from generate_series(1," + QString::number(rows) +
         ") g";
}

double microseconds(Clock::time_point since)
{
  return std::chrono::duration<double, std::micro>(Clock::now() - since).count();
}

// Per row count: the direct and the threaded time of every round, each pair measured back to back.
std::map<int, std::vector<double>> gDirect, gThreaded;

double median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

void BM_QueryThreadAgainstDirectSelect(benchmark::State& state, int rows)
{
  const QString sql = Query(rows);
  std::shared_ptr<cPGDatabase> db = DB::getUserConnection(true, true);
  cDisplayRecordSetTimer timer;
  timer.setPeriod(0);
  QEventLoop loop;
  std::shared_ptr<cRecordSet> delivered;
  timer.setActionHandler([&](DelegatingTimer&) {
    delivered = timer.mRs();
    loop.quit();
  });
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    std::shared_ptr<cRecordSet> direct = DB::DB_Select(sql, std::nullopt, 2);
    benchmark::DoNotOptimize(direct->rowCount());
    gDirect[rows].push_back(microseconds(start));
    direct.reset();

    start = Clock::now();
    db->sqlSelectInThread(sql, &timer);
    loop.exec();
    benchmark::DoNotOptimize(delivered->rowCount());
    const double threaded = microseconds(start);
    gThreaded[rows].push_back(threaded);
    state.SetIterationTime(threaded / 1e6);
    // The set goes after the measurement, as the direct one does (the timer would otherwise free
    // it when the next delivery takes its place).
    timer.HandOver(nullptr);
    QCoreApplication::processEvents();
    delivered.reset();
  }
}

}  // namespace

int main(int argc, char** argv)
{
  return BenchMain::Run<QCoreApplication>(argc, argv, [&] {
    TestDatabase::instance().pointDBModuleAtAdministrator();
    // Both connections are made before anything is measured.
    DB::getUserConnection(true, true);
    for (const int rows : {10, 10000})
      benchmark::RegisterBenchmark(("BM_QueryThreadAgainstDirectSelect_" + std::to_string(rows) + "_rows").c_str(),
                                   BM_QueryThreadAgainstDirectSelect, rows)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(1.0);
    BenchMain::RunChosen();
    std::printf(
      "\nmedian wall time per query of %zu and %zu rounds; baseline: the same select run directly on "
      "the main thread, each round both\n",
      gDirect[10].size(), gDirect[10000].size());
    for (const int rows : {10, 10000}) {
      const double direct = median(gDirect[rows]), threaded = median(gThreaded[rows]);
      if (direct <= 0 || threaded <= 0)
        continue;
      std::printf("  %5d rows: direct %9.1f us (baseline), query thread %9.1f us, added %7.1f us (aim: < %.0f us)\n",
                  rows, direct, threaded, threaded - direct, kAimMicroseconds);
    }
    return 0;
  });
}
