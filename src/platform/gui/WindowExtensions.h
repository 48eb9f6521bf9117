#pragma once

#include <QRect>
#include <QString>

class cWindowMenuItem;
class QWidget;

// Helpers on windows: the Window menus, the toolbar height, keeping a window reachable on the
// screen, and the order of the open windows (WindowList). A window that must be given and is
// not raises NilObjectException. Main thread only.
namespace WindowExtensions {

// A window's top edge stays this far below the bottom of its toolbar.
constexpr int kClearanceBelowToolbar = 40;
// The height counted for a visible toolbar that reports none.
constexpr int kToolbarHeightWhenUnknown = 71;

// Lists the window in the given Window menu, or in the main menu bar's "WindowMenu" when none is
// given; raises NilObjectException when the main menu bar has no Window menu yet.
void registerToWindowMenu(QWidget* window, cWindowMenuItem* windowMenu = nullptr);
// Lists the window in the main menu bar's Window menu; false, and nothing listed, while the bar
// has none yet (before the main window).
bool registerToWindowMenuIfThere(QWidget* window);
// Takes the window out of the Window menu of every open window's bar and of the main menu bar.
// Never raises: a failure is shown to the user.
void UnregisterFromAlllWindowsMenus(QWidget* window);
// The window's class name (winPerson), the key of its stored position.
QString Bezeichnung(const QWidget* window);
// Has no effect; record windows call it when their record becomes changed or saved.
void SetModified(QWidget* window, bool modified);
// The height of the first toolbar of the window that is not hidden; 0 without one.
int getToolbarHeight(const QWidget* window);
// Moves the window's top below its toolbar's clearance on the screen it lies on, no further than
// its bottom edge can stay on that screen, and with only one screen attached shrinks a window
// taller than that screen to its minimum height. The screens are those of the installed
// ScreenAreas.
void PushWindowIntoScreenAreaIfNecessary(QWidget* window);
// The usable area of the screen the window lies on: the first of the installed ScreenAreas that
// holds the window's centre, else the first.
QRect ScreenAreaOf(const QWidget* window);
bool HasToolbar(const QWidget* window);
bool IsFrontmost(const QWidget* window);
bool hasBeenClosed(const QWidget* window);
// Shows, raises and activates the window; nothing for none.
void BringToFront(QWidget* window);
// Gives the window's menu bar a Window menu when it has none and lists every open window in it
// afresh. A window without a menu bar is left alone.
void InitWindowsItemInToolbar(QWidget* window);
// InitWindowsItemInToolbar for every open window, frontmost first.
void InitWindowsItemInAllToolbars();

}  // namespace WindowExtensions
