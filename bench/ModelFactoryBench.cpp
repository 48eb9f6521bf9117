// Records from rows and records by id, beside the same rows read with a plain record set, in one
// run, on a table of 10 000 records:
//  - plain record set: one SELECT of its rows, every column read with the typed getters (the
//    baseline of the row factory);
//  - row factory: the same SELECT, one record made from each row (what lists and selections do);
//    aim <= 1.5x the plain record set, and linear: the 100 000 records of a table ten times as large
//    cost no more than ten times 10 000 (within 20 %);
//  - by ids, cold: cModel::NewInstances for 10 000 ids none of which is alive (one statement for
//    all, each record registered in the cache); aim <= 2x the row factory;
//  - by ids, warm: the same call while the records are alive (all from the cache);
//  - one by one, cold: 10 000 loads by table name and id, one statement each (for comparison).
// Only the making of the records is timed: they are destroyed outside the measured part.
#include "BenchMain.h"
#include "MedianReporter.h"
#include "TestDatabase.h"

#include "db/DB.h"
#include "db/cRecordSet.h"
#include "model/cModel.h"
#include "model/cModelProperties.h"
#include "model/cModelRegistration.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <tuple>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRecords = 10000;
constexpr int kManyRecords = 100000;
const QString kTable = QStringLiteral("bench_records");
// The same records, ten times as many, for the linearity of the row factory.
const QString kManyTable = QStringLiteral("bench_records_many");

class cBenchRecord : public cModel
{
protected:
  std::optional<cTable> evGetTable() const override { return cTable(kTable); }
  const cModelProperties& evGetProperties() const override
  {
    static const cModelProperties properties =
      cModelProperties().Text("name").Text("city").Date("born").Integer("amount").Double("price").Boolean("active");
    return properties;
  }
};

const cModelRegistration<cBenchRecord> registration(kTable, ModelMadeBy::IDAndRow);

class cManyBenchRecord : public cBenchRecord
{
protected:
  std::optional<cTable> evGetTable() const override { return cTable(kManyTable); }
};

const cModelRegistration<cManyBenchRecord> manyRegistration(kManyTable, ModelMadeBy::Row);

qint64 gFirstId = 0;
std::vector<cID> gIds;

void prepare()
{
  TestDatabase& db = TestDatabase::instance();
  for (const auto& [table, count] : {std::pair{kTable, kRecords}, {kManyTable, kManyRecords}})
    db.exec(QStringLiteral("create table %1 (id serial primary key, name text, city text, born date, amount bigint, "
                           "price float8, active boolean) inherits (coretable);"
                           "insert into %1 (name, city, born, amount, price, active) select 'Name ' || g, 'Ort ' || "
                           "(g % 101), date '2000-01-01' + (g % 9000), g * 7, g / 3.0, g % 2 = 0 "
                           "from generate_series(1, %2) g; analyze %1")
              .arg(table)
              .arg(count));
  db.pointDBModuleAtAdministrator();
  const auto first = DB::DB_Select("select min(id) from " + kTable);
  gFirstId = first->getAsInteger(1);
  for (qint64 id = gFirstId; id < gFirstId + kRecords; ++id)
    gIds.emplace_back(id, false);
}

std::shared_ptr<cRecordSet> rows(const QString& table)
{
  return DB::DB_Select("select * from " + table + " order by id");
}

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

