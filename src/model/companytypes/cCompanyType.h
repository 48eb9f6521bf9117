#pragma once

#include "model/IF_Assigner.h"
#include "model/IF_HListable.h"
#include "model/cModel.h"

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
class cCompanyType : public cModel, public IF_HListable, public IF_Assigner
{
public:
  static const QString& kTableName();
  // The root of the tree; a top-level type has it as parent.
  static constexpr qint64 kRootId = 1;

  // Records live in shared pointers: make types with cModel's makers or the factories by id.
  cCompanyType() = default;

  // The stored type; none when the view has no row for it.
  static std::shared_ptr<cCompanyType> NewInstance(const cID& id);

  const cID& ParentId() const { return mParentId; }
  void setParentId(const cID& id) { mParentId = id; }
  // The path from the top of the tree down to the type, joined by "/"; empty for a type that
  // was not read from the view.
  QString mFullPathBezeichnung;

  // Stores the name and puts it in place of the last segment of the path (the path becomes the
  // name when it is empty). Nothing is written.
  void setBezeichnung(const QString& name);

  // Makes the type a top-level one at once. False without the right to change it (the user is
  // told); a failed statement raises.
  bool setParentNULL();

  // --- IF_Assigner
  // Nothing in the program assigns a single record to a type this way.
  bool AssignToMe(const std::shared_ptr<cModel>& /*record*/, bool /*askUser*/) override { return false; }
  // Company types and companies.
  bool IsModelAssignable(const cModel& record) override;
  // Gives this type to the companies of the selection and to the companies of its units and (when
  // the user agrees) of its jobs, and moves company types below it. The undo gives every company
  // its previous type and every moved type its previous parent. None when the user may not change
  // this type or a changed record, for a record that cannot get a type (the user is told), when
  // the user cancels the question about jobs, for a move below itself or a sub-type (the user is
  // told) and for nothing to do.
  std::shared_ptr<cUndoableSQLCommand> CreateUndoableAssignCommand(const cModelIDSelection& ids, bool copy) override;

  // --- IF_HListable (tree lists take parent, level and children from their query)
  QString Bezeichnung(bool singleLine) const override { return cModel::Bezeichnung(singleLine); }
  QString TableName() const override { return cModel::TableName(); }
  cModelID getParentModelID() override { return cNULLModelID(cTable(kTableName())); }
  QByteArray getIcon() override { return QByteArray(); }
  // A new, unsaved sub-type named after this one ("<name>-Sub "), its path below this type's;
  // none when the user may not create company types (the user has been told).
  std::shared_ptr<cModel> CreateSub(const QString& table) override;
  QString getParentTable() override { return QString(); }
  std::shared_ptr<cModelSelection> getSubs(const QString& /*table*/, bool /*flag*/) override { return nullptr; }
  // Whether a type has this one as its parent (asked each time).
  bool HasSubs(const QString& table) override;
  std::shared_ptr<IF_HListable> getParent() override { return nullptr; }
  QString getIDFieldToMeInChildren() override { return QString(); }
  qint64 getLevelOneBased() override { return 0; }
  bool DisplayAsFolderEvenIfHasNoSubs() override { return false; }
  // True unless the parent is the root (also for a missing parent).
  bool HasParent() override { return mParentId.getAsInteger() != kRootId; }
  // Takes the parent's id in memory; std::bad_cast for a node that is no company type.
  void setParent(IF_HListable& parent) override;

protected:
  std::optional<cTable> evGetTable() const override { return cTable(kTableName()); }
  const cModelProperties& evGetProperties() const override;
  QString evGetDetailViewName() const override { return QStringLiteral("vw_companytypes_tree"); }
  std::vector<cField> evGetDBFields() const override;
  void evInitDefaultValues() override { mParentId = cID(kRootId, false); }
  bool evInitWithRecordSet(cRecordSet& row, const QString& prefix) override;
  int evGetGender() const override { return 1; }
  QString evGetSingularForm() const override { return QStringLiteral("Firmentyp"); }
  QString evGetUserFriendlyTableName() const override { return QStringLiteral("Firmentypen"); }
  std::shared_ptr<cModel> evGetEmptyClone() override { return std::make_shared<cCompanyType>(); }

private:
  cID mParentId;
};
