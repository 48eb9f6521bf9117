#include "ui/windows/detail/cWindowStatusItem.h"

#include "platform/gui/WindowExtensions.h"

void cWindowStatusItem::Action()
{
  if (!mWindow)
    return;
  mWindow->show();
  WindowExtensions::BringToFront(mWindow);
}
