#pragma once

#include <QString>

class MenuBar;
class MenuItem;
class cWindowMenuItem;

// Finding the Window menu and named items in a menu bar.
namespace MenuBarExtensions {
bool HasWindowMenuitem(const MenuBar& bar);
// The first top-level menu of the bar that is a Window menu; nullptr when there is none.
cWindowMenuItem* getWindowMenuitem(const MenuBar& bar);
// The top-level menu of that name, else the first item of that name one level below, in bar
// order; nullptr when neither exists. Names compare without regard to case.
MenuItem* FinditemByName(const MenuBar& bar, const QString& name);
}  // namespace MenuBarExtensions
