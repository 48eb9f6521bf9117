// Opening the company window of a company with 500 units and 5 000 employees: from the record's
// Show to the window filled (unit tree, all employees, contact history, pages), against plain
// libpq reads of the same rows (the tree's and the employees' statements), printed as a ratio of
// medians.
#include "BenchMain.h"
#include "BenchTimes.h"
#include "TestDatabase.h"

#include "db/DB.h"
#include "db/cPGDatabase.h"
#include "model/Cacheable.h"
#include "model/cModel.h"
#include "model/companies/cCompany.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/company/winCompany.h"

#include <benchmark/benchmark.h>

#include <QApplication>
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

// The units come to 50 * (9 + 1) = 500. That 500 is also a literal in the jobs insert and in the
// row check of BM_OpenCompany, so a change of either count has to reach both.
constexpr int kLocations = 50;
constexpr int kDepartmentsEach = 9;  // 50 + 450 = 500 units
constexpr int kEmployees = 5000;

// Milliseconds per round under "window" and "plain"; main() takes the medians once the run is
// over.
std::map<std::string, std::vector<double>> gTimes;

struct Setup
{
  Setup()
  {
    TestDatabase& db = TestDatabase::instance();
    {
      const PgConnPtr admin = db.connect();
      // An insert with "returning" answers with a row, hence the check for PGRES_TUPLES_OK.
      PgResultPtr row(PQexec(admin.get(), "insert into companies (name) values ('Großbetrieb Bench AG') returning id"));
      if (PQresultStatus(row.get()) != PGRES_TUPLES_OK)
        throw std::runtime_error(PQresultErrorMessage(row.get()));
      company = QByteArray(PQgetvalue(row.get(), 0, 0)).toLongLong();
    }
    db.exec(QStringLiteral("insert into companyunits (name, type, companies_id, parent_id) select 'Standort ' || g, "
                           "'Standort', %1, 1 from generate_series(1, %2) g")
              .arg(company)
              .arg(kLocations));
    // The locations just inserted are found by their parent_id of 1 and crossed with 1..9, which
    // gives 50 * 9 = 450 departments, so this has to follow the insert above.
    db.exec(QStringLiteral("insert into companyunits (name, type, companies_id, parent_id) select 'Abteilung ' || "
                           "u.id || '-' || g, 'Abteilung', %1, u.id from companyunits u, generate_series(1, %2) g "
                           "where u.companies_id = %1 and u.parent_id = 1")
              .arg(company)
              .arg(kDepartmentsEach));
    db.exec(QStringLiteral("insert into personen (vorname, nachname) select 'Vorname ' || g, 'Bench ' || g from "
                           "generate_series(1, %1) g")
              .arg(kEmployees));
    // The person's id picks the unit: id 1234 goes to the unit at offset 234 in id order.
    // Consecutive ids thus spread evenly, ten to a unit. The closing analyze gives the planner
    // statistics that include the new rows.
    db.exec(QStringLiteral("insert into jobs (personen_id, companyunits_id) select p.id, (select id from companyunits "
                           "where companies_id = %1 order by id offset (p.id % 500) limit 1) from personen p where "
                           "p.nachname like 'Bench %'; analyze")
              .arg(company));
    db.pointDBModuleAtAdministrator();
    plain = db.connectAsAdministrator();
    connection = DB::getUserConnection(true, true);
    cModel::setWindowFactory([](cModel& record) { return winCompany::MakeFor(record); });
  }
  qint64 company = 0;
  PgConnPtr plain;
  std::shared_ptr<cPGDatabase> connection;
};

std::unique_ptr<Setup> gSetup;

// Built on first use, inside the benchmark, so a run whose filter leaves the benchmark out inserts
// no rows.
Setup& setup()
{
  if (!gSetup)
    gSetup = std::make_unique<Setup>();
  return *gSetup;
}

