/*
 * Reports page switches as evChange, with a flag that silences the report while SetPage switches
 * the page.
 */
#include "ui/controls/cTabPanel.h"

cTabPanel::cTabPanel(QWidget* parent) : QTabWidget(parent)
{
  connect(this, &QTabWidget::currentChanged, this, [this] {
    if (!mChangeHandlerSuppressed)
      emit evChange();
  });
}

void cTabPanel::SetPage(int index)
{
  mChangeHandlerSuppressed = true;
  setCurrentIndex(index);
  mChangeHandlerSuppressed = false;
}
