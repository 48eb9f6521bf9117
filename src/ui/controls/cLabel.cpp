#include "ui/controls/cLabel.h"

#include <QApplication>

void cLabel::Event_Open()
{
  QPalette grey = palette();
  grey.setColor(QPalette::WindowText, grey.color(QPalette::Disabled, QPalette::WindowText));
  setPalette(grey);
  QFont system = QApplication::font();
  system.setPointSize(12);
  setFont(system);
  emit Open();
}
