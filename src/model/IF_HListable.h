#pragma once

#include "db/cModelID.h"

#include <QByteArray>
#include <QString>

#include <memory>

class cModel;
class cModelSelection;

// A record shown as a node of a tree list (companies, company units, distribution lists,
// departments, company types, projects): its parent, its children and how it shows.
class IF_HListable
{
public:
  virtual ~IF_HListable() = default;

  virtual QString Bezeichnung(bool singleLine) const = 0;
  virtual QString TableName() const = 0;
  // The parent's record id; a null record id for a record without parent.
  virtual cModelID getParentModelID() = 0;
  // The node's picture as the bytes of an image file; empty for none.
  virtual QByteArray getIcon() = 0;
  // A new, unsaved child of the kind the node takes.
  virtual std::shared_ptr<cModel> CreateSub(const QString& table) = 0;
  virtual QString getParentTable() = 0;
  // The children of the table; none when the node has no children of it.
  virtual std::shared_ptr<cModelSelection> getSubs(const QString& table, bool flag) = 0;
  virtual bool HasSubs(const QString& table) = 0;
  virtual std::shared_ptr<IF_HListable> getParent() = 0;
  // The column of a child that holds this node's id.
  virtual QString getIDFieldToMeInChildren() = 0;
  virtual qint64 getLevelOneBased() = 0;
  virtual bool DisplayAsFolderEvenIfHasNoSubs() = 0;
  virtual bool HasParent() = 0;
  // Re-parents the node in memory; nothing is saved.
  virtual void setParent(IF_HListable& parent) = 0;
};
