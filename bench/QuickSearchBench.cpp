// The quick search "Personen - Nachname" over 100 000 persons on the main window: from the search
// request to the last row shown, against the same statement fetched through plain libpq on a
// connection of the same login. The statement runs in the connection's query thread and its rows
// are built there; the main thread only takes them.
#include "BenchLibpq.h"
#include "BenchMain.h"
#include "EventWait.h"
#include "TestDatabase.h"

#include "MedianReporter.h"

#include "db/DB.h"
#include "db/PgHandles.h"
#include "db/cListViewRecordSet.h"
#include "foundation/ApplicationState.h"
#include "ui/lists/cFlatRecordSetDisplayer.h"
#include "ui/lists/cHierarchicalRecordSetDisplayer.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/main/winMain.h"

#include <QApplication>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

constexpr int kPersons = 100000;
// Every tenth person's last name begins so.
const QString kText = QStringLiteral("Suchname");

struct Setup
{
  winMain* window = nullptr;
  QString sql;
  PgConnPtr baseline;
  int displays = 0;
  int found = 0;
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
  PgConnPtr plain = db.connect();
  BenchLibpq::exec(plain.get(),
                   QStringLiteral("insert into personen (id, vorname, nachname) select 9500000 + g, 'Vorname ' || "
                                  "(g % 997), case when g % 10 = 0 then 'Suchname ' else 'Nachname ' end || "
                                  "(g * 7919 % %1) from generate_series(1, %1) g; analyze personen")
                     .arg(kPersons));
  db.pointDBModuleAtAdministrator();
  DB::DB_InitUserConnection();
  ApplicationState::setUserLoggedIn(true);
  s.window = winMain::OpenNew();
  if (!s.window)
    throw std::runtime_error("no main window");
  // The same login as the program, with the row rules its session pays; connected after the
  // program's login, which ends the older sessions of its login.
  s.baseline = db.connectAsAdministrator();
  s.sql = cListViewRecordSet::getSQLForBeginningPartOfNachname(kText);
  PgResultPtr res(PQexec(s.baseline.get(), s.sql.toUtf8().constData()));
  s.found = PQntuples(res.get());
  if (s.found == 0)
    throw std::runtime_error("the statement finds nobody: " + std::string(PQresultErrorMessage(res.get())) + " " +
                             s.sql.toStdString());
  QObject::connect(s.window->HierarchicalRecordSetDisplayer(), &cRecordSetDisplayer::Displayed, s.window,
                   [&s] { ++s.displays; });
  QObject::connect(s.window->FlatRecordsetDisplayer(), &cRecordSetDisplayer::Displayed, s.window,
                   [&s] { ++s.displays; });
  s.window->InitSearchFieldMenu(QStringLiteral("Personen - Nachname"));
}

void BM_PlainFetch(benchmark::State& state)
{
  Setup& s = setup();
  const QByteArray sql = s.sql.toUtf8();
  for (auto _ : state) {
    PgResultPtr res(PQexec(s.baseline.get(), sql.constData()));
    if (PQntuples(res.get()) != s.found)
      state.SkipWithError("the plain fetch found other rows");
  }
}

void BM_SearchToLastRowShown(benchmark::State& state)
{
  Setup& s = setup();
  for (auto _ : state) {
    const int before = s.displays;
    s.window->HandleQuickSearchRequest(kText);
    if (!EventWait::until([&s, before] { return s.displays != before; }, 120000)) {
      state.SkipWithError("the rows did not arrive");
      return;
    }
    if (s.window->LBData->ListCount() < s.found)
      state.SkipWithError("the list shows fewer rows");
  }
}

}  // namespace

int main(int argc, char** argv)
{
  return BenchMain::Run<QApplication>(argc, argv, [&] {
    prepare();
    const int result =
      RunAgainstBaseline({"BM_PlainFetch", BM_PlainFetch, "plain libpq fetch"},
                         {"BM_SearchToLastRowShown", BM_SearchToLastRowShown, "quick search to last row shown"}, [] {
                           return "quick search \"Personen - Nachname\" \"" + kText.toStdString() + "\" over " +
                                  std::to_string(kPersons) + " persons, " + std::to_string(setup().found) + " rows";
                         });
    setup().window->close();
    return result;
  });
}
