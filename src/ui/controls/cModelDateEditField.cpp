#include "ui/controls/cModelDateEditField.h"

#include "ui/controls/DateText.h"
#include "ui/controls/ModelBinding.h"
#include "ui/controls/SystemBeep.h"

#include <QDate>
#include <QTimer>

cModelDateEditField::cModelDateEditField(QWidget* parent) : cModelEditField(parent)
{
  Binding()->evGetValueToAssignToModel = [this]() -> QVariant {
    const QString typed = text().trimmed();
    if (typed.isEmpty())
      return QVariant(QMetaType::fromType<QDate>());  // no date
    if (const std::optional<QDate> date = DateText::Read(typed))
      return *date;
    return typed;  // refused by the date property: the record keeps its date
  };
  Binding()->showValue = [this](const QVariant& value) {
    const QDate date = value.toDate();
    Init(DateText::Short(value.isNull() ? std::nullopt : std::optional<QDate>(date)));
  };
}

void cModelDateEditField::Event_Lostfocus()
{
  const QString typed = text().trimmed();
  if (typed.isEmpty() || DateText::Read(typed))
    return;
  SystemBeep::Beep();
  // Taken back once the focus change that is under way has ended.
  QTimer::singleShot(0, this, [this] {
    setFocus(Qt::OtherFocusReason);
    selectAll();
  });
}
