#pragma once

class QComboBox;
class cModelEditField;

namespace PostcodeCheck {

// A save refuses a postcode typed into the field that is none of the country the combo box shows
// (cPLZ::Problem). What the field showed when the record was filled passes, so a stored postcode
// of an old form never stops a save of another edit.
void Attach(cModelEditField* field, const QComboBox* country);

}  // namespace PostcodeCheck
