#pragma once

#include "cRecordSet.h"

#include <QByteArray>

class cModel;
class cModelSelection;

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
  // The column of a row that holds its parent's id, for subclasses to answer; nothing asks it.
  virtual QString evParentIDFieldName() const { return QString(); }

public:
  // --- named as a tree node's operations are; the lists read a set's rows by its tree getters,
  // so nothing calls these
  using cRecordSet::HasSubs;
  // The empty text.
  QString TableName() const { return QString(); }
  // No picture.
  QByteArray getIcon() const { return QByteArray(); }
  // None.
  std::shared_ptr<cModel> CreateSub(const QString&) const { return nullptr; }
  // None.
  std::shared_ptr<cModelSelection> getSubs(const QString&, bool) const { return nullptr; }
  // The Boolean of the column "hasboolean", which no query selects: false.
  bool HasSubs(const QString&) const { return getAsBoolean(QStringLiteral("hasboolean")); }
  // The empty text.
  QString getIDFieldToMeInChildren() const { return QString(); }
  // False.
  bool IsModelAssignable(const cModel&) const { return false; }
  // Changes nothing.
  void setParent(IF_HListable&) {}
};
