#pragma once

#include "ProcessEventsUntil.h"

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QWidget>

// Puts the keyboard focus on the widget as the user does, by activating its window, and waits
// until the application has it there: a window's activation arrives from the window system as an
// event, and until then the focus stays in whichever window had it (a progress window just closed,
// say). Answers what stands in the way, empty once the widget has the focus; it answers at once
// when the focus cannot come (the widget gone or hidden, another window modal), and after the
// time bound only when the window system never answers.
inline QString FocusOn(QWidget* widget, int milliseconds = 10000)
{
  const QPointer<QWidget> target(widget);
  if (!target)
    return QStringLiteral("no widget");
  target->window()->activateWindow();
  target->setFocus(Qt::OtherFocusReason);
  const auto blocked = [&]() -> QString {
    if (!target || !target->isVisible())
      return QStringLiteral("the widget is gone or hidden");
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != target->window())
      return QStringLiteral("a modal window holds the keyboard: ") +
             QString::fromLatin1(modal->metaObject()->className());
    return QString();
  };
  ProcessEventsUntil([&] { return QApplication::focusWidget() == target || !blocked().isEmpty(); }, milliseconds);
  if (!blocked().isEmpty())
    return blocked();
  if (QApplication::focusWidget() == target)
    return QString();
  QWidget* active = QApplication::activeWindow();
  return QStringLiteral("the window was not activated; active: ") +
         (active ? QString::fromLatin1(active->metaObject()->className()) : QStringLiteral("none"));
}
