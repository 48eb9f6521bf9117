/*
 * Converts between the numbers 1, 0 and -1 and a yes/no object, null standing for absent.
 */
#include "cBoolean.h"

int cBoolean::getAsInteger(const cBoolean* value)
{
  if (!value)
    return -1;
  return value->mValue ? 1 : 0;
}

std::shared_ptr<cBoolean> cBoolean::NewInstance(int n)
{
  if (n != 0 && n != 1)
    return nullptr;
  return std::make_shared<cBoolean>(n == 1);
}
