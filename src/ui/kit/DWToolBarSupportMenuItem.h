#pragma once

#include "platform/gui/MenuItem.h"

class MenuActionAcceptor;

// One row of a toolbar support menu: chosen, it hands its text and itself to the menu's
// receiver.
class DWToolBarSupportMenuItem : public MenuItem
{
public:
  DWToolBarSupportMenuItem(MenuActionAcceptor* acceptor, const QString& text);

  // Delivers the choice; true, the choice is handled.
  bool Action() override;
  void EnableMenu() override { SetEnabled(true); }

  // The row has delivered its choice since it was made (rows are made anew at every opening).
  bool delivered() const { return mDelivered; }

private:
  MenuActionAcceptor* mTarget;
  bool mDelivered = false;
};
