#pragma once

#include "foundation/InstalledService.h"

#include <QPoint>

#include <memory>
#include <optional>

class MenuItem;

// Shows the items of a menu as a pop-up menu and waits until it has closed. The application uses
// Qt's menus; tests install one that chooses an item, so that no pop-up ever waits for a person.
class PopupMenuPresenter : public InstalledService<PopupMenuPresenter>
{
public:
  virtual ~PopupMenuPresenter() = default;

  // Shows the menu's items with the menu's top-left corner at the screen position, or at the
  // pointer without one, and returns once the menu has closed: the chosen item, nullptr when the
  // menu was dismissed. Choosing an item also triggers its action, as every Qt menu does.
  virtual MenuItem* Present(MenuItem& menu, std::optional<QPoint> screenPosition) = 0;

  // Qt's pop-up menu.
  static std::shared_ptr<PopupMenuPresenter> fallback();
};
