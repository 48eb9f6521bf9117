#pragma once

#include "MenuItem.h"

class QWidget;

// A menu bar of the menu model: its items are the top-level menus. One bar may be carried by
// many windows; each shows it through a MenuBarView of its own.
class MenuBar : public MenuItem
{
  Q_OBJECT

public:
  explicit MenuBar(const QString& name = QString()) : MenuItem(QString(), name) {}

  // Gives the window a view of the bar (a QMainWindow's menu bar, else the top of its layout).
  static void SetMenuBar(QWidget* window, MenuBar* bar);
  // The bar the window carries; nullptr when it carries none.
  static MenuBar* Of(const QWidget* window);
};
