/*
 * Raises Event_TextChange for text changes unless Init is setting the text, and remembers Init's
 * text for later comparison.
 */
#include "ui/controls/cInitializeableTextfield.h"

cInitializeableTextfield::cInitializeableTextfield(QWidget* parent) : OpenedOnFirstShow<QLineEdit>(parent)
{
  connect(this, &QLineEdit::textChanged, this, [this] {
    if (!mActionHandlerDisabled)
      Event_TextChange();
  });
}

void cInitializeableTextfield::Init(const QString& text)
{
  mActionHandlerDisabled = true;
  mInitText = text;
  setText(text);
  mActionHandlerDisabled = false;
}
