/*
 * Gives a field's binding a check of its changed text against the country selected at the time of
 * the check, not at attachment.
 */
#include "ui/controls/PostcodeCheck.h"

#include "model/addresses/cPLZ.h"
#include "ui/controls/ModelBinding.h"
#include "ui/controls/cModelEditField.h"

#include <QComboBox>
#include <QPointer>

namespace PostcodeCheck {

void Attach(cModelEditField* field, const QComboBox* country)
{
  // Becomes null when the combo box is deleted; the check then passes an empty country.
  const QPointer<const QComboBox> countryBox(country);
  field->Binding()->evGetInputProblem = [field, countryBox] {
    if (!field->IsChangedSinceInit())
      return QString();
    return cPLZ::Problem(field->text(), countryBox ? countryBox->currentText() : QString());
  };
}

}  // namespace PostcodeCheck
