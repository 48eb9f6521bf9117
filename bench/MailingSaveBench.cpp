// Saving a mailing with 10 000 recipients, in one run (aim: the function <= 1.5x the COPY):
//  - COPY: the same 10 000 delivery rows copied into contacts over plain libpq (the baseline);
//  - the save's statement: f_emailsendings_savecontacts with the five arrays of the recipient
//    list, as the template window queues it at a first save.
// Each round deletes the rows again, so every round writes all of them anew.
#include "BenchLibpq.h"
#include "BenchMain.h"
#include "MedianReporter.h"
#include "TestDatabase.h"

#include "db/PgHandles.h"
#include "foundation/IntegerExtensions.h"
#include "foundation/StringExtensions.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStringList>

namespace {

// The insert and select texts in prepare spell out 10000 themselves, so another count has to be
// changed there too; this constant only feeds the printed title.
constexpr int kRecipients = 10000;

// Filled once by prepare and only read by the rounds, so building the long statement texts is not
// part of any measured time.
qint64 gSending = 0;
QList<qint64> gPersons;
QByteArray gSave;
QByteArray gCopyData;
QByteArray gDelete;

// The connection is opened at the first call and then shared, so the begin, the COPY, the commit
// and PQerrorMessage all concern the same session.
PGconn* plainConnection()
{
  static const PgConnPtr conn = TestDatabase::instance().connect();
  return conn.get();
}

// Reads the first column of the first row as a number. An insert passes the status check only with
// a returning clause, since without one it yields PGRES_COMMAND_OK and this throws.
qint64 value(const char* sql)
{
  PgResultPtr r(PQexec(plainConnection(), sql));
  if (PQresultStatus(r.get()) != PGRES_TUPLES_OK)
    throw std::runtime_error(PQresultErrorMessage(r.get()));
  return QByteArray(PQgetvalue(r.get(), 0, 0)).toLongLong();
}

void prepare()
{
  PGconn* conn = plainConnection();
  BenchLibpq::exec(conn,
                   "insert into personen (vorname, nachname) select 'Person', 'Nr. ' || g "
                   "from generate_series(1, 10000) g");
  PgResultPtr ids(PQexec(conn, "select id from personen where vorname = 'Person' order by id limit 10000"));
  for (int row = 0; row < PQntuples(ids.get()); ++row)
    gPersons << QByteArray(PQgetvalue(ids.get(), row, 0)).toLongLong();
  const qint64 templateId = value("insert into emailtemplates (subject) values ('Hallo') returning id");
  gSending = value(QByteArray("insert into emailsendings (emailtemplate_id) values (" + QByteArray::number(templateId) +
                              ") returning id")
                     .constData());
  QStringList tables;
  QStringList salutations;
  QList<qint64> none;
  for (qint64 id : gPersons) {
    tables << QStringLiteral("personen");
    salutations << QStringLiteral("Sehr geehrte Damen und Herren");
    // Two array arguments of the function take this list; it gets one zero per person, so all five
    // arrays have the same length.
    none << 0;
    // One line of COPY's text format: tabs part the columns, a newline ends the row. The order
    // must match the column list in copyRows; person 7 in sending 3 ends in "personen", 7, 3.
    gCopyData += "6\tHallo\tSehr geehrte Damen und Herren\tpersonen\t" + QByteArray::number(id) + "\t" +
                 QByteArray::number(gSending) + "\n";
  }
  gSave =
    (QStringLiteral("Select * from f_emailsendings_savecontacts(") + StringExtensions::getAsSQLfriendlyString(tables) +
     ',' + IntegerExtensions::getAsSQLfriendlyString(gPersons, true) + ',' +
     IntegerExtensions::getAsSQLfriendlyString(none, true) + ',' +
     IntegerExtensions::getAsSQLfriendlyString(none, true) + ',' +
     StringExtensions::getAsSQLfriendlyString(salutations) + ',' + QString::number(gSending) +
     QStringLiteral(",E'Hallo',NULL)"))
      .toUtf8();
  gDelete = "delete from contacts where emailsendings_id = " + QByteArray::number(gSending);
  BenchLibpq::exec(conn, "analyze personen; analyze contacts;");
}

bool copyRows()
{
  PGconn* conn = plainConnection();
  PgResultPtr start(PQexec(conn,
                           "copy contacts (contacttype_id, name, anrede_brief, to_table, personen_id, "
                           "emailsendings_id) from stdin"));
  if (PQresultStatus(start.get()) != PGRES_COPY_IN)
    return false;
  // A null message ends the COPY normally; a text there would make the server abort it.
  if (PQputCopyData(conn, gCopyData.constData(), int(gCopyData.size())) != 1 || PQputCopyEnd(conn, nullptr) != 1)
    return false;
  PgResultPtr done(PQgetResult(conn));
  const bool ok = PQresultStatus(done.get()) == PGRES_COMMAND_OK;
  // libpq accepts the next command only after PQgetResult has returned null, so the commit that
  // follows depends on this loop.
  while (PGresult* rest = PQgetResult(conn))
    PQclear(rest);
  return ok;
}

void BM_CopyContactRows(benchmark::State& state)
{
  for (auto _ : state) {
    BenchLibpq::exec(plainConnection(), "begin");
    if (!copyRows()) {
      state.SkipWithError(PQerrorMessage(plainConnection()));
      return;
    }
    BenchLibpq::exec(plainConnection(), "commit");
    // The delete is inside the timed loop, as in BM_SaveContactsFunction, so both medians include
    // it.
    BenchLibpq::exec(plainConnection(), gDelete.constData());
  }
}

void BM_SaveContactsFunction(benchmark::State& state)
{
  for (auto _ : state) {
    BenchLibpq::exec(plainConnection(), gSave.constData());
    BenchLibpq::exec(plainConnection(), gDelete.constData());
  }
}

}  // namespace

int main(int argc, char** argv)
{
  return BenchMain::Run<QCoreApplication>(argc, argv, [&] {
    prepare();
    // The names are also the keys under which the reporter collects times, so they must differ.
    return RunAgainstBaseline(
      {"BM_CopyContactRows", BM_CopyContactRows, "COPY of the delivery rows"},
      {"BM_SaveContactsFunction", BM_SaveContactsFunction, "f_emailsendings_savecontacts"},
      [] { return QStringLiteral("saving a mailing with %1 recipients").arg(kRecipients).toStdString(); }, "<= 1.5x");
  });
}
