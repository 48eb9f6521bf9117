// Exporting the rows of a query to a file, as the user waits for it: the program's CSV and .xlsx
// exports (the query runs on a connection of the export's own and its rows are written as they
// arrive) against psql's \copy of the same query to a CSV file on the same server, in one run.
//  - time: 100 000 rows, each round running the three one after another; the medians of the
//    totals and their ratios to psql (aims: CSV <= 1.5, .xlsx <= 2.5). psql carries its own start
//    (a process, a connection), so the same three also run for 1 000 rows, and the marginal cost
//    of a row ((t(100 000) - t(1 000)) / 99 000) stands beside the totals.
//  - memory: the peak resident memory of a process that exports 1 000 and one that exports
//    1 000 000 rows (this program started again for each) the way the user's export does (the
//    background task given the query); aim: the larger within 1.2x. Beside it, for comparison, the
//    same task given a record set loaded first (what it did before it streamed).
#include "BenchMain.h"
#include "ProcessStatus.h"
#include "TestDatabase.h"

#include "db/DB.h"
#include "db/RecordSetExport.h"
#include "db/cRecordSet.h"
#include "db/cRecordSetExportTask.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRows = 100000;
constexpr int kFewRows = 1000;
constexpr int kMemoryRows = 1000000;

// Ten columns of the kinds a contact list has: numbers, names with umlauts, dates, amounts.
QString query(int rows)
{
  return QStringLiteral(
           "select g as nr, 'Name ' || g as name, 'Müllerstraße ' || (g % 100) as strasse, "
           "lpad((g % 90000 + 10000)::text, 5, '0') as plz, 'Köln' as ort, date '2024-01-01' + (g % 365) as datum, "
           "(g * 1.5)::float8 as betrag, md5(g::text) as notiz, g % 7 = 0 as aktiv, 'Kunde ' || (g % 500) as kunde "
           "from generate_series(1, %1) g")
    .arg(rows);
}

// Seconds per way and row count, one entry per round.
std::map<std::pair<QString, int>, std::vector<double>> gSeconds;

double seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

void runPsqlCopy(const QString& file, int rows)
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
              QStringLiteral("-c"), QStringLiteral("\\copy (%1) to '%2' csv header").arg(query(rows), file)});
  if (!psql.waitForFinished(-1) || psql.exitCode() != 0)
    throw std::runtime_error("psql failed: " + psql.readAllStandardError().toStdString());
}

void BM_ExportAgainstPsqlCopy(benchmark::State& state, int rows)
{
  QTemporaryDir dir;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    runPsqlCopy(dir.filePath(QStringLiteral("psql.csv")), rows);
    const double psql = seconds(start);
    gSeconds[{"psql", rows}].push_back(psql);

    start = Clock::now();
    RecordSetExport::WriteQuery(query(rows), dir.filePath(QStringLiteral("liste.csv")), RecordSetExport::Format::CSV);
    const double csv = seconds(start);
    gSeconds[{"csv", rows}].push_back(csv);

    start = Clock::now();
    RecordSetExport::WriteQuery(query(rows), dir.filePath(QStringLiteral("liste.xlsx")), RecordSetExport::Format::Xlsx);
    const double xlsx = seconds(start);
    gSeconds[{"xlsx", rows}].push_back(xlsx);
    state.SetIterationTime(psql + csv + xlsx);
  }
}

// The peak resident memory of this program started again to export the rows (kilobytes).
long peakOfAnExport(int rows, const QString& format, const QString& source, const QString& login,
                    const QString& password)
{
  TestDatabase& db = TestDatabase::instance();
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("RELAVO_BENCH_EXPORT"),
             QString::number(rows) + QLatin1Char(',') + format + QLatin1Char(',') + source);
  env.insert(QStringLiteral("RELAVO_BENCH_HOST"), db.host());
  env.insert(QStringLiteral("RELAVO_BENCH_PORT"), QString::number(db.port()));
  env.insert(QStringLiteral("RELAVO_BENCH_DATABASE"), db.databaseName());
  env.insert(QStringLiteral("RELAVO_BENCH_LOGIN"), login);
  env.insert(QStringLiteral("RELAVO_BENCH_PASSWORD"), password);
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(), {});
  if (!child.waitForFinished(-1) || child.exitCode() != 0)
    throw std::runtime_error("export process failed: " + child.readAllStandardError().toStdString());
  return child.readAllStandardOutput().trimmed().toLong();
}

