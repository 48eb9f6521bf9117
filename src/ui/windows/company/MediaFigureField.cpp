/*
 * Connects a text field to one integer property through two callbacks of its ModelBinding, one
 * parsing the text into the value to write, the other formatting the stored number for display.
 * Gaining the focus records the stored number. Losing it refills the field from the record, after
 * putting the recorded number back if the text was refused.
 */
#include "ui/windows/company/MediaFigureField.h"

#include "foundation/UIStuff.h"
#include "model/cModel.h"
#include "model/cModelProperties.h"
#include "model/companies/MediaFigures.h"
#include "ui/controls/ModelBinding.h"
#include "ui/controls/cModelEditField.h"

#include <QEvent>

namespace {
// No property converts this, so a refused text leaves the record as it was.
struct RefusedFigure
{};

// Empty when the binding has no record or property, which keeps that case apart from a stored 0.
std::optional<qint64> storedNumber(ModelBinding& binding)
{
  const std::shared_ptr<cModel> record = binding.getModel();
  const cModelProperty* property = binding.ModelProperty();
  if (!record || !property)
    return std::nullopt;
  return property->Value(*record).toLongLong();
}
}  // namespace

MediaFigureField* MediaFigureField::Attach(cModelEditField* field, const QString& propertyName)
{
  return new MediaFigureField(field, propertyName);
}

MediaFigureField::MediaFigureField(cModelEditField* field, const QString& propertyName)
  : QObject(field), mField(field), mPropertyName(propertyName)
{
  ModelBinding* binding = field->Binding();
  binding->bindTo(propertyName);
  binding->evGetValueToAssignToModel = [this] { return ValueToAssign(); };
  binding->showValue = [this](const QVariant& value) {
    if (mField)
      mField->Init(MediaFigures::Shown(value.toLongLong()));
  };
  connect(field, &cModelEditField::Lostfocus, this, &MediaFigureField::Lostfocus);
  field->installEventFilter(this);
}

QVariant MediaFigureField::ValueToAssign() const
{
  if (!mField)
    return {};
  const MediaFigures::Reading reading = MediaFigures::Read(mField->text());
  if (!reading.value)
    return QVariant::fromValue(RefusedFigure());
  return QVariant(*reading.value);
}

bool MediaFigureField::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == mField && event->type() == QEvent::FocusIn)
    mNumberAtEditStart = storedNumber(*mField->Binding());
  return QObject::eventFilter(watched, event);
}

void MediaFigureField::Lostfocus()
{
  if (!mField)
    return;
  ModelBinding& binding = *mField->Binding();
  const MediaFigures::Reading reading = MediaFigures::Read(mField->text());
  // With 1200 stored, typing 15x over it writes 1, then 15, before the x is refused; the record
  // then holds 15, so 1200 is written back and Fill shows it.
  if (!reading.value) {
    // Kept before the message: its dialog may hand the focus back, which takes a new start.
    const std::optional<qint64> restoreTo = mNumberAtEditStart;
    // The field can be destroyed while the message is open, and this object, its child, goes with
    // it. The local pointer can still be tested then; mField and binding could not.
    const QPointer<cModelEditField> field(mField);
    UIStuff::gMessage(reading.problem + QStringLiteral(" Bitte eine ganze Zahl von 0 bis ") +
                      MediaFigures::Shown(MediaFigures::kMaximum) +
                      QStringLiteral(" eingeben; der bisherige Wert bleibt."));
    if (!field)
      return;
    // Typing may have written numbers on the way to the refused text.
    if (restoreTo && storedNumber(binding) != restoreTo)
      binding.Write(QVariant(*restoreTo));
  }
  binding.Fill();
}
