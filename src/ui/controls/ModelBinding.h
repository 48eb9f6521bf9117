#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class IF_DetailWindow;
class QWidget;
class cModel;
class cModelProperties;
class cModelProperty;

// What ties one edit control to one property of a record, and the order every change takes, held
// once for all bound controls: the right to change the record, the write, the registration in
// the detail window's unit of work; only then does the control tell its window. The control owns
// its binding (a child object); the window answers the ev... questions, usually with bindTo().
//
// The record is asked anew at every use (the window may switch the record behind a control); the
// property is found by name without regard to letter case and kept for records of that class.
class ModelBinding : public QObject
{
  Q_OBJECT

public:
  // What became of a change.
  enum class Outcome {
    Written,       // in the record, registered where there is a detail window
    Unbound,       // no record or no such property: only the control changed
    Refused,       // the user may not change the record (told so); the control shows the record again
    NotConverted,  // the property's type refused the value; the record is unchanged, but registered
  };

  explicit ModelBinding(QWidget* control);

  // --- the window's answers, one handler each
  // The record when it is not the detail window's own; none binds to the window's record.
  std::function<std::shared_ptr<cModel>()> evGetModel;
  // The name of the record's property; without it the control is bound to nothing.
  std::function<QString()> evGetModelPropertyName;
  // A converted value to write instead of the control's own; none (an invalid variant) writes
  // the control's own.
  std::function<QVariant()> evGetValueToAssignToModel;
  // Why what the control holds cannot be stored (a text that is no date, no number), as a German
  // sentence; none or empty when it can. A save asks it before anything is written.
  std::function<QString()> evGetInputProblem;
  // Binds to the named property of the window's record.
  void bindTo(const QString& propertyName);

  // --- the control's side
  // The value the control holds, as it is written (the control's USER property unless set).
  std::function<QVariant()> controlValue;
  // Shows a value of the record in the control; Fill runs it with the fill guard on.
  std::function<void(const QVariant&)> showValue;

  // The record: the window's answer, else the nearest detail window's record; none outside both.
  std::shared_ptr<cModel> getModel() const;
  // The bound property of the record's class; none without record or name, or for a name the
  // class does not have (looked up again at the next need).
  const cModelProperty* ModelProperty();
  // The detail window the control sits in; none outside one.
  IF_DetailWindow* DetailWindow() const { return DetailWindowOf(mControl); }
  static IF_DetailWindow* DetailWindowOf(const QWidget* control);
  // What a change writes: the window's converted value when it answers one, else the control's.
  QVariant ValueToAssign() const;
  // The answer of evGetInputProblem; empty without one.
  QString InputProblem() const { return evGetInputProblem ? evGetInputProblem() : QString(); }

  // Writes a change in the fixed order: right (asked with the user told), value, registration.
  // A value that the property's type refuses leaves the record as it was, but the record is
  // registered all the same, so that the window holds the edit as unsaved; with strict it raises
  // RuntimeException instead. A refused right puts the record's value back into the control.
  Outcome Write(const QVariant& value, bool strict = false);
  // Shows the record's value in the control without writing it back; false when unbound.
  bool Fill();
  // Runs what changes the control by program with the fill guard on: nothing is written.
  void Silently(const std::function<void()>& change);
  // True while the control is being filled: a change now is not the user's.
  bool IsFilling() const { return mFilling; }

  // The focus-loss save outside a detail window: a record whose mandatory fields are given and
  // that has no duplicate is saved at once through a unit of work of its own; database errors
  // pass on. False when the control has no record.
  bool SaveOnFocusLoss();

  QWidget* Control() const { return mControl; }

private:
  QPointer<QWidget> mControl;
  const cModelProperty* mProperty = nullptr;
  // The property table mProperty came from: a record of another class resolves anew.
  const cModelProperties* mPropertiesOf = nullptr;
  bool mFilling = false;
};
