/*
 * Attaches a view of a shared bar to a window and finds it again among the window's direct
 * children, so no separate record is kept.
 */
#include "MenuBar.h"

#include "MenuBarView.h"

#include <QLayout>
#include <QMainWindow>

void MenuBar::SetMenuBar(QWidget* window, MenuBar* bar)
{
  if (!window)
    return;
  auto* mainWindow = qobject_cast<QMainWindow*>(window);
  auto* old = window->findChild<MenuBarView*>(QString(), Qt::FindDirectChildrenOnly);
  // A main window replaces its old bar itself.
  if (old && !(mainWindow && bar))
    delete old;
  // With a null bar the old view is already gone, and the window stays without one.
  if (!bar)
    return;
  auto* view = new MenuBarView(bar, window);
  if (mainWindow)
    mainWindow->setMenuBar(view);
  else if (window->layout())
    window->layout()->setMenuBar(view);
}

MenuBar* MenuBar::Of(const QWidget* window)
{
  if (!window)
    return nullptr;
  auto* view = window->findChild<MenuBarView*>(QString(), Qt::FindDirectChildrenOnly);
  return view ? view->bar() : nullptr;
}
