/*
 * Fills a city from a row and, when cRegion finds its columns in that same row, the city's region
 * as well; otherwise the region stays as it was, which is none for a fresh object.
 */
#include "cOrt.h"

#include "cRegion.h"
#include "db/cRecordSet.h"
#include "model/cModelRegistration.h"

namespace {
const cModelRegistration<cOrt> registration(QStringLiteral("Staedte"), ModelMadeBy::Row);
}

bool cOrt::RsHasSufficientData(const cRecordSet& row) { return row.hasField(QStringLiteral("city")); }

bool cOrt::evInitWithRecordSet(cRecordSet& row, const QString&)
{
  setBezeichnung(row.stringValue(QStringLiteral("city_name")));
  if (const std::optional<cID> id = row.getAsId(QStringLiteral("ort_id")))
    setId(*id);
  mIsOnMap = row.getAsBoolean(QStringLiteral("ort_is_on_map"));
  if (cRegion::RsHasSufficientData(row))
    mRegion = cModel::FromRow<cRegion>(row);
  return true;
}
