// The contact history of one person with 10 000 contacts, in one run:
//  - plain libpq: the SELECT of vw_contacts_list by the person, every value of every row read
//    (the baseline);
//  - history: the same rows loaded through cContactSelection, one contact record per row (what
//    the person window lists).
#include "BenchMain.h"
#include "MedianReporter.h"
#include "TestDatabase.h"

#include "db/DB.h"
#include "db/PgHandles.h"
#include "db/cRecordSet.h"
#include "model/contacts/cContact.h"
#include "model/contacts/cContactSelection.h"
#include "model/persons/cPerson.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kContacts = 10000;

qint64 gPerson = 0;
QByteArray gStatement;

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
  gPerson = DB::DB_Select(QStringLiteral("insert into personen (vorname, nachname, emailadresse) values ('Anna', "
                                         "'Historie', 'anna@example.de') returning id"))
              ->getAsInteger(1);
  // Half to the person, half to a job of hers, with subjects, notes and sent times.
  db.exec(
    QStringLiteral(
      "with c as (insert into companies (name) values ('Verlag') returning id), "
      "u as (insert into companyunits (name, companies_id, parent_id) select 'Redaktion', id, 1 from c "
      "returning id), "
      "j as (insert into jobs (personen_id, companyunits_id) select %1, id from u returning id) "
      "insert into contacts (to_table, personen_id, jobs_id, name, notiz, contacttype_id, datetimesentonat) "
      "select case when g % 2 = 0 then 'personen' else 'jobs' end, case when g % 2 = 0 then %1 end, "
      "case when g % 2 = 1 then j.id end, 'Betreff ' || g, 'Notiz zum Kontakt ' || g, (array[1, 3, 7])[1 + g % 3], "
      "timestamp '2020-01-01' + g * interval '1 hour' from generate_series(1, %2) g, j;"
      "analyze contacts; analyze jobs;")
      .arg(gPerson)
      .arg(kContacts));
  gStatement = ("Select * from vw_contacts_list where personen_id=" + QString::number(gPerson)).toUtf8();
}

void BM_PlainLibpqRows(benchmark::State& state)
{
  for (auto _ : state) {
    PgResultPtr r(PQexec(plainConnection(), gStatement.constData()));
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK || PQntuples(r.get()) != kContacts) {
      state.SkipWithError(PQresultErrorMessage(r.get()));
      return;
    }
    const int rows = PQntuples(r.get()), columns = PQnfields(r.get());
    size_t bytes = 0;
    for (int row = 0; row < rows; ++row)
      for (int column = 0; column < columns; ++column)
        bytes += std::strlen(PQgetvalue(r.get(), row, column));
    benchmark::DoNotOptimize(bytes);
  }
}

void BM_HistoryThroughContactSelection(benchmark::State& state)
{
  const auto person = cModel::Load<cPerson>(cID(gPerson, false));
  for (auto _ : state) {
    const auto history = cContactSelection::NewInstanceForContactpartner(*person);
    if (history->Count() != kContacts) {
      state.SkipWithError("wrong number of contacts");
      return;
    }
    benchmark::DoNotOptimize(history->getContactForIndex(kContacts - 1)->Bezeichnung(false));
  }
}

}  // namespace

int main(int argc, char** argv)
{
  return BenchMain::Run<QCoreApplication>(argc, argv, [&] {
    prepare();
    return RunAgainstBaseline(
      {"BM_PlainLibpqRows", BM_PlainLibpqRows, "plain libpq select"},
      {"BM_HistoryThroughContactSelection", BM_HistoryThroughContactSelection, "cContactSelection"},
      [] { return QStringLiteral("the history of one person with %1 contacts").arg(kContacts).toStdString(); },
      "<= 1.5x");
  });
}
