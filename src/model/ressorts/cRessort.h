#pragma once

#include "model/cClassificationNode.h"

#include <QString>

#include <memory>

class cModelIDSelection;
class cRecordSet;

// One department ("Ressort"): a node of the department tree (table ressorts) below the root row
// 1, with a name and a parent. Persons, jobs, company units and companies are linked to
// departments through the link tables personen_ressorts, jobs_ressorts, companyunits_ressorts and
// companies_ressorts, whose creator and time the database fills.
//
// Rows from a tree query may carry the department's depth ("level"), rows of a record's
// departments the link table it was reached through ("via_tablename") and the link's creator
// and time. Property for edit controls: Bezeichnung (the name).
class cRessort : public cClassificationNode
{
public:
  static const QString& kTableName();

  // A department of the current row (nothing is read from the database).
  static std::shared_ptr<cRessort> NewInstance(cRecordSet& row);
  // The stored department of a record id of ressorts (asserted); none when it has no row.
  static std::shared_ptr<cRessort> NewInstance(const cModelID& id);
  static std::shared_ptr<cRessort> NewInstance(const cID& id);

  // Records live in shared pointers: make departments with the factories or cModel's makers.
  cRessort() = default;

  // The link table the department was reached through ("personen_ressorts", ...), empty when
  // the row named none.
  const QString& ViaTableName() const { return mViaTableName; }

  // --- links
  // The statements that remove the links of this department to the selected records; tables
  // that cannot be linked contribute none.
  QString getDeleteSQL(const cModelIDSelection& selection);
  // Removes those links at once and tells the client that the department changed. False without
  // the right to change the department (the user is told); a failed statement raises.
  using cModel::Delete;
  bool Delete(const cModelIDSelection& selection);
  // The same removal as a command that can be undone: it removes the links the selected records
  // have now, and its undo makes exactly those again. None without the right to change the
  // department (the user is told) and when none of the records is linked to it.
  std::shared_ptr<cUndoableSQLCommand> CreateUndoableDeleteCommand(const cModelIDSelection& selection);

  // --- IF_Assigner
  // Departments, jobs, persons and company units.
  bool IsModelAssignable(const cModel& record) override;
  // Links the persons, jobs, company units and companies of the selection to this department and
  // moves one department below it; the undo removes only the links that were not there before
  // and puts the department back under its parent. None when the user may not change this
  // department or a moved one, for a record that cannot be linked (the user is told), for more
  // than one department to move, for a move below itself or its own sub-department (the user is
  // told) and for nothing to do.
  std::shared_ptr<cUndoableSQLCommand> CreateUndoableAssignCommand(const cModelIDSelection& ids, bool copy) override;

  // --- IF_HListable (the rest as cClassificationNode answers it)
  cModelID getParentModelID() override { return cModelID(cTable(kTableName()), mParentId); }
  // A new, unsaved sub-department named after this one; none when the user may not create
  // departments (the user has been told).
  std::shared_ptr<cModel> CreateSub(const QString& table) override;
  QString getParentTable() override { return kTableName(); }
  QString getIDFieldToMeInChildren() override { return QStringLiteral("parent_id"); }
  qint64 getLevelOneBased() override { return mLevelOneBased; }
  // Takes the parent's id in memory; std::bad_cast for a node that is no department.
  void setParent(IF_HListable& parent) override;

protected:
  std::optional<cTable> evGetTable() const override { return cTable(kTableName()); }
  const cModelProperties& evGetProperties() const override;
  QString evGetDetailViewName() const override { return kTableName(); }
  bool evInitWithRecordSet(cRecordSet& row, const QString& prefix) override;
  QString evGetDeleteExplanation() override;
  int evGetGender() const override { return 3; }
  QString evGetSingularForm() const override { return QStringLiteral("Ressort"); }
  std::shared_ptr<cModel> evGetEmptyClone() override { return std::make_shared<cRessort>(); }

private:
  qint64 mLevelOneBased = -1;
  QString mViaTableName;
};
