/*
 * Claims the menu item while the window list has entries and, when chosen, raises those windows
 * one after another.
 */
#include "BringAllToFrontMenuHandler.h"

#include "WindowList.h"
#include "cNotifyingMenuItem.h"

#include <QWidget>

void BringAllToFrontMenuHandler::EnableMenu(cNotifyingMenuItem& item)
{
  if (WindowList::instance().Windows().isEmpty())
    return;
  item.SetActiveHandler(shared_from_this());
  item.SetEnabled(true);
}

bool BringAllToFrontMenuHandler::Action(cNotifyingMenuItem&)
{
  const QList<QWidget*> windows = WindowList::instance().Windows();
  // Raised from last to first, so the list's first window ends on top.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    (*it)->raise();
  return true;
}