// The child: one export through the background task, given the query or a set loaded from it,
// then its peak resident memory on standard output.
int exportAndTellPeak(const QString& what)
{
  DB::setHost(qEnvironmentVariable("RELAVO_BENCH_HOST"));
  DB::setPort(qEnvironmentVariable("RELAVO_BENCH_PORT").toInt());
  DB::setDatabaseName(qEnvironmentVariable("RELAVO_BENCH_DATABASE"));
  DB::setUserName(qEnvironmentVariable("RELAVO_BENCH_LOGIN"));
  DB::setPassword(qEnvironmentVariable("RELAVO_BENCH_PASSWORD"));
  const QStringList parts = what.split(QLatin1Char(','));
  QTemporaryDir dir;
  const bool xlsx = parts.value(1) == QLatin1String("xlsx");
  const QString sql = query(parts.value(0).toInt());
  const QString path = dir.filePath(xlsx ? "liste.xlsx" : "liste.csv");
  const auto format = xlsx ? RecordSetExport::Format::Xlsx : RecordSetExport::Format::CSV;
  std::unique_ptr<cRecordSetExportTask> task;
  if (parts.value(2) == QLatin1String("set"))
    task = std::make_unique<cRecordSetExportTask>(cRecordSet::NewInstanceForSQL(sql, std::nullopt, 0), path, format);
  else
    task = std::make_unique<cRecordSetExportTask>(sql, path, format);
  bool written = false;
  QEventLoop loop;
  QObject::connect(task.get(), &cRecordSetExportTask::exported, [&] { written = true; });
  QObject::connect(task.get(), &cRecordSetExportTask::ended, &loop, &QEventLoop::quit);
  task->Start();
  loop.exec();
  if (!written)
    return 1;
  std::printf("%ld\n", ProcessStatus::peakResidentKilobytes());
  return 0;
}

}  // namespace

int main(int argc, char** argv)
{
  return BenchMain::Run<QCoreApplication>(
    argc, argv, BenchMain::Forms::German,
    [&]() -> std::optional<int> {
      if (const QString child = qEnvironmentVariable("RELAVO_BENCH_EXPORT"); !child.isEmpty())
        return exportAndTellPeak(child);
      return std::nullopt;
    },
    [&] {
      TestDatabase& db = TestDatabase::instance();
      const QString password = QStringLiteral("Export-Messung-1");
      const QString login = db.createLoginRole(QStringLiteral("exporter"), password, {"relavo_admin", "relavo_users"});
      db.pointDBModule(login, password);
      DB::getUserConnection(true, true);
      benchmark::RegisterBenchmark("BM_ExportAgainstPsqlCopy_100000", BM_ExportAgainstPsqlCopy, kRows)
        ->Iterations(5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark("BM_ExportAgainstPsqlCopy_1000", BM_ExportAgainstPsqlCopy, kFewRows)
        ->Iterations(9)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
      BenchMain::RunChosen();

      const auto at = [](const char* way, int rows) { return median(gSeconds[{way, rows}]); };
      const double psql = at("psql", kRows);
      if (psql <= 0)
        return 0;
      const auto marginal = [&](const char* way) { return (at(way, kRows) - at(way, kFewRows)) / (kRows - kFewRows); };
      std::printf("\n%d rows x 10 columns, medians (%zu rounds; %d rows: %zu rounds); baseline psql \\copy ... csv\n",
                  kRows, gSeconds[{"psql", kRows}].size(), kFewRows, gSeconds[{"psql", kFewRows}].size());
      std::printf("  %-18s %8.1f ms total (%6.1f ms for %d rows), %6.2f us a row\n", "psql \\copy", psql * 1000,
                  at("psql", kFewRows) * 1000, kFewRows, marginal("psql") * 1e6);
      for (const auto& [way, name, aim] : {std::tuple{"csv", "export to CSV", 1.5}, {"xlsx", "export to .xlsx", 2.5}})
        std::printf(
          "  %-18s %8.1f ms total (%6.1f ms for %d rows), %6.2f us a row; ratio total %.2f (aim: <= %.1f), "
          "a row %.2f\n",
          name, at(way, kRows) * 1000, at(way, kFewRows) * 1000, kFewRows, marginal(way) * 1e6, at(way, kRows) / psql,
          aim, marginal(way) / marginal("psql"));

      std::printf("\npeak resident memory of one export in a process of its own (aim: %d rows within 1.2x of %d)\n",
                  kMemoryRows, kFewRows);
      for (const auto& [source, name] : {std::pair{"query", "given the query"}, {"set", "given a loaded set"}})
        for (const char* format : {"csv", "xlsx"}) {
          const long few = peakOfAnExport(kFewRows, format, source, login, password);
          const long many = peakOfAnExport(kMemoryRows, format, source, login, password);
          // A set loaded first holds every row by its nature: it is shown for comparison, without an aim.
          std::printf("  %-18s %-5s %7d rows: %8ld kB (baseline)   %7d rows: %8ld kB   ratio %.2f%s\n", name, format,
                      kFewRows, few, kMemoryRows, many, few > 0 ? double(many) / few : 0.0,
                      std::string_view(source) == "query" ? " (aim: <= 1.20)" : " (for comparison)");
        }
      return 0;
    });
}
