#include "ui/controls/BufferedCanvas.h"

#include "foundation/SystemInfo.h"
#include "platform/gui/PixelRatioEvents.h"

#include <QPainter>

#include <cmath>

BufferedCanvas::BufferedCanvas(QWidget* parent) : OpenedOnFirstShow<QWidget>(parent) {}

void BufferedCanvas::Event_Open()
{
  const std::optional<int> version = SystemInfo::current()->versionValue();
  mBuffered = !(version && *version >= kFirstUnbufferedVersion);
  CanvasOpen();
}

QImage BufferedCanvas::makePicture(QSize size, QImage::Format format) const { return QImage(size, format); }

void BufferedCanvas::NewBuffer()
{
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = bufferPixels();
  mBuffer = makePicture(pixels, QImage::Format_ARGB32_Premultiplied);
  if (mBuffer.isNull())
    mBuffer = makePicture(pixels, QImage::Format_RGB16);
  if (mBuffer.isNull()) {
    // Without memory for a buffer the control paints directly from now on. The redraw is only
    // scheduled, since this may run inside a paint.
    mBuffered = false;
    update();
    return;
  }
  // Painted in the control's own coordinates, drawn back at its size.
  mBuffer.setDevicePixelRatio(ratio);
  mBuffer.fill(mBuffer.hasAlphaChannel() ? QColor(Qt::transparent) : palette().window().color());
}

QSize BufferedCanvas::bufferPixels() const
{
  const qreal ratio = devicePixelRatioF();
  return {int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio))};
}

bool BufferedCanvas::bufferFits() const
{
  return !mBuffer.isNull() && mBuffer.size() == bufferPixels() && mBuffer.devicePixelRatio() == devicePixelRatioF();
}

bool BufferedCanvas::event(QEvent* event)
{
  // A buffer made for the old screen would be drawn blurred or cut; the next paint makes one.
  if (PixelRatioEvents::MayChangeRatio(*event) && mBuffered && !mBuffer.isNull()) {
    mBuffer = QImage();
    update();
  }
  return OpenedOnFirstShow<QWidget>::event(event);
}

void BufferedCanvas::paintIntoBuffer()
{
  QPainter painter(&mBuffer);
  Paint(painter);
}

QImage* BufferedCanvas::Buffer()
{
  if (!mBuffered)
    return nullptr;
  if (mBuffer.isNull())
    NewBuffer();
  return mBuffered ? &mBuffer : nullptr;
}

void BufferedCanvas::Refresh(bool eraseBackground)
{
  if (mBuffered) {
    NewBuffer();
    if (!mBuffered)
      return;
    paintIntoBuffer();
    if (!eraseBackground) {
      update();
      return;
    }
  }
  repaint();
}

void BufferedCanvas::Paint(QPainter&) {}

void BufferedCanvas::paintEvent(QPaintEvent*)
{
  if (!mBuffered) {
    QPainter painter(this);
    Paint(painter);
    return;
  }
  if (!bufferFits()) {
    NewBuffer();
    if (!mBuffered)
      return;
    paintIntoBuffer();
  }
  QPainter painter(this);
  painter.drawImage(0, 0, mBuffer);
}
