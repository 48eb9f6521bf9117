#include "ui/windows/pickers/winSelect.h"

#include "platform/gui/Listbox.h"
#include "settings/gui/ActionGuard.h"
#include "ui/controls/OKCancelControl.h"

winSelect::winSelect(QWidget* parent) : QDialog(parent) {}

OKCancelControl* winSelect::MakeOKCancelControl(std::function<bool()> actionEnabled)
{
  OKCancelControl1 = new OKCancelControl(this);
  OKCancelControl1->setObjectName(QStringLiteral("OKCancelControl1"));
  OKCancelControl1->setActionButtonText(QStringLiteral("Auswählen"));
  OKCancelControl1->setCancelButtonText(QStringLiteral("Abbrechen"));
  connectGuarded(OKCancelControl1, &OKCancelControl::Open, this,
                 [this, actionEnabled] { OKCancelControl1->setActionButtonEnabled(actionEnabled()); });
  connectGuarded(OKCancelControl1, &OKCancelControl::OKAction, this, &winSelect::OKCancelControl1_OKAction);
  connectGuarded(OKCancelControl1, &OKCancelControl::CancelAction, this, &winSelect::OKCancelControl1_CancelAction);
  return OKCancelControl1;
}

void winSelect::ChooseOnDoubleClick(Listbox* list)
{
  connectGuarded(list, &Listbox::DoubleClick, this, [this, list] {
    if (OKCancelControl1 && OKCancelControl1->ActionButtonEnabled() && list->SelCount() > 0)
      OKCancelControl1_OKAction();
  });
}

void winSelect::OKCancelControl1_OKAction()
{
  mAborted = false;
  hide();
}

void winSelect::OKCancelControl1_CancelAction()
{
  mAborted = true;
  hide();
}
