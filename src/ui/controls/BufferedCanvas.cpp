#include "ui/controls/BufferedCanvas.h"

#include "foundation/SystemInfo.h"

#include <QPainter>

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
  mBuffer = makePicture(size(), QImage::Format_ARGB32_Premultiplied);
  if (mBuffer.isNull())
    mBuffer = makePicture(size(), QImage::Format_RGB16);
  if (mBuffer.isNull()) {
    // Without memory for a buffer the control paints directly from now on. The redraw is only
    // scheduled, since this may run inside a paint.
    mBuffered = false;
    update();
    return;
  }
  mBuffer.fill(mBuffer.hasAlphaChannel() ? QColor(Qt::transparent) : palette().window().color());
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
  if (mBuffer.isNull() || mBuffer.size() != size()) {
    NewBuffer();
    if (!mBuffered)
      return;
    paintIntoBuffer();
  }
  QPainter painter(this);
  painter.drawImage(0, 0, mBuffer);
}
