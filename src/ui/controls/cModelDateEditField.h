#pragma once

#include "ui/controls/cModelEditField.h"

// A bound field for a date. A text in one of the user's date forms writes that date, an emptied
// field writes no date; any other text changes nothing in the record, and leaving the field with
// it beeps and keeps the focus.
class cModelDateEditField : public cModelEditField
{
  Q_OBJECT

public:
  explicit cModelDateEditField(QWidget* parent = nullptr);

protected:
  void Event_Lostfocus() override;
};
