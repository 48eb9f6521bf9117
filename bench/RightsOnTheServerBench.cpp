// What the rights on the server cost: changing and deleting persons as a user with every right,
// whose statements pass the change policy and the delete trigger, beside the same statements of
// an administrator, whom neither binds, measured in the same run.
#include "TestDatabase.h"

#include "db/PgHandles.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

const QString kPassword = QStringLiteral("Bench-Rights-1");

void run(PGconn* conn, const QString& sql)
{
  const PgResultPtr result(PQexec(conn, sql.toUtf8().constData()));
  const ExecStatusType status = PQresultStatus(result.get());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
    throw std::runtime_error(PQresultErrorMessage(result.get()));
}

// Microseconds of one statement.
double timed(PGconn* conn, const QString& sql)
{
  const Clock::time_point start = Clock::now();
  run(conn, sql);
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

struct Logins
{
  PgConnPtr user;
  PgConnPtr admin;
};

Logins& logins()
{
  static Logins held = [] {
    TestDatabase& db = TestDatabase::instance();
    const QString role = db.createLoginRole(QStringLiteral("rechte"), kPassword, {"relavo_users"});
    db.grantEveryRight(role);
    return Logins{db.connectAs(role, kPassword), db.connect()};
  }();
  return held;
}

QString insertRows(int rows)
{
  return "insert into personen (id, vorname, nachname) select 900000 + g, 'Bench', 'Person ' || g "
         "from generate_series(1, " +
         QString::number(rows) + ") g";
}

void BM_ChangeAndDeleteWithRightsAgainstAdministrator(benchmark::State& state)
{
  Logins& l = logins();
  const QString insert = insertRows(int(state.range(0)));
  const QString update = QStringLiteral("update personen set notiz = 'geändert' where id > 900000");
  const QString remove = QStringLiteral("delete from personen where id > 900000");
  double userUpdate = 0, userDelete = 0, adminUpdate = 0, adminDelete = 0;
  for (auto _ : state) {
    // Rows of another creator: the user passes by its general rights, as most users do.
    run(l.admin.get(), insert);
    const double changed = timed(l.user.get(), update);
    const double deleted = timed(l.user.get(), remove);
    userUpdate += changed;
    userDelete += deleted;
    state.SetIterationTime((changed + deleted) / 1e6);
    run(l.admin.get(), insert);
    adminUpdate += timed(l.admin.get(), update);
    adminDelete += timed(l.admin.get(), remove);
  }
  const double n = double(state.iterations());
  state.counters["update_us"] = userUpdate / n;
  state.counters["baseline_admin_update_us"] = adminUpdate / n;
  state.counters["delete_us"] = userDelete / n;
  state.counters["baseline_admin_delete_us"] = adminDelete / n;
  state.counters["update_ratio"] = userUpdate / adminUpdate;
  state.counters["delete_ratio"] = userDelete / adminDelete;
}
BENCHMARK(BM_ChangeAndDeleteWithRightsAgainstAdministrator)
  ->Arg(1)
  ->Arg(1000)
  ->UseManualTime()
  ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
