#pragma once

#include "cRecordSet.h"

// A record set whose rows describe a tree, one row per node, through the tree columns.
class cHierarchicalRecordSet : public cRecordSet
{
public:
  explicit cHierarchicalRecordSet(PgResultPtr result) : cRecordSet(std::move(result), std::nullopt) {}

protected:
  bool evIsHierarchical() const override { return true; }
};
