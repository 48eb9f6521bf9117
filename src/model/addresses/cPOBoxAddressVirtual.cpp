#include "cPOBoxAddressVirtual.h"

#include "cPOBoxAddress.h"
#include "cPOBoxAddressNULL.h"

std::shared_ptr<cPOBoxAddressVirtual> cPOBoxAddressVirtual::NewInstanceForData(const QString& postfach,
                                                                               const QString& plz, const QString& city,
                                                                               const QString& country)
{
  if (postfach.isEmpty() && plz.isEmpty())
    return std::make_shared<cPOBoxAddressNULL>();
  return std::make_shared<cPOBoxAddress>(postfach, plz, city, country);
}
