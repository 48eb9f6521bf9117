#pragma once

#include "cHouseAddressVirtual.h"

// The null house address: it stands for a missing address and for the row 1 of HausAdressen,
// which owners without an address of their own point to (record id "HausAdressen:1"). All parts
// are empty; it is never complete, and a unit of work never writes it; deleting it is refused.
class cHouseAddressNULL : public cHouseAddressVirtual
{
public:
  cHouseAddressNULL();

  static constexpr qint64 kId = 1;
  bool IsNullHouseAddress() const override { return true; }

protected:
  bool evIsIncomplete() const override { return true; }
  QString evStringvalue() const override { return QStringLiteral("unvollständig"); }
  QString evGetOrt() const override { return QStringLiteral("unbekannt"); }
  bool evDeletePermissionDenied() override { return true; }
  // Null house addresses are equal to each other and to nothing else, whichever side asks.
  int evOperatorCompare(const cAdresse* other) const override;
};
