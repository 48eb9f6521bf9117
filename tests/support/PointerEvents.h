#pragma once

// Mouse and hover events sent straight to a control in GUI tests, with positions in the
// control's own coordinates at the time each event is sent, as the window system computes them.
#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QWidget>

namespace PointerEvents {
inline bool send(QWidget* control, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
  QMouseEvent event(type, QPointF(at), QPointF(control->mapToGlobal(at)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(control, &event);
  return event.isAccepted();
}

// Answers whether the control took the press.
inline bool press(QWidget* control, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
  return send(control, QEvent::MouseButtonPress, at, button, button);
}
inline void drag(QWidget* control, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
  send(control, QEvent::MouseMove, at, Qt::NoButton, button);
}
inline void release(QWidget* control, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
  send(control, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}
inline void click(QWidget* control, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
  if (press(control, at, button))
    release(control, at, button);
}
// A move without a button held.
inline void hover(QWidget* control, QPoint at) { send(control, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }

inline void enter(QWidget* control, QPoint at)
{
  QEnterEvent event(QPointF(at), QPointF(control->mapTo(control->window(), at)), QPointF(control->mapToGlobal(at)));
  QApplication::sendEvent(control, &event);
}
inline void leave(QWidget* control)
{
  QEvent event(QEvent::Leave);
  QApplication::sendEvent(control, &event);
}
}  // namespace PointerEvents
