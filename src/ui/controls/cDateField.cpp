#include "ui/controls/cDateField.h"

#include "foundation/UIStuff.h"
#include "model/IF_DetailWindow.h"
#include "settings/gui/ActionGuard.h"
#include "ui/controls/DateText.h"
#include "ui/controls/ModelBinding.h"

#include <QTimer>

cDateField::cDateField(QWidget* parent) : QLineEdit(parent) {}

QString cDateField::NoDateMessage(const QString& text) { return text + QStringLiteral(" ist kein gültiges Datum!"); }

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
  ActionGuard::Run([this] {
    if (text().isEmpty() || getCurrentDate(true))
      return;
    QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
  });
}
