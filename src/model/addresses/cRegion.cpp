/*
 * Delivers the map regions of a country from a cache shared by the whole program and fills single
 * regions from rows. The first request for a country selects its rows, turns them into records and
 * keeps the finished selection; later requests get that one without a query. The mutex guards the
 * cache only, not the query.
 */
#include "cRegion.h"

#include "db/DB.h"
#include "db/cRecordSet.h"
#include "db/cUniTableModelSelection.h"
#include "foundation/StringExtensions.h"
#include "model/cModelRegistration.h"

#include <QHash>

#include <mutex>

namespace {
const cModelRegistration<cRegion> registration(QStringLiteral("Regionen"), ModelMadeBy::Row);

const QString kTable = QStringLiteral("regionen");

struct RegionCache
{
  std::mutex mutex;
  // Keyed by the folded country text.
  QHash<QString, std::shared_ptr<const cUniTableModelSelection>> selections;
};

RegionCache& cache()
{
  static RegionCache instance;
  return instance;
}
}  // namespace

std::shared_ptr<const cUniTableModelSelection> cRegion::getSelection(const QString& countryText)
{
  if (countryText.isEmpty())
    return std::make_shared<cUniTableModelSelection>(kTable);
  // "Deutschland" and "DEUTSCHLAND" share one entry. A short form gets an entry of its own,
  // although the query matches it to the same country.
  const QString key = countryText.toCaseFolded();
  RegionCache& regions = cache();
  {
    // The lock ends with this block, so a slow query for one country does not hold up requests for
    // others. Two threads may therefore query the same country at once, which the insertion below
    // settles.
    std::lock_guard lock(regions.mutex);
    if (const auto found = regions.selections.constFind(key); found != regions.selections.constEnd())
      return *found;
  }
  // The country is compared as text, never as a pattern, and its German short forms count.
  const auto rows =
    DB::DB_Select(QStringLiteral("Select r.id,r.Bezeichnung from regionen r, countries c where r.land_id=c.id and "
                                 "f_country_matches(c.name, ") +
                  StringExtensions::getAsSQLFriendlyString(countryText) +
                  QStringLiteral(") and is_on_map=true order by r.bezeichnung"));
  auto selection = std::make_shared<cUniTableModelSelection>(kTable);
  for (; !rows->isEOF(); rows->moveNext())
    selection->AddModel(cModel::FromRow<cRegion>(*rows));
  std::lock_guard lock(regions.mutex);
  // A twin request that came first keeps its selection, so that all callers share one.
  return *regions.selections.insert(key, regions.selections.value(key, selection));
}

bool cRegion::RsHasSufficientData(const cRecordSet& row)
{
  return row.hasField(QStringLiteral("region_id")) && row.hasField(QStringLiteral("regions_name")) &&
         row.hasField(QStringLiteral("region_is_on_map"));
}

bool cRegion::evInitWithRecordSet(cRecordSet& row, const QString& prefix)
{
  // A combined row goes first and ignores the prefix, as its column names are fixed.
  if (RsHasSufficientData(row)) {
    setBezeichnung(row.stringValue(QStringLiteral("regions_name")));
    if (const std::optional<cID> id = row.getAsId(QStringLiteral("region_id")))
      setId(*id);
    mIsOnMap = row.getAsBoolean(QStringLiteral("region_is_on_map"));
    return true;
  }
  setBezeichnung(row.stringValue(prefix + QStringLiteral("bezeichnung")));
  // A row without an id still counts as read; the region then simply gets none from it.
  if (const std::optional<cID> id = row.getAsId(prefix + QStringLiteral("id")))
    setId(*id);
  return true;
}
