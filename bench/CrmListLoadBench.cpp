// The CRM list of the main window as a user meets it at login: every record of the list of all
// records (RELAVO_BENCH_PERSONS persons, 100 000 by default), each figure beside a baseline of the
// same run, printed as a ratio:
//   1. the request to the rows painted on screen, against a plain libpq fetch of the same
//      statement by the same login, and against a plain QTableView shown over the same result
//      fetched in a thread of its own; the longest main-thread stall of each meanwhile (5 ms
//      heartbeat). RELAVO_BENCH_PERSONS=1000000 shows what a long list costs;
//   2. the rows in hand to the first painted frame of the data list (the main thread's share of
//      a display: the rows are built by the query thread beforehand), against a plain
//      QTableView over the same result;
//   3. the heap the shown list holds, against that plain QTableView.
// Both frames are taken as the event loop gives them: pending layouts, then the paint.
// Wall time and the process's CPU time are printed side by side.
#include "BenchLibpq.h"
#include "BenchMain.h"
#include "BenchTimes.h"
#include "EventWait.h"
#include "TestDatabase.h"

#include "db/DB.h"
#include "db/RowsBuilder.h"
#include "db/cRecordSet.h"
#include "foundation/ApplicationState.h"
#include "ui/lists/cFlatRecordSetDisplayer.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/main/MainTreeOfLists.h"
#include "ui/windows/main/winMain.h"

#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

#include <malloc.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using BenchTimes::Clock;
using BenchTimes::median;
using BenchTimes::ms;

std::map<std::string, std::vector<double>> gTimes;

int persons()
{
  bool ok = false;
  const int count = qEnvironmentVariableIntValue("RELAVO_BENCH_PERSONS", &ok);
  return ok && count > 0 ? count : 100000;
}

double cpuMs()
{
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double heapMB()
{
  const struct mallinfo2 info = mallinfo2();
  return double(info.uordblks + info.hblkhd) / 1e6;
}

// The baseline's model: cells straight from the result.
class PlainResultModel : public QAbstractTableModel
{
public:
  explicit PlainResultModel(const PGresult* result) : mResult(result) {}
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : PQntuples(mResult); }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : PQnfields(mResult); }
  QVariant data(const QModelIndex& index, int role) const override
  {
    if (role != Qt::DisplayRole || !index.isValid())
      return {};
    return QString::fromUtf8(PQgetvalue(mResult, index.row(), index.column()),
                             PQgetlength(mResult, index.row(), index.column()));
  }

private:
  const PGresult* mResult;
};

struct Setup
{
  Setup()
  {
    TestDatabase& db = TestDatabase::instance();
    plain = db.connect();
    BenchLibpq::exec(plain.get(),
                     QStringLiteral("insert into personen (id, vorname, nachname, emailadresse) "
                                    "select 9600000 + g, 'Vorname ' || (g % 997), "
                                    "'Nachname ' || (g::bigint * 7919 % %1), 'person' || g || '@example.org' "
                                    "from generate_series(1, %1) g")
                       .arg(persons()));
    BenchLibpq::exec(plain.get(), "analyze personen");
    db.pointDBModuleAtAdministrator();
    DB::DB_InitUserConnection();
    ApplicationState::setUserLoggedIn(true);
    window = winMain::OpenNew();
    if (!window)
      throw std::runtime_error("no main window");
    window->resize(1400, 900);
    sql = winMain::AllRecordsSQL();
    // The program's user runs the statement with the program's rules; so does the baseline.
    plainUser = db.connectAsAdministrator();
  }
  PgConnPtr plain;
  PgConnPtr plainUser;
  winMain* window = nullptr;
  QString sql;
};

std::unique_ptr<Setup> gSetup;

Setup& setup()
{
  if (!gSetup)
    gSetup = std::make_unique<Setup>();
  return *gSetup;
}

