#pragma once

#include <Qt>

#include <optional>

// The one application-wide mouse cursor. While one is set, every window shows it (a splitter or a
// resize thumb keeps its cursor during a drag that leaves the control); without one, each control
// shows its own. Every application-wide cursor change goes through here, since Qt keeps its
// override cursors as a stack while the program's controls set, read and restore one value.
namespace ApplicationCursor {
std::optional<Qt::CursorShape> current();
void set(std::optional<Qt::CursorShape> shape);
}  // namespace ApplicationCursor
