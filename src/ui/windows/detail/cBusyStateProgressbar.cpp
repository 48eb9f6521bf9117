#include "ui/windows/detail/cBusyStateProgressbar.h"

#include <QStackedWidget>
#include <QTabWidget>

cBusyStateProgressbar::cBusyStateProgressbar(QWidget* parent) : QProgressBar(parent)
{
  setRange(0, 0);
  setTextVisible(false);
}

void cBusyStateProgressbar::SetVisible(bool visible)
{
  setVisible(visible);
  if (visible) {
    // A tab's page sits in the tab panel's stack: page -> stack -> tab panel.
    QWidget* page = parentWidget();
    auto* stack = page ? qobject_cast<QStackedWidget*>(page->parentWidget()) : nullptr;
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    if (tabs && tabs->currentWidget() && tabs->currentWidget() != page) {
      const QPoint place = pos();
      setParent(tabs->currentWidget());
      move(place);
      show();
    }
  }
  repaint();
}
