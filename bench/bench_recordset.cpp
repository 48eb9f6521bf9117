// Reading a 100 000-row, 12-column result through the record set's typed getters, beside the
// same rows read with a plain libpq PQgetvalue loop, in one run. The plain loop converts with the
// fastest means at hand (std::from_chars, a fixed-position date parse) and checks nothing, so the
// ratio shows what the record set's checks and lookups cost.
#include "BenchMain.h"
#include "MedianReporter.h"
#include "TestDatabase.h"
#include "db/PgHandles.h"
#include "db/cRecordSet.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Fills a table once through connection(), and fetch() then runs the same query for each iteration
// of either benchmark, outside the measured time. Both benchmarks look up the twelve columns by
// name, turn each line of the result into a Row and free the result while the clock is paused.
// main registers the pair nine times over, and its reporter sets the two medians against each
// other.
constexpr int kRows = 100000;

PGconn* connection()
{
  static PgConnPtr conn = [] {
    TestDatabase& db = TestDatabase::instance();
    // arg() fills only the %1 at the end: the modulo signs are followed by a blank, so they are no
    // place markers. The bigint cast is needed because the last row's reichweite is 100000 *
    // 100000 = 10,000,000,000, beyond 32 bits. The dates start at 2000-01-02 for g = 1 and repeat
    // after 9000 rows.
    db.exec(
      QStringLiteral(
        "create table bench_rows as select g as id, 'Vorname ' || g as vorname, 'Nachname ' || g as nachname, "
        "'strasse ' || (g % 977) as strasse, 'Ort ' || (g % 101) as city, g % 5000 as plz, (g * 7) % 100000 as "
        "auflage, g::bigint * 100000 as reichweite, g / 3.0::float8 as faktor, (g % 1000) / 7.0::numeric(14,2) as "
        "betrag, g % 2 = 0 as aktiv, date '2000-01-01' + (g % 9000) as datum from generate_series(1, %1) g")
        .arg(kRows));
    return db.connect();
  }();
  return conn.get();
}

// Hands the caller a new result each time, in id order, so both readers meet the same rows in the
// same sequence. A failed query or another row count ends the program, since the times would no
// longer be for kRows rows.
PgResultPtr fetch()
{
  PgResultPtr r(PQexec(connection(), "select * from bench_rows order by id"));
  if (PQresultStatus(r.get()) != PGRES_TUPLES_OK || PQntuples(r.get()) != kRows) {
    std::fprintf(stderr, "bench_recordset: %s\n", PQresultErrorMessage(r.get()));
    std::exit(1);
  }
  return r;
}

// The values of one row, the same for both readers.
struct Row
{
  // 64 bits for all four, as reichweite goes up to 10,000,000,000.
  qint64 id, plz, auflage, reichweite;
  QString vorname, nachname, strasse, city;
  double faktor, betrag;
  bool aktiv;
  QDate datum;
};

