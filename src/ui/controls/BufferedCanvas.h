#pragma once

#include "ui/controls/OpenedOnFirstShow.h"

#include <QImage>
#include <QWidget>

class QPainter;

// A self-drawn control that may paint through an off-screen picture. It decides when it opens
// whether the system needs that: only systems whose version value is below 0x1000 do, and one
// that does not answer is taken to need it. Qt already
// double-buffers every widget, so on this platform the canvas paints directly; the buffered path
// stays for the version rule and for a system that reports an old version.
//
// Subclasses draw the whole control in Paint and ask for a redraw with Refresh; whether the
// drawing lands in the buffer or on the screen is hidden from them.
class BufferedCanvas : public OpenedOnFirstShow<QWidget>
{
  Q_OBJECT

public:
  // Systems from this version value on need no buffer (see SystemInfo).
  static constexpr int kFirstUnbufferedVersion = 0x1000;

  explicit BufferedCanvas(QWidget* parent = nullptr);

  // Redraws the control now. With buffering the buffer is made anew and painted before it is
  // shown; eraseBackground chooses between an immediate repaint and an invalidation.
  void Refresh(bool eraseBackground);
  // The off-screen picture, made first when there is none yet; none while buffering is off. It
  // has the control's size at the control's device-pixel ratio, so it is as sharp as the screen.
  QImage* Buffer();
  bool RequiresBuffering() const { return mBuffered; }

protected:
  // Draws the whole control; the painter is the buffer's while buffering is on.
  virtual void Paint(QPainter& g);
  // Raised once when the control opens, after buffering has been decided.
  virtual void CanvasOpen() {}
  // A new picture of that size and format, or a null image when there is no memory for it.
  virtual QImage makePicture(QSize size, QImage::Format format) const;

  void Event_Open() override;
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  // Replaces the buffer with one of the control's size and ratio, or switches buffering off for
  // good.
  void NewBuffer();
  QSize bufferPixels() const;
  bool bufferFits() const;
  void paintIntoBuffer();

  QImage mBuffer;
  bool mBuffered = false;
};
