#pragma once

#include "model/cClassificationNode.h"

#include <QString>
#include <QStringList>

#include <memory>

class cRecordSet;

// One project carried out for a customer company (table projects): a name, the customer and a
// place in the project tree below the root row 1. The status ("läuft", "abgeschlossen", "ruht")
// is the table's: a new row gets "läuft" from its default and the record never writes it. Work
// units book time on a project; deleting a project takes its sub-projects and their work units.
//
// Property for edit controls: Bezeichnung (the name).
class cProject : public cClassificationNode
{
public:
  static const QString& kTableName();
  static constexpr const char* kRunning = "läuft";

  cProject() = default;

  // A project of the current row (nothing is read).
  static std::shared_ptr<cProject> NewInstance(cRecordSet& row);
  // The stored project; none when it has no row.
  static std::shared_ptr<cProject> NewInstance(const cID& id);
  // The activities already booked on the project, each once, in the server's text order.
  static QStringList getExistingDescriptionsFromDB(const cID& projectId);

  // The customer; the null id until the creator sets it (a project is written only with one).
  cID mCompaniesId = cNullId();
  // A new project's status as the lists show it; held in memory only.
  QString mProjectStatus;

  // Work units booked on the project and its sub-projects, which a deletion removes with it.
  qint64 WorkUnitCount();

  // --- IF_HListable (the rest as cClassificationNode answers it)
  cModelID getParentModelID() override { return cModelID(cTable(kTableName()), mParentId); }
  // A new, unsaved sub-project named "<name>-Subprojekt", without customer; none when the user
  // may not create projects (the user has been told).
  std::shared_ptr<cModel> CreateSub(const QString& table) override;
  QString getParentTable() override { return kTableName(); }
  QString getIDFieldToMeInChildren() override { return QStringLiteral("parent_id"); }
  qint64 getLevelOneBased() override { return mLevelOneBased; }
  // Takes the parent's id in memory; std::bad_cast for a node that is no record.
  void setParent(IF_HListable& parent) override;

  // --- IF_Assigner: nothing is dropped onto a project.
  bool IsModelAssignable(const cModel& /*record*/) override { return false; }
  std::shared_ptr<cUndoableSQLCommand> CreateUndoableAssignCommand(const cModelIDSelection& /*ids*/,
                                                                   bool /*copy*/) override
  {
    return nullptr;
  }

protected:
  std::optional<cTable> evGetTable() const override { return cTable(kTableName()); }
  const cModelProperties& evGetProperties() const override;
  QString evGetDetailViewName() const override { return kTableName(); }
  std::vector<cField> evGetDBFields() const override;
  void evInitDefaultValues() override;
  bool evInitWithRecordSet(cRecordSet& row, const QString& prefix) override;
  QString evGetDeleteExplanation() override;
  int evGetGender() const override { return 3; }
  QString evGetSingularForm() const override { return QStringLiteral("Projekt"); }
  // Projects have no detail window.
  IF_DetailWindow* evGetMyWindow() override { return nullptr; }
  std::shared_ptr<cModel> evGetEmptyClone() override { return std::make_shared<cProject>(); }

private:
  qint64 mLevelOneBased = -1;
};
