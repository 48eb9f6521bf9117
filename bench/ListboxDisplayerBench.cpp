// A record list of 100 000 persons shown through cRecordSetDisplayer from the server, each figure
// beside its baseline of the same run, printed as a ratio:
//   1. Reload to the rows on screen (fetch and build in the query thread, one reset on the main
//      thread), against a plain libpq fetch of the same query; the longest main-thread stall
//      during that reload (5 ms heartbeat) is printed beside it;
//   2. sorting those rows in the record list's order (the keys of CompareRows, made once per row),
//      against reading the same cells and std::stable_sort of them (QString::compare for text,
//      the day for a date column), timed alike from the first cell read.
// Beside each wall time the CPU time of this process (both threads), which the server's share
// and a busy machine do not stretch.
#include "BenchMain.h"
#include "BenchTimes.h"
#include "TestDatabase.h"

#include "db/DB.h"
#include "db/cPGDatabase.h"
#include "db/cSQLQuery.h"
#include "ui/lists/cFlatRecordSetDisplayer.h"
#include "ui/lists/cModelIDListbox.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QLocale>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Clock = BenchTimes::Clock;

constexpr int kRows = 100000;

const QString kQuery = QStringLiteral(
  "select id, 'personen:' || id as model_id, name as \"Name\", vorname as \"Vorname\", firma as \"Firma\", "
  "ort as \"Ort\", plz as \"PLZ\", angelegt as \"angelegt am\", email as \"E-Mail\" from bench_persons");

using BenchTimes::median;
using BenchTimes::ms;

std::map<std::string, std::vector<double>> gTimes;

struct Setup
{
  Setup()
  {
    TestDatabase& db = TestDatabase::instance();
    db.exec(
      QStringLiteral("drop table if exists bench_persons;"
                     "create table bench_persons as select g as id, 'Nachname ' || (g * 7919 % 100000) as name,"
                     " 'Vorname ' || (g % 997) as vorname, 'Firma ' || (g % 5003) as firma,"
                     " (array['Köln','München','Düsseldorf','Berlin','Ärzteweg'])[g % 5 + 1] as ort,"
                     " lpad((g % 90000 + 10000)::text, 5, '0') as plz,"
                     " to_char(date '2000-01-01' + (g * 37 % 9000), 'DD.MM.YYYY') as angelegt,"
                     " 'person' || g || '@example.org' as email from generate_series(1, 100000) g;"
                     "alter table bench_persons add primary key (id)"));
    db.pointDBModuleAtAdministrator();
    // The program's login, as its session is.
    plain = db.connectAsAdministrator();
    connection = DB::getUserConnection(true, true);
    list.resize(900, 600);
    list.show();
    displayer = std::make_unique<cFlatRecordSetDisplayer>(&list, std::make_shared<cSQLQuery>(kQuery), std::nullopt);
    displayer->setQueryThread(&connection->QueryWorker());
  }
  PgConnPtr plain;
  std::shared_ptr<cPGDatabase> connection;
  cModelIDListbox list;
  std::unique_ptr<cFlatRecordSetDisplayer> displayer;
};

// Made on first use, gone before the application: the list is a widget.
std::unique_ptr<Setup> gSetup;

Setup& setup()
{
  if (!gSetup)
    gSetup = std::make_unique<Setup>();
  return *gSetup;
}

// Reloads and answers the time to the applied rows; stall gets the longest gap between two turns
// of the main thread's event loop meanwhile.
double reload(Setup& s, double& stall)
{
  bool done = false;
  const auto connection =
    QObject::connect(s.displayer.get(), &cRecordSetDisplayer::Displayed, &s.list, [&done] { done = true; });
  QElapsedTimer clock;
  clock.start();
  qint64 last = 0;
  qint64 longest = 0;
  QTimer beat;
  beat.setInterval(5);
  QObject::connect(&beat, &QTimer::timeout, [&] {
    longest = std::max(longest, clock.nsecsElapsed() - last);
    last = clock.nsecsElapsed();
  });
  beat.start();
  const auto start = Clock::now();
  s.displayer->Reload();
  while (!done)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  s.list.viewport()->repaint();
  const double took = ms(start);
  longest = std::max(longest, clock.nsecsElapsed() - last);
  QObject::disconnect(connection);
  stall = double(longest) / 1e6;
  return took;
}

