/*
 * Reads the rows once into two parallel lists, so the full-time job is found later by index,
 * without another query.
 */
#include "cPersonJobList.h"

#include "db/cRecordSet.h"

cPersonJobList::cPersonJobList(cRecordSet& rows)
{
  for (; !rows.isEOF(); rows.moveNext()) {
    mIds.Append(cID::NewInstance(rows.getAsInteger(QStringLiteral("id"))));
    mStatus.append(rows.getAsInteger(QStringLiteral("jobstatus_id")));
  }
}

std::optional<cID> cPersonJobList::getFullTimeJobID() const
{
  for (int i = 0; i < mIds.Count(); ++i) {
    if (mStatus.at(i) == kFullTimeJobStatus)
      return mIds.getID(i);
  }
  return std::nullopt;
}
