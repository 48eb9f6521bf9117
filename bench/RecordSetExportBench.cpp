// Exporting 100 000 rows of a query: the program's CSV and .xlsx exports (query through the
// record set, then the file) against psql's \copy of the same query to a CSV file on the same
// server, in one run. Each round runs all three one after another; the medians are printed as
// rows per second with the ratios to psql.
#include "TestDatabase.h"

#include "db/DB.h"
#include "db/RecordSetExport.h"
#include "db/cRecordSet.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRows = 100000;

// Ten columns of the kinds a contact list has: numbers, names with umlauts, dates, amounts.
const QString kQuery =
  QStringLiteral(
    "select g as nr, 'Name ' || g as name, 'Müllerstraße ' || (g % 100) as strasse, "
    "lpad((g % 90000 + 10000)::text, 5, '0') as plz, 'Köln' as ort, date '2024-01-01' + (g % 365) as datum, "
    "(g * 1.5)::float8 as betrag, md5(g::text) as notiz, g % 7 = 0 as aktiv, 'Kunde ' || (g % 500) as kunde "
    "from generate_series(1, %1) g")
    .arg(kRows);

std::vector<double> gPsql, gCsv, gXlsx;

double seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

void runPsqlCopy(const QString& file)
{
  TestDatabase& db = TestDatabase::instance();
  QProcess psql;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("PGHOST"), db.host());
  env.insert(QStringLiteral("PGPORT"), QString::number(db.port()));
  env.insert(QStringLiteral("PGUSER"), db.setupUser());
  env.insert(QStringLiteral("PGDATABASE"), db.databaseName());
  psql.setProcessEnvironment(env);
  psql.start(QStringLiteral("psql"),
             {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
              QStringLiteral("-c"), QStringLiteral("\\copy (%1) to '%2' csv header").arg(kQuery, file)});
  if (!psql.waitForFinished(-1) || psql.exitCode() != 0)
    throw std::runtime_error("psql failed: " + psql.readAllStandardError().toStdString());
}

void runExport(const QString& file, RecordSetExport::Format format)
{
  std::shared_ptr<cRecordSet> rs = DB::DB_Select(kQuery);
  RecordSetExport::Write(*rs, file, format);
}

void BM_ExportAgainstPsqlCopy(benchmark::State& state)
{
  TestDatabase::instance().pointDBModuleAtAdministrator();
  DB::getUserConnection(true, true);
  QTemporaryDir dir;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    runPsqlCopy(dir.filePath(QStringLiteral("psql.csv")));
    gPsql.push_back(seconds(start));

    start = Clock::now();
    runExport(dir.filePath(QStringLiteral("liste.csv")), RecordSetExport::Format::CSV);
    gCsv.push_back(seconds(start));

    start = Clock::now();
    runExport(dir.filePath(QStringLiteral("liste.xlsx")), RecordSetExport::Format::Xlsx);
    const double xlsx = seconds(start);
    gXlsx.push_back(xlsx);
    state.SetIterationTime(gPsql.back() + gCsv.back() + xlsx);
  }
  state.counters["psql_rows_per_s"] = kRows / median(gPsql);
  state.counters["csv_rows_per_s"] = kRows / median(gCsv);
  state.counters["xlsx_rows_per_s"] = kRows / median(gXlsx);
}
BENCHMARK(BM_ExportAgainstPsqlCopy)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const double psql = median(gPsql), csv = median(gCsv), xlsx = median(gXlsx);
  if (psql > 0)
    std::printf(
      "\n%d rows x 10 columns, medians of %zu rounds:\n"
      "  psql \\copy csv (baseline)  %8.0f rows/s  %7.1f ms\n"
      "  export to CSV             %8.0f rows/s  %7.1f ms  ratio %.2f\n"
      "  export to .xlsx           %8.0f rows/s  %7.1f ms  ratio %.2f\n",
      kRows, gPsql.size(), kRows / psql, psql * 1000, kRows / csv, csv * 1000, csv / psql, kRows / xlsx, xlsx * 1000,
      xlsx / psql);
  return 0;
}
