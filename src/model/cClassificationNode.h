#pragma once

#include "foundation/cUserPermissionViolationException.h"
#include "model/IF_Assigner.h"
#include "model/IF_HListable.h"
#include "model/cModel.h"

#include <functional>

// A node of one of the two classification trees, departments and company types: a named row of
// a table with id, name and parent_id below the tree's root row 1. A new node stands at the top
// (parent 1); a node whose parent was NULL has parent 0, which is saved as NULL again.
class cClassificationNode : public cModel, public IF_HListable, public IF_Assigner
{
public:
  // The root of both trees; a top-level node has it as parent.
  static constexpr qint64 kRootId = 1;

  const cID& ParentId() const { return mParentId; }
  void setParentId(const cID& id) { mParentId = id; }

  // Makes the node a top-level one at once. False without the right to change it (the user is
  // told); a failed statement raises.
  bool setParentNULL();

  // --- IF_HListable, as both trees answer it
  QString Bezeichnung(bool singleLine) const override { return cModel::Bezeichnung(singleLine); }
  QString TableName() const override { return cModel::TableName(); }
  QByteArray getIcon() override { return QByteArray(); }
  std::shared_ptr<cModelSelection> getSubs(const QString& /*table*/, bool /*flag*/) override { return nullptr; }
  // Whether a node has this one as its parent (asked each time).
  bool HasSubs(const QString& table) override;
  // The parent is known by its id only.
  std::shared_ptr<IF_HListable> getParent() override { return nullptr; }
  bool DisplayAsFolderEvenIfHasNoSubs() override { return false; }
  // True unless the parent is the root (also for a missing parent).
  bool HasParent() override { return mParentId.getAsInteger() != kRootId; }

  // The detail window of a node of the table ("ressorts", "companytypes"); the windows live above
  // the records, so the application installs them.
  using WindowMaker = std::function<IF_DetailWindow*(cClassificationNode& node)>;
  static void setWindowMaker(const QString& table, WindowMaker maker);

  // --- IF_Assigner: nodes are assigned to only through the undoable command.
  bool AssignToMe(const std::shared_ptr<cModel>& /*record*/, bool /*askUser*/) override { return false; }

protected:
  cClassificationNode() = default;

  // The current user's right to change the record; a refusal is explained to the user.
  static bool UserMayUpdate(cModel& record);

  // A new node of the same kind below this one, named after it with the suffix; nullptr when the
  // user may not make one.
  template <class Node>
  std::shared_ptr<Node> NewSub(const QString& nameSuffix)
  {
    std::shared_ptr<Node> sub;
    try {
      sub = cModel::CreateNew<Node>();
    } catch (const cUserPermissionViolationException&) {
      return nullptr;
    }
    sub->mParentId = Id();
    sub->setBezeichnung(cModel::Bezeichnung(false) + nameSuffix);
    return sub;
  }

  // id, name (NULL when empty) and parent_id (NULL for 0).
  std::vector<cField> evGetDBFields() const override;
  void evInitDefaultValues() override { mParentId = cID(kRootId, false); }
  // The installed window of the node's table; none without one.
  IF_DetailWindow* evGetMyWindow() override;

  cID mParentId;
};
