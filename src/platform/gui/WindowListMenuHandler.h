#pragma once

#include "AbstractMenuHandler.h"

#include <QPointer>
#include <QWidget>

// Serves a window's entry in a Window menu: shows the window's current title, checks the entry
// of the frontmost window, and brings the window to the front when chosen.
class WindowListMenuHandler : public AbstractMenuHandler
{
public:
  explicit WindowListMenuHandler(QWidget* window) : window(window) {}

protected:
  void EnableMenu(cNotifyingMenuItem& item) override;
  bool Action(cNotifyingMenuItem& item) override;

private:
  QPointer<QWidget> window;
};
