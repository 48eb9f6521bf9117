// The unsubscriber check for the 50 000 addresses of a recipient list, 5 000 of them unsubscribed,
// in one run:
//  - plain libpq: the same addresses as one citext[] parameter of "= any($1::citext[])" (the
//    baseline);
//  - the check's query: f_getUnsubscribersAmongEmails, limited to the caller's installation and
//    the client company, with the addresses as one array parameter, through the program's
//    connection, as the template window asks it.
// Aim: the check at most 1.2 times the plain query.
#include "BenchLibpq.h"
#include "BenchMain.h"
#include "MedianReporter.h"
#include "TestDatabase.h"

#include "db/DB.h"
#include "db/PgHandles.h"
#include "mail/UnsubscriberCheck.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStringList>

namespace {

constexpr int kAddresses = 50000;
constexpr int kUnsubscribed = 5000;

QStringList gAddresses;
QByteArray gArrayParameter;

PGconn* plainConnection()
{
  static const PgConnPtr conn = TestDatabase::instance().connectAsAdministrator();
  return conn.get();
}

void prepare()
{
  TestDatabase& db = TestDatabase::instance();
  db.pointDBModuleAtAdministrator();
  db.exec(QStringLiteral("delete from unsubscriber; insert into unsubscriber (email) select 'Empfaenger' || g || "
                         "'@example.org' from generate_series(1, %1, %2) g; analyze unsubscriber;")
            .arg(kAddresses)
            .arg(kAddresses / kUnsubscribed));
  gArrayParameter = "{";
  for (int i = 1; i <= kAddresses; ++i) {
    gAddresses << QStringLiteral("empfaenger%1@example.org").arg(i);
    gArrayParameter += (i > 1 ? "," : "") + gAddresses.back().toUtf8();
  }
  gArrayParameter += "}";
}

void BM_PlainAnyQuery(benchmark::State& state)
{
  for (auto _ : state) {
    const char* values[] = {gArrayParameter.constData()};
    PgResultPtr r(PQexecParams(plainConnection(), "select email from unsubscriber where email = any($1::citext[])", 1,
                               nullptr, values, nullptr, nullptr, 0));
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK || PQntuples(r.get()) != kUnsubscribed) {
      state.SkipWithError(PQresultErrorMessage(r.get()));
      return;
    }
  }
}

void BM_UnsubscriberCheck(benchmark::State& state)
{
  for (auto _ : state) {
    const QStringList found = UnsubscriberCheck::Among(gAddresses, std::nullopt);
    if (found.size() != kUnsubscribed) {
      state.SkipWithError("wrong number of unsubscribers");
      return;
    }
  }
}

}  // namespace

int main(int argc, char** argv)
{
  return BenchMain::Run<QCoreApplication>(argc, argv, [&] {
    prepare();
    return RunAgainstBaseline({"BM_PlainAnyQuery", BM_PlainAnyQuery, "plain libpq = any($1::citext[])"},
                              {"BM_UnsubscriberCheck", BM_UnsubscriberCheck, "f_getUnsubscribersAmongEmails"}, [] {
                                return QStringLiteral("the unsubscriber check for %1 addresses (aim: ratio <= 1.2)")
                                  .arg(kAddresses)
                                  .toStdString();
                              });
  });
}
