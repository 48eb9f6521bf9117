#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class Listbox;
class OKCancelControl;

// The base of the small modal pickers: their OK/Cancel row ("Auswählen", "Abbrechen") only
// records the outcome and hides the dialog; the caller reads mAborted and the list afterwards.
// Escape and the close box count as "Abbrechen".
class winSelect : public QDialog
{
  Q_OBJECT

public:
  // False only after the user confirmed a choice.
  bool mAborted = true;
  // The table whose records the picker offers; empty for texts.
  QString mTableName;

  OKCancelControl* OKCancelControl1 = nullptr;

  void OKCancelControl1_OKAction();
  void OKCancelControl1_CancelAction();
  void reject() override { OKCancelControl1_CancelAction(); }

protected:
  explicit winSelect(QWidget* parent = nullptr);
  // The OK/Cancel row, its action button enabled exactly when actionEnabled answers true once
  // the row has opened.
  OKCancelControl* MakeOKCancelControl(std::function<bool()> actionEnabled);
  // A double click on a row of the list chooses it, as the action button does while enabled.
  void ChooseOnDoubleClick(Listbox* list);
};
