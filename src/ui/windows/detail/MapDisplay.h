#pragma once

#include <QString>

#include <functional>
#include <memory>

class cHouseAddressVirtual;

// Showing a house address on a map, from the person and company windows' map buttons. The map
// window lives above the windows; it installs itself at start-up, tests install a stand-in.
namespace MapDisplay {

// Opens a map of the address: street line, postcode, city, country.
using Opener =
  std::function<void(const QString& street, const QString& plz, const QString& city, const QString& country)>;
void setOpener(Opener opener);

// The help tag of the map buttons of the person and company windows.
inline const QString kHelpTag = QStringLiteral("In Google maps anzeigen");

// Opens a map of a real house address, stored or new and not yet saved; the null address, any
// other kind of address and none do nothing. True when a map was asked for.
bool Show(const std::shared_ptr<cHouseAddressVirtual>& address);

}  // namespace MapDisplay
