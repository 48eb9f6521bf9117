/*
 * Builds the empty address under its fixed row id and compares by kind, not by parts.
 */
#include "cHouseAddressNULL.h"

cHouseAddressNULL::cHouseAddressNULL()
  : cHouseAddressVirtual(QString(), QString(), QString(), QString(), QString(), QString())
{
  setIdOfRow(kId);
}

int cHouseAddressNULL::evOperatorCompare(const cAdresse* other) const
{
  return dynamic_cast<const cHouseAddressNULL*>(other) ? 0 : -1;
}
