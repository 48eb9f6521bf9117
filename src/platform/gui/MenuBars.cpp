#include "MenuBars.h"

#include "MenuBar.h"

#include <QCoreApplication>
#include <QPointer>

namespace MenuBars {

MenuBar& MainMenuBar()
{
  // Owned by the application object, so that its actions go before the GUI does.
  static QPointer<MenuBar> bar;
  if (!bar) {
    bar = new MenuBar(QStringLiteral("MainMenuBar"));
    bar->setParent(QCoreApplication::instance());
  }
  return *bar;
}

}  // namespace MenuBars
