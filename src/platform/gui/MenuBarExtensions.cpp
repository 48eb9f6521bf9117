/*
 * Searches go through the bar's items in order and stop at the first match.
 */
#include "MenuBarExtensions.h"

#include "MenuBar.h"
#include "cWindowMenuItem.h"

namespace MenuBarExtensions {

bool HasWindowMenuitem(const MenuBar& bar) { return getWindowMenuitem(bar) != nullptr; }

cWindowMenuItem* getWindowMenuitem(const MenuBar& bar)
{
  for (int i = 0; i < bar.Count(); ++i) {
    if (auto* windowMenu = qobject_cast<cWindowMenuItem*>(bar.Item(i)))
      return windowMenu;
  }
  return nullptr;
}

MenuItem* FinditemByName(const MenuBar& bar, const QString& name)
{
  if (MenuItem* topLevel = bar.Child(name))
    return topLevel;
  // Reached only when no top-level menu has the name, so such a menu wins over an item inside an
  // earlier one.
  for (int i = 0; i < bar.Count(); ++i) {
    if (MenuItem* item = bar.Item(i)->Child(name))
      return item;
  }
  return nullptr;
}

}  // namespace MenuBarExtensions
