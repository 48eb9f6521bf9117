#pragma once

#include "cModelID.h"

// Anything that names a record by its record id (every record): the list memberships of a record
// are read and changed by it.
class IF_ModelIDProvider
{
public:
  virtual ~IF_ModelIDProvider() = default;
  // fetchIfInvalid: a record without a valid id draws one first.
  virtual cModelID ModelId(bool fetchIfInvalid) = 0;
};
