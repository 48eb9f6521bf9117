#pragma once

#include "cFlatRecordSet.h"

#include <memory>

// The departments of a person: its own and those of its jobs and of its jobs' units.
class cRessortsRecordSet : public cFlatRecordSet
{
public:
  static std::shared_ptr<cRessortsRecordSet> NewInstanceForPersonId(const cID& personId);

protected:
  explicit cRessortsRecordSet(const QString& sql) : cFlatRecordSet(sql, cTable(QStringLiteral("ressorts"))) {}
};
