/*
 * Compares by type alone, so a null pointer gives -1 too.
 */
#include "cPOBoxAddressNULL.h"

int cPOBoxAddressNULL::evOperatorCompare(const cAdresse* other) const
{
  return dynamic_cast<const cPOBoxAddressNULL*>(other) ? 0 : -1;
}
