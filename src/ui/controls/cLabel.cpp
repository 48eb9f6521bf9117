/*
 * Sets colour and font at opening, then raises Open last, so a handler can still change both.
 */
#include "ui/controls/cLabel.h"

#include "platform/gui/DesignUnit.h"

#include <QApplication>

void cLabel::Event_Open()
{
  QPalette grey = palette();
  grey.setColor(QPalette::WindowText, grey.color(QPalette::Disabled, QPalette::WindowText));
  setPalette(grey);
  QFont system = QApplication::font();
  system.setPointSizeF(DesignUnit::points(12, system));
  setFont(system);
  emit Open();
}
