#pragma once

#include "model/cClassificationNode.h"

#include <QString>

#include <memory>

class cModelIDSelection;

// One company type ("Firmentyp"): a node of the company-type tree (table companytypes) below the
// root row 1. A company has at most one type (companies.companytypes_id); company units and jobs
// dropped on a type count for their company. Loaded from vw_companytypes_tree, which also gives
// the type's path ("Medien/Print"); the record keeps the path in memory and never writes it.
//
// Properties for edit controls: Bezeichnung (renames the type and the last segment of its path)
// and mBezeichnung (the stored name alone).
class cCompanyType : public cClassificationNode
{
public:
  static const QString& kTableName();

  // Records live in shared pointers: make types with cModel's makers or the factories by id.
  cCompanyType() = default;

  // The stored type; none when the view has no row for it.
  static std::shared_ptr<cCompanyType> NewInstance(const cID& id);

  // The path from the top of the tree down to the type, joined by "/"; empty for a type that
  // was not read from the view.
  QString mFullPathBezeichnung;

  // Stores the name and puts it in place of the last segment of the path (the path becomes the
  // name when it is empty). Nothing is written.
  void setBezeichnung(const QString& name);

  // --- IF_Assigner
  // Company types and companies.
  bool IsModelAssignable(const cModel& record) override;
  // Gives this type to the companies of the selection and to the companies of its units and (when
  // the user agrees) of its jobs, and moves company types below it. The undo gives every company
  // its previous type and every moved type its previous parent. None when the user may not change
  // this type or a changed record, for a record that cannot get a type (the user is told), when
  // the user cancels the question about jobs, for a move below itself or a sub-type (the user is
  // told) and for nothing to do.
  std::shared_ptr<cUndoableSQLCommand> CreateUndoableAssignCommand(const cModelIDSelection& ids, bool copy) override;

  // --- IF_HListable (the rest as cClassificationNode answers it; tree lists take parent, level
  // and children from their query)
  cModelID getParentModelID() override { return cNULLModelID(cTable(kTableName())); }
  // A new, unsaved sub-type named after this one ("<name>-Sub "), its path below this type's;
  // none when the user may not create company types (the user has been told).
  std::shared_ptr<cModel> CreateSub(const QString& table) override;
  QString getParentTable() override { return QString(); }
  QString getIDFieldToMeInChildren() override { return QString(); }
  qint64 getLevelOneBased() override { return 0; }
  // Takes the parent's id in memory; std::bad_cast for a node that is no company type.
  void setParent(IF_HListable& parent) override;

protected:
  std::optional<cTable> evGetTable() const override { return cTable(kTableName()); }
  const cModelProperties& evGetProperties() const override;
  QString evGetDetailViewName() const override { return QStringLiteral("vw_companytypes_tree"); }
  bool evInitWithRecordSet(cRecordSet& row, const QString& prefix) override;
  int evGetGender() const override { return 1; }
  QString evGetSingularForm() const override { return QStringLiteral("Firmentyp"); }
  QString evGetUserFriendlyTableName() const override { return QStringLiteral("Firmentypen"); }
  std::shared_ptr<cModel> evGetEmptyClone() override { return std::make_shared<cCompanyType>(); }
};
