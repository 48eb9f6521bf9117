/*
 * Turns images with alpha into a colour plane and a mask plane, and back again for drawing. The
 * alpha image is built when first needed and kept until a plane is next handed out to draw into.
 * Fetch the plane anew for each round of drawing, because writing through an old reference leaves
 * the kept image as it was.
 */
#include "ui/kit/Picture.h"

#include <QPainter>

Picture::Picture(int width, int height, int depth)
  : mColour(width, height, depth < 16 ? QImage::Format_Grayscale8 : QImage::Format_RGB32)
{
  mColour.fill(Qt::white);
}

std::shared_ptr<Picture> Picture::fromImage(const QImage& image)
{
  std::shared_ptr<Picture> picture(new Picture);
  if (image.depth() < 16) {
    picture->mColour = image;
    return picture;
  }
  picture->mColour = image.convertToFormat(QImage::Format_RGB32);
  if (!image.hasAlphaChannel())
    return picture;
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  QImage mask(argb.size(), QImage::Format_RGB32);
  for (int y = 0; y < argb.height(); ++y) {
    const auto* source = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    auto* colour = reinterpret_cast<QRgb*>(picture->mColour.scanLine(y));
    auto* level = reinterpret_cast<QRgb*>(mask.scanLine(y));
    for (int x = 0; x < argb.width(); ++x) {
      // The mask is the reverse of opacity: opacity 200 is stored as level 55, and composed turns
      // it back into 255 - 55 = 200.
      const int opacity = qAlpha(source[x]);
      colour[x] = qRgb(qRed(source[x]), qGreen(source[x]), qBlue(source[x]));
      level[x] = qRgb(255 - opacity, 255 - opacity, 255 - opacity);
    }
  }
  picture->mMask = mask;
  return picture;
}

// Partly transparent pixels blend with the white ground: black at opacity 51 becomes a grey of
// 204.
std::shared_ptr<Picture> Picture::flattenedOnWhite(const QImage& image)
{
  auto picture = std::make_shared<Picture>(image.width(), image.height());
  QPainter g(&picture->mColour);
  g.drawImage(0, 0, image);
  return picture;
}

QImage& Picture::colourToDrawInto()
{
  mComposed = QImage();
  // Qt paints on 32-bit pictures only; a drawing makes a low-depth picture a 32-bit one.
  if (mColour.format() != QImage::Format_RGB32)
    mColour = mColour.convertToFormat(QImage::Format_RGB32);
  return mColour;
}

QImage& Picture::maskToDrawInto()
{
  mComposed = QImage();
  if (!mMask) {
    mMask = QImage(mColour.size(), QImage::Format_RGB32);
    mMask->fill(Qt::black);
  }
  return *mMask;
}

QImage Picture::mask() const
{
  if (mMask)
    return *mMask;
  QImage black(mColour.size(), QImage::Format_RGB32);
  black.fill(Qt::black);
  return black;
}

// With a mask, x and y must lie inside the picture; without one they are not looked at.
int Picture::maskLevel(int x, int y) const { return mMask ? qGray(mMask->pixel(x, y)) : 0; }

const QImage& Picture::composed() const
{
  if (!mComposed.isNull())
    return mComposed;
  mComposed = mColour.convertToFormat(QImage::Format_ARGB32);
  if (mMask) {
    for (int y = 0; y < mComposed.height(); ++y) {
      auto* pixel = reinterpret_cast<QRgb*>(mComposed.scanLine(y));
      // Rows are read as 32-bit pixels, so a mask must keep the RGB32 format it is created in.
      const auto* level = reinterpret_cast<const QRgb*>(mMask->constScanLine(y));
      for (int x = 0; x < mComposed.width(); ++x)
        pixel[x] = qRgba(qRed(pixel[x]), qGreen(pixel[x]), qBlue(pixel[x]), 255 - qGray(level[x]));
    }
  }
  return mComposed;
}

void Picture::drawInto(QPainter& g, const QRectF& target, const QRectF& source) const
{
  g.drawImage(target, composed(), source);
}
