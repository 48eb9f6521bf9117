// Opening the person window for a person with 50 jobs, 5 000 contacts (half of them to its jobs)
// and 200 list memberships: from the record's Show to the window shown with every page filled,
// against plain libpq reads of the same rows (person, jobs, contacts, list entries, departments),
// printed as a ratio of medians.
#include "BenchMain.h"
#include "BenchTimes.h"
#include "TestDatabase.h"

#include "db/DB.h"
#include "db/cPGDatabase.h"
#include "model/cModel.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/detail/winDetail.h"
#include "ui/windows/person/winPerson.h"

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

constexpr int kJobs = 50;
constexpr int kContacts = 5000;
constexpr int kMemberships = 200;

std::map<std::string, std::vector<double>> gTimes;

// Holds what every round shares: the inserted rows, a plain connection and the program's own
// connection. The constructor does all the work, so the rows are in place before either side is
// measured.
struct Setup
{
  Setup()
  {
    TestDatabase& db = TestDatabase::instance();
    // With 50 jobs the ids run from 900001 to 900050. Contacts with an even g go to the person,
    // those with an odd g to job 900001 + g % 50: g = 1 and g = 51 both reach job 900002, so 2500
    // contacts share 25 jobs. Lists 1 to 100 take the person, lists 101 to 200 the jobs, two lists
    // for each job. The closing analyze gives the planner figures for the new rows.
    db.exec(
      QStringLiteral(
        "insert into companies (id, name) values (900001, 'Bench Verlag');"
        "insert into companyunits (id, name, type, companies_id, parent_id) select 900000 + g, 'Einheit ' || g, "
        "'Standort', 900001, 1 from generate_series(1, %1) g;"
        "insert into personen (id, vorname, nachname) values (900001, 'Bene', 'Bench');"
        "insert into jobs (id, personen_id, companyunits_id, jobstatus_id) select 900000 + g, 900001, 900000 + g, "
        "6 from generate_series(1, %1) g;"
        "insert into contacts (contacttype_id, name, datetimesentonat, to_table, personen_id, jobs_id) select 1, "
        "'Kontakt ' || g, timestamp '2026-01-01' + g * interval '1 hour', case when g % 2 = 0 then 'personen' "
        "else 'jobs' end, case when g % 2 = 0 then 900001 end, case when g % 2 = 1 then 900001 + g % %1 end "
        "from generate_series(1, %2) g;"
        "insert into verteiler (id, bezeichnung, parent_id, verteilertyp_id) select 900000 + g, 'Liste ' || g, 3, "
        "1 from generate_series(1, %3) g;"
        "insert into personen_verteiler (verteiler_id, personen_id) select 900000 + g, 900001 from "
        "generate_series(1, %3 / 2) g;"
        "insert into jobs_verteiler (verteiler_id, jobs_id) select 900000 + g, 900001 + g % %1 from "
        "generate_series(%3 / 2 + 1, %3) g;"
        "analyze companies; analyze companyunits; analyze personen; analyze jobs; analyze contacts; "
        "analyze verteiler; analyze personen_verteiler; analyze jobs_verteiler")
        .arg(kJobs)
        .arg(kContacts)
        .arg(kMemberships));
    db.pointDBModuleAtAdministrator();
    plain = db.connectAsAdministrator();
    connection = DB::getUserConnection(true, true);
    cModel::setWindowFactory([](cModel& record) { return winPerson::MakeFor(record); });
    // Without a fade, the measured time holds no waiting for an animation.
    winDetail::setFadeSeconds(0);
  }
  PgConnPtr plain;
  std::shared_ptr<cPGDatabase> connection;
};

// A pointer and not a static object, so that main can release the connections at a point of its
// choosing.
std::unique_ptr<Setup> gSetup;

Setup& setup()
{
  if (!gSetup)
    gSetup = std::make_unique<Setup>();
  return *gSetup;
}

// The rows the window shows, read as they come.
int plainReads(PGconn* connection)
{
  // PQexec returns once the whole result has arrived, so this side pays for query and transfer,
  // but converts no cell.
  static const char* const kStatements[] = {
    "select * from vw_personen_detail where id=900001",
    "select * from vw_jobs_detail where personen_id=900001",
    "select * from vw_contacts_list where personen_id=900001",
    "select * from f_verteilereintraege_getfor_model_id('personen',900001)",
    "select * from f_ressorts_getfor_personen_id(900001)",
  };
  int rows = 0;
  for (const char* statement : kStatements) {
    PgResultPtr result(PQexec(connection, statement));
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
      throw std::runtime_error(PQresultErrorMessage(result.get()));
    rows += PQntuples(result.get());
  }
  return rows;
}

// The order within a round alternates, so that neither side always finds the caches warmed by the
// other. Round 0 opens the window first, round 1 reads plainly first; over nine rounds the window
// goes first five times.
void BM_OpenPersonWindow(benchmark::State& state)
{
  Setup& s = setup();
  int round = 0;
  for (auto _ : state) {
    const auto plain = [&] {
      const auto start = Clock::now();
      plainReads(s.plain.get());
      gTimes["plain"].push_back(ms(start));
    };
    if (round % 2 == 1)
      plain();
    const auto start = Clock::now();
    std::shared_ptr<cModel> person = cModel::NewInstance(QStringLiteral("personen"), 900001, false);
    person->Show();
    auto* window = dynamic_cast<winPerson*>(person->getInputWindow(false));
    if (!window)
      throw std::runtime_error("no person window");
    QCoreApplication::processEvents();
    // repaint() paints at once, where update() would only queue it; the drawing of the contact
    // list thus falls inside the measured time.
    window->LB_Contacts()->viewport()->repaint();
    const double opened = ms(start);
    // The window's time is already taken here, so the plain reads don't count towards it. The
    // increment belongs to this test: the one above still sees the old value, and each round reads
    // plainly exactly once.
    if (round++ % 2 == 0)
      plain();
    // Checked after the clock has stopped. The contact list must show all 5000, those of the jobs
    // included, or a half-filled window would pass as a fast one.
    if (window->LB_Contacts()->ListCount() != kContacts || window->LB_Jobs()->ListCount() != kJobs ||
        window->LB_Verteiler()->ListCount() != kMemberships)
      throw std::runtime_error("the window shows other rows than the person has");
    gTimes["window"].push_back(opened);
    // The library wants seconds: 250 ms becomes 0.25.
    state.SetIterationTime(opened / 1000);
    window->close();
    // Deferred deletes wait for control to return to an event loop, which doesn't happen between
    // rounds. Sending them here keeps closed windows from piling up, outside the measured time.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
BENCHMARK(BM_OpenPersonWindow)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
  return BenchMain::Run<QApplication>(argc, argv, BenchMain::Forms::German, [&] {
    BenchMain::RunChosen();

    const double window = median(gTimes["window"]);
    const double plain = median(gTimes["plain"]);
    std::printf("\nperson with %d jobs, %d contacts, %d list memberships, medians\n", kJobs, kContacts, kMemberships);
    std::printf("  %-36s %12s  %12s  %7s\n", "", "window", "plain libpq", "ratio");
    // Guards the division when no plain time was recorded, as when a filter leaves the benchmark
    // out. 300 ms against 200 ms prints 1.50x.
    if (plain > 0)
      std::printf("  %-36s %9.1f ms  %9.1f ms  %6.2fx  (aim <= 1.5x)\n", "open until shown and filled", window, plain,
                  window / plain);
    std::fflush(stdout);
    cModel::setWindowFactory({});
    // Done inside the callback; left to itself, the global would let go of its connections only
    // after main has returned.
    gSetup.reset();
    return 0;
  });
}
