// A list query through the query thread, from the call until its record set has reached the
// main thread through the hand-over timer, beside a direct select of the same rows on the main
// thread, measured in the same run.
#include "TestDatabase.h"

#include "db/DB.h"
#include "db/cDisplayRecordSetTimer.h"
#include "db/cPGDatabase.h"
#include "db/cRecordSet.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

QString Query(int rows)
{
  return "select g as id, 'Zeile ' || g as name, g % 7 = 0 as hasSubs from generate_series(1," + QString::number(rows) +
         ") g";
}

void Connect()
{
  TestDatabase& db = TestDatabase::instance();
  db.pointDBModuleAtAdministrator();
  DB::getUserConnection(true, true);
}

void BM_QueryThreadAgainstDirectSelect(benchmark::State& state)
{
  Connect();
  const QString sql = Query(int(state.range(0)));
  std::shared_ptr<cPGDatabase> db = DB::getUserConnection(true, true);
  cDisplayRecordSetTimer timer;
  timer.setPeriod(0);
  bool delivered = false;
  timer.setActionHandler([&](DelegatingTimer&) { delivered = true; });

  double threaded = 0, direct = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    std::shared_ptr<cRecordSet> rs = DB::DB_Select(sql, std::nullopt, 2);
    benchmark::DoNotOptimize(rs->rowCount());
    direct += std::chrono::duration<double, std::micro>(Clock::now() - start).count();

    delivered = false;
    start = Clock::now();
    db->sqlSelectInThread(sql, &timer);
    while (!delivered)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    benchmark::DoNotOptimize(timer.mRs()->rowCount());
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    threaded += us;
    state.SetIterationTime(us / 1e6);
  }
  const double n = double(state.iterations());
  state.counters["threaded_us"] = threaded / n;
  state.counters["baseline_direct_us"] = direct / n;
  state.counters["overhead_us"] = (threaded - direct) / n;
}
BENCHMARK(BM_QueryThreadAgainstDirectSelect)->Arg(10)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
