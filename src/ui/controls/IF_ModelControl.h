#pragma once

#include <QString>

class cModelProperty;

// What every control bound by name to a record's property answers.
class IF_ModelControl
{
public:
  virtual ~IF_ModelControl() = default;
  // The property the control is bound to; none while it has no record or the name names none.
  virtual const cModelProperty* ModelProperty() = 0;
  // The control's value as text for copying.
  virtual QString getTextPropertyForClipboard() const = 0;
};
