/*
 * Passes a window's geometry, limits and toolbar height to NamedStrings, which keeps the frame
 * under the window's class name and works out the one to restore.
 */
#include "settings/gui/WindowPosition.h"

#include "settings/NamedStrings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QToolBar>
#include <QWidget>

namespace {

constexpr int kToolbarHeightWhenUnknown = 71;

QString ClassName(const QWidget& window) { return QString::fromLatin1(window.metaObject()->className()); }

}  // namespace

namespace WindowPosition {

void SetWindowPos(NamedStrings& prefs, const QWidget& window)
{
  prefs.SetWindowPos(ClassName(window), window.geometry());
}

void getWindowPos(const NamedStrings& prefs, QWidget& window, std::optional<QSize> available)
{
  if (!available) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the size is invalid (-1 by -1), not zero.
    available = screen ? screen->availableGeometry().size() : QSize();
  }
  NamedStrings::WindowFrame frame;
  frame.className = ClassName(window);
  frame.frame = window.geometry();
  frame.toolbarHeight = getToolbarHeight(window);
  // A window of fixed size has equal minimum and maximum sizes.
  frame.resizable = window.minimumSize() != window.maximumSize();
  // The size laid out for the present font, too: a frame stored under a smaller font would cut
  // the window's texts.
  frame.minimumSize = window.minimumSize().expandedTo(window.minimumSizeHint());
  frame.maximumSize = window.maximumSize();
  frame.available = *available;
  const QRect restored = prefs.getWindowPos(frame);
  if (restored != window.geometry())
    window.setGeometry(restored);
}

int getToolbarHeight(const QWidget& window)
{
  for (const QToolBar* toolbar : window.findChildren<QToolBar*>()) {
    if (toolbar->isHidden())
      continue;
    // In a window not yet shown, a toolbar is neither hidden nor visible; its size hint then
    // stands in for the height it has not been given.
    const int height = toolbar->isVisible() ? toolbar->height() : toolbar->sizeHint().height();
    return height > 0 ? height : kToolbarHeightWhenUnknown;
  }
  return 0;
}

}  // namespace WindowPosition
