// A person renamed and committed on a second connection, to the CRM list of the main window
// showing the new name, among 100 000 persons; against a raw libpq client that listens on the
// same channel, waits on its socket and then fetches the list's query once. The ratio tells what
// the window adds to the bare notification and fetch: its poll, the reload on the query thread,
// building the rows and putting them in the list with the user's selection kept.
#include "BenchLibpq.h"
#include "BenchMain.h"
#include "EventWait.h"
#include "TestDatabase.h"

#include "MedianReporter.h"

#include "db/DB.h"
#include "db/IF_NotificationReceivers.h"
#include "db/PgHandles.h"
#include "db/cClientNotificationHandler.h"
#include "db/cModelID.h"
#include "db/cSQLQuery.h"
#include "foundation/ApplicationState.h"
#include "ui/lists/cFlatRecordSetDisplayer.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/main/cRecordSetDisplayTimer.h"
#include "ui/windows/main/winMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScopeGuard>
#include <QTimer>

#include <stdexcept>
#include <string>

namespace {

constexpr int kPersons = 100000;
// The renamed person, in the middle of the list.
constexpr int kRenamed = 950000 + kPersons / 2;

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
  QByteArray listSql;
  int change = 0;
};

Setup& setup()
{
  static Setup s;
  return s;
}

QString nameOf(int change) { return QStringLiteral("Umbenannt %1").arg(change); }

void commitRename()
{
  Setup& s = setup();
  BenchLibpq::exec(
    s.writer.get(),
    QStringLiteral("update personen set vorname = '%1' where id = %2").arg(nameOf(++s.change)).arg(kRenamed));
}

void drain(PGconn* conn)
{
  PQconsumeInput(conn);
  while (PGnotify* n = PQnotifies(conn))
    PQfreemem(n);
}

// Lets the window take in whatever is still on its way, until its list has been quiet a while.
void settle()
{
  winMain* window = setup().window;
  QElapsedTimer quiet;
  quiet.start();
  while (quiet.elapsed() < 300) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (window->IsLoadingPage(winMain::kPageCRM) || window->RecordSetDisplayTimer->isActive())
      quiet.restart();
  }
}

bool shows(const QString& text)
{
  cModelIDListbox* list = setup().window->LBData;
  const int row = list->getRowForModelId(cModelID(QStringLiteral("personen:%1").arg(kRenamed)));
  if (row < 0)
    return false;
  for (int column = 0; column < list->ColumnCount(); ++column)
    if (list->Cell(row, column).contains(text))
      return true;
  return false;
}

bool waitUntil(const std::function<bool()>& condition, int ms) { return EventWait::until(condition, ms); }

void prepare()
{
  TestDatabase& db = TestDatabase::instance();
  Setup& s = setup();
  s.writer = db.connect();
  s.listener = db.connect();
  BenchLibpq::exec(s.writer.get(), QStringLiteral("insert into personen (id, vorname, nachname) "
                                                  "select 950000 + g, 'Vorname ' || g, 'Nachname ' || g "
                                                  "from generate_series(1, %1) g")
                                     .arg(kPersons));
  BenchLibpq::exec(s.writer.get(), "analyze");
  BenchLibpq::exec(s.listener.get(), "LISTEN personen");

  db.pointDBModuleAtAdministrator();
  DB::DB_InitUserConnection();
  cClientNotificationHandler::SetReceivers(std::make_shared<Receivers>());
  ApplicationState::setUserLoggedIn(true);
  s.window = winMain::OpenNew();
  if (!s.window)
    throw std::runtime_error("no main window");
  // The window opens on every record.
  if (!waitUntil([] { return shows(QStringLiteral("Vorname")); }, 120000))
    throw std::runtime_error("the CRM list did not show the persons");
  cModelIDListbox* list = s.window->LBData;
  const int row = list->getRowForModelId(cModelID(QStringLiteral("personen:%1").arg(kRenamed)));
  list->setListIndex(row);
  list->scrollTo(list->rowIndex(row));
  s.listSql = s.window->RecordSetDisplayer()->SQLQuery()->getSelectSQL(false).toUtf8();
}

void BM_ListenAndFetch(benchmark::State& state)
{
  Setup& s = setup();
  // The window does not follow these renames: the baseline has the machine to itself.
  const std::shared_ptr<IF_NotificationReceivers> receivers = cClientNotificationHandler::Receivers();
  cClientNotificationHandler::SetReceivers(nullptr);
  const auto restore = qScopeGuard([&] { cClientNotificationHandler::SetReceivers(receivers); });
  for (auto _ : state) {
    state.PauseTiming();
    settle();
    drain(s.listener.get());
    state.ResumeTiming();
    commitRename();
    BenchLibpq::awaitNotification(s.listener.get());
    PgResultPtr rows(PQexec(s.listener.get(), s.listSql.constData()));
    if (PQresultStatus(rows.get()) != PGRES_TUPLES_OK || PQntuples(rows.get()) < kPersons) {
      state.SkipWithError("the plain fetch failed");
      return;
    }
  }
}

void BM_CommitToFollowingList(benchmark::State& state)
{
  Setup& s = setup();
  for (auto _ : state) {
    state.PauseTiming();
    settle();
    state.ResumeTiming();
    commitRename();
    const QString name = nameOf(s.change);
    // Looked at once per display, and the thread sleeps in between: the list is not searched
    // while it loads.
    QEventLoop loop;
    const QMetaObject::Connection quit =
      QObject::connect(s.window->RecordSetDisplayer(), &cRecordSetDisplayer::Displayed, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    QElapsedTimer limit;
    limit.start();
    while (!shows(name) && limit.elapsed() < 20000)
      loop.exec();
    QObject::disconnect(quit);
    if (!shows(name)) {
      state.SkipWithError("the CRM list did not follow");
      return;
    }
  }
}

}  // namespace

int main(int argc, char** argv)
{
  return BenchMain::Run<QApplication>(argc, argv, [&] {
    prepare();
    const int result =
      RunAgainstBaseline({"BM_ListenAndFetch", BM_ListenAndFetch, "raw libpq listener and plain fetch"},
                         {"BM_CommitToFollowingList", BM_CommitToFollowingList, "commit to the CRM list following"},
                         [] { return "a committed rename, " + std::to_string(kPersons) + " persons in the CRM list"; });
    cClientNotificationHandler::SetReceivers(nullptr);
    setup().window->close();
    return result;
  });
}
