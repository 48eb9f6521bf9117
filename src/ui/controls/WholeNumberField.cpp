/*
 * Ties a text field to an integer property by hooking callbacks into the field's binding: one
 * supplies the value to write, one the input problem, one shows a stored value. Both the value and
 * the problem come from GermanNumbers::ReadWholeNumber with the same maximum, so a text that can
 * be written never has a problem and a refused one has. When the focus is lost, that same check
 * decides between refilling the field and telling the user.
 */
#include "ui/controls/WholeNumberField.h"

#include "foundation/GermanNumbers.h"
#include "model/IF_DetailWindow.h"
#include "ui/controls/InputChecks.h"
#include "ui/controls/ModelBinding.h"
#include "ui/controls/cModelEditField.h"

namespace {
// No property converts this, so a refused text leaves the record as it was.
struct RefusedNumber
{};
}  // namespace

WholeNumberField* WholeNumberField::Attach(cModelEditField* field, const QString& propertyName, qint64 maximum)
{
  return new WholeNumberField(field, propertyName, maximum);
}

// The field is the QObject parent, so this object dies with it. The callbacks and the slot still
// test mField, because the QPointer is already null while the field's children are being deleted.
WholeNumberField::WholeNumberField(cModelEditField* field, const QString& propertyName, qint64 maximum)
  : QObject(field), mField(field), mMaximum(maximum)
{
  ModelBinding* binding = field->Binding();
  binding->bindTo(propertyName);
  binding->evGetValueToAssignToModel = [this] { return ValueToAssign(); };
  binding->evGetInputProblem = [this] { return InputProblem(); };
  binding->showValue = [this](const QVariant& value) {
    if (mField)
      mField->Init(GermanNumbers::Grouped(value.toLongLong()));
  };
  connect(field, &cModelEditField::Lostfocus, this, &WholeNumberField::Lostfocus);
}

QVariant WholeNumberField::ValueToAssign() const
{
  if (!mField)
    return {};
  const GermanNumbers::WholeNumber reading = GermanNumbers::ReadWholeNumber(mField->text(), mMaximum);
  if (!reading.value)
    return QVariant::fromValue(RefusedNumber());
  return QVariant(*reading.value);
}

QString WholeNumberField::InputProblem() const
{
  if (!mField)
    return QString();
  const GermanNumbers::WholeNumber reading = GermanNumbers::ReadWholeNumber(mField->text(), mMaximum);
  if (reading.value)
    return QString();
  return reading.problem + QStringLiteral(" Bitte geben Sie eine ganze Zahl von 0 bis ") +
         GermanNumbers::Grouped(mMaximum) + QStringLiteral(" ein.");
}

void WholeNumberField::Lostfocus()
{
  if (!mField)
    return;
  // An accepted text is replaced by Fill; a refused one skips Fill and so stays in the field to be
  // corrected.
  const QString problem = InputProblem();
  if (problem.isEmpty()) {
    mField->Binding()->Fill();
    return;
  }
  // A save or a close that took the focus tells itself, or asks nothing.
  const IF_DetailWindow* window = mField->Binding()->DetailWindow();
  if (mField->LeftByUser() && !(window && window->IsClosing()))
    InputChecks::Tell(mField, InputChecks::Message(mField, problem));
}
