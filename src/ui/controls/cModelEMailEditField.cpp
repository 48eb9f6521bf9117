#include "ui/controls/cModelEMailEditField.h"

#include "model/IF_DetailWindow.h"
#include "model/addresses/cEMailAddress.h"
#include "ui/controls/ModelBinding.h"

#include <QLabel>

cModelEMailEditField::cModelEMailEditField(QWidget* parent) : cModelEditField(parent)
{
  // The address as typed; the empty text stands for no address. The check only marks the field.
  Binding()->evGetValueToAssignToModel = [this] { return QVariant(text()); };
  Binding()->evGetInputProblem = [this] {
    return text().isEmpty() ? QString() : cEMailAddress(text(), QString()).Problem();
  };
}

void cModelEMailEditField::Event_TextChange()
{
  cModelEditField::Event_TextChange();
  // No address is no malformed one: the warning about the former text goes at once.
  if (text().isEmpty() && !Binding()->IsFilling())
    showValidity(true);
}

void cModelEMailEditField::Event_Open()
{
  if (evGetBadFormatLabel)
    mBadFormatLabel = evGetBadFormatLabel();
  cModelEditField::Event_Open();
}

void cModelEMailEditField::Event_Lostfocus()
{
  if (IF_DetailWindow* window = Binding()->DetailWindow(); window && window->IsClosing())
    return;
  if (text().isEmpty())
    return;
  showValidity(cEMailAddress(text(), QString()).looksValid());
}

void cModelEMailEditField::ResetFormatWarning()
{
  if (!mBadFormatLabel && evGetBadFormatLabel)
    mBadFormatLabel = evGetBadFormatLabel();
  showValidity(true);
}

void cModelEMailEditField::showValidity(bool valid)
{
  // Only the enabled look: a disabled field keeps the style's disabled colours.
  QPalette colours = palette();
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
    colours.setColor(group, QPalette::Text, valid ? QColor(0, 0, 0) : QColor(255, 0, 0));
  setPalette(colours);
  if (mBadFormatLabel)
    mBadFormatLabel->setVisible(!valid);
}
