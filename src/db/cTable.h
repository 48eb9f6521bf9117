#pragma once

#include <QString>

#include <memory>

class cSQLQuery;
class cRecordSet;

// A database table named by its name. Tables are compared for equality only, without regard
// to letter case; the name is kept as given.
class cTable
{
public:
  cTable() = default;
  explicit cTable(const QString& name) : mName(name) {}

  const QString& Name() const { return mName; }

  // 0 when the other table has the same name (ignoring case), 1 otherwise; never negative.
  int Operator_Compare(const cTable* other) const;
  bool operator==(const cTable& other) const { return Operator_Compare(&other) == 0; }

  // Every record table is read through a view named after it.
  QString DetailViewName() const;
  // "Select * from " and the detail view (quoted when its name needs it).
  std::shared_ptr<cSQLQuery> DetailSQLQuery() const;
  // Every row of the detail view, read as a tree when the result has a column "hasSubs".
  std::shared_ptr<cRecordSet> RecordSet() const;

private:
  QString mName;
};
