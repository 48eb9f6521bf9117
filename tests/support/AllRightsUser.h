#pragma once

#include "db/IF_CurrentUser.h"

// A current user who may do everything, so that the program's own checks pass and the server
// decides; an administrator unless a test says otherwise.
class AllRightsUser : public IF_CurrentUser
{
public:
  bool MayUpdateModel(IF_Model&, bool) override { return true; }
  bool MayCreateModel(IF_Model&, bool) override { return true; }
  bool MayDeleteModel(IF_Model&, bool) override { return true; }
  bool IsAdministrator() override { return administrator; }
  bool administrator = true;
};
