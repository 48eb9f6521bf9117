#pragma once

#include "ui/controls/cModelEditField.h"

#include <QPointer>

#include <functional>

class QLabel;

// A bound field for an e-mail address. Every change is written as any bound text is, also a
// malformed address; leaving the field marks one in red and shows the window's warning label,
// and a well-formed one turns black and hides the label again, as does emptying the field. A save
// refuses a malformed address and says why (InputProblem).
class cModelEMailEditField : public cModelEditField
{
  Q_OBJECT

public:
  explicit cModelEMailEditField(QWidget* parent = nullptr);

  // The window's warning label for this field, asked when the field opens; none for no label.
  std::function<QLabel*()> evGetBadFormatLabel;
  QLabel* BadFormatLabel() const { return mBadFormatLabel; }
  // Black text and no warning, as for a valid address: a window that shows another record's
  // address calls it, so that the warning about the former one does not stay.
  void ResetFormatWarning();

protected:
  void Event_TextChange() override;
  void Event_Open() override;
  void Event_Lostfocus() override;

private:
  void showValidity(bool valid);

  QPointer<QLabel> mBadFormatLabel;
};
