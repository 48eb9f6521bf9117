/*
 * Writes each edit of the text into the bound record and lets go of it on focus loss. The
 * constructor gives the binding two functions, one to read the text and one to show a value;
 * derived fields replace them in their own constructors, which run later. Edits and focus loss
 * both pass through ActionGuard, and TextChange follows only a write with the outcome Written.
 */
#include "ui/controls/cModelEditField.h"

#include "model/cModel.h"
#include "settings/gui/ActionGuard.h"
#include "ui/controls/ModelBinding.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTimer>

cModelEditField::cModelEditField(QWidget* parent) : cInitializeableTextfield(parent), mBinding(new ModelBinding(this))
{
  mBinding->controlValue = [this] { return QVariant(text()); };
  mBinding->showValue = [this](const QVariant& value) { Init(value.toString()); };
}

std::shared_ptr<cModel> cModelEditField::getModel() const { return mBinding->getModel(); }

QVariant cModelEditField::getValueToAssignToModel() const { return mBinding->ValueToAssign(); }

const cModelProperty* cModelEditField::ModelProperty() { return mBinding->ModelProperty(); }

QString cModelEditField::InputProblem() const { return mBinding->InputProblem(); }

bool cModelEditField::LeftByUser() const
{
  return mLastFocusOutReason == Qt::TabFocusReason || mLastFocusOutReason == Qt::BacktabFocusReason ||
         mLastFocusOutReason == Qt::MouseFocusReason;
}

void cModelEditField::Event_TextChange()
{
  if (mBinding->IsFilling())
    return;
  ActionGuard::Run([this] {
    if (mBinding->Write(getValueToAssignToModel()) == ModelBinding::Outcome::Written)
      emit TextChange();
  });
}

void cModelEditField::Event_Open()
{
  setFont(QApplication::font());
  emit Open();
}

void cModelEditField::focusInEvent(QFocusEvent* event)
{
  cInitializeableTextfield::focusInEvent(event);
  // After the click that brought the focus has placed the caret.
  QTimer::singleShot(0, this, [this] {
    // The timer runs after the event is done, when the focus may already have moved on; selecting
    // then would mark a field the user has left.
    if (hasFocus())
      selectAll();
  });
}

void cModelEditField::focusOutEvent(QFocusEvent* event)
{
  // Stored before Event_Lostfocus runs, since an override may ask LeftByUser there, as the date
  // field does.
  mLastFocusOutReason = event->reason();
  cInitializeableTextfield::focusOutEvent(event);
  ActionGuard::Run([this] {
    if (mBinding->SaveOnFocusLoss())
      Event_Lostfocus();
  });
}