void BM_Display(benchmark::State& state)
{
  Setup& s = setup();
  // The two take turns at going first: whoever follows the release of 100 000 rows pays for
  // the memory coming back.
  int round = 0;
  for (auto _ : state) {
    const auto plain = [&s] {
      const auto cpuStart = BenchTimes::cpuNow();
      const auto start = Clock::now();
      PgResultPtr result(PQexec(s.plain.get(), kQuery.toUtf8().constData()));
      if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
        throw std::runtime_error(PQresultErrorMessage(result.get()));
      gTimes["display.plain"].push_back(ms(start));
      gTimes["cpu.display.plain"].push_back(BenchTimes::cpuMs(cpuStart));
    };
    if (round % 2 == 1)
      plain();
    double stall = 0;
    const auto cpuStart = BenchTimes::cpuNow();
    const double list = reload(s, stall);
    gTimes["cpu.display.list"].push_back(BenchTimes::cpuMs(cpuStart));
    if (s.list.ListCount() != kRows)
      throw std::runtime_error("the list does not show every person");
    gTimes["display.list"].push_back(list);
    gTimes["display.stall"].push_back(stall);
    if (round++ % 2 == 0)
      plain();
    state.SetIterationTime(list / 1000);
  }
}
BENCHMARK(BM_Display)->Iterations(8)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Sort(benchmark::State& state)
{
  Setup& s = setup();
  for (auto _ : state) {
    for (const char* heading : {"Name", "angelegt am"}) {
      const int column = s.list.getColForHeading(QString::fromUtf8(heading));
      const bool dates = s.list.IsDateColumn(column);
      // The baseline does what the list does: reads the cells, makes one key per row (the day
      // of a "DD.MM.YYYY" text for a date column, which sorts by date, not as text) and sorts
      // stably by it.
      const auto cpuStart = BenchTimes::cpuNow();
      auto start = Clock::now();
      std::vector<QString> cells;
      std::vector<qint64> days;
      cells.reserve(std::size_t(s.list.ListCount()));
      for (int row = 0; row < s.list.ListCount(); ++row) {
        cells.push_back(s.list.Cell(row, column));
        if (dates)
          days.push_back(QDate::fromString(cells.back(), QStringLiteral("dd.MM.yyyy")).toJulianDay());
      }
      std::vector<int> order(cells.size());
      for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
      if (dates)
        std::stable_sort(order.begin(), order.end(),
                         [&days](int a, int b) { return days[std::size_t(a)] < days[std::size_t(b)]; });
      else
        std::stable_sort(order.begin(), order.end(),
                         [&cells](int a, int b) { return cells[std::size_t(a)].compare(cells[std::size_t(b)]) < 0; });
      const double plain = ms(start);
      gTimes[std::string("cpu.sort.plain.") + heading].push_back(BenchTimes::cpuMs(cpuStart));

      s.list.setSortedColumn(column);
      s.list.setColumnSortDirection(column, Listbox::kSortAscending);
      const auto listCpuStart = BenchTimes::cpuNow();
      start = Clock::now();
      s.list.Sort();
      const double list = ms(start);
      gTimes[std::string("cpu.sort.list.") + heading].push_back(BenchTimes::cpuMs(listCpuStart));
      gTimes[std::string("sort.list.") + heading].push_back(list);
      gTimes[std::string("sort.plain.") + heading].push_back(plain);
      // The next round starts from another order.
      s.list.setColumnSortDirection(column, Listbox::kSortDescending);
      s.list.Sort();
    }
    state.SetIterationTime(gTimes["sort.list.Name"].back() / 1000);
  }
}
BENCHMARK(BM_Sort)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void line(const char* what, const std::string& list, const std::string& plain)
{
  const double a = median(gTimes[list]);
  const double b = median(gTimes[plain]);
  if (b <= 0)
    return;
  const double ca = median(gTimes["cpu." + list]);
  const double cb = median(gTimes["cpu." + plain]);
  std::printf("  %-36s %9.1f ms  %9.1f ms  %6.2fx   CPU %8.1f / %8.1f ms  %6.2fx\n", what, a, b, a / b, ca, cb,
              cb > 0 ? ca / cb : 0.0);
}

}  // namespace

int main(int argc, char** argv)
{
  return BenchMain::Run<QApplication>(argc, argv, BenchMain::Forms::German, [&] {
    BenchMain::RunChosen();

    std::printf("\n%d persons x 8 columns, medians\n", kRows);
    std::printf("  %-36s %12s  %12s  %7s   %s\n", "", "list", "baseline", "ratio",
                "CPU of this process (list / baseline)");
    line("1. Reload to rows on screen", "display.list", "display.plain");
    std::printf("  %-36s %9.1f ms  (longest main-thread stall meanwhile)\n", "", median(gTimes["display.stall"]));
    line("2. sort by a text column", "sort.list.Name", "sort.plain.Name");
    line("2. sort by a date column", "sort.list.angelegt am", "sort.plain.angelegt am");
    std::fflush(stdout);
    gSetup.reset();
    return 0;
  });
}
