#pragma once

#include "db/IF_DBFieldListProvider.h"
#include "db/IF_Observable.h"

#include <QString>

#include <memory>
#include <vector>

class QVariant;

// What the unit of work needs of a record. The record base class implements it; the unit of
// work never looks further into a record. Its statements are written from its field list
// (DBFieldListProviderExtensions); a record is the sender of its committed notifications.
class IF_Model : public IF_DBFieldListProvider, public IF_Observable
{
public:
  // True while the record has never been stored.
  virtual bool IsNew() const = 0;
  // Marks the record as stored; changes nothing else.
  virtual void SetClean() = 0;
  // The display name; with singleLine true line endings become blanks.
  virtual QString Bezeichnung(bool singleLine) const = 0;
  // False when the record's kind forbids deletion, else the current user's deletion right; with
  // tell true a refusal is explained to the user.
  virtual bool PermissionToDeleteGranted(bool tell) = 0;
  // The object that stands for a missing house address; it is never registered.
  virtual bool IsNullHouseAddress() const { return false; }
  // The current user's right to change the record; with tell true a refusal is explained. A
  // record that does not answer asks the installed current user (none installed: refused).
  virtual bool PermissionToWriteGranted(bool tell);
  // Sets the property of that name (letter case ignored). A value that cannot be converted to
  // the property's type changes nothing. A name the record has no property of raises
  // NilObjectException; a record that keeps no properties has none.
  virtual void ChangeProperty(const QString& name, const QVariant& value);
  // Before its UPDATE: when another client changed the record's row since this record read it,
  // the user decides what the save keeps. cUserCancelledException when the user cancels. A
  // record that cannot tell changes nothing.
  virtual void ReconcileWithStoredRow() {}
  // The records stored with this one, which its row points to (a contact partner's addresses):
  // a unit of work that registers the record registers them too.
  virtual std::vector<std::shared_ptr<IF_Model>> RecordsSavedWith() { return {}; }
  // After a commit that wrote the record (insert or update); what it holds now is stored.
  virtual void RowWritten() {}
};