double cpuSeconds()
{
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The client's CPU time of every round, per benchmark (milliseconds).
std::map<std::string, std::vector<double>> gCpu;

double median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

// Times the making of the records, wall and CPU; what the work returns is destroyed afterwards.
template <class Work>
void timed(benchmark::State& state, const char* name, Work work)
{
  const double cpu = cpuSeconds();
  const Clock::time_point start = Clock::now();
  auto made = work();
  state.SetIterationTime(seconds(start));
  gCpu[name].push_back((cpuSeconds() - cpu) * 1000);
  benchmark::DoNotOptimize(made);
}

void BM_PlainRecordSet(benchmark::State& state)
{
  for (auto _ : state)
    timed(state, "BM_PlainRecordSet", [] {
      const auto rs = rows(kTable);
      const int name = rs->findColumn("name"), city = rs->findColumn("city"), born = rs->findColumn("born"),
                amount = rs->findColumn("amount"), price = rs->findColumn("price"), active = rs->findColumn("active"),
                id = rs->findColumn("id");
      for (; !rs->isEOF(); rs->moveNext()) {
        benchmark::DoNotOptimize(rs->getAsInteger(id));
        benchmark::DoNotOptimize(rs->text(name));
        benchmark::DoNotOptimize(rs->text(city));
        benchmark::DoNotOptimize(rs->getAsDate(born));
        benchmark::DoNotOptimize(rs->getAsInteger(amount));
        benchmark::DoNotOptimize(rs->getAsDouble(price));
        benchmark::DoNotOptimize(rs->getAsBoolean(active));
      }
      return rs->rowCount();
    });
}

void rowFactory(benchmark::State& state, const char* name, const QString& table, int count)
{
  for (auto _ : state)
    timed(state, name, [&] {
      std::vector<std::shared_ptr<cModel>> records;
      records.reserve(size_t(count));
      const auto rs = rows(table);
      for (; !rs->isEOF(); rs->moveNext())
        records.push_back(cModel::NewInstance(table, rs.get()));
      return records;
    });
}

void BM_RowFactory(benchmark::State& state) { rowFactory(state, "BM_RowFactory", kTable, kRecords); }
void BM_RowFactory100k(benchmark::State& state) { rowFactory(state, "BM_RowFactory100k", kManyTable, kManyRecords); }

void BM_ByIdsCold(benchmark::State& state)
{
  for (auto _ : state)
    timed(state, "BM_ByIdsCold", [&] {
      std::vector<std::shared_ptr<cModel>> records = cModel::NewInstances(kTable, gIds);
      if (records.size() != size_t(kRecords))
        state.SkipWithError("records missing");
      return records;
    });
}

void BM_ByIdsWarm(benchmark::State& state)
{
  const std::vector<std::shared_ptr<cModel>> alive = cModel::NewInstances(kTable, gIds);
  for (auto _ : state)
    timed(state, "BM_ByIdsWarm", [] { return cModel::NewInstances(kTable, gIds); });
}

void BM_OneByOneCold(benchmark::State& state)
{
  for (auto _ : state)
    timed(state, "BM_OneByOneCold", [] {
      std::vector<std::shared_ptr<cModel>> records;
      records.reserve(kRecords);
      for (const cID& id : gIds)
        records.push_back(cModel::NewInstance(kTable, std::optional<cID>(id), true));
      return records;
    });
}

template <class F>
void registerRounds(const char* name, F f, int rounds, int iterations)
{
  for (int round = 0; round < rounds; ++round)
    benchmark::RegisterBenchmark(name, f)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(iterations);
}

}  // namespace

int main(int argc, char** argv)
{
  return BenchMain::Run<QCoreApplication>(argc, argv, [&] {
    prepare();
    // Rounds enough that a busy moment of the machine moves the medians little.
    for (int round = 0; round < 15; ++round) {
      registerRounds("BM_PlainRecordSet", BM_PlainRecordSet, 1, 5);
      registerRounds("BM_RowFactory", BM_RowFactory, 1, 5);
      registerRounds("BM_ByIdsCold", BM_ByIdsCold, 1, 5);
      registerRounds("BM_ByIdsWarm", BM_ByIdsWarm, 1, 5);
    }
    registerRounds("BM_RowFactory100k", BM_RowFactory100k, 5, 1);
    registerRounds("BM_OneByOneCold", BM_OneByOneCold, 1, 1);
    MedianReporter reporter(MedianReporter::Clock::Real, [](MedianReporter& medians) {
      const double plain = medians.median("BM_PlainRecordSet"), factory = medians.median("BM_RowFactory");
      if (plain <= 0 || factory <= 0)
        return;
      const auto cpu = [](const char* name) { return median(gCpu[name]); };
      const double plainCpu = cpu("BM_PlainRecordSet"), factoryCpu = cpu("BM_RowFactory");
      std::printf(
        "\nmedians, records made (not destroyed), %d records unless said otherwise: wall time, and the "
        "client's CPU time\n",
        kRecords);
      std::printf("  %-30s %9.2f ms %9.2f ms CPU  (baseline)\n", "plain record set", plain, plainCpu);
      std::printf("  %-30s %9.2f ms %9.2f ms CPU  ratio %5.2f to the plain set (aim: <= 1.50), CPU %5.2f\n",
                  "row factory", factory, factoryCpu, factory / plain, factoryCpu / plainCpu);
      if (const double many = medians.median("BM_RowFactory100k"); many > 0)
        std::printf("  %-30s %9.2f ms %9.2f ms CPU  ratio %5.2f to 10 x 10 000 (aim: <= 1.20, linear), CPU %5.2f\n",
                    "row factory, 100 000 records", many, cpu("BM_RowFactory100k"), many / (10 * factory),
                    cpu("BM_RowFactory100k") / (10 * factoryCpu));
      for (const auto& [name, label, aim] : {std::tuple{"BM_ByIdsCold", "by ids, none alive", " (aim: <= 2.00)"},
                                             {"BM_ByIdsWarm", "by ids, all alive (cache)", ""},
                                             {"BM_OneByOneCold", "one by one, none alive", " (one statement each)"}})
        if (const double t = medians.median(name); t > 0)
          std::printf("  %-30s %9.2f ms %9.2f ms CPU  ratio %5.2f to the row factory%s, CPU %5.2f\n", label, t,
                      cpu(name), t / factory, aim, cpu(name) / factoryCpu);
    });
    BenchMain::RunChosen(&reporter);
    return 0;
  });
}
