#pragma once

#include "ui/controls/IF_InputCheck.h"
#include "ui/controls/IF_ModelControl.h"
#include "ui/controls/cInitializeableTextfield.h"

#include <memory>

class ModelBinding;
class cModel;

// A text field bound by name to a property of a record: every change of the text is written into
// the record at once and registered with the detail window's unit of work, and only then raises
// TextChange. Outside a detail window leaving the field saves a record that can be saved.
// The window answers the binding's questions (Binding()->bindTo("mNotiz") in the common case)
// and fills the field with Init or BoundControls::Fill, which write nothing back.
class cModelEditField : public cInitializeableTextfield, public IF_ModelControl, public IF_InputCheck
{
  Q_OBJECT

public:
  explicit cModelEditField(QWidget* parent = nullptr);

  ModelBinding* Binding() const { return mBinding; }
  std::shared_ptr<cModel> getModel() const;
  QVariant getValueToAssignToModel() const;
  const cModelProperty* ModelProperty() override;
  QString getTextPropertyForClipboard() const override { return text(); }
  // The binding's evGetInputProblem: what the field holds and cannot be stored.
  QString InputProblem() const override;
  // Whether the focus last left the field for another control of the window at the user's hand
  // (Tab, a click), not for a dialog, a menu or another window.
  bool LeftByUser() const;

signals:
  void Lostfocus();
  void Open();

protected:
  void Event_TextChange() override;
  void Event_Open() override;
  // After the focus-loss save, when the field has a record; raises Lostfocus.
  virtual void Event_Lostfocus() { emit Lostfocus(); }
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  ModelBinding* mBinding;
  Qt::FocusReason mLastFocusOutReason = Qt::OtherFocusReason;
};
