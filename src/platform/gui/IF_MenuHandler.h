#pragma once

class cNotifyingMenuItem;

// An object that serves a cNotifyingMenuItem: asked in every enabling pass whether it claims the
// item, and given the choice when it claimed the item last.
class IF_MenuHandler
{
public:
  virtual ~IF_MenuHandler() = default;
  // Carries out the item's action; true when handled.
  virtual bool PerformAction(cNotifyingMenuItem& item) = 0;
  // Claims and enables the item (cNotifyingMenuItem::SetActiveHandler), or leaves it alone.
  virtual void MenuEnable(cNotifyingMenuItem& item) = 0;
};
