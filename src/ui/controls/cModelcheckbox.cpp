/*
 * Writes a Boolean into the bound record whenever the box changes state, and raises Change after a
 * successful write.
 */
#include "ui/controls/cModelcheckbox.h"

#include "model/cModel.h"
#include "settings/gui/ActionGuard.h"
#include "ui/controls/ModelBinding.h"

cModelcheckbox::cModelcheckbox(QWidget* parent) : QCheckBox(parent), mBinding(new ModelBinding(this))
{
  mBinding->controlValue = [this] { return QVariant(isChecked()); };
  mBinding->showValue = [this](const QVariant& value) { setChecked(value.toBool()); };
  connect(this, &QCheckBox::toggled, this, [this] {
    // toggled follows a setChecked from the program as well as a click, so a value being shown
    // must be stopped here from being written back.
    if (mBinding->IsFilling())
      return;
    ActionGuard::Run([this] {
      if (mBinding->Write(mBinding->ValueToAssign(), true) == ModelBinding::Outcome::Written)
        emit Change();
    });
  });
}

void cModelcheckbox::SetValue(bool value)
{
  mBinding->Silently([&] { setChecked(value); });
}

std::shared_ptr<cModel> cModelcheckbox::getModel() const { return mBinding->getModel(); }

const cModelProperty* cModelcheckbox::ModelProperty() { return mBinding->ModelProperty(); }

void cModelcheckbox::focusOutEvent(QFocusEvent* event)
{
  QCheckBox::focusOutEvent(event);
  // The signal is held back while the box has no record.
  if (getModel())
    emit LostFocus();
}
