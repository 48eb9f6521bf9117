/*
 * Writes a multi-line text into the bound record on each change and saves through the binding on
 * focus loss. The widget's textChanged signal drives it, and that signal also fires when the
 * program sets the text, so two guards separate user edits from filling: the flag set by Init and
 * the binding's own filling state.
 */
#include "ui/controls/cModelTextArea.h"

#include "model/cModel.h"
#include "settings/gui/ActionGuard.h"
#include "ui/controls/ModelBinding.h"

cModelTextArea::cModelTextArea(QWidget* parent) : QPlainTextEdit(parent), mBinding(new ModelBinding(this))
{
  setTabChangesFocus(true);
  mBinding->controlValue = [this] { return QVariant(toPlainText()); };
  mBinding->showValue = [this](const QVariant& value) { Init(value.toString()); };
  connect(this, &QPlainTextEdit::textChanged, this, &cModelTextArea::Event_TextChange);
}

void cModelTextArea::Init(const QString& text)
{
  // setPlainText raises textChanged before it returns, so the flag must be set around the call;
  // without it a shown value would be written back at once.
  mActionHandlerDisabled = true;
  setPlainText(text);
  mActionHandlerDisabled = false;
}

std::shared_ptr<cModel> cModelTextArea::getModel() const { return mBinding->getModel(); }

QVariant cModelTextArea::getValueToAssignToModel() const { return mBinding->ValueToAssign(); }

const cModelProperty* cModelTextArea::ModelProperty() { return mBinding->ModelProperty(); }

void cModelTextArea::Event_TextChange()
{
  if (mActionHandlerDisabled || mBinding->IsFilling())
    return;
  ActionGuard::Run([this] {
    if (mBinding->Write(getValueToAssignToModel()) == ModelBinding::Outcome::Written)
      emit TextChange();
  });
}

void cModelTextArea::focusOutEvent(QFocusEvent* event)
{
  QPlainTextEdit::focusOutEvent(event);
  ActionGuard::Run([this] {
    if (mBinding->SaveOnFocusLoss())
      emit Lostfocus();
  });
}
