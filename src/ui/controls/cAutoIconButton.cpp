/*
 * Paints one of several looks of a picture and fires its action on the press itself. mLook selects
 * the picture; the enabled, disabled and pressed images are caches, each derived from the enabled
 * one, which in turn is whatever was shown when it was first asked for. Painting brings mLook in
 * line with the enabled state, and the mouse handlers switch it between Enabled and Pressed. When
 * the button opens without a picture, ButtonType chooses a built-in one, remade when the pixel
 * ratio changes.
 */
#include "ui/controls/cAutoIconButton.h"

#include "platform/gui/NamedPictures.h"
#include "platform/gui/PixelRatioEvents.h"

#include <QColor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

cAutoIconButton::cAutoIconButton(QWidget* parent) : OpenedOnFirstShow<QWidget>(parent)
{
  setFocusPolicy(Qt::NoFocus);
  // The picture can be transparent or smaller than the button, so Qt has to paint the background
  // beneath it first.
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void cAutoIconButton::setBackdrop(const QImage& picture)
{
  mBackdrop = picture;
  mLook = Look::Backdrop;
  update();
}

// Hands out the caches as they stand and builds none; a look whose image was never made gives
// nullopt.
std::optional<QImage> cAutoIconButton::ShownPicture() const
{
  switch (mLook) {
  case Look::Backdrop:
    return mBackdrop;
  case Look::Enabled:
    return enabledIcon;
  case Look::Pressed:
    return pressedIcon;
  case Look::Disabled:
    return disabledIcon;
  case Look::None:
    break;
  }
  return std::nullopt;
}

void cAutoIconButton::Event_Open()
{
  // The signal goes first so that a handler can call setBackdrop; mLook is then no longer None and
  // the built-in picture is skipped.
  emit open();
  if (mLook != Look::None)
    return;
  switch (ButtonType) {
  case 1:
    mBuiltIn = NamedPictures::pic_AddButton();
    break;
  case 2:
    mBuiltIn = NamedPictures::pic_RemoveButton();
    break;
  case 3:
    mBuiltIn = NamedPictures::pic_ActionMenuButton();
    break;
  default:
    return;
  }
  showBuiltIn();
}

void cAutoIconButton::showBuiltIn()
{
  // A picture that cannot be had leaves the button without one, without a word.
  if (mBuiltIn.isNull())
    return;
  // setBackdrop leaves the caches alone. Without these resets getEnabledicon would go on returning
  // the image made for the former pixel ratio, and the other looks would be derived from it.
  enabledIcon.reset();
  disabledIcon.reset();
  pressedIcon.reset();
  setBackdrop(mBuiltIn.pixmap(QSize(16, 16), devicePixelRatioF()).toImage());
}

bool cAutoIconButton::event(QEvent* event)
{
  // The built-in picture is made anew for a screen of another pixel ratio.
  if (PixelRatioEvents::MayChangeRatio(*event) && mLook != Look::None && !mBuiltIn.isNull() && mBackdrop &&
      mBackdrop->devicePixelRatio() != devicePixelRatioF())
    showBuiltIn();
  return OpenedOnFirstShow<QWidget>::event(event);
}

// While nothing is shown the result stays empty and the next call tries again; once a picture is
// caught, it is kept.
std::optional<QImage> cAutoIconButton::getEnabledicon()
{
  if (!enabledIcon)
    enabledIcon = ShownPicture();
  return enabledIcon;
}

std::optional<QImage> cAutoIconButton::getDisabledicon()
{
  if (!disabledIcon)
    disabledIcon = makeDisabledIcon();
  return disabledIcon;
}

std::optional<QImage> cAutoIconButton::getPressedIcon()
{
  if (!pressedIcon)
    if (const std::optional<QImage> source = getEnabledicon())
      pressedIcon = makePressedIcon(*source);
  return pressedIcon;
}

// Transparent parts turn white here, which lets both derived looks recognise the ground by a plain
// test for white. A button of 28 by 20 with a picture of ratio 2 gives 56 by 40 pixels; the
// minimum of 1 avoids a null image for a button without size.
QImage cAutoIconButton::onWhite(const QImage& picture) const
{
  // At the picture's pixel ratio: the derived looks are as sharp as the picture.
  const qreal ratio = picture.devicePixelRatio();
  QImage drawn(QSize(std::max(width(), 1), std::max(height(), 1)) * ratio, QImage::Format_ARGB32);
  drawn.setDevicePixelRatio(ratio);
  drawn.fill(Qt::white);
  QPainter painter(&drawn);
  painter.drawImage(QPoint(0, 0), picture);
  return drawn;
}

std::optional<QImage> cAutoIconButton::makeDisabledIcon()
{
  if (disabledIcon)
    return disabledIcon;
  const std::optional<QImage> source = getEnabledicon();
  if (!source || source->isNull())
    return std::nullopt;
  QImage drawn = onWhite(*source);
  for (int x = 0; x < drawn.width(); ++x)
    for (int y = 0; y < drawn.height(); ++y) {
      QColor pixel = drawn.pixelColor(x, y);
      const bool white = pixel.red() == 255 && pixel.green() == 255 && pixel.blue() == 255;
      // Pure white vanishes, everything else shows at 130/255.
      pixel.setAlpha(white ? 0 : 130);
      drawn.setPixelColor(x, y, pixel);
    }
  disabledIcon = drawn;
  return disabledIcon;
}

QImage cAutoIconButton::makePressedIcon(const QImage& picture) const
{
  QImage drawn = onWhite(picture);
  for (int x = 0; x < drawn.width(); ++x)
    for (int y = 0; y < drawn.height(); ++y) {
      const QColor pixel = drawn.pixelColor(x, y);
      if (pixel.red() == 255 && pixel.green() == 255 && pixel.blue() == 255)
        continue;
      float hue = 0, saturation = 0, value = 0;
      pixel.getHsvF(&hue, &saturation, &value);
      // Brightness drops by 0.2 and stops at black: 0.9 becomes 0.7, 0.1 becomes 0. Greys report a
      // hue of -1, which fromHsvF accepts as it is.
      drawn.setPixelColor(x, y, QColor::fromHsvF(hue, saturation, std::max(0.0f, value - 0.2f)));
    }
  return drawn;
}

void cAutoIconButton::SetEnabled(bool enabled)
{
  setEnabled(enabled);
  // Without a picture mLook stays None, so Event_Open can still supply the built-in one.
  if (enabled ? getEnabledicon().has_value() : getDisabledicon().has_value())
    mLook = enabled ? Look::Enabled : Look::Disabled;
  update();
}

void cAutoIconButton::paintEvent(QPaintEvent*)
{
  // The look follows the enabled state, which windows switch directly.
  if (isEnabled() && mLook != Look::Enabled && mLook != Look::Pressed && getEnabledicon())
    mLook = Look::Enabled;
  else if (!isEnabled() && mLook != Look::Disabled && getDisabledicon())
    mLook = Look::Disabled;
  if (const std::optional<QImage> picture = ShownPicture()) {
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), *picture);
  }
}

