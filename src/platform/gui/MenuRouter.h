#pragma once

#include "foundation/InstalledService.h"

class MenuItem;

// Where a chosen menu item goes when it does not handle the choice itself: the handlers that the
// focused control, the front window and the application register under item names. The
// application installs it; without one such a choice does nothing.
class MenuRouter : public InstalledService<MenuRouter>
{
public:
  virtual ~MenuRouter() = default;
  // True when a handler took the choice.
  virtual bool Route(MenuItem& item) = 0;
};
