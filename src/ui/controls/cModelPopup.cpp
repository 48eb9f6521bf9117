/*
 * Ties the rows of a record popup to the id held by a bound property. Rows come in through AddRow,
 * which notes each id in the inherited id list; a shown value is turned into an id and looked up
 * in that list to find its row. In the other direction the selected row's tag is converted to the
 * property's type and written, and Change follows a write that succeeded.
 */
#include "ui/controls/cModelPopup.h"

#include "model/cModel.h"
#include "model/cModelProperties.h"
#include "settings/gui/ActionGuard.h"
#include "ui/controls/ModelBinding.h"

namespace {

// The id a record value stands for: an id, a record id or a number.
std::optional<cID> idOf(const QVariant& value)
{
  if (value.isNull() || !value.isValid())
    return std::nullopt;
  if (value.metaType() == QMetaType::fromType<cID>())
    return value.value<cID>();
  if (value.metaType() == QMetaType::fromType<cModelID>())
    return value.value<cModelID>().ID();
  bool number = false;
  // A text that reads as a number counts too: "17" gives the id 17, while "abc" fails the
  // conversion and gives no id.
  const qint64 id = value.toLongLong(&number);
  return number ? std::optional<cID>(cID(id, false)) : std::nullopt;
}

}  // namespace

cModelPopup::cModelPopup(QWidget* parent) : cPopup(parent), mBinding(new ModelBinding(this))
{
  mBinding->controlValue = [this] { return valueForProperty(); };
  mBinding->showValue = [this](const QVariant& value) { SetValueWithInitID(idOf(value)); };
}

void cModelPopup::AddRow(const std::shared_ptr<cModel>& record, bool storeModelIDs)
{
  if (!record)
    return;
  if (!mIDList)
    mIDList.emplace(record->Table().value_or(cTable()));
  // Qualified, so that the base class adds the visible row; the id is then appended so that list
  // and rows grow in step.
  cPopup::AddRow(record, storeModelIDs);
  mIDList->Append(record->Id());
}

void cModelPopup::SetValueWithInitID(const std::optional<cID>& id)
{
  // The id's place in the list is used directly as the row number. SetLine suppresses the change
  // reaction, so showing a value writes nothing.
  SetLine(id && mIDList ? mIDList->getIndexForID(*id) : -1);
}

std::optional<cModelID> cModelPopup::ModelId(int row) const
{
  if (row == -2)
    row = currentIndex();
  if (row < 0)
    return std::nullopt;
  const QVariant tag = itemData(row);
  if (tag.metaType() == QMetaType::fromType<cModelID>())
    return tag.value<cModelID>();
  if (tag.metaType() == QMetaType::fromType<cID>() && mIDList)
    return cModelID(mIDList->Table(), tag.value<cID>());
  return std::nullopt;
}

std::shared_ptr<cModel> cModelPopup::getModel() const { return mBinding->getModel(); }

const cModelProperty* cModelPopup::ModelProperty() { return mBinding->ModelProperty(); }

QVariant cModelPopup::valueForProperty() const
{
  // With no row selected the tag is an invalid value, and it is returned as it is.
  QVariant tag = itemData(currentIndex());
  const cModelProperty* property = mBinding->ModelProperty();
  if (!property || currentIndex() < 0)
    return tag;
  const QMetaType type = property->Type();
  if (type == QMetaType::fromType<cModelID>())
    return tag;
  const std::optional<cID> id = getID(currentIndex());
  if (type == QMetaType::fromType<cID>())
    return id ? QVariant::fromValue(*id) : QVariant(type);
  // A number column: the id's value; the null id ("no related record") is no value.
  if (!id || id->IsNullId())
    return QVariant(type);
  return QVariant::fromValue(id->getAsInteger());
}

void cModelPopup::Event_Change()
{
  // Replaces the base reaction without calling it, so evChange is not raised here. Both guards are
  // needed: SetLine sets the first, a fill by the binding the second.
  if (IsChangeHandlerSuppressed() || mBinding->IsFilling())
    return;
  ActionGuard::Run([this] {
    if (mBinding->Write(mBinding->ValueToAssign(), true) == ModelBinding::Outcome::Written)
      emit Change();
  });
}

void cModelPopup::focusOutEvent(QFocusEvent* event)
{
  cPopup::focusOutEvent(event);
  if (getModel())
    emit LostFocus();
}
