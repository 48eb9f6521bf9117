#pragma once

#include <QString>

class MenuItem;

// Receives the row chosen in one of the toolbar kit's pop-up menus: the row's text and the row,
// whose tag tells which menu it came from.
class MenuActionAcceptor
{
public:
  virtual void MenuAction(const QString& text, MenuItem* row) = 0;

protected:
  ~MenuActionAcceptor() = default;
};
