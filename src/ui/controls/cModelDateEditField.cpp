#include "ui/controls/cModelDateEditField.h"

#include "model/IF_DetailWindow.h"
#include "ui/controls/DateText.h"
#include "ui/controls/InputChecks.h"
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
  Binding()->evGetInputProblem = [this] { return DateText::Problem(text()); };
  Binding()->showValue = [this](const QVariant& value) {
    const QDate date = value.toDate();
    Init(DateText::Short(value.isNull() ? std::nullopt : std::optional<QDate>(date)));
  };
}

void cModelDateEditField::Event_Lostfocus()
{
  if (InputProblem().isEmpty())
    return;
  SystemBeep::Beep();
  const bool told = LeftByUser();
  // Taken back once the focus change that is under way has ended. A user who tabbed or clicked
  // away is told why; a save or a close that took the focus tells itself, or asks nothing.
  QTimer::singleShot(0, this, [this, told] {
    const IF_DetailWindow* window = Binding()->DetailWindow();
    if (window && window->IsClosing())
      return;
    const QString problem = InputProblem();
    if (problem.isEmpty())
      return;
    if (told)
      InputChecks::Tell(this, InputChecks::Message(this, problem));
    else {
      setFocus(Qt::OtherFocusReason);
      selectAll();
    }
  });
}
