// 10 000 records through the record factories and the model cache, beside the same rows read
// with a plain record set, in one run:
//  - plain record set: one SELECT of the 10 000 rows, every column read with the typed getters
//    (the baseline);
//  - row factory: the same SELECT, one record made from each row (what lists and selections do);
//  - by id through the cache, cold: 10 000 loads by table name and id, one detail query each;
//  - by id through the cache, warm: the same 10 000 calls while the records are alive (hits).
#include "MedianReporter.h"
#include "TestDatabase.h"

#include "db/DB.h"
#include "db/IF_CurrentUser.h"
#include "db/cRecordSet.h"
#include "model/cModel.h"
#include "model/cModelProperties.h"
#include "model/cModelRegistration.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>

#include <cstdio>
#include <vector>

namespace {

constexpr int kRecords = 10000;
const QString kTable = QStringLiteral("bench_records");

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

qint64 gFirstId = 0;

void prepare()
{
  TestDatabase& db = TestDatabase::instance();
  db.exec(QStringLiteral("create table %1 (id serial primary key, name text, city text, born date, amount bigint, "
                         "price float8, active boolean) inherits (coretable);"
                         "insert into %1 (name, city, born, amount, price, active) select 'Name ' || g, 'Ort ' || "
                         "(g % 101), date '2000-01-01' + (g % 9000), g * 7, g / 3.0, g % 2 = 0 "
                         "from generate_series(1, %2) g")
            .arg(kTable)
            .arg(kRecords));
  db.pointDBModuleAtAdministrator();
  const auto first = DB::DB_Select("select min(id) from " + kTable);
  gFirstId = first->getAsInteger(1);
}

std::shared_ptr<cRecordSet> allRows() { return DB::DB_Select("select * from " + kTable + " order by id"); }

void BM_PlainRecordSet(benchmark::State& state)
{
  for (auto _ : state) {
    const auto rs = allRows();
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
  }
}

void BM_RowFactory(benchmark::State& state)
{
  for (auto _ : state) {
    const auto rs = allRows();
    std::vector<std::shared_ptr<cModel>> records;
    records.reserve(kRecords);
    for (; !rs->isEOF(); rs->moveNext())
      records.push_back(cModel::NewInstance(kTable, rs.get()));
    benchmark::DoNotOptimize(records.back()->Value("name"));
  }
}

void BM_ByIdThroughCacheCold(benchmark::State& state)
{
  for (auto _ : state) {
    std::vector<std::shared_ptr<cModel>> records;
    records.reserve(kRecords);
    for (qint64 id = gFirstId; id < gFirstId + kRecords; ++id)
      records.push_back(cModel::NewInstance(kTable, id, true));
    benchmark::DoNotOptimize(records.back()->Value("name"));
  }
}

void BM_ByIdThroughCacheWarm(benchmark::State& state)
{
  std::vector<std::shared_ptr<cModel>> alive;
  for (qint64 id = gFirstId; id < gFirstId + kRecords; ++id)
    alive.push_back(cModel::NewInstance(kTable, id, true));
  for (auto _ : state) {
    for (qint64 id = gFirstId; id < gFirstId + kRecords; ++id)
      benchmark::DoNotOptimize(cModel::NewInstance(kTable, id, true));
  }
}

}  // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  prepare();
  for (int round = 0; round < 5; ++round) {
    benchmark::RegisterBenchmark("BM_PlainRecordSet", BM_PlainRecordSet)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->MinTime(0.3);
    benchmark::RegisterBenchmark("BM_RowFactory", BM_RowFactory)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->MinTime(0.3);
    benchmark::RegisterBenchmark("BM_ByIdThroughCacheWarm", BM_ByIdThroughCacheWarm)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->MinTime(0.3);
  }
  for (int round = 0; round < 3; ++round)
    benchmark::RegisterBenchmark("BM_ByIdThroughCacheCold", BM_ByIdThroughCacheCold)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->Iterations(1);
  MedianReporter reporter(MedianReporter::Clock::Real, [](MedianReporter& medians) {
    const double plain = medians.median("BM_PlainRecordSet");
    if (plain <= 0)
      return;
    std::printf("\nmedian wall time for %d records; baseline plain record set %.2f ms\n", kRecords, plain);
    for (const char* name : {"BM_RowFactory", "BM_ByIdThroughCacheCold", "BM_ByIdThroughCacheWarm"})
      if (const double t = medians.median(name); t > 0)
        std::printf("  %-26s %10.2f ms  ratio %8.2f\n", name, t, t / plain);
  });
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
