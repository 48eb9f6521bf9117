#pragma once

#include "ui/controls/IF_ModelControl.h"

#include <QPlainTextEdit>

#include <memory>

class ModelBinding;
class cModel;

// A multi-line text bound by name to a property of a record, as the model edit field is: every
// change is written as plain text and registered, then TextChange is raised. It keeps the caret
// where the user put it when it gets the focus; Tab moves on to the next control.
class cModelTextArea : public QPlainTextEdit, public IF_ModelControl
{
  Q_OBJECT

public:
  explicit cModelTextArea(QWidget* parent = nullptr);

  void Init(const QString& text);
  ModelBinding* Binding() const { return mBinding; }
  std::shared_ptr<cModel> getModel() const;
  QVariant getValueToAssignToModel() const;
  const cModelProperty* ModelProperty() override;
  QString getTextPropertyForClipboard() const override { return toPlainText(); }

signals:
  void TextChange();
  void Lostfocus();

protected:
  void focusOutEvent(QFocusEvent* event) override;

private:
  void Event_TextChange();

  ModelBinding* mBinding;
  bool mActionHandlerDisabled = false;
};
