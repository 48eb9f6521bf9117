#pragma once

#include "cRecordSet.h"

// A record set read as a flat list.
class cFlatRecordSet : public cRecordSet
{
public:
  explicit cFlatRecordSet(PgResultPtr result) : cRecordSet(std::move(result), std::nullopt) {}

protected:
  bool evIsHierarchical() const override { return false; }
};
