#include "cHouseAddressNULL.h"

int cHouseAddressNULL::evOperatorCompare(const cAdresse* other) const
{
  return dynamic_cast<const cHouseAddressNULL*>(other) ? 0 : -1;
}
