#pragma once

#include <QStringList>

#include <memory>

class cUniTableModelSelection;

// The small lookup tables the edit windows fill their pop-ups from, read once and kept: job
// states, unit types, contact and event types, clipping kinds and tendencies, media categories,
// countries, salutations and languages. A kept table is read again after it changed, in this
// client or in another (LookupTableChanges). Main thread only.
//
// A table whose query fails keeps nothing, so the next request reads it again. The lists of
// texts are read again while they are empty.
namespace Cacheable {

// Selections of records of the table (generic records: id and name), ordered by name.
std::shared_ptr<cUniTableModelSelection> JobStatus();
std::shared_ptr<cUniTableModelSelection> CompanyUnitTypes();
std::shared_ptr<cUniTableModelSelection> ContactTypes();
std::shared_ptr<cUniTableModelSelection> EventTypes();
std::shared_ptr<cUniTableModelSelection> Clippingarten();
std::shared_ptr<cUniTableModelSelection> ClippingTendenzen();
std::shared_ptr<cUniTableModelSelection> Medienoberkategorien();
// The countries by name, as country records where a class makes them from rows, else as generic
// records of their id and name.
std::shared_ptr<cUniTableModelSelection> Countries();

// The non-empty salutations of the address block and of the letter, in the order of their ids.
QStringList AdressAnreden();
QStringList BriefAnreden();
// Reads both salutation lists anew.
void PopulateAnreden();
// The languages by name.
QStringList Sprachen();

// Forgets everything kept (a new login, tests).
void Reset();

}  // namespace Cacheable
