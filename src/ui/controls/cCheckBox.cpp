/*
 * Passes on each toggled signal as evAction, except while SetValue holds the suppression flag
 * around setChecked.
 */
#include "ui/controls/cCheckBox.h"

cCheckBox::cCheckBox(QWidget* parent) : QCheckBox(parent)
{
  connect(this, &QCheckBox::toggled, this, [this] {
    if (!mActionHandlerSuppressed)
      emit evAction();
  });
}

void cCheckBox::SetValue(bool value)
{
  mActionHandlerSuppressed = true;
  setChecked(value);
  mActionHandlerSuppressed = false;
}
