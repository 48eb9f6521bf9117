#pragma once

#include "IF_MenuHandler.h"

#include <memory>

// The base of the program's menu handlers: subclasses implement the two events they need. A
// handler claims an item with item.SetActiveHandler(shared_from_this()), so handlers are always
// held by std::shared_ptr.
class AbstractMenuHandler : public IF_MenuHandler, public std::enable_shared_from_this<AbstractMenuHandler>
{
public:
  bool PerformAction(cNotifyingMenuItem& item) override { return Action(item); }
  void MenuEnable(cNotifyingMenuItem& item) override { EnableMenu(item); }

protected:
  virtual void EnableMenu(cNotifyingMenuItem&) {}
  virtual bool Action(cNotifyingMenuItem&) { return false; }
};
