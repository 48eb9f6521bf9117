#pragma once

#include "cRecordSet.h"

// A record set whose rows describe a tree, one row per node, through the tree columns.
class cHierarchicalRecordSet : public cRecordSet
{
public:
  explicit cHierarchicalRecordSet(PgResultPtr result) : cRecordSet(std::move(result), std::nullopt) {}

  QString ParentIDFieldName() const { return QStringLiteral("parent_id"); }
  bool DisplayAsFolderEvenIfHasNoSubs() const { return true; }

protected:
  bool evIsHierarchical() const override { return true; }
  // The tree columns are hidden whether or not the result has them; subclasses add their own.
  QStringList evGetHiddenColumns() const override;
  virtual QStringList evGetTreeHiddenColumns() const { return {}; }
};
