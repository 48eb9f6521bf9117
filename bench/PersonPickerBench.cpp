// The person picker's search for "M" over 100 000 persons: from "Suchen" to the rows painted in
// the list, against the same statement with the same bound pattern through plain libpq, printed
// as a ratio of medians. The search reads at most PickerSearch::kMaxRows rows, which is what keeps
// one letter from holding the window.
#include "BenchMain.h"
#include "BenchTimes.h"
#include "TestDatabase.h"

#include "db/DB.h"
#include "db/cPGDatabase.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/pickers/PickerSearch.h"
#include "ui/windows/pickers/winPersonenSelect.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QLocale>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using BenchTimes::Clock;
using BenchTimes::median;
using BenchTimes::ms;

constexpr int kPersons = 100000;

// The picker's statement in persons mode (winPersonenSelect), with its row limit.
const QByteArray kStatement =
  "Select fullname(p),f_getcity(p),p.id from vw_personen_masked p where p.nachname ilike $1 escape '\\' and "
  "f_personen_visible_to_currentuser(p) order by p.nachname,p.vorname,p.id limit " +
  QByteArray::number(PickerSearch::kMaxRows);

std::map<std::string, std::vector<double>> gTimes;

struct Setup
{
  Setup()
  {
    TestDatabase& db = TestDatabase::instance();
    db.exec(QStringLiteral(
              "insert into personen (vorname, nachname) select 'Vorname ' || (g % 997), "
              "chr(65 + g % 26) || 'name ' || (g * 7919 % 100000) from generate_series(1, %1) g; analyze personen")
              .arg(kPersons));
    db.pointDBModuleAtAdministrator();
    // The program's login, with the row rules its session pays.
    plain = db.connectAsAdministrator();
    connection = DB::getUserConnection(true, true);
    picker = std::make_unique<winPersonenSelect>(false, false);
    picker->resize(557, 377);
    picker->show();
    picker->TF_Name->setText(QStringLiteral("M"));
  }
  PgConnPtr plain;
  std::shared_ptr<cPGDatabase> connection;
  std::unique_ptr<winPersonenSelect> picker;
};

std::unique_ptr<Setup> gSetup;

Setup& setup()
{
  if (!gSetup)
    gSetup = std::make_unique<Setup>();
  return *gSetup;
}

void BM_SearchM(benchmark::State& state)
{
  Setup& s = setup();
  const QByteArray pattern = PickerSearch::LikePattern(QStringLiteral("M"), true, true).toUtf8();
  // The two take turns at going first.
  int round = 0;
  for (auto _ : state) {
    int rows = 0;
    const auto plain = [&] {
      const auto start = Clock::now();
      const char* values[] = {pattern.constData()};
      PgResultPtr result(PQexecParams(s.plain.get(), kStatement.constData(), 1, nullptr, values, nullptr, nullptr, 0));
      if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
        throw std::runtime_error(PQresultErrorMessage(result.get()));
      rows = PQntuples(result.get());
      gTimes["plain"].push_back(ms(start));
    };
    if (round % 2 == 1)
      plain();
    const auto start = Clock::now();
    s.picker->PB_Query_Action();
    s.picker->LB->viewport()->repaint();
    const double picker = ms(start);
    if (round++ % 2 == 0)
      plain();
    if (s.picker->LB->ListCount() != rows)
      throw std::runtime_error("the picker shows other rows than the statement returns");
    gTimes["picker"].push_back(picker);
    state.SetIterationTime(picker / 1000);
  }
}
BENCHMARK(BM_SearchM)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
  return BenchMain::Run<QApplication>(argc, argv, BenchMain::Forms::German, [&] {
    BenchMain::RunChosen();

    const double picker = median(gTimes["picker"]);
    const double plain = median(gTimes["plain"]);
    std::printf("\n%d persons, search \"M\" (rows shown: at most %d), medians\n", kPersons, PickerSearch::kMaxRows);
    std::printf("  %-36s %12s  %12s  %7s\n", "", "picker", "plain libpq", "ratio");
    if (plain > 0)
      std::printf("  %-36s %9.1f ms  %9.1f ms  %6.2fx\n", "search to rows painted", picker, plain, picker / plain);
    std::fflush(stdout);
    gSetup.reset();
    return 0;
  });
}
