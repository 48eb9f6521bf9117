/*
 * Binds an editable combo box to a record's text property through a ModelBinding, which reads and
 * fills the box through two callbacks set in the constructor. An edit or a picked row changes the
 * edit text, and Event_TextChanged passes that text to the binding unless a flag or a running fill
 * blocks it. The setters that only show a value raise those flags around the Qt call, because Qt
 * emits its signals inside it.
 */
#include "ui/controls/cModelComboBox.h"

#include "db/ModelProviderExtensions.h"
#include "db/cModelID.h"
#include "foundation/ExceptionHelpers.h"
#include "model/cModel.h"
#include "settings/gui/ActionGuard.h"
#include "ui/controls/ModelBinding.h"

#include <QLineEdit>
#include <QTimer>

cModelComboBox::cModelComboBox(QWidget* parent) : QComboBox(parent), mBinding(new ModelBinding(this))
{
  setEditable(true);
  // A typed text is a value, not a new row.
  setInsertPolicy(QComboBox::NoInsert);
  mBinding->controlValue = [this] { return QVariant(currentText()); };
  mBinding->showValue = [this](const QVariant& value) { SetValueWithInitValue(value.toString()); };
  connect(this, &QComboBox::editTextChanged, this, &cModelComboBox::Event_TextChanged);
  connect(this, &QComboBox::currentIndexChanged, this, [this] {
    if (!mChangeHandlerDeactivated)
      emit Change();
  });
}

void cModelComboBox::Event_TextChanged()
{
  // mChangeHandlerDeactivated blocks writing too, not just Change, so while it is set neither
  // signal goes out.
  if (mTextChangeHandlerDeactivated || mChangeHandlerDeactivated || mBinding->IsFilling())
    return;
  ActionGuard::Run([this] {
    // Any outcome other than Written leaves TextChanged unraised.
    if (mBinding->Write(currentText(), true) == ModelBinding::Outcome::Written)
      emit TextChanged();
  });
}

void cModelComboBox::assertStoresIds() const
{
  ExceptionHelpers::Assert(mStoresIds,
                           QStringLiteral("the combobox ") + objectName() + QStringLiteral(" doesn't store Ids!"));
}

cID cModelComboBox::getId(int row)
{
  assertStoresIds();
  // With no row selected this becomes -1, for which itemData gives an invalid variant and value()
  // a default-constructed cModelID.
  if (row == -2)
    row = currentIndex();
  return itemData(row).value<cModelID>().ID();
}

const cIDList& cModelComboBox::getIDList()
{
  assertStoresIds();
  if (!mIDList) {
    mIDList.emplace();
    for (int row = 0; row < count(); ++row)
      mIDList->Append(getId(row));
  }
  return *mIDList;
}

void cModelComboBox::SetValueWithInitValue(const QString& text)
{
  mTextChangeHandlerDeactivated = true;
  // Only the edit text changes; currentIndex stays where it was.
  setEditText(text);
  // The flag ends up false even if DeactivateTextChangeHandler had set it before the call.
  mTextChangeHandlerDeactivated = false;
}

void cModelComboBox::SetValueWithInitID(const std::optional<cID>& id)
{
  assertStoresIds();
  if (!id) {
    SetValueWithInitValue(QString());
    return;
  }
  const int row = getIDList().getIndexForID(*id);
  // itemText(-1) is empty, so without this check an unknown id would look like no value.
  ExceptionHelpers::Assert(row >= 0, QStringLiteral("the combobox ") + objectName() +
                                       QStringLiteral(" doesn't store the Id ") + id->stringValue());
  SetValueWithInitValue(itemText(row));
}

void cModelComboBox::AddModels(IF_ModelProvider* provider)
{
  // Both flags must be up before clear(), since emptying the box and adding its first row change
  // the index and the text.
  mChangeHandlerDeactivated = true;
  mTextChangeHandlerDeactivated = true;
  mStoresIds = true;
  clear();
  // Records that aren't a cModel are skipped, so a row number can be lower than the record's
  // position at the provider.
  for (const auto& model : ModelProviderExtensions::Values(provider))
    if (auto record = std::dynamic_pointer_cast<cModel>(model))
      addItem(record->Bezeichnung(false), QVariant::fromValue(record->ModelId(true)));
  if (currentIndex() < 0 && count() > 0)
    SetValueWithRowNumber(0);
  mChangeHandlerDeactivated = false;
  mTextChangeHandlerDeactivated = false;
}

void cModelComboBox::SetValueWithRowNumber(int row)
{
  mTextChangeHandlerDeactivated = true;
  mChangeHandlerDeactivated = true;
  setCurrentIndex(row);
  mTextChangeHandlerDeactivated = false;
  mChangeHandlerDeactivated = false;
}

int cModelComboBox::getRowForText(const QString& text) const
{
  const QString wanted = text == QStringLiteral("§not initialized§") ? currentText() : text;
  for (int row = 0; row < count(); ++row)
    if (itemText(row).compare(wanted, Qt::CaseInsensitive) == 0)
      return row;
  return -1;
}

std::shared_ptr<cModel> cModelComboBox::getModel() const { return mBinding->getModel(); }

const cModelProperty* cModelComboBox::ModelProperty() { return mBinding->ModelProperty(); }

void cModelComboBox::focusInEvent(QFocusEvent* event)
{
  QComboBox::focusInEvent(event);
  // Waits one event-loop turn, as a mouse click that gave the focus would otherwise place the
  // cursor afterwards and drop the selection; the focus may have moved on by then, hence the
  // check.
  QTimer::singleShot(0, this, [this] {
    if (hasFocus() && lineEdit())
      lineEdit()->selectAll();
  });
}

void cModelComboBox::focusOutEvent(QFocusEvent* event)
{
  QComboBox::focusOutEvent(event);
  // Without a bound record LostFocus isn't raised.
  if (getModel())
    emit LostFocus();
}
