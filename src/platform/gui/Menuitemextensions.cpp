/*
 * Builds a menu item completely from its parts before appending it to a menu, and looks for a
 * direct item by its text.
 */
#include "Menuitemextensions.h"

#include "MenuItem.h"

#include <memory>

namespace Menuitemextensions {

void AppendSubMenuitem(MenuItem& parent, const QString& text, const QVariant& tag, bool checked,
                       const QString& keyboardShortcut, bool enabled, const QString& name, const QIcon& icon)
{
  auto item = std::make_unique<MenuItem>(text, name);
  item->SetTag(tag);
  if (checked)
    item->SetChecked(true);
  if (!keyboardShortcut.isEmpty())
    item->SetKeyboardShortcut(keyboardShortcut);
  item->SetEnabled(enabled);
  if (!icon.isNull())
    item->SetIcon(icon);
  // Appended last, so that a listener to childrenChanged finds the item finished.
  parent.Append(std::move(item));
}

bool HasSubMenuItem(const MenuItem& parent, const QString& text)
{
  // The text "-" finds a separator, since Text answers that for one.
  for (int i = 0; i < parent.Count(); ++i)
    if (parent.Item(i)->Text() == text)
      return true;
  return false;
}

}  // namespace Menuitemextensions