void BM_RecordSetTypedGetters(benchmark::State& state)
{
  for (auto _ : state) {
    state.PauseTiming();
    PgResultPtr result = fetch();
    state.ResumeTiming();
    // The record set takes over the result, which is why each iteration needs a fetch of its own.
    // Its construction and the column lookups below count as measured time.
    auto rs = cRecordSet::NewInstanceForRecordSet(std::move(result), std::nullopt, 0);
    const int id = rs->findColumn("id"), vorname = rs->findColumn("vorname"), nachname = rs->findColumn("nachname"),
              strasse = rs->findColumn("strasse"), city = rs->findColumn("city"), plz = rs->findColumn("plz"),
              auflage = rs->findColumn("auflage"), reichweite = rs->findColumn("reichweite"),
              faktor = rs->findColumn("faktor"), betrag = rs->findColumn("betrag"), aktiv = rs->findColumn("aktiv"),
              datum = rs->findColumn("datum");
    Row row;
    for (; !rs->isEOF(); rs->moveNext()) {
      row.id = rs->getAsInteger(id);
      row.vorname = rs->text(vorname);
      row.nachname = rs->text(nachname);
      row.strasse = rs->text(strasse);
      row.city = rs->text(city);
      row.plz = rs->getAsInteger(plz);
      row.auflage = rs->getAsInteger(auflage);
      row.reichweite = rs->getAsInteger(reichweite);
      row.faktor = rs->getAsDouble(faktor);
      row.betrag = rs->getAsDouble(betrag);
      row.aktiv = rs->getAsBoolean(aktiv);
      // Dereferenced without a test, which holds because the table's datum is computed from g and
      // is never null.
      row.datum = *rs->getAsDate(datum);
      // Keeps the compiler from dropping the reads, as nothing else uses the row.
      benchmark::DoNotOptimize(row);
    }
    state.PauseTiming();
    rs.reset();  // PQclear outside the measured part, as for the plain loop
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

// Reads up to the first character that is no digit, after an optional minus sign. Text that does
// not start with a number leaves x at 0.
qint64 toInt(const char* v)
{
  qint64 x = 0;
  std::from_chars(v, v + std::strlen(v), x);
  return x;
}

double toDouble(const char* v)
{
  double x = 0;
  std::from_chars(v, v + std::strlen(v), x);
  return x;
}

// yyyy-mm-dd, as the server writes dates.
QDate toDate(const char* v)
{
  // Reads len digits from position at: for "2024-08-21", n(0, 4) goes through 2, 20 and 202 to
  // 2024, n(5, 2) gives 8 and n(8, 2) gives 21. The dashes at positions 4 and 7 are skipped
  // unread.
  const auto n = [v](int at, int len) {
    int x = 0;
    for (int i = at; i < at + len; ++i)
      x = x * 10 + (v[i] - '0');
    return x;
  };
  return QDate(n(0, 4), n(5, 2), n(8, 2));
}

// Taking the length from libpq spares a search for the end of the text. The QString holds its own
// copy, so it does not depend on the result staying alive.
QString toText(const PGresult* r, int row, int column)
{
  return QString::fromUtf8(PQgetvalue(r, row, column), PQgetlength(r, row, column));
}

void BM_PlainLibpqLoop(benchmark::State& state)
{
  for (auto _ : state) {
    state.PauseTiming();
    PgResultPtr result = fetch();
    state.ResumeTiming();
    const PGresult* r = result.get();
    // Looked up once per iteration inside the measured part, to match the findColumn calls of the
    // other benchmark.
    const int id = PQfnumber(r, "id"), vorname = PQfnumber(r, "vorname"), nachname = PQfnumber(r, "nachname"),
              strasse = PQfnumber(r, "strasse"), city = PQfnumber(r, "city"), plz = PQfnumber(r, "plz"),
              auflage = PQfnumber(r, "auflage"), reichweite = PQfnumber(r, "reichweite"),
              faktor = PQfnumber(r, "faktor"), betrag = PQfnumber(r, "betrag"), aktiv = PQfnumber(r, "aktiv"),
              datum = PQfnumber(r, "datum");
    Row row;
    const int rows = PQntuples(r);
    for (int i = 0; i < rows; ++i) {
      row.id = toInt(PQgetvalue(r, i, id));
      row.vorname = toText(r, i, vorname);
      row.nachname = toText(r, i, nachname);
      row.strasse = toText(r, i, strasse);
      row.city = toText(r, i, city);
      row.plz = toInt(PQgetvalue(r, i, plz));
      row.auflage = toInt(PQgetvalue(r, i, auflage));
      row.reichweite = toInt(PQgetvalue(r, i, reichweite));
      row.faktor = toDouble(PQgetvalue(r, i, faktor));
      row.betrag = toDouble(PQgetvalue(r, i, betrag));
      // In text format the server sends a boolean as t or f, so the first character decides.
      row.aktiv = PQgetvalue(r, i, aktiv)[0] == 't';
      row.datum = toDate(PQgetvalue(r, i, datum));
      benchmark::DoNotOptimize(row);
    }
    state.PauseTiming();
    result.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

}  // namespace

int main(int argc, char** argv)
{
  return BenchMain::Run<QCoreApplication>(argc, argv, [&] {
    connection();  // builds the table before the timing starts
    // Each round registers both readers, so their runs alternate and a slow spell of the machine
    // does not fall on one reader alone. Each name then has nine runs to take the median from.
    for (int round = 0; round < 9; ++round) {
      benchmark::RegisterBenchmark("BM_RecordSetTypedGetters", BM_RecordSetTypedGetters)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.3);
      benchmark::RegisterBenchmark("BM_PlainLibpqLoop", BM_PlainLibpqLoop)->Unit(benchmark::kMillisecond)->MinTime(0.3);
    }
    // The two readers run in alternation, several rounds each, and are compared by CPU time,
    // which a busy machine disturbs least.
    MedianReporter reporter(MedianReporter::Clock::Cpu, [](MedianReporter& medians) {
      const double rs = medians.median("BM_RecordSetTypedGetters"), plain = medians.median("BM_PlainLibpqLoop");
      // Without a positive time for both there is no ratio to print, and a plain time of 0 would
      // be a division by zero.
      if (rs <= 0 || plain <= 0)
        return;
      // A record set median of 110 ms against 100 ms prints 1.10, the upper end of the aim.
      std::printf(
        "\nmedian CPU time: record set %.2f ms, plain libpq %.2f ms for %d rows x 12 columns; "
        "ratio %.2f (aim: <= 1.10)\n",
        rs, plain, kRows, rs / plain);
    });
    BenchMain::RunChosen(&reporter);
    return 0;
  });
}
