#pragma once

#include "cPOBoxAddressVirtual.h"

// The null P.O. box: it stands for a missing box and for the row 1 of postfachadressen. All
// parts are empty; it is never complete and never written.
class cPOBoxAddressNULL : public cPOBoxAddressVirtual
{
public:
  cPOBoxAddressNULL() = default;

  static constexpr qint64 kId = 1;
  bool IsNullPOBoxAddress() const override { return true; }

protected:
  bool evIsIncomplete() const override { return true; }
  // Null P.O. boxes are equal to each other and to nothing else, whichever side asks.
  int evOperatorCompare(const cAdresse* other) const override;
};
