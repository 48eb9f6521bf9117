#pragma once

#include <QIcon>
#include <QString>
#include <QVariant>

class MenuItem;
class QComboBox;
class QWidget;

// Helpers on menus and controls: the recent-records menu as one text and back, copying pop-up
// rows, appending a menu item in one call, and placing controls. Positions are in the
// coordinates of the controls' window. Main thread only.
namespace Controlextensions {

// One entry per item of the menu, top first: the item's text, "§§" and the record id text of the
// item's tag, entries joined by "$$". A backslash escapes "\\", "$" and "§" inside a text, and "\\t"
// stands for a tab, so any name comes back as it was. An item whose tag holds no record id
// contributes nothing, since it could not be restored.
QString RecentItemsToText(const MenuItem& menu);
// Appends an OpenRecentMenuItem for every valid entry of the text, after the items the menu
// holds; an entry without "§§" or whose record id has no ":" is skipped.
void RestoreRecentItemsFromText(MenuItem& menu, const QString& text);

// Empties the target, then adds each row of the source with its text and its data.
void PopupMenu_CopyContents(const QComboBox& source, QComboBox& target);
// The menu's last item; nullptr for an empty menu.
MenuItem* getLastSubMenuitem(const MenuItem& menu);
// Centres the container over the control; halves are cut toward zero.
void CenterContainerInParentControl(QWidget* container, const QWidget* control);
// Appends a new item. The tag is set only when valid, the name only when not empty; an empty
// shortcut and a null icon leave the item without.
MenuItem* append(MenuItem& menu, const QString& text, const QVariant& tag = QVariant(), bool checked = false,
                 const QIcon& icon = QIcon(), const QString& keyboardShortcut = QString(),
                 const QString& name = QString());
// The two controls exchange their places and sizes.
void SwopPlacesWith(QWidget* first, QWidget* second);
// True when the control's top-left corner lies above or left of its window, or further right or
// down than the window's width or height.
bool IsOffScreen(const QWidget* control);

}  // namespace Controlextensions
