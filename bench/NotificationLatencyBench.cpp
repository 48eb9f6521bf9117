// The time from a commit on a second connection to the call of this client's observer, beside
// a plain libpq client that listens on the same channel and waits on its socket. The client
// wakes on its connection's socket too (its one-second poll is only the safety net), so its
// median should stay near the plain listener's: aim at most 1.5 times.
#include "BenchLibpq.h"
#include "BenchMain.h"
#include "TestDatabase.h"

#include "db/DB.h"
#include "db/IF_NotificationReceivers.h"
#include "db/PgHandles.h"
#include "db/cClientNotificationHandler.h"
#include "db/cPGDatabase.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class Window : public IF_MainWindowNotifications
{
public:
  void HandleVerteilerNotification() override { calledAt = Clock::now(); }
  void HandleClippingNotification() override {}
  void HandleContactsNotification(const QString&) override {}
  void HandleRecordsNotification() override {}
  std::optional<Clock::time_point> calledAt;
};

class Receivers : public IF_NotificationReceivers
{
public:
  std::vector<IF_MainWindowNotifications*> getNewwinMains() override { return {&window}; }
  IF_CompanyTypesWindowNotifications* getWinCompanyTypes(bool) override { return nullptr; }
  void ReloadPermissionvalues() override {}
  Window window;
};

double Median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_CommitToObserver(benchmark::State& state)
{
  TestDatabase& db = TestDatabase::instance();
  db.pointDBModuleAtAdministrator();
  DB::getUserConnection(true, true);
  auto receivers = std::make_shared<Receivers>();
  cClientNotificationHandler::SetReceivers(receivers);

  PgConnPtr writer = db.connect();
  PgConnPtr baseline = db.connect();
  BenchLibpq::exec(baseline.get(), "LISTEN verteiler");

  // Commits fall at random points of the one-second poll, as other users' changes do, so that a
  // client that only polled would show it.
  std::mt19937 random(4711);
  std::uniform_int_distribution<int> phase(0, 999);
  std::vector<double> client, plain;
  for (auto _ : state) {
    state.PauseTiming();
    QEventLoop pause;
    QTimer::singleShot(phase(random), &pause, &QEventLoop::quit);
    pause.exec();
    state.ResumeTiming();
    receivers->window.calledAt.reset();
    const Clock::time_point committed = Clock::now();
    BenchLibpq::exec(writer.get(), "update verteiler set notiz=clock_timestamp()::text where id=1");
    BenchLibpq::awaitNotification(baseline.get());
    plain.push_back(Milliseconds(Clock::now() - committed));
    while (!receivers->window.calledAt)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double ms = Milliseconds(*receivers->window.calledAt - committed);
    client.push_back(ms);
    state.SetIterationTime(ms / 1000.0);
  }
  state.counters["client_median_ms"] = Median(client);
  state.counters["baseline_median_ms"] = Median(plain);
  state.counters["ratio"] = Median(client) / std::max(Median(plain), 1e-6);
  cClientNotificationHandler::SetReceivers(nullptr);
  DB::reset();
}
BENCHMARK(BM_CommitToObserver)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
  return BenchMain::Run<QCoreApplication>(argc, argv, [&] {
    BenchMain::RunChosen();
    return 0;
  });
}
