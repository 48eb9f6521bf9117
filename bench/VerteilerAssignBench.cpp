// 10 000 persons put on a distribution list and taken off again, in one run:
//  - plain SQL: one INSERT ... SELECT of the same pairs and the DELETE that takes them back, over
//    plain libpq (the baseline);
//  - undoable command: the list's assignment command made (rights asked, the members already on
//    the list read), its do statement run, then its undo statement, each through a unit of work,
//    as the main window does on a drop and on Undo.
#include "BenchMain.h"
#include "MedianReporter.h"
#include "TestDatabase.h"

#include "db/DB.h"
#include "db/IF_CurrentUser.h"
#include "db/PgHandles.h"
#include "db/cIDList.h"
#include "db/cModelIDSelection.h"
#include "db/cRecordSet.h"
#include "db/cUndoableSQLCommand.h"
#include "model/verteiler/cVerteiler.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>

namespace {

constexpr int kPersons = 10000;

qint64 gList = 0;
cIDList gPersons(cTable(QStringLiteral("personen")));
QByteArray gInsert;
QByteArray gDelete;

class AnyRight : public IF_CurrentUser
{
public:
  bool MayUpdateModel(IF_Model&, bool) override { return true; }
  bool MayCreateModel(IF_Model&, bool) override { return true; }
  bool MayDeleteModel(IF_Model&, bool) override { return true; }
};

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
  IF_CurrentUser::install(std::make_shared<AnyRight>());
  gList = DB::DB_Select(QStringLiteral("insert into verteiler (bezeichnung, parent_id, verteilertyp_id) values "
                                       "('Presse', 3, 1) returning id"))
            ->getAsInteger(1);
  const auto ids = DB::DB_Select(QStringLiteral("insert into personen (vorname, nachname) select 'Person', 'Nr. ' "
                                                "|| g from generate_series(1, %1) g returning id")
                                   .arg(kPersons));
  gPersons = cIDList(cTable(QStringLiteral("personen")), ids.get(), 1);
  db.exec(QStringLiteral("analyze personen; analyze personen_verteiler;"));
  gInsert = (QStringLiteral("insert into personen_verteiler (verteiler_id, personen_id) select ") +
             QString::number(gList) + QStringLiteral(", id from personen where id = any(") +
             gPersons.getAsSQLFriendlyArrayString() + QStringLiteral(")"))
              .toUtf8();
  gDelete = ("delete from personen_verteiler where verteiler_id=" + QString::number(gList)).toUtf8();
}

bool run(const QByteArray& sql, benchmark::State& state)
{
  PgResultPtr r(PQexec(plainConnection(), sql.constData()));
  if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
    state.SkipWithError(PQresultErrorMessage(r.get()));
    return false;
  }
  return true;
}

void BM_PlainInsertSelectAndDelete(benchmark::State& state)
{
  for (auto _ : state)
    if (!run(gInsert, state) || !run(gDelete, state))
      return;
}

void BM_UndoableAssignCommand(benchmark::State& state)
{
  const auto list = cVerteiler::NewInstance(cID(gList, false));
  cModelIDSelection selection;
  selection.AddIdList(gPersons);
  for (auto _ : state) {
    const auto command = list->CreateUndoableAssignCommand(selection, false);
    if (!command || !command->DoCommand() || !command->UndoCommand()) {
      state.SkipWithError("the command did not run");
      return;
    }
  }
}

}  // namespace

int main(int argc, char** argv)
{
  return BenchMain::Run<QCoreApplication>(argc, argv, [&] {
    prepare();
    return RunAgainstBaseline(
      {"BM_PlainInsertSelectAndDelete", BM_PlainInsertSelectAndDelete, "plain INSERT ... SELECT and DELETE"},
      {"BM_UndoableAssignCommand", BM_UndoableAssignCommand, "undoable command, do and undo"}, [] {
        return QStringLiteral("putting %1 persons on a list and taking them off again").arg(kPersons).toStdString();
      });
  });
}
