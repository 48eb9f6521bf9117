#pragma once

#include <QEvent>
#include <QtGlobal>

namespace PixelRatioEvents {

// Whether the event may come with a new device-pixel ratio for the widget that gets it: its
// window moved to another screen, or (from Qt 6.6 on) the screen's ratio changed. Qt before 6.6
// tells a widget of a screen change only through the internal event.
inline bool MayChangeRatio(const QEvent& event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
  if (event.type() == QEvent::DevicePixelRatioChange)
    return true;
#endif
  return event.type() == QEvent::ScreenChangeInternal;
}

}  // namespace PixelRatioEvents
