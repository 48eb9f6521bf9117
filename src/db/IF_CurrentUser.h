#pragma once

#include "foundation/InstalledService.h"

class IF_Model;

// The logged-in user as the database layer asks it about rights. The login installs it; before
// that (and in tests that install none) current() is nullptr and nobody may change a stored record.
class IF_CurrentUser : public InstalledService<IF_CurrentUser>
{
public:
  virtual ~IF_CurrentUser() = default;
  // Whether the user may change the record; with tell true a refusal is explained to the user.
  virtual bool MayUpdateModel(IF_Model& record, bool tell) = 0;
};
