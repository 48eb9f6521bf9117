/*
 * Creates main windows, tracks the open ones and finds the one in front. OpenNew builds a hidden
 * window and shows it once Open has agreed; Open enters it in the list behind opened(), and an
 * accepted close takes it out.
 */
#include "ui/windows/winMain.h"

#include "foundation/ApplicationState.h"
#include "platform/gui/MenuBar.h"
#include "platform/gui/MenuBarExtensions.h"
#include "platform/gui/MenuBars.h"
#include "platform/gui/WindowExtensions.h"
#include "platform/gui/WindowList.h"
#include "ui/windows/RecentItemsMenu.h"

#include <QCloseEvent>
#include <QPointer>

namespace {
QList<QPointer<winMain>>& opened()
{
  static QList<QPointer<winMain>> windows;
  return windows;
}
}  // namespace

winMain::winMain()
{
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Relavo"));
  resize(kDefaultWidth, kDefaultHeight);
  setCentralWidget(new QWidget(this));
}

winMain* winMain::OpenNew()
{
  auto* window = new winMain;
  if (!window->Open()) {
    // The window was never shown, so no close will delete it.
    delete window;
    return nullptr;
  }
  window->show();
  WindowExtensions::BringToFront(window);
  return window;
}

winMain* winMain::Default()
{
  if (winMain* front = Frontmost())
    return front;
  return OpenNew();
}

QList<winMain*> winMain::Instances()
{
  QList<winMain*> windows;
  for (const QPointer<winMain>& window : opened()) {
    // An entry turns null when its window is destroyed without passing through closeEvent.
    if (window)
      windows << window;
  }
  return windows;
}

winMain* winMain::Frontmost()
{
  // The first match wins, so this relies on WindowList listing the windows from front to back.
  for (QWidget* window : WindowList::instance().Windows()) {
    if (auto* main = qobject_cast<winMain*>(window); main && main->isVisible() && opened().contains(main))
      return main;
  }
  return nullptr;
}

bool winMain::Open()
{
  if (ApplicationState::AppTriesToQuit() || !ApplicationState::UserLoggedIn())
    return false;
  opened().append(this);
  MenuBar& bar = MenuBars::MainMenuBar();
  MenuBar::SetMenuBar(this, &bar);
  if (MenuBarExtensions::HasWindowMenuitem(bar))
    WindowExtensions::registerToWindowMenu(this);
  RecentItemsMenu::Restore(bar);
  return true;
}

void winMain::closeEvent(QCloseEvent* event)
{
  QMainWindow::closeEvent(event);
  // A refused close leaves the window open, so it must stay listed and in the Window menus.
  if (!event->isAccepted())
    return;
  opened().removeAll(this);
  WindowExtensions::UnregisterFromAlllWindowsMenus(this);
}
