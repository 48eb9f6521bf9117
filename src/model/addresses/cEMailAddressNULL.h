#pragma once

#include "cEMailAddress.h"

// The value that stands for a missing e-mail address: empty address and label. Recognised by
// its kind, not by its empty text.
class cEMailAddressNULL : public cEMailAddress
{
public:
  cEMailAddressNULL() : cEMailAddress(QString(), QString()) {}
  bool IsNullEMailAddress() const override { return true; }
};
