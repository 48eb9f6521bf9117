/*
 * Fills a country from a result row: the name is taken over as it stands, while the id is set only
 * when the row yields one, so its absence does not fail the reading.
 */
#include "cCountry.h"

#include "db/cRecordSet.h"
#include "model/cModelRegistration.h"

namespace {
const cModelRegistration<cCountry> registration(QStringLiteral("Countries"), ModelMadeBy::Row);
}

bool cCountry::RsHasSufficientData(const cRecordSet& row)
{
  return row.hasField(QStringLiteral("Country_id")) && row.hasField(QStringLiteral("Country_bezeichnung"));
}

bool cCountry::evInitWithRecordSet(cRecordSet& row, const QString&)
{
  setBezeichnung(row.stringValue(QStringLiteral("Country")));
  if (const std::optional<cID> id = row.getAsId(QStringLiteral("Country_id")))
    setId(*id);
  return true;
}
