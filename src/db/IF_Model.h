#pragma once

#include "db/IF_Observable.h"
#include "db/cModelID.h"

#include <QString>

#include <memory>

class cSQLCommand;

// What the unit of work needs of a record. The record base class implements it; the unit of
// work never looks further into a record. A record is the sender of its committed notifications.
class IF_Model : public IF_Observable
{
public:
  virtual ~IF_Model() = default;

  // True while the record has never been stored.
  virtual bool IsNew() const = 0;
  // Marks the record as stored; changes nothing else.
  virtual void SetClean() = 0;
  // The record id. With fetchId true a record without a valid id first draws its id from the
  // database, so that the id is final.
  virtual cModelID ModelId(bool fetchId) = 0;
  virtual QString TableName() const = 0;
  // The display name; with singleLine true line endings become blanks.
  virtual QString Bezeichnung(bool singleLine) const = 0;
  // False when the record's kind forbids deletion, else the current user's deletion right; with
  // tell true a refusal is explained to the user.
  virtual bool PermissionToDeleteGranted(bool tell) = 0;
  // The object that stands for a missing house address; it is never registered.
  virtual bool IsNullHouseAddress() const { return false; }

  // The statements that store, change and delete the record.
  virtual std::shared_ptr<const cSQLCommand> InsertCommand() = 0;
  virtual std::shared_ptr<const cSQLCommand> UpdateCommand() = 0;
  virtual std::shared_ptr<const cSQLCommand> DeleteCommand() = 0;
};
