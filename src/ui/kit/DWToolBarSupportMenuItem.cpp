/*
 * Passes a chosen row on, noting the delivery before the receiver runs, which may destroy the row.
 */
#include "ui/kit/DWToolBarSupportMenuItem.h"

#include "ui/kit/MenuActionAcceptor.h"

DWToolBarSupportMenuItem::DWToolBarSupportMenuItem(MenuActionAcceptor* acceptor, const QString& text)
  : MenuItem(text), mTarget(acceptor)
{}

bool DWToolBarSupportMenuItem::Action()
{
  mDelivered = true;
  if (mTarget)
    mTarget->MenuAction(Text(), this);
  return true;
}
