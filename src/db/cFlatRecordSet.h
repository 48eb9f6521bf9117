#pragma once

#include "cRecordSet.h"

// A record set read as a flat list.
class cFlatRecordSet : public cRecordSet
{
public:
  explicit cFlatRecordSet(PgResultPtr result) : cRecordSet(std::move(result), std::nullopt) {}

protected:
  // Runs the SQL on the user connection (the list SQL of the subclasses).
  cFlatRecordSet(const QString& sql, std::optional<cTable> table) : cRecordSet(sql, std::move(table)) {}
  bool evIsHierarchical() const override { return false; }
};
