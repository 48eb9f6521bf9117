#pragma once

#include <QRect>

class QMainWindow;
class QWidget;

// Keeps a record window on the screen it opens on: the layout tables were drawn for another
// platform's font and screens, and at a larger font a window can be taller than a small screen,
// with its buttons and fields out of reach below the screen's edge.
namespace ScreenFit {

// The part of the work area of the window's screen (WindowExtensions::ScreenAreaOf) that the
// window itself may take: without the window manager's frame, which is taken from the window once
// it shows and is a title bar and borders of the style's sizes before.
QRect Room(const QWidget& window);

// Makes the window fit its room and moves it inside: a resizable window becomes smaller, its
// stretching lists scrolling; a window of fixed size shows its content in a scroll area just as
// large as the room allows, which follows later changes of the content's size.
void Fit(QMainWindow& window);

}  // namespace ScreenFit
