#include "ui/controls/cDateField.h"

#include "foundation/UIStuff.h"
#include "model/IF_DetailWindow.h"
#include "settings/gui/ActionGuard.h"
#include "ui/controls/DateText.h"
#include "ui/controls/ModelBinding.h"

#include <QFocusEvent>
#include <QTimer>

cDateField::cDateField(QWidget* parent) : QLineEdit(parent)
{
  // A date typed that is none is not written anywhere: the window holds it as unsaved all the same.
  connect(this, &QLineEdit::textEdited, this, [this] {
    if (IF_DetailWindow* window = ModelBinding::DetailWindowOf(this); window && !InputProblem().isEmpty())
      window->SetDirty();
  });
}

QString cDateField::NoDateMessage(const QString& text) { return text + QStringLiteral(" ist kein gültiges Datum!"); }

QString cDateField::InputProblem() const { return DateText::Problem(text()); }

std::optional<QDate> cDateField::getCurrentDate(bool report)
{
  if (const std::optional<QDate> date = DateText::Read(text()))
    return date;
  const IF_DetailWindow* window = ModelBinding::DetailWindowOf(this);
  if (report && !(window && window->IsClosing()))
    UIStuff::gMessage(NoDateMessage(text()), QString(), QStringLiteral("Ok"));
  return std::nullopt;
}

void cDateField::SetCurrentDate(const std::optional<QDate>& date) { SetValueByCode(DateText::Short(date)); }

void cDateField::SetValueByCode(const QString& value)
{
  TextChangeHandlerIsSuppressed = true;
  setText(value);
  TextChangeHandlerIsSuppressed = false;
}

void cDateField::focusOutEvent(QFocusEvent* event)
{
  QLineEdit::focusOutEvent(event);
  // Told when the user tabs or clicks away; a save or a close that takes the focus tells itself,
  // and a dialog or another window taking it says nothing.
  const Qt::FocusReason reason = event->reason();
  const bool byUser =
    reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason;
  ActionGuard::Run([this, byUser] {
    if (text().isEmpty() || getCurrentDate(byUser))
      return;
    const IF_DetailWindow* window = ModelBinding::DetailWindowOf(this);
    if (window && window->IsClosing())
      return;
    QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
  });
}
