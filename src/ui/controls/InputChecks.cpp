#include "ui/controls/InputChecks.h"

#include "foundation/UIStuff.h"
#include "ui/controls/IF_InputCheck.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

#include <vector>

namespace InputChecks {

namespace {

bool hiddenByProgram(const QWidget* widget)
{
  return widget->testAttribute(Qt::WA_WState_ExplicitShowHide) && widget->testAttribute(Qt::WA_WState_Hidden);
}

// Whether the user can reach the control: enabled, and neither it nor a panel around it hidden
// by the window. The pages of a tab panel that are not in front still count.
bool reachable(const QWidget* control, const QWidget* window)
{
  if (!control->isEnabledTo(window) && !control->isEnabled())
    return false;
  for (const QWidget* widget = control; widget && widget != window; widget = widget->parentWidget()) {
    const bool page = qobject_cast<const QStackedWidget*>(widget->parentWidget()) != nullptr;
    if (!page && hiddenByProgram(widget))
      return false;
  }
  return true;
}

// The window's checked controls, in the keyboard order first, then those the keyboard skips.
std::vector<QWidget*> checkedControls(QWidget* window)
{
  std::vector<QWidget*> ordered;
  const auto take = [&ordered](QWidget* widget) {
    if (dynamic_cast<IF_InputCheck*>(widget) && std::find(ordered.begin(), ordered.end(), widget) == ordered.end())
      ordered.push_back(widget);
  };
  for (QWidget* widget = window->nextInFocusChain(); widget && widget != window; widget = widget->nextInFocusChain())
    if (window->isAncestorOf(widget))
      take(widget);
  for (QWidget* widget : window->findChildren<QWidget*>())
    take(widget);
  return ordered;
}

QString plainCaption(QString text)
{
  text.remove(QLatin1Char('&'));
  text = text.trimmed();
  while (text.endsWith(QLatin1Char(':')))
    text.chop(1);
  return text.trimmed();
}

}  // namespace

QWidget* FirstRefused(QWidget* window, QString* problem)
{
  if (!window)
    return nullptr;
  for (QWidget* control : checkedControls(window)) {
    if (!reachable(control, window))
      continue;
    const QString reason = dynamic_cast<IF_InputCheck*>(control)->InputProblem();
    if (reason.isEmpty())
      continue;
    if (problem)
      *problem = reason;
    return control;
  }
  return nullptr;
}

QString Caption(const QWidget* field)
{
  if (!field)
    return QString();
  // A name of its own beats the label beside it ("um" names a time only next to its date).
  if (!plainCaption(field->accessibleName()).isEmpty())
    return plainCaption(field->accessibleName());
  if (const QWidget* window = field->window())
    for (const QLabel* label : window->findChildren<QLabel*>())
      if (label->buddy() == field && !plainCaption(label->text()).isEmpty())
        return plainCaption(label->text());
  return QString();
}

QString Message(const QWidget* field, const QString& problem)
{
  const QString caption = Caption(field);
  if (caption.isEmpty())
    return QStringLiteral("Bitte korrigieren Sie Ihre Eingabe: ") + problem;
  return QStringLiteral("Bitte korrigieren Sie das Feld „") + caption + QStringLiteral("“: ") + problem;
}

QString SaveRefusedMessage(const QWidget* field, const QString& problem)
{
  return Message(field, problem) + QStringLiteral(" Der Datensatz wurde nicht gesichert.");
}

void Tell(QWidget* field, const QString& message)
{
  if (!field)
    return;
  const QPointer<QWidget> alive(field);
  UIStuff::gMessage(message);
  if (!alive)
    return;
  // Its page in front, so that the user sees what to correct.
  for (QWidget* widget = field; widget && !widget->isWindow(); widget = widget->parentWidget())
    if (auto* stack = qobject_cast<QStackedWidget*>(widget->parentWidget()))
      if (auto* panel = qobject_cast<QTabWidget*>(stack->parentWidget()))
        panel->setCurrentWidget(widget);
  field->setFocus(Qt::OtherFocusReason);
  // After the focus change, which selects or places the caret itself.
  QTimer::singleShot(0, field, [alive] {
    if (auto* edit = qobject_cast<QLineEdit*>(alive.data()))
      edit->selectAll();
  });
}

bool AllStorable(QWidget* window)
{
  QString problem;
  QWidget* refused = FirstRefused(window, &problem);
  if (!refused)
    return true;
  Tell(refused, SaveRefusedMessage(refused, problem));
  return false;
}

}  // namespace InputChecks
