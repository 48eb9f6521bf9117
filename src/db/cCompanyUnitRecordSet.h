#pragma once

#include "cHierarchicalRecordSet.h"

#include <memory>

class cModelID;

// The company units of one company as a tree, in the order of their parents.
class cCompanyUnitRecordSet : public cHierarchicalRecordSet
{
public:
  // With detail all columns of the units' detail view, else the name and city of each unit.
  static std::shared_ptr<cCompanyUnitRecordSet> NewInstanceForCompanyID(const cModelID& companyId, bool detail);
  // The statement of NewInstanceForCompanyID.
  static QString SQLForCompanyID(const cModelID& companyId, bool detail);

protected:
  explicit cCompanyUnitRecordSet(const QString& sql)
    : cHierarchicalRecordSet(sql, cTable(QStringLiteral("companyunits")))
  {}

  // "parent_id".
  QString evParentIDFieldName() const override { return QStringLiteral("parent_id"); }
};
