#pragma once

#include "db/cID.h"
#include "db/cModelID.h"
#include "foundation/InstalledService.h"

#include <QString>

#include <optional>

class IF_Model;

// The logged-in user as the database and record layers ask it about rights. The login installs
// it; before that (and in tests that install none) current() is nullptr and nobody may create,
// change or delete a record. A user that does not answer a right refuses it.
class IF_CurrentUser : public InstalledService<IF_CurrentUser>
{
public:
  virtual ~IF_CurrentUser() = default;
  // Whether the user may change the record; with tell true a refusal is explained to the user.
  virtual bool MayUpdateModel(IF_Model& record, bool tell) = 0;
  // Whether the user may create records of the record's table / delete the record; with tell
  // true a refusal is explained to the user.
  virtual bool MayCreateModel(IF_Model& /*record*/, bool /*tell*/) { return false; }
  virtual bool MayDeleteModel(IF_Model& /*record*/, bool /*tell*/) { return false; }
  // The display name of the user's own person or job record.
  virtual QString Bezeichnung(bool /*singleLine*/) const { return QString(); }
  // The id of the user's person record; none when the login is no person.
  virtual std::optional<cID> PersonID() { return std::nullopt; }
  // The record id of the user's own person or job, the side it takes in a contact; none when
  // the login is neither.
  virtual std::optional<cModelID> UserModelID() { return std::nullopt; }
  // Whether the user's login has the administrator right, as the server last told it; the work of
  // administrators is offered only then (and the server is asked again when it is done).
  virtual bool IsAdministrator() { return false; }
};
