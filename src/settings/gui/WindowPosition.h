#pragma once

#include <QSize>

#include <optional>

class NamedStrings;
class QWidget;

// Stores and restores a window's frame in the preferences under its class name
// ("winPrefs_LeftTopWidthHeight").
namespace WindowPosition {

// The window's content area (position and size).
void SetWindowPos(NamedStrings& prefs, const QWidget& window);
// Moves (and, when it is resizable, sizes) the window to its stored frame, never smaller than the
// window's minimum and its layout's minimum at the present font. available: the main screen's
// work area; by default the primary screen's.
void getWindowPos(const NamedStrings& prefs, QWidget& window, std::optional<QSize> available = std::nullopt);
// The height of the window's first visible toolbar, 71 when it reports none, 0 without one.
int getToolbarHeight(const QWidget& window);

}  // namespace WindowPosition
