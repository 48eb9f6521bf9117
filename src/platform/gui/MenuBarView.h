#pragma once

#include <QMenuBar>
#include <QPointer>

class MenuBar;
class MenuItem;
class QMenu;

// The menu bar widget of one window, built from a shared MenuBar. It holds the model's actions,
// so texts, check marks and states are the model's; it rebuilds a menu whenever the model's items
// of that menu change, and runs the enabling pass on a menu's items before the menu opens.
class MenuBarView : public QMenuBar
{
  Q_OBJECT

public:
  MenuBarView(MenuBar* bar, QWidget* parent);

  MenuBar* bar() const { return mBar; }

private:
  void rebuild();
  // Builds menu from item's children and keeps it following the model.
  static void mirror(QMenu* menu, MenuItem* item);
  static void fill(QMenu* menu, MenuItem* item);

  QPointer<MenuBar> mBar;
};
