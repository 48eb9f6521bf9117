#include "PicturesPlugin.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <mutex>

namespace {

// Each reading begins at the device's start, whatever an earlier one read.
void Rewind(QIODevice& device)
{
  if (!device.isSequential())
    device.seek(0);
}

bool Turned(const QImageReader& reader) { return reader.transformation() & QImageIOHandler::TransformationRotate90; }

// Qt's readers refuse to allocate more than their limit (128 MB), which a photo of 34 megapixels
// already needs in full. A JPEG is decoded scaled and stays far below it; another format may take,
// for that read, what its stated size needs (bounded by kMostPixels), since one read whole (GIF)
// needs it; then the limit is the one before again. The limit is the process's: reads on two
// threads (a card import, a window) take turns, or one could leave it raised for good.
std::mutex gAllocationLimit;

class AllocationFor
{
public:
  AllocationFor(const QImageReader& reader, QSize stored)
    : mTurn(gAllocationLimit), mBefore(QImageReader::allocationLimit())
  {
    if (reader.format() == "jpeg")
      return;
    constexpr qint64 kBytesPerPixel = 8;
    const qint64 megabytes = qint64(stored.width()) * stored.height() * kBytesPerPixel / (1024 * 1024) + 1;
    if (mBefore > 0 && megabytes > mBefore)
      QImageReader::setAllocationLimit(int(megabytes));
  }
  ~AllocationFor() { QImageReader::setAllocationLimit(mBefore); }
  AllocationFor(const AllocationFor&) = delete;
  AllocationFor& operator=(const AllocationFor&) = delete;

private:
  const std::lock_guard<std::mutex> mTurn;
  const int mBefore;
};

}  // namespace

QSize PicturesPlugin::StatedSize(QIODevice& picture)
{
  Rewind(picture);
  QImageReader reader(&picture);
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty())
    return {};
  return Turned(reader) ? size.transposed() : size;
}

QByteArray PicturesPlugin::ScaledPng(QIODevice& picture, QSize size)
{
  if (size.isEmpty())
    return {};
  Rewind(picture);
  QImageReader reader(&picture);
  reader.setAutoTransform(true);
  const QSize stored = reader.size();
  if (!stored.isValid() || stored.isEmpty() || qint64(stored.width()) * stored.height() > kMostPixels)
    return {};
  // The size asked is the upright picture's; the reader scales what the file stores, then turns it.
  const bool turned = Turned(reader);
  reader.setScaledSize(turned ? size.transposed() : size);
  QImage image;
  {
    const AllocationFor allocation(reader, stored);
    image = reader.read();
  }
  if (image.isNull())
    return {};
  if (image.size() != size)
    image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // Eight bits a channel, whatever the file had: a 16-bit PNG's photo stays within its bound.
  image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  QByteArray png;
  QBuffer target(&png);
  target.open(QIODevice::WriteOnly);
  if (!image.save(&target, "PNG"))
    return {};
  return png;
}
