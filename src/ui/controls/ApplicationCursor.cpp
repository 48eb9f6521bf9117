/*
 * Keeps at most one entry of its own on Qt's override cursor stack, with a flag telling whether it
 * is there.
 */
#include "ui/controls/ApplicationCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace {
// Whether the override cursor on top of Qt's stack is ours.
bool gOverriding = false;
}  // namespace

std::optional<Qt::CursorShape> ApplicationCursor::current()
{
  if (!gOverriding || !QGuiApplication::overrideCursor())
    return std::nullopt;
  return QGuiApplication::overrideCursor()->shape();
}

void ApplicationCursor::set(std::optional<Qt::CursorShape> shape)
{
  if (!shape) {
    if (gOverriding)
      QGuiApplication::restoreOverrideCursor();
    gOverriding = false;
    return;
  }
  // Changing the entry in place avoids a second push, so one restore is enough after several set
  // calls.
  if (gOverriding)
    QGuiApplication::changeOverrideCursor(QCursor(*shape));
  else
    QGuiApplication::setOverrideCursor(QCursor(*shape));
  gOverriding = true;
}
