#pragma once

#include "cPOBoxAddressVirtual.h"

// The null P.O. box: it stands for a missing box and for the row 1 of postfachadressen (record
// id "postfachadressen:1"). All parts are empty; it is not new, has no field list and is never
// written.
class cPOBoxAddressNULL : public cPOBoxAddressVirtual
{
public:
  cPOBoxAddressNULL() { setIdOfRow(kId); }

  static constexpr qint64 kId = 1;
  bool IsNullPOBoxAddress() const override { return true; }

protected:
  bool evIsIncomplete() const override { return true; }
  std::vector<cField> evGetDBFields() const override { return {}; }
  // Null P.O. boxes are equal to each other and to nothing else, whichever side asks.
  int evOperatorCompare(const cAdresse* other) const override;
};
