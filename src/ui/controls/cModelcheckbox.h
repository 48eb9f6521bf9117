#pragma once

#include "ui/controls/IF_ModelControl.h"

#include <QCheckBox>

#include <memory>

class ModelBinding;
class cModel;

// A check box bound by name to a Boolean property of a record. A click asks the right to change
// the record, writes, registers, then raises Change; a refused right puts the box back. Leaving it
// saves nothing.
class cModelcheckbox : public QCheckBox, public IF_ModelControl
{
  Q_OBJECT

public:
  explicit cModelcheckbox(QWidget* parent = nullptr);

  // Shows the value without writing it and without Change.
  void SetValue(bool value);
  ModelBinding* Binding() const { return mBinding; }
  std::shared_ptr<cModel> getModel() const;
  const cModelProperty* ModelProperty() override;
  QString getTextPropertyForClipboard() const override { return QString(); }

signals:
  void Change();
  void LostFocus();

protected:
  void focusOutEvent(QFocusEvent* event) override;

private:
  ModelBinding* mBinding;
};
