#pragma once

#include "AbstractMenuHandler.h"

// Serves "Alle nach vorne bringen": claims the entry while any window is open and raises all
// open windows, keeping their order.
class BringAllToFrontMenuHandler : public AbstractMenuHandler
{
protected:
  void EnableMenu(cNotifyingMenuItem& item) override;
  bool Action(cNotifyingMenuItem& item) override;
};
