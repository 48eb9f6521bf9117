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
  // Runs the SQL on the user connection (the list SQL of the subclasses).
  cHierarchicalRecordSet(const QString& sql, std::optional<cTable> table) : cRecordSet(sql, std::move(table)) {}

  bool evIsHierarchical() const override { return true; }
  // The tree columns are hidden whether or not the result has them; subclasses add their own.
  QStringList evGetHiddenColumns() const override;
  virtual QStringList evGetTreeHiddenColumns() const { return {}; }
};