// Returns the number of rows, which the caller compares with what the window lists.
int readAll(PGconn* conn, const QByteArray& sql)
{
  PgResultPtr result(PQexec(conn, sql.constData()));
  if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
    throw std::runtime_error(PQresultErrorMessage(result.get()));
  // Every cell is touched, as a list that shows the rows would.
  std::size_t bytes = 0;
  for (int row = 0; row < PQntuples(result.get()); ++row)
    for (int column = 0; column < PQnfields(result.get()); ++column)
      bytes += std::size_t(PQgetlength(result.get(), row, column));
  benchmark::DoNotOptimize(bytes);
  return PQntuples(result.get());
}

// Each round times one opening and one plain read. Even rounds open the window first and odd
// rounds read first, so neither side always profits from what the other has just warmed up.
void BM_OpenCompany(benchmark::State& state)
{
  Setup& s = setup();
  const QByteArray id = QByteArray::number(s.company);
  const QByteArray tree =
    "Select name,HausAdressen_city,hassubs,parent_id,parent_model_id,opensubs,level,id from "
    "vw_companyunits_list where companies_id=" +
    id + " order by parent_id";
  const QByteArray jobs = "Select * from vw_jobs_list where companies_id =" + id;
  int round = 0;
  for (auto _ : state) {
    int units = 0;
    int employees = 0;
    const auto plain = [&] {
      const auto start = Clock::now();
      units = readAll(s.plain.get(), tree);
      employees = readAll(s.plain.get(), jobs);
      gTimes["plain"].push_back(ms(start));
    };
    if (round % 2 == 1)
      plain();
    // Stands before the clock starts, so the reset is not part of the figure.
    Cacheable::Reset();
    const auto start = Clock::now();
    const std::shared_ptr<cModel> company = cModel::NewInstance(cCompany::kTableName(), s.company, false);
    company->Show();
    winCompany* window = nullptr;
    // The window is looked up among the visible top-level widgets; one closed in an earlier round
    // is hidden and does not match.
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* shown = qobject_cast<winCompany*>(top); shown && shown->isVisible())
        window = shown;
    if (!window)
      throw std::runtime_error("no company window");
    // repaint() paints at once, where update() would only queue the paint, so drawing the
    // employees falls within the time taken next.
    window->LB_Jobs()->viewport()->repaint();
    const double opened = ms(start);
    if (round++ % 2 == 0)
      plain();
    // plain() has run exactly once by now, before or after the window, so both counts are set.
    // Employees must match exactly; the unit list need only be non-empty, the 500 being checked on
    // the plain read.
    if (window->LB_Jobs()->ListCount() != employees || window->LB_companyunits()->ListCount() == 0 || units != 500)
      throw std::runtime_error("the window shows other rows than the statements return");
    gTimes["window"].push_back(opened);
    // Manual time is given in seconds: 150 ms becomes 0.15.
    state.SetIterationTime(opened / 1000);
    window->close();
    // Carries out pending deleteLater() calls now, outside the timed span, instead of leaving them
    // to a later round.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
// With nine rounds the median is the fifth of the sorted times (index 9 / 2 = 4).
BENCHMARK(BM_OpenCompany)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
  return BenchMain::Run<QApplication>(argc, argv, BenchMain::Forms::German, [&] {
    BenchMain::RunChosen();

    const double window = median(gTimes["window"]);
    const double plain = median(gTimes["plain"]);
    std::printf("\n%d units, %d employees, medians\n", kLocations * (kDepartmentsEach + 1), kEmployees);
    std::printf("  %-36s %12s  %12s  %7s\n", "", "window", "plain libpq", "ratio");
    // If the benchmark was filtered out, both medians are 0 and the row is left out, which also
    // avoids dividing by zero.
    if (plain > 0)
      std::printf("  %-36s %9.1f ms  %9.1f ms  %6.2fx  (aim <= 1.5x)\n", "open company until filled", window, plain,
                  window / plain);
    std::fflush(stdout);
    // The factory and the setup go while the QApplication still exists; left to static
    // destruction, the setup would outlive it.
    cModel::setWindowFactory({});
    gSetup.reset();
    return 0;
  });
}
