// A clipping changed and committed on a second connection, to the clippings page of the main
// window showing the list loaded again, against a raw libpq client that listens on the same
// channel and waits on its socket. The window's time holds the notification's way to it and the
// reload of the list, so the ratio tells what the reload adds to the bare notification.
#include "BenchLibpq.h"
#include "BenchMain.h"
#include "EventWait.h"
#include "TestDatabase.h"

#include "MedianReporter.h"

#include "db/DB.h"
#include "db/IF_NotificationReceivers.h"
#include "db/PgHandles.h"
#include "db/cClientNotificationHandler.h"
#include "foundation/ApplicationState.h"
#include "ui/lists/cFlatRecordSetDisplayer.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/main/winMain.h"

#include <QApplication>
#include <QElapsedTimer>

#include <stdexcept>
#include <string>

namespace {

constexpr int kClippings = 500;

struct Receivers : public IF_NotificationReceivers
{
  std::vector<IF_MainWindowNotifications*> getNewwinMains() override
  {
    std::vector<IF_MainWindowNotifications*> windows;
    for (winMain* window : winMain::Instances())
      windows.push_back(window);
    return windows;
  }
  IF_CompanyTypesWindowNotifications* getWinCompanyTypes(bool) override { return nullptr; }
  void ReloadPermissionvalues() override {}
};

struct Setup
{
  winMain* window = nullptr;
  PgConnPtr writer;
  PgConnPtr listener;
  int displays = 0;
  int change = 0;
};

Setup& setup()
{
  static Setup s;
  return s;
}

void commitChange()
{
  Setup& s = setup();
  BenchLibpq::exec(s.writer.get(),
                   QStringLiteral("update clippings set headline = 'Stand %1' where id = 94401").arg(++s.change));
}

// Drops what arrived before; then waits on the socket for the next notification.
void drain(PGconn* conn)
{
  PQconsumeInput(conn);
  while (PGnotify* n = PQnotifies(conn))
    PQfreemem(n);
}

// Lets the window take in whatever is still on its way.
void settle()
{
  QElapsedTimer quiet;
  quiet.start();
  while (quiet.elapsed() < 100)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void prepare()
{
  TestDatabase& db = TestDatabase::instance();
  Setup& s = setup();
  s.writer = db.connect();
  s.listener = db.connect();
  BenchLibpq::exec(s.writer.get(), QStringLiteral("insert into companies (id, name) values (94400, 'Tagblatt')"));
  BenchLibpq::exec(s.writer.get(),
                   QStringLiteral("insert into clippings (id, headline, companies_id) "
                                  "select 94400 + g, 'Bericht ' || g, 94400 from generate_series(1, %1) g")
                     .arg(kClippings));
  BenchLibpq::exec(s.writer.get(),
                   QStringLiteral("insert into clippings_companies (clippings_id, companies_id, auflage) "
                                  "select 94400 + g, 94400, g from generate_series(1, %1) g")
                     .arg(kClippings));
  BenchLibpq::exec(s.listener.get(), QStringLiteral("LISTEN clippings"));

  db.pointDBModuleAtAdministrator();
  DB::DB_InitUserConnection();
  cClientNotificationHandler::SetReceivers(std::make_shared<Receivers>());
  ApplicationState::setUserLoggedIn(true);
  s.window = winMain::OpenNew();
  if (!s.window)
    throw std::runtime_error("no main window");
  s.window->HandleShowHideModulRequest(QStringLiteral("Clippings"));
  QObject::connect(s.window->ClippingRecordSetDisplayer(), &cRecordSetDisplayer::Displayed, s.window,
                   [&s] { ++s.displays; });
}

void BM_RawListener(benchmark::State& state)
{
  Setup& s = setup();
  for (auto _ : state) {
    state.PauseTiming();
    settle();
    drain(s.listener.get());
    state.ResumeTiming();
    commitChange();
    BenchLibpq::awaitNotification(s.listener.get());
  }
}

void BM_CommitToReloadedList(benchmark::State& state)
{
  Setup& s = setup();
  for (auto _ : state) {
    state.PauseTiming();
    settle();
    const int before = s.displays;
    state.ResumeTiming();
    commitChange();
    if (!EventWait::until([&s, before] { return s.displays != before; }, 10000)) {
      state.SkipWithError("the list was not loaded again");
      return;
    }
  }
}

}  // namespace

int main(int argc, char** argv)
{
  return BenchMain::Run<QApplication>(argc, argv, [&] {
    prepare();
    const int result = RunAgainstBaseline(
      {"BM_RawListener", BM_RawListener, "raw libpq listener"},
      {"BM_CommitToReloadedList", BM_CommitToReloadedList, "commit to reloaded clippings list"},
      [] { return "a committed clipping change, " + std::to_string(kClippings) + " clippings on the page"; });
    cClientNotificationHandler::SetReceivers(nullptr);
    setup().window->close();
    return result;
  });
}
