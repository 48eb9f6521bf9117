// A CRM list of 100 000 persons on the main window's data list, from the request to the last row
// shown, against a plain libpq fetch of the same statement on a connection of its own. The list's
// statement runs in the connection's query thread and its rows are built there; the main thread
// only takes them in one step. Aim: at most 1.5 times the plain fetch.
#include "BenchLibpq.h"
#include "BenchMain.h"
#include "EventWait.h"
#include "TestDatabase.h"

#include "MedianReporter.h"

#include "db/DB.h"
#include "db/PgHandles.h"
#include "db/cIDList.h"
#include "db/cListViewRecordSet.h"
#include "db/cModelID.h"
#include "db/cTable.h"
#include "foundation/ApplicationState.h"
#include "ui/lists/cFlatRecordSetDisplayer.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/main/winMain.h"

#include <QApplication>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

constexpr int kPersons = 100000;
constexpr int kListId = 94300;

struct Setup
{
  winMain* window = nullptr;
  QString sql;
  PgConnPtr plain;
  PgConnPtr baseline;
  int displays = 0;
};

Setup& setup()
{
  static Setup s;
  return s;
}

void prepare()
{
  TestDatabase& db = TestDatabase::instance();
  Setup& s = setup();
  s.plain = db.connect();
  BenchLibpq::exec(s.plain.get(),
                   QStringLiteral("insert into personen (id, vorname, nachname, emailadresse) "
                                  "select 9400000 + g, 'Vorname ' || (g % 997), 'Nachname ' || (g * 7919 % %1), "
                                  "'person' || g || '@example.org' from generate_series(1, %1) g")
                     .arg(kPersons));
  BenchLibpq::exec(s.plain.get(),
                   QStringLiteral("insert into verteiler (id, bezeichnung) values (%1, 'Last')").arg(kListId));
  BenchLibpq::exec(s.plain.get(), QStringLiteral("insert into personen_verteiler (personen_id, verteiler_id) "
                                                 "select 9400000 + g, %1 from generate_series(1, %2) g")
                                    .arg(kListId)
                                    .arg(kPersons));
  // The tables filled here only: the login may not analyze the system catalogs.
  BenchLibpq::exec(s.plain.get(), QStringLiteral("analyze personen, verteiler, personen_verteiler"));

  db.pointDBModuleAtAdministrator();
  DB::DB_InitUserConnection();
  ApplicationState::setUserLoggedIn(true);
  // The baseline fetches as the program's login, with the row rules its session pays. It connects
  // after the program's login: the program ends the other sessions of its login when it logs in.
  s.baseline = db.connectAsAdministrator();
  s.window = winMain::OpenNew();
  if (!s.window)
    throw std::runtime_error("no main window");
  s.sql =
    cListViewRecordSet::getSQLForVerteilerIDs(cIDList(cModelID(cTable(QStringLiteral("verteiler")), qint64(kListId))));
  QObject::connect(s.window->FlatRecordsetDisplayer(), &cRecordSetDisplayer::Displayed, s.window,
                   [&s] { ++s.displays; });
}

void BM_PlainFetch(benchmark::State& state)
{
  Setup& s = setup();
  const QByteArray sql = s.sql.toUtf8();
  for (auto _ : state) {
    PgResultPtr res(PQexec(s.baseline.get(), sql.constData()));
    if (PQresultStatus(res.get()) != PGRES_TUPLES_OK) {
      state.SkipWithError(PQerrorMessage(s.baseline.get()));
      return;
    }
    if (PQntuples(res.get()) != kPersons) {
      state.SkipWithError("the plain fetch found other rows");
      return;
    }
  }
}

void BM_RequestToLastRowShown(benchmark::State& state)
{
  Setup& s = setup();
  for (auto _ : state) {
    const int before = s.displays;
    s.window->ExecuteSQLForPage(winMain::kPageCRM, s.sql, false);
    if (!EventWait::until([&s, before] { return s.displays != before; }, 120000)) {
      state.SkipWithError("the rows did not arrive");
      return;
    }
    if (s.window->LBData->ListCount() != kPersons)
      state.SkipWithError("the list shows other rows");
  }
}

}  // namespace

int main(int argc, char** argv)
{
  return BenchMain::Run<QApplication>(argc, argv, [&] {
    prepare();
    const int result = RunAgainstBaseline(
      {"BM_PlainFetch", BM_PlainFetch, "plain libpq fetch"},
      {"BM_RequestToLastRowShown", BM_RequestToLastRowShown, "request to last row shown"},
      [] { return std::to_string(kPersons) + " persons of one CRM list on the main window's data list"; }, "<= 1.5x");
    setup().window->close();
    return result;
  });
}