// Measures the longest gap between beats of a 5 ms timer while it lives.
class Heartbeat
{
public:
  Heartbeat()
  {
    mClock.start();
    mBeat.setInterval(5);
    QObject::connect(&mBeat, &QTimer::timeout, [this] { beat(); });
    mBeat.start();
  }
  double longestMs()
  {
    beat();
    return double(mLongest) / 1e6;
  }

private:
  void beat()
  {
    const qint64 now = mClock.nsecsElapsed();
    mLongest = std::max(mLongest, now - mLast);
    mLast = now;
  }
  QElapsedTimer mClock;
  QTimer mBeat;
  qint64 mLast = 0;
  qint64 mLongest = 0;
};

// The baseline of what the user waits for: the statement fetched in a thread, then a plain
// QTableView over the result shown with its rows painted, the main thread free meanwhile.
void plainTableRound(Setup& s)
{
  Heartbeat heartbeat;
  const auto start = Clock::now();
  std::shared_ptr<const PGresult> result;
  bool fetched = false;
  std::thread fetch([&] {
    PgResultPtr r(PQexec(s.plainUser.get(), s.sql.toUtf8().constData()));
    result.reset(r.release(), [](const PGresult* x) { PQclear(const_cast<PGresult*>(x)); });
    QMetaObject::invokeMethod(
      qApp, [&fetched] { fetched = true; }, Qt::QueuedConnection);
  });
  EventWait::until([&fetched] { return fetched; });
  fetch.join();
  if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
    throw std::runtime_error(PQresultErrorMessage(result.get()));
  {
    PlainResultModel model(result.get());
    QTableView view;
    view.resize(s.window->LBData->size());
    view.setModel(&model);
    view.show();
    QCoreApplication::processEvents();
    view.viewport()->repaint();
    gTimes["load.table"].push_back(ms(start));
    gTimes["load.table.stall"].push_back(heartbeat.longestMs());
  }
  // The result is freed where it was made, as the list frees its old rows.
  std::thread([r = std::move(result)]() mutable { r.reset(); }).join();
}

void BM_RequestToRowsPainted(benchmark::State& state)
{
  Setup& s = setup();
  cModelIDListbox* list = s.window->LBData;
  int round = 0;
  for (auto _ : state) {
    const auto plain = [&] {
      const auto start = Clock::now();
      PgResultPtr result(PQexec(s.plainUser.get(), s.sql.toUtf8().constData()));
      if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
        throw std::runtime_error(PQresultErrorMessage(result.get()));
      gTimes["load.plain"].push_back(ms(start));
    };
    if (round % 2 == 1) {
      plain();
      plainTableRound(s);
    }
    bool shown = false;
    const auto connection = QObject::connect(s.window->FlatRecordsetDisplayer(), &cRecordSetDisplayer::Displayed, list,
                                             [&shown] { shown = true; });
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
    const double cpu = cpuMs();
    const auto start = Clock::now();
    s.window->Tree().ShowAllRecords();
    EventWait::until([&shown] { return shown; });
    QCoreApplication::processEvents();
    list->viewport()->repaint();
    const double took = ms(start);
    longest = std::max(longest, clock.nsecsElapsed() - last);
    QObject::disconnect(connection);
    if (list->ListCount() < persons())
      throw std::runtime_error("the list does not show every person");
    gTimes["load.list"].push_back(took);
    gTimes["load.cpu"].push_back(cpuMs() - cpu);
    gTimes["load.stall"].push_back(double(longest) / 1e6);
    if (round++ % 2 == 0) {
      plain();
      plainTableRound(s);
    }
    state.SetIterationTime(took / 1000);
  }
}
// RELAVO_BENCH_ROUNDS rounds (6 by default): a million persons take minutes a round.
BENCHMARK(BM_RequestToRowsPainted)
  ->Iterations(qEnvironmentVariableIntValue("RELAVO_BENCH_ROUNDS") > 0
                 ? qEnvironmentVariableIntValue("RELAVO_BENCH_ROUNDS")
                 : 6)
  ->UseManualTime()
  ->Unit(benchmark::kMillisecond);