bool cAutoIconButton::strictlyInside(QPointF point) const
{
  return point.x() > 0 && point.x() < width() && point.y() > 0 && point.y() < height();
}

// The look is painted with repaint, not update, because the handler of evAction may keep a menu
// open before control returns to the event loop. A second press during that time is ignored. The
// button is used again after the signal, so it must outlive the handler; if the handler disabled
// it, the next paint corrects the look.
void cAutoIconButton::mousePressEvent(QMouseEvent* event)
{
  if (mLook == Look::Disabled || !getPressedIcon() || mLook == Look::Pressed) {
    event->ignore();
    return;
  }
  mLook = Look::Pressed;
  repaint();
  emit evAction();
  mLook = Look::Enabled;
  update();
  event->accept();
}

void cAutoIconButton::mouseMoveEvent(QMouseEvent* event)
{
  // Called for its side effect: it fills pressedIcon, which the second test below needs.
  getPressedIcon();
  const QPointF point = event->position();
  // A point exactly on the edge satisfies neither this test nor strictlyInside, so it changes
  // nothing.
  if (mLook == Look::Pressed && (point.x() < 0 || point.x() > width() || point.y() < 0 || point.y() > height())) {
    mLook = Look::Enabled;
    dragOutside = true;
    update();
  }
  if (mLook == Look::Enabled && strictlyInside(point) && pressedIcon) {
    mLook = Look::Pressed;
    dragOutside = false;
    update();
  }
}

void cAutoIconButton::mouseReleaseEvent(QMouseEvent* event)
{
  if (strictlyInside(event->position()) && isEnabled() && getEnabledicon()) {
    mLook = Look::Enabled;
    update();
  }
  // A release after dragging out raises no MouseUp. Dragging back in clears the flag, and the
  // release counts again.
  if (dragOutside) {
    dragOutside = false;
    return;
  }
  emit MouseUp();
}

// No key of its own: the windows reach its menu otherwise.
void cAutoIconButton::keyPressEvent(QKeyEvent* event) { event->ignore(); }
