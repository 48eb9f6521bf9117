#include "ui/windows/detail/MapDisplay.h"

#include "model/addresses/cHouseAddress.h"

namespace MapDisplay {

namespace {
Opener& installed()
{
  static Opener opener;
  return opener;
}
}  // namespace

void setOpener(Opener opener) { installed() = std::move(opener); }

bool Show(const std::shared_ptr<cHouseAddressVirtual>& address)
{
  const auto* house = dynamic_cast<const cHouseAddress*>(address.get());
  if (!house || !installed())
    return false;
  installed()(house->street(), house->PLZ(), house->City(), house->country());
  return true;
}

}  // namespace MapDisplay
