/*
 * Paints its text literally, markup included, in white on the palette's shadow colour, filling its
 * own background.
 */
#include "ui/controls/cNSLabel.h"

cNSLabel::cNSLabel(QWidget* parent) : QLabel(parent)
{
  setTextFormat(Qt::PlainText);
  setAutoFillBackground(true);
  QPalette dark = palette();
  dark.setColor(QPalette::Window, dark.color(QPalette::Shadow));
  dark.setColor(QPalette::WindowText, Qt::white);
  setPalette(dark);
}
