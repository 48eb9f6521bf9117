// A stored search over 100 000 persons ("Nachname beginnt mit Mai" oder "Vorname ist gleich
// Eva", about 21 000 hits), in one run:
//  - plain libpq: the statement text with its values as literals, sent with PQexec, every id read
//    (the baseline);
//  - stored search: the program's path of a search-based list: the structured form read back,
//    the statement rebuilt from the templates, the values bound, run in a read-only transaction
//    under the statement time-out, every id read.
#include "BenchMain.h"
#include "MedianReporter.h"
#include "TestDatabase.h"

#include "db/DB.h"
#include "db/PgHandles.h"
#include "db/cPGDatabase.h"
#include "tools/cQueryEditorQuery.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>

namespace {

constexpr int kPersons = 100000;

QString gForm;
QByteArray gLiteralStatement;
size_t gHits = 0;

PGconn* plainConnection()
{
  // The program's login, with the row rules its session pays.
  static const PgConnPtr conn = TestDatabase::instance().connectAsAdministrator();
  return conn.get();
}

void prepare()
{
  TestDatabase& db = TestDatabase::instance();
  db.pointDBModuleAtAdministrator();
  db.exec(
    QStringLiteral(
      "insert into personen (vorname, nachname) "
      "select (array['Anna','Eva','Paul','Jan','Lea','Tom','Ida','Max','Mia','Ben'])[1 + g % 10] || "
      "case when g % 7 = 0 then '' else 'x' end, "
      "(array['Maier','Müller','Schmidt','Mair','Weber','Meyer','Wagner','Becker','Schulz','Hoffmann'])[1 + g % 10] "
      "|| g from generate_series(1, %1) g; analyze personen;")
      .arg(kPersons));
  cQueryRow name;
  name.field = QStringLiteral("Nachname");
  name.comparator = QStringLiteral("beginnt mit");
  name.value = QStringLiteral("Mai");
  cQueryRow first;
  first.field = QStringLiteral("Vorname");
  first.comparator = QStringLiteral("ist gleich");
  first.value = QStringLiteral("Eva");
  first.orWithPrevious = true;
  const auto search =
    std::make_shared<const cQuerySearch>(QueryFields::Kind::Personen, std::vector<cQueryRow>{name, first});
  const cQueryEditorQuery query(search, nullptr, nullptr);
  gForm = query.StructuredForm();
  gLiteralStatement = query.PersonenQueryString().toUtf8();
}

void BM_PlainLibpqStatement(benchmark::State& state)
{
  for (auto _ : state) {
    PgResultPtr r(PQexec(plainConnection(), gLiteralStatement.constData()));
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) {
      state.SkipWithError(PQresultErrorMessage(r.get()));
      return;
    }
    std::vector<qint64> ids;
    ids.reserve(size_t(PQntuples(r.get())));
    for (int row = 0; row < PQntuples(r.get()); ++row)
      ids.push_back(QByteArray::fromRawData(PQgetvalue(r.get(), row, 0), PQgetlength(r.get(), row, 0)).toLongLong());
    gHits = ids.size();
    benchmark::DoNotOptimize(ids.data());
  }
}

void BM_StoredSearch(benchmark::State& state)
{
  const std::shared_ptr<cPGDatabase> db = DB::getUserConnection(true, true);
  for (auto _ : state) {
    const cQueryEditorQuery query = cQueryEditorQuery::FromStructuredForm(gForm);
    const std::vector<qint64> ids = query.FindIds(*db, QueryFields::Kind::Personen);
    if (ids.size() != gHits) {
      state.SkipWithError("another number of hits than the plain statement");
      return;
    }
    benchmark::DoNotOptimize(ids.data());
  }
}

}  // namespace

int main(int argc, char** argv)
{
  return BenchMain::Run<QCoreApplication>(argc, argv, [&] {
    prepare();
    return RunAgainstBaseline(
      {"BM_PlainLibpqStatement", BM_PlainLibpqStatement, "same statement text through plain libpq"},
      {"BM_StoredSearch", BM_StoredSearch, "rebuilt, bound, read-only (program's path)"}, [] {
        return QStringLiteral("a stored search over %1 persons (%2 hits)").arg(kPersons).arg(gHits).toStdString();
      });
  });
}
