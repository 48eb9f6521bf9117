/*
 * Carries values between an edit control and a record's property in both directions. Write takes a
 * change to the record and its unit of work, and Fill brings the record's value back under a guard
 * flag that the control checks through IsFilling. Both look up record and property at each call,
 * so a switched record takes effect without binding again.
 */
#include "ui/controls/ModelBinding.h"

#include "db/cUnitOfWork.h"
#include "foundation/RuntimeException.h"
#include "model/IF_DetailWindow.h"
#include "model/cModel.h"
#include "model/cModelProperties.h"

#include <QMetaProperty>
#include <QWidget>

ModelBinding::ModelBinding(QWidget* control) : QObject(control), mControl(control)
{
  // By default a control writes and shows its USER property, as Qt's item delegates do.
  controlValue = [this]() -> QVariant {
    if (!mControl)
      return {};
    return mControl->metaObject()->userProperty().read(mControl);
  };
  showValue = [this](const QVariant& value) {
    if (mControl)
      mControl->metaObject()->userProperty().write(mControl, value);
  };
}

void ModelBinding::bindTo(const QString& propertyName)
{
  evGetModelPropertyName = [propertyName] { return propertyName; };
}

// Starts with the control itself and goes up the parents, so the innermost detail window wins.
IF_DetailWindow* ModelBinding::DetailWindowOf(const QWidget* control)
{
  for (auto* widget = const_cast<QWidget*>(control); widget; widget = widget->parentWidget())
    if (auto* window = dynamic_cast<IF_DetailWindow*>(widget))
      return window;
  return nullptr;
}

std::shared_ptr<cModel> ModelBinding::getModel() const
{
  // A handler that answers null does not end the search: the detail window's record is used next.
  if (evGetModel)
    if (std::shared_ptr<cModel> record = evGetModel())
      return record;
  if (IF_DetailWindow* window = DetailWindow())
    return window->getModel(true);
  return nullptr;
}

const cModelProperty* ModelBinding::ModelProperty()
{
  const std::shared_ptr<cModel> record = getModel();
  if (!record)
    return nullptr;
  const cModelProperties& properties = record->Properties();
  // The kept property is tied to the address of the property table, not to the name. A name
  // handler that changes its answer for the same class is therefore not noticed until a record of
  // another class comes along.
  if (mProperty && mPropertiesOf == &properties)
    return mProperty;
  mProperty = nullptr;
  mPropertiesOf = nullptr;
  if (!evGetModelPropertyName)
    return nullptr;
  // A name that is not found leaves both pointers null, so the next call searches again.
  mProperty = properties.Find(evGetModelPropertyName());
  if (mProperty)
    mPropertiesOf = &properties;
  return mProperty;
}

QVariant ModelBinding::ValueToAssign() const
{
  if (evGetValueToAssignToModel) {
    const QVariant converted = evGetValueToAssignToModel();
    if (converted.isValid())
      return converted;
  }
  return controlValue ? controlValue() : QVariant();
}

ModelBinding::Outcome ModelBinding::Write(const QVariant& value, bool strict)
{
  const std::shared_ptr<cModel> record = getModel();
  const cModelProperty* property = ModelProperty();
  // Checked before the right to write, so an unbound control never causes a message about
  // permission.
  if (!record || !property)
    return Outcome::Unbound;
  if (!record->PermissionToWriteGranted(true)) {
    // The control must not show what the record does not hold; the next keystroke asks again.
    Fill();
    return Outcome::Refused;
  }
  const bool converted = record->ChangeProperty(*property, value);
  // Strict raises before the registration below, so that failed change does not mark the record as
  // dirty.
  if (!converted && strict)
    throw RuntimeException(QStringLiteral("Der Wert passt nicht zur Eigenschaft „%1“.").arg(property->Name()));
  // Typed but refused is an unsaved change too: the window asks before it closes, and its save
  // tells why the text cannot be stored.
  if (IF_DetailWindow* window = DetailWindow())
    if (const std::shared_ptr<cUnitOfWork> unitOfWork = window->UnitOfWork())
      unitOfWork->registerAsDirty(record);
  return converted ? Outcome::Written : Outcome::NotConverted;
}

bool ModelBinding::Fill()
{
  const std::shared_ptr<cModel> record = getModel();
  const cModelProperty* property = ModelProperty();
  if (!record || !property || !showValue)
    return false;
  // Read before the guard goes on, so only the change to the control counts as filling.
  const QVariant value = property->Value(*record);
  Silently([&] { showValue(value); });
  return true;
}

void ModelBinding::Silently(const std::function<void()>& change)
{
  // One flag, not a count: a nested silent change ends the guard with it.
  mFilling = true;
  try {
    change();
  } catch (...) {
    // Without this reset an exception would leave the guard on, and later user input would pass
    // for filling.
    mFilling = false;
    throw;
  }
  mFilling = false;
}

bool ModelBinding::SaveOnFocusLoss()
{
  const std::shared_ptr<cModel> record = getModel();
  if (!record)
    return false;
  // True means that there is a record, not that it was saved: inside a detail window, or while the
  // record is not saveable, nothing is written here.
  if (DetailWindow() || !record->IsSaveable(false))
    return true;
  const std::shared_ptr<cUnitOfWork> unitOfWork = cUnitOfWork::New();
  unitOfWork->register_(record);
  unitOfWork->commit(false);
  return true;
}
