#pragma once

#include <QApplication>
#include <QList>

// The visible top-level windows of a type, in the application's order: what the user sees open.
template <class Window>
QList<Window*> ShownWindows()
{
  QList<Window*> windows;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* typed = qobject_cast<Window*>(widget); typed && typed->isVisible())
      windows << typed;
  return windows;
}
