#pragma once

#include "IF_MenuHandler.h"
#include "MenuItem.h"

#include <memory>
#include <vector>

// A menu item served by handler objects of its own instead of handlers found by its name: in the
// enabling pass it asks every registered handler, and a choice goes to the handler that claimed
// it in the last pass. Handlers are held strongly while registered or active.
class cNotifyingMenuItem : public MenuItem
{
  Q_OBJECT

public:
  using MenuItem::IndexOf;
  using MenuItem::MenuItem;

  // Appends the handler unless that very object is registered already.
  void AddMenuHandler(std::shared_ptr<IF_MenuHandler> handler);
  // Removes the handler when registered; the active handler stays as it is.
  void RemoveMenuHandler(const IF_MenuHandler* handler);
  // The position of that very object among the handlers, -1 when it is not there.
  int IndexOf(const IF_MenuHandler* handler) const;
  int HandlerCount() const { return static_cast<int>(Handlers.size()); }

  const std::shared_ptr<IF_MenuHandler>& ActiveHandler() const { return mActiveHandler; }
  void SetActiveHandler(std::shared_ptr<IF_MenuHandler> handler) { mActiveHandler = std::move(handler); }

  // The enabling pass: forgets the active handler, then asks each handler registered when the
  // pass began, in order, even after one has claimed the item; the last to claim it wins.
  void EnableMenu() override;
  // Forwards the choice to the active handler; false when there is none.
  bool Action() override;

private:
  std::vector<std::shared_ptr<IF_MenuHandler>> Handlers;
  std::shared_ptr<IF_MenuHandler> mActiveHandler;
};
