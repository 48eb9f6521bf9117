// The tree of lists beside the CRM list, read by a user's login (row rules and all) as the main
// window reads it: the plain view and the view with sums, for 300, 3 000 and 30 000 lists, each
// with the server's JIT compilation as configured (PostgreSQL's default: on above a plan cost of
// 100 000) and with "jit = off", as the program's sessions set it. Every tenth list holds nine
// sub-lists, and every list is open, so that the tree shows each row.
//
// The plain view is the baseline of the sums: both walk the same trees, the sums add one pass
// over the entries' paths, so their ratio stays flat as the tree grows (linear) instead of growing
// with it. Beside each wall time the server's own time (EXPLAIN ANALYZE's execution time, JIT
// included) tells what a busy machine does not stretch.
#include "BenchLibpq.h"
#include "TestDatabase.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRounds = 5;
constexpr int kFirstId = 960000;
const char* const kPlain = "select * from vw_hllist_verteiler_companytypes_ressorts_recursive";
const char* const kSums = "select * from vw_hllist_verteiler_companytypes_ressorts_recursive_numofsubs";

double median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Wall time of the whole fetch and the server's execution time, in ms.
std::pair<double, double> timeOnce(PGconn* conn, const char* sql)
{
  QElapsedTimer clock;
  clock.start();
  PgResultPtr rows(PQexec(conn, sql));
  const double wall = double(clock.nsecsElapsed()) / 1e6;
  if (PQresultStatus(rows.get()) != PGRES_TUPLES_OK)
    throw std::runtime_error(PQresultErrorMessage(rows.get()));
  const QByteArray explain = QByteArray("explain (analyze, format json) ") + sql;
  PgResultPtr plan(PQexec(conn, explain.constData()));
  const QRegularExpressionMatch time = QRegularExpression(QStringLiteral(R"("Execution Time": ([0-9.]+))"))
                                         .match(QString::fromUtf8(PQgetvalue(plan.get(), 0, 0)));
  const double server = time.hasMatch() ? time.captured(1).toDouble() : 0;
  return {wall, server};
}

void fill(TestDatabase& db, int lists, int userId)
{
  // Tens: a list under the top row and nine below it.
  db.exec(QStringLiteral("insert into verteiler (id, bezeichnung, parent_id, verteilertyp_id, num_eintraege) "
                         "select %1 + g, 'Baumliste ' || g, case when g % 10 = 0 then 3 else %1 + g - g % 10 end, 1, "
                         "g % 17 from generate_series(0, %2 - 1) g order by g")
            .arg(kFirstId)
            .arg(lists));
  db.exec(QStringLiteral("insert into verteiler_expanded (verteiler_id, rvusers_id) select %1 + g, %3 "
                         "from generate_series(0, %2 - 1, 10) g")
            .arg(kFirstId)
            .arg(lists)
            .arg(userId));
  db.exec(QStringLiteral("analyze verteiler, verteiler_expanded"));
}

}  // namespace

int main()
{
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  TestDatabase& db = TestDatabase::instance();
  const QString role =
    db.createLoginRole(QStringLiteral("treebench"), QStringLiteral("Baum-Bank-91"), {"relavo_users"});
  db.grantEveryRight(role);
  const PgConnPtr user = db.connectAs(role, QStringLiteral("Baum-Bank-91"));
  PgResultPtr id(PQexec(user.get(),
                        "select f_rvusers_get_current_id(), pg_jit_available(), "
                        "current_setting('jit'), current_setting('jit_above_cost')"));
  const int userId = QByteArray(PQgetvalue(id.get(), 0, 0)).toInt();
  std::printf("tree of lists as a user reads it; JIT available: %s, jit = %s above cost %s; median of %d\n",
              PQgetvalue(id.get(), 0, 1), PQgetvalue(id.get(), 0, 2), PQgetvalue(id.get(), 0, 3), kRounds);
  std::printf("  %7s  %-6s %21s %21s %7s\n", "lists", "jit", "plain view (wall/srv)", "with sums (wall/srv)",
              "sums/plain");
  for (const int lists : {300, 3000, 30000}) {
    fill(db, lists, userId);
    for (const char* jit : {"on", "off"}) {
      BenchLibpq::exec(user.get(), QStringLiteral("set jit = %1").arg(QString::fromLatin1(jit)));
      std::vector<double> plainWall, plainServer, sumsWall, sumsServer;
      timeOnce(user.get(), kPlain);
      for (int round = 0; round < kRounds; ++round) {
        const auto [pw, ps] = timeOnce(user.get(), kPlain);
        const auto [sw, ss] = timeOnce(user.get(), kSums);
        plainWall.push_back(pw);
        plainServer.push_back(ps);
        sumsWall.push_back(sw);
        sumsServer.push_back(ss);
      }
      std::printf("  %7d  %-6s %9.1f / %7.1f ms %9.1f / %7.1f ms %7.2f\n", lists, jit, median(plainWall),
                  median(plainServer), median(sumsWall), median(sumsServer), median(sumsWall) / median(plainWall));
    }
    db.exec(QStringLiteral("delete from verteiler where id >= %1").arg(kFirstId));
  }
  return 0;
}