void BM_FirstFrame(benchmark::State& state)
{
  Setup& s = setup();
  cModelIDListbox* list = s.window->LBData;
  cRecordSetDisplayer* displayer = s.window->FlatRecordsetDisplayer();
  for (auto _ : state) {
    // Both start from the fetched result; the list's rows are built as the query thread builds them.
    // The heap each holds counts from before its fetch, the result included.
    list->DeleteAllRows();
    malloc_trim(0);
    const double heapBefore = heapMB();
    std::shared_ptr<cRecordSet> rs = DB::DB_Select(s.sql);
    RowsBuilder::Built built = RowsBuilder::Build(rs, displayer->BuildOptions(false));
    auto start = Clock::now();
    double cpu = cpuMs();
    displayer->Apply(std::move(built));
    // The frame as the event loop gives it: pending layouts first, then the paint.
    QCoreApplication::processEvents();
    list->viewport()->repaint();
    if (list->ListCount() < persons())
      throw std::runtime_error("the list does not show every person");
    gTimes["frame.list"].push_back(ms(start));
    gTimes["frame.list.cpu"].push_back(cpuMs() - cpu);
    rs.reset();
    gTimes["memory.list"].push_back(heapMB() - heapBefore);
    list->DeleteAllRows();

    malloc_trim(0);
    const double plainBefore = heapMB();
    PgResultPtr fetched(PQexec(s.plainUser.get(), s.sql.toUtf8().constData()));
    const std::shared_ptr<const PGresult> result(fetched.release(),
                                                 [](const PGresult* r) { PQclear(const_cast<PGresult*>(r)); });
    start = Clock::now();
    cpu = cpuMs();
    {
      PlainResultModel model(result.get());
      QTableView view;
      view.resize(list->size());
      view.setModel(&model);
      view.show();
      QCoreApplication::processEvents();
      view.viewport()->repaint();
      gTimes["frame.plain"].push_back(ms(start));
      gTimes["frame.plain.cpu"].push_back(cpuMs() - cpu);
      gTimes["memory.plain"].push_back(heapMB() - plainBefore);
    }
    state.SetIterationTime(gTimes["frame.list"].back() / 1000);
  }
}
BENCHMARK(BM_FirstFrame)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void line(const char* what, const std::string& list, const std::string& plain, const char* unit, const char* aim)
{
  const double a = median(gTimes[list]);
  const double b = median(gTimes[plain]);
  if (b <= 0)
    return;
  std::printf("  %-34s %9.1f %s  %9.1f %s  %6.2fx  %s\n", what, a, unit, b, unit, a / b, aim);
}

}  // namespace

int main(int argc, char** argv)
{
  return BenchMain::Run<QApplication>(argc, argv, [&] {
    BenchMain::RunChosen();

    std::printf("\nCRM list of all records, %d persons, medians\n", persons());
    std::printf("  %-34s %12s  %12s  %7s\n", "", "list", "baseline", "ratio");
    line("1. request to rows painted", "load.list", "load.plain", "ms", "(baseline: plain libpq fetch)");
    std::printf("  %-34s %9.1f ms  (CPU of the whole process meanwhile)\n", "", median(gTimes["load.cpu"]));
    std::printf("  %-34s %9.1f ms  (longest main-thread stall; aim < 50 ms)\n", "", median(gTimes["load.stall"]));
    line("   the same", "load.list", "load.table", "ms", "(baseline: QTableView, result fetched in a thread)");
    line("   longest main-thread stall", "load.stall", "load.table.stall", "ms", "(the same baseline; aim < 50 ms)");
    line("2. rows in hand to first frame", "frame.list", "frame.plain", "ms", "(baseline: QTableView; aim <= 1.5x)");
    line("   the same by CPU", "frame.list.cpu", "frame.plain.cpu", "ms", "");
    line("3. heap held by the shown list", "memory.list", "memory.plain", "MB", "(aim <= 2x)");
    std::fflush(stdout);
    if (gSetup && gSetup->window)
      gSetup->window->close();
    gSetup.reset();
    return 0;
  });
}
