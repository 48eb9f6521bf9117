/*
 * Keeps small lookup tables in memory after their first read and drops them when their table
 * changes. A getter asks get for its kind; get returns the kept selection or runs its query, turns
 * each row into a record and keeps the result. The salutation and language lists work likewise but
 * treat an empty list as not yet read. All of it lives in the one object returned by state, whose
 * creation also subscribes to table changes. forget handles these notices as well as Reset.
 */
#include "model/Cacheable.h"

#include "db/DB.h"
#include "db/LookupTableChanges.h"
#include "db/cModelRegistry.h"
#include "db/cRecordSet.h"
#include "db/cUniTableModelSelection.h"
#include "model/cGenericModel.h"

#include <functional>
#include <vector>

namespace Cacheable {

namespace {

using MakeRecord = std::function<std::shared_ptr<IF_Model>(cRecordSet& row)>;

// One kept selection: its query, the table the query reads (whose changes make it stale), the
// selection's table, and how each row becomes a record.
struct Selection
{
  QString sql;
  QString queryTable;
  QString selectionTable;
  MakeRecord make;
  // Null until the first complete read, and again after the table has changed.
  std::shared_ptr<cUniTableModelSelection> kept;
};

// The table name is captured by value because the returned function outlives this call; it is
// stored in the static state.
MakeRecord generic(const QString& recordTable)
{
  return [recordTable](cRecordSet& row) -> std::shared_ptr<IF_Model> {
    return cGenericModel::FromRow(row, cTable(recordTable));
  };
}

// A country row has Country_id and Country; without a country class it becomes a generic record.
std::shared_ptr<IF_Model> country(cRecordSet& row)
{
  // The registry is asked first; a null answer leads to the generic record below, built from the
  // query's two named columns.
  if (std::shared_ptr<IF_Model> record = cModelRegistry::NewInstanceFromRow(QStringLiteral("countries"), row))
    return record;
  auto record = std::make_shared<cGenericModel>(cTable(QStringLiteral("countries")));
  record->setId(cID::NewInstance(row.getAsInteger(QStringLiteral("Country_id"))));
  record->setBezeichnung(row.stringValue(QStringLiteral("Country")));
  return record;
}

// The record table is passed separately because its spelling can differ from the query's, as with
// "jobstatus" and "Jobstatus". The "order by 1" sorts by name.
Selection named(const QString& queryTable, const QString& selectionTable, const QString& recordTable)
{
  return {QStringLiteral("Select name,id from ") + queryTable + QStringLiteral(" order by 1"), queryTable,
          selectionTable, generic(recordTable), nullptr};
}

// The values index State::selections, and kSelectionCount, kept last, gives its size. A new kind
// also needs its entry in state, or get would run an empty query.
enum Kind {
  kJobStatus,
  kCompanyUnitTypes,
  kContactTypes,
  kEventTypes,
  kClippingarten,
  kClippingTendenzen,
  kMedienoberkategorien,
  kCountries,
  kSelectionCount
};

struct State
{
  std::vector<Selection> selections;
  QStringList adressAnreden;
  QStringList briefAnreden;
  QStringList sprachen;
};

// Declared ahead because the change handler set up in state calls it, while its definition needs
// State and concerns.
void forget(State& state, const QString& table);

State& state()
{
  // Built once, on first use, so the subscription is made only once too.
  static State s = [] {
    State made;
    made.selections.resize(kSelectionCount);
    made.selections[kJobStatus] =
      named(QStringLiteral("jobstatus"), QStringLiteral("jobstatus"), QStringLiteral("Jobstatus"));
    made.selections[kCompanyUnitTypes] = named(QStringLiteral("companyunit_types"), QStringLiteral("companyunit_types"),
                                               QStringLiteral("companyunit_types"));
    made.selections[kContactTypes] =
      named(QStringLiteral("contacttypes"), QStringLiteral("contacttypes"), QStringLiteral("contacttypes"));
    made.selections[kEventTypes] =
      named(QStringLiteral("EventTypes"), QStringLiteral("eventtypes"), QStringLiteral("EventTypes"));
    made.selections[kClippingarten] =
      named(QStringLiteral("Clippingarten"), QStringLiteral("Clippingarten"), QStringLiteral("Clippingarten"));
    made.selections[kClippingTendenzen] = named(
      QStringLiteral("ClippingTendenzen"), QStringLiteral("ClippingTendenzen"), QStringLiteral("ClippingTendenzen"));
    made.selections[kMedienoberkategorien] =
      named(QStringLiteral("Medienoberkategorien"), QStringLiteral("Medienoberkategorien"),
            QStringLiteral("Medienoberkategorien"));
    // Unlike the others this query renames its columns, and country reads them by these names.
    // Here the name is the second column, hence "order by 2".
    made.selections[kCountries] = {QStringLiteral("Select id as Country_id, name as Country from Countries order by 2"),
                                   QStringLiteral("Countries"), QStringLiteral("countries"), country, nullptr};
    // The handler calls state itself, so it must not run before this initialiser has returned;
    // entering a static's initialisation again is undefined.
    LookupTableChanges::Subscribe([](const QString& table) { forget(state(), table); });
    return made;
  }();
  return s;
}

// An empty name stands for every table. Otherwise case is ignored, so a notice for "eventtypes"
// also reaches the selection reading "EventTypes".
bool concerns(const QString& changed, const QString& table)
{
  return changed.isEmpty() || changed.compare(table, Qt::CaseInsensitive) == 0;
}

// Only the reference held here is dropped. A caller still holding a selection keeps its old
// records and must call the getter again for new ones.
void forget(State& s, const QString& table)
{
  for (Selection& selection : s.selections)
    if (concerns(table, selection.queryTable))
      selection.kept.reset();
  // The two salutation lists come from one table and are forgotten together.
  if (concerns(table, QStringLiteral("anreden"))) {
    s.adressAnreden.clear();
    s.briefAnreden.clear();
  }
  if (concerns(table, QStringLiteral("sprachen")))
    s.sprachen.clear();
}

std::shared_ptr<cRecordSet> read(const Selection& selection)
{
  LookupTableChanges::Follow();
  return DB::DB_Select(selection.sql, cTable(selection.queryTable), 0);
}

// Until a change is noticed, callers of one kind receive the same object, so a change one of them
// makes to it is seen by the others.
std::shared_ptr<cUniTableModelSelection> get(Kind kind)
{
  Selection& selection = state().selections[kind];
  if (selection.kept)
    return selection.kept;
  // Kept only once it is read completely, so that a failed read is tried again.
  const std::shared_ptr<cRecordSet> rs = read(selection);
  auto records = std::make_shared<cUniTableModelSelection>(selection.selectionTable);
  for (; !rs->isEOF(); rs->moveNext())
    records->AddModel(selection.make(*rs));
  // An empty table is kept as well: the selection has no records but is not null, so it is not
  // queried again until it is forgotten.
  selection.kept = records;
  return records;
}

}  // namespace

std::shared_ptr<cUniTableModelSelection> JobStatus() { return get(kJobStatus); }
std::shared_ptr<cUniTableModelSelection> CompanyUnitTypes() { return get(kCompanyUnitTypes); }
std::shared_ptr<cUniTableModelSelection> ContactTypes() { return get(kContactTypes); }
std::shared_ptr<cUniTableModelSelection> EventTypes() { return get(kEventTypes); }
std::shared_ptr<cUniTableModelSelection> Clippingarten() { return get(kClippingarten); }
std::shared_ptr<cUniTableModelSelection> ClippingTendenzen() { return get(kClippingTendenzen); }
std::shared_ptr<cUniTableModelSelection> Medienoberkategorien() { return get(kMedienoberkategorien); }
std::shared_ptr<cUniTableModelSelection> Countries() { return get(kCountries); }

void PopulateAnreden()
{
  LookupTableChanges::Follow();
  const std::shared_ptr<cRecordSet> rs =
    DB::DB_Select(QStringLiteral("Select * from anreden order by id"), cTable(QStringLiteral("anreden")), 0);
  // Both lists start empty, so that a second reading does not repeat the first one's values.
  QStringList adresse, brief;
  for (; !rs->isEOF(); rs->moveNext()) {
    const QString a = rs->stringValue(QStringLiteral("anrede_adresse"));
    const QString b = rs->stringValue(QStringLiteral("anrede_brief"));
    // Empty values are skipped separately for each list. The lists can therefore differ in length,
    // and equal positions need not come from the same row.
    if (!a.isEmpty())
      adresse << a;
    if (!b.isEmpty())
      brief << b;
  }
  // Stored only after the loop, so an exception while reading leaves the earlier lists in place.
  state().adressAnreden = adresse;
  state().briefAnreden = brief;
}

// Filling this list fills the letter's list too, so the usual first use of both costs one query.
// Without any non-empty value the table is read at every call.
QStringList AdressAnreden()
{
  if (state().adressAnreden.isEmpty())
    PopulateAnreden();
  return state().adressAnreden;
}

QStringList BriefAnreden()
{
  if (state().briefAnreden.isEmpty())
    PopulateAnreden();
  return state().briefAnreden;
}

QStringList Sprachen()
{
  // A reference into the shared state, so the assignment below is what keeps the list. The rows
  // are gathered in a local list first, so that a read broken off halfway is not kept.
  QStringList& sprachen = state().sprachen;
  if (sprachen.isEmpty()) {
    LookupTableChanges::Follow();
    const std::shared_ptr<cRecordSet> rs =
      DB::DB_Select(QStringLiteral("Select name from sprachen order by 1"), cTable(QStringLiteral("sprachen")), 0);
    QStringList read;
    for (; !rs->isEOF(); rs->moveNext())
      read << rs->stringValue(1);
    sprachen = read;
  }
  return sprachen;
}

// The empty name matches every table, so one call clears the selections and all three text lists.
// The subscription stays.
void Reset() { forget(state(), QString()); }

}  // namespace Cacheable
