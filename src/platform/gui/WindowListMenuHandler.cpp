/*
 * Refreshes a window's entry and claims it as active handler, which is what sends a later choice
 * to Action.
 */
#include "WindowListMenuHandler.h"

#include "WindowExtensions.h"
#include "cNotifyingMenuItem.h"

void WindowListMenuHandler::EnableMenu(cNotifyingMenuItem& item)
{
  // The QPointer is null once the window is deleted; the entry then stays unclaimed.
  if (!window)
    return;
  item.SetActiveHandler(shared_from_this());
  item.SetText(window->windowTitle());
  item.SetChecked(WindowExtensions::IsFrontmost(window));
  item.SetEnabled(true);
}

bool WindowListMenuHandler::Action(cNotifyingMenuItem&)
{
  WindowExtensions::BringToFront(window);
  return true;
}
