#pragma once

#include <QImage>
#include <QPixmap>
#include <QRectF>

#include <memory>
#include <optional>

class QPainter;

// A picture as the self-drawn controls of the kit work with it: a colour plane and a mask plane
// of the same size. The mask is a grey picture: level 0 (black) is fully opaque, 255 (white)
// fully transparent, the levels between partly transparent. The kit draws into masks (a
// silhouette of a placeholder, a paler mask for a disabled icon), which Qt's alpha channel does
// not offer as a picture of its own.
//
// A picture without a mask is opaque; asking for the mask to draw into creates one, all black,
// so that the picture looks as before. Drawing a picture combines its colours through its mask
// with what is there: source × (255 − m) ÷ 255 + target × m ÷ 255 per channel.
class Picture
{
public:
  // A new picture filled white, without a mask. Depth 32 keeps colours as 32-bit pixels; a depth
  // below 16 keeps them as 8-bit indexed ones.
  Picture(int width, int height, int depth = 32);
  // The colours of the image; its alpha channel, when it has one, becomes the mask.
  static std::shared_ptr<Picture> fromImage(const QImage& image);
  // The image laid on white, without a mask: the form of a picture file without transparency,
  // whose light parts make it transparent where it serves as a mask.
  static std::shared_ptr<Picture> flattenedOnWhite(const QImage& image);

  int width() const { return mColour.width(); }
  int height() const { return mColour.height(); }
  QSize size() const { return mColour.size(); }
  int depth() const { return mColour.depth(); }

  const QImage& colour() const { return mColour; }
  // The colour plane to draw into.
  QImage& colourToDrawInto();
  bool hasMask() const { return mMask.has_value(); }
  // The mask to draw into, created all black when the picture has none.
  QImage& maskToDrawInto();
  // The mask as a grey picture; all black for a picture without one.
  QImage mask() const;
  // The mask level of a pixel: 0 for a picture without a mask.
  int maskLevel(int x, int y) const;

  // The picture with its mask applied as alpha, for drawing on a painter.
  const QImage& composed() const;
  QPixmap toPixmap() const { return QPixmap::fromImage(composed()); }

  // Draws the source rectangle of the picture scaled into the target rectangle.
  void drawInto(QPainter& g, const QRectF& target, const QRectF& source) const;
  void drawInto(QPainter& g, const QRectF& target) const { drawInto(g, target, QRectF(QPointF(0, 0), size())); }
  void drawAt(QPainter& g, qreal x, qreal y) const { drawInto(g, QRectF(QPointF(x, y), size())); }

private:
  Picture() = default;

  QImage mColour;
  std::optional<QImage> mMask;  // grey levels in a 32-bit picture
  mutable QImage mComposed;     // null while it has to be made anew
};

using PicturePtr = std::shared_ptr<Picture>;
