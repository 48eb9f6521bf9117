#pragma once

#include <QIcon>
#include <QString>
#include <QVariant>

class MenuItem;

// Adding to and asking a menu item's submenu.
namespace Menuitemextensions {
// Appends a new item to the parent's items; most callers pass only the text.
void AppendSubMenuitem(MenuItem& parent, const QString& text, const QVariant& tag = QVariant(), bool checked = false,
                       const QString& keyboardShortcut = QString(), bool enabled = true,
                       const QString& name = QString(), const QIcon& icon = QIcon());
// Whether a direct item of the parent has exactly that text.
bool HasSubMenuItem(const MenuItem& parent, const QString& text);
}  // namespace Menuitemextensions
