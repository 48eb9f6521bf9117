#include "WindowExtensions.h"

#include "MenuBar.h"
#include "MenuBarExtensions.h"
#include "MenuBars.h"
#include "ScreenAreas.h"
#include "WindowList.h"
#include "cNotifyingMenuItem.h"
#include "cWindowMenuItem.h"
#include "foundation/ExceptionHelpers.h"
#include "foundation/NilObjectException.h"

#include <QToolBar>
#include <QWidget>

#include <algorithm>

namespace WindowExtensions {

namespace {
void requireWindow(const QWidget* window, const char* operation)
{
  if (!window)
    throw NilObjectException(QStringLiteral("WindowExtensions.%1: kein Fenster").arg(QLatin1String(operation)));
}

// The screen the window lies on: the first whose area holds the window's centre, else the first.
QRect screenOf(const QWidget* window, const QList<QRect>& screens)
{
  const QPoint centre = window->geometry().center();
  for (const QRect& screen : screens) {
    if (screen.contains(centre))
      return screen;
  }
  return screens.isEmpty() ? QRect() : screens.first();
}
}  // namespace

void registerToWindowMenu(QWidget* window, cWindowMenuItem* windowMenu)
{
  requireWindow(window, "registerToWindowMenu");
  if (!windowMenu) {
    windowMenu = qobject_cast<cWindowMenuItem*>(MenuBars::MainMenuBar().Child(QStringLiteral("WindowMenu")));
    if (!windowMenu)
      throw NilObjectException(QStringLiteral("Das Hauptmenü hat noch kein Fenstermenü."));
  }
  windowMenu->AddWindowToMenu(window);
}

bool registerToWindowMenuIfThere(QWidget* window)
{
  requireWindow(window, "registerToWindowMenuIfThere");
  auto* windowMenu = qobject_cast<cWindowMenuItem*>(MenuBars::MainMenuBar().Child(QStringLiteral("WindowMenu")));
  if (!windowMenu)
    return false;
  windowMenu->AddWindowToMenu(window);
  return true;
}

void UnregisterFromAlllWindowsMenus(QWidget* window)
{
  try {
    // The main menu bar may be carried by no open window and would otherwise keep the entry.
    QList<MenuBar*> bars{&MenuBars::MainMenuBar()};
    for (QWidget* open : WindowList::instance().Windows()) {
      MenuBar* bar = MenuBar::Of(open);
      if (bar && !bars.contains(bar))
        bars.append(bar);
    }
    for (MenuBar* bar : bars) {
      if (cWindowMenuItem* windowMenu = MenuBarExtensions::getWindowMenuitem(*bar))
        windowMenu->RemoveWindowFromMenu(window);
    }
  } catch (const std::exception& e) {
    ExceptionHelpers::ShowException(e);
  }
}

QString Bezeichnung(const QWidget* window)
{
  requireWindow(window, "Bezeichnung");
  return QString::fromLatin1(window->metaObject()->className());
}

void SetModified(QWidget*, bool) {}

int getToolbarHeight(const QWidget* window)
{
  requireWindow(window, "getToolbarHeight");
  for (const QToolBar* toolbar : window->findChildren<QToolBar*>()) {
    if (toolbar->isHidden())
      continue;
    return toolbar->height() > 0 ? toolbar->height() : kToolbarHeightWhenUnknown;
  }
  return 0;
}

void PushWindowIntoScreenAreaIfNecessary(QWidget* window)
{
  requireWindow(window, "PushWindowIntoScreenAreaIfNecessary");
  const QList<QRect> screens = ScreenAreas::current()->Areas();
  const QRect screen = screenOf(window, screens);
  QRect geometry = window->geometry();
  // Pushed down no further than the screen's bottom edge: a window of a small screen keeps its
  // lower controls in reach rather than its distance to the toolbar.
  const int minimumTop =
    std::max(screen.top(), std::min(screen.top() + getToolbarHeight(window) + kClearanceBelowToolbar,
                                    screen.bottom() + 1 - geometry.height()));
  if (geometry.top() < minimumTop) {
    geometry.moveTop(minimumTop);
    window->setGeometry(geometry);
  }
  // With a second screen the window may span both; it is left as it is.
  if (screens.size() == 1 && screens.first().height() < window->height())
    window->resize(window->width(), window->minimumHeight());
}

QRect ScreenAreaOf(const QWidget* window)
{
  requireWindow(window, "ScreenAreaOf");
  return screenOf(window, ScreenAreas::current()->Areas());
}

bool HasToolbar(const QWidget* window)
{
  requireWindow(window, "HasToolbar");
  return window->findChild<QToolBar*>() != nullptr;
}

bool IsFrontmost(const QWidget* window)
{
  requireWindow(window, "IsFrontmost");
  return WindowList::instance().Frontmost() == window;
}

bool hasBeenClosed(const QWidget* window)
{
  requireWindow(window, "hasBeenClosed");
  return !WindowList::instance().Windows().contains(const_cast<QWidget*>(window));
}

void BringToFront(QWidget* window)
{
  if (!window)
    return;
  if (window->isMinimized())
    window->showNormal();
  else
    window->show();
  window->raise();
  window->activateWindow();
  // The window system activates asynchronously, if at all; the order follows the request now.
  WindowList::instance().MarkFrontmost(window);
}

void InitWindowsItemInToolbar(QWidget* window)
{
  requireWindow(window, "InitWindowsItemInToolbar");
  MenuBar* bar = MenuBar::Of(window);
  if (!bar)
    return;
  cWindowMenuItem* windowMenu = MenuBarExtensions::getWindowMenuitem(*bar);
  if (!windowMenu) {
    auto created = std::make_unique<cWindowMenuItem>();
    created->SetName(QStringLiteral("WindowMenu"));
    created->SetText(QStringLiteral("Fenster"));
    created->WindowZoomWindow()->SetVisible(false);
    windowMenu = static_cast<cWindowMenuItem*>(bar->Append(std::move(created)));
  } else {
    // Every listed window leaves, also one no longer open, so that the menu ends up listing
    // exactly the open windows, each with a fresh entry.
    const QList<QWidget*> listed = windowMenu->ListedWindows();
    for (auto it = listed.rbegin(); it != listed.rend(); ++it)
      windowMenu->RemoveWindowFromMenu(*it);
  }
  for (QWidget* open : WindowList::instance().Windows())
    registerToWindowMenu(open, windowMenu);
}

void InitWindowsItemInAllToolbars()
{
  for (QWidget* open : WindowList::instance().Windows())
    InitWindowsItemInToolbar(open);
}

}  // namespace WindowExtensions
