#pragma once

// A small tree record of the list tests: a named node of the test table dd_types with a parent,
// of the gender and singular form that company types have (the gender can be changed).
#include "db/IF_CurrentUser.h"
#include "db/cRecordSet.h"
#include "model/cClassificationNode.h"

#include <QString>

inline const QString kTable = QStringLiteral("dd_types");

class cTestType : public cClassificationNode
{
public:
  static inline int sGender = 1;

  // (Re)makes dd_types: 1 "Alle" (the root), 3 "Medien" and 7 "Print" at the top, 8
  // "Tageszeitung" below Print; the gender goes back to 1.
  static void CreateTable();

  // A current user who may do everything (the server still checks the login).
  class AllRights : public IF_CurrentUser
  {
  public:
    bool MayUpdateModel(IF_Model&, bool) override { return true; }
    bool MayCreateModel(IF_Model&, bool) override { return true; }
    bool MayDeleteModel(IF_Model&, bool) override { return true; }
  };

  bool IsModelAssignable(const cModel& record) override
  {
    return record.TableName().compare(kTable, Qt::CaseInsensitive) == 0;
  }
  std::shared_ptr<cUndoableSQLCommand> CreateUndoableAssignCommand(const cModelIDSelection&, bool) override
  {
    return nullptr;
  }
  cModelID getParentModelID() override { return cModelID(kTable, mParentId); }
  std::shared_ptr<cModel> CreateSub(const QString&) override { return nullptr; }
  QString getParentTable() override { return kTable; }
  QString getIDFieldToMeInChildren() override { return QStringLiteral("parent_id"); }
  qint64 getLevelOneBased() override { return 0; }
  void setParent(IF_HListable& parent) override { mParentId = dynamic_cast<cTestType&>(parent).Id(); }

protected:
  std::optional<cTable> evGetTable() const override { return cTable(kTable); }
  bool evInitWithRecordSet(cRecordSet& row, const QString&) override
  {
    setBezeichnung(row.stringValue(QStringLiteral("name")));
    mParentId = row.getAsId(QStringLiteral("parent_id")).value_or(cID());
    return true;
  }
  int evGetGender() const override { return sGender; }
  QString evGetSingularForm() const override { return QStringLiteral("Firmentyp"); }
  std::shared_ptr<cModel> evGetEmptyClone() override { return std::make_shared<cTestType>(); }
};
