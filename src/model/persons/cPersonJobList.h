#pragma once

#include "db/cID.h"
#include "db/cIDList.h"

#include <QList>

#include <optional>

class cRecordSet;

// The jobs of a person as the person record needs them: their ids in the order of the detail
// view and which of them are full-time. The job records themselves are made by their own class.
class cPersonJobList
{
public:
  // The job status of a full-time job.
  static constexpr qint64 kFullTimeJobStatus = 6;

  cPersonJobList() = default;
  // The rows of vw_jobs_detail, from the current row to the end.
  explicit cPersonJobList(cRecordSet& rows);

  int Count() const { return mIds.Count(); }
  const cIDList& IDs() const { return mIds; }
  // The first full-time job, or none.
  std::optional<cID> getFullTimeJobID() const;

private:
  cIDList mIds{cTable(QStringLiteral("jobs"))};
  QList<qint64> mStatus;
};
